#include "core/ui/reportprint.h"
#include "dental/internal/windowparts.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kv;

// A print group's four items, their names, which one has a key, and the mode each hands on.
TEST(PrintGroup, ItemsNamesKeysAndModes) {
    struct Case {
        const char* caption;
        int altDigit;
        QKeySequence printKey;
    };
    const Case cases[] = {
        {"2", 2, QKeySequence(Qt::ALT | Qt::Key_2)},
        {"5351", 0, QKeySequence()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QWidget window;
        QMenu print(&window);
        QList<int> modes;
        const QString name = QStringLiteral("MN_Print_") + QLatin1String(c.caption);
        addPrintGroup(&window, &print, QLatin1String(c.caption), name, "Desgin", c.altDigit,
                      [&modes](int mode) { modes << mode; });

        auto* sub = window.findChild<QMenu*>(name);
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->title(), QLatin1String(c.caption));
        QStringList captions;
        for (QAction* a : sub->actions()) {
            captions << a->text();
            EXPECT_EQ(a->objectName(), name + QLatin1Char('_') + a->text());
            EXPECT_EQ(a->shortcut(), a->text() == QLatin1String("Print") ? c.printKey : QKeySequence());
            a->trigger();
        }
        EXPECT_EQ(captions, QStringList({"Print", "Show", "Desgin", "Target"}));
        EXPECT_EQ(modes, QList<int>({ReportPrint, ReportPreview, ReportDesign, ReportOpenFolder}));
        // The key acts while the menu is closed: the window holds the item only when it has one.
        EXPECT_EQ(window.actions().size(), c.printKey.isEmpty() ? 0 : 1);
    }
}

/*
 * Tests shared window helpers: addPrintGroup building a print submenu whose items hand a report
 * mode to a callback, deleteCurrentRow asking about and posting a delete for the current saved
 * row, and focusNextInChain moving focus along a map from each widget to the next.
 */
#include "core/ui/reportprint.h"
#include "dental/internal/windowparts.h"
#include "tests/dental/dentalfixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kv;
using P = QPair<QString, QString>;

// A print group's four items, their names, which one has a key, and the mode each hands on.
TEST(PrintGroup, ItemsNamesKeysAndModes) {
    struct Case {
        const char* caption;
        int altDigit;
        QKeySequence printKey;
    };
    // A nonzero digit gives the Print item Alt plus that digit; 0 gives no key.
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
        // The third item's caption is passed in and used exactly as given.
        addPrintGroup(&window, &print, QLatin1String(c.caption), name, "Desgin", c.altDigit,
                      [&modes](int mode) { modes << mode; });

        auto* sub = window.findChild<QMenu*>(name);
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->title(), QLatin1String(c.caption));
        QStringList captions;
        for (QAction* a : sub->actions()) {
            captions << a->text();
            // Each item is named group name, underscore, caption, as in the MN_Print_5351_Print
            // action the plan window triggers.
            EXPECT_EQ(a->objectName(), name + QLatin1Char('_') + a->text());
            // Only Print can carry a key.
            EXPECT_EQ(a->shortcut(), a->text() == QLatin1String("Print") ? c.printKey : QKeySequence());
            // Triggering in menu order records the modes in the same order.
            a->trigger();
        }
        EXPECT_EQ(captions, QStringList({"Print", "Show", "Desgin", "Target"}));
        EXPECT_EQ(modes, QList<int>({ReportPrint, ReportPreview, ReportDesign, ReportOpenFolder}));
        // The key acts while the menu is closed: the window holds the item only when it has one.
        EXPECT_EQ(window.actions().size(), c.printKey.isEmpty() ? 0 : 1);
    }
}

class DeleteRow : public test::DentalTest {};

// Nothing is asked without a saved row; a No or a refusing server deletes nothing.
TEST_F(DeleteRow, AsksForASavedRowAndTellsWhetherTheServerDeletedIt) {
    struct Case {
        const char* name;
        QList<QStringList> rows;
        Interaction::Answer answer;
        const char* status; // the server's answer, when asked
        bool asked;
        bool deleted;
    };
    // A key of 0 counts as not saved, so nothing is asked; the key 7 is sent trimmed, followed by
    // '1' and '12'.
    const Case cases[] = {
        {"no rows", {}, Interaction::Answer::Yes, "1", false, false},
        {"not saved yet", {{"0"}}, Interaction::Answer::Yes, "1", false, false},
        {"answered No", {{" 7 "}}, Interaction::Answer::No, "1", true, false},
        {"refused", {{" 7 "}}, Interaction::Answer::Yes, "0", true, false},
        {"deleted", {{" 7 "}}, Interaction::Answer::Yes, "1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        ui.answers.clear();
        server.clearRequests();
        DataSet rows;
        fill(rows, {"id_itm"}, c.rows);
        ui.answers.enqueue(c.answer);
        server.answerStatus(2717, c.status);

        // True only when the server answers status 1; a No answer sends nothing, and a refusal
        // returns false after the post.
        EXPECT_EQ(deleteCurrentRow(rows, u"id_itm", 2717), c.deleted);
        EXPECT_EQ(ui.of("ask"), c.asked ? QStringList{"  Delete Record :  7  ?   "} : QStringList());
        const bool posted = c.asked && c.answer == Interaction::Answer::Yes;
        const QList<P> expected = posted ? QList<P>{P{"2717", "'7','1','12'"}} : QList<P>();
        EXPECT_EQ(sent(), expected);
    }
}

// Enter moves along the chain, but not onto a save button that cannot be pressed.
TEST(EnterChain, SkipsADisabledSaveButton) {
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    auto* save = new QPushButton(&window);
    // Each widget maps to the widget Enter moves to; save is the button checked for being enabled.
    const QHash<QWidget*, QWidget*> chain{{first, second}, {second, save}};
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    first->setFocus();
    focusNextInChain(chain, first, save);
    EXPECT_TRUE(second->hasFocus());
    save->setEnabled(false);
    // With save disabled, focus stays on second rather than landing on a button that cannot be
    // pressed.
    focusNextInChain(chain, second, save);
    EXPECT_TRUE(second->hasFocus());
    save->setEnabled(true);
    focusNextInChain(chain, second, save);
    EXPECT_TRUE(save->hasFocus());
}

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/ui/qtinteraction.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

namespace {

struct SeenBox {
    QString caption;
    QString text;
    bool hasIcon = false;
};

// Runs `show` with the Qt dialogs; the box that comes up is looked at and closed.
SeenBox seeBox(const std::function<void()>& show) {
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), !box->windowIcon().isNull()};
        box->done(QMessageBox::No);
    });
    show();
    return seen;
}

} // namespace

TEST(QtMessageBoxes, EveryLineBreakShowsAsOne) {
    const struct {
        const char* built;
        const char* shown;
    } cases[] = {
        {"wrong password\n\rDefault \n\rUsername", "wrong password\nDefault \nUsername"},
        {"a\n\r\n\rb", "a\n\nb"},
        {"a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"one line", "one line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.built);
        EXPECT_EQ(messageBoxText(QString::fromLatin1(c.built)), QString::fromLatin1(c.shown));
        EXPECT_EQ(seeBox([&] { interaction().showMessage(QString::fromLatin1(c.built)); }).text,
                  QString::fromLatin1(c.shown));
        EXPECT_EQ(seeBox([&] { interaction().askYesNo(QString::fromLatin1(c.built)); }).text,
                  QString::fromLatin1(c.shown));
    }
}

TEST(QtMessageBoxes, CarryTheConfiguredProgramNameAndTheProgramIcon) {
    clientConfig().programName = QStringLiteral("کلینیک نمونه");
    const SeenBox message = seeBox([] { interaction().showMessage(QStringLiteral("x")); });
    EXPECT_EQ(message.caption, QStringLiteral("کلینیک نمونه"));
    EXPECT_TRUE(message.hasIcon);
    EXPECT_EQ(seeBox([] { interaction().askYesNo(QStringLiteral("x")); }).caption,
              QStringLiteral("کلینیک نمونه"));
    // Before the configuration is read the boxes say the application's name.
    clientConfig().programName.clear();
    EXPECT_EQ(seeBox([] { interaction().showMessage(QStringLiteral("x")); }).caption,
              QApplication::applicationName());
}

#include "core/base/errors.h"
#include "core/base/programstate.h"
#include "core/ui/application.h"
#include "core/ui/confirmdialog.h"
#include "tests/support/recordinginteraction.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

TEST(ConfirmDialog, OkOnlyAfterTheTickAndItSwitchesTheConfirmSwitchOff) {
    programState().confirmSwitch = true;
    Tconfirm_showmessage_f dialog(QStringLiteral("پیغام سرور"));
    dialog.show();
    auto* memo = dialog.findChild<QPlainTextEdit*>("Memo_Message");
    auto* ok = dialog.findChild<QPushButton*>("BB_OK");
    auto* tick = dialog.findChild<QCheckBox*>();
    ASSERT_TRUE(memo && ok && tick);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" تایید پیغام"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("پیغام سرور"));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_FALSE(ok->isEnabled());

    // Neither Escape nor the window's close gets the user past the message.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());

    tick->click();
    EXPECT_TRUE(ok->isEnabled());
    tick->click();
    EXPECT_FALSE(ok->isEnabled());
    tick->click();
    ok->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(programState().confirmSwitch);
}

namespace {
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw DataSetError(QStringLiteral("Field 'cp' not found"));
        return QObject::event(e);
    }
};
} // namespace

TEST(Application, AnExceptionEscapingAHandlerIsShownAndTheProgramGoesOn) {
    kv::test::RecordingInteraction ui;
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    int ticks = 0;
    QTimer::singleShot(0, [&] { throw std::runtime_error("plain failure"); });
    QTimer::singleShot(10, [&] { ++ticks; });
    QTest::qWait(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(ui.of("error"), (QStringList{"Field 'cp' not found", "plain failure"}));
}

/*
 * Tests two things. The first is the confirm-message dialog, which keeps OK disabled until its
 * check box is ticked and clears programState().confirmSwitch when accepted. The second is how
 * exceptions that escape event handlers, timer callbacks or data-set calls are shown as errors
 * through the recording interaction. Data-set faults are named by the list's caption or its
 * window's title, reported once per fault while the list stays loaded, and reported again after
 * the list is reopened.
 */
#include "core/base/errors.h"
#include "core/base/programstate.h"
#include "core/ui/application.h"
#include "core/ui/confirmdialog.h"
#include "core/data/dataset.h"
#include "tests/support/recordinginteraction.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

TEST(ConfirmDialog, OkOnlyAfterTheTickAndItSwitchesTheConfirmSwitchOff) {
    // Set before the dialog opens, so the test can see that accepting turns it off.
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

    // OK follows the tick both ways: enabled when ticked, disabled again when unticked.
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
// Throws a DataSetError from a User event, so the exception escapes event delivery rather than a
// direct call.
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
    // Posted rather than sent, so the throw happens inside the event loop that qWait runs.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    int ticks = 0;
    // The zero-delay callback throws a standard exception. The 10 ms callback must still run,
    // which shows the loop carried on after both failures.
    QTimer::singleShot(0, [&] { throw std::runtime_error("plain failure"); });
    QTimer::singleShot(10, [&] { ++ticks; });
    QTest::qWait(100);
    EXPECT_EQ(ticks, 1);
    // Errors appear in the order thrown: the posted event's first, then the timer's.
    EXPECT_EQ(ui.of("error"), (QStringList{"Field 'cp' not found", "plain failure"}));
}

TEST(Application, AListOfTheWrongShapeIsSaidInTheUsersWordsOnceUntilItIsLoadedAgain) {
    kv::test::RecordingInteraction ui;
    QWidget window;
    window.setWindowTitle(QStringLiteral("اشخاص"));
    // This list has no caption and belongs to a titled window, so its message names the list by
    // that window's title.
    DataSet persons(QStringLiteral("CDS_per"), &window);
    DataSet named(QStringLiteral("CDS_x"));
    named.setCaption(QStringLiteral("مجوزها"));
    auto show = [](const std::function<void()>& act) {
        try {
            act();
        } catch (...) {
            showEscapedException(std::current_exception());
        }
    };
    // first and next on a list that was never opened give one message between them, not two.
    show([&] { persons.first(); });
    show([&] { persons.next(); });
    named.addField(QStringLiteral("c_permission"));
    named.open();
    named.appendRecord({QStringLiteral("2461")});
    // The same filter on a missing field, applied twice, is reported once.
    for (int i = 0; i < 2; ++i)
        show([&] {
            named.setFiltered(false);
            named.setFilter(Filter::like(QStringLiteral("n_permission"), QStringLiteral("%a%")));
            named.setFiltered(true);
        });
    // A different missing field on the same list is a new fault, so it is reported.
    show([&] { named.fieldByName(u"descr"); });
    EXPECT_EQ(ui.of("error"), (QStringList{" فهرست «اشخاص» از سرور خوانده نشده است ",
                                           " پاسخ سرور برای فهرست «مجوزها» ستون «n_permission» را ندارد ",
                                           " پاسخ سرور برای فهرست «مجوزها» ستون «descr» را ندارد "}));
    // Loaded again, with the same fault: said again.
    ui.clear();
    // Closing and reopening clears the record of reported faults, so the descr fault is reported
    // again.
    named.close();
    named.open();
    show([&] { named.fieldByName(u"descr"); });
    EXPECT_EQ(ui.of("error").size(), 1);
}

/*
 * Tests the second-password prompt, both on its own and as the gate in front of a report opened
 * through the form host. When shown, the prompt clears the typed answer. After a wrong answer it
 * stays open; a correct answer is accepted once trimmed, and the trimmed text is stored in
 * programState. ReportOpener hosts forms in an MDI area and answers the modal prompt from a
 * zero-delay timer, which fires inside the prompt's modal loop.
 */
#include "admin/internal/passwordrules.h"
#include "admin/internal/secondpassword_f.h"
#include "core/ui/openers.h"
#include "tests/admin/adminfixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace kv;

namespace {

class SecondPassword : public test::AdminFormTest {
protected:
    void SetUp() override {
        AdminFormTest::SetUp();
        // A matching earlier answer is seeded, so the check that showing the prompt clears it has
        // something to clear.
        programState().stored_second_password = QStringLiteral("s3cret");
        programState().typed_second_password = QStringLiteral("s3cret"); // an earlier answer
    }
};

class ReportOpener : public SecondPassword {
protected:
    // Forms open as subwindows of this area while the form host points at it. TearDown closes them
    // and resets the host before the base teardown runs.
    void SetUp() override {
        SecondPassword::SetUp();
        window.resize(800, 600);
        auto* layout = new QVBoxLayout(&window);
        area = new QMdiArea(&window);
        layout->addWidget(area);
        window.show();
        setFormHost(area);
    }
    void TearDown() override {
        area->closeAllSubWindows();
        setFormHost(nullptr);
        SecondPassword::TearDown();
    }
    // Opens the report through the real prompt, which gets `typed` and OK, then
    // is closed by its title bar if it is still there.
    void openReportAnswering(const QString& typed, bool* promptSeen) {
        // Scheduled before the blocking call below, so it runs inside the prompt's modal loop and
        // finds the prompt as the active modal widget. If the prompt is still visible after OK, as
        // with a wrong answer, reject ends the loop so the call can return.
        QTimer::singleShot(0, [=] {
            auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            *promptSeen = prompt && prompt->objectName() == "second_password_f";
            if (!*promptSeen)
                return;
            prompt->findChild<QLineEdit*>("E_password")->setText(typed);
            QTest::mouseClick(prompt->findChild<QPushButton*>("BB_Ok"), Qt::LeftButton);
            if (prompt->isVisible())
                prompt->reject();
        });
        Show_Report_1_F();
    }
    QWidget window;
    QMdiArea* area = nullptr;
};

} // namespace

TEST_F(SecondPassword, AWrongAnswerKeepsThePromptAndTheRightOneClosesIt) {
    Tsecond_password_f form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.objectName(), "second_password_f");
    EXPECT_EQ(form.windowTitle(), "لطفا رمز دوم وارد شود");
    EXPECT_TRUE(programState().typed_second_password.isEmpty()); // cleared on show
    QLineEdit* edit = box(form, "E_password");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);

    // Enter on an empty box does nothing. A wrong answer shows one message, is stored trimmed, and
    // leaves the focus in the box.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return); // an empty box: nothing
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(form.isVisible());

    QTest::keyClicks(edit, " wrong ");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(ui.messages(), QStringList{" رمز دوم اشتباه است "});
    EXPECT_EQ(programState().typed_second_password, "wrong");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget(), edit);

    // The correct answer, padded with blanks, is accepted through OK. The message count stays at
    // the one from the wrong try, and no request or log line holds the password.
    edit->setText("  s3cret ");
    QTest::mouseClick(form.findChild<QPushButton*>("BB_Ok"), Qt::LeftButton);
    EXPECT_EQ(programState().typed_second_password, "s3cret");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_FALSE(logText().contains("s3cret"));
    EXPECT_TRUE(server.requests().isEmpty());
}

// The first run answers wrong, so the error is shown and no report window opens. The second run
// answers with a leading blank, which is accepted and opens the report.
TEST_F(ReportOpener, TheRightSecondPasswordOpensTheReportAndAWrongOneDoesNot) {
    bool seen = false;
    openReportAnswering("wrong", &seen);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ui.messages(), QStringList{" رمز دوم اشتباه است "});
    EXPECT_FALSE(isFormOpen("TReport_1_F"));

    seen = false;
    ui.clear();
    openReportAnswering(" s3cret", &seen);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(isFormOpen("TReport_1_F"));
}

// passwordAsSent trims the text and doubles its single quote.
TEST(SecondPasswordRules, TheTypedAnswerIsTrimmedBeforeItIsCompared) {
    EXPECT_TRUE(secondPasswordAccepted(" ab ", "ab"));
    EXPECT_FALSE(secondPasswordAccepted("ab", "abc"));
    EXPECT_EQ(passwordAsSent(" a'b "), "a''b");
}

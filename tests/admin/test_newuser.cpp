/*
 * Tests the new-user dialog. It takes a user name and a password typed twice for the person held
 * in programState, and on OK sends one create request, hands the new name back through selected_nu
 * and closes. SetUp seeds that person and an earlier selected_nu, so the tests can tell whether it
 * changed. The tests cover trimming and quote doubling in the sent text, the checks that refuse
 * before anything is sent, a server refusal, Enter moving focus only out of filled boxes, and the
 * rule helpers.
 */
#include "admin/internal/newuser_f.h"
#include "admin/internal/passwordrules.h"
#include "tests/admin/adminfixture.h"

#include <QPushButton>
#include <QTest>

using namespace kv;

namespace {

class NewUser : public test::AdminFormTest {
protected:
    // The person code and name feed the window title and the parameter. 'earlier' is the value a
    // failed create must leave in place.
    void SetUp() override {
        AdminFormTest::SetUp();
        programState().selected_cp = 345;
        programState().selected_np = QStringLiteral("علی رضایی");
        programState().selected_nu = QStringLiteral("earlier");
    }

    // Sets the boxes directly, without key events, so only the OK click reacts.
    void fill(Tnew_user_f& form, const QString& nu, const QString& pw1, const QString& pw2) {
        box(form, "E_nu")->setText(nu);
        box(form, "E_pw1")->setText(pw1);
        box(form, "E_pw2")->setText(pw2);
    }
    void ok(Tnew_user_f& form) { QTest::mouseClick(form.findChild<QPushButton*>("BB_Ok"), Qt::LeftButton); }
};

} // namespace

TEST_F(NewUser, CreatesTheAccountWithTrimmedValuesAndHandsBackTheUserName) {
    server.answerStatus(2462, "1");
    Tnew_user_f form;
    form.show();
    EXPECT_EQ(form.objectName(), "new_user_f");
    EXPECT_EQ(form.windowTitle(), " New User  علی رضایی  345");
    // Blanks around the passwords do not make them differ, and are not sent.
    fill(form, "  reza ", " pa'ss  ", "pa'ss ");
    ok(form);

    // Expected text, in order: the person code, the trimmed name, the trimmed password with its
    // quote doubled, and the session user code.
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2462", "'345','reza','pa''ss','12'"}}));
    EXPECT_EQ(server.requests().value(0).field("Login_User_Token"), "TOK");
    EXPECT_EQ(programState().selected_nu, "reza");
    EXPECT_EQ(ui.messages(), QStringList{" کاربری با موفقیت ایجاد شد   \n\r\n\rreza"});
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    // The password in its sent, quote-doubled form must not reach the log, while the request id
    // must.
    EXPECT_FALSE(logText().contains("pa''ss"));
    EXPECT_TRUE(logText().contains("2462"));
}

TEST_F(NewUser, ARefusedCheckOrCreateSendsNothingMoreAndStaysOpen) {
    struct Case {
        QString nu, pw1, pw2, message;
    };
    // Passwords that differ after trimming get the mismatch message. A blank name, or a blank or
    // empty password, gets the no-condition message. Every case must leave the dialog open and the
    // typed password untouched.
    const QList<Case> cases = {
        {"reza", "abc", "abd", " check Password and Re Enter Password "},
        {"reza", " abc", "ab c", " check Password and Re Enter Password "},
        {"  ", "abc", "abc", " no condition "},
        {"reza", " ", "abc", " no condition "},
        {"reza", "abc", "", " no condition "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nu.toStdString() + "|" + c.pw1.toStdString() + "|" + c.pw2.toStdString());
        ui.clear();
        Tnew_user_f form;
        form.show();
        fill(form, c.nu, c.pw1, c.pw2);
        ok(form);
        EXPECT_EQ(ui.messages(), QStringList{c.message});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(box(form, "E_pw1")->text(), c.pw1);
    }
    // None of the refused cases reached the server.
    EXPECT_TRUE(server.requests().isEmpty());

    // The server's refusal is shown by the gateway; the dialog and selected_nu stay.
    server.answerStatus(2462, "0", "نام کاربری تکراری است");
    ui.clear();
    Tnew_user_f form;
    form.show();
    fill(form, "reza", "abc", "abc");
    ok(form);
    // Exactly one request went out and was answered with status 0. The dialog stays open and
    // selected_nu keeps its seeded value.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(programState().selected_nu, "earlier");
}

TEST_F(NewUser, EnterWalksThroughTheFilledBoxesAndThePasswordsAreMasked) {
    server.answerStatus(2462, "1");
    Tnew_user_f form;
    form.show();
    form.activateWindow();
    // Key clicks reach the focused box only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit* nu = box(form, "E_nu");
    QLineEdit* pw1 = box(form, "E_pw1");
    QLineEdit* pw2 = box(form, "E_pw2");
    EXPECT_EQ(nu->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(pw1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pw2->echoMode(), QLineEdit::Password);

    // Enter in an empty box keeps the focus there and Enter in a filled box moves it on. In the
    // second password box, Enter sends only once that box is filled.
    nu->setFocus();
    QTest::keyClick(nu, Qt::Key_Return); // empty: nothing
    EXPECT_EQ(form.focusWidget(), nu);
    QTest::keyClicks(nu, "reza");
    QTest::keyClick(nu, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), pw1);
    QTest::keyClick(pw1, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), pw1);
    QTest::keyClicks(pw1, "xyz");
    QTest::keyClick(pw1, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), pw2);
    QTest::keyClick(pw2, Qt::Key_Return);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    QTest::keyClicks(pw2, "xyz");
    QTest::keyClick(pw2, Qt::Key_Return);
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2462", "'345','reza','xyz','12'"}}));
    EXPECT_FALSE(form.isVisible());
}

// User code 7 shows that the last value comes from the session. newUserRefusal gives an empty
// string when the passwords agree after trimming, here 'b' and ' b '.
TEST(NewUserRules, TheParameterTextIsUserLastAndTheMessageHidesThePassword) {
    Login_Session().userCode = 7;
    EXPECT_EQ(newUserParam(5, " a ", " b "), "'5','a','b','7'");
    EXPECT_EQ(newUserCreatedMessage("nu"), " کاربری با موفقیت ایجاد شد   \n\r\n\rnu");
    EXPECT_EQ(newUserRefusal("a", "b", " b "), QString());
}

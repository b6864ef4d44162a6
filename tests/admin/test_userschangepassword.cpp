/*
 * Tests the change-password dialog through its widgets: each test builds the form, types into one
 * tab's three boxes by object name, clicks that tab's button and then checks the requests the fake
 * server got, the messages the UI recorded and whether the dialog stayed open. The fixture picks
 * the user and code that the dialog puts in its title and sends as the first value of each
 * request. The last test checks only the form's opening state and the show-password check box.
 */
#include "admin/internal/userschangepassword_f.h"
#include "tests/admin/adminfixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;

namespace {

// Object names of the three boxes on each of the two tabs, in the order the tabs show them.
const char* const passwordBoxes[] = {"E_old_pw",        "E_new_pw1",        "E_new_pw2",
                                     "E_old_second_pw", "E_new_second_pw1", "E_new_second_pw2"};

class ChangePassword : public test::AdminFormTest {
protected:
    void SetUp() override {
        AdminFormTest::SetUp();
        // This name is the first value of every expected request, and it appears in the expected
        // window title together with 345.
        programState().selected_nu = QStringLiteral("reza");
        programState().selected_cp = 345;
    }
    // Builds the box names from the prefix: "pw" gives E_old_pw, E_new_pw1 and E_new_pw2, and
    // "second_pw" gives the second tab's three boxes.
    void fill(Tusers_change_password_f& form, const char* prefix, const QString& old, const QString& pw1,
              const QString& pw2) {
        const QByteArray p(prefix);
        box(form, QByteArray("E_old_" + p).constData())->setText(old);
        box(form, QByteArray("E_new_" + p + "1").constData())->setText(pw1);
        box(form, QByteArray("E_new_" + p + "2").constData())->setText(pw2);
    }
    void click(Tusers_change_password_f& form, const char* name) {
        QTest::mouseClick(form.findChild<QPushButton*>(name), Qt::LeftButton);
    }
};

} // namespace

TEST_F(ChangePassword, EachTabSendsItsOperationWithTrimmedValuesAndCloses) {
    struct Case {
        const char* prefix;
        const char* button;
        QString old, pw1, pw2;
        QString id, param, message;
    };
    // Each case types padded values and expects them trimmed in the request; the third case's
    // blank old password becomes an empty quoted value.
    const QList<Case> cases = {
        {"pw", "BB_Change_First", " old1 ", "new1 ", " new1", "1590", "'reza','old1','new1','12'",
         "(: First Password Changed Successfully "},
        {"second_pw", "BB_Change_Second", "old2", " n2", "n2 ", "1792", "'reza','old2','n2','12'",
         "(: Second Password Changed Successfully "},
        // A user without a second password sets one with an empty old one.
        {"second_pw", "BB_Change_Second", "  ", "n3", "n3", "1792", "'reza','','n3','12'",
         "(: Second Password Changed Successfully "},
    };
    // A status of "1" lets both operations succeed, so every case reaches the message and the
    // close.
    server.answerStatus(1590, "1");
    server.answerStatus(1792, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param.toStdString());
        // Cleared for each case so that sent() holds only this case's single request.
        server.clearRequests();
        ui.clear();
        Tusers_change_password_f form;
        form.show();
        fill(form, c.prefix, c.old, c.pw1, c.pw2);
        click(form, c.button);
        EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{c.id, c.param}}));
        EXPECT_EQ(ui.messages(), QStringList{c.message});
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    }
    // The log may name the operation, but none of the passwords typed in any case.
    const QString log = logText();
    EXPECT_TRUE(log.contains("1792"));
    for (const char* secret : {"old1", "new1", "old2", "n2", "n3"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
}

TEST_F(ChangePassword, RefusedChecksSendNothingAndKeepTheBoxes) {
    struct Case {
        const char* prefix;
        const char* button;
        QString old, pw1, pw2, message;
    };
    // The cases cover an empty old password, a blank new one, two differing new ones and an empty
    // re-entry.
    const QList<Case> cases = {
        {"pw", "BB_Change_First", "", "a", "a", " no condition "},
        {"pw", "BB_Change_First", "o", " ", "a", " no condition "},
        {"pw", "BB_Change_First", "o", "a", "b", "check Password and Re Enter Password "},
        {"second_pw", "BB_Change_Second", "o", "a", "", " no condition "},
        {"second_pw", "BB_Change_Second", "", "a", "b", "check Password and Re Enter Password "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.old.toStdString() + "|" + c.pw1.toStdString());
        ui.clear();
        Tusers_change_password_f form;
        form.show();
        fill(form, c.prefix, c.old, c.pw1, c.pw2);
        click(form, c.button);
        EXPECT_EQ(ui.messages(), QStringList{c.message});
        EXPECT_TRUE(form.isVisible());
        // The refused box still holds the text as typed, untrimmed.
        EXPECT_EQ(box(form, QByteArray(QByteArray("E_new_") + c.prefix + "1").constData())->text(), c.pw1);
    }
    // Checked once after all cases: no refused check sent anything.
    EXPECT_TRUE(server.requests().isEmpty());

    // The server's refusal leaves the dialog open.
    server.answerStatus(1590, "0", "رمز قبلی اشتباه است");
    Tusers_change_password_f form;
    form.show();
    fill(form, "pw", "o", "a", "a");
    click(form, "BB_Change_First");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ChangePassword, OpensOnTheFirstTabWithEveryBoxMaskedUntilShown) {
    Tusers_change_password_f form;
    form.show();
    EXPECT_EQ(form.objectName(), "users_change_password_f");
    EXPECT_EQ(form.windowTitle(), "Change Password  reza  345");
    auto* tabs = form.findChild<QTabWidget*>("PageControl1");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), "   First   password   ");
    EXPECT_EQ(tabs->tabText(1), "   Second   password   ");
    for (const char* name : passwordBoxes)
        EXPECT_EQ(box(form, name)->echoMode(), QLineEdit::Password) << name;
    auto* show = form.findChild<QCheckBox*>("CB_show_password");
    ASSERT_TRUE(show);
    // Clicks five pixels from the left edge at half height; a second click masks every box again.
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(5, show->height() / 2));
    for (const char* name : passwordBoxes)
        EXPECT_EQ(box(form, name)->echoMode(), QLineEdit::Normal) << name;
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(5, show->height() / 2));
    for (const char* name : passwordBoxes)
        EXPECT_EQ(box(form, name)->echoMode(), QLineEdit::Password) << name;
}

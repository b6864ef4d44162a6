/*
 * Tests the application settings window against a fixture server: the search list (4501), the
 * reading of a field value (4502) and the write (4503), with questions and messages caught by a
 * recording interaction. Each test logs in user 7 and answers 4501 with two setting_main rows and
 * 4502 with one value. trace lists every request's id and parameter text in order, so the tests
 * check both what was sent and when.
 */
#include "admin/internal/applicationsettings_f.h"
#include "admin/internal/applicationsettingsrules.h"
#include "core/base/clientconfig.h"
#include "core/session/session.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::Row;

namespace {

class ApplicationSettingsTest : public ::testing::Test {
protected:
    FixtureServer server;
    test::RecordingInteraction ui;

    void SetUp() override {
        // Points the client port at the fixture server, so every request the form makes is
        // recorded and answered from here.
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        s.userCode = 7;
        s.userCodeText = QStringLiteral("7");
        s.sessionToken = QStringLiteral("TOKEN-7");
        s.loginToken = s.sessionToken;
        server.answerRows(4501, {Row{{"TABLE_NAME", "setting_main"}, {"COLUMN_NAME", "sms_sender"}},
                                 Row{{"TABLE_NAME", "setting_main"}, {"COLUMN_NAME", "sms_user"}}});
        server.answerRows(4502, {Row{{"Field_Value", "10001234"}}});
    }

    template <typename T> static T* child(const QWidget& form, const char* name) {
        auto* widget = form.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    static void showActive(QWidget& form) {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // (id, sp_param) of every request, in order.
    QStringList trace() const {
        QStringList lines;
        for (const auto& r : server.requests())
            lines << r.id() + QLatin1Char(' ') + r.spParam();
        return lines;
    }
};

} // namespace

TEST_F(ApplicationSettingsTest, ParameterTextsAndTheQuestion) {
    // The search text is trimmed and the user code 7 is appended as the last quoted value.
    EXPECT_EQ(settingsSearchParam(QStringLiteral("  sms ")), QStringLiteral("'sms','7'"));
    EXPECT_EQ(settingsReadParam(QStringLiteral("t"), QStringLiteral("c")), QStringLiteral("'t','c','7'"));
    // The new value is trimmed and its quote doubled, so "O'Neil" is sent as 'O''Neil'.
    EXPECT_EQ(settingsWriteParam(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral(" O'Neil ")),
              QStringLiteral("'t','c','O''Neil','7'"));
    EXPECT_EQ(settingsWriteQuestion(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral(" v ")),
              QStringLiteral(
                  "  Update Field Value ? \n\r\n\rTABLE_NAME\n\r\n\rt\n\r\n\rCOLUMN_NAME\n\r\n\rc\n\r\n\r"
                  "To New Value :\n\r\n\rv\n\r"));
}

TEST_F(ApplicationSettingsTest, SearchReadAndWriteSendTheirLines) {
    Tapplication_settings_f form;
    showActive(form);
    EXPECT_EQ(form.objectName(), QStringLiteral("application_settings_f"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Application settings"));
    // An empty name matches a tab widget of any object name, here the form's only one.
    EXPECT_EQ(child<QTabWidget>(form, "")->count(), 2);
    auto* search = child<QLineEdit>(form, "E_Search_Str");
    EXPECT_EQ(form.focusWidget(), search);

    // Each typed character sends a search, so "sm" sends 's' and then 'sm', as the trace at the
    // end shows.
    QTest::keyClicks(search, QStringLiteral("sm"));
    auto* grid = child<QTableView>(form, "DBG_4501");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->columnWidth(0), 200);
    EXPECT_EQ(grid->columnWidth(1), 400);
    EXPECT_EQ(child<QLineEdit>(form, "DBE_TABLE_NAME")->text(), QStringLiteral("setting_main"));
    EXPECT_EQ(child<QLineEdit>(form, "DBE_COLUMN_NAME")->text(), QStringLiteral("sms_sender"));

    // Emptying the box sends nothing and keeps the list.
    search->clear();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    QTest::keyClicks(search, QStringLiteral("s"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), grid);

    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(child<QLineEdit>(form, "DBE_COLUMN_NAME")->text(), QStringLiteral("sms_user"));
    // Return on the grid reads the current row's value with 4502 and moves the focus to the new
    // value box.
    QTest::keyClick(grid, Qt::Key_Return);
    auto* value = child<QLineEdit>(form, "E_New_Value");
    EXPECT_EQ(value->text(), QStringLiteral("10001234"));
    EXPECT_EQ(form.focusWidget(), value);
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), child<QPushButton>(form, "BB_OK"));

    value->setText(QStringLiteral("  2000 "));
    server.answerStatus(4503, QStringLiteral("1"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(form, "BB_OK"), Qt::LeftButton);
    // The question is built from the trimmed value "2000", the same text the 4503 request carries.
    EXPECT_EQ(ui.of(QStringLiteral("ask")),
              QStringList{settingsWriteQuestion(QStringLiteral("setting_main"), QStringLiteral("sms_user"),
                                                QStringLiteral("2000"))});
    EXPECT_EQ(form.focusWidget(), grid);
    EXPECT_EQ(grid->model()->rowCount(), 2);

    EXPECT_EQ(trace(), (QStringList{"4501 's','7'", "4501 'sm','7'", "4501 's','7'",
                                    "4502 'setting_main','sms_user','7'",
                                    "4503 'setting_main','sms_user','2000','7'"}));
    EXPECT_EQ(server.requests().last().field(QStringLiteral("Login_User_cp")), QStringLiteral("7"));
}

TEST_F(ApplicationSettingsTest, ARefusedWriteShowsTheServersMessageAndKeepsTheValue) {
    Tapplication_settings_f form;
    showActive(form);
    QTest::keyClicks(child<QLineEdit>(form, "E_Search_Str"), QStringLiteral("x"));
    auto* value = child<QLineEdit>(form, "E_New_Value");
    value->setText(QStringLiteral("abc"));
    // Status "0" with a message: the server's text must reach the user and the box must keep what
    // was typed.
    server.answerStatus(4503, QStringLiteral("0"), QStringLiteral("مقدار معتبر نیست"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(form, "BB_OK"), Qt::LeftButton);
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("مقدار معتبر نیست")))
        << ui.messages().join('|').toStdString();
    EXPECT_EQ(value->text(), QStringLiteral("abc"));
    EXPECT_EQ(trace().last(), QStringLiteral("4503 'setting_main','sms_sender','abc','7'"));

    // Answering No sends nothing.
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::No);
    QTest::mouseClick(child<QPushButton>(form, "BB_OK"), Qt::LeftButton);
    EXPECT_TRUE(trace().isEmpty());
}

TEST_F(ApplicationSettingsTest, OkDoesNothingWithoutRowsOrWithABlankValue) {
    Tapplication_settings_f form;
    showActive(form);
    auto* value = child<QLineEdit>(form, "E_New_Value");
    auto* ok = child<QPushButton>(form, "BB_OK");
    value->setText(QStringLiteral("1"));
    // Clicked before any search, when the grid has no rows, so no request and no question may
    // follow.
    QTest::mouseClick(ok, Qt::LeftButton); // no search yet
    QTest::keyClicks(child<QLineEdit>(form, "E_Search_Str"), QStringLiteral("x"));
    server.clearRequests();
    // Both an empty value and one of spaces only count as blank.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        value->setText(blank);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    EXPECT_TRUE(trace().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ApplicationSettingsTest, DoubleClickReadsTheValueAgainAfterAWrite) {
    Tapplication_settings_f form;
    showActive(form);
    QTest::keyClicks(child<QLineEdit>(form, "E_Search_Str"), QStringLiteral("x"));
    auto* grid = child<QTableView>(form, "DBG_4501");
    auto* value = child<QLineEdit>(form, "E_New_Value");
    value->setText(QStringLiteral("55"));
    server.answerStatus(4503, QStringLiteral("1"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(form, "BB_OK"), Qt::LeftButton);
    value->clear();
    server.answerRows(4502, {Row{{"Field_Value", "55"}}});
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The double click must send 4502 again rather than reuse the value read before the write, so
    // the box shows the new answer "55".
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(value->text(), QStringLiteral("55"));
    EXPECT_EQ(trace().last(), QStringLiteral("4502 'setting_main','sms_sender','7'"));
}

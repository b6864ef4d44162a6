/*
 * Tests the ticketing window Tticketing_f, which talks to a ticket server separate from the
 * application server on Port_01. The fixture fills a logged-in session with a ticketing token and
 * user code, and gives the ticket fixture answers for the ticket list (4574) and two lookup lists
 * (4556 and 4557). Showing the window requests those three lists. Inserting sends 4571 with the
 * form's values and then reloads 4574. When no ticket session exists, one is first taken through
 * 1698 on the application server and 1401 on the ticket server. The tests compare the id and
 * parameter pairs each fixture received, which shows both where each request went and what it
 * carried.
 */
#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/session/session.h"
#include "core/shell/ticketingform.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/modalwindows.h"
#include "tests/support/recordinginteraction.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;

namespace {

using Sent = QList<QPair<QString, QString>>;

// Turns the recorded requests into (id, spParam) pairs in arrival order, so one comparison checks
// both call order and arguments.
Sent sentTo(const FixtureServer& server) {
    Sent out;
    for (const auto& r : server.requests())
        out << qMakePair(r.id(), r.spParam());
    return out;
}

// A logged-in user whose ticket session is in place: one fixture plays the
// application server, another the ticket server.
class Ticketing : public ::testing::Test {
protected:
    void SetUp() override {
        // Port_01 is the application fixture. Tests later check it still points there after the
        // ticket server has been used.
        clientConfig().setPort(QStringLiteral("Port_01"), app.url());
        clientConfig().restartCode = QStringLiteral("-1111");
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOK");
        s.shiftCodeText = QStringLiteral("1");
        s.branchCodeText = QStringLiteral("2");
        s.computerName = QStringLiteral("PC-7");
        s.machineIpPlaceholder = QStringLiteral("Machine#IP");
        s.machineId = QStringLiteral("mid");
        s.sessionPrefix = s.buildSessionPrefix();
        // With remote ticketing on and a token and user code present, the window uses this ticket
        // session directly.
        s.actTicketingRemoteServer = true;
        s.ticketingServer = tickets.url();
        s.ticketingToken = QStringLiteral("TT");
        s.ticketingUserCode = QStringLiteral("9");
        // The server date is sent inside the insert's parameters.
        programState().serverDate = QStringLiteral("1402/10/08");
        // Gives two ticket rows and two lookups. The keys cs 4 and cp 70 from these rows reappear
        // in the insert.
        tickets.answerRows(
            4574, {{{"id_ticket", "1"}, {"descr", "old"}}, {{"id_ticket", "2"}, {"descr", "older"}}});
        tickets.answerRows(
            4556, {{{"cs", "3"}, {"ns", QStringLiteral("نرم افزار")}}, {{"cs", "4"}, {"ns", "hardware"}}});
        tickets.answerRows(4557, {{{"cp", "70"}, {"np", QStringLiteral("مریم")}}});
    }

    // Finds a named child of type T and records a failure naming it when it is absent. The caller
    // still receives the null.
    template <typename T> T* child(const QWidget& window, const char* name) {
        auto* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    FixtureServer app;
    FixtureServer tickets;
    test::RecordingInteraction ui;
};

// The first seven parameters of every ticket-server request, each quoted: ticketing token,
// ticketing user code, shift, branch, computer name, IP text and machine id.
const QString prefix = QStringLiteral("'TT','9','1','2','PC-7','Machine#IP','mid'");

} // namespace

TEST(TicketRules, TheDescriptionBecomesOneLine) {
    // Each CR LF or lone LF becomes [BR], so three lines give a[BR]b[BR]c, and a single line
    // passes through unchanged.
    EXPECT_EQ(ticketDescription("a\r\nb\nc"), "a[BR]b[BR]c");
    EXPECT_EQ(ticketDescription("one line"), "one line");
}

TEST_F(Ticketing, TheWindowLoadsFromTheTicketServerWhileOtherRequestsStillReachPort01) {
    Tticketing_f window;
    window.show();
    // The three loads reach the ticket fixture in this order, each with only the prefix as
    // parameter.
    EXPECT_EQ(sentTo(tickets), (Sent{{"4574", prefix}, {"4556", prefix}, {"4557", prefix}}));
    for (const auto& r : tickets.requests()) {
        // The token and the user code also travel as separate request fields.
        EXPECT_EQ(r.field("Login_User_Token"), "TT");
        EXPECT_EQ(r.field("Login_User_cp"), "9");
    }
    EXPECT_TRUE(app.requests().isEmpty());
    EXPECT_EQ(window.CDS_4574()->recordCount(), 2);
    auto* grid = child<DataGrid>(window, "DBG_4574");
    EXPECT_EQ(grid->columnWidth(0), 2000);
    // Record 1, which is row 0, is money green, and record 2 is not.
    EXPECT_EQ(grid->backgroundAt(0, 0), moneyGreen); // odd record numbers
    EXPECT_EQ(grid->backgroundAt(1, 0), std::nullopt);

    // While the window is open the program's own requests (the exit timer's time among them) go to Port_01.
    app.answerText(1011, "10:15");
    // Requests outside the window, such as the server time and operation 3000, still reach the
    // application fixture, and the ticket fixture gets nothing beyond its three loads.
    EXPECT_EQ(Server_Time(), "10:15");
    app.answerStatus(3000, "1");
    const LoginSession& s = Login_Session();
    EXPECT_EQ(Server_Exec_Operation(3000, s.sessionPrefix, s.sessionToken, s.userCodeText), 1);
    EXPECT_EQ(sentTo(app), (Sent{{"1011", ""}, {"3000", s.sessionPrefix}}));
    EXPECT_EQ(tickets.requests().size(), 3);
    EXPECT_EQ(clientConfig().port("Port_01"), app.url());
}

TEST_F(Ticketing, InsertSendsTheSixteenValuesAndReloadsTheTickets) {
    tickets.answerStatus(4571, "4571", "ok");
    Tticketing_f window;
    window.show();
    // activated(1) picks the second kind row, hardware with cs 4. The person lookup's only row
    // gives cp 70.
    emit child<LookupCombo>(window, "DBLCB_ns")->activated(1);
    emit child<LookupCombo>(window, "DBLCB_np")->activated(0);
    EXPECT_EQ(child<LookupCombo>(window, "DBLCB_ns")->currentText(), "hardware");
    QTest::keyClicks(child<QLineEdit>(window, "E_mobil"), " 0912 ");
    QTest::keyClicks(child<QLineEdit>(window, "E_tel"), "021 ");
    QTest::keyClicks(child<QLineEdit>(window, "E_email"), QStringLiteral(" a@b.ir "));
    auto* memo = child<QPlainTextEdit>(window, "Memo_Descr");
    memo->setPlainText("printer\r\ndoes not print\nat all");
    auto* insert = child<QPushButton>(window, "BB_Insert");

    // This click gets only the confirm question and no Yes, so the ticket-server request count
    // stays at three.
    QTest::mouseClick(insert, Qt::LeftButton); // answered No
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("  ثبت تیکت انجام شود     ? ")});
    EXPECT_EQ(tickets.requests().size(), 3);

    // Clearing the request log leaves only the insert and the reload of the second click to
    // compare.
    tickets.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(insert, Qt::LeftButton);
    // Sixteen values in all: the seven-value prefix, then 0, the server date, kind 4, person 70,
    // the description with [BR] in place of line breaks, mobile, phone, email and a final 0.
    EXPECT_EQ(sentTo(tickets), (Sent{{"4571", prefix + ",'0','1402/10/08','4','70','printer[BR]does not "
                                                       "print[BR]at all','0912','021','a@b.ir','0'"},
                                     {"4574", prefix}}));
    EXPECT_EQ(tickets.requests()[0].field("Login_User_Token"), "TT");
    // The success message ends with the returned ticket code 4571.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" ثبت موفق ") + "\n\r\n\r" +
                                         QStringLiteral(" کد تیکت ") + "\n\r\n\r4571"});
    // After a successful insert the description is emptied and the kind lookup is reset to no
    // selection.
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(child<LookupCombo>(window, "DBLCB_ns")->currentIndex(), -1);
    EXPECT_TRUE(app.requests().isEmpty());
}

TEST_F(Ticketing, ARefusedTicketKeepsWhatWasTyped) {
    // A status of -1 is a refusal, and its text is shown as the only message.
    tickets.answerStatus(4571, "-1", QStringLiteral("kind missing"));
    Tticketing_f window;
    window.show();
    auto* memo = child<QPlainTextEdit>(window, "Memo_Descr");
    memo->setPlainText("text");
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(window, "BB_Insert"), Qt::LeftButton);
    EXPECT_EQ(ui.messages(), QStringList{"kind missing"});
    // A refusal leaves the typed description in the memo.
    EXPECT_EQ(memo->toPlainText(), "text");
}

TEST_F(Ticketing, WithBothSettingsOffItSaysSoAndStillTries) {
    // With both switches off, the window shows a message naming them but still performs its three
    // loads.
    Login_Session().actTicketingRemoteServer = false;
    clientConfig().actTicketingBeforLogin = false;
    Tticketing_f window;
    window.show();
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral(
                  " (act_ticketing_remot_server is False)  AND    (act_ticketing_befor_login = False)   ")});
    EXPECT_EQ(tickets.requests().size(), 3);
}

TEST_F(Ticketing, AMissingTicketSessionIsTakenFirst) {
    LoginSession& s = Login_Session();
    // An empty token with user code 0 counts as no ticket session. Opening the window then first
    // asks the application server (1698) for the ticket server's address and login.
    s.ticketingToken.clear();
    s.ticketingUserCode = QStringLiteral("0");
    app.answerRows(1698, {{{"ticketing_remot_server_ip_port", tickets.url()},
                           {"ticketing_remot_server_username", "clinic"},
                           {"ticketing_remot_server_password", "pw"},
                           {"extra", "x"}}});
    // The 1401 answer supplies token NEW and user code 44, which replace TT and 9 in the prefix of
    // the loads that follow.
    tickets.answerRows(1401, {{{"user_login_token", "NEW"},
                               {"user_login_cp", "44"},
                               {"user_login_np", "support"},
                               {"user_login_message", ""}}});
    Tticketing_f window;
    window.show();
    EXPECT_EQ(sentTo(app), (Sent{{"1698", s.sessionPrefix}}));
    // Four requests: the 1401 session login first, then the three loads.
    ASSERT_EQ(tickets.requests().size(), 4);
    EXPECT_EQ(tickets.requests()[0].id(), "1401");
    EXPECT_EQ(tickets.requests()[1].spParam(), "'NEW','44','1','2','PC-7','Machine#IP','mid'");
}

TEST_F(Ticketing, AnUnreachableTicketServerIsShownAndNothingGoesToTheApplicationServer) {
    // Port 1 on the loopback address is expected to refuse connections, so every ticket request
    // fails.
    Login_Session().ticketingServer = QStringLiteral("http://127.0.0.1:1/kv");
    // The opener shows the window modally, so it runs inside runClosingModal. The window still
    // opens, and exactly one error is recorded.
    const bool opened = test::runClosingModal([] { Show_ticketing_f(); });
    EXPECT_TRUE(opened);
    EXPECT_EQ(ui.of("error").size(), 1);
    EXPECT_TRUE(app.requests().isEmpty());
    // Port_01 is unchanged after the failure, so later program requests still go to the
    // application server.
    EXPECT_EQ(clientConfig().port("Port_01"), app.url());
}

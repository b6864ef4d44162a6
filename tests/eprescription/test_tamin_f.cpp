/*
 * Tests the Tamin e-prescription form end to end against two loopback servers: the application
 * server (`server`, from the base fixture) and a separate relay (`relay`). SetUp gives the session
 * both a clinic prefix and a relay token, and it queues canned list rows and status answers keyed
 * by request id. Each test opens the form, drives it through tab captions, lookup picks and button
 * clicks, and then inspects the requests each server received and the messages and questions
 * recorded by `ui`. Confirmations are answered from the `ui.answers` queue, so each click that
 * asks needs an answer queued first.
 */
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "eprescription/internal/tamin_f.h"
#include "tests/support/formtest.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using kv::test::Row;
using Answer = Interaction::Answer;

namespace {

// Every request to the application server must carry this prefix. Its first field, TOK, is what
// appears as Login_User_Token when a send goes to the application server rather than the relay.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class Tamin : public test::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The relay settings stay separate from the clinic prefix, so a test can tell which server
        // a send went to by its token: RELAY for the relay, TOK for the application server.
        LoginSession& s = Login_Session();
        s.sessionPrefix = prefix;
        s.relayServer = relay.url();
        s.relayToken = QStringLiteral("RELAY");
        s.relayUserCode = QStringLiteral("77");
        s.actInsuranceTamin = true;
        // The form drops the slashes from this date for its date box ("14020510"), and it also
        // uses this date as the expireDate of a send and as the sdate of a new laboratory row.
        programState().serverDate = QStringLiteral("1402/05/10");
        // The drug list is answered with two rows, so a pick of row 1 selects Brufen/B2. The
        // laboratory row carries parGrpCode G7, which only the laboratory document writes. The
        // medical row carries srvType 09, which only the visit-and-service document writes.
        server.answerRows(1803, {{{"cs", "A1"}, {"ns", "Aspirin"}}, {{"cs", "B2"}, {"ns", "Brufen"}}});
        server.answerRows(1811, {{{"cs", "L1"}, {"ns", "CBC"}, {"parGrpCode", "G7"}}});
        server.answerRows(1816, {{{"cs", "M1"}, {"ns", "Visit"}, {"srvType", "09"}}});
        // Both servers answer id 112 with status 1. A test can then tell from the request logs
        // which of the two received the send, and in either case the shown message is the answer's
        // text.
        relay.answerStatus(112, "1", "ثبت شد");
        server.answerStatus(112, "1", "ثبت شد");
    }

    std::unique_ptr<T_1060_tamin_f> open() {
        auto w = std::make_unique<T_1060_tamin_f>();
        w->show();
        return w;
    }
    // Replaces any leftover answers rather than appending to them, so answers a previous click did
    // not use cannot leak into the next one.
    void answer(std::initializer_list<Answer> answers) {
        ui.answers.clear();
        for (Answer a : answers)
            ui.answers.enqueue(a);
    }
    // Matches the tab caption exactly, including its spaces (one caption ends with two spaces). A
    // caption with no matching tab fails the test but does not stop it.
    static void showTab(QWidget& w, const QString& caption) {
        auto* tabs = child<QTabWidget>(w, "PageControl2");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption)
                return tabs->setCurrentIndex(i);
        ADD_FAILURE() << caption.toStdString();
    }
    // Opening the popup and emitting activated, rather than only setting the index, mimics a
    // user's choice. The form reacts to that signal, for example by setting the tooltip checked in
    // the drug test.
    static void pick(QWidget& w, const char* box, int row) {
        auto* combo = child<LookupCombo>(w, box);
        combo->showPopup();
        combo->setCurrentIndex(row);
        emit combo->activated(row);
        combo->hidePopup();
    }
    QList<test::Request> requestsOf(const test::FixtureServer& s, const QString& id) const {
        QList<test::Request> out;
        for (const auto& r : s.requests())
            if (r.id() == id)
                out << r;
        return out;
    }

    // Stands in for the relay; it is separate from the application server so each side's requests
    // can be counted on its own.
    test::FixtureServer relay;
};

} // namespace

TEST_F(Tamin, ShowingTabsAndClosingPostsNothingButTheLists) {
    // Logging is on only while the form opens, so the log files read below hold the opening
    // requests and nothing from the tab switches.
    programState().logOn = true;
    auto w = open();
    programState().logOn = false;
    QString log;
    for (const QString& name : QDir(dir.path() + "/Temp").entryList({"P_Log_*"}, QDir::Files)) {
        QFile f(dir.path() + "/Temp/" + name);
        f.open(QIODevice::ReadOnly);
        log += QString::fromUtf8(f.readAll());
    }
    // The relay token must appear masked in the log, and must never appear in plain form.
    EXPECT_TRUE(log.contains(QStringLiteral("tamin_remot_server_token= ***")));
    EXPECT_FALSE(log.contains(QStringLiteral("RELAY")));
    EXPECT_EQ(child<QLineEdit>(*w, "E_prescDate")->text(), QStringLiteral("14020510"));
    for (const char* caption : {"[  دارو ]", "[ آزمایشگاه ]", "[ خدمات پزشکی ]", "[ارجاعی]", "[ ویزیت ]  "})
        showTab(*w, QString::fromUtf8(caption));
    w->close();
    QStringList ids;
    // Showing each tab fetches its list. Every one of those fetches uses the clinic prefix plus
    // the type '01', and nothing else is posted on close.
    for (const auto& [id, param] : sent()) {
        ids << id;
        EXPECT_EQ(param, prefix + ",'01'");
    }
    EXPECT_EQ(ids, (QStringList{"1803", "1804", "1805", "1806", "1811", "1816"}));
    EXPECT_TRUE(relay.requests().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Tamin, DrugAddNeedsADrugAndTheListSendsItsDocumentToTheRelay) {
    auto w = open();
    showTab(*w, QStringLiteral("[  دارو ]"));
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Drug")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" دارو انتخاب نشده ")});

    pick(*w, "DBLCB_ns", 1);
    // The tooltip joins the picked name and its code with "\n\r\n\r".
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_ns")->toolTip(), QStringLiteral("Brufen\n\r\n\rB2"));
    auto* count = child<QLineEdit>(*w, "E_tedad_Drug");
    count->clear();
    // The count 2.5 is kept in the row as typed. It becomes srvQty 2 only in the sent document,
    // because counts round halves to even.
    QTest::keyClicks(count, "2.5");
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Drug")->click();
    auto* rows = child<DataGrid>(*w, "DBG_Drug")->table();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->value(u"cs"), QStringLiteral("B2"));
    EXPECT_EQ(rows->value(u"vo"), QStringLiteral("1"));

    QTest::keyClicks(child<QLineEdit>(*w, "E_patient"), "0012345678");
    child<QLineEdit>(*w, "E_prescDate")->setText(QStringLiteral("1399/12/12"));
    answer({Answer::Yes});
    // Clearing the record of shown messages leaves messages() holding only what this send shows,
    // which is the relay's status text.
    ui.shown.clear();
    child<QPushButton>(*w, "BB_DrugList")->click();
    const auto sends = requestsOf(relay, "112");
    ASSERT_EQ(sends.size(), 1);
    EXPECT_EQ(sends[0].field("Login_User_Token"), QStringLiteral("RELAY"));
    EXPECT_TRUE(sends[0].spParam().contains(
        R"("prescDate":"13991212")"
        R"(,"expireDate":"14020510")"));
    EXPECT_TRUE(sends[0].spParam().endsWith(
        R"("noteDetailEprscs":[{"srvId":{"srvType":{"srvType":"01"},"srvCode":"B2"},"srvQty":2,)"
        R"("timesAday":{"drugAmntId":0},"repeat":"0","drugInstruction":{"drugInstId":0}}]})"));
    EXPECT_TRUE(requestsOf(server, "112").isEmpty());
    ASSERT_EQ(ui.of("ask").size(), 1);
    // The confirmation names the patient and the type of the send, not one typed by the user.
    EXPECT_TRUE(ui.of("ask")[0].contains(QStringLiteral("0012345678\n\r\n\r1\n\r"))) << ui.of("ask")[0].toStdString();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ثبت شد")});
}

TEST_F(Tamin, LaboratoryCountZeroGoesAsOneAndAFailedRelayKeepsPort01) {
    auto w = open();
    showTab(*w, QStringLiteral("[ آزمایشگاه ]"));
    pick(*w, "DBLCB_ns_experiment", 0);
    auto* count = child<QLineEdit>(*w, "E_tedad_experiment");
    count->clear();
    // A count of 0 is stored as 1 (the countOrOne rule), and it is sent as srvQty 1.
    QTest::keyClicks(count, "0");
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_experiment")->click();
    auto* rows = child<DataGrid>(*w, "DBG_experiment")->table();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->value(u"tedad").toDouble(), 1.0);
    EXPECT_EQ(rows->value(u"sdate"), QStringLiteral("1402/05/10"));

    // The relay now drops the 112 connection. The post is still made once, and the failure is
    // shown as one error.
    relay.answerDrop(112);
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_experiment")->click();
    ASSERT_EQ(requestsOf(relay, "112").size(), 1);
    EXPECT_TRUE(requestsOf(relay, "112")[0].spParam().contains(
        R"({"srvId":{"srvType":{"srvType":"02"},"srvCode":"L1","parTarefGrp":{"parGrpCode":"G7"}},"srvQty":1})"));
    EXPECT_EQ(ui.of("error").size(), 1); // the failed relay post is shown
    // The application server still answers the next list.
    const qsizetype before = server.requests().size();
    showTab(*w, QStringLiteral("[ خدمات پزشکی ]"));
    // Exactly one more request, the medical-service list 1816, shows that the failed relay post
    // left the application server usable.
    EXPECT_EQ(server.requests().size(), before + 1);
    EXPECT_EQ(server.requests().last().id(), QStringLiteral("1816"));
}

TEST_F(Tamin, ServiceOnlySendUsesTheClinicSessionAndEmptyListsAreRefused) {
    auto w = open();
    showTab(*w, QStringLiteral("[ خدمات پزشکی ]"));
    // With no rows in the service list, the send is refused with a message and nothing is posted.
    child<QPushButton>(*w, "BB_Medical_service_only")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لیست خدمات خالی است ")});
    pick(*w, "DBLCB_ns_medical", 0);
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_medical")->click();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Medical_service_only")->click();
    const auto sends = requestsOf(server, "112");
    ASSERT_EQ(sends.size(), 1);
    // A service-only send goes to the application server under the clinic token TOK, with
    // prescription type 2 and service type 05.
    EXPECT_EQ(sends[0].field("Login_User_Token"), QStringLiteral("TOK"));
    EXPECT_TRUE(sends[0].spParam().contains(R"("prescType":{"prescTypeId":2})"));
    EXPECT_TRUE(sends[0].spParam().contains(R"({"srvType":{"srvType":"05"},"srvCode":"M1"})"));
    EXPECT_TRUE(relay.requests().isEmpty());

    // Visit and service: each row carries its own service type.
    answer({Answer::Yes});
    // The visit-and-service send goes to the relay instead, and takes the row's own srvType 09
    // rather than a fixed type.
    child<QPushButton>(*w, "BB_Visit_and_Medical_service")->click();
    ASSERT_EQ(requestsOf(relay, "112").size(), 1);
    EXPECT_TRUE(requestsOf(relay, "112")[0].spParam().contains(R"({"srvType":{"srvType":"09"},"srvCode":"M1"})"));
}

TEST_F(Tamin, VisitWithoutARelaySessionIsRefusedAndNoAnswerSendsNothing) {
    auto w = open();
    child<QPushButton>(*w, "BB_Visit")->click(); // no answer queued: No
    EXPECT_TRUE(relay.requests().isEmpty());
    // A relay user code of "0" together with an empty relay token makes visitRefused true, so the
    // visit is refused with a message before anything is posted.
    Login_Session().relayUserCode = QStringLiteral("0");
    Login_Session().relayToken.clear();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Visit")->click();
    EXPECT_TRUE(relay.requests().isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("No access to the server ... "));
}

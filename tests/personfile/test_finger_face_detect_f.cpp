/*
 * Tests the fingerprint search and enrolment window against a loopback server that answers both
 * the application operations and the fingerprint agent's scan and insert routes. SetUp writes the
 * window's option file so both links point at that server, and it preloads a person row for
 * operation 4603. The helper filters split the recorded requests into application operations,
 * which carry an id, and agent POSTs to the insert route. Each test queues a Yes answer and clicks
 * a button. It then checks the requests sent, the messages shown and what reached the log.
 */
#include "core/base/inifile.h"
#include "core/ui/datagrid.h"
#include "demo/server/devicestandins.h"
#include "personfile/internal/finger_face_detect_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTabWidget>

using namespace kv;
using namespace kv::test;
using kv::loopback::fingerInsertPath;
using kv::loopback::fingerScanPath;

namespace {

// The scan route hands this string back as the template. The first test checks that it reaches the
// agent's POST body byte for byte and never appears in the log.
const QString fingerTemplate = QStringLiteral("Rk1SACAyMAAAAAFiAAABPAFiAMUAxQEAAAAoQ4");

class Fingerprint : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        // Resets the window's static kept person, so a person chosen in one test does not carry
        // over into the next.
        Tfinger_face_detect_f::kept() = {};
        const QString host = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
        // The folder is created first so the option file can be written into it before any window
        // is built and reads its links.
        QDir().mkpath(dir.path() + QStringLiteral("/Temp/finger_face_detect_f"));
        IniFile option(dir.path() + QStringLiteral("/Temp/finger_face_detect_f/finger_face_detect_f_option.ini"));
        option.writeString("Form", "Link_ZorevEdud_ScanFingerTemplate", host + QLatin1String(fingerScanPath));
        // The insert link carries ForceIdentify=True. The first test expects the agent's POST to
        // send it as TRUE, together with a securityLevel of 1.
        option.writeString("Form", "Link_ZorevEdud_InsertFingerTemplate",
                           host + QLatin1String(fingerInsertPath) + QStringLiteral("?ForceIdentify=True"));
        // Any search that ends on person 6 runs 4603 with '6'. This row is then the single record
        // in the selected-person detail grid.
        server.answerRows(4603, {Row{{"cp", "6"}, {"np", "Sara"}, {"nid", "0012345678"}}});
    }
    // The application server's operations, without the agent's requests.
    QList<P> operations() const {
        // Agent requests have an empty id and are left out. Every other request is paired with its
        // parameter string, in the order the server received it.
        QList<P> out;
        for (const auto& r : server.requests())
            if (!r.id().isEmpty())
                out << P{r.id(), r.spParam()};
        return out;
    }
    QList<Request> agentPosts() const {
        QList<Request> out;
        for (const auto& r : server.requests())
            if (r.method == QLatin1String("POST") && r.path.startsWith(QLatin1String(fingerInsertPath)))
                out << r;
        return out;
    }
    void answerTemplate(const QString& t) {
        // The agent's scan answer is a compact JSON object with a single Template field holding
        // the given text.
        server.answerRoute("GET", fingerScanPath,
                           Reply::raw(QJsonDocument(QJsonObject{{"Template", t}}).toJson(QJsonDocument::Compact)));
    }
    void answerMatch(const Reply& reply) {
        // Replaces only the match POST. The scan GET keeps whatever answer it already has.
        server.answerRoute("POST", QLatin1String(fingerInsertPath) + QStringLiteral("/api/items"), reply);
    }
};

} // namespace

TEST_F(Fingerprint, ASearchPostsTheTemplateInTheAgentsOrderAndShowsItsPerson) {
    // deviceStandIn answers both agent routes. In this test the scan yields fingerTemplate, and
    // the match yields the finger id 57 that the log and the 4611 call show.
    server.setHandler(kv::loopback::deviceStandIn);
    // A 4611 status of 6 ties finger 57 to person 6. That is what makes the window follow up with
    // 4603 for '6'.
    server.answerStatus(4611, "6");
    Tfinger_face_detect_f window;
    window.show();
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_search_finger_template")->click();
    ASSERT_EQ(agentPosts().size(), 1);
    const Request post = agentPosts().first();
    EXPECT_EQ(post.path, QLatin1String(fingerInsertPath) + QStringLiteral("/api/items"));
    EXPECT_EQ(post.queryItem("ForceIdentify"), QStringLiteral("TRUE"));
    EXPECT_EQ(post.queryItem("securityLevel"), QStringLiteral("1"));
    EXPECT_EQ(post.header("Accept"), QStringLiteral("application/json"));
    // Field order is fixed in the expected body. The template is spliced between two literal JSON
    // fragments, so any change in key order or quoting fails this check.
    EXPECT_EQ(post.body, QByteArray(R"({"id":"00000000-0000-0000-0000-000000000000","fingerID":"0",)"
                                    R"("personId":"6","index":"0","type":"0","template":")") +
                             fingerTemplate.toLatin1() + R"(","image":"null","masterID":"null"})");
    // The order matters: 4611 with the finger id runs first, and 4603 runs with the person code
    // that 4611 returned.
    EXPECT_EQ(operations(), (QList<P>{P{"4611", "'57','','','','','','12'"}, P{"4603", "'6','12'"}}));
    EXPECT_EQ(child<DataGrid>(window, "DBG_per_selected_detail")->table()->recordCount(), 1);
    // A successful search shows exactly one message, the prompt given before the scan. No error or
    // result message follows it.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا اثر انگشت خود را در محل حس گر  قرار دهید ")});
    // The template never reaches the log.
    EXPECT_TRUE(logText().contains(QStringLiteral("Taken finger_id = 57")));
    EXPECT_FALSE(logText().contains(fingerTemplate));
}

// A match reply counts only when valor is a JSON number. The string "57" and a 404 both end with
// the same invalid-finger message and no application operation.
TEST_F(Fingerprint, OnlyANumericValorOfAGoodAnswerIsAFinger) {
    answerTemplate(fingerTemplate);
    Tfinger_face_detect_f window;
    window.show();
    // Each pass reinstalls the match reply and clears the recorded requests and UI log, so the
    // checks see only that pass's click.
    for (const Reply& reply : {Reply::raw(R"({"valor":"57"})"), Reply::status(404)}) {
        answerMatch(reply);
        server.clearRequests();
        ui.clear();
        ui.answers.enqueue(Interaction::Answer::Yes);
        child<QPushButton>(window, "BB_search_finger_template")->click();
        EXPECT_EQ(agentPosts().size(), 1);
        EXPECT_TRUE(operations().isEmpty());
        // value(size()-1) reads the last message and yields an empty string when there is none, so
        // an empty log fails the comparison instead of crashing.
        EXPECT_EQ(ui.messages().value(ui.messages().size() - 1), QStringLiteral("  عدد  اثر انگشت معتبر نیست   "));
    }
}

// Length is the boundary: a ten-character template is refused before any POST, and one of eleven
// characters is posted to the agent.
TEST_F(Fingerprint, TenCharactersAreRefusedElevenGoOn) {
    answerMatch(Reply::raw(R"({"valor":57})"));
    // With the match answering 57 and 4611 answering 0, the eleven-character search gets past the
    // agent but ends on its closing message instead of loading a person.
    server.answerStatus(4611, "0");
    Tfinger_face_detect_f window;
    window.show();
    answerTemplate(QStringLiteral("0123456789"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_search_finger_template")->click();
    EXPECT_TRUE(agentPosts().isEmpty());
    EXPECT_EQ(ui.messages().value(ui.messages().size() - 1), QStringLiteral("  طول رشته اثر انگشت کوچکتر از حد مجاز است "));
    answerTemplate(QStringLiteral("0123456789A"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_search_finger_template")->click();
    EXPECT_EQ(agentPosts().size(), 1);
    EXPECT_EQ(ui.messages().value(ui.messages().size() - 1), QStringLiteral(" شخصی پیدا نشد "));
}

// Enrolment refuses without a chosen person and sends nothing. Once a person is chosen through the
// search, 4611 is asked first, and 4616 stores the finger only when 4611 answers 0.
TEST_F(Fingerprint, EnrolmentNeedsAPersonAndNeverTakesAnotherPersonsFinger) {
    server.setHandler(kv::loopback::deviceStandIn);
    Tfinger_face_detect_f window;
    window.show();
    child<QPushButton>(window, "BB_assign_code_person_finger_template")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شخص انتخاب نشده است ")});
    EXPECT_TRUE(server.requests().isEmpty());

    // The person is chosen from the search.
    server.answerRows(4601, {Row{{"cp", "6"}, {"np", "Sara"}}});
    // One letter in the last-name box is enough to run 4601 at once, with the letter in the third
    // slot of the parameter list.
    QTest::keyClicks(box(window, "E_lname"), "S");
    EXPECT_EQ(operations(), (QList<P>{P{"4601", "'','','S','','','','12'"}}));
    auto* grid = child<DataGrid>(window, "DBG_Per");
    EXPECT_TRUE(grid->isVisible());
    // Entering on the result grid stores cp 6 in the window's static kept person and the name in
    // the program-wide state.
    enter(grid);
    EXPECT_EQ(Tfinger_face_detect_f::kept().cp, 6);
    EXPECT_EQ(programState().selected_np, QStringLiteral("Sara"));

    server.clearRequests();
    ui.clear();
    // A 4611 status of 9 means the finger is already tied to another code. The message names that
    // code, and no 4616 is sent.
    server.answerStatus(4611, "9");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_assign_code_person_finger_template")->click();
    EXPECT_EQ(operations(), (QList<P>{P{"4611", "'57','','','','','','12'"}}));
    EXPECT_TRUE(ui.messages().value(ui.messages().size() - 1).contains(QStringLiteral("9")));

    server.clearRequests();
    ui.clear();
    server.answerStatus(4611, "0");
    server.answerStatus(4616, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_assign_code_person_finger_template")->click();
    // On the success path 4616 takes the chosen person's code first and the finger id second.
    EXPECT_EQ(operations(), (QList<P>{P{"4611", "'57','','','','','','12'"},
                                      P{"4616", "'6','57','','','','','','12'"}}));
    EXPECT_EQ(ui.messages().value(ui.messages().size() - 1), QStringLiteral("  ثبت موفق ای دی  در دیتا بیس  \n\r\n\r57"));
    // The confirmation joins the name and the code with \n\r\n\r separators before asking.
    EXPECT_EQ(ui.of("ask").value(0),
              QStringLiteral("  اثر انگشت جدید برای   \n\r\n\rSara\n\r\n\r6\n\r\n\r انجام شود  ? "));

    // A national code searched for never reaches the log.
    QTest::keyClicks(box(window, "E_nid"), "0098765432");
    // The national code fills the first slot, while the S still typed in the last-name box stays
    // in the third.
    EXPECT_EQ(operations().last(), (P{"4601", "'0098765432','','S','','','','12'"}));
    EXPECT_FALSE(logText().contains(QStringLiteral("0098765432")));
    QTest::keyClick(box(window, "E_nid"), Qt::Key_Backspace);
    // Empties the national-code box, so the next step starts with only the last-name and mobile
    // boxes holding text.
    box(window, "E_nid")->clear();

    // Clearing the last name while only the mobile box holds text closes the list.
    QTest::keyClicks(box(window, "E_mobil"), "0912");
    // Backspace empties the one-letter last name. With only the mobile box holding text, the
    // result table is closed instead of searched.
    QTest::keyClick(box(window, "E_lname"), Qt::Key_Backspace);
    EXPECT_FALSE(grid->table()->isActive());

    // Switching pages and closing posts nothing and keeps the chosen person.
    server.clearRequests();
    // Each tab widget is moved to its second page and back again, so page-change handlers run
    // without any data change.
    for (const char* pages : {"PageControl1", "PageControl2"}) {
        auto* tabs = child<QTabWidget>(window, pages);
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(0);
    }
    window.close();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(programState().selected_cp, 6);
    // Reading the option file back after closing shows the scan link still ends with the
    // configured path.
    IniFile kept(dir.path() + QStringLiteral("/Temp/finger_face_detect_f/finger_face_detect_f_option.ini"));
    EXPECT_TRUE(kept.readString("Form", "Link_ZorevEdud_ScanFingerTemplate").endsWith(fingerScanPath));
}

TEST_F(Fingerprint, AnAgentThatDoesNotAnswerEndsTheSearchWithItsError) {
    // Reply::drop gives the scan GET no answer. The search must stop there with its error, before
    // any agent POST or application operation.
    server.answerRoute("GET", fingerScanPath, Reply::drop());
    Tfinger_face_detect_f window;
    window.show();
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_search_finger_template")->click();
    EXPECT_TRUE(agentPosts().isEmpty());
    EXPECT_TRUE(operations().isEmpty());
    // Exactly two messages: the prompt shown before the scan, and the error, which must name the
    // scan path. The error text is streamed on failure so it can be read.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[1].contains(QLatin1String(fingerScanPath))) << ui.messages()[1].toStdString();
}

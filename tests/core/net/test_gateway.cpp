/*
 * Tests the server gateway calls: datasets, operations, reports, files, direct person and
 * permission writes, and plain date and time reads. Each call posts form fields to the address in
 * Port_01, or to a named address, and turns the answer into a DataSet, a status number or text. A
 * FixtureServer records each request's fields and answers each operation id with canned rows,
 * status rows, text, errors or HTTP statuses. RecordingInteraction captures messages,
 * confirmations and start or terminate actions. clientConfig and programState are global and
 * outlive each call, so tests reset programState where a requested restart would block later
 * posts.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/jsontotable.h"
#include "core/net/spparam.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::NameValue;
using kv::test::Reply;

namespace {

class Gateway : public ::testing::Test {
protected:
    // Points Port_01 at the fixture server and makes -1111 the status that asks for a restart. The
    // server member already exists when SetUp runs, so its url is valid here.
    void SetUp() override {
        clientConfig().setPort("Port_01", server.url());
        clientConfig().restartCode = QStringLiteral("-1111");
    }
    // Fields of the most recent request, in posting order. Call it only after at least one request
    // has been posted.
    QList<NameValue> lastFields() const { return server.requests().constLast().fields; }

    FixtureServer server;
    kv::test::RecordingInteraction ui;
};

// The four fields, in order, that dataset and operation calls post with token "T" and user "12".
QList<NameValue> sessionFields(const QString& id, const QString& sp) {
    return {{"id", id}, {"sp_param", sp}, {"Login_User_Token", "T"}, {"Login_User_cp", "12"}};
}

} // namespace

// Each value is wrapped in single quotes with inner quotes doubled, and the values are joined by
// commas. For example, O'Brien becomes 'O''Brien'. A value full of quotes and SQL punctuation
// stays one literal, and an empty list gives an empty string.
TEST(SpParam, QuotesEveryValueAndDoublesInnerQuotes) {
    EXPECT_EQ(spParam({"T", "12", "", "O'Brien"}), QStringLiteral("'T','12','','O''Brien'"));
    EXPECT_EQ(spParam({"x','1'); drop table p; --"}), QStringLiteral("'x'',''1''); drop table p; --'"));
    EXPECT_EQ(spParam({}), QString());
}

// The mode is set on both the server and the client so they agree. In each mode the server must
// see the same four fields, and a non-Latin value in the answer must read back unchanged.
TEST_F(Gateway, OpenDataSetPostsTheFourLinesInEveryCodingMode) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        server.setCodingMode(mode);
        clientConfig().codingMode = qint16(mode);
        server.answerRows(2465, {{{"cp", "7"}, {"np", QStringLiteral("رضا")}}});
        DataSet ds;
        EXPECT_EQ(Server_Open_DataSet(ds, 2465, spParam({"a'b", "2"}), "T", "12"), 0);
        EXPECT_EQ(lastFields(), sessionFields("2465", "'a''b','2'"));
        EXPECT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.value(u"np"), QStringLiteral("رضا"));
    }
}

// Every kind of line break, in every mode, reaches the server as "[BR]" inside the one sp_param
// value, so the text after it never becomes a separate Login_User_cp field.
TEST_F(Gateway, ALineBreakInsideAValueNeverSplitsTheRequest) {
    // Typed text with a line break must not end the field and start a forged one.
    for (int mode : {0, 1, 2}) {
        for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << ", break " << QByteArray(lineBreak).toHex().constData());
            server.setCodingMode(mode);
            clientConfig().codingMode = qint16(mode);
            server.answerStatus(2000, "1", "ok");
            const QString typed = QStringLiteral("first line") + QLatin1String(lineBreak) + "Login_User_cp=1";
            EXPECT_EQ(Server_Exec_Operation(2000, spParam({typed}), "T", "12"), 1);
            // "\r\n" also becomes a single [BR], not two.
            EXPECT_EQ(lastFields(), sessionFields("2000", "'first line[BR]Login_User_cp=1'"));
        }
    }
}

// A one-row answer with s_result, s_message and s_param is a status. Its s_result is returned, and
// 0 or a negative value shows s_message. A fourth column still lets Server_Open_DataSet return 5,
// but Server_Exec_Operation returns 0. A wrongly cased name or two rows make both calls return 0
// and show nothing.
TEST_F(Gateway, StatusRowCases) {
    struct Case {
        const char* what;
        QString json;
        qint64 openResult; // Server_Open_DataSet
        qint64 execResult; // Server_Exec_Operation
        QStringList shown; // messages shown by Server_Open_DataSet
        bool restart;
    };
    const QString np = R"({"Data":[{"s_result":"5","s_message":"m","s_param":"p","np":"x"}]})";
    const QString wrongCase = R"({"Data":[{"S_result":"0","s_message":"m","s_param":"p"}]})";
    const QString twoRows =
        R"({"Data":[{"s_result":"0","s_message":"m","s_param":""},{"s_result":"0","s_message":"m","s_param":""}]})";
    const QList<Case> cases = {
        {"accepted", kv::test::statusJson("25", "ok"), 25, 25, {}, false},
        {"key above 32 bits",
         kv::test::statusJson("3000000000", "ok"),
         3000000000LL,
         3000000000LL,
         {},
         false},
        {"refused with 0", kv::test::statusJson("0", "Refused"), 0, 0, {"Refused"}, false},
        {"refused with -3", kv::test::statusJson("-3", "Not allowed"), -3, -3, {"Not allowed"}, false},
        {"restart", kv::test::statusJson("-1111", "Restart"), -1111, -1111, {"Restart"}, true},
        {"fourth column", np, 5, 0, {}, false},
        {"wrong letter case", wrongCase, 0, 0, {}, false},
        {"two rows", twoRows, 0, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answerJson(3721, c.json);
        ui.clear();
        DataSet ds;
        EXPECT_EQ(Server_Open_DataSet(ds, 3721, "'1'", "T", "12"), c.openResult);
        EXPECT_EQ(ui.messages(), c.shown);
        // The restart code shows its message, starts one new copy and terminates this one.
        EXPECT_EQ(ui.of("start").size(), c.restart ? 1 : 0);
        EXPECT_EQ(ui.of("terminate").size(), c.restart ? 1 : 0);
        if (ds.recordCount() > 0)
            EXPECT_EQ(ds.recNo(), ds.recordCount()); // the cursor stays on the last row
        ui.clear();
        programState().restartAsked = false; // each call stands for a fresh run
        server.clearRequests();
        EXPECT_EQ(Server_Exec_Operation(3721, "'1'", "T", "12"), c.execResult);
        EXPECT_EQ(lastFields(), sessionFields("3721", "'1'"));
        EXPECT_EQ(ui.of("start").size(), c.restart ? 1 : 0);
        // The whole state is reset so that one case's restart does not block the posts of the next
        // case.
        programState() = ProgramState{};
    }
}

// After the restart code, every gateway call returns 0, an empty string or "0" and posts nothing,
// so only the first request reaches the server.
TEST_F(Gateway, OnceARestartIsAskedNothingMoreIsPostedAndNoSecondCopyStarts) {
    server.answerStatus(3721, "-1111", "Please start again");
    server.answerText(1010, "1402/10/08");
    DataSet ds;
    EXPECT_EQ(Server_Open_DataSet(ds, 3721, "", "T", "12"), -1111);
    ASSERT_EQ(server.requests().size(), 1);

    EXPECT_EQ(Server_Open_DataSet(ds, 3721, "", "T", "12"), 0);
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(Server_Exec_Operation(3721, "", "T", "12"), 0);
    EXPECT_EQ(Server_Open_Report_DataSet(ds, 3721, ReportFilter{}, "T", "12"), 0);
    EXPECT_EQ(Server_Date(), QString());
    EXPECT_EQ(Server_Get_File_Data(3721, "1", "T", "12"), "0");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(ui.of("start").size(), 1);
    EXPECT_EQ(ui.of("terminate").size(), 1);
    // A later restart request, from anywhere, starts no second copy.
    restartProgram(); // asked again by any other way: still one copy
    EXPECT_EQ(ui.of("start").size(), 1);
}

// While confirmSwitch is set, a refusal goes to the confirmation dialog instead of the message
// list. The callback clears the switch, so the same refusal the second time is shown as a message.
TEST_F(Gateway, ConfirmSwitchRoutesARefusalToTheConfirmationDialogUntilConfirmed) {
    server.answerStatus(3759, "0", "Check failed");
    programState().confirmSwitch = true;
    ui.onConfirm = [](const QString&) {
        programState().confirmSwitch = false;
    }; // the user ticks and presses OK
    EXPECT_EQ(Server_Exec_Operation(3759, "", "T", "12"), 0);
    EXPECT_EQ(ui.of("confirm"), QStringList{"Check failed"});
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(programState().confirmSwitch);
    EXPECT_EQ(Server_Exec_Operation(3759, "", "T", "12"), 0);
    EXPECT_EQ(ui.messages(), QStringList{"Check failed"});
}

// An error answer closes the dataset, drops its filter and fields, returns 0 from both calls and
// shows nothing. A 500 status or an unreachable port throws HttpError instead.
TEST_F(Gateway, ErrorAnswerAndHttpFailures) {
    server.answerError(2221);
    DataSet ds;
    ds.addField("old");
    ds.open();
    ds.setFilter(Filter::eq("old", "1"));
    ds.setFiltered(true);
    EXPECT_EQ(Server_Open_DataSet(ds, 2221, "", "T", "12"), 0);
    EXPECT_FALSE(ds.isActive());
    EXPECT_FALSE(ds.filtered());
    EXPECT_EQ(ds.fieldCount(), 0);
    EXPECT_EQ(Server_Exec_Operation(2221, "", "T", "12"), 0);
    EXPECT_TRUE(ui.shown.isEmpty());

    server.answerHttpStatus(2222, 500);
    EXPECT_THROW(Server_Exec_Operation(2222, "", "T", "12"), HttpError);

    // Port 1 on the local host refuses the connection.
    clientConfig().setPort("Port_01", "http://127.0.0.1:1/kv");
    DataSet other;
    other.addField("x");
    other.open();
    other.appendRecord({"1"});
    EXPECT_THROW(Server_Open_DataSet(other, 1001, "12", "T", "12"), HttpError);
    // The dataset is already emptied when the request throws, so its old record and field are
    // gone.
    EXPECT_FALSE(other.isActive());
    EXPECT_EQ(other.fieldCount(), 0);
}

// A report answer of 40 rows returns 40. The report posts 20 fields in fixed positions, and descr
// is sent raw, not quoted as sp_param is.
TEST_F(Gateway, ReportAnswersCountRowsOrShowTheLabelledStatus) {
    ReportFilter f;
    f.fdate = "1402/01/01";
    f.descr = "a'b";
    QString rows = R"({"Data":[)";
    for (int i = 0; i < 40; ++i)
        rows += QStringLiteral(R"(%1{"n":"%2"})").arg(i ? "," : "").arg(i);
    rows += "]}";
    server.answerJson(1119, rows);
    DataSet ds;
    EXPECT_EQ(Server_Open_Report_DataSet(ds, 1119, f, "T", "12"), 40);
    const auto fields = lastFields();
    ASSERT_EQ(fields.size(), 20);
    EXPECT_EQ(fields[0], (NameValue{"id", "1119"}));
    EXPECT_EQ(fields[3], (NameValue{"fdate", "1402/01/01"}));
    EXPECT_EQ(fields[17], (NameValue{"descr", "a'b"}));
    EXPECT_EQ(fields[18].first, "Login_User_Token");

    // A status-like row with an extra column counts as one data row.
    server.answerJson(1119, R"({"Data":[{"s_result":"5","s_message":"m","s_param":"p","np":"x"}]})");
    EXPECT_EQ(Server_Open_Report_DataSet(ds, 1119, f, "T", "12"), 1);
    server.answerStatus(1119, "0", "No data", "P");
    EXPECT_EQ(Server_Open_Report_DataSet(ds, 1119, f, "T", "12"), 0);
    // A zero status shows each label and value joined by "\n\r\n\r", with the value on its own
    // line after its label.
    EXPECT_EQ(ui.messages(),
              QStringList{"s_resul=0\n\r\n\rs_message=\n\r\n\rNo data\n\r\n\rs_param=\n\r\n\rP"});
}

// File calls post their own named fields instead of sp_param. A refusal shows the labels joined by
// single "\n\r" with each value on the label's line.
TEST_F(Gateway, FileOperationsPostTheirFieldsAndShowTheLabelledStatus) {
    server.answerStatus(2601, "0", "Too big", "x");
    EXPECT_EQ(Server_Insert_File(2601, "55", "3", "scan.pdf", "0A0B", "T", "12"), 0);
    EXPECT_EQ(lastFields(), (QList<NameValue>{{"id", "2601"},
                                              {"cp", "55"},
                                              {"cfile", "3"},
                                              {"nfile", "scan.pdf"},
                                              {"pfile", "0A0B"},
                                              {"Login_User_Token", "T"},
                                              {"Login_User_cp", "12"}}));
    EXPECT_EQ(ui.messages(), QStringList{"s_resul=0\n\rs_message=Too big\n\rs_param=x"});
    server.answerJson(2602, R"({"Data":[{"s_result":"9","s_message":"","s_param":"","extra":"1"}]})");
    // An extra column does not stop s_result 9 from being returned. The update sends id_file where
    // insert sends cp.
    EXPECT_EQ(Server_Update_File(2602, "77", "3", "n", "FF", "T", "12"), 9);
    EXPECT_EQ(lastFields()[1], (NameValue{"id_file", "77"}));
}

// Only modes 0 and 2 are exercised here. A date or time read posts just the id. An error answer
// gives an empty date, and a file read then gives "0".
TEST_F(Gateway, DirectPostsReadPlainAnswers) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        server.setCodingMode(mode);
        clientConfig().codingMode = qint16(mode);
        server.answerText(1010, "1402/10/08");
        server.answerText(1011, "17:09:32");
        EXPECT_EQ(Server_Date(), "1402/10/08");
        EXPECT_EQ(lastFields(), (QList<NameValue>{{"id", "1010"}}));
        EXPECT_EQ(Server_Time(), "17:09:32");
    }
    server.answerError(1010);
    EXPECT_EQ(Server_Date(), QString());

    server.answerText(2510, "0A0B0C");
    EXPECT_EQ(Server_Get_File_Data(2510, "9", "T", "12"), "0A0B0C");
    server.answerError(2510);
    EXPECT_EQ(Server_Get_File_Data(2510, "9", "T", "12"), "0");

    PersonDirectValues p;
    p.fname = QStringLiteral("علی");
    p.lname = "O'Brien";
    server.answerText(2223, "321");
    // The plain text answer "321" is parsed as the returned number.
    EXPECT_EQ(Person_Insert_Direct(p, "T", "12"), 321);
    const auto fields = lastFields();
    ASSERT_EQ(fields.size(), 20);
    EXPECT_EQ(fields.first(), (NameValue{"id", "2223"}));
    EXPECT_EQ(fields[5], (NameValue{"fname", QStringLiteral("علی")}));
    // The last three fields are login_user_cp in lower case, followed by the usual token and
    // Login_User_cp.
    EXPECT_EQ(
        fields.mid(17),
        (QList<NameValue>{{"login_user_cp", "12"}, {"Login_User_Token", "T"}, {"Login_User_cp", "12"}}));
    server.answerText(2224, "not a number");
    // Text that is not a number throws AnswerError, while an error answer returns 0.
    EXPECT_THROW(Person_Update_Direct("321", p, "T", "12"), AnswerError);
    EXPECT_EQ(lastFields()[1], (NameValue{"cp", "321"}));
    server.answerError(2224);
    EXPECT_EQ(Person_Update_Direct("321", p, "T", "12"), 0);
}

// A proxy or a failing server may answer a whole web page, with whatever it holds: no part of it is
// taken for a time or carried in the error of a person write.
TEST_F(Gateway, DirectPostsTakeATimeOrANumberAndNothingElseOfTheAnswer) {
    // The page holds a time-like fragment and over 180K characters of padding, none of which may
    // come back.
    const QString page = QStringLiteral("<html><body><p>17:09:32</p><pre>db_password=Hx-Secret-77</pre>") +
                         QString(180 * 1024, QLatin1Char('x')) + QStringLiteral("</body></html>");
    const struct {
        const char* answer;
        const char* time;
    } times[] = {{"17:09:32", "17:09:32"},
                 {"8:05", "8:05"},
                 {"23:59:59.250", "23:59:59.250"},
                 {" 07:30 ", "07:30"},
                 {"24:00", ""},
                 {"17:60", ""},
                 {"17:09:32 PM", ""},
                 {"17:09:32\n<br>", ""},
                 {"1402/10/08", ""},
                 {"", ""}};
    // A time is accepted only as an H:MM or HH:MM answer, optionally with seconds and a fraction,
    // after surrounding spaces are trimmed. Hours run 0 to 23 and minutes 0 to 59. Anything else,
    // including an extra suffix or line, a date or an empty answer, gives an empty string.
    for (const auto& c : times) {
        SCOPED_TRACE(c.answer);
        server.answerText(1011, QString::fromUtf8(c.answer));
        EXPECT_EQ(Server_Time(), QString::fromUtf8(c.time));
    }
    server.answerText(1011, page);
    EXPECT_EQ(Server_Time(), QString());

    PersonDirectValues p;
    // For both person writes, the error names only the operation id and the answer's length, never
    // its content.
    for (const int id : {2223, 2224}) {
        SCOPED_TRACE(id);
        server.answerText(id, page);
        try {
            id == 2223 ? Person_Insert_Direct(p, "T", "12") : Person_Update_Direct("321", p, "T", "12");
            ADD_FAILURE() << "a web page taken for a number";
        } catch (const AnswerError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Operation %1 answered %2 characters that are not a number.")
                          .arg(id)
                          .arg(page.size()));
        }
    }
}

// Posts only the id field and loads every row of the answer.
TEST_F(Gateway, IdOnlyPostsTheNumberAlone) {
    server.answerRows(2221, {{{"cp", "1"}}, {{"cp", "2"}}});
    DataSet ds;
    Server_Open_DataSet_Id_Only(ds, 2221);
    EXPECT_EQ(lastFields(), (QList<NameValue>{{"id", "2221"}}));
    EXPECT_EQ(ds.recordCount(), 2);
}

// The folder path ends with "/" and receives the log file. The catalogue row with code 24650
// supplies the name and description logged for operation 2465.
TEST_F(Gateway, LogModeWritesTheCatalogueLinesAndMasksTheToken) {
    QTemporaryDir dir;
    clientConfig().programFolder = dir.path() + "/";
    programState().logOn = true;
    DataSet catalogue;
    catalogue.addField("c_permission");
    catalogue.addField("n_permission");
    catalogue.addField("descr");
    catalogue.open();
    catalogue.appendRecord({"24650", "Persons", "List of persons"});
    programState().permissionCatalogue = &catalogue;
    server.answerStatus(2465, "1");

    DataSet ds;
    Server_Open_DataSet(ds, 2465, "'x'", "SECRET-TOKEN", "12");
    clientConfig().setPort("Port_01", "http://127.0.0.1:1/kv");
    EXPECT_THROW(Server_Open_DataSet(ds, 2465, "'y'", "SECRET-TOKEN", "12"), HttpError);
    EXPECT_THROW(Server_Exec_Operation(2465, "'z'", "SECRET-TOKEN", "12"), HttpError);

    QFile log(progLogFilePath(QDateTime::currentDateTime()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_FALSE(text.contains("SECRET-TOKEN"));
    // section("  ", 1) keeps everything after the first double space, dropping each line's leading
    // part.
    QStringList bodies;
    for (const QString& l : text.split('\n', Qt::SkipEmptyParts))
        bodies << l.section("  ", 1);
    const QString url = server.url();
    // Each dataset call logs "-", a catalogue line, "-" and the URL with the token shown as ***.
    // The call that fails still logs its URL, while the operation call adds no lines.
    EXPECT_EQ(
        bodies,
        (QStringList{"-", "2465   'x'  Persons       List of persons", "-",
                     url + "?id=2465&sp_param='x'&Login_User_Token=***&Login_User_cp=12", "-",
                     "2465   'y'  Persons       List of persons", "-",
                     "http://127.0.0.1:1/kv?id=2465&sp_param='y'&Login_User_Token=***&Login_User_cp=12"}));
}

// The call returns s_result as a number, or 0 when it is not one. Every result except 1 shows the
// labelled status.
TEST_F(Gateway, DeletePermissionDirectPostsNamedFieldsAndShowsAnyResultButOne) {
    struct Case {
        QString sResult;
        int returned;
        bool shown;
    };
    const Case cases[] = {{"1", 1, false}, {"2", 2, true}, {"0", 0, true}, {"x", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sResult.toStdString());
        ui.clear();
        server.answerStatus(2461, c.sResult, "msg", "p");
        EXPECT_EQ(Delete_Permission_Direct("40", "1008", "T", "12"), c.returned);
        EXPECT_EQ(lastFields(), (QList<NameValue>{{"id", "2461"},
                                                  {"cp", "40"},
                                                  {"c_permission", "1008"},
                                                  {"Login_User_Token", "T"},
                                                  {"Login_User_cp", "12"}}));
        EXPECT_EQ(ui.messages(), c.shown
                                     ? QStringList{"s_resul=" + c.sResult + "\n\rs_message=msg\n\rs_param=p"}
                                     : QStringList{});
    }
    // An answer that is a data row rather than a status returns 0.
    server.answerRows(2461, {{{"cp", "40"}}});
    EXPECT_EQ(Delete_Permission_Direct("40", "1008", "T", "12"), 0);
}

// A named address receives only the call it is passed, while Port_01 and its server keep serving
// the others.
TEST_F(Gateway, ANamedAddressTakesThatOneRequestOnlyAndPort01StaysAsItIs) {
    FixtureServer other;
    other.answerRows(4574, {{{"id_ticket", "5"}}});
    other.answerStatus(4571, "31");
    server.answerStatus(3000, "1");

    DataSet ds;
    const ServerAddress tickets = ServerAddress::named(other.url());
    EXPECT_EQ(Server_Open_DataSet(ds, 4574, "'p'", "TT", "9", tickets), 0);
    EXPECT_EQ(ds.value(u"id_ticket"), "5");
    EXPECT_EQ(Server_Exec_Operation(4571, "'q'", "TT", "9", tickets), 31);
    EXPECT_EQ(Server_Exec_Operation(3000, "", "T", "12"), 1);

    ASSERT_EQ(other.requests().size(), 2);
    EXPECT_EQ(other.requests()[0].fields,
              (QList<NameValue>{
                  {"id", "4574"}, {"sp_param", "'p'"}, {"Login_User_Token", "TT"}, {"Login_User_cp", "9"}}));
    EXPECT_EQ(other.requests()[1].id(), "4571");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].id(), "3000");
    EXPECT_EQ(clientConfig().port("Port_01"), server.url());

    // The default follows Port_01 as it stands when the request is sent; a named
    // address that is empty goes nowhere rather than to the application server.
    EXPECT_FALSE(ServerAddress().isNamed());
    EXPECT_EQ(ServerAddress().url(), server.url());
    // Throws before anything reaches the Port_01 server, whose request count stays at one.
    EXPECT_THROW(Server_Exec_Operation(4571, "'q'", "TT", "9", ServerAddress::named(QString())), HttpError);
    EXPECT_EQ(server.requests().size(), 1);
}

namespace {
// Values of one field in row order.
QStringList column(const DataSet& table, const char* field) {
    QStringList out;
    const int c = table.fieldIndex(QString::fromLatin1(field));
    for (int row = 0; row < table.recordCount(); ++row)
        out << table.valueAt(row, c);
    return out;
}
} // namespace

// A sorted list is sorted on the request thread as its answer loads: the rows,
// columns and order the window shows are those a load on the main thread gave.
TEST_F(Gateway, ASortedListGetsItsAnswerInItsOrderWhereverItIsSorted) {
    // cs ties at 12 and a_cost ties at 20, so the order of keys and of tied rows shows.
    const QList<kv::test::Row> rows{{{"cs", "12"}, {"ns", "b"}, {"a_cost", "300"}},
                                    {{"cs", "9"}, {"ns", "a"}, {"a_cost", "1000"}},
                                    {{"cs", "12"}, {"ns", "a"}, {"a_cost", "20"}},
                                    {{"cs", "101"}, {"ns", "c"}, {"a_cost", "20"}}};
    server.answerRows(1526, rows);
    struct Case {
        const char* name;
        QList<SortKey> sort;
    };
    const Case cases[] = {{"text, descending", {{"ns", true}}},
                          {"two keys", {{"cs", false}, {"a_cost", true}}},
                          {"a key the answer lacks", {{"missing", false}, {"ns", false}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As the main thread loaded and sorted it before.
        DataSet before;
        TJsonToTable::MyJsonToTable(kv::test::rowsJson(rows).toUtf8(), &before, 0);
        DataSet shown;
        shown.addField("cs");
        shown.addField("ns");
        shown.addField("a_cost");
        shown.addField("missing");
        shown.setSort(c.sort);
        // The answer replaces the predefined fields, so "missing" is dropped and only the answer's
        // three columns remain.
        EXPECT_EQ(Server_Open_DataSet(shown, 1526, "'12'", "T", "12"), 0);
        ASSERT_EQ(shown.recordCount(), 4);
        EXPECT_EQ(shown.fieldNames(), (QStringList{"cs", "ns", "a_cost"}));
        // The same rows sorted after a plain load.
        QList<SortKey> known;
        // Sort keys for fields the answer lacks are dropped, so the shown order must equal a plain
        // load sorted on the remaining keys.
        for (const SortKey& k : c.sort)
            if (before.hasField(k.field))
                known << k;
        before.setSort(known);
        EXPECT_EQ(column(shown, "cs"), column(before, "cs"));
        EXPECT_EQ(column(shown, "ns"), column(before, "ns"));
        EXPECT_EQ(column(shown, "a_cost"), column(before, "a_cost"));
    }
}

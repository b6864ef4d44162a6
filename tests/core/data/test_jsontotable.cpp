/*
 * Tests the loader that turns a server answer of the form {"Data":[objects]} into DataSet rows. It
 * covers column order, value text, long and non-ASCII values, appending, rejection of bad answers,
 * decoding by the configured coding mode, the CSV variant and the HTTP post paths. Synchronous
 * tests call MyJsonToTable or OpenNoThread directly. Threaded tests call setActive(true) and wait
 * in the event loop for OnStartWork and OnEndWork. Posting tests script a FixtureServer whose
 * answers are matched to the id parameter. Several tests set the global clientConfig().codingMode
 * and leave it at the last value set.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/net/jsontotable.h"
#include "core/net/wirecoding.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::Reply;

namespace {

// Reads every record cell by cell through valueAt, giving one list of texts per record in field
// order, so a whole table can be compared in one EXPECT_EQ; a table with no records gives an empty
// list.
QList<QStringList> rowsOf(DataSet& ds) {
    QList<QStringList> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ds.fieldCount(); ++c)
            row << ds.valueAt(r, c);
        rows << row;
    }
    return rows;
}

// Turns the test text into UTF-8 bytes, the form an answer arrives in, and loads it through the
// static entry point.
void load(const QString& json, DataSet& ds) {
    TJsonToTable::MyJsonToTable(json.toUtf8(), &ds);
}

} // namespace

// Each case lists the columns and rows expected. A key first seen in a later object adds a column,
// and earlier rows read empty there. Numbers keep their written text, so 1E+2 stays "1E+2", not
// 100. Nested objects and arrays give empty cells. Keys that differ only in case count as one key,
// and the first is kept, so a and A give the single column a.
TEST(JsonLoader, ColumnsInOrderOfFirstOccurrenceAndValuesAsText) {
    struct Case {
        const char* what;
        QString json;
        QStringList columns;
        QList<QStringList> rows;
    };
    // In the last case the Data inside Info is nested and ignored. Of the two top-level Data
    // members, only the first (with v) is loaded.
    const QList<Case> cases = {
        {"later keys add columns",
         R"({"Data":[{"a":1},{"a":2,"b":3}]})",
         {"a", "b"},
         {{"1", ""}, {"2", "3"}}},
        {"blank padding trimmed", R"({"Data":[{"a":1,"b":"  x  "}]})", {"a", "b"}, {{"1", "x"}}},
        {"numbers as written, literals as words, nested values empty",
         R"({"Data":[{"n":12.5,"e":1E+2,"t":true,"f":false,"z":null,"o":{"x":1},"l":[1,2]}]})",
         {"n", "e", "t", "f", "z", "o", "l"},
         {{"12.5", "1E+2", "true", "false", "null", "", ""}}},
        {"first of two equal keys wins", R"({"Data":[{"a":"first","A":"second"}]})", {"a"}, {{"first"}}},
        {"escaped and raw Persian both intact",
         QStringLiteral(R"({"Data":[{"esc":"\u0633\u0644\u0627\u0645","raw":"سلام"}]})"),
         {"esc", "raw"},
         {{QStringLiteral("سلام"), QStringLiteral("سلام")}}},
        {"empty Data adds nothing", R"({"Data":[]})", {}, {}},
        {"Data after other members, only the first Data counts",
         R"({"Info":{"Data":[]},"Data":[{"k":"v"}],"Data":[{"k":"w"}]})",
         {"k"},
         {{"v"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataSet ds;
        load(c.json, ds);
        EXPECT_EQ(ds.fieldNames(), c.columns);
        EXPECT_EQ(rowsOf(ds), c.rows);
        // The table is expected to be open only when at least one column was found, so an empty
        // Data array leaves it inactive.
        EXPECT_EQ(ds.isActive(), !c.columns.isEmpty());
    }
}

// The field after the 70000-character value must still be read correctly. A second load into the
// same table must append: it adds the column extra, and the earlier row reads empty in it.
TEST(JsonLoader, LongValuesStayWholeAndLoadsAppend) {
    // A row of more than 64K characters takes the wide row layout.
    const QString huge = QString(70000, QChar(u'x'));
    DataSet wide;
    load(QStringLiteral(R"({"Data":[{"a":"1","big":"%1","z":"last"}]})").arg(huge), wide);
    EXPECT_EQ(wide.valueAt(0, 1), huge);
    EXPECT_EQ(wide.valueAt(0, 2), "last");

    // A 300-character non-ASCII value is loaded first, so the append below has an existing row to
    // keep.
    const QString note = QString(300, QChar(u'ن'));
    DataSet ds;
    load(QStringLiteral(R"({"Data":[{"note":"%1"}]})").arg(note), ds);
    EXPECT_EQ(ds.valueAt(0, 0), note);
    load(R"({"Data":[{"note":"second","extra":"e"}]})", ds);
    EXPECT_EQ(rowsOf(ds), (QList<QStringList>{{note, ""}, {"second", "e"}}));
}

TEST(JsonLoader, BadAnswersRaiseAndLeaveTheTableAsItWas) {
    const QList<QByteArray> bad = {
        "",
        "not json",
        "[1,2]",
        R"({"data":[]})",
        R"({"Data":{"a":1}})",
        R"({"Data":[1,2]})",
        R"({"Data":[{"a":1},{"b":)",
        R"({"Data":[{"a":"\u06"}]})",
        "{\"Data\":[{\"a\":\"\xff\xfe\"}]}",
        R"({"Data":[{"a":nope}]})",
        R"({"Data":[{"b":nul}]})",
        R"({"Data":[{"c":tru}]})",
    };
    // A fresh one-column, one-row table per answer makes any partial change visible.
    for (const QByteArray& answer : bad) {
        SCOPED_TRACE(answer.toStdString());
        DataSet ds;
        ds.addField("kept");
        ds.open();
        ds.appendRecord({"x"});
        // If the load does not throw, the answer must be the one holding bytes 0xFF 0xFE, so any
        // other bad answer that loads fails here.
        try {
            TJsonToTable::MyJsonToTable(answer, &ds);
            // Invalid UTF-8 is read with replacement characters, as any UTF-8 reader would.
            EXPECT_TRUE(answer.contains('\xff'));
        } catch (const AnswerError&) {
            EXPECT_EQ(ds.fieldNames(), QStringList{"kept"});
            EXPECT_EQ(rowsOf(ds), QList<QStringList>{{"x"}});
        }
    }
}

// The same JSON is encoded with Code_Wire_Text in modes 0, 1 and 2, with the global mode set to
// match, so the loader's decoding must undo each encoding.
TEST(JsonLoader, CodedAnswersAreDecodedByTheConfiguredMode) {
    const QString json = QStringLiteral(R"({"Data":[{"a":"علی"}]})");
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        clientConfig().codingMode = qint16(mode);
        DataSet ds;
        TJsonToTable::MyJsonToTable(Code_Wire_Text(json, mode).toUtf8(), &ds);
        EXPECT_EQ(ds.valueAt(0, 0), QStringLiteral("علی"));
    }
    clientConfig().codingMode = 1;
    DataSet ds;
    // Under mode 1 a body that mode cannot decode must raise AnswerError rather than load.
    EXPECT_THROW(TJsonToTable::MyJsonToTable(QByteArray("@@not base64@@"), &ds), AnswerError);
}

// The list is replaced, not appended to: old is gone. Each object gives one line of its trimmed
// values joined by commas, and the empty object gives an empty line.
TEST(JsonLoader, CsvLinesOnePerObject) {
    QStringList lines{"old"};
    TJsonToTable::MyJsonToCSV(R"({"Data":[{"a":" 1","b":"2 "},{}]})", lines);
    EXPECT_EQ(lines, (QStringList{"1,2", ""}));
}

// Server and client are set to the same mode in each pass. Each parameter is split at its first
// equals sign, so sp_param='a & b','c=d' must reach the server as the value 'a & b','c=d', with
// its later =, & and quotes intact.
TEST(JsonLoader, SynchronousPostCodesTheLinesAndLoadsTheAnswer) {
    FixtureServer server;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        server.setCodingMode(mode);
        clientConfig().codingMode = qint16(mode);
        server.clearRequests();
        server.answerJson(2465, QStringLiteral(R"({"Data":[{"cp":"12","name":"\u0639\u0644\u06cc"}]})"));
        DataSet ds;
        TJsonToTable loader;
        loader.Url = server.url();
        loader.Parametrs = QStringList{"id=2465", "sp_param='a & b','c=d'", "Login_User_Token=T"};
        loader.ClientDataSet = &ds;
        loader.OpenNoThread();
        // The requests are cleared at the top of each pass, so one OpenNoThread must make exactly
        // one request.
        ASSERT_EQ(server.requests().size(), 1);
        const auto fields = server.requests()[0].fields;
        ASSERT_EQ(fields.size(), 3);
        EXPECT_EQ(fields[0], (kv::test::NameValue{"id", "2465"}));
        EXPECT_EQ(fields[1], (kv::test::NameValue{"sp_param", "'a & b','c=d'"}));
        EXPECT_EQ(rowsOf(ds), (QList<QStringList>{{"12", QStringLiteral("علی")}}));
    }
    // Mode 2 byte for byte: the text "abc" travels as the one form line jJWY.
    server.clearRequests();
    // postLines is called directly. The expected body relies on mode 2, which the loop's last pass
    // left set on both client and server.
    TJsonToTable::postLines(server.url(), {"abc"});
    EXPECT_EQ(server.requests()[0].body, QByteArray("jJWY"));
}

// An error answer neither loads nor throws, and leaves the table inactive. A 500 status, a dropped
// connection and a refused connection to port 1 on the local host must each raise HttpError.
TEST(JsonLoader, ErrorAnswerLoadsNothingAndFailuresRaise) {
    FixtureServer server;
    server.answerError(1);
    server.answerHttpStatus(2, 500);
    server.answerDrop(3);
    DataSet ds;
    TJsonToTable loader;
    loader.Url = server.url();
    loader.ClientDataSet = &ds;
    loader.Parametrs = {"id=1"};
    loader.OpenNoThread();
    EXPECT_FALSE(ds.isActive());
    loader.Parametrs = {"id=2"};
    EXPECT_THROW(loader.OpenNoThread(), HttpError);
    loader.Parametrs = {"id=3"};
    EXPECT_THROW(loader.OpenNoThread(), HttpError);
    loader.Url = QStringLiteral("http://127.0.0.1:1/kv");
    EXPECT_THROW(loader.OpenNoThread(), HttpError);
}

// The answer is held back for 100 ms. Both signals must arrive on the application's main thread,
// start before end, with the loader as sender. The rows must already be loaded when OnEndWork
// fires, hence "end 2".
TEST(JsonLoader, ThreadedPostFiresStartAndEndOnTheMainThread) {
    FixtureServer server;
    server.answerSlow(2331, 100, R"({"Data":[{"slot":"1"},{"slot":"2"}]})");
    DataSet ds;
    TJsonToTable loader;
    loader.Url = server.url();
    loader.Parametrs = {"id=2331"};
    loader.ClientDataSet = &ds;
    QStringList events;
    QObject::connect(&loader, &TJsonToTable::OnStartWork, [&](TJsonToTable* sender) {
        EXPECT_EQ(sender, &loader);
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        events << "start";
    });
    QObject::connect(&loader, &TJsonToTable::OnEndWork, [&](TJsonToTable*) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        events << QStringLiteral("end %1").arg(ds.recordCount());
    });
    loader.setActive(true);
    EXPECT_TRUE(events.isEmpty()); // nothing happens before the event loop runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, 5000));
    EXPECT_EQ(events, (QStringList{"start", "end 2"}));
    // active() stays true after the work has ended.
    EXPECT_TRUE(loader.active());
}

// The loader is deleted while the server holds its answer for 300 ms. Waiting 600 ms lets the
// answer arrive, yet neither signal may fire and the table must stay unfilled.
TEST(JsonLoader, ThreadedPostOfALoaderFreedMeanwhileDeliversNothing) {
    FixtureServer server;
    server.answerSlow(2331, 300, R"({"Data":[{"slot":"1"}]})");
    DataSet ds;
    QStringList events;
    auto* loader = new TJsonToTable;
    loader->Url = server.url();
    loader->Parametrs = {"id=2331"};
    loader->ClientDataSet = &ds;
    QObject::connect(loader, &TJsonToTable::OnStartWork, [&] { events << "start"; });
    QObject::connect(loader, &TJsonToTable::OnEndWork, [&] { events << "end"; });
    loader->setActive(true);
    delete loader;
    QTest::qWait(600);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(ds.isActive());
}

// A failed threaded post must not throw. It shows one error through the recorded interaction and
// still fires start and end. The 20-second wait leaves room for the connection attempt to fail.
TEST(JsonLoader, ThreadedFailureIsShownAndStillEndsTheWork) {
    kv::test::RecordingInteraction ui;
    FixtureServer server;
    server.answerError(5);
    DataSet ds;
    TJsonToTable loader;
    loader.ClientDataSet = &ds;
    QStringList events;
    QObject::connect(&loader, &TJsonToTable::OnStartWork, [&] { events << "start"; });
    QObject::connect(&loader, &TJsonToTable::OnEndWork, [&] { events << "end"; });

    loader.Url = QStringLiteral("http://127.0.0.1:1/kv");
    loader.setActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, 20000));
    EXPECT_EQ(events, (QStringList{"start", "end"}));
    EXPECT_EQ(ui.of("error").size(), 1);

    // "error" loads nothing but still ends the work.
    events.clear();
    loader.Url = server.url();
    loader.Parametrs = {"id=5"};
    loader.setActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, 5000));
    EXPECT_EQ(events, (QStringList{"start", "end"}));
    EXPECT_FALSE(ds.isActive());
}

// For each length from 0 to 19, each piece is framed by that many x's before it and 19 - length
// y's after it. The piece therefore sits at every offset from 0 to 19: with length 8 and piece €,
// the value is 8 x's, €, then 11 y's. That gives 100 values, one per object, and each must come
// back exactly.
TEST(JsonLoader, TextOfEveryLengthAndScriptIsKeptExactly) {
    // Runs of ASCII on both sides of eight-byte steps, broken by two-, three- and four-byte characters.
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("رضا"), QStringLiteral("€"),
                                QString::fromUcs4(U"\U0001F600"), QStringLiteral("0123456789abcdef")};
    QStringList values;
    for (int length = 0; length <= 19; ++length)
        for (const QString& piece : pieces)
            values << QString(length, QLatin1Char('x')) + piece + QString(19 - length, QLatin1Char('y'));
    QString json = QStringLiteral("{\"Data\":[");
    for (qsizetype i = 0; i < values.size(); ++i)
        json += (i ? QStringLiteral(",") : QString()) + QStringLiteral("{\"v\":\"%1\"}").arg(values[i]);
    json += QStringLiteral("]}");
    DataSet ds;
    load(json, ds);
    ASSERT_EQ(ds.recordCount(), values.size());
    for (int r = 0; r < ds.recordCount(); ++r)
        EXPECT_EQ(ds.valueAt(r, 0), values[r]) << r;
}

TEST(JsonLoader, AnEscapedColumnNameIsReadAsItsText) {
    DataSet ds;
    load(QStringLiteral(R"({"Data":[{"c\u0070":"7","n\"p":"x"},{"cp":"8","n\"p":"y"}]})"), ds);
    EXPECT_EQ(ds.fieldNames(), (QStringList{"cp", "n\"p"}));
    EXPECT_EQ(rowsOf(ds), (QList<QStringList>{{"7", "x"}, {"8", "y"}}));
}

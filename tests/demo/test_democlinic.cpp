/*
 * Drives the client's server calls against a real kv_demo_server process, started for each test on
 * its own SQLite file in a temporary folder, and checks what the demo answers return. DemoServer
 * starts the program, reads back the URL it prints and stops it. DemoClinicFlow points the client
 * config at that URL and wraps the operation calls, so each test starts a server, sends
 * spParam-encoded values through exec or open, and compares fields of the returned DataSets.
 * DemoFrontDeskDay adds a Day record that its steps fill and read in order, so a later step sends
 * ids an earlier one stored. Tests skip when the server binary is not beside the test binary, and
 * a few tests read the demo's answer files and report templates directly without a server.
 */
#include "core/base/clientconfig.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/session/imageserver.h"
#include "core/ui/lookuplists.h"
#include "demo/clinic.h"
#include "tests/support/rawconnection.h"
#include "tests/support/recordinginteraction.h"

#include <QCalendar>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace kv;

namespace {

// Folder of the demo's JSON answer files, fixed at build time from the source tree; both the
// server's --answers argument and the translation test read it.
QString answersFolder() {
    return QStringLiteral(KV_SOURCE_DIR "/demo/answers");
}

// The demo server as the README starts it, on a free port and its own database.
class DemoServer {
public:
    // On each early return m_url stays empty (program missing, not started within 5 s, no output
    // within 10 s), and an empty url() is how callers tell that no server is usable.
    DemoServer(const QString& database, bool fresh) {
        // The server binary is looked for beside the running test executable, not on the search
        // path.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/kv_demo_server");
        if (!QFileInfo::exists(program))
            return;
        // With --port 0 the test does not fix a port itself; the actual address is read back from
        // the server's first output line below.
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),      QStringLiteral("--answers"),
                              answersFolder(),          QStringLiteral("--data"), database};
        // Without --fresh the server opens whatever the database file already holds, which the
        // restart tests rely on.
        if (fresh)
            arguments << QStringLiteral("--fresh");
        m_process.start(program, arguments);
        // waitForReadyRead returns once any output is available, so only the first line is parsed;
        // if the URL is not on it, m_url stays empty.
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(10000))
            return;
        static const QRegularExpression address(QStringLiteral("http://127\\.0\\.0\\.1:\\d+/kv"));
        m_url = address.match(QString::fromUtf8(m_process.readLine())).captured();
    }
    // Destroying the object stops the process, so resetting the fixture's pointer is enough to end
    // a server.
    ~DemoServer() { stop(); }
    QString url() const { return m_url; }
    // Stops the server as the demo script does (SIGTERM); what it wrote to its error output.
    QByteArray stop() {
        // terminate is skipped when the process never started or has already exited, but standard
        // error is read in both cases so the caller gets whatever was written.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            // Waits up to 5 s, so the standard error read afterwards also holds what the server
            // wrote while shutting down, which the shutdown test inspects.
            m_process.waitForFinished(5000);
        }
        return m_process.readAllStandardError();
    }

private:
    QProcess m_process;
    QString m_url;
};

// Seven quoted session values that write calls put ahead of an operation's own values; withPrefix
// and receptionHeader join them with a comma to the spParam output. The first two match the token
// and user that exec and open pass.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

// Each test owns a temporary folder for the database and at most one running server; exec and open
// go to whichever server start last registered in the client config.
class DemoClinicFlow : public ::testing::Test {
protected:
    // Returns false when the server reported no address, which tests turn into a skip or an
    // assertion. The new DemoServer is built before the old pointer is replaced, so tests call
    // stop() first to end the previous process on the same database file.
    bool start(bool fresh = false) {
        server = std::make_unique<DemoServer>(dir.filePath(QStringLiteral("clinic.sqlite")), fresh);
        // Client calls find their server by the port name Port_01, so this routes every later exec
        // and open to the new process.
        clientConfig().setPort(QStringLiteral("Port_01"), server->url());
        return !server->url().isEmpty();
    }
    void stop() { server.reset(); }

    // Runs a write operation and returns its integer result; tests treat a value above 0 as
    // success and use it as the new record's id.
    int exec(int id, const QString& param) { return Server_Exec_Operation(id, param, "TOK", "12"); }
    // Each call gets a fresh DataSet filled from the answer; a refused or empty answer leaves it
    // without rows, which tests check through recordCount() or isActive().
    std::unique_ptr<DataSet> open(int id, const QString& param) {
        auto table = std::make_unique<DataSet>();
        Server_Open_DataSet(*table, id, param, "TOK", "12");
        return table;
    }
    // The quick registration's 31 values: names, national code and mobile typed, the rest empty.
    static QStringList fastValues(const QString& fname, const QString& lname, const QString& nid,
                                  const QString& mobil) {
        // QStringList(31) holds 31 empty strings, so only the five positions set below carry
        // values and the rest are sent as empty quoted values.
        QStringList v(31);
        v[0] = fname;
        v[1] = lname;
        v[2] = QStringLiteral("Hasan");
        v[3] = nid;
        v[4] = mobil;
        return v;
    }
    // The reception header write's sp_param: a first visit of the person on the day, with the expert.
    static QString receptionHeader(const QString& day, const QString& cp, const QString& expert,
                                   const QString& descr) {
        // The first twelve values, with the day in position 3, the person in 4 and the expert
        // given twice in 5 and 6.
        QStringList header{QStringLiteral("0"),
                           QStringLiteral("1"),
                           QStringLiteral("0"),
                           day,
                           cp,
                           expert,
                           expert,
                           QStringLiteral("0"),
                           QString(),
                           QString(),
                           QStringLiteral("0"),
                           QStringLiteral("0")};
        // Six empty values and then descr make 19 values; the description comes back in the header
        // read, which the tests use to recognise the record.
        header << QStringList(6) << descr;
        return prefix + QLatin1Char(',') + spParam(header);
    }
    // Sends the same parameter to 3308 and, only if that returns a positive value, to 3301, whose
    // result is taken as the new person's cp. A refusal in either step gives 0 or less, which the
    // duplicate national code check relies on.
    int insertPerson(const QString& fname, const QString& lname, const QString& nid, const QString& mobil) {
        const QString param = prefix + QLatin1Char(',') + spParam(fastValues(fname, lname, nid, mobil));
        if (exec(3308, param) <= 0)
            return 0;
        return exec(3301, param);
    }

    // Declared before server, so members are destroyed in reverse order: the server process is
    // stopped before the temporary folder with its database is removed.
    QTemporaryDir dir;
    // Collects the messages client calls show; tests clear it before a call that should be refused
    // and then expect at least one message.
    test::RecordingInteraction ui;
    std::unique_ptr<DemoServer> server;
};

} // namespace

// Quoted values may contain doubled quotes and commas and may have spaces around them; one
// unquoted or unterminated value makes the whole split fail with nullopt, while an empty input
// yields an empty list.
TEST(DemoSpParam, ValuesAreSplitWithTheClientsQuotingRules) {
    EXPECT_EQ(demo::splitSpParam(QStringLiteral("'a','b''c', '' ,'d,e'")),
              (QStringList{"a", "b'c", "", "d,e"}));
    EXPECT_EQ(demo::splitSpParam(QString()), QStringList());
    EXPECT_EQ(demo::splitSpParam(QStringLiteral("'a',b")), std::nullopt);
    EXPECT_EQ(demo::splitSpParam(QStringLiteral("'open")), std::nullopt);
}

// One person goes through insert, search by part of the last name, read by cp, update, and a
// second insert with the same national code.
TEST_F(DemoClinicFlow, APersonIsRegisteredFoundReadAndChanged) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const int cp = insertPerson(QStringLiteral("Parisa"), QStringLiteral("Tehrani"),
                                QStringLiteral("0099887766"), QStringLiteral("09121112233"));
    ASSERT_GT(cp, 0);

    // The search text is only the start of the last name; the match must be the single row with
    // the new cp and the first and last names joined in np.
    auto found = open(2468, spParam({QStringLiteral("Tehr"), QStringLiteral("0"), QStringLiteral("12")}));
    ASSERT_EQ(found->recordCount(), 1);
    EXPECT_EQ(found->value(u"cp"), QString::number(cp));
    EXPECT_EQ(found->value(u"np"), QStringLiteral("Parisa Tehrani"));

    auto read = open(2474, spParam({QString::number(cp), QStringLiteral("12")}));
    ASSERT_EQ(read->recordCount(), 1);
    EXPECT_EQ(read->value(u"mobil"), QStringLiteral("09121112233"));

    QStringList changed = fastValues(QStringLiteral("Parisa"), QStringLiteral("Tehrani"),
                                     QStringLiteral("0099887766"), QStringLiteral("09350000000"));
    // The update sends the cp ahead of the same 31 quick-registration values, with only the mobile
    // number changed.
    const QString update = prefix + QLatin1Char(',') + spParam(QStringList{QString::number(cp)} + changed);
    // 3309 has to return a positive value and 3304 the person's cp; the read after them must show
    // the new mobile.
    EXPECT_GT(exec(3309, update), 0);
    EXPECT_EQ(exec(3304, update), cp);
    read = open(2474, spParam({QString::number(cp), QStringLiteral("12")}));
    EXPECT_EQ(read->value(u"mobil"), QStringLiteral("09350000000"));

    // The same national code again is the server's refusal.
    ui.clear();
    // The second insert reuses the first person's national code; insertPerson returns 0 and the
    // last message must name the existing cp.
    EXPECT_EQ(insertPerson(QStringLiteral("Other"), QStringLiteral("Person"), QStringLiteral("0099887766"),
                           QString()),
              0);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages().last().contains(QString::number(cp)));
}

// The database file outlives a server process: a plain restart still finds the new person, and a
// --fresh restart loses it but holds the seed's persons again.
TEST_F(DemoClinicFlow, TheClinicIsKeptAcrossARestartAndFreshStartsFromTheSeed) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const int cp = insertPerson(QStringLiteral("Kamran"), QStringLiteral("Saberi"),
                                QStringLiteral("0011223344"), QString());
    ASSERT_GT(cp, 0);
    // Built once and reused after each restart, so the searches differ only in what the database
    // holds.
    const QString search = spParam({QStringLiteral("Saberi"), QStringLiteral("20"), QStringLiteral("12")});
    stop();
    ASSERT_TRUE(start());
    EXPECT_EQ(open(2467, search)->recordCount(), 1);
    stop();
    ASSERT_TRUE(start(true));
    // A --fresh start on the same file drops the person written before.
    EXPECT_EQ(open(2467, search)->recordCount(), 0);
    // The seed's own persons are there again.
    EXPECT_GT(open(2468, spParam({QString(), QStringLiteral("1"), QStringLiteral("12")}))->recordCount(), 0);
}

// Reads one tariff, writes a reception header and two rows, reads them back in order, then checks
// how cancelling and deleting a row change the two row lists.
TEST_F(DemoClinicFlow, AReceptionIsSavedAndReadBackWithItsRowsAtTheServicesTariff) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    // The tariff of service 201 for insurer 2 is the service list's, not one price for all.
    auto tariff =
        open(1530, spParam({QStringLiteral("1403/01/05"), QStringLiteral("1001"), QStringLiteral("201"),
                            QStringLiteral("2"), QStringLiteral("21"), QStringLiteral("11"),
                            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                            QStringLiteral("12"), QString(), QString(), QString()}));
    // The tariff answer must be one row, and its a_cost must differ from the 1250000 the rows
    // below carry.
    ASSERT_EQ(tariff->recordCount(), 1);
    EXPECT_EQ(tariff->value(u"a_cost"), QStringLiteral("3800000"));

    const int idHdr = exec(3621, receptionHeader(QStringLiteral("1403/01/05"), QStringLiteral("1001"),
                                                 QStringLiteral("11"), QStringLiteral("two rows")));
    ASSERT_GT(idHdr, 0);
    QList<int> rows;
    // Rows go in as 101 then 201, so the returned ids must rise and the read below must give them
    // in that order.
    for (const char* cs : {"101", "201"}) {
        // Each row has 45 values after the header id; only the insurer, sub-insurer and service
        // positions, position 4 and the price at 10 are set.
        QStringList row(45);
        row[0] = QStringLiteral("2");
        row[1] = QStringLiteral("21");
        row[2] = QString::fromLatin1(cs);
        row[4] = QStringLiteral("1");
        row[10] = QStringLiteral("1250000");
        const QString param = prefix + QLatin1Char(',') + spParam(QStringList{QString::number(idHdr)} + row);
        rows << exec(3627, param);
    }
    ASSERT_GT(rows[0], 0);
    ASSERT_GT(rows[1], rows[0]);

    auto readHeader = open(2542, spParam({QString::number(idHdr), QString(), QStringLiteral("12")}));
    ASSERT_EQ(readHeader->recordCount(), 1);
    EXPECT_EQ(readHeader->value(u"descr"), QStringLiteral("two rows"));
    EXPECT_EQ(readHeader->value(u"cp"), QStringLiteral("1001"));
    auto readRows = open(2543, spParam({QString::number(idHdr), QStringLiteral("12")}));
    ASSERT_EQ(readRows->recordCount(), 2);
    // The cursor is moved to the first row before reading; the first row must be service 101 with
    // the first returned id.
    readRows->first();
    EXPECT_EQ(readRows->value(u"cs"), QStringLiteral("101"));
    EXPECT_EQ(readRows->value(u"id_reception"), QString::number(rows[0]));
    readRows->next();
    EXPECT_EQ(readRows->value(u"cs"), QStringLiteral("201"));

    // The desk lists the person's rows with their header's date; a cancelled row leaves the filtered list.
    auto rowIds = [&](int operation) {
        // Collects id_reception of every row a list operation gives for the seeded person 1001, so
        // the same helper serves 2533 and 2539.
        auto listed = open(operation, spParam({QStringLiteral("1001"), QStringLiteral("12")}));
        QStringList ids;
        for (listed->first(); !listed->eof(); listed->next())
            ids << listed->value(u"id_reception");
        return ids;
    };
    const QString first = QString::number(rows[0]);
    const QString second = QString::number(rows[1]);
    EXPECT_TRUE(rowIds(2533).contains(first));
    // 3638 on the first row removes it from 2539 only, while 2533 still lists it.
    ASSERT_GT(exec(3638, prefix + QLatin1Char(',') + spParam({first})), 0);
    EXPECT_FALSE(rowIds(2539).contains(first));
    EXPECT_TRUE(rowIds(2539).contains(second));
    EXPECT_TRUE(rowIds(2533).contains(first));
    // 3629 with the header and the second row's id removes that row even from 2533.
    ASSERT_GT(exec(3629, prefix + QLatin1Char(',') + spParam({QString::number(idHdr), second})), 0);
    EXPECT_FALSE(rowIds(2533).contains(second));
}

TEST_F(DemoClinicFlow, TheStockDocumentAskedForIsTheOneReturned) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    // The same header parameter sent twice must give two consecutive ids, so the reads below can
    // tell the first document from the last one written.
    const QString head = spParam({QStringLiteral("77"), QStringLiteral("1001"), QStringLiteral("1"),
                                  QStringLiteral("1"), QStringLiteral("1403/01/05"), QStringLiteral("new"),
                                  QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12")});
    const int first = exec(3223, head);
    const int second = exec(3223, head);
    ASSERT_GT(first, 0);
    ASSERT_EQ(second, first + 1);
    // Item parameter tied to the first document; only the item code differs between the accepted
    // and the refused write.
    auto item = [&](const QString& cs) {
        return spParam({QString::number(first), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("1403/01/05"), cs, QStringLiteral("5"), QStringLiteral("0"),
                        QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("5000"), QString(),
                        QString(), QStringLiteral("12")});
    };
    EXPECT_GT(exec(3233, item(QStringLiteral("101"))), 0);
    ui.clear();
    EXPECT_LE(exec(3233, item(QStringLiteral("99999"))), 0); // no such item: refused
    EXPECT_FALSE(ui.messages().isEmpty());

    // Reading by the first id must return that document, not the newer one, and its item list must
    // hold just the one accepted item.
    const auto asked = open(3226, spParam({QString::number(first), QStringLiteral("12")}));
    ASSERT_EQ(asked->recordCount(), 1);
    EXPECT_EQ(asked->value(u"wh_hdr"), QString::number(first));
    EXPECT_EQ(open(3236, spParam({QString::number(first), QStringLiteral("12")}))->recordCount(), 1);
    EXPECT_EQ(open(3226, spParam({QString::number(second), QStringLiteral("12")}))->value(u"wh_hdr"),
              QString::number(second));
}

// Grants 7777 to user 1001, checks that user 12 does not get it, and then removes one of the
// permissions 1001 had before.
TEST_F(DemoClinicFlow, AUsersPermissionsAreGrantedAndTakenBack) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    // Lists c_permission of every row 2445 gives for one user.
    auto codesOf = [&](const QString& user) {
        QStringList codes;
        const auto list = open(2445, spParam({user, QStringLiteral("12")}));
        for (list->first(); !list->eof(); list->next())
            codes << list->value(u"c_permission");
        return codes;
    };
    const QStringList before = codesOf(QStringLiteral("1001"));
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(before.contains(QStringLiteral("7777")));
    EXPECT_GT(exec(2460, spParam({QStringLiteral("1001"), QStringLiteral("7777"), QStringLiteral("12")})), 0);
    EXPECT_TRUE(codesOf(QStringLiteral("1001")).contains(QStringLiteral("7777")));
    EXPECT_FALSE(codesOf(QStringLiteral("12")).contains(QStringLiteral("7777"))); // that user's alone
    // Revokes the first code of the earlier list rather than 7777, so the check covers a
    // permission the seed gave.
    EXPECT_GT(exec(2461, spParam({QStringLiteral("1001"), before.first(), QStringLiteral("12")})), 0);
    EXPECT_FALSE(codesOf(QStringLiteral("1001")).contains(before.first()));
}

// Every column the demo answers show in a grid has a Persian title, and no
// shorter entry of the table shadows it (a title is looked up by its beginning).
TEST(DemoTranslations, EveryColumnOfTheDemoAnswersHasAPersianTitle) {
    // Reads the answer files directly, so this test needs no running server.
    const QDir dir(answersFolder());
    // Settings, login and status answers fill no grid.
    const QSet<QString> notShown{"1500", "1553", "1112", "1512"};
    QSet<QString> columns;
    // Only *.json files count; a file's base name is its operation number, which is how notShown
    // filters them.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        if (notShown.contains(QFileInfo(name).completeBaseName()))
            continue;
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        // Every key of every row in Data becomes a column unless it starts with s_ or user_login_;
        // a file without Data gives an empty array and adds nothing.
        for (const QJsonValue row :
             QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("Data")].toArray())
            for (const QString& key : row.toObject().keys())
                if (!key.startsWith(QLatin1String("s_")) && !key.startsWith(QLatin1String("user_login_")))
                    columns.insert(key);
    }
    // The title table: entries with the column name in txt and its title in t_txt.
    QFile table(dir.filePath(QStringLiteral("1512.json")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QJsonArray entries =
        QJsonDocument::fromJson(table.readAll()).object()[QStringLiteral("Data")].toArray();
    // The first entry whose txt begins with the column decides: if it is exactly the column the
    // title is its t_txt, otherwise the title stays empty and the test fails. For column cp, an
    // entry cpx listed before cp leaves cp without a title.
    for (const QString& column : columns) {
        QString title;
        for (const QJsonValue e : entries)
            if (e.toObject()[QStringLiteral("txt")].toString().startsWith(column)) {
                title = e.toObject()[QStringLiteral("txt")].toString() == column
                            ? e.toObject()[QStringLiteral("t_txt")].toString()
                            : QString();
                break;
            }
        EXPECT_FALSE(title.isEmpty()) << qPrintable(column) << " has no title of its own";
        // The title must contain at least one character of the Unicode Arabic block U+0600 to
        // U+06FF, which Persian letters fall in.
        EXPECT_TRUE(title.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))))
            << qPrintable(column);
    }
}

// ---- a whole front-desk day
// ---------------------------------------------------------------------------------

namespace {

// Commas are removed, the text is read as a double, and 0.5 is added before truncation to qint64,
// which rounds non-negative values to the nearest whole number: "1,250,000" gives 1250000 and an
// empty text gives 0.
qint64 amount(const QString& text) {
    return QString(text).remove(QLatin1Char(',')).toDouble() + 0.5;
}

// Today's date in the Jalali calendar as yyyy/MM/dd, the same form as the fixed days sent
// elsewhere; the front-desk tests book and receive on this day so the server's today lists find
// them.
QString jalaliToday() {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"), QCalendar(QCalendar::System::Jalali));
}

// What the day has made so far, for the steps after it.
struct Day {
    QString cp, slot, header, deposit;
    QStringList rows;
    qint64 cost = 0; // what the patient pays for the two rows
};

// The member d starts empty in every test and is filled by that test's steps in order.
class DemoFrontDeskDay : public DemoClinicFlow {
protected:
    // Computed once when the fixture is built; every write and read of one test uses this same
    // day.
    const QString day = jalaliToday();
    const QString expert = QStringLiteral("12");
    const QString user = QStringLiteral("12");
    Day d;

    QString withPrefix(const QStringList& values) const {
        return prefix + QLatin1Char(',') + spParam(values);
    }
    // Takes the list by value, appends the user as the last value and encodes the result, the
    // order many read operations take.
    QString userLast(QStringList values) const { return spParam(values << user); }

    // The registration form's insert: 18 typed values, user name and passwords, 25 record values.
    QString registration(const QString& fname, const QString& lname, const QString& nid) const {
        // Full name at 0, national code at 1, first and last name at 6 and 7 and the mobile at 9;
        // the other typed values stay empty.
        QStringList typed(18);
        typed[0] = fname + QLatin1Char(' ') + lname;
        typed[1] = nid;
        typed[6] = fname;
        typed[7] = lname;
        typed[9] = QStringLiteral("09125550000");
        QStringList record(25);
        record[0] = QStringLiteral("1");  // country
        record[1] = QStringLiteral("11"); // province
        record[2] = QStringLiteral("111");
        record[7] = QStringLiteral("2");   // sex
        record[20] = QStringLiteral("2");  // insurer
        record[21] = QStringLiteral("21"); // sub-insurer
        // 18 typed values, 3 empty ones, 25 record values and the user: 47 values in all.
        return userLast(typed + QStringList(3) + record);
    }

    // The book's day list: the book's seven session values, the day, the expert and no key.
    std::unique_ptr<DataSet> bookOf(const QString& date) {
        return open(2331, withPrefix({date, expert, QStringLiteral("0")}));
    }
    // Leaves the cursor on the first row whose field equals value, so callers read that row's
    // other fields next. An inactive set, as an empty answer gives, returns false without moving;
    // when nothing matches the cursor ends at eof.
    static bool locate(DataSet& t, const char16_t* field, const QString& value) {
        if (!t.isActive())
            return false;
        for (t.first(); !t.eof(); t.next())
            if (t.value(field) == value)
                return true;
        return false;
    }

    struct Sums {
        qint64 aCost, aInsura, aPerson, cost, payment, remain;
    };
    // Reads the desk's totals for d.cp, so d.cp must be set first; a count other than one row is a
    // non-fatal failure and the six fields are still parsed.
    Sums deskSums() {
        auto t = open(2534, userLast({d.cp}));
        EXPECT_EQ(t->recordCount(), 1);
        return {amount(t->value(u"a_cost")), amount(t->value(u"a_insura")), amount(t->value(u"a_person")),
                amount(t->value(u"cost")),   amount(t->value(u"payment")),  amount(t->value(u"remain"))};
    }

    // One priced row of the editor: the tariff's amounts in the row's places.
    int receiveRow(const QString& cs, const QString& insurer, const QString& subInsurer) {
        // Prices the service with 1530 for this day, person, insurer and expert, copies a_cost,
        // a_insura, a_person and cost to positions 10, 11, 12 and 24 of the 45-value row, and
        // writes it under d.header, which must be set first.
        auto price = open(
            1530, spParam({day, d.cp, cs, insurer, subInsurer, expert, QStringLiteral("0"),
                           QStringLiteral("0"), QStringLiteral("1"), user, QString(), QString(), QString()}));
        EXPECT_EQ(price->recordCount(), 1);
        QStringList row(45);
        row[0] = insurer;
        row[1] = subInsurer;
        row[2] = cs;
        row[4] = QStringLiteral("1");
        row[10] = price->value(u"a_cost");
        row[11] = price->value(u"a_insura");
        row[12] = price->value(u"a_person");
        row[24] = price->value(u"cost");
        row[25] = QStringLiteral("0");
        // Added before the write, so after both rows d.cost is the priced total the desk sums are
        // compared with.
        d.cost += amount(price->value(u"cost"));
        return exec(3627, prefix + QLatin1Char(',') + spParam(QStringList{d.header} + row));
    }
};

} // namespace

// One day at the desk, from registration to the last payment, checked after each step, then after
// a plain restart and after a --fresh one.
TEST_F(DemoFrontDeskDay, TheDayIsKeptAddsUpAndComesBackAfterARestart) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    // Each step pairs a name for SCOPED_TRACE with a lambda over the fixture and d.
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The steps share d: a later step sends the cp, slot, header, row ids or deposit an earlier
    // one stored, so the order of this list cannot change.
    const std::vector<Step> steps{
        {"register a patient with an insurer; the file number is the next free one",
         [&] {
             auto made = open(2470, registration(QStringLiteral("Nasrin"), QStringLiteral("Kazemi"),
                                                 QStringLiteral("0077665544")));
             // An ASSERT inside a step leaves only the lambda; the loop below stops the test after
             // it.
             ASSERT_EQ(made->recordCount(), 1);
             d.cp = made->value(u"cp");
             ASSERT_GT(d.cp.toInt(), 0);
             // The number 2490 returns is also checked against the num column of the person list
             // below.
             const int number = exec(2490, spParam({d.cp, user}));
             EXPECT_EQ(number, 6); // the seed's files are 1 to 5
             // The person list shows the number the message gives.
             auto listed = open(2468, spParam({QStringLiteral("Kazemi"), QStringLiteral("0"), user}));
             ASSERT_EQ(listed->recordCount(), 1);
             EXPECT_EQ(listed->value(u"num"), QString::number(number));
             EXPECT_EQ(open(2474, spParam({d.cp, user}))->value(u"c_insura"), QStringLiteral("2"));
         }},
        {"book a time; the book shows it after saving",
         [&] {
             // The book finds the new person by a typed name.
             auto found = open(3716, spParam({QStringLiteral("Kazemi"), QStringLiteral("20"), user}));
             ASSERT_EQ(found->recordCount(), 1);
             EXPECT_EQ(found->value(u"cp"), d.cp);
             // Books 10:00 to 10:15 for service 101 with the expert; the returned id becomes
             // d.slot, which later steps locate in the book.
             const int id =
                 exec(3721, spParam({day, expert, d.cp, QStringLiteral("101"), QStringLiteral("10:00"),
                                     QStringLiteral("10:15"), QStringLiteral("1"), QStringLiteral("1"),
                                     QStringLiteral("first visit"), user}));
             ASSERT_GT(id, 0);
             d.slot = QString::number(id);
             auto book = bookOf(day);
             ASSERT_TRUE(locate(*book, u"id_timeing", d.slot));
             EXPECT_EQ(book->value(u"cp"), d.cp);
             EXPECT_EQ(book->value(u"np"), QStringLiteral("Nasrin Kazemi"));
             EXPECT_EQ(book->value(u"stime"), QStringLiteral("10:00"));
             // The length in minutes, under a title that does not call it money.
             EXPECT_EQ(book->value(u"amount"), QStringLiteral("15"));
             // Reads the title table through 1512 and checks the title set for the amount column.
             auto titles = open(1512, spParam({QStringLiteral("1")}));
             ASSERT_TRUE(locate(*titles, u"txt", QStringLiteral("amount")));
             EXPECT_EQ(titles->value(u"t_txt"), QStringLiteral("مقدار"));
             // Every time of the day carries the day's weekday, as the day list gives it.
             const QString week = QString::number(demo::weekCode(QDate::currentDate()));
             for (book->first(); !book->eof(); book->next())
                 EXPECT_EQ(book->value(u"c_week"), week) << qPrintable(book->value(u"id_timeing"));
         }},
        {"mark the arrival",
         [&] {
             // After the arrival is marked, the slot's time_c is filled and wait reads True.
             ASSERT_GT(exec(2346, spParam({d.slot, user})), 0);
             auto book = bookOf(day);
             ASSERT_TRUE(locate(*book, u"id_timeing", d.slot));
             EXPECT_FALSE(book->value(u"time_c").isEmpty());
             EXPECT_EQ(book->value(u"wait"), QStringLiteral("True"));
             // The desk's list of today's persons still shows the time that was booked.
             auto ofToday = open(2531, spParam({user}));
             ASSERT_TRUE(locate(*ofToday, u"cp", d.cp));
             // time_c in 2531 holds the booked start time, not the time of arrival.
             EXPECT_EQ(ofToday->value(u"time_c"), QStringLiteral("10:00"));
         }},
        {"receive an insured row and one without insurer",
         [&] {
             // The header id becomes d.header, which receiveRow needs, so the header is written
             // before the rows.
             const int idHdr = exec(3621, receptionHeader(day, d.cp, expert, QStringLiteral("today")));
             ASSERT_GT(idHdr, 0);
             d.header = QString::number(idHdr);
             // The insured row uses insurer 2 with sub-insurer 21, the other insurer 1 with 11;
             // d.rows keeps their ids in that order.
             const int insured = receiveRow(QStringLiteral("201"), QStringLiteral("2"), QStringLiteral("21"));
             const int uninsured =
                 receiveRow(QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("11"));
             ASSERT_GT(insured, 0);
             ASSERT_GT(uninsured, 0);
             d.rows = {QString::number(insured), QString::number(uninsured)};
             // The row without insurer costs the service's full price, none of it the insurer's.
             auto rows = open(2543, spParam({d.header, user}));
             ASSERT_TRUE(locate(*rows, u"id_reception", d.rows[1]));
             EXPECT_EQ(amount(rows->value(u"a_cost")), 1250000);
             EXPECT_EQ(amount(rows->value(u"a_insura")), 0);
             EXPECT_EQ(amount(rows->value(u"cost")), 1250000);
             ASSERT_TRUE(locate(*rows, u"id_reception", d.rows[0]));
             // The insured row's insurer share is 2660000 of its 3800000 tariff, which leaves
             // 1140000 for the person.
             EXPECT_EQ(amount(rows->value(u"a_insura")), 2660000);
         }},
        {"the daily report lists the day's receptions",
         [&] {
             // As the reports window runs it: the session values, the filter's 35 and the free text.
             QStringList run{QStringLiteral("TOK"),        QStringLiteral("12"),
                             QStringLiteral("1"),          QStringLiteral("2"),
                             QStringLiteral("machine_nm"), QStringLiteral("machine_ip"),
                             QStringLiteral("mid")};
             // Seven session values and 36 empties make 43; indexes 7 and 8 carry the from and to
             // days and index 11 the person.
             run << QStringList(36);
             const auto report = [&](const QString& from, const QString& to, const QString& cp) {
                 QStringList values = run;
                 values[7] = from;
                 values[8] = to;
                 values[11] = cp;
                 auto t = open(3001, spParam(values));
                 QStringList rows;
                 if (!t->isActive()) // an empty answer
                     return rows;
                 // Each row becomes header/row/day/name, so one list comparison checks ids, day
                 // and person together and in order.
                 for (t->first(); !t->eof(); t->next())
                     rows << t->value(u"id_hdr") + QLatin1Char('/') + t->value(u"id_reception") +
                                 QLatin1Char('/') + t->value(u"sdate") + QLatin1Char('/') + t->value(u"np");
                 return rows;
             };
             const QStringList today{d.header + QLatin1Char('/') + d.rows[0] + QLatin1Char('/') + day +
                                         QStringLiteral("/Nasrin Kazemi"),
                                     d.header + QLatin1Char('/') + d.rows[1] + QLatin1Char('/') + day +
                                         QStringLiteral("/Nasrin Kazemi")};
             // A filter without days is today's.
             EXPECT_EQ(report(QString(), QString(), QString()), today);
             // The same day range with the new cp gives the same two rows; with the seeded cp 1001
             // it gives none.
             EXPECT_EQ(report(day, day, d.cp), today);
             EXPECT_EQ(report(day, day, QStringLiteral("1001")), QStringList());
             // The seed's reception is on a day of its own.
             EXPECT_EQ(report(QStringLiteral("1402/05/10"), QStringLiteral("1402/05/10"), QString()),
                       (QStringList{QStringLiteral("501/9001/1402/05/10/علی محمدی"),
                                    QStringLiteral("501/9002/1402/05/10/علی محمدی")}));
         }},
        {"the desk's totals add up and equal the rows",
         [&] {
             // aCost must equal the insurer and person shares together and 3800000 + 1250000 =
             // 5050000; cost is what receiveRow added up, and with nothing paid yet remain equals
             // cost.
             const Sums s = deskSums();
             EXPECT_EQ(s.aCost, s.aInsura + s.aPerson);
             EXPECT_EQ(s.aCost, 3800000 + 1250000);
             EXPECT_EQ(s.cost, d.cost);
             EXPECT_EQ(s.payment, 0);
             EXPECT_EQ(s.remain, s.cost - s.payment);
             // Summing cost over the desk's row list must give the total in the sums, over exactly
             // the two rows received.
             auto rows = open(2533, userLast({d.cp}));
             qint64 listed = 0;
             for (rows->first(); !rows->eof(); rows->next())
                 listed += amount(rows->value(u"cost"));
             EXPECT_EQ(rows->recordCount(), 2);
             EXPECT_EQ(listed, s.cost);
             // The desk's list of today's persons holds the patient with what is owed.
             auto ofToday = open(2531, spParam({user}));
             ASSERT_TRUE(locate(*ofToday, u"cp", d.cp));
             EXPECT_EQ(amount(ofToday->value(u"remain")), s.remain);
             // The person's card must show the same remain as the totals.
             auto card = open(2532, userLast({d.cp}));
             EXPECT_EQ(card->value(u"np"), QStringLiteral("Nasrin Kazemi"));
             EXPECT_EQ(amount(card->value(u"remain")), s.remain);
             // The cash box lists today's visit with what it owes.
             auto visits = open(3502, userLast({d.cp, QString()}));
             ASSERT_TRUE(locate(*visits, u"id_hdr", d.header));
             // The cash box line for the header owes the whole d.cost, as nothing is paid yet.
             EXPECT_EQ(amount(visits->value(u"remain")), d.cost);
         }},
        {"pay part in cash at the cash box and settle the visit",
         [&] {
             // Creates a 1000000 deposit for the person; its id becomes d.deposit.
             const int id =
                 exec(2621, withPrefix({d.cp, QStringLiteral("1000000"), day, QStringLiteral("10:30"),
                                        QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("cash"),
                                        QStringLiteral("0"), QStringLiteral("0"), QString()}));
             ASSERT_GT(id, 0);
             d.deposit = QString::number(id);
             // 2657 ties the deposit to the visit's header; after that the desk shows 1000000 paid
             // and d.cost minus 1000000 left.
             ASSERT_GT(exec(2657, withPrefix({d.cp, d.header, d.deposit, day, QString()})), 0);
             const Sums s = deskSums();
             EXPECT_EQ(s.payment, 1000000);
             EXPECT_EQ(s.remain, d.cost - 1000000);
             // The deposit's links must add up to the whole deposit.
             auto links = open(3505, spParam({d.deposit, QString(), QString(), QString(), user}));
             qint64 linked = 0;
             for (links->first(); !links->eof(); links->next())
                 linked += amount(links->value(u"payment"));
             EXPECT_EQ(linked, 1000000);
         }},
        {"pay the rest by a card record; nothing remains",
         [&] {
             // The rest is read from the server rather than computed here, so the card payment
             // covers exactly what the desk says is owed.
             const qint64 rest = deskSums().remain;
             ASSERT_GT(exec(1732, withPrefix({QStringLiteral("big_str"), d.cp, QString::number(rest),
                                              QStringLiteral("RRN=731200458812")})),
                       0);
             const Sums s = deskSums();
             EXPECT_EQ(s.payment, d.cost);
             EXPECT_EQ(s.remain, 0);
             // The cash box must show neither debt nor credit left over.
             auto box = open(3504, userLast({d.cp, QString()}));
             EXPECT_EQ(amount(box->value(u"remain")), 0);
             EXPECT_EQ(amount(box->value(u"creditor")), 0);
         }},
        {"list the payments",
         [&] {
             // Two payments, the deposit and the card record, adding up to d.cost.
             auto paid = open(2625, userLast({d.cp}));
             ASSERT_EQ(paid->recordCount(), 2);
             qint64 total = 0;
             for (paid->first(); !paid->eof(); paid->next())
                 total += amount(paid->value(u"payment"));
             EXPECT_EQ(total, d.cost);
             EXPECT_EQ(open(3501, userLast({d.cp, QString(), QString(), QString()}))->recordCount(), 2);
         }},
    };
    // HasFatalFailure ends the test after a failed ASSERT in a step, since that ASSERT only left
    // the lambda and the next steps would run on an incomplete d.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        if (HasFatalFailure())
            return;
    }

    // Both programs restart on the same folder: everything is there again.
    stop();
    // start() without --fresh reopens the same database file in the fixture's folder, so every
    // record of the day must be found again.
    ASSERT_TRUE(start());
    EXPECT_EQ(open(2474, spParam({d.cp, user}))->value(u"np"), QStringLiteral("Nasrin Kazemi"));
    auto book = bookOf(day);
    ASSERT_TRUE(locate(*book, u"id_timeing", d.slot));
    EXPECT_FALSE(book->value(u"time_c").isEmpty());
    EXPECT_EQ(open(2542, spParam({d.header, QString(), user}))->value(u"cp"), d.cp);
    EXPECT_EQ(open(2543, spParam({d.header, user}))->recordCount(), 2);
    const Sums s = deskSums();
    EXPECT_EQ(s.cost, d.cost);
    EXPECT_EQ(s.payment, d.cost);
    EXPECT_EQ(s.remain, 0);
    EXPECT_EQ(open(2625, userLast({d.cp}))->recordCount(), 2);

    // With --fresh none of it.
    stop();
    // After a --fresh start the person, the payments and the header are gone.
    ASSERT_TRUE(start(true));
    EXPECT_EQ(open(2474, spParam({d.cp, user}))->recordCount(), 0);
    EXPECT_EQ(open(2625, userLast({d.cp}))->recordCount(), 0);
    EXPECT_EQ(open(2542, spParam({d.header, QString(), user}))->recordCount(), 0);
    book = bookOf(day);
    // The slot id may exist again in the seeded book, so only a slot with that id and this cp
    // counts as a leftover.
    EXPECT_FALSE(locate(*book, u"id_timeing", d.slot) && book->value(u"cp") == d.cp);
}

// A person without any activity gets no rows from each per-person list, while the seeded person
// 1001 still has rows in three of them.
TEST_F(DemoFrontDeskDay, APerPersonAnswerForAPersonWithoutRowsAnswersNone) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const QString fresh = QString::number(insertPerson(QStringLiteral("Omid"), QStringLiteral("Rahimi"),
                                                       QStringLiteral("0066554433"), QString()));
    ASSERT_GT(fresh.toInt(), 0);
    const QString seeded = QStringLiteral("1001");
    // Each list as its window asks for it: the person's place differs.
    const struct {
        int id;
        std::function<QString(const QString&)> param;
    } lists[] = {
        {5312,
         [&](const QString& cp) {
             return withPrefix({cp, day, QStringLiteral("0")});
         }}, // treatment plans
        {2784,
         [&](const QString& cp) {
             return userLast({day, cp});
         }}, // chart entries
        {2834,
         [&](const QString& cp) {
             return spParam({cp, day, QStringLiteral("0"), user});
         }},                                                       // pictures
        {2635, [&](const QString& cp) { return userLast({cp}); }}, // cheques
        {2814,
         [&](const QString& cp) {
             return userLast({cp, day});
         }}, // instalments
        {2824,
         [&](const QString& cp) {
             return userLast({cp, day});
         }}, // wallet
        {2903,
         [&](const QString& cp) {
             return spParam({cp, user});
         }},                                                       // person file
        {2625, [&](const QString& cp) { return userLast({cp}); }}, // deposits
        {3501,
         [&](const QString& cp) {
             return userLast({cp, QString(), QString(), QString()});
         }},
    };
    // SCOPED_TRACE names the operation when one of them returns rows.
    for (const auto& list : lists) {
        SCOPED_TRACE(list.id);
        EXPECT_EQ(open(list.id, list.param(fresh))->recordCount(), 0);
    }
    // The seed's own person still has the rows the demo ships for it.
    for (int id : {5312, 2784, 2635})
        EXPECT_GT(open(id, id == 5312   ? withPrefix({seeded, day, QStringLiteral("0")})
                           : id == 2784 ? userLast({day, seeded})
                                        : userLast({seeded}))
                      ->recordCount(),
                  0)
            << id;
}

// The registration form's lists and the dependent ones for a parent's code answer real rows.
TEST_F(DemoClinicFlow, TheRegistrationFormsListsAnswerRows) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    // Each entry names a loader and the field that holds its code; dependent lists get their
    // parent code inside the lambda.
    const struct {
        const char* what;
        std::function<void(DataSet&)> load;
        const char16_t* code;
    } lists[] = {
        {"countries", [](DataSet& t) { Load_country_list(t); }, u"ccountry"},
        {"provinces", [](DataSet& t) { Load_province_list(t, QStringLiteral("1")); }, u"cprovince"},
        {"cities", [](DataSet& t) { Load_city_list(t, QStringLiteral("11")); }, u"ccity"},
        {"sexes", [](DataSet& t) { Load_sex_list(t); }, u"c_combo"},
        {"educations", [](DataSet& t) { Load_edu_list(t); }, u"c_combo"},
        {"marriages", [](DataSet& t) { Load_mar_list(t); }, u"c_combo"},
        {"jobs", [](DataSet& t) { Load_job_list(t); }, u"c_combo"},
        {"relations", [](DataSet& t) { Load_rel_list(t); }, u"c_combo"},
        {"service places", [](DataSet& t) { Load_ser_loc_list(t); }, u"c_combo"},
        {"referrers", [](DataSet& t) { Load_rff_list(t); }, u"c_combo"},
        {"banks", [](DataSet& t) { Load_bnk_list(t); }, u"c_combo"},
        {"groups", [](DataSet& t) { Load_cg_list(t); }, u"cg"},
        {"subgroups", [](DataSet& t) { Load_cgs_list(t, QStringLiteral("1")); }, u"cgs"},
        {"insurers", [](DataSet& t) { Load_insura_list(t); }, u"c_insura"},
        {"sub-insurers", [](DataSet& t) { Load_insura_sub_list(t, QStringLiteral("2")); }, u"c_insura_sub"},
        {"introducers", [](DataSet& t) { Load_intro_list(t); }, u"c_combo"},
    };
    // Each list must give at least two rows, no s_result field, which a refusal answer carries,
    // and a non-empty code on the row the set is on after loading.
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        DataSet t;
        list.load(t);
        EXPECT_GE(t.recordCount(), 2);
        EXPECT_FALSE(t.hasField(u"s_result"));
        EXPECT_FALSE(t.value(list.code).isEmpty());
    }
    // A dependent list holds the rows of the parent asked for only.
    DataSet subInsurers;
    // Sub-insurers of insurer 2 must be exactly 21 and 22 in that order, with no rows of other
    // insurers.
    Load_insura_sub_list(subInsurers, QStringLiteral("2"));
    QStringList codes;
    for (subInsurers.first(); !subInsurers.eof(); subInsurers.next())
        codes << subInsurers.value(u"c_insura_sub");
    EXPECT_EQ(codes, (QStringList{"21", "22"}));
}

// Every print entry of the desk, its cash box and the reception editor finds its template in
// the demo program folder, and the template shows the rows the demo answers.
TEST_F(DemoFrontDeskDay, TheDesksAndTheEditorsTemplatesShipAndShowTheDay) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const QString cp = QStringLiteral("1001");
    // Keys are the dataset names the templates refer to; the map owns the sets for the whole loop.
    std::map<QString, std::unique_ptr<DataSet>> sets;
    sets["per"] = open(2532, userLast({cp}));
    sets["detail"] = open(2533, userLast({cp}));
    sets["sum"] = open(2534, userLast({cp}));
    // The 3602 set is opened with the write prefix and three zeros, and the test needs at least
    // one row from it.
    sets["DB_3602"] =
        open(3602, withPrefix({cp, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    sets["DB_3501"] = open(3501, userLast({cp, QString(), QString(), QString()}));
    sets["DB_3504"] = open(3504, userLast({cp, QString()}));
    // The editor's sets read the seed's reception 501.
    sets["UI0_Hdr"] = open(2542, spParam({QStringLiteral("501"), QString(), user}));
    sets["UI0_Itm"] = open(2543, spParam({QStringLiteral("501"), user}));
    // 3603 to 3610 each get a set named DB_ followed by the operation number.
    for (int op = 3603; op <= 3610; ++op)
        sets[QStringLiteral("DB_%1").arg(op)] = open(op, userLast({cp}));
    const QString np = sets["per"]->value(u"np");
    ASSERT_FALSE(np.isEmpty());
    ASSERT_GT(sets["DB_3602"]->recordCount(), 0);

    // Nine named templates, then one for each of 3603 to 3610 and four of the editor: 21 files in
    // all.
    QStringList files{QStringLiteral("reception_0_f/reception_0_f_1.fr3"),
                      QStringLiteral("reception_0_f/reception_0_f_2.fr3"),
                      QStringLiteral("reception_0_f/reception_0_f_2_3.fr3"),
                      QStringLiteral("reception_0_f/reception_0_f_3.fr3"),
                      QStringLiteral("reception_0_f/reception_0_f_4.fr3"),
                      QStringLiteral("reception_0_f/reception_0_f_5.fr3"),
                      QStringLiteral("reception_0_f/reception_0_3602.fr3"),
                      QStringLiteral("reception_0_f/reception_0_f_deposit_1.fr3"),
                      QStringLiteral("reception_0_f/Empty.fr3")};
    for (int op = 3603; op <= 3610; ++op)
        files << QStringLiteral("reception_0_f/reception_0_f_%1.fr3").arg(op);
    for (int index = 1; index <= 4; ++index)
        files << QStringLiteral("reception_0_ui_f/reception_0_ui_f_%1.fr3").arg(index);
    for (const QString& file : files) {
        SCOPED_TRACE(qPrintable(file));
        const QString path = QStringLiteral(KV_SOURCE_DIR "/demo/program/FR/") + file;
        ASSERT_TRUE(QFileInfo::exists(path));
        // Registered program-wide, as the windows register them.
        std::vector<std::unique_ptr<ReportDataSetRegistration>> registered;
        for (const auto& [name, table] : sets)
            registered.push_back(std::make_unique<ReportDataSetRegistration>(name, table.get()));
        Report report;
        report.loadFromFile(path);
        const PreparedReport& prepared = report.prepare();
        ASSERT_FALSE(prepared.pages.isEmpty());
        // Only the first page's texts are joined and searched.
        const QString texts = prepared.pages.first().texts().join(QLatin1Char('\n'));
        // The desk's prints and the receipt name the person; the editor's the reception's person.
        if (file.contains(QLatin1String("reception_0_f_")) && !file.contains(QLatin1String("_36")) &&
            !file.contains(QLatin1String("deposit"))) {
            // Desk prints are names with reception_0_f_ but without _36 or deposit, which leaves
            // out the 3602, 3603 to 3610 and deposit templates and Empty.fr3.
            EXPECT_TRUE(texts.contains(np)) << qPrintable(texts.left(400));
            // Under the rows: their sums and what the person owes.
            if (!file.endsWith(QLatin1String("_5.fr3"))) {
                // Every desk print except _5 must also show the sum's cost and the person's
                // remain, each after its Persian label.
                EXPECT_TRUE(texts.contains(QStringLiteral("قابل پرداخت: ") + sets["sum"]->value(u"cost")))
                    << qPrintable(texts);
                EXPECT_TRUE(
                    texts.contains(QStringLiteral("مانده بدهی شخص: ") + sets["per"]->value(u"remain")))
                    << qPrintable(texts);
            }
        }
        // The 3602 template must show the person and the ns of the first 3602 row.
        if (file.endsWith(QLatin1String("3602.fr3"))) {
            EXPECT_TRUE(texts.contains(np));
            EXPECT_TRUE(texts.contains(sets["DB_3602"]->value(u"ns"))) << qPrintable(texts.left(400));
        }
        // The editor's templates must show the ns of the first row of reception 501.
        if (file.contains(QLatin1String("reception_0_ui_f")))
            EXPECT_TRUE(texts.contains(sets["UI0_Itm"]->value(u"ns"))) << qPrintable(texts.left(400));
    }
}

// The book's other writes: a time changed (with and without the file), and cancelled with a reason.
TEST_F(DemoFrontDeskDay, ABookedTimeIsChangedAndCancelledAndTheBookShowsIt) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const QString cp = QStringLiteral("1002");
    // Books 11:00 to 11:15 for the seeded person 1002 with service 101; the returned id is the key
    // of every later write.
    const int id = exec(
        3721, spParam({day, expert, cp, QStringLiteral("101"), QStringLiteral("11:00"),
                       QStringLiteral("11:15"), QStringLiteral("1"), QStringLiteral("1"), QString(), user}));
    ASSERT_GT(id, 0);
    const QString key = QString::number(id);
    // The 26 values of a time: key, person, cs, unit, descr, cr, times, expert, three blanks,
    // arrival and exit, day, the nine flags, the cancel reason and the kind.
    auto values = [&](const QString& start, const QString& end, const QString& descr, const QString& dayText,
                      const QString& expertText) {
        // 15 listed values, then nine 0 flags, a 0 cancel reason and kind 2: 26 in all. Day and
        // expert are parameters so the second write can leave them empty.
        QStringList v{key,
                      cp,
                      QStringLiteral("102"),
                      QStringLiteral("1"),
                      descr,
                      QStringLiteral("0"),
                      start,
                      end,
                      expertText,
                      QString(),
                      QString(),
                      QString(),
                      QString(),
                      QString(),
                      dayText};
        v << QStringList(9, QStringLiteral("0")) << QStringLiteral("0") << QStringLiteral("2");
        return v;
    };
    // 2336 moves the time to 11:30-11:45 and the service to 102; amount stays 15 because the
    // length is unchanged.
    ASSERT_GT(exec(2336, withPrefix(values(QStringLiteral("11:30"), QStringLiteral("11:45"),
                                           QStringLiteral("moved"), day, expert))),
              0);
    auto book = bookOf(day);
    ASSERT_TRUE(locate(*book, u"id_timeing", key));
    EXPECT_EQ(book->value(u"stime"), QStringLiteral("11:30"));
    EXPECT_EQ(book->value(u"cs"), QStringLiteral("102"));
    EXPECT_EQ(book->value(u"descr"), QStringLiteral("moved"));
    EXPECT_EQ(book->value(u"amount"), QStringLiteral("15"));

    // Without the file: the day and expert left empty keep the time's own.
    ASSERT_GT(exec(3742, spParam(values(QStringLiteral("12:00"), QStringLiteral("12:30"),
                                        QStringLiteral("later"), QString(), QString())
                                 << user)),
              0);
    // 3742 gets the user as a 27th value; with empty day and expert the slot keeps its own, so it
    // is still found in today's book, now at 12:00.
    book = bookOf(day);
    ASSERT_TRUE(locate(*book, u"id_timeing", key));
    EXPECT_EQ(book->value(u"stime"), QStringLiteral("12:00"));
    EXPECT_EQ(book->value(u"cp_expert"), expert);

    // Cancels with reason 3; cansel reads True and c_cansel keeps the reason.
    ASSERT_GT(exec(3722, withPrefix({key, QStringLiteral("3"), QString()})), 0);
    book = bookOf(day);
    ASSERT_TRUE(locate(*book, u"id_timeing", key));
    EXPECT_EQ(book->value(u"cansel"), QStringLiteral("True"));
    EXPECT_EQ(book->value(u"c_cansel"), QStringLiteral("3"));

    // A time that does not exist is refused with the server's refusal row.
    ui.clear();
    // No time has the key 999999, so the cancel returns 0 or less and a message is shown.
    EXPECT_LE(exec(3722, withPrefix({QStringLiteral("999999"), QStringLiteral("3"), QString()})), 0);
    EXPECT_FALSE(ui.messages().isEmpty());
}

// The cash box's other records: rows settled whole and in part, a settlement taken back, money
// returned from the person's credit and a deposit deleted; every list agrees after each.
TEST_F(DemoFrontDeskDay, TheCashBoxSettlesReturnsAndDeletesAndTheTotalsFollow) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    d.cp = QStringLiteral("1001"); // the seed's reception 501: rows 9001 and 9002, 450,000 each to pay
    const QString header = QStringLiteral("501");
    // credit is the creditor amount of the cash box line for d.cp; paidOn is the payment on one
    // row of header 501, or -1 when that row is not listed.
    auto credit = [&] { return amount(open(3504, userLast({d.cp, QString()}))->value(u"creditor")); };
    auto paidOn = [&](const QString& row) {
        auto rows = open(3503, userLast({header}));
        return locate(*rows, u"id_reception", row) ? amount(rows->value(u"payment")) : -1;
    };
    ASSERT_EQ(deskSums().remain, 900000);
    // A deposit of 1000000 with no visit tied to it, so all of it shows as credit.
    const QString deposit =
        QString::number(exec(2621, withPrefix({d.cp, QStringLiteral("1000000"), day, QStringLiteral("09:00"),
                                               QStringLiteral("1"), QStringLiteral("0"), QString(),
                                               QStringLiteral("0"), QStringLiteral("0"), QString()})));
    ASSERT_GT(deposit.toInt(), 0);
    EXPECT_EQ(credit(), 1000000);

    // 2655 settles 9001 whole from the deposit: 450000 paid on it, which leaves 550000 of credit.
    ASSERT_GT(exec(2655, userLast({d.cp, header, QStringLiteral("9001"), deposit, day})), 0);
    EXPECT_EQ(paidOn(QStringLiteral("9001")), 450000);
    // 2656 pays 100000 of 9002: credit 550000 - 100000 = 450000, and the desk's remain 900000 -
    // 450000 - 100000 = 350000.
    ASSERT_GT(exec(2656, withPrefix({d.cp, header, QStringLiteral("9002"), deposit, QStringLiteral("100000"),
                                     day, QString()})),
              0);
    EXPECT_EQ(paidOn(QStringLiteral("9002")), 100000);
    EXPECT_EQ(credit(), 450000);
    EXPECT_EQ(deskSums().remain, 350000);
    // More than the row owes is refused.
    ui.clear();
    // 9002 still owes 350000, so 400000 is refused with a message.
    EXPECT_LE(exec(2656, withPrefix({d.cp, header, QStringLiteral("9002"), deposit, QStringLiteral("400000"),
                                     day, QString()})),
              0);
    EXPECT_FALSE(ui.messages().isEmpty());

    // 3511 takes back the 9002 settlement: its payment returns to 0 and credit to 450000 + 100000
    // = 550000.
    ASSERT_GT(exec(3511, withPrefix({deposit, header, QStringLiteral("9002"), day})), 0);
    EXPECT_EQ(paidOn(QStringLiteral("9002")), 0);
    EXPECT_EQ(credit(), 550000);

    // A return takes no more than the credit.
    auto giveBack = [&](const char* sum) {
        return exec(
            3521, withPrefix({d.cp, QString::fromLatin1(sum), day, QStringLiteral("10:00"),
                              QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("back"), QString()}));
    };
    // 600000 is more than the 550000 credit and is refused; 500000 leaves 50000. The remain is
    // 900000 - 450000 = 450000, with only 9001 paid.
    EXPECT_LE(giveBack("600000"), 0);
    ASSERT_GT(giveBack("500000"), 0);
    EXPECT_EQ(credit(), 50000);
    EXPECT_EQ(deskSums().remain, 450000);

    // 2622 deletes the deposit, which also drops the 9001 settlement: the remain is back to 900000
    // and no credit is left.
    ASSERT_GT(exec(2622, withPrefix({deposit})), 0);
    EXPECT_EQ(paidOn(QStringLiteral("9001")), 0);
    EXPECT_EQ(deskSums().remain, 900000);
    EXPECT_EQ(credit(), 0);

    // A payment taken with a payment mode settles the marked visit; taking its settlements back
    // leaves the money as credit.
    const QStringList entry{QStringLiteral("0"),
                            d.cp,
                            QStringLiteral("900000"),
                            day,
                            QStringLiteral("11:00"),
                            QStringLiteral("2"),
                            QStringLiteral("1"),
                            QString(),
                            header,
                            QStringLiteral("0"),
                            header,
                            QString(),
                            QStringLiteral("1"),
                            QString()};
    // 14 values with 900000, mode 2 and header 501 in two places; 5202 returns the new payment's
    // id.
    const int quick = exec(5202, withPrefix(entry));
    ASSERT_GT(quick, 0);
    EXPECT_EQ(deskSums().remain, 0);
    // 3510 takes back that payment's settlements, with the amount sent with a thousands comma; the
    // visit owes 900000 again and the money becomes 900000 of credit.
    ASSERT_GT(exec(3510, withPrefix({QString::number(quick), QStringLiteral("900,000"), day})), 0);
    EXPECT_EQ(deskSums().remain, 900000);
    EXPECT_EQ(credit(), 900000);
}

// A picture sent to the image server (the demo server on the same port) is kept for its
// person and joins that person's picture lists only.
TEST_F(DemoFrontDeskDay, APictureSentToTheImageServerIsKeptForItsPerson) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    // A file of 2048 'x' bytes in the test's folder is enough to send; its content is not checked.
    const QString picture = dir.filePath(QStringLiteral("scan.jpg"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
    }
    // Sends through operation 1412 to the server's own URL for person 1002 with a stored name; the
    // answer is the server's JSON text.
    const QString answer = Upload_File_To_Cloud(
        server->url(), picture, QStringLiteral("1412"),
        withPrefix({QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("P1002_scan.jpg")}),
        QStringLiteral("TOK"), user);
    // The answer's Data array must hold one row whose id_images and cp identify the stored
    // picture.
    const QJsonArray rows =
        QJsonDocument::fromJson(answer.toUtf8()).object()[QStringLiteral("Data")].toArray();
    ASSERT_EQ(rows.size(), 1) << qPrintable(answer);
    const QString id = rows[0].toObject()[QStringLiteral("id_images")].toString();
    EXPECT_GT(id.toInt(), 0);
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("cp")].toString(), QStringLiteral("1002"));
    // The picture must appear in 1002's list under its stored name and be absent from 1003's.
    auto pictures = open(2537, userLast({QStringLiteral("1002"), QString(), QStringLiteral("0")}));
    ASSERT_TRUE(locate(*pictures, u"id_images", id));
    EXPECT_EQ(pictures->value(u"nfile"), QStringLiteral("P1002_scan.jpg"));
    EXPECT_FALSE(locate(*open(2537, userLast({QStringLiteral("1003"), QString(), QStringLiteral("0")})),
                        u"id_images", id));
    // A name that leaves the folder is refused.
    const QString refused = Upload_File_To_Cloud(
        server->url(), picture, QStringLiteral("1412"),
        withPrefix({QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("../../evil.jpg")}),
        QStringLiteral("TOK"), user);
    // The refusal is checked as text: the JSON must carry s_result set to "0".
    EXPECT_TRUE(refused.contains(QStringLiteral("\"s_result\":\"0\""))) << qPrintable(refused);

    // The person file's upload goes to the image archive's address, the same server with --port.
    ASSERT_FALSE(
        Send_Image_To_Web_Service(server->url(), picture, QStringLiteral("1003"), QStringLiteral("TOK"), user)
            .isEmpty());
    // The archive upload for 1003 is kept under the file's own name scan.jpg and only for that
    // person.
    auto archived = open(2838, spParam({QStringLiteral("1003"), user}));
    ASSERT_TRUE(locate(*archived, u"nfile", QStringLiteral("scan.jpg")));
    EXPECT_EQ(archived->value(u"cp"), QStringLiteral("1003"));
    EXPECT_FALSE(
        locate(*open(2838, spParam({QStringLiteral("1002"), user})), u"nfile", QStringLiteral("scan.jpg")));
}

// The card terminals the server lists are the stand-in on the server's own port, whatever it is.
TEST_F(DemoClinicFlow, TheListedCardTerminalsAreOnTheServersOwnPort) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const QString port = QUrl(server->url()).authority();
    ASSERT_FALSE(port.isEmpty());
    for (int id : {1606, 1727}) {
        SCOPED_TRACE(id);
        auto terminals = open(id, spParam({QStringLiteral("12")}));
        ASSERT_GT(terminals->recordCount(), 0);
        EXPECT_EQ(terminals->value(u"l_pos"), QStringLiteral("http://") + port + QStringLiteral("/pos"));
    }
}

// A reception header write cut after its person's value and stalled is refused and stores
// nothing: the next whole one takes the number the cut one would have taken.
TEST_F(DemoClinicFlow, AWriteThatDidNotArriveWholeStoresNothing) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const QString param = receptionHeader(QStringLiteral("1403/01/05"), QStringLiteral("1001"),
                                          QStringLiteral("11"), QStringLiteral("whole"));
    // The body is form encoded as a client sends it, with the parameter percent-encoded.
    const QByteArray body = "id=3621&sp_param=" + param.toUtf8().toPercentEncoding();
    test::RawConnection cut(QUrl(server->url()).port());
    // Sends a head for the full body length but the body only up to and including the first 1001,
    // the person's value, and then nothing more.
    ASSERT_TRUE(
        cut.send(test::RawConnection::formPostHead(body.size()) + body.left(body.indexOf("1001") + 4)));
    // Left half-sent: the server gives up on it after its read timeout.
    EXPECT_EQ(cut.answerStatus(), 400);
    // 501 is the seed's reception, so 502 is the next header id: nothing may be stored under it
    // after the cut write, and the next whole write must take it.
    EXPECT_EQ(open(2542, spParam({QStringLiteral("502"), QString(), QStringLiteral("12")}))->recordCount(),
              0);
    EXPECT_EQ(exec(3621, param), 502);
    EXPECT_EQ(open(2542, spParam({QStringLiteral("502"), QString(), QStringLiteral("12")}))->value(u"descr"),
              QStringLiteral("whole"));
}

// The server answers on a pool of threads; when it stops, none of them has left a connection to
// the clinic's database for another thread to close, so it stops without a database warning.
TEST_F(DemoClinicFlow, TheServerStopsWithoutADatabaseWarning) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    // Twenty reads give the server's threads requests to answer before it is stopped.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(open(2474, spParam({QStringLiteral("1001"), QStringLiteral("12")}))->recordCount(), 1);
    // stop() returns all that was written to standard error up to the shutdown; none of it may
    // mention QSql.
    const QString errors = QString::fromUtf8(server->stop());
    // What the desktop's environment may add (a missing runtime folder) is not the server's.
    EXPECT_FALSE(errors.contains(QLatin1String("QSql"))) << qPrintable(errors);
}

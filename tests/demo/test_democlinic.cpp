#include "core/base/clientconfig.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "demo/clinic.h"
#include "tests/support/recordinginteraction.h"

#include <QCoreApplication>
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

#include <gtest/gtest.h>

using namespace kv;

namespace {

QString answersFolder() {
    return QStringLiteral(KV_SOURCE_DIR "/demo/answers");
}

// The demo server as the README starts it, on a free port and its own database.
class DemoServer {
public:
    DemoServer(const QString& database, bool fresh) {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/kv_demo_server");
        if (!QFileInfo::exists(program))
            return;
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),      QStringLiteral("--answers"),
                              answersFolder(),          QStringLiteral("--data"), database};
        if (fresh)
            arguments << QStringLiteral("--fresh");
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(10000))
            return;
        static const QRegularExpression address(QStringLiteral("http://127\\.0\\.0\\.1:\\d+/kv"));
        m_url = address.match(QString::fromUtf8(m_process.readLine())).captured();
    }
    ~DemoServer() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString url() const { return m_url; }

private:
    QProcess m_process;
    QString m_url;
};

const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class DemoClinicFlow : public ::testing::Test {
protected:
    bool start(bool fresh = false) {
        server = std::make_unique<DemoServer>(dir.filePath(QStringLiteral("clinic.sqlite")), fresh);
        clientConfig().setPort(QStringLiteral("Port_01"), server->url());
        return !server->url().isEmpty();
    }
    void stop() { server.reset(); }

    int exec(int id, const QString& param) { return Server_Exec_Operation(id, param, "TOK", "12"); }
    std::unique_ptr<DataSet> open(int id, const QString& param) {
        auto table = std::make_unique<DataSet>();
        Server_Open_DataSet(*table, id, param, "TOK", "12");
        return table;
    }
    // The quick registration's 31 values: names, national code and mobile typed, the rest empty.
    static QStringList fastValues(const QString& fname, const QString& lname, const QString& nid,
                                  const QString& mobil) {
        QStringList v(31);
        v[0] = fname;
        v[1] = lname;
        v[2] = QStringLiteral("Hasan");
        v[3] = nid;
        v[4] = mobil;
        return v;
    }
    int insertPerson(const QString& fname, const QString& lname, const QString& nid, const QString& mobil) {
        const QString param = prefix + QLatin1Char(',') + spParam(fastValues(fname, lname, nid, mobil));
        if (exec(3308, param) <= 0)
            return 0;
        return exec(3301, param);
    }

    QTemporaryDir dir;
    test::RecordingInteraction ui;
    std::unique_ptr<DemoServer> server;
};

} // namespace

TEST(DemoSpParam, ValuesAreSplitWithTheClientsQuotingRules) {
    EXPECT_EQ(demo::splitSpParam(QStringLiteral("'a','b''c', '' ,'d,e'")),
              (QStringList{"a", "b'c", "", "d,e"}));
    EXPECT_EQ(demo::splitSpParam(QString()), QStringList());
    EXPECT_EQ(demo::splitSpParam(QStringLiteral("'a',b")), std::nullopt);
    EXPECT_EQ(demo::splitSpParam(QStringLiteral("'open")), std::nullopt);
}

TEST_F(DemoClinicFlow, APersonIsRegisteredFoundReadAndChanged) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const int cp = insertPerson(QStringLiteral("Parisa"), QStringLiteral("Tehrani"),
                                QStringLiteral("0099887766"), QStringLiteral("09121112233"));
    ASSERT_GT(cp, 0);

    auto found = open(2468, spParam({QStringLiteral("Tehr"), QStringLiteral("0"), QStringLiteral("12")}));
    ASSERT_EQ(found->recordCount(), 1);
    EXPECT_EQ(found->value(u"cp"), QString::number(cp));
    EXPECT_EQ(found->value(u"np"), QStringLiteral("Parisa Tehrani"));

    auto read = open(2474, spParam({QString::number(cp), QStringLiteral("12")}));
    ASSERT_EQ(read->recordCount(), 1);
    EXPECT_EQ(read->value(u"mobil"), QStringLiteral("09121112233"));

    QStringList changed = fastValues(QStringLiteral("Parisa"), QStringLiteral("Tehrani"),
                                     QStringLiteral("0099887766"), QStringLiteral("09350000000"));
    const QString update = prefix + QLatin1Char(',') + spParam(QStringList{QString::number(cp)} + changed);
    EXPECT_GT(exec(3309, update), 0);
    EXPECT_EQ(exec(3304, update), cp);
    read = open(2474, spParam({QString::number(cp), QStringLiteral("12")}));
    EXPECT_EQ(read->value(u"mobil"), QStringLiteral("09350000000"));

    // The same national code again is the server's refusal.
    ui.clear();
    EXPECT_EQ(insertPerson(QStringLiteral("Other"), QStringLiteral("Person"), QStringLiteral("0099887766"),
                           QString()),
              0);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages().last().contains(QString::number(cp)));
}

TEST_F(DemoClinicFlow, TheClinicIsKeptAcrossARestartAndFreshStartsFromTheSeed) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const int cp = insertPerson(QStringLiteral("Kamran"), QStringLiteral("Saberi"),
                                QStringLiteral("0011223344"), QString());
    ASSERT_GT(cp, 0);
    const QString search = spParam({QStringLiteral("Saberi"), QStringLiteral("20"), QStringLiteral("12")});
    stop();
    ASSERT_TRUE(start());
    EXPECT_EQ(open(2467, search)->recordCount(), 1);
    stop();
    ASSERT_TRUE(start(true));
    EXPECT_EQ(open(2467, search)->recordCount(), 0);
    // The seed's own persons are there again.
    EXPECT_GT(open(2468, spParam({QString(), QStringLiteral("1"), QStringLiteral("12")}))->recordCount(), 0);
}

TEST_F(DemoClinicFlow, AReceptionIsSavedAndReadBackWithItsRowsAtTheServicesTariff) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    // The tariff of service 201 for insurer 2 is the service list's, not one price for all.
    auto tariff =
        open(1530, spParam({QStringLiteral("1403/01/05"), QStringLiteral("1001"), QStringLiteral("201"),
                            QStringLiteral("2"), QStringLiteral("21"), QStringLiteral("11"),
                            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                            QStringLiteral("12"), QString(), QString(), QString()}));
    ASSERT_EQ(tariff->recordCount(), 1);
    EXPECT_EQ(tariff->value(u"a_cost"), QStringLiteral("3800000"));

    QStringList header{QStringLiteral("0"),
                       QStringLiteral("1"),
                       QStringLiteral("0"),
                       QStringLiteral("1403/01/05"),
                       QStringLiteral("1001"),
                       QStringLiteral("11"),
                       QStringLiteral("11"),
                       QStringLiteral("0"),
                       QString(),
                       QString(),
                       QStringLiteral("0"),
                       QStringLiteral("0")};
    header << QStringList(6) << QStringLiteral("two rows");
    const int idHdr = exec(3621, prefix + QLatin1Char(',') + spParam(header));
    ASSERT_GT(idHdr, 0);
    QList<int> rows;
    for (const char* cs : {"101", "201"}) {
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
    readRows->first();
    EXPECT_EQ(readRows->value(u"cs"), QStringLiteral("101"));
    EXPECT_EQ(readRows->value(u"id_reception"), QString::number(rows[0]));
    readRows->next();
    EXPECT_EQ(readRows->value(u"cs"), QStringLiteral("201"));

    // The desk lists the person's rows with their header's date; a cancelled row leaves the filtered list.
    auto rowIds = [&](int operation) {
        auto listed = open(operation, spParam({QStringLiteral("1001"), QStringLiteral("12")}));
        QStringList ids;
        for (listed->first(); !listed->eof(); listed->next())
            ids << listed->value(u"id_reception");
        return ids;
    };
    const QString first = QString::number(rows[0]);
    const QString second = QString::number(rows[1]);
    EXPECT_TRUE(rowIds(2533).contains(first));
    ASSERT_GT(exec(3638, prefix + QLatin1Char(',') + spParam({first})), 0);
    EXPECT_FALSE(rowIds(2539).contains(first));
    EXPECT_TRUE(rowIds(2539).contains(second));
    EXPECT_TRUE(rowIds(2533).contains(first));
    ASSERT_GT(exec(3629, prefix + QLatin1Char(',') + spParam({QString::number(idHdr), second})), 0);
    EXPECT_FALSE(rowIds(2533).contains(second));
}

TEST_F(DemoClinicFlow, TheStockDocumentAskedForIsTheOneReturned) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
    const QString head = spParam({QStringLiteral("77"), QStringLiteral("1001"), QStringLiteral("1"),
                                  QStringLiteral("1"), QStringLiteral("1403/01/05"), QStringLiteral("new"),
                                  QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12")});
    const int first = exec(3223, head);
    const int second = exec(3223, head);
    ASSERT_GT(first, 0);
    ASSERT_EQ(second, first + 1);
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

    const auto asked = open(3226, spParam({QString::number(first), QStringLiteral("12")}));
    ASSERT_EQ(asked->recordCount(), 1);
    EXPECT_EQ(asked->value(u"wh_hdr"), QString::number(first));
    EXPECT_EQ(open(3236, spParam({QString::number(first), QStringLiteral("12")}))->recordCount(), 1);
    EXPECT_EQ(open(3226, spParam({QString::number(second), QStringLiteral("12")}))->value(u"wh_hdr"),
              QString::number(second));
}

TEST_F(DemoClinicFlow, AUsersPermissionsAreGrantedAndTakenBack) {
    if (!start(true))
        GTEST_SKIP() << "kv_demo_server is not built beside the tests";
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
    EXPECT_GT(exec(2461, spParam({QStringLiteral("1001"), before.first(), QStringLiteral("12")})), 0);
    EXPECT_FALSE(codesOf(QStringLiteral("1001")).contains(before.first()));
}

// Every column the demo answers show in a grid has a Persian title, and no
// shorter entry of the table shadows it (a title is looked up by its beginning).
TEST(DemoTranslations, EveryColumnOfTheDemoAnswersHasAPersianTitle) {
    const QDir dir(answersFolder());
    // Settings, login and status answers fill no grid.
    const QSet<QString> notShown{"1500", "1553", "1112", "1512"};
    QSet<QString> columns;
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        if (notShown.contains(QFileInfo(name).completeBaseName()))
            continue;
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        for (const QJsonValue row :
             QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("Data")].toArray())
            for (const QString& key : row.toObject().keys())
                if (!key.startsWith(QLatin1String("s_")) && !key.startsWith(QLatin1String("user_login_")))
                    columns.insert(key);
    }
    QFile table(dir.filePath(QStringLiteral("1512.json")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QJsonArray entries =
        QJsonDocument::fromJson(table.readAll()).object()[QStringLiteral("Data")].toArray();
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
        EXPECT_TRUE(title.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))))
            << qPrintable(column);
    }
}

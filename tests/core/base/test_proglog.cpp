/*
 * Checks the program log: Write_Prog_Log appends timestamped lines to an hourly file under the
 * program folder's Temp directory, masks registered secrets and credential fields, and hands each
 * line to an optional log-window callback. The fixture points the program folder at a temporary
 * directory, turns the log on and empties the secret list before each test, so file names and
 * contents can be compared exactly. Lines written on worker threads reach the callback only after
 * the main event loop runs. A write failure is reported through the interaction layer without
 * throwing. The Stamps tests cover the compact date, time and server-date helpers and IsInteger.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "tests/support/recordinginteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace kv;

namespace {

const QDate may21(2023, 5, 21);

class ProgLogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override {
        // The trailing slash matters because log files land under this folder in Temp/, inside the
        // temporary directory.
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        programState().logOn = true;
        clearLogSecrets();
    }
    void TearDown() override {
        clearLogSecrets();
        // Lines that worker threads handed to the main thread are delivered here, to no window.
        programState().logWindowSink = nullptr;
        QCoreApplication::processEvents();
    }

    QString logFile(const QString& name) const { return dir.filePath(QStringLiteral("Temp/") + name); }
    // Reads a log file back line by line and drops the empty piece after the final newline. A
    // missing file yields an empty list.
    QStringList linesOf(const QString& name) const {
        QFile f(logFile(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

} // namespace

TEST_F(ProgLogTest, OneFilePerHourWithoutLeadingZero) {
    Write_Prog_Log(QStringLiteral("first"), QDateTime(may21, QTime(9, 5, 7)));
    Write_Prog_Log(QStringLiteral("second"), QDateTime(may21, QTime(10, 0, 1)));
    // The hour is not zero-padded, so name order puts _10 before _9. The date 21 May 2023 reads
    // 2023521.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Temp"))).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("P_Log_2023521_10.txt"), QStringLiteral("P_Log_2023521_9.txt")}));
    EXPECT_EQ(linesOf(QStringLiteral("P_Log_2023521_9.txt")), QStringList{QStringLiteral("09:05:07  first")});
    EXPECT_EQ(linesOf(QStringLiteral("P_Log_2023521_10.txt")),
              QStringList{QStringLiteral("10:00:01  second")});
    // progLogFilePath computes the same path without writing anything, and midnight is hour 0.
    EXPECT_EQ(progLogFilePath(QDateTime(may21, QTime(0, 0))), logFile(QStringLiteral("P_Log_2023521_0.txt")));
}

TEST_F(ProgLogTest, WithTheLogOffNothingIsCreatedOrShown) {
    // With the switch off, the Temp folder is never created and the sink is never called, whether
    // or not a timestamp is passed.
    programState().logOn = false;
    int shown = 0;
    programState().logWindowSink = [&](const QString&) { ++shown; };
    Write_Prog_Log(QStringLiteral("ignored"));
    Write_Prog_Log(QStringLiteral("ignored"), QDateTime(may21, QTime(9, 0)));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Temp"))).exists());
    EXPECT_EQ(shown, 0);
}

TEST_F(ProgLogTest, AppendingKeepsEarlierLinesAndPersianText) {
    QDir().mkpath(dir.filePath(QStringLiteral("Temp")));
    {
        QFile f(logFile(QStringLiteral("P_Log_2023521_17.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This earlier line is written directly rather than through the logger, to show that the
        // logger appends to an existing hourly file instead of truncating it.
        f.write("17:00:00  written before\n");
    }
    // Non-ASCII text must come back intact, because linesOf decodes the file as UTF-8.
    Write_Prog_Log(QStringLiteral("id=2465 sp_param='علی'"), QDateTime(may21, QTime(17, 9, 32)));
    Write_Prog_Log(QStringLiteral("last"), QDateTime(may21, QTime(17, 59, 59)));
    EXPECT_EQ(
        linesOf(QStringLiteral("P_Log_2023521_17.txt")),
        (QStringList{QStringLiteral("17:00:00  written before"),
                     QStringLiteral("17:09:32  id=2465 sp_param='علی'"), QStringLiteral("17:59:59  last")}));
}

TEST_F(ProgLogTest, SecretsNeverReachTheFileOrTheWindow) {
    QStringList shown;
    programState().logWindowSink = [&](const QString& line) { shown << line; };
    // A registered secret is replaced by *** in both the file line and the window line.
    addLogSecret(QStringLiteral("tok-123"));
    addLogSecret(QStringLiteral("pass"));
    addLogSecret(QStringLiteral("pass-long")); // holds another secret: masked whole
    addLogSecret(QString());                   // ignored, or every gap would be masked

    const QDateTime at(may21, QTime(11, 0, 0));
    Write_Prog_Log(QStringLiteral("sp_param='tok-123','7','pass','pass-long'"), at);
    // Clearing the list unmasks later lines, as the second expected line shows.
    clearLogSecrets();
    Write_Prog_Log(QStringLiteral("after clearing: pass"), at);

    const QStringList expected{QStringLiteral("11:00:00  sp_param='***','7','***','***'"),
                               QStringLiteral("11:00:00  after clearing: pass")};
    EXPECT_EQ(linesOf(QStringLiteral("P_Log_2023521_11.txt")), expected);
    EXPECT_EQ(shown, expected);
}

TEST_F(ProgLogTest, PasswordAndTokenFieldsAreMaskedByNameAndShortSecretsOnlyWhole) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // Credential fields are masked by the name before "=" up to the next separator, and an empty
    // value is left as it is. A name with no "=" after it is not treated as a field.
    const Case cases[] = {
        {"http://h/kv?id=1112&username=demo&password=p4ss", "http://h/kv?id=1112&username=demo&password=***"},
        {"id=3000&sp_param='x'&Login_User_Token=abc&Login_User_cp=12",
         "id=3000&sp_param='x'&Login_User_Token=***&Login_User_cp=12"},
        {"token=abc lucp=7 Auto_Login_Password=zz", "token=*** lucp=7 Auto_Login_Password=***"},
        {"password=&Login_User_Token=", "password=&Login_User_Token="}, // nothing to hide
        {"take_token_ticketing_remot_server   ", "take_token_ticketing_remot_server   "},
        // With the one-character secret "1": only where it stands whole.
        {"1112  id=1112 Login_User_cp=12", "1112  id=1112 Login_User_cp=12"},
        {"sp_param='1','12','x1'", "sp_param='***','12','x1'"},
    };
    const QDateTime at(may21, QTime(14, 0, 0));
    QStringList expected;
    {
        // ScopedLogSecret registers the secret only for its own lifetime. A one-character secret
        // is masked only where it forms a whole value, as '1' does, so 1112, 12 and x1 keep their
        // digits.
        const ScopedLogSecret typed(QStringLiteral("1"));
        for (const Case& c : cases) {
            Write_Prog_Log(QString::fromUtf8(c.text), at);
            expected << QStringLiteral("14:00:00  ") + QString::fromUtf8(c.logged);
        }
    }
    // The typed secret served its exchange only.
    Write_Prog_Log(QStringLiteral("sp_param='1'"), at);
    expected << QStringLiteral("14:00:00  sp_param='1'");
    EXPECT_EQ(linesOf(QStringLiteral("P_Log_2023521_14.txt")), expected);
}

TEST_F(ProgLogTest, ConcurrentWritersLoseNoLine) {
    // 8 threads × 250 lines give 2000 lines in one hourly file. The count shows that no line was
    // lost, and the prefix and distinct checks show that no line was torn or merged with another.
    constexpr int threads = 8;
    constexpr int perThread = 250;
    const QDateTime at(may21, QTime(12, 0, 0));
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(QThread::create([t, at] {
            for (int i = 0; i < perThread; ++i)
                Write_Prog_Log(QStringLiteral("thread %1 line %2").arg(t).arg(i), at);
        }));
        workers.back()->start();
    }
    for (auto& w : workers)
        ASSERT_TRUE(w->wait(60000));

    const QStringList lines = linesOf(QStringLiteral("P_Log_2023521_12.txt"));
    EXPECT_EQ(lines.size(), threads * perThread);
    QSet<QString> distinct;
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("12:00:00  thread "))) << line.toStdString();
        distinct.insert(line);
    }
    EXPECT_EQ(distinct.size(), threads * perThread);
}

TEST_F(ProgLogTest, TheWindowGetsWorkerLinesOnTheMainThread) {
    QStringList shown;
    bool allOnMainThread = true;
    programState().logWindowSink = [&](const QString& line) {
        allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
        shown << line;
    };
    const QDateTime at(may21, QTime(13, 1, 2));
    // On the main thread the sink is called at once, inside Write_Prog_Log.
    Write_Prog_Log(QStringLiteral("main"), at);
    EXPECT_EQ(shown, QStringList{QStringLiteral("13:01:02  main")}); // at once on the main thread

    std::unique_ptr<QThread> worker(QThread::create([at] { Write_Prog_Log(QStringLiteral("worker"), at); }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_EQ(shown.size(), 1); // not yet: it waits for the main thread's event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("13:01:02  main"), QStringLiteral("13:01:02  worker")}));
    EXPECT_TRUE(allOnMainThread);

    // A window closed while a line was on its way gets nothing.
    worker.reset(QThread::create([at] { Write_Prog_Log(QStringLiteral("late"), at); }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    // Clearing the sink before the queued line is delivered must drop that line, so the sink is
    // read when the queued event runs, not when the line was written.
    programState().logWindowSink = nullptr;
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(ProgLogTest, ALogThatCannotBeWrittenIsReportedOnceAndNeverRaises) {
    kv::test::RecordingInteraction ui;
    // A plain file named Temp makes the log folder impossible to create.
    QFile blocker(dir.filePath(QStringLiteral("Temp")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QStringList shown;
    programState().logWindowSink = [&](const QString& line) { shown << line; };
    const QDateTime at(may21, QTime(9, 0));
    EXPECT_NO_THROW(Write_Prog_Log(QStringLiteral("x"), at));
    EXPECT_NO_THROW(Write_Prog_Log(QStringLiteral("y"), at));
    // Two failing writes give a single message, and that message names the Temp path.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(dir.filePath(QStringLiteral("Temp"))))
        << ui.messages()[0].toStdString();
    EXPECT_EQ(shown.size(), 2); // the open log window still gets the lines

    // A worker thread neither raises nor shows anything itself; once the log
    // works again, a new failure is reported again, on the main thread.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Temp"))));
    // This write succeeds, which resets the reported state before the blocking file is put back.
    Write_Prog_Log(QStringLiteral("written"), at);
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("Temp"))).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui.clear();
    bool raised = false;
    std::unique_ptr<QThread> worker(QThread::create([&raised, at] {
        try {
            Write_Prog_Log(QStringLiteral("from a worker"), at);
            Write_Prog_Log(QStringLiteral("again"), at);
        } catch (...) {
            raised = true;
        }
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_FALSE(raised);
    // The worker shows nothing itself: its report is queued to the main thread, and two failing
    // lines still give one message.
    EXPECT_TRUE(ui.messages().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST(Stamps, CompactDateAndTimeTexts) {
    // The fields are joined with no padding, so 2023, 5, 21, 17, 9, 32 and 45 ms give
    // 20235211793245.
    EXPECT_EQ(Time_Stamp_Text(QDateTime(may21, QTime(17, 9, 32, 45))), QStringLiteral("20235211793245"));
    EXPECT_EQ(Date_Stamp_Text(may21), QStringLiteral("2023521"));
    EXPECT_EQ(Date_Stamp_Text(QDateTime(may21, QTime(17, 9, 32, 45))), QStringLiteral("2023521"));
    EXPECT_EQ(Time_Stamp_Text(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))),
              QStringLiteral("20241231235959999"));
    // Not unique across dates: 11 January and 1 November read the same.
    EXPECT_EQ(Date_Stamp_Text(QDate(2023, 1, 11)), Date_Stamp_Text(QDate(2023, 11, 1)));
    // With no argument, the date stamp uses today's date.
    EXPECT_EQ(Date_Stamp_Text(), Date_Stamp_Text(QDate::currentDate()));
}

TEST(Stamps, ServerDateDigits) {
    struct Case {
        const char* serverDate;
        const char* digits;
    };
    // Digits come only from the yyyy/mm/dd shape with a two-digit month and day, with the slashes
    // removed. Any other shape, or an empty server date, gives an empty text.
    for (const Case& c : {Case{"1402/10/08", "14021008"}, Case{"1402/1/8", ""}, Case{"", ""},
                          Case{"1399/12/12", "13991212"}, Case{"1402-10-08", ""}}) {
        SCOPED_TRACE(c.serverDate);
        // Server_Date_Digits reads programState().serverDate, which this line sets for each case.
        programState().serverDate = QString::fromLatin1(c.serverDate);
        EXPECT_EQ(Server_Date_Digits(), QString::fromLatin1(c.digits));
    }
}

TEST(Stamps, IsIntegerMeansA32BitSignedNumber) {
    struct Case {
        const char* text;
        bool integer;
    };
    // The accepted range is exactly that of a signed 32-bit int. A leading sign is allowed, but
    // spaces, decimals and letters are not.
    for (const Case& c : {Case{"12", true}, Case{"", false}, Case{"1.5", false}, Case{"2147483647", true},
                          Case{"2147483648", false}, Case{"-2147483648", true}, Case{"-2147483649", false},
                          Case{"+7", true}, Case{"-0", true}, Case{"abc", false}, Case{"12a", false},
                          Case{" 12", false}, Case{"99999999999999999999", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsInteger(QString::fromLatin1(c.text)), c.integer);
    }
}

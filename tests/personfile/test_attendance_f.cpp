/*
 * Checks the attendance window against a scripted server. When shown, the window loads the staff
 * list with operation 1537 and today's entries with 2493. Each test scripts the server's answer
 * and queues a Yes for the confirmation, then presses a button. It then compares the operations
 * sent, as pairs of operation id and quoted parameter text. The fixture sets the session prefix
 * before any window is built, because the first request sends that prefix as its whole parameter.
 */
#include "core/ui/datagrid.h"
#include "personfile/internal/attendance_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>

using namespace kv;
using namespace kv::test;

namespace {

// The staff-list request carries this text verbatim, so tests compare it as the parameter of 1537.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class Attendance : public PersonFileTest {
protected:
    // The staff answer has three rows. Two of them contain both "ali" and "reza", which lets the
    // filter test narrow the list from 3 to 2. The day answer is one entry, id 300 for person 21
    // with kind 2, which the edit and delete tests act on.
    void SetUp() override {
        PersonFileTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        server.answerRows(1537, {Row{{"cp", "21"}, {"np", "ali reza karimi"}}, Row{{"cp", "22"}, {"np", "reza ali"}},
                                 Row{{"cp", "23"}, {"np", "hamid"}}});
        server.answerRows(2493, {Row{{"id_atten", "300"}, {"cp", "21"}, {"sdate", "1402/05/09"},
                                     {"stime", "08:05"}, {"c_kind", "2"}}});
    }
    // Login_Session() outlives the fixture, so the prefix is cleared before the base teardown.
    void TearDown() override {
        Login_Session().sessionPrefix.clear();
        PersonFileTest::TearDown();
    }
    // Writes raw bytes into the fixture's temporary folder and returns the path even if opening
    // failed; that failure is only recorded. The file is closed when f leaves scope, before any
    // window reads it.
    QString writeFile(const char* name, const QByteArray& bytes) {
        const QString path = dir.path() + u'/' + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

} // namespace

TEST_F(Attendance, AnEditedEntryIsSavedWithKindOne) {
    Tattendance_f window;
    window.show();
    // The day search puts the server date in the second of four slots and user 12 in the last.
    EXPECT_EQ(sent(), (QList<P>{P{"1537", prefix}, P{"2493", "'','1402/05/09','','12'"}}));
    server.clearRequests();
    // Update keeps the kind box read-only at 2, but the save below still sends kind 1. The
    // parameters are id 300, person 21, the date, the retyped time 09:07, kind 1 and user 12. A
    // reload of the day follows.
    child<QPushButton>(window, "BB_update")->click();
    EXPECT_EQ(box(window, "DBE_c_kind")->text(), QStringLiteral("2"));
    EXPECT_TRUE(box(window, "DBE_c_kind")->isReadOnly());
    QLineEdit* time = box(window, "DBE_stime");
    time->clear();
    QTest::keyClicks(time, "09:07");
    server.answerStatus(2494, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Save")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2494", "'300','21','1402/05/09','09:07','1','12'"},
                                P{"2493", "'','1402/05/09','','12'"}}));
    // A disabled Save shows that the accepted save left edit mode.
    EXPECT_FALSE(child<QPushButton>(window, "BB_Save")->isEnabled());
}

// A server status of "0" does not stop the reload. The question embeds the record id 300 with the
// exact spacing shown.
TEST_F(Attendance, ADeleteReloadsTheDayWhateverTheServerSaid) {
    Tattendance_f window;
    window.show();
    server.clearRequests();
    server.answerStatus(2495, "0");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Del")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2495", "'300','12'"}, P{"2493", "'','1402/05/09','','12'"}}));
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("  Delete Record :  300   ? ")});
}

TEST_F(Attendance, ANewEntryStartsTodayWithHoursAndMinutes) {
    Tattendance_f window;
    window.show();
    server.clearRequests();
    child<QPushButton>(window, "BB_Insert")->click();
    EXPECT_EQ(box(window, "DBE_sdate")->text(), QStringLiteral("1402/05/09"));
    // The time comes from the clock, so only its HH:mm shape is checked, not its value.
    EXPECT_TRUE(QTime::fromString(box(window, "DBE_stime")->text(), QStringLiteral("HH:mm")).isValid());
    QTest::keyClicks(box(window, "DBE_cp"), "22");
    server.answerStatus(2491, "0");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Save")->click();
    // Status "0" here means no reload follows, so exactly one request is sent. The date and time
    // slots (1 and 2) depend on the day and clock and are skipped. Slot 0 holds the typed person
    // 22, and slots 3 onward hold kind 1 and user 12.
    ASSERT_EQ(sent().size(), 1);
    const QStringList values = FormTest::paramValues(sent()[0].second);
    EXPECT_EQ(sent()[0].first, QStringLiteral("2491"));
    EXPECT_EQ(values.value(0), QStringLiteral("22"));
    EXPECT_EQ(values.mid(3), (QStringList{"1", "12"}));
    // A refused save stays in edit.
    EXPECT_TRUE(child<QPushButton>(window, "BB_Save")->isEnabled());
}

// A slashed date fills the second slot, plain digits fill the first, and anything else sends
// nothing. The person box then trims its text: " 21 " sends 2496 with '21','12', while "x1" only
// shows a message.
TEST_F(Attendance, TheKeyOrDateBoxSearchesByDateKeyOrNothing) {
    Tattendance_f window;
    window.show();
    QLineEdit* key = box(window, "E_Search_Id_or_Date");
    struct Case {
        const char* typed;
        QList<P> posted;
    };
    const Case cases[] = {{"1402/01/05", {P{"2493", "'','1402/01/05','','12'"}}},
                          {"123", {P{"2493", "'123','','','12'"}}},
                          {"12a", {}}};
    for (const Case& c : cases) {
        server.clearRequests();
        key->setText(QString::fromLatin1(c.typed));
        enter(key);
        EXPECT_EQ(sent(), c.posted) << c.typed;
    }
    server.clearRequests();
    key->clear();
    QLineEdit* cp = box(window, "E_cp");
    cp->setText(QStringLiteral("x1"));
    child<QPushButton>(window, "BB_Search")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" no cp to select")});
    cp->setText(QStringLiteral(" 21 "));
    enter(cp);
    EXPECT_EQ(sent(), (QList<P>{P{"2496", "'21','12'"}}));
}

// The space and backspace are key events that leave the box empty, after which all three staff
// rows show again.
TEST_F(Attendance, TheStaffFilterNeedsBothNames) {
    Tattendance_f window;
    window.show();
    QTest::keyClicks(box(window, "E_Search_Per"), "ali reza");
    auto* staff = child<QComboBox>(window, "DBLCB_np");
    EXPECT_EQ(staff->count(), 2);
    box(window, "E_Search_Per")->clear();
    QTest::keyClick(box(window, "E_Search_Per"), Qt::Key_Space);
    QTest::keyClick(box(window, "E_Search_Per"), Qt::Key_Backspace);
    EXPECT_EQ(staff->count(), 3);
}

// The same text is written once as UTF-8 with a byte order mark and once in Windows-1256. Both
// must send identical text. Leading blank lines are dropped, the empty line between a and b gives
// "&&", and the final newline adds nothing.
TEST_F(Attendance, ADeviceFileIsSentAsOneTextWhateverItsEncoding) {
    const QString text = QStringLiteral("\n  \na 08:00 علي\n\nb\n");
    QStringEncoder arabic("windows-1256");
    const QString marked = writeFile("marked.txt", QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    const QString windows = writeFile("windows.txt", arabic.encode(text));
    Tattendance_f window;
    window.show();
    for (const QString& path : {marked, windows}) {
        server.clearRequests();
        ui.clear();
        // The status "2" is the count shown in the second message. After the import the key box
        // holds the server date again.
        server.answerStatus(2498, "2");
        ui.files.enqueue(path);
        window.findChild<QAction*>(QStringLiteral("MN_Import_Data"))->trigger();
        EXPECT_EQ(sent(), (QList<P>{P{"2498", QStringLiteral("'a 08:00 علي&&b','12'")}})) << path.toStdString();
        ASSERT_EQ(ui.messages().size(), 2);
        EXPECT_TRUE(ui.messages()[1].startsWith(QStringLiteral("  تعداد رکورد ثبت شده \n\r2\n\r")));
        EXPECT_EQ(box(window, "E_Search_Id_or_Date")->text(), QStringLiteral("1402/05/09"));
    }
    // A cancelled choice sends nothing.
    server.clearRequests();
    // No path is queued this time, so the file choice comes back cancelled.
    window.findChild<QAction*>(QStringLiteral("MN_Import_Data"))->trigger();
    EXPECT_TRUE(sent().isEmpty());
    // Changing tab and closing the window must not send any request either.
    auto* tabs = window.findChild<QTabWidget*>();
    tabs->setCurrentIndex(0);
    window.close();
    EXPECT_TRUE(sent().isEmpty());
}

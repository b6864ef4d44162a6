/*
 * Drives the picker dialogs and their helper rules against a fixture server, which answers request
 * ids with canned rows, status or text and records every request it gets. After each dialog runs,
 * the tests check three things: the requests sent (id plus parameter text), what the shared
 * program state and login session hold, and the messages and questions seen by the recording
 * interaction. PickerTest prepares everything a dialog needs before any window is made: tables
 * reset, the program folder set to a temporary directory, the port aimed at the fixture server,
 * and a known login session. The marking, shift-window and filtered-collection rules are tested
 * without windows first. The expert, service, user and branch/shift dialogs are then driven
 * through their named child widgets, and a last test covers when PopupComboBox emits closedUp.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/branchshiftpicker.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/markingpicker.h"
#include "core/ui/openers.h"
#include "core/ui/pickerrules.h"
#include "core/ui/userpicker.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/modalwindows.h"
#include "tests/support/recordinginteraction.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::Row;

namespace {

using Sent = QList<QPair<QString, QString>>;

// Shared fixture. dir and server are members, so they exist before SetUp points the configuration
// at them. ui records shown messages and questions and hands out queued answers; the tests treat a
// question with no queued answer as answered No.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tables are reset before and after each test, so lookup rows added by one test (such as
        // BranchShift's) cannot carry over into the next.
        resetMainTables();
        // The folder is given with a trailing slash. Files the dialogs write, such as the expert
        // picker's Location_Size file, then land under this temporary directory, which the test
        // can read back.
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        // Aims Port_01 at the fixture server, so the dialogs' requests get the canned replies and
        // are recorded for sent().
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        // These values show up in the expected parameter texts. userCodeText 12 is the whole 1565
        // parameter ('12'). The 2808 parameter starts with token, user, shift, branch, computer
        // name, IP placeholder and machine id in this order.
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOK");
        s.shiftCodeText = QStringLiteral("1");
        s.branchCodeText = QStringLiteral("2");
        s.computerName = QStringLiteral("PC-7");
        s.machineIpPlaceholder = QStringLiteral("Machine#IP");
        s.machineId = QStringLiteral("mid");
        // The prefix is built only after the fields above are set, so it is made from the
        // fixture's values.
        s.sessionPrefix = s.buildSessionPrefix();
    }
    void TearDown() override { resetMainTables(); }

    // Reduces each recorded request to its id and parameter text, in the order the server got
    // them, so one comparison can check the whole exchange.
    Sent sent() const {
        Sent out;
        for (const auto& r : server.requests())
            out << qMakePair(r.id(), r.spParam());
        return out;
    }
    // Looks up a child by object name. When it is absent, EXPECT_TRUE records a failure naming it
    // but lets the test go on, and nullptr is returned as found.
    template <typename T> T* child(const QWidget& window, const char* name) {
        auto* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The cell in column 1 is the target. In the expert grid that column is read-only (see the
    // flags checks), so no editor opens there.
    static void doubleClickRow(DataGrid* grid, int row) {
        // As a mouse does it: a click, then the double-click on the same cell.
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    QTemporaryDir dir;
    FixtureServer server;
    test::RecordingInteraction ui;
};

// Three experts, none marked, with display order 1 to 3 in vo. The expected codes 12,15,20 and
// names Dr A to Dr C in the tests come from these rows, in this order.
QList<Row> expertRows() {
    return {{{"selected", "0"}, {"cp", "12"}, {"np_expert", "Dr A"}, {"vo", "1"}},
            {{"selected", "0"}, {"cp", "15"}, {"np_expert", "Dr B"}, {"vo", "2"}},
            {{"selected", "0"}, {"cp", "20"}, {"np_expert", "Dr C"}, {"vo", "3"}}};
}

} // namespace

// ---- rules

TEST(PickerRules, APreviousChoiceIsMarkedCodeByCode) {
    // A two-field list built by hand with selected first, so the rules run without any window or
    // server.
    DataSet list;
    list.addField("selected");
    list.addField("cp");
    list.open();
    for (const char* cp : {"12", "15", "20"})
        list.appendRecord({"0", cp});
    QList<int> missing;
    const auto note = [&](int code) { missing << code; };
    // An empty previous choice marks nothing, and collection gives an empty code text.
    markPreviousChoice(list, "cp", "", note);
    EXPECT_EQ(collectMarked(list, "cp", "cp").codes, "");
    // Blanks around the pieces are ignored, and the order given does not matter. ' 20 , 12 ' marks
    // 20 and 12, and collection returns them in list order as 12,20.
    markPreviousChoice(list, "cp", " 20 , 12 ", note);
    EXPECT_EQ(collectMarked(list, "cp", "cp").codes, "12,20");
    EXPECT_TRUE(missing.isEmpty());
    // Clears every mark, so the next call starts from none.
    setAllSelected(list, false);

    // Marking stops at a piece that is not a code; the codes before it are marked.
    EXPECT_THROW(markPreviousChoice(list, "cp", "15,99,x,20", note), ConversionError);
    // 99 is a number with no row, so it goes to the note callback and marking goes on. Then x
    // throws ConversionError before 20 is reached, leaving only 15 marked.
    EXPECT_EQ(missing, QList<int>{99});
    EXPECT_EQ(collectMarked(list, "cp", "cp").codes, "15");
}

// Both ends of a window count as inside. For 07:00 to 14:00, 07:00 and 14:00 are covered while
// 06:59 and 14:01 are not.
TEST(PickerRules, AShiftWindowIncludesBothEnds) {
    struct Case {
        const char* time;
        bool covered;
    };
    for (const Case c :
         {Case{"06:59", false}, {"07:00", true}, {"10:30", true}, {"14:00", true}, {"14:01", false}}) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(shiftCoversTime("07:00", "14:00", c.time), c.covered);
    }
    DataSet shifts;
    for (const char* f : {"c_shift", "n_shift", "from_time", "to_time"})
        shifts.addField(f);
    shifts.open();
    shifts.appendRecord({"1", "morning", "07:00", "14:00"});
    shifts.appendRecord({"2", "evening", "14:00", "21:00"});
    // 14:00 lies in both windows, and the first row in table order wins, giving 1. 14:30 fits only
    // shift 2, and 22:00 fits none, giving an empty code.
    EXPECT_EQ(firstShiftAt(shifts, "14:00"), "1");
    EXPECT_EQ(firstShiftAt(shifts, "14:30"), "2");
    EXPECT_EQ(firstShiftAt(shifts, "22:00"), "");
    // With 2 the evening window 14:00 to 21:00 is checked: 21:00 is its closing end and valid,
    // while 13:59 is before it. 0 and 3 match no shift and are never valid.
    EXPECT_TRUE(isValidShift(shifts, 2, "21:00"));
    EXPECT_FALSE(isValidShift(shifts, 2, "13:59"));
    EXPECT_FALSE(isValidShift(shifts, 0, "10:00"));
    EXPECT_FALSE(isValidShift(shifts, 3, "10:00"));
}

// Collection looks past the filter. The search for 'vis' leaves one visible row (visit, unmarked),
// yet both marked rows, 3 and 7, come back in list order.
TEST(PickerRules, MarkedRowsComeBackInListOrderWhateverTheFilter) {
    DataSet list;
    for (const char* f : {"selected", "cs", "ns"})
        list.addField(f);
    list.open();
    list.appendRecord({"1", "3", "x-ray"});
    list.appendRecord({"0", "5", "visit"});
    list.appendRecord({"1", "7", "filling"});
    list.setFilter(nameSearch("ns", "vis"));
    list.setFiltered(true);
    EXPECT_EQ(list.recordCount(), 1);
    const MarkedRows marked = collectMarked(list, "cs", "ns");
    EXPECT_EQ(marked.codes, "3,7");
    // Names are joined with the two characters \n\r; codes are joined with commas and no blanks.
    EXPECT_EQ(marked.names, "x-ray\n\rfilling");
    // All three rows count again afterwards, so collectMarked leaves the list unfiltered.
    EXPECT_EQ(list.recordCount(), 3);
    // A search of blanks only gives an empty filter text.
    EXPECT_TRUE(nameSearch("ns", "   ").isEmpty());
}

// ---- the expert picker

TEST_F(PickerTest, ExpertPickerMarksAPreviousChoiceAndReturnsItInListOrder) {
    // Every 1565 request is answered with the three experts.
    server.answerRows(1565, expertRows());
    // A previous choice of 15 and 12, plus a stale current code of 99. Showing the window should
    // mark both rows and reset the current code to 0.
    programState().expert_select_codes = "15,12";
    programState().selected_cp_expert = 99;
    Texpert_f window;
    window.show();
    // The list is asked for once, with the quoted user code as the only parameter.
    EXPECT_EQ(sent(), (Sent{{"1565", "'12'"}}));
    EXPECT_EQ(programState().selected_cp_expert, 0);
    auto* grid = child<DataGrid>(window, "DBG_expert");
    // Marked rows are money green while the list holds two rows or more.
    EXPECT_EQ(grid->backgroundAt(0, 0), moneyGreen);
    // The colour covers the whole row: row 1 (code 15) is green in column 2 too. Row 2 (code 20,
    // unmarked) has no background.
    EXPECT_EQ(grid->backgroundAt(1, 2), moneyGreen);
    EXPECT_EQ(grid->backgroundAt(2, 0), std::nullopt);
    // Code and name cannot be typed over; the mark and the order can.
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 3)) & Qt::ItemIsEditable);

    // Dr C is made current without being marked. Its code comes back alone as selected_cp_expert,
    // while the marked set stays 12 and 15.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QTest::mouseClick(child<QPushButton>(window, "BB_expert_select"), Qt::LeftButton);
    // Codes come back in list order, 12 before 15, not in the order they were given.
    EXPECT_EQ(programState().expert_select_codes, "12,15");
    EXPECT_EQ(programState().expert_select_names, "Dr A\n\rDr B");
    EXPECT_EQ(programState().selected_cp_expert, 20);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PickerTest, ExpertPickerReportsAMissingCodeAndCountsRowsHiddenBySearch) {
    server.answerRows(1565, expertRows());
    // 15 exists but 99 does not, so showing the window reports 99 once through the missing-code
    // message.
    programState().expert_select_codes = "15,99";
    Texpert_f window;
    window.show();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" کد متخصص انتخاب شده قبلی پیدا نشد 99")});

    // Search for Dr C and mark it by double-click: Dr B, hidden now, still counts.
    QTest::keyClicks(child<QLineEdit>(window, "E_Search_Expert"), "C");
    auto* grid = child<DataGrid>(window, "DBG_expert");
    // Typing C leaves Dr C as the only row shown.
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->backgroundAt(0, 0), std::nullopt); // one row shows no marking colour
    doubleClickRow(grid, 0);
    QTest::mouseClick(child<QPushButton>(window, "BB_expert_select"), Qt::LeftButton);
    // Dr B, marked from the previous choice, joins Dr C in list order, giving 15,20.
    EXPECT_EQ(programState().expert_select_codes, "15,20");
    EXPECT_EQ(programState().expert_select_names, "Dr B\n\rDr C");

    // Select all and un select all walk the rows the list shows.
    programState().expert_select_codes.clear();
    Texpert_f again;
    again.show();
    QTest::mouseClick(child<QPushButton>(again, "BB_select_all"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(again, "BB_expert_select"), Qt::LeftButton);
    // No search is typed in this window, so all three rows are shown and all are marked.
    EXPECT_EQ(programState().expert_select_codes, "12,15,20");
}

TEST_F(PickerTest, ExpertPickerSendsTheCurrentRowsOrderAfterTheQuestion) {
    server.answerRows(1565, expertRows());
    server.answerStatus(2808, "1");
    Texpert_f window;
    window.show();
    auto* grid = child<DataGrid>(window, "DBG_expert");
    // Row 1 (code 15) is made current and its order in column 3 set to 9; the update uses the
    // current row's code and order.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(1, 3), "9"));
    auto* order = child<QPushButton>(window, "BB_Update_Order");
    QTest::mouseClick(order, Qt::LeftButton); // answered No
    // On No only the first list request has been sent.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral(" ترتیب نمایس بروز شود     ? ")});

    // Queues Yes for the next question.
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(order, Qt::LeftButton);
    // After Yes the update carries the session fields, then the current row's code 15 and its
    // order 9, and the list is fetched again with 1565.
    EXPECT_EQ(sent(), (Sent{{"1565", "'12'"},
                            {"2808", "'TOK','12','1','2','PC-7','Machine#IP','mid','15','9'"},
                            {"1565", "'12'"}}));
}

TEST_F(PickerTest, TheLocationSizeFileKeepsThePickersPlace) {
    // The file sits in the program folder under Temp and then a folder named for the form.
    const QString path = dir.path() + "/Temp/expert_f/expert_f_Location_Size.txt";
    {
        Texpert_f window;
        window.show();
        window.resize(500, 380);
        // Closing with reject still stores the window's place.
        window.reject();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    // The third stored line holds the height (380) and the fourth the width (500).
    EXPECT_EQ(lines[2].trimmed().toInt(), 380);
    EXPECT_EQ(lines[3].trimmed().toInt(), 500);
    // A freshly built window takes its size from the file before it is shown.
    Texpert_f reopened;
    EXPECT_EQ(reopened.size(), QSize(500, 380));
}

// ---- the service picker

TEST_F(PickerTest, ServicePickerCountsItsRowsInTheCaptionAndMarksThePreviousChoice) {
    // Two services: 7 is visit and 9 is x-ray.
    server.answerRows(1562, {{{"selected", "0"}, {"cs", "7"}, {"ns", "visit"}},
                             {{"selected", "0"}, {"cs", "9"}, {"ns", "x-ray"}}});
    // 9 is found and marked; 3 has no row and is reported.
    programState().service_select_codes = "9,3";
    Tservice_select_f window;
    window.show();
    EXPECT_EQ(sent(), (Sent{{"1562", "'12'"}}));
    // The caption carries the row count, 2, padded with blanks exactly as shown.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("  سرویس ها   2   "));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" کد سرویس انتخاب شده قبلی پیدا نشد 3")});
    // The blanks around ' vis ' do not stop it from finding visit.
    QTest::keyClicks(child<QLineEdit>(window, "E_Search_Ser"), " vis ");
    auto* grid = child<DataGrid>(window, "DBG_ser");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Here column 0, the mark, is read-only, unlike in the expert grid, so the row is marked by
    // double-click.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    doubleClickRow(grid, 0);
    QTest::mouseClick(child<QPushButton>(window, "BB_service_select"), Qt::LeftButton);
    // Double-clicking visit marks 7 beside the earlier 9, and list order gives 7,9.
    EXPECT_EQ(programState().service_select_codes, "7,9");
    EXPECT_EQ(programState().service_select_names, "visit\n\rx-ray");
}

// ---- the user picker

TEST_F(PickerTest, UserPickerSearchesByNameAndTakesTheRowUnderTheCursor) {
    // 2450 answers every search with the same two users, whatever text it gets.
    server.answerRows(2450, {{{"cp", "31"}, {"np", "Sara"}}, {{"cp", "32"}, {"np", "Reza"}}});
    // A stale code of 5 is reset to 0 when the window shows.
    programState().user_select_code = 5;
    Tuser_select_f window;
    window.show();
    EXPECT_EQ(programState().user_select_code, 0);
    auto* search = child<QLineEdit>(window, "E_Search_name_user");
    // Each key press sends a new search with the whole text so far, and clearing the box sends the
    // empty search again. The parameter is the text, an empty value, and the user code.
    QTest::keyClicks(search, "Re");
    search->clear();
    EXPECT_EQ(sent(), (Sent{{"2450", "'','','12'"},
                            {"2450", "'R','','12'"},
                            {"2450", "'Re','','12'"},
                            {"2450", "'','','12'"}}));
    auto* grid = child<DataGrid>(window, "DBG_2450");
    // Extended selection allows several rows to be chosen, yet Select takes only the current row.
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // Row 1 is Reza, code 32.
    QTest::mouseClick(child<QPushButton>(window, "BB_Select"), Qt::LeftButton);
    EXPECT_EQ(programState().user_select_code, 32);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The notice comes with every Select click, even one that succeeds.
    EXPECT_EQ(ui.messages(), QStringList{":) select multi user coming soon"});
}

// No rows are queued for 2450 here. Select on the empty grid sets no code and the window stays
// open, yet the notice still shows.
TEST_F(PickerTest, UserPickerWithAnEmptyListStaysOpenAndStillSaysSo) {
    Tuser_select_f window;
    window.show();
    QTest::mouseClick(child<QPushButton>(window, "BB_Select"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(programState().user_select_code, 0);
    EXPECT_EQ(ui.messages(), QStringList{":) select multi user coming soon"});
}

// ---- the branch and shift choice

namespace {

// Fills the branch and shift lookups in the main tables, which the dialog's combo boxes show. The
// server is given only the time answer, for 1011, before each window is built.
class BranchShift : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        MainTables& t = mainTables();
        t.CDS_lookup_branch.addField("c_branch");
        t.CDS_lookup_branch.addField("n_branch");
        t.CDS_lookup_branch.open();
        // Branch 4 comes first and is the one each test sees chosen when the window opens.
        t.CDS_lookup_branch.appendRecord({"4", QStringLiteral("مرکزی")});
        t.CDS_lookup_branch.appendRecord({"5", QStringLiteral("شعبه دو")});
        for (const char* f : {"c_shift", "n_shift", "from_time", "to_time"})
            t.CDS_lookup_shift.addField(f);
        t.CDS_lookup_shift.open();
        // Morning (07:00 to 14:00) and evening (14:00 to 21:00) share 14:00, where the first-match
        // rule picks morning.
        t.CDS_lookup_shift.appendRecord({"1", QStringLiteral("صبح"), "07:00", "14:00"});
        t.CDS_lookup_shift.appendRecord({"2", QStringLiteral("عصر"), "14:00", "21:00"});
        programState().serverDate = "1402/10/08";
        Login_Session().displayName = QStringLiteral("رضا");
    }
    // Sets the text the server returns for the time request. Each test calls it before creating
    // the window that asks for it.
    void serverTime(const QString& time) { server.answerText(1011, time); }
};

} // namespace

TEST_F(BranchShift, AShiftEndingAtTheServerTimeIsPreselectedAndAccepted) {
    // 14:00 ends the morning shift and starts the evening one; morning, the first match, is
    // preselected.
    serverTime("14:00");
    Tbranch_shift_select_f window;
    window.show();
    EXPECT_EQ(child<QLabel>(window, "L_Date")->text(), "1402/10/08");
    EXPECT_EQ(child<QLabel>(window, "L_Time")->text(), "14:00");
    EXPECT_EQ(child<QLabel>(window, "L_np")->text(), QStringLiteral("رضا"));
    EXPECT_EQ(child<LookupCombo>(window, "DBLCB_n_branch")->currentText(), QStringLiteral("مرکزی"));
    EXPECT_EQ(child<LookupCombo>(window, "DBLCB_n_shift")->currentText(), QStringLiteral("صبح"));

    // OK writes the chosen codes, their texts and names into the login session.
    QTest::mouseClick(child<QPushButton>(window, "BB_OK"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const LoginSession& s = Login_Session();
    EXPECT_EQ(s.shiftCode, 1);
    EXPECT_EQ(s.shiftCodeText, "1");
    EXPECT_EQ(s.branchCode, 4);
    EXPECT_EQ(s.branchCodeText, "4");
    EXPECT_EQ(s.shiftName, QStringLiteral("صبح"));
    EXPECT_EQ(s.branchName, QStringLiteral("مرکزی"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(programState().terminating);
    // The shift lookup is left unfiltered once the dialog is done.
    EXPECT_FALSE(mainTables().CDS_lookup_shift.filtered());
}

TEST_F(BranchShift, AShiftOutsideTheTimeIsRefusedAndTheWindowStays) {
    serverTime("08:00");
    Tbranch_shift_select_f window;
    window.show();
    auto* shift = child<LookupCombo>(window, "DBLCB_n_shift");
    // activated is emitted directly, as a user's pick would do, choosing evening (index 1) and
    // then the second branch.
    emit shift->activated(1);
    auto* branch = child<LookupCombo>(window, "DBLCB_n_branch");
    emit branch->activated(1);
    // At 08:00 evening does not cover the time, so OK shows the wrong-shift message and the window
    // stays open.
    QTest::mouseClick(child<QPushButton>(window, "BB_OK"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شیفت صحیح انتخاب نشده ")});
    // The session already holds the picked codes 2 and 5, even though OK refused them.
    EXPECT_EQ(Login_Session().shiftCode, 2);
    EXPECT_EQ(Login_Session().branchCode, 5);

    // Back to the morning shift: accepted.
    emit shift->activated(0);
    QTest::mouseClick(child<QPushButton>(window, "BB_OK"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(programState().terminating);
}

TEST_F(BranchShift, ClosingWithoutAValidShiftEndsTheProgram) {
    // 22:00 lies outside both windows.
    serverTime("22:00");
    Tbranch_shift_select_f window;
    window.show();
    EXPECT_EQ(child<LookupCombo>(window, "DBLCB_n_shift")->currentIndex(), -1); // none preselected
    QTest::mouseClick(child<QPushButton>(window, "BB_OK"), Qt::LeftButton);     // no shift row: nothing
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());
    // Closing without a valid shift shows the wrong-shift message, sets terminating, and asks the
    // interaction to terminate exactly once.
    window.reject();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شیفت صحیح انتخاب نشده ")});
    EXPECT_TRUE(programState().terminating);
    EXPECT_EQ(ui.of("terminate").size(), 1);
}

// A server or proxy that answers the time with a web page: no part of it is shown or taken for the time,
// so the dialog keeps its size on the screen and no shift is chosen by it.
TEST_F(BranchShift, AnAnswerThatIsNoTimeIsNotShownAndChoosesNoShift) {
    // About 180 KB of page, with a time-like 10:00 inside it.
    serverTime(QStringLiteral("<html><body><p>10:00</p>") + QString(180 * 1024, QLatin1Char('x')) +
               QStringLiteral("</body></html>"));
    Tbranch_shift_select_f window;
    window.show();
    EXPECT_EQ(child<QLabel>(window, "L_Time")->text(), QString());
    // The frame still fits in the primary screen's available area, since no oversized text was put
    // in the label.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window.frameGeometry()));
    // The 10:00 inside the page picks no shift.
    EXPECT_EQ(child<LookupCombo>(window, "DBLCB_n_shift")->currentIndex(), -1);
    QTest::mouseClick(child<QPushButton>(window, "BB_OK"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(BranchShift, EnterMovesFromBranchToShiftToOk) {
    serverTime("10:00");
    Tbranch_shift_select_f window;
    window.show();
    // Focus checks need the window to be really active, so the test waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* branch = child<LookupCombo>(window, "DBLCB_n_branch");
    auto* shift = child<LookupCombo>(window, "DBLCB_n_shift");
    EXPECT_EQ(window.focusWidget(), shift); // where the window opens
    branch->setFocus();
    // Enter on the branch box moves focus to the shift box, and Enter there moves it to OK without
    // pressing it; the window stays open.
    QTest::keyClick(branch, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), shift);
    QTest::keyClick(shift, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), child<QPushButton>(window, "BB_OK"));
    EXPECT_TRUE(window.isVisible());
}

// Qt closes the list of a box it hides (a tab switch, a window closing) through
// hidePopup(): only a list the user opened and closed counts as closed up.
TEST(PopupComboBoxTest, ClosedUpOnlyWhenTheUsersListCloses) {
    QWidget window;
    auto* box = new PopupComboBox(&window);
    box->addItems({QStringLiteral("a"), QStringLiteral("b")});
    int closed = 0;
    QObject::connect(box, &PopupComboBox::closedUp, [&closed] { ++closed; });
    window.show();

    // hidePopup with no list open does not count.
    box->hidePopup(); // no list was open
    EXPECT_EQ(closed, 0);
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(closed, 1);
    box->hidePopup(); // closed once only
    EXPECT_EQ(closed, 1);

    box->showPopup();
    window.hide(); // the window closes with the list open
    EXPECT_EQ(closed, 1);
    // The list closed with the window leaves the current item unchanged.
    EXPECT_EQ(box->currentIndex(), 0);
    window.show();
    // Hiding and showing the box, then hidePopup, adds no count, since Qt and not the user closed
    // the list opened before.
    box->hide();
    box->show();
    box->hidePopup();
    EXPECT_EQ(closed, 1);

    // An empty box opens no list.
    QWidget other;
    auto* empty = new PopupComboBox(&other);
    QObject::connect(empty, &PopupComboBox::closedUp, [&closed] { ++closed; });
    other.show();
    empty->showPopup();
    empty->hidePopup();
    // The shared counter still reads 1, so the empty box emitted nothing.
    EXPECT_EQ(closed, 1);
}

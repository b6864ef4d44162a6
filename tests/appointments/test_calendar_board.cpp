/*
 * Drives two appointment windows against a scripted server and scripted user answers. The first is
 * the expert calendar: its list loads for the selected expert, and its insert, update and save
 * steps ask before sending one request each. The second is the day board: it loads one day's
 * appointments when shown, reloads on a timer, stripes its rows and saves or deletes its grid
 * layout and font files. Each test checks the operation and parameter-text pairs that were sent,
 * and the state of buttons and fields after each step.
 */
#include "appointments/internal/all_time_f.h"
#include "appointments/internal/timeing_expert_restriction_f.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "tests/appointments/timeingfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kv;
using kv::test::Row;

namespace {

class ExpertCalendar : public test::TimeingTest {
protected:
    // Waits until the window is active because the tests type into focused editors. A failed wait
    // is recorded as a test failure, but the window is still returned.
    std::unique_ptr<Ttimeing_expert_restriction_f> openCalendar() {
        auto w = std::make_unique<Ttimeing_expert_restriction_f>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Builds one listed calendar row for expert 7 with the given week and start time. The other
    // values are fixed, so the expected save text in the update test can be worked out from them.
    static Row entry(const char* week, const char* from) {
        return Row{{"cp_expert", "7"},        {"c_week", week},          {"c_shift", "2"},
                   {"c_branch", "102"},       {"expert_stime", from},    {"expert_etime", "14:00"},
                   {"fdate", "1402/10/01"},   {"tdate", "1402/12/29"},   {"act", "True"}};
    }
};

// With no expert selected, showing sends no request and the record's expert stays empty. Update on
// an empty list does not enter update mode.
TEST_F(ExpertCalendar, WithoutAChosenExpertTheListAndRecordStayEmpty) {
    auto w = openCalendar();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" تقویم کاری متخصص "));
    EXPECT_EQ(w->record()->value(u"cp_expert"), QString());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    w->BB_updateClick(); // nothing listed: nothing changes
    EXPECT_FALSE(w->updating());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
}

// Follows one insert from its default values to a stored row. The first save is declined, the
// second is refused by the server with status 0, and the third succeeds and reloads the list.
TEST_F(ExpertCalendar, ANewRowIsInsertedWithItsDefaultsAndTheListReloads) {
    programState().selected_cp_expert = 7;
    server.answerRows(2791, {entry("1", "08:00")});
    auto w = openCalendar();
    // Showing sends the list request with the selected expert's code followed by '12'.
    EXPECT_EQ(sent(), (QList<P>{P{"2791", "'7','12'"}}));
    EXPECT_EQ(child<QLineEdit>(*w, "E_cp_expert")->text(), "7");

    child<QPushButton>(*w, "BB_Insert")->click();
    DataSet* r = w->record();
    EXPECT_EQ(r->value(u"c_week"), "0");
    EXPECT_EQ(r->value(u"c_shift"), "1");
    EXPECT_EQ(r->value(u"c_branch"), "101");
    EXPECT_TRUE(child<QCheckBox>(*w, "DBCB_act")->isChecked());
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Insert")->isEnabled());

    // The expert and the to-date are written into the record directly. The times go through
    // typing, so the editors' colon insertion is exercised.
    r->fieldByName(u"cp_expert").setAsString("7");
    auto* from = child<QLineEdit>(*w, "DBE_expert_stime");
    from->setFocus();
    QTest::keyClicks(from, "09");
    EXPECT_EQ(from->text(), "09:"); // the colon follows two digits
    QTest::keyClicks(from, "30");
    QTest::keyClicks(child<QLineEdit>(*w, "DBE_expert_etime"), "1300");
    auto* fdate = child<QLineEdit>(*w, "DBE_fdate");
    fdate->setFocus(Qt::TabFocusReason); // an empty date the user enters starts at the server's date
    EXPECT_EQ(fdate->text(), "1402/10/20");
    child<QLineEdit>(*w, "DBE_tdate")->setText("1402/11/30");
    r->fieldByName(u"tdate").setAsString("1402/11/30");

    server.clearRequests();
    // No answer is queued before this click, and the test expects the question to end it without
    // sending a request.
    child<QPushButton>(*w, "BB_Save")->click(); // No
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(ui.of("ask").last(), "  Insert Record ? : ");

    server.answerStatus(2792, "0", "duplicate");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Save")->click(); // refused: all stays for another try
    // The values follow the record's order: expert 7, week 0, shift 1, branch 101, start 09:30,
    // end 13:00, the two dates, then '-1' for the checked act box and '12'.
    EXPECT_EQ(sent(), (QList<P>{P{"2792", "'7','0','1','101','09:30','13:00','1402/10/20','1402/11/30','-1','12'"}}));
    // Status 0 leaves Save enabled, so the same row can be sent again unchanged.
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Save")->isEnabled());

    server.clearRequests();
    server.answerStatus(2792, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Save")->click();
    // A successful save sends the insert and then reloads the list, so two requests are recorded
    // and the reload comes last.
    EXPECT_EQ(sent().size(), 2);
    EXPECT_EQ(sent().last(), (P{"2791", "'7','12'"}));
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
}

// Enters update mode on the second listed row, saves it with a changed branch, then checks that
// Cancel leaves update mode.
TEST_F(ExpertCalendar, AnUpdateSendsTheListedRowAsChanged) {
    programState().selected_cp_expert = 7;
    server.answerRows(2791, {entry("1", "08:00"), entry("3", "10:00")});
    auto w = openCalendar();
    // The cursor goes to the last row before update, so the record is filled from the week 3 row
    // rather than from the first row.
    w->list()->last();
    child<QPushButton>(*w, "BB_update")->click();
    EXPECT_TRUE(w->updating());
    EXPECT_EQ(w->record()->value(u"c_week"), "3");
    EXPECT_EQ(child<QLineEdit>(*w, "DBE_expert_stime")->text(), "10:00");
    w->record()->fieldByName(u"c_branch").setAsString("105");
    server.clearRequests();
    server.answerStatus(2793, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask").last(), "  update Record ? : ");
    // Week 3 and start 10:00 come from the listed row, branch 105 from the edit, and the remaining
    // values from entry()'s fixed values.
    EXPECT_EQ(sent().first(), (P{"2793", "'7','3','2','105','10:00','14:00','1402/10/01','1402/12/29','-1','12'"}));
    EXPECT_FALSE(w->updating());

    // Cancel goes back to inserting; a date the user enters that holds text keeps it.
    child<QPushButton>(*w, "BB_update")->click();
    auto* tdate = child<QLineEdit>(*w, "DBE_tdate");
    tdate->setFocus(Qt::TabFocusReason);
    // Unlike the empty from-date in the insert test, which took the server's date on focus, this
    // field already holds a value and keeps it.
    EXPECT_EQ(tdate->text(), "1402/12/29");
    child<QPushButton>(*w, "BB_Cancel")->click();
    EXPECT_FALSE(w->updating());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Cancel")->isEnabled());
}

// Return in the expert code box runs the search. Two spaces alone send nothing, while a code sends
// the list request for that expert. Closing with reject writes the window's location file.
TEST_F(ExpertCalendar, SearchListsTheTypedExpertAndTheWindowKeepsItsPlace) {
    auto w = openCalendar();
    auto* code = child<QLineEdit>(*w, "E_cp_expert");
    QTest::keyClicks(code, "  ");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_TRUE(sent().isEmpty());
    code->setText("8");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(sent(), (QList<P>{P{"2791", "'8','12'"}}));
    w->move(40, 50);
    w->reject();
    EXPECT_TRUE(QFileInfo::exists(windowLocationSizePath("timeing_expert_restriction_f")));
    // Closing adds no request, so the search is still the only one recorded.
    EXPECT_EQ(sent().size(), 1);
}

class DayBoard : public test::TimeingTest {
protected:
    std::unique_ptr<Tall_time_f> openBoard() {
        auto w = std::make_unique<Tall_time_f>();
        w->show();
        return w;
    }
    // Builds n rows whose expert names run E0, E1 and so on, with the same time and person, so row
    // stripes can be told apart.
    static QList<Row> rows(int n) {
        QList<Row> out;
        for (int i = 0; i < n; ++i)
            out << Row{{"expert", QStringLiteral("E%1").arg(i)}, {"time", "09:00"}, {"person", "P"}};
        return out;
    }
};

// Showing sends the day request for the server's date, starts a timer with a 60000 ms interval,
// and sets the clock label to five characters.
TEST_F(DayBoard, ShowingLoadsTodayAndStartsTheTimer) {
    server.answerRows(2345, rows(3));
    auto w = openBoard();
    EXPECT_EQ(sent(), (QList<P>{P{"2345", "'1402/10/20','12'"}}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("کلیه وقت ها"));
    EXPECT_TRUE(w->refreshTimer()->isActive());
    EXPECT_EQ(w->refreshTimer()->interval(), 60000);
    EXPECT_EQ(child<QLabel>(*w, "L_time")->text().size(), 5);
    auto* grid = child<DataGrid>(*w, "DBG_all_time");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "expert"); // names as they come
    EXPECT_EQ(grid->columnWidth(0), 140);
    // With three rows, rows 0 and 2 have a background and row 1 has none, so stripes fall on
    // alternate rows starting with the first.
    EXPECT_TRUE(grid->backgroundAt(0, 0).has_value());
    EXPECT_FALSE(grid->backgroundAt(1, 0).has_value());
    EXPECT_TRUE(grid->backgroundAt(2, 0).has_value());
    // The centred cells are painted on those backgrounds.
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect first = grid->visualRect(grid->model()->index(0, 1));
    const QRect second = grid->visualRect(grid->model()->index(1, 1));
    EXPECT_EQ(shot.pixelColor(first.left() + 3, first.top() + 3), QColor(192, 192, 192));
    EXPECT_NE(shot.pixelColor(second.left() + 3, second.top() + 3), QColor(192, 192, 192));

    server.answerRows(2345, rows(1));
    child<QPushButton>(*w, "BB_Refresh")->click();
    EXPECT_FALSE(grid->backgroundAt(0, 0).has_value()); // one row: no stripes
}

// A typed day and interval change nothing until the timer fires. The next request then carries the
// typed day, trimmed of its spaces.
TEST_F(DayBoard, ATypedDayAndIntervalCountFromTheNextRefresh) {
    server.answerRows(2345, rows(2));
    auto w = openBoard();
    server.clearRequests();
    auto* day = child<QLineEdit>(*w, "E_sdate");
    day->setText(" 1402/10/21 ");
    auto* interval = child<QLineEdit>(*w, "E_Timer");
    struct Case {
        const char* text;
        int ms;
    };
    // Only a whole positive number of seconds is taken. For example, 5 gives 5000 ms, while
    // letters, empty text and 0 all fall back to 60000.
    for (const Case& c : {Case{"5", 5000}, Case{"abc", 60000}, Case{"", 60000}, Case{"0", 60000}}) {
        // Each case clears the box with select-all and Delete, types the text and presses Return,
        // which is the point where the interval is applied.
        interval->setFocus();
        interval->selectAll();
        QTest::keyClick(interval, Qt::Key_Delete);
        QTest::keyClicks(interval, c.text);
        QTest::keyClick(interval, Qt::Key_Return);
        EXPECT_EQ(w->refreshTimer()->interval(), c.ms) << c.text;
    }
    EXPECT_TRUE(sent().isEmpty());
    // A 5 ms interval makes the timer fire almost at once. QTRY_VERIFY keeps processing events
    // until a request appears.
    w->refreshTimer()->setInterval(5);
    QTRY_VERIFY(!sent().isEmpty());
    EXPECT_EQ(sent().first(), (P{"2345", "'1402/10/21','12'"}));
}

// Saving the grid writes a layout file that the next refresh applies. Changing the font writes a
// file whose first line starts with the point size. Each delete removes its own file.
TEST_F(DayBoard, TheMenuSavesAndDeletesTheLayoutAndTheFont) {
    server.answerRows(2345, rows(2));
    auto w = openBoard();
    auto* grid = child<DataGrid>(*w, "DBG_all_time");
    grid->setColumnWidth(0, 77);
    child<QAction>(*w, "MN_Save_Grid")->trigger();
    EXPECT_EQ(ui.messages().last(), "Saved    ");
    EXPECT_TRUE(QFileInfo::exists(w->layoutFilePath()));
    grid->setColumnWidth(0, 300);
    w->refresh();
    // The refresh reads the saved layout back, so the width of 300 set after saving is replaced by
    // the saved 77.
    EXPECT_EQ(grid->columnWidth(0), 77);

    QFont chosen = grid->font();
    chosen.setPointSize(21);
    ui.fonts.enqueue(chosen);
    child<QAction>(*w, "MN_Change_Font")->trigger();
    EXPECT_EQ(grid->font().pointSize(), 21);
    QFile font(w->fontFilePath());
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    EXPECT_TRUE(font.readLine().startsWith("21"));
    font.close();

    child<QAction>(*w, "MN_Delete_Grid")->trigger();
    // The message carries the absolute path of the layout file that was removed.
    EXPECT_EQ(ui.messages().last(), "Delete File :  " + QFileInfo(w->layoutFilePath()).absoluteFilePath() + " Done ");
    w->refresh();
    EXPECT_EQ(grid->columnWidth(0), 140); // laid out from the field names again
    child<QAction>(*w, "MN_Delete_Font")->trigger();
    EXPECT_FALSE(QFileInfo::exists(w->fontFilePath()));
    EXPECT_EQ(grid->font().pointSize(), 21); // the current font stays
    ui.clear();
    child<QAction>(*w, "MN_Delete_Font")->trigger(); // nothing left to delete: nothing said
    EXPECT_TRUE(ui.messages().isEmpty());

    // Closing stops the refresh timer and writes the window's location and size file.
    w->reject();
    EXPECT_FALSE(w->refreshTimer()->isActive());
    EXPECT_TRUE(QFileInfo::exists(windowLocationSizePath("all_time_f")));
}

} // namespace

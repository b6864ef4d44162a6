/*
 * Exercises the main booking window against a scripted server and scripted user answers. Showing
 * it loads the day list, the expert list and a set of lookups, then the slots of the current day
 * and expert. Most actions ask first, send one write, and then reload the slots for that day and
 * expert. The shared booking state holds the slot taken by Return on the grid, and saves write
 * that slot even after the cursor has moved to another day or expert. Tests compare the exact
 * operations and parameter texts sent, and the messages shown.
 */
#include "appointments/internal/timeing_f.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/reportprint.h"
#include "tests/appointments/timeingfixture.h"
#include "tests/support/combochoice.h"
#include "tests/support/filereplacements.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using kv::test::Row;

namespace {

class TimeingBook : public test::TimeingTest {
protected:
    // The window shown, with what showing it sent forgotten.
    std::unique_ptr<Ttimeing_f> openBook() {
        auto w = std::make_unique<Ttimeing_f>();
        w->show();
        server.clearRequests();
        // ui.clear also drops any message that showing produced, such as a missing-day notice.
        ui.clear();
        return w;
    }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    QPushButton* button(QWidget& w, const char* name) { return child<QPushButton>(w, name); }
    QAction* action(QWidget& w, const char* name) { return child<QAction>(w, name); }
    // Builds the slot-load text: prefix, day, expert and a key that defaults to '0'. Opening a
    // list row passes that row's slot key here instead, as 55 in the list-tab test.
    QString slotsOf(const char* day, const char* expert, const char* key = "0") const {
        return prefix + QStringLiteral(",'%1','%2','%3'")
                            .arg(QLatin1String(day), QLatin1String(expert), QLatin1String(key));
    }
    // Takes the current slot into the booking tab as a double-click does.
    void takeCurrent(Ttimeing_f& w) {
        auto* grid = child<DataGrid>(w, "DBG_timeing");
        grid->setFocus();
        enter(grid);
    }
};

// Showing sends one day-list request, one expert request, three 1538 lookups (the first carrying
// 255) and one slot load for the server's day and the first expert.
TEST_F(TimeingBook, ShowingLoadsDaysExpertsAndTheSlotsOfTodayAndTheFirstExpert) {
    Ttimeing_f w;
    w.show();
    EXPECT_EQ(sentOf("1509"), (QList<P>{P{"1509", "'m','1','2','12'"}}));
    EXPECT_EQ(sentOf("2334"), (QList<P>{P{"2334", "'12'"}}));
    EXPECT_EQ(sentOf("1538").size(), 3);
    EXPECT_EQ(sentOf("1538").first().second, prefix + QStringLiteral(",'255','0','0'"));
    EXPECT_EQ(sentOf("2331"), (QList<P>{P{"2331", slotsOf("1402/10/20", "7")}}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Timeing  Count : 2"));
    EXPECT_EQ(w.days()->value(u"daysy"), QStringLiteral("1402/10/20"));
    EXPECT_EQ(child<QLineEdit>(w, "E_Search_Day")->text(), QStringLiteral("1402/10/20"));
    EXPECT_EQ(w.workingRow()->value(u"cp_expert"), QStringLiteral("7"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// When the server's date is missing from the day list, exactly one message is shown. The selected
// expert 8 is then found in the list rather than the first expert being used.
TEST_F(TimeingBook, AMissingTodayIsReportedOnceAndAChosenExpertIsFound) {
    programState().serverDate = QStringLiteral("1402/11/01");
    programState().selected_cp_expert = 8;
    Ttimeing_f w;
    w.show();
    EXPECT_EQ(ui.messages(), QStringList{"1402/11/01 Not Found in daysy table "});
    // The day list stays where loading left it: on its last day.
    EXPECT_EQ(sentOf("2331"), (QList<P>{P{"2331", slotsOf("1402/10/21", "8")}}));
}

// Each step reloads the slots once for every day it passes, and stops at either end of the day
// list.
TEST_F(TimeingBook, WeekAndMonthStepsReloadOncePerDayAndStopAtTheEnds) {
    auto w = openBook();
    button(*w, "BB_Next_Week")->click();
    // Only one day lies ahead: one step, one load.
    EXPECT_EQ(sentOf("2331"), (QList<P>{P{"2331", slotsOf("1402/10/21", "7")}}));
    server.clearRequests();
    // From the third listed day, a month back stops at the start of the list after two loads.
    button(*w, "BB_Before_Month")->click();
    EXPECT_EQ(sentOf("2331").size(), 2);
    EXPECT_EQ(w->days()->value(u"daysy"), QStringLiteral("1402/10/19"));

    QList<Row> many;
    for (int d = 1; d <= 20; ++d)
        many << day(QStringLiteral("1402/10/%1").arg(d, 2, 10, QLatin1Char('0')).toLatin1().constData(), "0",
                    "False");
    server.answerRows(1509, many);
    Ttimeing_f other;
    other.show();
    server.clearRequests();
    button(other, "BB_Before_Week")->click();
    const QList<P> loads = sentOf("2331");
    // From the last of twenty days, a week back is seven single-day moves, so there are seven
    // loads, ending seven days earlier.
    ASSERT_EQ(loads.size(), 7);
    EXPECT_EQ(loads.last().second, slotsOf("1402/10/13", "7"));
}

// A day text shorter than ten characters, or an expert with an empty code, leaves the slot table
// closed and sends no load.
TEST_F(TimeingBook, ADayOfTheWrongLengthOrAnExpertWithoutCodeAsksNothing) {
    server.answerRows(1509, {day("1402/10/20", "0", "False"), day("1402/10/2", "1", "False")});
    auto w = openBook();
    w->days()->last();
    EXPECT_TRUE(sentOf("2331").isEmpty());
    EXPECT_FALSE(w->slotTable()->isActive());

    server.answerRows(1509, {day("1402/10/20", "0", "False")});
    server.answerRows(2334, {Row{{"cp", ""}, {"name_expert", "nobody"}}});
    Ttimeing_f other;
    other.show();
    EXPECT_TRUE(sentOf("2331").isEmpty());
}

// Slot rows are coloured by their flag text. The first row colours its key cell and its other
// cells differently, the second colours only its key cell, and a free slot gets no colour.
TEST_F(TimeingBook, GridColoursFollowTheSlotFlagsAndTheDaysOff) {
    server.answerRows(2331, {slot("55", "9", "Ali", "cansel done"), slot("56", "9", "Sara", "reserv alarm"),
                             slot("57", "0", "")});
    auto w = openBook();
    auto* grid = child<DataGrid>(*w, "DBG_timeing");
    const int key = w->slotTable()->fieldIndex(u"id_timeing");
    const int other = w->slotTable()->fieldIndex(u"np");
    // The cansel done row has yellow on its other cells and 192,220,192 on its key.
    EXPECT_EQ(grid->backgroundAt(0, other), std::optional<QColor>(slotYellow));
    EXPECT_EQ(grid->backgroundAt(0, key), std::optional<QColor>(QColor(192, 220, 192)));
    // The reserv alarm row colours only its key cell, in 166,202,240.
    EXPECT_EQ(grid->backgroundAt(1, key), std::optional<QColor>(QColor(166, 202, 240)));
    EXPECT_EQ(grid->backgroundAt(1, other), std::nullopt);
    EXPECT_EQ(grid->backgroundAt(2, key), std::nullopt);
    auto* days = child<DataGrid>(*w, "DBG_daysy");
    EXPECT_EQ(days->backgroundAt(2, 0), std::optional<QColor>(slotYellow));
    EXPECT_EQ(days->backgroundAt(1, 0), std::nullopt);
}

// Each typed key filters the expert list. Typing 2 leaves only expert 8, letters of a name leave
// only expert 7, and a quote leaves no rows.
TEST_F(TimeingBook, ExpertSearchFiltersByNumberOrName) {
    auto w = openBook();
    auto* box = child<QLineEdit>(*w, "E_Search_Expert");
    QTest::keyClicks(box, "2");
    EXPECT_EQ(w->experts()->recordCount(), 1);
    EXPECT_EQ(w->experts()->value(u"cp"), QStringLiteral("8"));
    box->clear();
    QTest::keyClicks(box, "Kar");
    EXPECT_EQ(w->experts()->recordCount(), 1);
    EXPECT_EQ(w->experts()->value(u"cp"), QStringLiteral("7"));
    QTest::keyClicks(box, "'");
    EXPECT_EQ(w->experts()->recordCount(), 0);
}

// Save of a new slot runs a soft check (3758) and then a hard check (3759) with the same text. The
// insert (3721) follows, answered with 58; after the reload the cursor stands on slot 58.
TEST_F(TimeingBook, ANewSlotIsCheckedWrittenReloadedAndMadeCurrent) {
    auto w = openBook();
    button(*w, "BB_New_Time")->click();
    auto* stime = child<QLineEdit>(*w, "DBE_stime_UI");
    QTest::keyClicks(stime, "09");
    // The colon is added once two digits are typed, so 0945 typed into the end box gives 09:45.
    EXPECT_EQ(stime->text(), QStringLiteral("09:"));
    QTest::keyClicks(stime, "30");
    QTest::keyClicks(child<QLineEdit>(*w, "DBE_etime_UI"), "0945");
    QTest::keyClicks(child<QLineEdit>(*w, "DBE_descr_UI"), "first");
    server.answerStatus(3758, "1");
    server.answerStatus(3759, "1");
    server.answerStatus(3721, "58");
    server.answerRows(2331, {slot("55", "9", "Ali"), slot("58", "0", "")});
    button(*w, "BB_Save")->click();
    // The new slot's key is '0' in both checks. The description, the times, expert 7 and the day
    // fill the other named positions.
    const QString check =
        prefix + QStringLiteral(",'0','0','0','0','first','0','09:30','09:45','7','','','','','',"
                                "'1402/10/20','0','0','0','0','0','0','0','0','0','0','0'");
    EXPECT_EQ(sent(), (QList<P>{P{"3758", check}, P{"3759", check},
                                P{"3721", "'1402/10/20','7','0','0','09:30','09:45','0','0','first','12'"},
                                P{"2331", slotsOf("1402/10/20", "7")}}));
    EXPECT_EQ(w->slotTable()->value(u"id_timeing"), QStringLiteral("58"));
    EXPECT_TRUE(button(*w, "BB_New_Time")->isEnabled());
    EXPECT_FALSE(button(*w, "BB_Save")->isEnabled());
}

// A user who types the times with their colons gets each colon once, in the boxes and in the write.
TEST_F(TimeingBook, TimesTypedWithTheirColonsKeepOneColon) {
    auto w = openBook();
    QTest::mouseClick(button(*w, "BB_New_Time"), Qt::LeftButton);
    auto* stime = child<QLineEdit>(*w, "DBE_stime_UI");
    auto* etime = child<QLineEdit>(*w, "DBE_etime_UI");
    // Typing the colons by hand adds no second colon.
    QTest::keyClicks(stime, "10:00");
    QTest::keyClicks(etime, "10:15");
    EXPECT_EQ(stime->text(), QStringLiteral("10:00"));
    EXPECT_EQ(etime->text(), QStringLiteral("10:15"));
    server.answerStatus(3758, "1");
    server.answerStatus(3759, "1");
    server.answerStatus(3721, "58");
    QTest::mouseClick(button(*w, "BB_Save"), Qt::LeftButton);
    EXPECT_EQ(sentOf("3721"),
              (QList<P>{P{"3721", "'1402/10/20','7','0','0','10:00','10:15','0','0','','12'"}}));
}

// A soft check answer of 0 asks whether to go on. No stops after the soft check, and Yes goes on
// to the hard check. Only a hard check of 1 lets the insert and the reload follow.
TEST_F(TimeingBook, ARefusedSoftCheckAsksAndTheHardCheckStillDecides) {
    struct Case {
        Interaction::Answer answer;
        const char* hard;
        QStringList ops;
    };
    for (const Case& c :
         {Case{Interaction::Answer::No, "1", {"3758"}}, Case{Interaction::Answer::Yes, "0", {"3758", "3759"}},
          Case{Interaction::Answer::Yes, "1", {"3758", "3759", "3721", "2331"}}}) {
        auto w = openBook();
        server.answerStatus(3758, "0", "busy");
        server.answerStatus(3759, c.hard);
        server.answerStatus(3721, "60");
        ui.answers.enqueue(c.answer);
        button(*w, "BB_New_Time")->click();
        button(*w, "BB_Save")->click();
        QStringList ops;
        for (const P& p : sent())
            ops << p.first;
        EXPECT_EQ(ops, c.ops);
        EXPECT_TRUE(ui.of("ask").contains(QStringLiteral("  ادامه  می دهید ؟  ")));
    }
}

// While idle, neither save path sends anything, even with a taken slot id already set in the
// shared state.
TEST_F(TimeingBook, SaveDoesNothingWhileTheBookIsIdle) {
    auto w = openBook();
    timeingState().edit_time_id_timeing = 55;
    w->BB_SaveClick();
    w->BB_Take_Time_Not_cpClick();
    EXPECT_TRUE(sent().isEmpty());
}

// Return on the slot grid takes the current slot: it loads the person's detail (3756) and records
// slot 55 as the one being edited. The later save writes slot 55 with its own expert and day, then
// moves the day cursor back to that day.
TEST_F(TimeingBook, AnUpdateWritesTheTakenSlotThoughTheCursorMoved) {
    auto w = openBook();
    takeCurrent(*w);
    EXPECT_EQ(timeingState().edit_time_id_timeing, 55);
    EXPECT_EQ(sent(), (QList<P>{P{"3756", prefix + QStringLiteral(",'9','7','1402/10/20'")}}));
    EXPECT_EQ(child<QLineEdit>(*w, "E_selected_np_UI")->text(), QStringLiteral("Ali Rezaei"));
    // The user walks to another day and expert before saving.
    w->days()->last();
    w->experts()->last();
    server.clearRequests();
    server.answerStatus(3758, "1");
    server.answerStatus(3759, "1");
    server.answerStatus(2336, "1");
    button(*w, "BB_Save")->click();
    // The key 55, person 9 and the times come from the taken slot. The final '1' replaces the '0'
    // that a new slot sends.
    const QString text =
        prefix + QStringLiteral(",'55','9','40','2','d','0','09:00','09:15','7','','','','','',"
                                "'1402/10/20','0','0','0','0','0','0','0','0','0','0','1'");
    ASSERT_GE(sent().size(), 3);
    // For a taken slot, the write after the two checks is 2336 instead of the insert.
    EXPECT_EQ(sent().mid(0, 3), (QList<P>{P{"3758", text}, P{"3759", text}, P{"2336", text}}));
    EXPECT_EQ(sentOf("2331").last().second, slotsOf("1402/10/20", "7"));
    // A successful update clears the taken slot id.
    EXPECT_EQ(timeingState().edit_time_id_timeing, 0);
    EXPECT_EQ(w->days()->value(u"daysy"), QStringLiteral("1402/10/20"));
}

// With no person file, saving skips the checks. A new slot goes out as 3741 with ten values, and a
// taken slot as 3742 with no prefix.
TEST_F(TimeingBook, SavingWithoutAPersonFileUsesItsOwnTexts) {
    auto w = openBook();
    button(*w, "BB_New_Time")->click();
    server.answerStatus(3741, "61");
    button(*w, "BB_Take_Time_Not_cp")->click();
    ASSERT_FALSE(sentOf("3741").isEmpty());
    // Counting ',' separators and adding one gives the value count: nine separators mean ten
    // values.
    EXPECT_EQ(sentOf("3741").first().second.count(QLatin1String("','")) + 1, 10);
    EXPECT_TRUE(sentOf("3758").isEmpty());

    takeCurrent(*w);
    server.clearRequests();
    server.answerStatus(3742, "1");
    button(*w, "BB_Take_Time_Not_cp")->click();
    ASSERT_EQ(sentOf("3742").size(), 1);
    EXPECT_EQ(sentOf("3742").first().second,
              QStringLiteral(
                  "'55','9','40','2','d','0','09:00','09:15','','','','','','','','0','0','0','0','0','0',"
                  "'0','0','0','0','1','12'"));
}

// Each one-slot button asks first, and without a Yes nothing is sent. With Yes it writes the slot
// key, reloads the slots and shows its own success message.
TEST_F(TimeingBook, OneSlotActionsAskThenWriteAndReload) {
    struct Case {
        const char* button;
        const char* op;
        const char* param;
        const char* success;
    };
    for (const Case& c : {Case{"BB_Del", "2342", "'55','1','12'", "(: Deleted Successfully "},
                          Case{"BB_del_Time_C", "2370", "'55','1','12'", "(: Deleted Successfully "},
                          Case{"BB_Start_Done", "3723", "'55','12'", "(: تایید در حال انجام  "},
                          Case{"BB_Finish_Done", "3724", "'55','12'", "(:  تایید انجام شده "}}) {
        auto w = openBook();
        button(*w, c.button)->click(); // No: nothing is sent
        EXPECT_TRUE(sent().isEmpty()) << c.button;
        server.answerStatus(QString::fromLatin1(c.op).toInt(), "1");
        ui.answers.enqueue(Interaction::Answer::Yes);
        button(*w, c.button)->click();
        EXPECT_EQ(sent(), (QList<P>{P{c.op, c.param}, P{"2331", slotsOf("1402/10/20", "7")}})) << c.button;
        EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf8(c.success)});
    }
    auto w = openBook();
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.answerStatus(2347, "1");
    // MN_Time_O writes the current slot and also records it as the taken slot.
    action(*w, "MN_Time_O")->trigger();
    EXPECT_EQ(sentOf("2347"), (QList<P>{P{"2347", "'55','12'"}}));
    EXPECT_EQ(timeingState().edit_time_id_timeing, 55);
}

// On a free slot, cancelling only shows a message. On a slot with a person it opens the reason
// picker. If the picker stores no reason nothing is sent; a stored reason sends its code and its
// empty second field.
TEST_F(TimeingBook, CancellingNeedsAPersonAndAReason) {
    bool pickerOpened = false;
    std::optional<CancelReason> reason;
    // Opening the picker form runs this lambda, which marks the picker as opened and copies the
    // test's current reason into the opener results.
    stubForm(QStringLiteral("Ttimeing_cansel_f"), [&] {
        pickerOpened = true;
        openerResults().cancelReason = reason;
    });
    auto w = openBook();
    w->slotTable()->last(); // the free slot
    action(*w, "Mn_Cancel_time")->trigger();
    EXPECT_FALSE(pickerOpened);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().startsWith(QStringLiteral("  انتخاب شخص لازم است")));
    EXPECT_TRUE(sent().isEmpty());

    w->slotTable()->first();
    ui.answers.enqueue(Interaction::Answer::Yes);
    action(*w, "Mn_Cancel_time")->trigger(); // the picker closed without a reason
    EXPECT_TRUE(pickerOpened);
    EXPECT_TRUE(sent().isEmpty());

    reason = CancelReason{3, QString(), QStringLiteral("patient")};
    server.answerStatus(3722, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    action(*w, "Mn_Cancel_time")->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"3722", prefix + QStringLiteral(",'55','3',''")},
                                P{"2331", slotsOf("1402/10/20", "7")}}));
    EXPECT_EQ(timeingState().edit_time_id_timeing, 55);
}

// Moving without a taken slot only shows a message. With one, the move sends the taken slot and
// person with the day and expert under the cursor, and the question names the target expert.
TEST_F(TimeingBook, MovingNeedsATakenSlotAndGoesToTheCurrentDayAndExpert) {
    auto w = openBook();
    action(*w, "MN_Move_Timeing")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{" نوبت با دابل کلیک انتخاب نشده است "});
    EXPECT_TRUE(sent().isEmpty());

    takeCurrent(*w);
    // Walking to the target through the grids keeps the take.
    child<DataGrid>(*w, "DBG_daysy")->setFocus();
    w->days()->last();
    w->experts()->last();
    server.clearRequests();
    server.answerStatus(3725, "70");
    ui.answers.enqueue(Interaction::Answer::Yes);
    action(*w, "MN_Move_Timeing")->trigger();
    EXPECT_EQ(sentOf("3725"), (QList<P>{P{"3725", prefix + QStringLiteral(",'55','9','1402/10/21','8'")}}));
    EXPECT_TRUE(ui.of("ask").last().contains(QStringLiteral("Dr Ahmadi")));
    // A successful move reloads the slots once.
    EXPECT_EQ(sentOf("2331").size(), 1);
}

// Switching the day off sends the server's day, then reloads the day list and the slots, in that
// order.
TEST_F(TimeingBook, DayOffSwitchReloadsTheDays) {
    auto w = openBook();
    server.answerStatus(2401, "1");
    action(*w, "MN_set_Off_On_day")->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"2401", "'1402/10/20','12'"}, P{"1509", "'m','1','2','12'"},
                                P{"2331", slotsOf("1402/10/20", "7")}}));
}

// On a free slot, arrival asks nothing. On a booked slot, No leaves person_cp_to_edit at 0. Yes
// writes the slot, reloads, and puts the cursor back on slot 55 even though the reload lists it
// second.
TEST_F(TimeingBook, ArrivalAsksOnlyForABookedSlotAndComesBackToIt) {
    auto w = openBook();
    w->slotTable()->last();
    button(*w, "BB_Time_C")->click();
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_TRUE(sent().isEmpty());

    w->slotTable()->first();
    button(*w, "BB_Time_C")->click(); // No
    EXPECT_EQ(programState().person_cp_to_edit, 0);
    EXPECT_TRUE(sent().isEmpty());

    server.answerStatus(2346, "1");
    server.answerRows(2331, {slot("56", "0", ""), slot("55", "9", "Ali Rezaei")});
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Time_C")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2346", "'55','12'"}, P{"2331", slotsOf("1402/10/20", "7")}}));
    EXPECT_EQ(w->slotTable()->value(u"id_timeing"), QStringLiteral("55"));
}

// Each list tab sends its own request when it is shown. Return on a list row opens the slot only
// if the row has an id_timeing. Tab 2's row has none, so nothing changes. Tab 1's row has 55, so
// the slots reload on it, the slot is taken and the first tab is shown again.
TEST_F(TimeingBook, ListTabsLoadWhenShownAndOpenOnlyRowsWithASlotKey) {
    server.answerRows(3701, {Row{{"id_timeing", "55"}, {"np", "Ali"}}});
    server.answerRows(3702, {Row{{"np", "Ali"}}});
    server.answerRows(3705, {Row{{"id_timeing", "55"}}});
    auto w = openBook();
    auto* lists = child<QTabWidget>(*w, "Page_Control_3");
    lists->setCurrentIndex(1);
    EXPECT_EQ(sent(), (QList<P>{P{"3701", "'1402/10/20','7','12'"}}));
    server.clearRequests();
    lists->setCurrentIndex(2);
    auto* grid2 = child<DataGrid>(*w, "DBG_3702");
    grid2->setFocus();
    enter(grid2);
    EXPECT_EQ(timeingState().edit_time_id_timeing, 0);
    EXPECT_EQ(sentOf("2331").size(), 0);

    // Tab 5 lists the selected person's bookings, so its request carries person 9 after the day
    // and expert.
    timeingState().timeing_selected_cp = 9;
    server.clearRequests();
    lists->setCurrentIndex(5);
    EXPECT_EQ(sent(), (QList<P>{P{"3705", prefix + QStringLiteral(",'1402/10/20','7','9'")}}));

    lists->setCurrentIndex(1);
    server.clearRequests();
    auto* grid1 = child<DataGrid>(*w, "DBG_3701");
    grid1->setFocus();
    enter(grid1);
    EXPECT_EQ(sentOf("2331"), (QList<P>{P{"2331", slotsOf("1402/10/20", "7", "55")}}));
    EXPECT_EQ(timeingState().edit_time_id_timeing, 55);
    EXPECT_EQ(lists->currentIndex(), 0);

    server.clearRequests();
    // The other tab control loads its own list when its page 1 is shown.
    child<QTabWidget>(*w, "Page_Control_1")->setCurrentIndex(1);
    EXPECT_EQ(sent(), (QList<P>{P{"3712", prefix + QStringLiteral(",'1402/10/20','7','12'")}}));
}

// Search sends 23 values, starting with the selected person. While CB_Active is off, the nine flag
// values go out empty. Once it is on, each flag box sends -1 when checked and 0 when not.
TEST_F(TimeingBook, SearchSendsTheFilterWithEmptyFlagsUnlessActive) {
    auto w = openBook();
    timeingState().timeing_selected_cp = 9;
    button(*w, "BB_Search")->click();
    ASSERT_EQ(sentOf("2330").size(), 1);
    const QString off = sentOf("2330").first().second;
    EXPECT_EQ(off.count(QLatin1String("','")) + 1, 23);
    EXPECT_TRUE(off.startsWith(QStringLiteral("'9',")));
    EXPECT_TRUE(off.endsWith(QStringLiteral(",'','','','','','','','','','12'")));
    server.clearRequests();
    child<QCheckBox>(*w, "CB_Active")->click();
    EXPECT_TRUE(child<QCheckBox>(*w, "CB_lock")->isEnabled());
    child<QCheckBox>(*w, "CB_Done")->click();
    button(*w, "BB_Search")->click();
    EXPECT_TRUE(
        sentOf("2330").first().second.endsWith(QStringLiteral(",'0','-1','0','0','0','0','0','0','0','12'")));
    // Cancel clears the selected person.
    button(*w, "BB_Cancel")->click();
    EXPECT_EQ(timeingState().timeing_selected_cp, 0);
}

// Records what the report output is asked to do. It installs itself when constructed and puts the
// previous output back when destroyed, so it must live until the window's report calls are over.
class RecordingReportOutput : public ReportOutput {
public:
    RecordingReportOutput() : m_previous(setReportOutput(this)) {}
    ~RecordingReportOutput() override { setReportOutput(m_previous); }
    void preview(Report&) override { calls << QStringLiteral("preview"); }
    void print(Report&, bool) override { calls << QStringLiteral("print"); }
    void design(const QString& path) override {
        // Only the file name is kept, so the expected text does not depend on the temporary
        // folder.
        calls << QStringLiteral("design ") + QFileInfo(path).fileName();
    }
    QStringList calls;

private:
    ReportOutput* m_previous;
};

// With both permissions granted and a template written under FR/Timeing, the four entries print,
// preview, open the designer, and open the template's folder. The slot table is registered as the
// Timeing report data set.
TEST_F(TimeingBook, ListTwoPrintsItsTemplateInEveryMode) {
    RecordingReportOutput output;
    grant({"1091", "1092"});
    const QString folder = dir.path() + QStringLiteral("/FR/Timeing");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/_List_Timeing_2_.fr3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A template holding a single page definition.
    file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9"><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297"/></TfrxReport>
)");
    file.close();
    auto w = openBook();
    EXPECT_EQ(reportDataSets().find(QStringLiteral("Timeing")), w->slotTable());
    for (const char* name : {"Print3", "Show2", "Desgin2", "arget2"})
        action(*w, name)->trigger();
    EXPECT_EQ(output.calls, (QStringList{"print", "preview", "design _List_Timeing_2_.fr3"}));
    EXPECT_EQ(ui.of("open"), QStringList{folder});
    // Print3 is bound to Alt+2.
    EXPECT_EQ(action(*w, "Print3")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_2));
}

// SMS looks up the person of the current slot, 9. An empty answer clears the remembered name and
// mobile, while a found row sets the mobile from that row. Each click opens the SMS form whatever
// the lookup returned.
TEST_F(TimeingBook, SmsForgetsTheLastPersonWhenTheLookupMissesAndPersonFileTakesTheSlot) {
    stubForm(QStringLiteral("Tsms_send_f"));
    stubForm(QStringLiteral("Tperson_file_f"));
    programState().selected_np = QStringLiteral("Old");
    programState().sms_mobile = QStringLiteral("0912");
    server.answerRows(2499, {});
    auto w = openBook();
    button(*w, "BB_SMS")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2499", "'9','12'"}}));
    EXPECT_EQ(programState().selected_cp, 9);
    EXPECT_TRUE(programState().selected_np.isEmpty());
    EXPECT_TRUE(programState().sms_mobile.isEmpty());

    server.answerRows(2499, {Row{{"np", "Ali Rezaei"}, {"mobil", "0935"}}});
    button(*w, "BB_SMS")->click();
    EXPECT_EQ(programState().sms_mobile, QStringLiteral("0935"));
    action(*w, "N_person_file")->trigger();
    EXPECT_EQ(opened, (QStringList{"Tsms_send_f", "Tsms_send_f", "Tperson_file_f"}));
}

// Tab changes send nothing and keep both the taken slot and the working row. Closing writes the
// option file without sending a request.
TEST_F(TimeingBook, SwitchingTabsAndClosingSendNothingAndKeepTheChoices) {
    auto w = openBook();
    takeCurrent(*w);
    server.clearRequests();
    const QString expert = w->workingRow()->value(u"cp_expert");
    child<QTabWidget>(*w, "Page_Control_2")->setCurrentIndex(1);
    child<QTabWidget>(*w, "Page_Control_2")->setCurrentIndex(0);
    child<QTabWidget>(*w, "Page_Control_1")->setCurrentIndex(4);
    child<QTabWidget>(*w, "Page_Control_1")->setCurrentIndex(0);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(timeingState().edit_time_id_timeing, 55);
    EXPECT_EQ(w->workingRow()->value(u"cp_expert"), expert);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Temp/timeing_f/timeing_f_option.ini")));
}

// Closing writes the option file, with a section for each tab. A file written by hand is then read
// back: clMoneyGreen becomes 192,220,192, tab 4 is shown with its caption, tab 1 is hidden and the
// first tab stays current.
TEST_F(TimeingBook, OptionFileColoursAndTabsComeBack) {
    const QString path = dir.path() + QStringLiteral("/Temp/timeing_f/timeing_f_option.ini");
    {
        auto w = openBook();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Counts how many times the file at this path is replaced while this object exists.
        test::FileReplacements replacements(path);
        w->close();
        EXPECT_EQ(replacements.count(), 1); // every key of the close together
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_TRUE(text.contains(QStringLiteral("[Show_Tab_Sheet_0_timeing_f]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Enabled=0")));
    QFile::remove(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[DBG_timeing]\nColor=clMoneyGreen\n[Show_Tab_Sheet_4_timeing_f]\nEnabled=-1\nCaption=Settings\n");
    file.close();
    auto w = openBook();
    EXPECT_EQ(child<DataGrid>(*w, "DBG_timeing")->palette().color(QPalette::Base), QColor(192, 220, 192));
    auto* pages = child<QTabWidget>(*w, "Page_Control_1");
    EXPECT_TRUE(pages->isTabVisible(4));
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_EQ(pages->tabText(4), QStringLiteral("Settings"));
    EXPECT_EQ(pages->currentIndex(), 0);
}

} // namespace

namespace {

// Picking a kind while idle reloads the slots with the kind's code appended. Once a new slot is
// being made, opening and closing the list sends nothing.
TEST_F(TimeingBook, TheKindListFiltersTheDayOnlyWhileIdle) {
    // The kind lookup is rebuilt with two rows, so row 1 has code 3. It is closed at the end so
    // the filled lookup does not stay open after this test.
    DataSet& kinds = mainTables().CDS_Lookup_timeing_c_kind_22;
    kinds.close();
    kinds.clearFields();
    kinds.addField(QStringLiteral("c_combo"));
    kinds.addField(QStringLiteral("n_combo"));
    kinds.open();
    kinds.appendRecord({"1", "حضوری"});
    kinds.appendRecord({"3", "اینترنتی"});
    auto w = openBook();
    auto* kind = child<LookupCombo>(*w, "DBLCB_n_kind");
    ASSERT_TRUE(kv::test::clickListRow(kind, 1)); // as a user does: open the list and click a row
    EXPECT_EQ(sent(), (QList<P>{P{"2331", slotsOf("1402/10/20", "7") + QStringLiteral(",'3'")}}));
    server.clearRequests();
    button(*w, "BB_New_Time")->click();
    kind->showPopup();
    kind->hidePopup();
    EXPECT_TRUE(sent().isEmpty());
    kinds.close();
}

// Each key in the name search sends the text typed so far with '20'. Return on a result takes that
// person: it loads the detail, sets the selected person, shows the name, renames tab 5 and hides
// the results.
TEST_F(TimeingBook, PersonSearchesFillTheBookingPerson) {
    server.answerRows(3716, {Row{{"cp", "9"}, {"np", "Ali Rezaei"}}});
    server.answerRows(3717, {Row{{"cp", "9"}, {"np", "Ali Rezaei"}}});
    auto w = openBook();
    QTest::keyClicks(child<QLineEdit>(*w, "E_Search_Per_UI"), "Al");
    EXPECT_EQ(sent(), (QList<P>{P{"3716", "'A','20','12'"}, P{"3716", "'Al','20','12'"}}));
    auto* results = child<DataGrid>(*w, "DBG_Per_UI");
    EXPECT_TRUE(results->isVisible());
    server.clearRequests();
    results->setFocus();
    enter(results);
    EXPECT_EQ(sent(), (QList<P>{P{"3756", prefix + QStringLiteral(",'9','7','1402/10/20'")}}));
    EXPECT_EQ(timeingState().timeing_selected_cp, 9);
    EXPECT_EQ(child<QLineEdit>(*w, "E_selected_np")->text(), QStringLiteral("Ali Rezaei"));
    EXPECT_EQ(child<QTabWidget>(*w, "Page_Control_3")->tabText(5),
              QStringLiteral(" کلیه نوبتهای  Ali Rezaei"));
    EXPECT_FALSE(results->isVisible());

    server.clearRequests();
    // A non-digit typed into the number box is removed, and a message is shown.
    QTest::keyClicks(child<QLineEdit>(*w, "E_number"), "x");
    EXPECT_EQ(ui.messages(), QStringList{" لطفا شماره و عدد وارد شود "});
    EXPECT_TRUE(child<QLineEdit>(*w, "E_number")->text().isEmpty());
    // A quote in a typed name is doubled in the request, so A' is sent as A''.
    QTest::keyClicks(child<QLineEdit>(*w, "E_fname"), "A'");
    EXPECT_EQ(sent(),
              (QList<P>{P{"3717", "'','','','A','','','','12'"}, P{"3717", "'','','','A''','','','','12'"}}));
}

// With no slot key, Edit shows a message and opens nothing. MN_Insert_timeing asks first, then
// creates a slot with 2335. It hands the new key 80 to the dialog both as the opener argument and
// in the taken-slot state.
TEST_F(TimeingBook, ChartSlotAndEditButtonHandTheSlotToTheDialog) {
    int idSeen = -1;
    SlotValues handed;
    // Runs when the dialog form is opened and captures what was handed over at that moment.
    stubForm(QStringLiteral("Ttimeing_insert_edit_f"), [&] {
        idSeen = openerArguments().timeingInsertEditId;
        handed = timeingState().taken_slot;
    });
    // A slot row with an empty key is the case that makes Edit refuse.
    server.answerRows(2331, {Row{{"id_timeing", ""}, {"cp", "0"}}});
    auto w = openBook();
    button(*w, "BB_Edit")->click();
    EXPECT_EQ(ui.messages(), QStringList{" No record to take time "});
    EXPECT_TRUE(opened.isEmpty());

    server.answerRows(2331, {slot("55", "9", "Ali Rezaei"), slot("80", "0", "")});
    server.answerStatus(2335, "80");
    action(*w, "MN_Insert_timeing")->trigger(); // No
    EXPECT_TRUE(sentOf("2335").isEmpty());
    ui.answers.enqueue(Interaction::Answer::Yes);
    action(*w, "MN_Insert_timeing")->trigger();
    EXPECT_EQ(sentOf("2335"), (QList<P>{P{"2335", prefix + QStringLiteral(",'1402/10/20','0','7'")}}));
    EXPECT_EQ(opened, QStringList{"Ttimeing_insert_edit_f"});
    EXPECT_EQ(idSeen, 80);
    EXPECT_EQ(handed.id_timeing, 80);
    EXPECT_EQ(handed.sdate, QStringLiteral("1402/10/20"));
    // Back from the dialog the book stands on the slot again.
    EXPECT_EQ(w->slotTable()->value(u"id_timeing"), QStringLiteral("80"));
}

// Changing the expert writes the taken slot through 2336 with the new expert 8 in place of 7.
// Afterwards the book is idle again, and the slots reload for the original expert 7.
TEST_F(TimeingBook, ChangingTheExpertWritesTheTakenSlotWithTheNewExpert) {
    auto w = openBook();
    takeCurrent(*w);
    w->workingRow()->fieldByName(u"cp_expert").setAsString(QStringLiteral("8"));
    server.clearRequests();
    action(*w, "MN_Change_np_expert")->trigger(); // No
    EXPECT_TRUE(sent().isEmpty());
    server.answerStatus(2336, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    action(*w, "MN_Change_np_expert")->trigger();
    ASSERT_EQ(sentOf("2336").size(), 1);
    EXPECT_EQ(sentOf("2336").first().second,
              prefix +
                  QStringLiteral(",'55','9','40','2','d','0','09:00','09:15','8','','','','','','1402/10/20',"
                                 "'0','0','0','0','0','0','0','0','0','0','1'"));
    EXPECT_TRUE(button(*w, "BB_New_Time")->isEnabled());
    EXPECT_EQ(sentOf("2331").last().second, slotsOf("1402/10/20", "7"));
}

} // namespace

namespace {

// SaveGrid1 writes nothing and shows NOK. Load and delete stay silent while the layout file is
// missing. Once it exists, load reports it and the next slot load applies it, leaving np hidden
// because the file does not list it. Delete then reports the file and removes it.
TEST_F(TimeingBook, GridLayoutEntriesSaveNothingLoadAndDeleteTheFile) {
    auto w = openBook();
    action(*w, "SaveGrid1")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{"NOK"});
    const QString path = dir.path() + QStringLiteral("/Temp/timeing_f/DBG_timeing.txt");
    EXPECT_FALSE(QFile::exists(path));
    action(*w, "LoadGrid1")->trigger();
    action(*w, "DeleteDBGridConfig1")->trigger();
    EXPECT_EQ(ui.messages().size(), 1); // without the file both say nothing
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each line gives a field name, a width and two more values, separated by tabs.
    file.write("stime\t60\t1\tStart\nid_timeing\t50\t1\tKey\n");
    file.close();
    ui.clear();
    action(*w, "LoadGrid1")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Load File :  ") + path + QStringLiteral(" Done ")});
    // The layout is read again at every load of the slots.
    button(*w, "BB_Next_Week")->click();
    auto* grid = child<DataGrid>(*w, "DBG_timeing");
    EXPECT_TRUE(grid->isColumnHidden(w->slotTable()->fieldIndex(u"np")));
    ui.clear();
    action(*w, "DeleteDBGridConfig1")->trigger();
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral("Delete File :  ") + path + QStringLiteral(" Done ")});
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

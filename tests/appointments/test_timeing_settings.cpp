/*
 * Exercises the settings tab of the Ttimeing_f book against the fixture's fake server, scripted
 * user and recorded requests: the starting criteria, the two chart buttons, the lock list, the
 * clean-up deletes, the calendar form and a quiet close. Settings are written before openBook
 * because the book reads them while it is built. Server answers are queued before the click that
 * sends the request, and each Yes is queued in ui.answers before a confirming click. Clicks marked
 * No run with no Yes queued and must post nothing.
 */
#include "appointments/internal/timeing_f.h"
#include "core/ui/datagrid.h"
#include "tests/appointments/timeingfixture.h"
#include "tests/support/fakenationalservice.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using kv::test::Row;

namespace {

class TimeingSettings : public test::TimeingTest {
protected:
    // Requests and UI records are cleared after show(), so later checks of sent() and
    // ui.messages() count only what the test itself triggers.
    std::unique_ptr<Ttimeing_f> openBook() {
        auto w = std::make_unique<Ttimeing_f>();
        w->show();
        server.clearRequests();
        ui.clear();
        return w;
    }
    // The settings tab in front, as the user brings it.
    static void toSettings(Ttimeing_f& w) { child<QTabWidget>(w, "Page_Control_1")->setCurrentIndex(4); }
    static void click(Ttimeing_f& w, const char* name) { child<QPushButton>(w, name)->click(); }
    // The criteria data set is put into edit only while it is browsing, so several set() calls in
    // one test write into the same edit.
    static void set(Ttimeing_f& w, const char* field, const QString& value) {
        DataSet* c = w.criteria();
        if (c->state() == DataSet::State::Browse)
            c->edit();
        c->fieldByName(QString::fromLatin1(field)).setAsString(value);
    }
    // The eleven criteria values that both chart requests carry, in the order the first test's
    // defaults give them: both dates, both times, amount 15, c_week 0, cp_expert 7, cs 40,
    // time_count 1, C_Specialty S1 and an empty c_kind.
    QString chartValues() const {
        return QStringLiteral("'1402/10/20','1402/10/20','08:00','21:00','15','0','7','40','1','S1',''");
    }
};

// The three expert, cs and specialty defaults come from the written settings. The dates come from
// the fixture's current day, and values such as QN, LID and Quota_C come from the fixture's data.
TEST_F(TimeingSettings, TheCriteriaStartAtTodayAndTheNationalDefaults) {
    writeSepasSettings({{"default_cp_expert_to_create_time", "7"},
                        {"default_cs_to_create_time", "40"},
                        {"default_C_Specialty_to_create_time", "S1"}});
    auto w = openBook();
    DataSet* c = w->criteria();
    const QPair<const char*, const char*> expected[] = {
        {"from_date", "1402/10/20"}, {"to_date", "1402/10/20"}, {"from_time", "08:00"}, {"to_time", "21:00"},
        {"amount", "15"},            {"c_week", "0"},           {"time_count", "1"},    {"QN", "1254"},
        {"LID", "74"},               {"Quota_C", "101"},        {"cp_expert", "7"},     {"cs", "40"},
        {"C_Specialty", "S1"},       {"BSDate", "1402/10/20"},  {"BEDate", "1402/10/20"}, {"c_kind", ""}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(c->value(QString::fromLatin1(field)), QString::fromLatin1(value)) << field;
    // BSTime is the current clock time, so only its eight-character length is fixed.
    EXPECT_EQ(c->value(u"BSTime").size(), 8);
    EXPECT_EQ(child<QLineEdit>(*w, "DBE_amount")->text(), "15");
    // Without the national switch chart B is off and the share box hidden.
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Create_Timeing_3726")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*w, "CB_Time_c_kind_percentage")->isVisibleTo(w.get()));
    // Opening the book and reading its defaults posts no request once the start-up traffic has
    // been cleared.
    EXPECT_TRUE(sent().isEmpty());
}

// Chart A first asks with a summary of the criteria, then posts 2301. The first day is reloaded
// only when the status is non-refusing.
TEST_F(TimeingSettings, ChartAAsksWithTheCriteriaThenCreatesAndShowsTheFirstDay) {
    writeSepasSettings({{"default_cp_expert_to_create_time", "7"},
                        {"default_cs_to_create_time", "40"},
                        {"default_C_Specialty_to_create_time", "S1"}});
    auto w = openBook();
    toSettings(*w);
    // With no answer queued the question is declined, so it is recorded but nothing is posted.
    click(*w, "BB_Create_Timeing"); // No
    ASSERT_EQ(ui.of("ask").size(), 1);
    const QString question = ui.of("ask").first();
    // The question joins a heading and labelled values with "\n\r" pairs, and the chosen expert's
    // name is looked up for display.
    EXPECT_TRUE(question.startsWith(QStringLiteral(" ایجاد چارت نوبت دهی \n\r\n\rمحدوده تاریخ\n\r1402/10/20\n\r1402/10/20")));
    EXPECT_TRUE(question.contains(QStringLiteral("\n\r\n\rتعداد نوبت در هر زمان\n\r1\n\r")));
    EXPECT_TRUE(question.contains(QStringLiteral("\n\r\n\rمتخصص\n\rDr Karimi")));
    EXPECT_TRUE(question.endsWith(QStringLiteral("\n\r")));
    EXPECT_TRUE(sent().isEmpty());

    // A status of 0 is a refusal: 2301 is still posted with the criteria and a trailing '0', but
    // the tab stays on the settings page.
    server.answerStatus(2301, "0");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Create_Timeing"); // refused: nothing moves
    EXPECT_EQ(sent(), (QList<P>{P{"2301", prefix + "," + chartValues() + ",'0'"}}));
    EXPECT_EQ(child<QTabWidget>(*w, "Page_Control_1")->currentIndex(), 4);

    server.clearRequests();
    ui.clear();
    // With status 1, 2331 follows for the first day and expert 7, a done message is shown and the
    // first tab is brought forward.
    server.answerStatus(2301, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Create_Timeing");
    EXPECT_EQ(sent(), (QList<P>{P{"2301", prefix + "," + chartValues() + ",'0'"},
                                P{"2331", prefix + ",'1402/10/20','7','0'"}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(". ایجاد انجام شد  ")});
    EXPECT_EQ(child<QTabWidget>(*w, "Page_Control_1")->currentIndex(), 0);
}

// Chart B becomes available only with the national switch on. It also needs the share box ticked
// and its percentages loaded.
TEST_F(TimeingSettings, ChartBNeedsTheShareBoxAndPublishesOnlyWhatTheServerMade) {
    writeSepasSettings({{"Act_Sepas_Timeing", "-1"},
                        {"Act_Take_TQ_ID_After_Charting", "-1"},
                        {"default_cp_expert_to_create_time", "7"},
                        {"default_cs_to_create_time", "40"},
                        {"default_C_Specialty_to_create_time", "S1"}});
    test::FakeNationalService national;
    // The fake national call fills its out-parameter with a schedule id, which the book later
    // posts with 5504.
    national.answer<QString>("CIS_AddProviderScheduling", [](QString& tq) { tq = "TQ-0000000001"; });
    auto w = openBook();
    toSettings(*w);
    auto* share = child<QCheckBox>(*w, "CB_Time_c_kind_percentage");
    ASSERT_TRUE(share->isVisibleTo(w.get()));
    click(*w, "BB_Create_Timeing_3726");
    // Without the share box ticked, the button only shows a message and posts nothing.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا تیک درصد بندی و تنظیمات مربوطه انجام شود ")});
    EXPECT_TRUE(sent().isEmpty());

    server.answerRows(5505, {Row{{"c_combo", "101"}, {"n_combo", "a"}, {"percentage", "30"}},
                             Row{{"c_combo", "102"}, {"n_combo", "b"}, {"percentage", "70"}}});
    // Ticking the box posts 5505 and shows its grid. The rows then feed the percentage string as
    // c_combo~percentage~& per row, so 101/30 and 102/70 give "101~30~&~102~70~&".
    share->click();
    EXPECT_EQ(sent(), (QList<P>{P{"5505", prefix}}));
    EXPECT_TRUE(child<DataGrid>(*w, "DBG_5505")->isVisibleTo(w.get()));
    EXPECT_EQ(w->Build_Time_c_kind_Percentage(), "101~30~&~102~70~&");

    // The chart B request is the prefix, a '0', the same criteria values as chart A and the
    // percentage string.
    const QString chartB = prefix + ",'0'," + chartValues() + ",'101~30~&~102~70~&'";
    server.clearRequests();
    server.answerStatus(3726, "0");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Create_Timeing_3726"); // refused: nothing is published
    EXPECT_EQ(sent(), (QList<P>{P{"3726", chartB}}));
    // When 3726 is refused, 5506 is not asked for and nothing is published to the national
    // service.
    EXPECT_FALSE(national.names().contains("CIS_AddProviderScheduling"));

    server.clearRequests();
    ui.clear();
    // Status 2 is accepted here. 5506 then lists what was made, each row is published once, and
    // its returned id is posted with id_timeing 91 through 5504 before the first day is reloaded
    // with 2331.
    server.answerStatus(3726, "2");
    server.answerRows(5506, {Row{{"id_timeing", "91"}, {"SDate", "1402/10/21"}, {"STime", "09:00"}, {"DPP", "15"},
                                {"QN", "1"}, {"BSDate", "1402/10/20"}, {"BSTime", "08:00:00"},
                                {"BEDate", "1402/10/21"}, {"BETime", "08:00:00"}, {"LID", "74"}}});
    server.answerStatus(5504, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Create_Timeing_3726");
    EXPECT_EQ(sent(), (QList<P>{P{"3726", chartB}, P{"5506", chartB}, P{"5504", prefix + ",'91','TQ-0000000001'"},
                                P{"2331", prefix + ",'1402/10/20','7','0'"}}));
    EXPECT_EQ(national.names().count("CIS_AddProviderScheduling"), 1);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(". ایجاد انجام شد  ")});
}

// The lock grid and the settings list share one spot, and whichever was loaded last is the one
// shown.
TEST_F(TimeingSettings, LocksAndTheSettingsListShareOnePlace) {
    auto w = openBook();
    toSettings(*w);
    auto* list = child<DataGrid>(*w, "DBG_3711");
    auto* locks = child<DataGrid>(*w, "DBG_3754");
    // Lock requests carry the prefix, a '0', the date and time range, three zeros and an empty
    // value.
    const QString lockText = prefix + ",'0','1402/10/20','1402/10/20','08:00','21:00','0','0','0',''";
    server.answerRows(3754, {Row{{"id_hdr", "501"}, {"sdate", "1402/10/20"}}});
    click(*w, "BB_Select_Lock");
    EXPECT_EQ(sent(), (QList<P>{P{"3754", lockText}}));
    EXPECT_TRUE(locks->isVisibleTo(w.get()));
    EXPECT_FALSE(list->isVisibleTo(w.get()));

    server.clearRequests();
    server.answerStatus(3753, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    // A confirmed delete posts 3753 with the current lock's id_hdr 501 and then reloads the locks
    // with the same lockText.
    click(*w, "BB_Delete_Lock");
    EXPECT_EQ(sent(), (QList<P>{P{"3753", prefix + ",'501'"}, P{"3754", lockText}}));

    // Typing a criterion and leaving it lists the settings instead.
    server.clearRequests();
    auto* amount = child<QLineEdit>(*w, "DBE_amount");
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, "20");
    QTest::keyClick(amount, Qt::Key_Return);
    // Leaving the amount field posts 3711 without the prefix. The new amount 20 sits sixth,
    // between c_week and the zeros.
    EXPECT_EQ(sent(), (QList<P>{P{"3711", "'1402/10/20','1402/10/20','08:00','21:00','0','20','0','0','','','12'"}}));
    EXPECT_TRUE(list->isVisibleTo(w.get()));
    EXPECT_FALSE(locks->isVisibleTo(w.get()));

    // Deleting a lock needs the lock list on show.
    server.clearRequests();
    // With the settings list on show, the confirmed delete posts nothing.
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Delete_Lock");
    EXPECT_TRUE(sent().isEmpty());

    struct Case {
        const char* button;
        const char* op;
        QString param;
    };
    // Inserting a lock posts 3751 with lockText, and BitBtn2 posts 3755 with only the prefix. Both
    // reload the locks with 3754 after a confirmed Yes.
    for (const Case& c : {Case{"BB_Insert_Lock", "3751", lockText}, Case{"BitBtn2", "3755", prefix}}) {
        server.clearRequests();
        click(*w, c.button); // No
        EXPECT_TRUE(sent().isEmpty()) << c.button;
        server.answerStatus(QString::fromLatin1(c.op).toInt(), "1");
        ui.answers.enqueue(Interaction::Answer::Yes);
        click(*w, c.button);
        EXPECT_EQ(sent(), (QList<P>{P{c.op, c.param}, P{"3754", lockText}})) << c.button;
    }
}

// Each clean-up delete first checks its inputs, then asks, posts once and reports the server's
// status as the deleted count, even when that status is 0.
TEST_F(TimeingSettings, CleanUpShowsWhatTheServerAnsweredAndNeedsExpertAndWeekday) {
    auto w = openBook();
    toSettings(*w);
    // With no expert chosen, deleting empty slots for an expert only shows this message.
    click(*w, "BB_Delete_Null_Timeing_For_Expert");
    EXPECT_EQ(ui.messages(), QStringList{" Please select Expert "});
    ui.clear();
    set(*w, "cp_expert", "7");
    set(*w, "c_week", "7");
    // c_week 7 is rejected by BitBtn1 with a message, before any question or request.
    click(*w, "BitBtn1");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" روز هفته خاص یا پزشک انتخاب نشده ")});
    EXPECT_TRUE(sent().isEmpty());

    set(*w, "c_week", "0");
    struct Case {
        const char* button;
        const char* op;
        const char* param;
        const char* answer;
    };
    for (const Case& c : {Case{"BitBtn1", "3731", "'7','0','12'", "4"},
                          Case{"BB_Delete_Null_Timeing_For_Expert", "2343", "'7','12'", "0"},
                          Case{"BB_Delete_All_Null_Timeing_Perior", "2344", "'12'", "12"}}) {
        server.clearRequests();
        ui.clear();
        click(*w, c.button); // No
        EXPECT_TRUE(sent().isEmpty()) << c.button;
        // The third argument is ignored by the message, which shows "Delete Record :" followed by
        // the status value itself.
        server.answerStatus(QString::fromLatin1(c.op).toInt(), c.answer, "refused");
        ui.answers.enqueue(Interaction::Answer::Yes);
        click(*w, c.button);
        EXPECT_EQ(sent(), (QList<P>{P{c.op, c.param}})) << c.button;
        EXPECT_EQ(ui.messages().last(), QStringLiteral("Delete Record :") + QLatin1String(c.answer)) << c.button;
    }
}

// The button opens the restriction form without choosing an expert. The menu item passes the
// experts table's current row, which after last() is expert 8 in the fixture's data.
TEST_F(TimeingSettings, TheCalendarOpensFromTheButtonAndForTheCurrentExpertFromTheMenu) {
    stubForm(QStringLiteral("Ttimeing_expert_restriction_f"));
    auto w = openBook();
    toSettings(*w);
    click(*w, "BB_timeing_expert_restriction");
    EXPECT_EQ(opened, QStringList{"Ttimeing_expert_restriction_f"});
    EXPECT_EQ(programState().selected_cp_expert, 0);
    w->experts()->last();
    child<QAction>(*w, "MN_timeing_expert_restriction")->trigger();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(programState().selected_cp_expert, 8);
}

// Focusing a criterion, changing tabs and closing neither post nor show anything, even with the
// national switch on, and the amount keeps its default 15.
TEST_F(TimeingSettings, SwitchingTabsAndClosingSendNothing) {
    writeSepasSettings({{"Act_Sepas_Timeing", "-1"}});
    test::FakeNationalService national;
    auto w = openBook();
    auto* pages = child<QTabWidget>(*w, "Page_Control_1");
    toSettings(*w);
    child<QLineEdit>(*w, "DBE_from_date")->setFocus();
    pages->setCurrentIndex(0);
    toSettings(*w);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w->criteria()->value(u"amount"), "15");
}

} // namespace

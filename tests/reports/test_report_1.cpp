/*
 * Exercises the report window against the test server: showing it loads the report list, OK runs
 * the chosen report with the shared filter and opens its output as a modal grid or chart, and
 * option-file settings and user rights decide which panels are shown. The fixture answers report
 * 3001 with two rows, one without an operation key, and report 3002 with none. Option values are
 * written before a window is built, since the window reads them when shown, and modal outputs are
 * inspected inside runClosingModal before they close.
 */
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "reports/internal/chart_show_f.h"
#include "reports/internal/report_1_f.h"
#include "reports/internal/report_show_f.h"
#include "tests/reports/reportsfixture.h"
#include "tests/support/focus.h"
#include "tests/support/modalwindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QBarSeries>
#include <QChart>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;

namespace {

class Report1 : public test::ReportsFormTest {
protected:
    void SetUp() override {
        ReportsFormTest::SetUp();
        // Two reports, 3001 named rep_daily and 3002 named rep_cash; their n_permission names
        // reappear in captions and template names.
        server.answerRows(2464, {{{"id", "1"}, {"x", "a"}, {"c_permission", "3001"}, {"n_permission", "rep_daily"},
                                  {"report_operation", "Daily"}},
                                 {{"id", "2"}, {"x", "b"}, {"c_permission", "3002"}, {"n_permission", "rep_cash"},
                                  {"report_operation", "Cash"}}});
        // The second row has an empty id_operation, used to show a row operation is skipped for
        // it.
        server.answerRows(3001, {{{"id_operation", "17"}, {"name", "Ali"}, {"amount", "10"}},
                                 {{"id_operation", ""}, {"name", "Reza"}, {"amount", "20"}}});
        // An empty answer, used to check the no-data path.
        server.answerRows(3002, {});
    }
    // Writes Form keys into the window's option file, creating its temp folder first so the file
    // can be made.
    void writeOptions(const QList<P>& values) {
        QDir().mkpath(windowTempFolder("Report_1_F"));
        IniFile ini(windowOptionFilePath("Report_1_F"));
        for (const auto& [key, value] : values)
            ini.writeString("Form", key, value);
    }
    static QAbstractButton* output(QWidget& w, int i) {
        return child<QAbstractButton>(w, qPrintable(QStringLiteral("RG_Report_Case_%1").arg(i)));
    }
    // Checks the output and emits clicked as a user click would, since setChecked alone does not
    // emit clicked.
    static void choose(QWidget& w, int output) {
        QAbstractButton* b = Report1::output(w, output);
        b->setChecked(true);
        emit b->clicked();
    }
};

} // namespace

TEST_F(Report1, ARunSendsTheFilterAndShowsTheResultGridWithItsCaption) {
    TReport_1_F window;
    window.show();
    EXPECT_EQ(sent(), (QList<P>{{"2464", "'12'"}}));
    // The memo is trimmed and its line break sent as [BR], giving a[BR]b as the last value.
    child<QPlainTextEdit>(window, "memo_text")->setPlainText(" a\r\nb ");
    programState().insura_select_codes = "3,5";
    server.clearRequests();
    QString caption;
    EXPECT_TRUE(test::runClosingModal([&] { child<QPushButton>(window, "BB_Ok")->click(); },
                                      [&](QWidget* w) { caption = w->windowTitle(); }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].id(), "3001");
    // Here the fifth and sixth values are machine_nm and machine_ip, not the fixture's PC and
    // Machine#IP; with 35 filter values and the memo the list holds 43.
    QStringList expected = {"TOK", "12", "1", "2", "machine_nm", "machine_ip", "mid"};
    for (int i = 8; i <= 42; ++i)
        expected << (i == 32 ? "3,5" : "");
    expected << "a[BR]b";
    QStringList quoted;
    for (const QString& v : expected)
        quoted << "'" + v + "'";
    EXPECT_EQ(server.requests()[0].spParam(), quoted.join(","));
    // The caption joins n_permission, c_permission and report_operation with spacing and ends with
    // the row count 2.
    EXPECT_EQ(caption, "rep_daily     3001      Daily  تعداد 2");
    EXPECT_TRUE(ui.messages().isEmpty());
    // The list search: a part of either name, "%" only itself.
    auto* search = child<QLineEdit>(window, "E_Search_Reoprt_Opreration");
    // Matching ignores case: CASH finds Cash.
    search->setText("CASH");
    EXPECT_EQ(window.list().recordCount(), 1);
    EXPECT_EQ(child<QLabel>(window, "L_Record_Count")->text(), "1");
    search->setText("%");
    EXPECT_EQ(child<QLabel>(window, "L_Record_Count")->text(), "0");
    search->clear();
    EXPECT_EQ(child<QLabel>(window, "L_Record_Count")->text(), "2");
}

TEST_F(Report1, AnEmptyAnswerSaysSoAndOnlyPrintAsksForTheEmptyTemplate) {
    TReport_1_F window;
    window.show();
    // Positions the list on report 3002, whose answer is empty.
    window.list().locate("c_permission", "3002");
    for (int choice = 0; choice < 5; ++choice) {
        ui.clear();
        output(window, choice)->setChecked(true);
        window.result().close();
        QString param;
        // The choice is made by the window, not the user: nothing runs until OK.
        emit output(window, choice)->clicked();
        // Clicking an output sends nothing: on the first round the last request is still the list
        // load, later it is the previous round's 3002 run.
        EXPECT_EQ(server.requests().last().id(), choice == 0 ? "2464" : "3002");
        child<QPushButton>(window, "BB_Ok")->click();
        EXPECT_EQ(ui.messages(), QStringList{"no data check filter and try ..."}) << choice;
        // Only output 1 asks about printing the empty template, named from n_permission plus
        // _Empty.fr3.
        EXPECT_EQ(ui.of("ask"), choice == 1 ? QStringList{"  چاپ خالی انجام شود ؟  \n\r\n\rrep_cash_Empty.fr3"}
                                            : QStringList{})
            << choice;
    }
}

TEST_F(Report1, TheSavedOutputChoiceRunsNothingAndFontSizesOutsideSevenToTwentyNineAreIgnored) {
    // Sizes 7 and 29 are applied, 6 and 30 are not.
    for (const auto& [size, applied] : QList<QPair<int, bool>>{{6, false}, {7, true}, {29, true}, {30, false}}) {
        writeOptions({{"RG_Report_Case_ItemIndex", "3"}, {"DBG_UPRO_Font_Size", QString::number(size)},
                      {"Show_Panel_Report_Type", "-1"}, {"last_c_permission", "3002"}});
        server.clearRequests();
        TReport_1_F window;
        window.show();
        EXPECT_TRUE(output(window, 3)->isChecked());
        // Restoring the output and the last report from the options runs nothing beyond the list
        // load.
        EXPECT_EQ(sentIds(), QStringList{"2464"});
        EXPECT_EQ(child<QWidget>(window, "DBG_UPRO")->font().pointSize() == size, applied) << size;
        EXPECT_EQ(window.list().value(u"c_permission"), "3002");
        EXPECT_TRUE(child<QWidget>(window, "Panel_Report_Type")->isVisible());
        child<QTabWidget>(window, "PageControl_0")->setCurrentIndex(1);
        child<QTabWidget>(window, "PageControl_0")->setCurrentIndex(0);
        // Switching tabs and closing posts nothing and writes the report and output choice back to
        // the option file.
        window.close();
        EXPECT_EQ(sentIds(), QStringList{"2464"});
        EXPECT_TRUE(ui.messages().isEmpty());
        IniFile ini(windowOptionFilePath("Report_1_F"));
        EXPECT_EQ(ini.readString("Form", "Last_c_permission", ""), "3002");
        EXPECT_EQ(ini.readString("Form", "RG_Report_Case_ItemIndex", ""), "3");
    }
}

TEST_F(Report1, TheFilterPanelFollowsTheExactRightCodes) {
    writeOptions({{"Show_ScrollBox_Filter", "-1"}});
    const QStringList special = {"DBLCB_n_special_date", "DBLCB_n_special_insura", "memo_text",
                                 "BB_Select_descr_a", "BB_Cancel"};
    struct Case {
        QStringList codes;
        bool panel;
        bool dates;
    };
    // Rights are matched whole: 82501 does not count as 8250, and 8251 alone does not open the
    // panel; 8250 opens it and 8251 with it adds the date boxes.
    for (const Case& c : {Case{{}, false, false}, Case{{"82501", "8251"}, false, false}, Case{{"8250"}, true, false},
                          Case{{"8250", "8251"}, true, true}}) {
        permissions(c.codes);
        TReport_1_F window;
        window.show();
        EXPECT_EQ(child<QWidget>(window, "ScrollBox_Filter")->isVisible(), c.panel);
        EXPECT_EQ(!child<QWidget>(window, "BB_Filter")->isHidden(), c.panel);
        EXPECT_EQ(child<QTabWidget>(window, "PageControl_0")->isTabVisible(1), c.panel);
        if (c.panel) {
            // With 8250 the controls below are shown, while the five further ones stay hidden with
            // these codes.
            for (const QString& name : special)
                EXPECT_TRUE(window.findChild<QWidget*>(name)->isVisible()) << name.toStdString();
            for (const char* name : {"E_Search_Per", "DBE_cp_expert", "DBLCB_n_insura", "DBE_descr", "DBE_from_price"})
                EXPECT_FALSE(child<QWidget>(window, name)->isVisible()) << name;
            EXPECT_EQ(child<QWidget>(window, "DBE_fdate")->isVisible(), c.dates);
        }
    }
}

// Leaving the filter panel keeps what was typed in the shared filter; the window's deletion is no
// leaving: with the focus in the panel it goes without posting the filter.
TEST_F(Report1, DeletedWithTheFocusInTheFilterPanelItLeavesTheSharedFilterAlone) {
    permissions({"8250", "8251"});
    writeOptions({{"Show_ScrollBox_Filter", "-1"}});
    // Built on the heap so its destruction happens while the date box still holds the focus.
    auto* window = new TReport_1_F;
    window->show();
    auto* from = child<QLineEdit>(*window, "DBE_fdate");
    ASSERT_TRUE(test::giveFocus(from));
    QTest::keyClicks(from, "1399");
    int posts = 0;
    // Counts posts of the shared filter; the hook is removed right after the deletion so it never
    // outlives posts.
    mainTables().CDS_Filter.afterPost = [&posts](DataSet&) { ++posts; };
    server.clearRequests();
    delete window;
    mainTables().CDS_Filter.afterPost = nullptr;
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Report1, DateKeysAndTheExpertSearch) {
    permissions({"8250", "8251", "8254"});
    writeOptions({{"Show_ScrollBox_Filter", "-1"}});
    TReport_1_F window;
    window.show();
    auto* from = child<QLineEdit>(window, "DBE_fdate");
    // Plus at cursor 10 on day 31 leaves the date unchanged.
    from->setText("1399/05/31");
    from->setCursorPosition(10);
    QTest::keyClick(from, Qt::Key_Plus);
    EXPECT_EQ(from->text(), "1399/05/31");
    from->setText("1399/05/01");
    from->setCursorPosition(9);
    QTest::keyClick(from, Qt::Key_Minus);
    // Minus on day 01 wraps to day 31 of the same month.
    EXPECT_EQ(from->text(), "1399/05/31");
    from->setText("1399/12/10");
    from->setCursorPosition(6);
    QTest::keyClick(from, Qt::Key_Plus);
    // Plus on the month part wraps 12 to 01 without changing the year.
    EXPECT_EQ(from->text(), "1399/01/10");
    from->clear();
    QTest::keyClicks(from, "1399");
    // After four year digits a slash is added, and the text goes straight into the shared filter's
    // fdate.
    EXPECT_EQ(from->text(), "1399/");
    EXPECT_EQ(mainTables().CDS_Filter.value(u"fdate"), "1399/");

    auto* expert = child<QLineEdit>(window, "E_Search_Expert");
    auto* grid = child<DataGrid>(window, "DBG_Expert");
    expert->setText("12");
    // Two of the three experts contain 12 in some column, and only Dr 12a contains 12a.
    EXPECT_EQ(grid->table()->recordCount(), 2);
    expert->setText("12a");
    ASSERT_EQ(grid->table()->recordCount(), 1);
    emit grid->activated();
    // Activating the narrowed grid writes that expert's cp 5 into the filter.
    EXPECT_EQ(mainTables().CDS_Filter.value(u"cp_expert"), "5");
    EXPECT_EQ(mainTables().CDS_expert.recordCount(), 3); // the shared list is never filtered
    EXPECT_EQ(sentIds(), QStringList{"2464"});
}

TEST_F(Report1, TheResultGridRunsRowOperationsOnlyWithTheRight) {
    server.answerRows(4001, {{{"c_permission", "4501"}, {"operation", "Close"}}});
    server.answerStatus(4501, "1");
    TReport_1_F window;
    window.show();
    QList<P> before;
    test::runClosingModal([&] { child<QPushButton>(window, "BB_Ok")->click(); }, [&](QWidget* w) {
        auto* grid = qobject_cast<TReport_Show_F*>(w);
        ASSERT_TRUE(grid);
        // Taken inside the modal so the check covers only the toggles.
        before = sent();
        grid->toggleOperations();
        grid->toggleOperations();
        // Without right 4001 each toggle shows a refusal and loads nothing.
        EXPECT_EQ(ui.messages(), (QStringList{" no permission  4001 ", " no permission  4001 "}));
        EXPECT_EQ(sent(), before);
    });
    permissions({"4001"});
    ui.clear();
    test::runClosingModal([&] { child<QPushButton>(window, "BB_Ok")->click(); }, [&](QWidget* w) {
        auto* grid = qobject_cast<TReport_Show_F*>(w);
        grid->toggleOperations();
        EXPECT_TRUE(child<QWidget>(*grid, "Panel_Right")->isVisible());
        // With the right, the first toggle loads the operations with the user code.
        EXPECT_EQ(server.requests().last().id(), "4001");
        EXPECT_EQ(server.requests().last().spParam(), "'12'");
        ui.answers.enqueue(Interaction::Answer::Yes);
        grid->runOperation();
        EXPECT_EQ(server.requests().last().id(), "4501");
        // The operation sends the current row's id_operation 17 and the user code.
        EXPECT_EQ(server.requests().last().spParam(), "'17','12'");
        // The second row's id_operation is empty, so running on it sends nothing.
        window.result().next(); // empty id_operation
        ui.answers.enqueue(Interaction::Answer::Yes);
        server.clearRequests();
        grid->runOperation();
        EXPECT_TRUE(server.requests().isEmpty());
        grid->toggleOperations();
        EXPECT_FALSE(child<QWidget>(*grid, "Panel_Right")->isVisible());
    });
    // Only the one completed operation reports done.
    EXPECT_EQ(ui.messages(), (QStringList{"  عملیات \n\r\n\rClose\n\r\n\r انجام شد "}));
}

TEST_F(Report1, TheChartHasASeriesPerColumnAfterTheFirstAndChangeTurnsTheFirstIntoAPie) {
    TReport_1_F window;
    window.show();
    choose(window, 3);
    bool seen = test::runClosingModal([&] { child<QPushButton>(window, "BB_Ok")->click(); }, [&](QWidget* w) {
        auto* chart = qobject_cast<TChart_Show_F*>(w);
        ASSERT_TRUE(chart);
        // Series come from the columns after id_operation, the first column of the answer.
        EXPECT_EQ(chart->seriesColumns(), (QStringList{"name", "amount"}));
        ASSERT_EQ(chart->chart()->series().size(), 2);
        EXPECT_EQ(chart->chart()->series()[1]->name(), "amount");
        EXPECT_EQ(chart->chart()->title(), "Daily از   تا ");
        child<QPushButton>(*chart, "BB_Change")->click();
        // Change turns the last series into a pie; OK rebuilds every series as bars.
        EXPECT_TRUE(qobject_cast<QPieSeries*>(chart->chart()->series().last()));
        child<QPushButton>(*chart, "BB_OK")->click();
        for (auto* s : chart->chart()->series())
            EXPECT_TRUE(qobject_cast<QBarSeries*>(s));
        // The chart is saved as a .bmp file.
        const QString file = chart->save();
        EXPECT_TRUE(file.endsWith(".bmp"));
        EXPECT_TRUE(QFileInfo::exists(file));
    });
    EXPECT_TRUE(seen);
    // Closing the chart writes its location and size under the program folder's Temp.
    EXPECT_TRUE(QFileInfo::exists(clientConfig().programFolder + "Temp/Chart_Show_F/Chart_Show_F_Location_Size.txt"));
}

TEST_F(Report1, TheToothButtonWritesTheChosenTeethAndACancelKeepsTheDescription) {
    permissions({"8250", "8264"});
    TReport_1_F window;
    window.show();
    auto* teeth = child<QPushButton>(window, "BB_Select_descr_a");
    test::runClosingModal([&] { teeth->click(); },
                          [](QWidget*) { openerResults().toothNumbers = ToothNumbers{"11,21", "", "", "", "", 2}; });
    // The chosen teeth go into descr and its box.
    EXPECT_EQ(mainTables().CDS_Filter.value(u"descr"), "11,21");
    EXPECT_EQ(child<QLineEdit>(window, "DBE_descr")->text(), "11,21");
    // Closed with no result set here, the description is kept.
    test::runClosingModal([&] { teeth->click(); });
    EXPECT_EQ(mainTables().CDS_Filter.value(u"descr"), "11,21");
    // The reset empties every filter column but keeps the free text.
    child<QPlainTextEdit>(window, "memo_text")->setPlainText("note");
    child<QPushButton>(window, "BB_Cancel")->click();
    EXPECT_EQ(mainTables().CDS_Filter.value(u"descr"), "");
    EXPECT_EQ(child<QLineEdit>(window, "DBE_descr")->text(), "");
    EXPECT_EQ(child<QPlainTextEdit>(window, "memo_text")->toPlainText(), "note");
    // Neither the tooth dialog nor the reset sends anything.
    EXPECT_EQ(sentIds(), QStringList{"2464"});
}

TEST_F(Report1, RenameAndTheHiddenReportRun) {
    permissions({"8250"});
    server.answerStatus(2459, "1");
    server.answerRows(1119, {{{"a", "1"}}});
    TReport_1_F window;
    window.show();
    child<QLineEdit>(window, "DBE_report_operation")->setText("Daily 2");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{" Update new name \n\r\n\rDaily 2"});
    // The rename sends the session values, the report code 3001 and the new name.
    EXPECT_EQ(sent().last(), P("2459", "'TOK','12','1','2','PC','Machine#IP','mid','3001','Daily 2'"));
    EXPECT_EQ(ui.messages(), QStringList{" Save OK :) "});

    mainTables().CDS_Filter.fieldByName(u"fdate").setAsString("1399/01/01");
    window.findChild<QAction*>("MN_Print")->trigger();
    // The print request carries named fields rather than a positional list: the current report's
    // code and name and the filter's fdate.
    const auto request = server.requests().last();
    EXPECT_EQ(request.id(), "1119");
    EXPECT_EQ(request.field("c_permission"), "3001");
    EXPECT_EQ(request.field("n_permission"), "rep_daily");
    EXPECT_EQ(request.field("fdate"), "1399/01/01");
}

TEST_F(Report1, TheChosenPersonIsTakenOverAndAFoundOneChosen) {
    permissions({"8250", "8253"});
    programState().selected_cp = 1001;
    programState().selected_np = "Ali";
    server.answerRows(1729, {{{"cp", "1001"}, {"mobil", "0912"}, {"nid", "001"}, {"unid", "u1"}}});
    server.answerRows(2467, {{{"cp", "1003"}, {"np", "Reza"}, {"mobil", "0935"}, {"nid", "002"}, {"unid", ""}}});
    TReport_1_F window;
    window.show();
    // At show the program's chosen person 1001 is looked up with the session values.
    EXPECT_EQ(sent(), (QList<P>{{"2464", "'12'"}, {"1729", "'TOK','12','1','2','PC','Machine#IP','mid','1001'"}}));
    DataSet& f = mainTables().CDS_Filter;
    EXPECT_EQ(f.value(u"cp"), "1001");
    EXPECT_EQ(f.value(u"np_mobil"), "0912");
    EXPECT_EQ(child<QLineEdit>(window, "E_selected_np")->text(), "Ali");

    child<QLineEdit>(window, "E_Search_Per")->setText(" rez ");
    // The search text is trimmed before it is sent with 20 and the user code.
    EXPECT_EQ(sent().last(), P("2467", "'rez','20','12'"));
    auto* persons = child<DataGrid>(window, "DBG_Per");
    EXPECT_FALSE(persons->isHidden());
    emit persons->activated();
    EXPECT_EQ(f.value(u"cp"), "1003");
    EXPECT_EQ(f.value(u"np_no_lookup"), "Reza");
    // Choosing a found person also sets the program's chosen person.
    EXPECT_EQ(programState().selected_cp, 1003);
    EXPECT_TRUE(child<QLineEdit>(window, "E_Search_Per")->text().isEmpty());
    EXPECT_TRUE(persons->isHidden());
    // Forgetting the person keeps the program's chosen one.
    QTest::mouseDClick(child<QLineEdit>(window, "E_selected_cp"), Qt::LeftButton);
    // Double-click sets the filter's cp to 0 and sends nothing, so three requests in all.
    EXPECT_EQ(f.value(u"cp"), "0");
    EXPECT_EQ(programState().selected_cp, 1003);
    EXPECT_EQ(sentIds().size(), 3);
}

TEST_F(Report1, AMultiSelectChoiceLocksTheSingleExpertAndGoesWithTheRun) {
    permissions({"8250", "8254"});
    TReport_1_F window;
    window.show();
    auto* button = child<QPushButton>(window, "BB_multi_select_expert");
    test::runClosingModal([&] { button->click(); }, [](QWidget*) {
        programState().expert_select_codes = "7,9";
        programState().expert_select_names = "A\n\rB";
    });
    // The multi-choice dialog's codes stay in the program state, and its names become the button's
    // tooltip.
    EXPECT_EQ(programState().expert_select_codes, "7,9");
    EXPECT_EQ(button->toolTip(), "A\n\rB");
    for (const char* name : {"DBE_cp_expert", "DBLCB_name_expert", "E_Search_Expert"})
        EXPECT_FALSE(child<QWidget>(window, name)->isEnabled()) << name;
    server.clearRequests();
    test::runClosingModal([&] { child<QPushButton>(window, "BB_Ok")->click(); });
    ASSERT_FALSE(server.requests().isEmpty());
    const QStringList v = server.requests()[0].spParam().split(',');
    // Split on every comma, the single value 7,9 appears as two pieces at indices 29 and 30.
    EXPECT_EQ(v.mid(29, 2), (QStringList{"'7", "9'"})); // cp_expert_str, one value holding a comma list
    // The reset frees the controls and forgets the choice.
    child<QPushButton>(window, "BB_Cancel")->click();
    // The reset clears the program's expert codes and enables the single-expert controls again.
    EXPECT_TRUE(programState().expert_select_codes.isEmpty());
    EXPECT_TRUE(child<QWidget>(window, "DBE_cp_expert")->isEnabled());
}

TEST_F(Report1, AnOptionFileThatCannotBeWrittenIsNamedAtTheClose) {
    TReport_1_F window;
    window.show();
    // A folder where the option file should be: it cannot be written.
    QDir().mkpath(windowOptionFilePath("Report_1_F"));
    window.close();
    ASSERT_EQ(ui.messages().size(), 1);
    // One message names the unwritable path and then the option file's name.
    EXPECT_EQ(ui.messages()[0], "Error write cofig file \n\r\n\r" + windowOptionFilePath("Report_1_F") +
                                    "\n\r\n\rReport_1_F_option.ini");
}

TEST_F(Report1, AnEmptyTimeBoxTakesTheGregorianDateOfItsDateBox) {
    server.answerRows(1535, {{{"miladi_date", "2020/08/10"}}});
    TReport_1_F window;
    window.show();
    child<QLineEdit>(window, "DBE_tdate")->setText("1399/05/20");
    auto* time = child<QLineEdit>(window, "DBE_ttime");
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(time, &in);
    // Focus in an empty time box asks for the Gregorian date of tdate with the user code, then
    // writes it with a time into the box and the filter.
    EXPECT_EQ(sent().last(), P("1535", "'1399/05/20','12'"));
    EXPECT_TRUE(time->text().startsWith("2020/08/10 "));
    EXPECT_EQ(mainTables().CDS_Filter.value(u"ttime"), time->text());
    // Without a whole date the box takes the current date and time, and asks nothing.
    auto* from = child<QLineEdit>(window, "DBE_ftime");
    server.clearRequests();
    // With ftime's date box empty, no request is sent and the box still gets a value.
    QApplication::sendEvent(from, &in);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(from->text().isEmpty());
}

/*
 * Drives the Tservice_cost_f window against a fake server and a scripted user-interaction
 * recorder, and checks which numbered requests and parameter strings it sends. SetUp queues canned
 * rows for each list request. open() shows the window and then clears the request and interaction
 * logs, so each test sees only what its own actions cause. Helpers fake focus changes,
 * double-clicks and typed edits, because marks reach the shared ProgramState code lists only when
 * a grid loses focus. Any confirmation the window will ask for must be queued on ui.answers before
 * the click that triggers it.
 */
#include "catalogue/internal/service_cost_f.h"
#include "core/base/inifile.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "tests/catalogue/cataloguefixture.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Trailing six parameters of requests built with no tariff row, as the window's boxes hold them at
// their defaults. Comparing with the Save test, the second value follows E_percentage (default
// 100), the fourth E_a_help_perc and the fifth E_a_round_base.
const QString factors = "'0','100','0','0','0','12'";

class ServiceCost : public test::CatalogueFormTest {
protected:
    // Canned answers are keyed by request number, so a request the window sends repeatedly gets
    // the same rows each time.
    void SetUp() override {
        CatalogueFormTest::SetUp();
        server.answerRows(1566, {insurer("2", "Tamin"), insurer("3", "Salamat"), insurer("4", "Tamin Plus")});
        server.answerRows(1567, {{{"selected", "0"}, {"cp", "7"}, {"np_expert", "Dr Sara"}},
                                 {{"selected", "0"}, {"cp", "8"}, {"np_expert", "Dr Reza"}}});
        server.answerRows(3851, {{{"c_permission", "3861"}, {"operation", "Raise"}},
                                 {{"c_permission", "0"}, {"operation", "Off"}}});
        server.answerRows(1570, {tariff("101", "Visit GP", "True"), tariff("201", "Filling", "1")});
        server.answerRows(1568, {{{"selected", "0"}, {"cs", "101"}, {"ns", "Visit GP"}, {"cc", "1"}},
                                 {{"selected", "0"}, {"cs", "201"}, {"ns", "Filling"}, {"cc", "2"}}});
        // Codes are seeded with "9" and names with "old", so the opening test can tell that
        // opening clears the code lists but leaves the names.
        ProgramState& state = programState();
        state.insura_select_codes = "9";
        state.insura_select_names = "old";
        state.expert_select_codes = "9";
        state.service_select_codes = "9";
    }
    static Row insurer(const QString& code, const QString& name) {
        return {{"selected", "0"}, {"c_insura", code}, {"n_insura", name}};
    }
    // Every tariff row shares cost 375000 and a_cost 12345; only the code, name and act differ.
    // act is passed as "True" or "1" so the tests can see how each is encoded when sent.
    static Row tariff(const QString& cs, const QString& ns, const QString& act) {
        return {{"cs", cs},          {"ns", ns},          {"c_kind", "1"},       {"cost", "375000"},
                {"a_cost", "12345"}, {"a_insura", "0"},   {"a_person", "12345"}, {"a_insura1", "0"},
                {"a_insura2", "0"},  {"a_discount", "0"}, {"a_differ", "0"},     {"a_expert", "0"},
                {"a_lab", "0"},      {"a_help", "0"},     {"a_round", "0"},      {"person_perc", "30"},
                {"act", act},        {"selected", "0"}};
    }
    // The logs are cleared after show(), so the three list loads made on opening are not counted
    // against later expectations.
    std::unique_ptr<Tservice_cost_f> open() {
        auto window = std::make_unique<Tservice_cost_f>();
        window->show();
        server.clearRequests();
        ui.clear();
        return window;
    }
    static DataGrid* grid(QWidget& w, const char* name) { return child<DataGrid>(w, name); }
    static QPushButton* button(QWidget& w, const char* name) { return child<QPushButton>(w, name); }
    static QAction* action(QWidget& w, const char* name) {
        return w.findChild<QAction*>(QLatin1String(name));
    }
    // Aims at the centre of column 1 in the given row. A single click comes before the double
    // click, as it would from a real mouse.
    static void doubleClickRow(DataGrid* g, int row) {
        const QPoint at = g->visualRect(g->model()->index(row, 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }
    // Sends a bare FocusOut event without moving real focus. The reason matters: the tests show
    // that a popup reason does not count as leaving the grid.
    static void leave(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(w, &out);
    }
    static void enter(QWidget* w) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    }
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to reach
    // handlers that listen only for user edits.
    static void type(QWidget& w, const char* name, const QString& text) {
        QLineEdit* box = child(w, name);
        box->setText(text);
        emit box->textEdited(text);
    }
    // Reads a field of the current record of the tariff grid's data set, which is where the edit
    // handlers write their results.
    QString rowValue(QWidget& w, const char* field) {
        return grid(w, "DBG_Ser_Cost_1570")->table()->value(QString::fromLatin1(field));
    }
};

} // namespace

TEST_F(ServiceCost, OpeningLoadsTheThreeListsAndClearsTheCodeLists) {
    Tservice_cost_f window;
    window.show();
    // Opening sends exactly the insurer, expert and operation list requests, each with the single
    // parameter '12'.
    EXPECT_EQ(sent(), (QList<P>{P{"1566", "'12'"}, P{"1567", "'12'"}, P{"3851", "'12'"}}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("عملیات تعرفه"));
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    const ProgramState& state = programState();
    EXPECT_EQ(state.insura_select_codes, "");
    EXPECT_EQ(state.expert_select_codes, "");
    EXPECT_EQ(state.service_select_codes, "");
    EXPECT_EQ(state.insura_select_names, "old"); // the names stay
    auto* pages = child<QTabWidget>(window, "PageControl1");
    EXPECT_TRUE(pages->isTabVisible(0));
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_FALSE(grid(window, "DBG_Ser_1568")->isVisibleTo(&window));
    EXPECT_FALSE(button(window, "BB_Save")->isEnabled());
    EXPECT_FALSE(button(window, "BB_Cancel")->isEnabled());
    EXPECT_EQ(child(window, "E_percentage")->text(), "100");

    // The config tab is shown only while it is current; switching back to tab 0 hides it again.
    action(window, "MN_Config")->trigger();
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_EQ(pages->currentIndex(), 1);
    pages->setCurrentIndex(0);
    EXPECT_FALSE(pages->isTabVisible(1));

    // Closing writes the form's geometry into an ini file under the fixture's temp directory.
    window.done(0);
    IniFile written(dir.path() + "/Temp/service_cost_f/service_cost_f_option.ini");
    EXPECT_FALSE(written.readString("Form", "Width").isEmpty());
}

TEST_F(ServiceCost, MarksAreGatheredOnlyWhenTheGridIsLeftAndAllObeysTheSearch) {
    auto window = open();
    DataGrid* insurers = grid(*window, "DBG_Insura_1566");
    // Typing filters the insurer grid down to the two names that contain "Tamin".
    QTest::keyClicks(child(*window, "E_Search_Insura"), "Tamin");
    ASSERT_EQ(insurers->model()->rowCount(), 2);
    // "All" marks only the rows the search currently shows, so insurer 3 stays unmarked.
    button(*window, "BB_All_Insura")->click();
    EXPECT_EQ(programState().insura_select_codes, "");
    leave(insurers, Qt::PopupFocusReason); // a popup menu is no exit
    EXPECT_EQ(programState().insura_select_codes, "");
    // Names are joined with "\n\r". The tooltip puts the request number before the same list, and
    // marked rows are painted moneyGreen.
    leave(insurers);
    EXPECT_EQ(programState().insura_select_codes, "2,4");
    EXPECT_EQ(programState().insura_select_names, "Tamin\n\rTamin Plus");
    EXPECT_EQ(insurers->toolTip(), "1566\n\rTamin\n\rTamin Plus");
    EXPECT_EQ(insurers->model()->rowCount(), 3); // the search is off after the exit
    EXPECT_EQ(insurers->backgroundAt(0, 0), moneyGreen);
    EXPECT_NE(insurers->backgroundAt(1, 0), moneyGreen);

    // A double click toggles the mark on row 1 (insurer 3), but the code list changes only on the
    // next exit from the grid.
    doubleClickRow(insurers, 1);
    EXPECT_EQ(programState().insura_select_codes, "2,4");
    leave(insurers);
    EXPECT_EQ(programState().insura_select_codes, "2,3,4");

    // "All" again unmarks what it shows.
    button(*window, "BB_All_Insura")->click();
    leave(insurers);
    EXPECT_EQ(programState().insura_select_codes, "");
    // Marking, searching and leaving are all handled locally, with no server request.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ServiceCost, AListedOperationRunsOverTheCurrentTariffRowAndTheMarks) {
    auto window = open();
    DataGrid* experts = grid(*window, "DBG_Expert_1567");
    doubleClickRow(experts, 0);
    leave(experts);
    button(*window, "BitBtn1")->click();
    // Loading the tariff list sends request 1570 with the current insurer ('2') and the current
    // expert ('7').
    EXPECT_EQ(sent(), (QList<P>{P{"1570", "'','2','','','7','','','12'"}}));
    // Whitespace is trimmed and "/" is read as the decimal point, so " 12/5 " is sent as '12.5'.
    type(*window, "E_percentage", " 12/5 ");
    server.clearRequests();
    server.answerStatus(3861, "1", "done");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_OK")->click();
    // The question names the listed operation and its c_permission. That c_permission (3861) is
    // also the request number that gets sent.
    EXPECT_EQ(ui.of("ask"), QStringList{"Raise\n\r انجام شود ؟ \n\r3861\n\r"});
    // The request carries the current tariff row's fields. Its act "True" is sent as '-1', and
    // 12.5 appears among the trailing values.
    EXPECT_EQ(sent(),
              (QList<P>{P{"3861", "'101','2','','7','','1','375000','12345','0','12345','0','0','0','0','0',"
                                  "'0','0','0','30','-1','','7','','0','12.5','0','0','0','12'"}}));
    EXPECT_EQ(ui.messages(), QStringList{"done"});

    // The second row's act "1" is sent as 0.
    grid(*window, "DBG_Ser_Cost_1570")->table()->setRecNo(2);
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_OK")->click();
    ASSERT_EQ(sent().size(), 1);
    EXPECT_TRUE(sent()[0].second.startsWith("'201',"));
    EXPECT_TRUE(sent()[0].second.contains("'30','0','','7',"));

    // A listed row of 0 runs nothing; No sends nothing.
    grid(*window, "DBG_Operation_3851")->table()->setRecNo(2);
    server.clearRequests();
    button(*window, "BB_OK")->click();
    grid(*window, "DBG_Operation_3851")->table()->setRecNo(1);
    ui.answers.enqueue(Interaction::Answer::No);
    button(*window, "BB_OK")->click();
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ServiceCost, MovingTheExpertClosesTheTariffListAndARunTakesTheServiceList) {
    auto window = open();
    button(*window, "BitBtn1")->click();
    DataSet* tariffs = grid(*window, "DBG_Ser_Cost_1570")->table();
    ASSERT_TRUE(tariffs->isActive());
    // Moving to another expert closes the loaded tariff list, so a stale list cannot be run
    // against the new expert.
    grid(*window, "DBG_Expert_1567")->table()->setRecNo(2);
    EXPECT_FALSE(tariffs->isActive());

    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_OK")->click();
    // With the tariff list closed and the service list hidden, there is no service to act on, so
    // exactly one error is reported.
    EXPECT_TRUE(sent().isEmpty()); // no service list to take the service from
    EXPECT_EQ(ui.of("error").size(), 1);

    child<QCheckBox>(*window, "CB_show_Ser")->setChecked(true);
    EXPECT_TRUE(grid(*window, "DBG_Ser_1568")->isVisibleTo(window.get()));
    grid(*window, "DBG_Ser_1568")->table()->setRecNo(2);
    server.answerStatus(3861, "1", "done");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_OK")->click();
    // With the service list shown, its current row's cs ('201') takes the first slot and expert 8
    // is sent. The tariff fields are sent empty and end with factors.
    EXPECT_EQ(sent().last(), P("3861", "'201','2','','8','','',"
                                       "'','','','','','','','','','','','','','','','',''," +
                                           factors));

    // Clearing the box hides the list and puts 0 into the filter's kind, sub-insurer and category.
    child<QCheckBox>(*window, "CB_show_Ser")->setChecked(false);
    server.clearRequests();
    server.answerStatus(3855, "4");
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Insert-all sends request 3855, reports the count the server returns ('4'), and then reloads
    // the tariff list.
    action(*window, "Mn_Insert_Alll")->trigger();
    EXPECT_EQ(ui.of("ask").last(), " اضافه کلی انجام شود ");
    EXPECT_EQ(sent().first(), P("3855", "'','2','0','8','','0',"
                                        "'','','','','','','','','','','','','','','','',''," +
                                            factors));
    EXPECT_EQ(ui.messages().last(), "  تعداد موارد اضافه شده \n\r\n\r4");
    EXPECT_EQ(sent().last().first, "1570"); // reloaded
}

TEST_F(ServiceCost, DeleteMarkedGathersTheFocusedTariffGridFirst) {
    auto window = open();
    // With nothing marked in the tariff grid, delete only shows a message and sends nothing.
    action(*window, "MN_Delete")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{" سرویسی جهت حذف انتخاب نشده است "});
    EXPECT_TRUE(sent().isEmpty());

    button(*window, "BitBtn1")->click();
    DataGrid* tariffs = grid(*window, "DBG_Ser_Cost_1570");
    // The tariff grid gets focus first, so delete must gather its marks itself, since no focus-out
    // has happened yet.
    enter(tariffs);
    doubleClickRow(tariffs, 1);
    server.clearRequests();
    ui.clear();
    server.answerStatus(3853, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    action(*window, "MN_Delete")->trigger();
    EXPECT_EQ(ui.of("ask"), QStringList{" حذف تعرفه انجام شود ؟ \n\r\n\rFilling"});
    ASSERT_EQ(sent().size(), 2);
    // The marked cs codes ('201') go in the slot just before factors. After the delete request,
    // the tariff list is reloaded.
    EXPECT_EQ(sent()[0], P("3853", "'','2','','7','','',"
                                   "'','','','','','','','','','','','','','','','','201'," +
                                       factors));
    EXPECT_EQ(sent()[1].first, "1570");
    EXPECT_EQ(ui.messages(), QStringList{"  تعداد موارد حذف شده \n\r\n\r1"});
    EXPECT_EQ(tariffs->toolTip(), "1570\n\rFilling");
}

TEST_F(ServiceCost, EditingARowWorksOutItsSharesAndPayableAndSavesIt) {
    auto window = open();
    button(*window, "BB_Update")->click();
    // Update does nothing until a tariff list is loaded, so the money boxes stay read-only.
    EXPECT_TRUE(child(*window, "DBE_a_cost")->isReadOnly()); // no tariff list yet
    button(*window, "BitBtn1")->click();
    button(*window, "BB_Update")->click();
    QLineEdit* cost = child(*window, "DBE_a_cost");
    EXPECT_FALSE(cost->isReadOnly());
    // While editing, DBE_cost stays read-only, because the payable is always worked out from the
    // other fields.
    EXPECT_TRUE(child(*window, "DBE_cost")->isReadOnly());
    EXPECT_FALSE(button(*window, "BB_Update")->isEnabled());
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());

    // Return in the cost box splits a_cost 12345 at 30%: a_person = 12345*0.30 = 3703.5, a_insura
    // = 12345-3703.5 = 8641.5, and a_help at 10% = 1234.5.
    type(*window, "E_percentage", "30");
    type(*window, "E_a_help_perc", "10");
    QTest::keyClick(cost, Qt::Key_Return);
    EXPECT_EQ(rowValue(*window, "a_person"), "3703.5");
    EXPECT_EQ(rowValue(*window, "a_insura"), "8641.5");
    EXPECT_EQ(rowValue(*window, "a_help"), "1234.5");
    EXPECT_EQ(rowValue(*window, "person_perc"), "30");

    // Leaving a money box works out the payable: here its whole-rial part is rounded.
    type(*window, "E_a_round_base", "1000");
    // With base 1000, the whole part 3703 becomes 4000. The half rial is kept, so cost = 4000.5
    // and a_round = 4000-3703 = 297.
    leave(cost);
    EXPECT_EQ(rowValue(*window, "cost"), "4000.5");
    EXPECT_EQ(rowValue(*window, "a_round"), "297");
    EXPECT_TRUE(ui.messages().isEmpty());

    type(*window, "DBE_a_insura", "7845");
    type(*window, "DBE_a_round", "0");
    // Editing a_insura to 7845 makes a_person = 12345-7845 = 4500. With base 1000 this lands on
    // 4000, so a_round = -500.
    leave(child(*window, "DBE_a_insura"));
    EXPECT_EQ(rowValue(*window, "a_person"), "4500");
    EXPECT_EQ(rowValue(*window, "cost"), "4000");
    EXPECT_EQ(rowValue(*window, "a_round"), "-500");

    // The patient percentage box splits the row's tariff.
    type(*window, "DBE_person_perc", "100");
    QTest::keyClick(child(*window, "DBE_person_perc"), Qt::Key_Return);
    EXPECT_EQ(rowValue(*window, "a_person"), "12345");
    EXPECT_EQ(rowValue(*window, "a_insura"), "0");

    // a_person 12345 becomes cost 12000 with base 1000, so a_round = -345.
    leave(child(*window, "DBE_a_person"));
    EXPECT_EQ(rowValue(*window, "cost"), "12000");
    EXPECT_EQ(rowValue(*window, "a_round"), "-345");

    server.answerStatus(3850, "1");
    server.clearRequests();
    button(*window, "BB_Save")->click();
    // The saved row carries the worked-out cost and shares. Its trailing values carry percentage
    // 30, help percentage 10 and round base 1000.
    EXPECT_EQ(
        sent(),
        (QList<P>{P{"3850", "'101','2','','7','','1','12000','12345','0','12345','0','0','0','0',"
                            "'0','0','1234.5','-345','100','-1','','','','0','30','0','10','1000','12'"}}));
    EXPECT_EQ(ui.messages(), QStringList{" تعداد موارد \n\r\n\r1"});
    EXPECT_TRUE(cost->isReadOnly());
    EXPECT_TRUE(button(*window, "BB_Update")->isEnabled());
    EXPECT_FALSE(button(*window, "BB_Save")->isEnabled());
}

TEST_F(ServiceCost, CancelDropsTheRowsChanges) {
    auto window = open();
    button(*window, "BitBtn1")->click();
    button(*window, "BB_Update")->click();
    type(*window, "DBE_a_cost", "999");
    button(*window, "BB_Cancel")->click();
    // Cancel restores a_cost to 12345 without sending anything beyond the earlier list load.
    EXPECT_EQ(rowValue(*window, "a_cost"), "12345");
    EXPECT_TRUE(child(*window, "DBE_a_cost")->isReadOnly());
    EXPECT_FALSE(button(*window, "BB_Cancel")->isEnabled());
    EXPECT_TRUE(sent() == (QList<P>{P{"1570", "'','2','','','7','','','12'"}}));
}

TEST_F(ServiceCost, TypedSearchTextIsOnlyALiteral) {
    auto window = open();
    // Typing in the tariff search before any tariff list is loaded must not raise an error.
    QTest::keyClicks(child(*window, "E_Search_Ser_Cost"), "Visit"); // no tariff list yet
    EXPECT_TRUE(ui.of("error").isEmpty());
    // Quotes in the search text are matched literally, so this text matches no insurer rather than
    // every row, and no error is reported.
    QTest::keyClicks(child(*window, "E_Search_Insura"), "' or 1=1 or n_insura like '");
    EXPECT_EQ(grid(*window, "DBG_Insura_1566")->model()->rowCount(), 0);
    EXPECT_TRUE(ui.of("error").isEmpty());
}

/*
 * Tests the Tservice_f window across its tabs. This covers the service list with local search,
 * service insert, update and delete, and the tariff tab with its filters, rounding and bulk add.
 * It also covers price updates over the listed rows, the tariff-operation and classification tabs,
 * and the option file that keeps which tabs show. The fixture answers the service list 2744 with
 * three services, and Tariffs also answers 2750 with two tariffs. open() shows a window and clears
 * recorded requests and messages. Save and delete act only when the queued answer is Yes.
 */
#include "catalogue/internal/keycombo.h"
#include "catalogue/internal/service_f.h"
#include "core/base/inifile.h"
#include "core/ui/datagrid.h"
#include "tests/catalogue/cataloguefixture.h"
#include "tests/support/combochoice.h"
#include "tests/support/modalwindows.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Service requests start with this prefix; tariff requests below carry no prefix and end with
// '12'.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class Service : public test::CatalogueFormTest {
protected:
    void SetUp() override {
        CatalogueFormTest::SetUp();
        server.answerRows(2744, {service("101", "Visit GP", "1250000", "True"),
                                 service("201", "Filling", "900000"), service("202", "Crown", "15000000")});
    }
    // Fills every field the form reads. cost_a, coef1 and coef1_value are in display form (1,000,
    // 1/5 and 10,000) so the tests can see them converted on the way out; noCalc defaults to
    // empty.
    static Row service(const QString& cs, const QString& ns, const QString& cost,
                       const QString& noCalc = {}) {
        return {{"cc", "1"},
                {"cs", cs},
                {"ns", ns},
                {"cost", cost},
                {"cost_a", "1,000"},
                {"coef1", "1/5"},
                {"coef2", ""},
                {"coef3", ""},
                {"coef4", ""},
                {"coef5", ""},
                {"coef1_value", "10,000"},
                {"coef2_value", ""},
                {"coef3_value", ""},
                {"coef4_value", ""},
                {"coef5_value", ""},
                {"act", "True"},
                {"iss", "False"},
                {"lab", "False"},
                {"no_calculation", noCalc},
                {"rc", "R" + cs},
                {"rc1", ""},
                {"bc", ""},
                {"cg", ""},
                {"cgs", ""},
                {"ccs", "11"},
                {"nf", "False"},
                {"ts", "15"},
                {"c_kind", "1"},
                {"order_point", ""}};
    }
    std::unique_ptr<Tservice_f> open() {
        auto window = std::make_unique<Tservice_f>();
        window->show();
        server.clearRequests();
        ui.clear();
        return window;
    }
    static QTabWidget* pages(QWidget& w) { return child<QTabWidget>(w, "PageControl1"); }
    static DataGrid* grid(QWidget& w, const char* name) { return child<DataGrid>(w, name); }
    static QPushButton* button(QWidget& w, const char* name) { return child<QPushButton>(w, name); }
    static void type(QWidget& w, const char* name, const QString& text) {
        // As typed: the text changes and the edit reports it as the user's.
        QLineEdit* box = child(w, name);
        box->setText(text);
        emit box->textEdited(text);
    }
};

} // namespace

TEST_F(Service, OpeningListsTheServicesWithMoneyTextAndEveryTabWithoutAnOptionFile) {
    Tservice_f window;
    window.show();
    EXPECT_EQ(sent(), (QList<P>{P{"2744", prefix}}));
    DataGrid* services = grid(window, "DBG_ser");
    // All three rows load, and the costs show with separators though the rows hold plain digits.
    EXPECT_EQ(services->table()->recordCount(), 3);
    EXPECT_EQ(child<QLabel>(window, "L_Record_Count")->text(), "3");
    const int cost = services->table()->fieldIndex(u"cost");
    EXPECT_EQ(services->table()->displayTextAt(0, cost), "1,250,000");
    EXPECT_EQ(services->table()->displayTextAt(2, cost), "15,000,000");
    EXPECT_EQ(services->backgroundAt(0, 0), skyBlue); // odd record numbers
    EXPECT_FALSE(services->backgroundAt(1, 0));
    for (int tab = 0; tab < Tservice_f::tabCount; ++tab)
        EXPECT_TRUE(pages(window)->isTabVisible(tab)) << tab;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("سرویس / کالا"));

    // Closing writes one Enabled switch per tab, -1 for shown, to the option file, even when none
    // existed before.
    window.done(0);
    IniFile written(dir.path() + "/Temp/service_f/service_f_option.ini");
    for (int tab = 0; tab < Tservice_f::tabCount; ++tab)
        EXPECT_EQ(written.readString(QStringLiteral("Show_TabSheet_%1_service_f").arg(tab), "Enabled"), "-1");

    // A switch turned off hides its tab at the next opening.
    written.writeBool("Show_TabSheet_4_service_f", "Enabled", false);
    Tservice_f again;
    EXPECT_FALSE(pages(again)->isTabVisible(4));
    EXPECT_TRUE(pages(again)->isTabVisible(3));
}

TEST_F(Service, ANewServiceIsSentWithAnEmptyCodeAndItsFlags) {
    auto window = open();
    button(*window, "BB_Insert")->click();
    // Insert opens the name for typing; Save turns on and Insert off until the save ends.
    EXPECT_FALSE(child(*window, "E_ns")->isReadOnly());
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());
    EXPECT_FALSE(button(*window, "BB_Insert")->isEnabled());
    type(*window, "E_ns", QStringLiteral("ویزیت"));
    type(*window, "E_cost", "1,250,000");
    type(*window, "E_cost_a", "12.5");
    server.answerStatus(2741, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  Insert Record  Service ? "});
    ASSERT_EQ(sentIds(), (QStringList{"2741", "2744"}));
    // The code is empty, the cost loses its separators and 12.5 passes as typed. The three flags
    // go out as -1, -1 and 0, one later place goes out as 0, and every other field is empty.
    EXPECT_EQ(server.requests().first().spParam(),
              prefix + QStringLiteral(
                           ",'','ویزیت','1250000','12.5','','','','','','','','','','','-1','-1','0','','',"
                           "'','','','','','','0','','',''"));
    EXPECT_FALSE(button(*window, "BB_Save")->isEnabled());
    EXPECT_TRUE(button(*window, "BB_Insert")->isEnabled());
    // After a successful save the list reloads with 2744, and the name is read-only again.
    EXPECT_TRUE(child(*window, "E_ns")->isReadOnly());
}

TEST_F(Service, AnUpdateSendsTheRememberedCodeAndNoCalculationAsTheListHasIt) {
    auto window = open();
    // Makes the first row, service 101, current before the update starts.
    grid(*window, "DBG_ser")->table()->first();
    button(*window, "BB_Update")->click();
    EXPECT_EQ(child(*window, "E_ns")->text(), "Visit GP");
    type(*window, "E_cost", "1300000");
    // No leaves the edit as it is.
    button(*window, "BB_Save")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());

    server.answerStatus(2742, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask").last(), "  update Record   Service ?  ");
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().id(), "2742");
    // The update carries the remembered code 101 and the row converted: 1,000 to 1000, 1/5 to 1.5,
    // 10,000 to 10000, True and False flags to -1 and 0. no_calculation stays the list's text,
    // True.
    EXPECT_EQ(server.requests().first().spParam(),
              prefix +
                  QStringLiteral(
                      ",'101','Visit GP','1300000','1000','1.5','','','','','10000','','','','','-1','0',"
                      "'0','True','R101','','','','','1','11','0','15','1',''"));
}

TEST_F(Service, ARefusedSaveKeepsTheEdit) {
    auto window = open();
    button(*window, "BB_Insert")->click();
    type(*window, "E_ns", "x");
    // Status 0 with a message sends the insert once, no reload follows, and the typed name stays
    // for another try.
    server.answerStatus(2741, "0", "duplicate");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    EXPECT_EQ(sentIds(), QStringList{"2741"});
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());
    EXPECT_EQ(child(*window, "E_ns")->text(), "x");
}

TEST_F(Service, SearchFiltersOnNameCodeBarcodeAndRcAtOnce) {
    auto window = open();
    DataSet* services = grid(*window, "DBG_ser")->table();
    // R20 matches the rc values R201 and R202; the label follows the filtered count.
    type(*window, "E_Search_ser", "R20");
    EXPECT_EQ(services->recordCount(), 2);
    EXPECT_EQ(child<QLabel>(*window, "L_Record_Count")->text(), "2");
    type(*window, "E_Search_ser", "Crown");
    EXPECT_EQ(services->recordCount(), 1);
    button(*window, "BB_Cancel_Search")->click();
    EXPECT_EQ(services->recordCount(), 3);
    EXPECT_TRUE(child(*window, "E_Search_ser")->text().isEmpty());
    // Filtering works on the loaded rows alone, so no request goes to the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Service, AQuadrantBoxShowsTheCodeAndEmptiesItself) {
    auto window = open();
    child(*window, "E_rc")->setText("ABC123");
    QTest::keyClicks(child(*window, "E_Q2"), "3");
    // Each digit is handled alone: after its message the box empties, ready for the next.
    EXPECT_EQ(ui.messages(), QStringList{"AB23C"});
    EXPECT_TRUE(child(*window, "E_Q2")->text().isEmpty());
    // Too short a code shows nothing.
    child(*window, "E_rc")->setText("AB");
    QTest::keyClicks(child(*window, "E_Q7"), "4");
    // The short code adds no message, so the list still holds only the first one.
    EXPECT_EQ(ui.messages(), QStringList{"AB23C"});
    EXPECT_TRUE(child(*window, "E_Q7")->text().isEmpty());
}

TEST_F(Service, DeleteAsksWithTheCodeAndReloads) {
    auto window = open();
    grid(*window, "DBG_ser")->table()->first();
    server.answerStatus(2743, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Del")->click();
    // The question carries the current row's code, 101, and the delete sends just that code before
    // reloading the list.
    EXPECT_EQ(ui.of("ask"), QStringList{"  Delete Record Service ?  101   ? "});
    EXPECT_EQ(sent(), (QList<P>{P{"2743", prefix + ",'101'"}, P{"2744", prefix}}));
}

TEST_F(Service, TheOneServiceTabListsItsTariffs) {
    auto window = open();
    // Record numbers start at 1, so record 2 is Filling, code 201, the code the tariff request
    // carries.
    grid(*window, "DBG_ser")->table()->setRecNo(2);
    server.answerRows(2745, {{{"cs", "201"}, {"c_insura", "1"}, {"a_cost", "900000"}}});
    pages(*window)->setCurrentIndex(6);
    EXPECT_EQ(sent(), (QList<P>{P{"2745", prefix + ",'201'"}}));
    EXPECT_EQ(pages(*window)->tabText(6), QStringLiteral(" تعرفه های Filling"));
    EXPECT_EQ(grid(*window, "DBG_2745")->table()->recordCount(), 1);
    pages(*window)->setCurrentIndex(0);
    // Leaving the tab puts back its general caption.
    EXPECT_EQ(pages(*window)->tabText(6), QStringLiteral("  تعرفه های یک سرویس"));
}

// ---- tariffs

namespace {

class Tariffs : public Service {
protected:
    void SetUp() override {
        Service::SetUp();
        // Two tariffs of insurer 2, sub-insurer 21 and kind 1; the first has a cost of 125000 with
        // 87540 as a_insura.
        server.answerRows(2750, {tariff("101", "2", "21", "1", "125000", "87540"),
                                 tariff("201", "2", "21", "1", "900000", "600000")});
    }
    // Only the code, insurer, sub-insurer, kind and the two amounts vary; the name is S plus the
    // code.
    static Row tariff(const QString& cs, const QString& ins, const QString& sub, const QString& kind,
                      const QString& aCost, const QString& aInsura) {
        return {{"cs", cs},
                {"ns", "S" + cs},
                {"c_insura", ins},
                {"c_insura_sub", sub},
                {"c_kind", kind},
                {"cp_expert", ""},
                {"cp_den_lab", ""},
                {"a_cost", aCost},
                {"a_insura", aInsura},
                {"a_person", ""},
                {"a_insura1", ""},
                {"a_insura2", ""},
                {"a_discount", ""},
                {"a_differ", ""},
                {"a_expert", ""},
                {"a_lab", ""},
                {"a_help", ""},
                {"a_round", "0"},
                {"cost", ""},
                {"person_perc", "30"},
                {"act", "True"},
                {"rc", "R" + cs}};
    }
    static KeyCombo* combo(QWidget& w, const char* name) { return child<KeyCombo>(w, name); }
    // Chooses a row with a click on the open list.
    static void choose(KeyCombo* c, int row) { ASSERT_TRUE(kv::test::clickListRow(c, row)) << row; }
};

} // namespace

TEST_F(Tariffs, AKindAloneLoadsNothingAnExpertAloneLoads) {
    auto window = open();
    pages(*window)->setCurrentIndex(1);
    EXPECT_TRUE(server.requests().isEmpty()) << "no insurer chosen yet";
    choose(combo(*window, "DBLCB_F_n_kind"), 0);
    button(*window, "BB_Search_ser_cost")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    choose(combo(*window, "DBLCB_F_n_expert"), 0);
    // The expert choice sends 2750 with its filter values and -1 in the seventh place. Both
    // tariffs come back, and the amounts show with separators.
    EXPECT_EQ(sent(), (QList<P>{P{"2750", "'','','','1','7','','-1','12'"}}));
    EXPECT_EQ(child<QLabel>(*window, "L_Record_Count_ser_cost")->text(), "2");
    const DataSet* rows = grid(*window, "DBG_ser_cost")->table();
    EXPECT_EQ(rows->displayTextAt(0, rows->fieldIndex(u"a_insura")), "87,540");
}

TEST_F(Tariffs, ThePayableAmountIsRoundedWhenTheAmountsAreLeftAndSentWithTheRow) {
    auto window = open();
    pages(*window)->setCurrentIndex(1);
    button(*window, "BB_Insert_ser_cost")->click();
    child(*window, "E_round_base")->setText("100");
    choose(combo(*window, "DBLCB_n_insura"), 1);
    type(*window, "E_a_cost", "125000");
    focusOut(child(*window, "E_a_cost"));
    type(*window, "E_a_insura", "87540");
    focusOut(child(*window, "E_a_insura"));
    // Leaving the amounts computes the person's share as 125000 − 87540 = 37460 and rounds it to
    // the base 100, giving 37500. The difference, 40, becomes a_round, and 37500 becomes the
    // payable cost.
    EXPECT_EQ(child(*window, "E_a_person")->text(), "37460");
    EXPECT_EQ(child(*window, "E_a_round")->text(), "40");
    EXPECT_EQ(child(*window, "E_cost_ser_cost")->text(), "37500");
    // A smaller share takes the rounding back off rather than keeping it.
    type(*window, "E_a_insura", "87500");
    focusOut(child(*window, "E_a_insura"));
    // With 87500 the share is already 37500, a multiple of 100, so a_round goes back to 0 and the
    // cost stays 37500.
    EXPECT_EQ(child(*window, "E_a_round")->text(), "0");
    EXPECT_EQ(child(*window, "E_cost_ser_cost")->text(), "37500");
    // Restores 87540, so the save below sends the rounded case.
    type(*window, "E_a_insura", "87540");
    focusOut(child(*window, "E_a_insura"));

    server.answerStatus(2746, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save_ser_cost")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  Insert Record Service Cost  ?  "});
    // The insert sends insurer 2 from the chosen row, then cost 37500, amount 125000, shares 87540
    // and 37460, a_round 40 and base 100. It then reloads the tariffs of insurer 2.
    EXPECT_EQ(
        sent(),
        (QList<P>{P{"2746", "'','2','','','','','37500','125000','87540','37460','','','','','','','','40',"
                            "'100','-1','12'"},
                  P{"2750", "'','2','','','','','','12'"}}));
    EXPECT_FALSE(button(*window, "BB_Save_ser_cost")->isEnabled());
}

TEST_F(Tariffs, ARoundingBaseThatIsNoMultipleOfTenBecomesZero) {
    auto window = open();
    pages(*window)->setCurrentIndex(1);
    child(*window, "E_round_base")->setText("25");
    focusOut(child(*window, "E_round_base"));
    // 25 is not a multiple of 10, so leaving the box resets it to 0 and shows a message.
    EXPECT_EQ(child(*window, "E_round_base")->text(), "0");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" مبنای  روند باید ضریبی از 10 باشد ")});
}

TEST_F(Tariffs, TheFranchiseSplitRunsOnEnterInThePercentage) {
    auto window = open();
    pages(*window)->setCurrentIndex(1);
    button(*window, "BB_Insert_ser_cost")->click();
    // Insert starts the person's percentage at 100.
    EXPECT_EQ(child(*window, "E_person_perc_ser_cost")->text(), "100");
    type(*window, "E_a_cost", "100000");
    child<QCheckBox>(*window, "CB_franchise_split")->setChecked(true);
    type(*window, "E_person_perc_ser_cost", "30");
    QTest::keyClick(child(*window, "E_person_perc_ser_cost"), Qt::Key_Return);
    // With the split on, Enter in the percentage splits 100000 at 30%: 30000 for the person and
    // 70000 for the insurer.
    EXPECT_EQ(child(*window, "E_a_person")->text(), "30000");
    EXPECT_EQ(child(*window, "E_a_insura")->text(), "70000");
    type(*window, "E_person_perc_ser_cost", "12.5");
    QTest::keyClick(child(*window, "E_person_perc_ser_cost"), Qt::Key_Return);
    // The test expects a fractional percentage of 12.5 to leave the earlier split as it was.
    EXPECT_EQ(child(*window, "E_a_person")->text(), "30000");
}

TEST_F(Tariffs, AnUpdateWritesTheRowItWasStartedOn) {
    auto window = open();
    pages(*window)->setCurrentIndex(1);
    // Filtering by insurer row 1 sends the list request for insurer 2 with -1 in the seventh
    // place.
    choose(combo(*window, "DBLCB_F_n_insura"), 1);
    EXPECT_EQ(sent(), (QList<P>{P{"2750", "'','2','','','','','-1','12'"}}));
    server.clearRequests();
    grid(*window, "DBG_ser_cost")->table()->first();
    button(*window, "BB_Update_ser_cost")->click();
    EXPECT_EQ(child(*window, "E_a_cost")->text(), "125000");
    // The edit's insurer changes to row 0, yet the update below still names insurer 2 and
    // sub-insurer 21, from the row the update began on.
    choose(combo(*window, "DBLCB_n_insura"), 0);
    server.answerStatus(2747, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save_ser_cost")->click();
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().id(), "2747");
    EXPECT_TRUE(server.requests().first().spParam().startsWith("'101','2','21','','','1',"));
}

// ---- bulk updates and tariff operations

TEST_F(Service, ABulkPriceUpdateSendsOneCallPerListedRow) {
    auto window = open();
    type(*window, "E_Search_ser", "R20"); // 201 and 202
    // Without 3901 in mainTables().CDS_users_permission the action only shows a message with that
    // code.
    window->findChild<QAction*>("MN_3901")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" عدم مجوز \n\r3901")});
    EXPECT_TRUE(server.requests().isEmpty());

    // A price typed into the list with its separators goes out without them.
    QAbstractItemModel* model = grid(*window, "DBG_ser")->model();
    ASSERT_EQ(model->headerData(3, Qt::Horizontal).toString(), "cost");
    QStyleOptionViewItem option;
    // Column 2 gives no editor, so it cannot be edited in place; column 3, cost, can.
    EXPECT_EQ(
        grid(*window, "DBG_ser")->itemDelegate()->createEditor(window.get(), option, model->index(0, 2)),
        nullptr);
    // Sets the cost of the first filtered row, service 201, with separators.
    EXPECT_TRUE(model->setData(model->index(0, 3), "1,250,000"));
    fill(mainTables().CDS_users_permission, {"c_permission"}, {{"3901"}});
    ui.clear();
    server.answerStatus(3901, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    window->findChild<QAction*>("MN_3901")->trigger();
    // One 3901 call per filtered row, 201 then 202, each with its cost, cost_a, coef1 and
    // coef1_value converted, then a list reload.
    EXPECT_EQ(sent(),
              (QList<P>{P{"3901", "'201','1250000','1000','1.5','','','','','10000','','','','','12'"},
                        P{"3901", "'202','15000000','1000','1.5','','','','','10000','','','','','12'"},
                        P{"2744", prefix}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" اپ دیت نجام  شد ")});
}

TEST_F(Service, ATariffOperationRunWithEmptyCriteriaSendsOnlyTheUserCode) {
    server.answerRows(3801, {{{"c_permission", "3811"}, {"n", "x"}, {"operation", "copy tariffs"}}});
    auto window = open();
    // Showing tab 5 loads the operations list; its one row names permission 3811, which becomes
    // the request id of the run.
    pages(*window)->setCurrentIndex(5);
    EXPECT_EQ(sent(), (QList<P>{P{"3801", "'12'"}}));
    server.clearRequests();
    server.answerStatus(3811, "5", "done 5");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_ok")->click();
    ASSERT_EQ(ui.of("ask").size(), 1);
    // The question starts with the operation's name, and the server's own message, done 5, is what
    // the user sees.
    EXPECT_TRUE(ui.of("ask").first().startsWith("copy tariffs\n\r"));
    EXPECT_EQ(
        sent(),
        (QList<P>{
            P{"3811", "'','','','','','','','','','','','','','','','','','','','','','','','','','12'"}}));
    EXPECT_EQ(ui.messages(), QStringList{"done 5"});
    // Entering an empty date proposes the server date.
    focusIn(child(*window, "E_fdate"), Qt::TabFocusReason);
    EXPECT_EQ(child(*window, "E_fdate")->text(), "1402/05/10");
}

// ---- insurers and classifications

TEST_F(Service, SavingTheOrderSendsEveryCategoryInTheListsOrder) {
    QList<Row> categories;
    // vo runs from 5 down to 1 as cc runs up.
    for (int cc = 1; cc <= 5; ++cc)
        categories << Row{
            {"cc", QString::number(cc)}, {"nc", "C" + QString::number(cc)}, {"vo", QString::number(6 - cc)}};
    server.answerRows(1502, categories);
    server.answerRows(1503, {{{"ccs", "11"}, {"cc", "1"}, {"ncs", "S"}}});
    auto window = open();
    pages(*window)->setCurrentIndex(3);
    EXPECT_EQ(sentIds(), (QStringList{"1502", "1503"}));
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save_Order")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral(" ترتیب نمایس بروز شود     ? ")});
    const QStringList ids = sentIds();
    // One 2648 per category, each with cc and a second number, then the lists reload; the shared
    // category table still holds all five.
    EXPECT_EQ(ids, (QStringList{"2648", "2648", "2648", "2648", "2648", "1502", "1503", "1502"}));
    EXPECT_EQ(server.requests().at(0).spParam(), prefix + ",'1','5'");
    EXPECT_EQ(server.requests().at(4).spParam(), prefix + ",'5','1'");
    EXPECT_EQ(mainTables().CDS_ser_c.recordCount(), 5);
}

TEST_F(Service, NewEntriesOfTheClassificationLists) {
    server.answerRows(1502, {});
    server.answerRows(1507, {{{"c_insura", "1"}, {"n_insura", "Azad"}}});
    auto window = open();
    pages(*window)->setCurrentIndex(3);
    server.clearRequests();
    // No current category: a sub-category is not asked for.
    child(*window, "E_ncs")->setText("Sub");
    button(*window, "BB_Insert_ser_cs")->click();
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    server.answerStatus(2511, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child(*window, "E_nc")->setText("  Imaging ");
    button(*window, "BB_Insert_ser_c")->click();
    // The question shows the name as typed, spaces and all, but the request sends it trimmed, and
    // the box is emptied afterwards.
    EXPECT_EQ(ui.of("ask"), QStringList{" New ser_c ?  Imaging   ? "});
    EXPECT_EQ(sent().first(), (P{"2511", "'Imaging','12'"}));
    EXPECT_TRUE(child(*window, "E_nc")->text().isEmpty());

    pages(*window)->setCurrentIndex(2);
    server.clearRequests();
    server.answerStatus(2501, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child(*window, "E_n_insura")->setText("Dana");
    button(*window, "BB_Insert_insura")->click();
    EXPECT_EQ(sent().first(), (P{"2501", "'Dana','12'"}));
    EXPECT_EQ(child(*window, "E_n_insura")->text(), "Dana") << "the insurer's name stays";
}

TEST_F(Service, TheCeilingButtonPresetsTheSharedListsInsurerAndOpensTheDialog) {
    // Preset ceiling values: the insurer one is expected to become 2 from the shared list, whose
    // current record is set to 2, while the sub-insurer one stays 9.
    programState().ceiling_c_insura = 4;
    programState().ceiling_c_insura_sub = 9;
    mainTables().CDS_insura.setRecNo(2);
    mainTables().CDS_insura_sub.clearFields(); // no sub-insurer list: that preset stays
    auto window = open();
    pages(*window)->setCurrentIndex(2);
    QString opened;
    // The callback receives the dialog the click opens and records its object name.
    EXPECT_TRUE(test::runClosingModal([&] { button(*window, "BB_insura_ceiling")->click(); },
                                      [&](QWidget* dialog) { opened = dialog->objectName(); }));
    EXPECT_EQ(opened, "insura_ceiling_f");
    EXPECT_EQ(programState().ceiling_c_insura, 2);
    EXPECT_EQ(programState().ceiling_c_insura_sub, 9);
}

TEST_F(Tariffs, AddAllNeedsInsurerSubInsurerAndKind) {
    auto window = open();
    pages(*window)->setCurrentIndex(1);
    choose(combo(*window, "DBLCB_F_n_insura"), 1);
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Add_All")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ui.messages().last(),
              QStringLiteral(" برای ثبت کلی   بیمه - زیر بیمه - نوع  باید انتخاب شود "));

    // Focusing the sub-insurer filter fills it with the chosen insurer's sub-insurers.
    focusIn(combo(*window, "DBLCB_F_n_insura_sub"));
    auto* subs = combo(*window, "DBLCB_F_n_insura_sub");
    ASSERT_EQ(subs->count(), 2); // the chosen insurer's sub-insurers only
    choose(subs, 0);
    choose(combo(*window, "DBLCB_F_n_kind"), 0);
    server.clearRequests();
    ui.clear();
    server.answerStatus(2755, "12");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Add_All")->click();
    ASSERT_EQ(ui.of("ask").size(), 1);
    EXPECT_TRUE(ui.of("ask").first().startsWith(
        QStringLiteral(" اضافه همه سرویس ها برای  \n\rTamin\n\rMain\n\rNormal\n\r")));
    // 2755 carries insurer 2, sub-insurer 21 and kind 1 and answers the created count, 12; the
    // tariffs of that filter reload afterwards.
    EXPECT_EQ(sent(), (QList<P>{P{"2755", "'2','21','1','','','','','100','0','12'"},
                                P{"2750", "'','2','21','1','','','-1','12'"}}));
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" تعداد رکوردهای ایجاد شده \n\r12\n\r میباشد "));
    EXPECT_FALSE(mainTables().CDS_insura_sub.filtered());
}

TEST_F(Tariffs, DeleteSendsTheRowsKeyAndReloadsTheInsurer) {
    auto window = open();
    pages(*window)->setCurrentIndex(1);
    choose(combo(*window, "DBLCB_F_n_insura"), 1);
    server.clearRequests();
    grid(*window, "DBG_ser_cost")->table()->first();
    server.answerStatus(2748, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Del_ser_cost")->click();
    // The question joins the row's code 101, its name S101 and the request id with \n\r.
    EXPECT_EQ(ui.of("ask"),
              QStringList{"  Delete Record :  \n\r\n\r101\n\r\n\rS101\n\r   ? \n\r\n\r\n\r2748"});
    // The key is the first row's code, insurer, sub-insurer and kind; the reload lists insurer 2
    // with no sub-insurer.
    EXPECT_EQ(sent(), (QList<P>{P{"2748", "'101','2','21','1','','','12'"},
                                P{"2750", "'','2','','','','','','12'"}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" تعداد رکورد حذف شده  :  1")});
}

TEST_F(Service, ConfigFileOpensTheFolderAndThenTheOptionFile) {
    auto window = open();
    QAction* config = window->findChild<QAction*>("MN_ConfigFile");
    ASSERT_TRUE(config);
    config->trigger();
    // The first trigger opens only the option folder, and the window stays up.
    EXPECT_EQ(ui.of("open"), QStringList{dir.path() + "/Temp/service_f"});
    EXPECT_TRUE(window->isVisible()) << "no option file yet";

    window->done(0); // writes the file
    auto again = open();
    again->findChild<QAction*>("MN_ConfigFile")->trigger();
    EXPECT_EQ(ui.of("open"), (QStringList{dir.path() + "/Temp/service_f",
                                          dir.path() + "/Temp/service_f/service_f_option.ini"}));
    // Once the file exists it is opened too, and the window is no longer visible.
    EXPECT_FALSE(again->isVisible());
}

// Qt closes the lists of the boxes a tab switch or a close hides: that is no choice of the user's.
TEST_F(Tariffs, LeavingTheTariffTabOrClosingPostsNothingAndKeepsTheInsurer) {
    // Runs once with tariffs for the chosen insurer and once with an empty answer, so neither a
    // full nor an empty list makes leaving post or warn.
    for (const bool matches : {true, false}) {
        SCOPED_TRACE(matches);
        if (!matches)
            server.answerRows(2750, {});
        auto window = open();
        pages(*window)->setCurrentIndex(1);
        choose(combo(*window, "DBLCB_F_n_insura"), 1);
        ASSERT_EQ(sentIds(), QStringList{"2750"});
        server.clearRequests();
        ui.clear();

        pages(*window)->setCurrentIndex(0);
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_TRUE(ui.messages().isEmpty());
        // Key 2 is the insurer chosen at row 1.
        EXPECT_EQ(combo(*window, "DBLCB_F_n_insura")->key(), 2);
        window->close();
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

// Showing the tariff-operation tab puts the focus in its from-date: that fills no date,
// so a run meant for all dates still covers all dates.
TEST_F(Service, ShowingTheTariffOperationTabFillsNoDate) {
    server.answerRows(3801, {{{"c_permission", "3811"}, {"n", "x"}, {"operation", "copy tariffs"}}});
    auto window = open();
    QApplication::setActiveWindow(window.get());
    grid(*window, "DBG_ser")->setFocus();
    // Focus is put on the grid first so the tab switch moves it into the from-date; where this
    // platform gives no focus, that move cannot happen.
    if (!grid(*window, "DBG_ser")->hasFocus())
        GTEST_SKIP() << "no focus offscreen";
    pages(*window)->setCurrentIndex(5);
    EXPECT_TRUE(child(*window, "E_fdate")->text().isEmpty());
    EXPECT_TRUE(child(*window, "E_tdate")->text().isEmpty());
    // The user's own entry proposes the server date.
    focusIn(child(*window, "E_tdate"), Qt::MouseFocusReason);
    EXPECT_EQ(child(*window, "E_tdate")->text(), "1402/05/10");
}

// The editor shows the current service from the start, before the grid ever has the focus.
TEST_F(Service, TheEditorShowsTheCurrentServiceFromTheStart) {
    Tservice_f window;
    window.show();
    const DataSet* services = grid(window, "DBG_ser")->table();
    ASSERT_FALSE(services->value(u"ns").isEmpty());
    // The name and cost edits match the current record right after show, with only the list
    // request sent.
    EXPECT_EQ(child(window, "E_ns")->text(), services->value(u"ns"));
    EXPECT_EQ(child(window, "E_cost")->text(), services->value(u"cost"));
    EXPECT_EQ(sent(), (QList<P>{P{"2744", prefix}}));
}

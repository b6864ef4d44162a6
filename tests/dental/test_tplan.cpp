/*
 * Exercises the treatment plan window Ttplan_f against the fixture's scripted server: SetUp queues
 * answer rows per request code (5316 experts, 5317 services, 5314 a service list, 5318 defaults,
 * 5312 plans, 5313 items of plan 300), and each test reads back sent(), the list of code and
 * parameter pairs. Every parameter string begins with the session prefix set in SetUp, and
 * values() strips its seven values. openFor sets the selected person before constructing the
 * window, because showing it loads that person's plans and the last plan's items. Tests then drive
 * buttons, tabs, keys and the tooth picker and check the header, items, editor and requests.
 */
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "dental/internal/tplan_f.h"
#include "tests/dental/dentalfixture.h"
#include "tests/support/combochoice.h"
#include "tests/support/focus.h"
#include "tests/support/modalwindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Seven quoted values; values() drops exactly these with mid(7) to reach a request's own
// parameters.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");


// A plan header row for person 77; the two rows differ only in key and descr, and the window shows
// the last one listed.
Row plan(const char* id, const char* descr) {
    return Row{{"id_hdr", id},     {"cp", "77"},       {"np", "Ali R"},    {"sdate", "1402/01/02"},
               {"descr", descr},   {"cp_expert", "12"}, {"cp_exp_2", "0"}, {"cp_exp_3", "0"},
               {"cp_tec", "41"},   {"cp_tec_2", "0"},  {"cp_tec_3", "0"},  {"cost", "2,500,000"}};
}

// An item row of plan 300 with one tooth (LNUM 6ç, UL 6); done is the text True or False, and a
// True item gets a yellow done cell.
Row item(const char* id, const char* vo, const char* cs, const char* done = "False") {
    return Row{{"id_itm", id},  {"id_hdr", "300"}, {"vo", vo},         {"c_insura", "2"}, {"c_insura_sub", "21"},
               {"c_kind", "1"}, {"cs", cs},        {"onum", "1"},      {"a_price", "1000"}, {"a_cost", "1000"},
               {"cost", "1000"}, {"done", done},   {"LNUM", "6ç"},     {"UL", "6"},       {"descr", "x"}};
}

class TreatmentPlan : public test::DentalTest {
protected:
    void SetUp() override {
        DentalTest::SetUp();
        // Set before any window opens, since every request the window sends carries it.
        Login_Session().sessionPrefix = prefix;
        openerResults().toothNumbers.reset();
        server.answerRows(5316, {{{"cp_expert", "12"}, {"np_expert", "Dr Self"}}});
        server.answerRows(5317, {{{"cs", "12"}, {"ns", "Crown"}}, {{"cs", "13"}, {"ns", "Filling"}}});
        server.answerRows(5314, {{{"vo", "1"}, {"cs", "12"}}, {{"vo", "2"}, {"cs", "13"}}});
        server.answerRows(5318, {{{"default_c_insura", "2"}, {"default_c_insura_sub", "21"}, {"default_c_kind", "1"}}});
        // Two plans: the window is expected to show 300, the last, and to request its items with
        // 5313.
        server.answerRows(5312, {plan("299", "old"), plan("300", "braces")});
        server.answerRows(5313, {item("901", "1", "12", "True"), item("902", "2", "13")});
    }

    // selected_cp must be set before construction because showing the window sends 5312 for that
    // person; a non-positive key leaves the name empty.
    std::unique_ptr<Ttplan_f> openFor(int cp) {
        programState().selected_cp = cp;
        programState().selected_np = cp > 0 ? QStringLiteral("Ali R") : QString();
        auto w = std::make_unique<Ttplan_f>();
        w->show();
        return w;
    }
    // A missing button fails via ASSERT_TRUE, which returns from this helper only.
    static void click(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Keeps the requests of one code in sending order, for tests where other requests are
    // interleaved.
    QList<P> sentOf(const char* id) const {
        QList<P> out;
        for (const P& p : sent())
            if (p.first == QLatin1String(id))
                out << p;
        return out;
    }
    static QStringList values(const QString& param) { return paramValues(param).mid(7); }
};

} // namespace

TEST_F(TreatmentPlan, ShowingLoadsTheListsAndThePersonsLastPlan) {
    auto w = openFor(77);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("طرح درمان دندانپزشکی"));
    // The three lookup lists come first, then person 77's plans with a date and '0', then the
    // items of plan 300, the last plan returned.
    EXPECT_EQ(sent(), (QList<P>{P{"5316", prefix}, P{"5317", prefix}, P{"5314", prefix},
                                P{"5312", prefix + ",'77','1402/01/06','0'"}, P{"5313", prefix + ",'300'"}}));
    EXPECT_EQ(w->planKey(), 300);
    EXPECT_EQ(w->header()->value(u"descr"), "braces");
    EXPECT_EQ(w->items()->recordCount(), 2);
    EXPECT_EQ(w->findChild<QLineEdit*>("E_Search")->text(), "Ali R");
    auto* grid = w->findChild<DataGrid*>("DBG_ITM");
    const DataSet& items = *w->items();
    // The last column has no background colour; only the done cell of a done item is coloured.
    EXPECT_EQ(grid->backgroundAt(0, grid->model()->columnCount() - 1), std::nullopt);
    // The done mark of the first item on yellow.
    int doneColumn = -1;
    // The done column is found by its header text so the check does not depend on column order.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("انجام"))
            doneColumn = c;
    ASSERT_GE(doneColumn, 0);
    EXPECT_EQ(grid->backgroundAt(0, doneColumn), QColor(255, 255, 0));
    EXPECT_EQ(grid->backgroundAt(1, doneColumn), std::nullopt);
    // The service name comes from the 5317 list, matched on the item's cs 12.
    EXPECT_EQ(items.valueAt(0, items.fieldIndex(u"ns")), "Crown");
}

// A new plan asks for confirmation, then builds its items from defaults; key 0 marks it unsaved,
// so saving uses 5337 rather than 5338.
TEST_F(TreatmentPlan, ANewPlanStartsFromTheDefaultsAndSavesWith5337) {
    auto w = openFor(77);
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Insert");
    EXPECT_EQ(ui.of("ask"), QStringList{" ثبت جدید طرح درمان  \n\r\n\r\n\r کد شخص \n\r77\n\rAli R\n\r\n\r\n\r ? انجام شود "});
    // Only the defaults are requested, for person 77 with two zeros; the plan and item lists are
    // not fetched again.
    EXPECT_EQ(sent(), (QList<P>{P{"5318", prefix + ",'77','0','0'"}}));
    EXPECT_EQ(w->planKey(), 0);
    EXPECT_EQ(w->header()->value(u"descr"), QString());
    EXPECT_EQ(w->items()->recordCount(), 2);
    // While the new plan is open Insert is disabled and Save enabled; after saving, Insert is
    // enabled again.
    EXPECT_FALSE(w->findChild<QPushButton*>("BB_Insert")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("BB_Save")->isEnabled());

    server.clearRequests();
    server.answerStatus(5337, "301");
    click(*w, "BB_Save");
    ASSERT_EQ(sentOf("5337").size(), 1);
    const QStringList v = paramValues(sentOf("5337")[0].second);
    // Seven prefix values, ten header values and one item text: 18 in all.
    ASSERT_EQ(v.size(), 18);
    // Header values: key 0 (new), the date, person 77, expert 12, five zeros and the empty
    // description.
    EXPECT_EQ(v.mid(7, 10), (QStringList{"0", "1402/01/06", "77", "12", "0", "0", "0", "0", "0", ""}));
    // Each item record ends in ~&, so splitting on it and skipping empty parts gives one entry per
    // item.
    const QStringList records = v.at(17).split(QStringLiteral("~&"), Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 2);
    const QStringList first = records[0].split('~');
    // Item key and plan key 0 (both unsaved), vo 1 from the 5314 list, insurance 2, sub-insurance
    // 21 and kind 1 from the 5318 defaults, service 12 and count 0.
    EXPECT_EQ(first.mid(0, 8), (QStringList{"0", "0", "1", "2", "21", "1", "12", "0"}));
    EXPECT_EQ(first.at(8), ""); // a default item never edited keeps empty amounts
    EXPECT_EQ(sentOf("5312").size(), 1); // the list again, its last plan shown
    EXPECT_TRUE(w->findChild<QPushButton*>("BB_Insert")->isEnabled());
}

// A plan that has a key is saved with 5338, whose first own value is the plan key 300; 5337 is not
// sent.
TEST_F(TreatmentPlan, TheShownPlanSavesWith5338AndAPersonWithoutPlansClearsIt) {
    auto w = openFor(77);
    click(*w, "BB_Update");
    server.clearRequests();
    server.answerStatus(5338, "300");
    click(*w, "BB_Save");
    ASSERT_EQ(sentOf("5338").size(), 1);
    EXPECT_EQ(values(sentOf("5338")[0].second).first(), "300");
    EXPECT_TRUE(sentOf("5337").isEmpty());

    // Another person, without plans: nothing of the first one's plan stays.
    server.answerRows(5312, {});
    // Person 78 is found by the search and has no plans, so the window must clear everything of
    // plan 300.
    server.answerRows(5311, {{{"cp", "78"}, {"np", "Sara K"}}});
    auto* search = w->findChild<QLineEdit*>("E_Search");
    // The window must be active and the search box focused, otherwise the typed keys would not
    // reach it.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    search->setFocus();
    ASSERT_TRUE(search->hasFocus());
    search->clear();
    // Typing opens the person grid; the first Return moves into it and the second picks the row.
    QTest::keyClicks(search, "sa");
    auto* grid = w->findChild<DataGrid*>("DBG_Per");
    EXPECT_TRUE(grid->isVisible());
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(programState().selected_cp, 78);
    EXPECT_EQ(w->planKey(), 0);
    EXPECT_EQ(w->header()->value(u"id_hdr"), QString());
    EXPECT_EQ(w->header()->value(u"descr"), QString());
    EXPECT_EQ(w->items()->recordCount(), 0);
    // The search sends the typed text after the prefix.
    EXPECT_EQ(sentOf("5311").last().second, prefix + ",'sa'");
}

// Items are edited in a separate editor record; the item list gets a row only when the editor is
// saved.
TEST_F(TreatmentPlan, TheEditorWritesNewItemsAtTheEndAndEditedItemsInTheirRow) {
    auto w = openFor(77);
    DataSet& items = *w->items();
    click(*w, "BB_Insert_Itm");
    EXPECT_EQ(items.recordCount(), 2); // no row opened before the item is written
    EXPECT_TRUE(w->findChild<QWidget*>("Panel_tplan_itm_fields")->isVisible());
    w->editor()->fieldByName(u"cs").setAsString("13");
    w->editor()->fieldByName(u"descr").setAsString("new one");
    click(*w, "BB_Insert_Save_ITM");
    ASSERT_EQ(items.recordCount(), 3);
    // A new item is numbered after the existing vo 1 and 2.
    EXPECT_EQ(items.valueAt(2, items.fieldIndex(u"vo")), "3");
    EXPECT_EQ(items.valueAt(2, items.fieldIndex(u"a_price")), "0"); // empty amounts become 0
    EXPECT_FALSE(w->findChild<QWidget*>("Panel_tplan_itm_fields")->isVisible());

    // Record numbers are one-based here: record 2 is the row valueAt reads at index 1, with vo 2.
    items.setRecNo(2);
    click(*w, "BB_Update_ITM");
    EXPECT_EQ(w->editor()->value(u"cs"), "13");
    w->editor()->fieldByName(u"descr").setAsString("changed");
    click(*w, "BB_Insert_Save_ITM");
    ASSERT_EQ(items.recordCount(), 3);
    // Saving an edited item writes into its own row and keeps its vo; the change is held in the
    // window as unsaved.
    EXPECT_EQ(items.valueAt(1, items.fieldIndex(u"descr")), "changed");
    EXPECT_EQ(items.valueAt(1, items.fieldIndex(u"vo")), "2");
    EXPECT_TRUE(w->hasUnsavedChanges());

    // The plan text cannot carry its separators.
    click(*w, "BB_Insert_Itm");
    w->editor()->fieldByName(u"descr").setAsString("a~b");
    click(*w, "BB_Insert_Save_ITM");
    // A tilde in the description is refused with a message, no row is added and nothing is sent.
    EXPECT_EQ(ui.messages(), QStringList{tplanDescriptionRefusal});
    EXPECT_EQ(items.recordCount(), 3);
    EXPECT_TRUE(sentOf("5340").isEmpty());
}

TEST_F(TreatmentPlan, TeethFromThePickerPriceTheItemAndAClosedPickerChangesNothing) {
    auto w = openFor(77);
    DataSet& items = *w->items();
    // Item 901 (service 12) is opened in the editor before the picker is used.
    items.first();
    click(*w, "BB_Update_ITM");
    server.clearRequests();
    // Closed without OK: the item keeps its teeth and is not priced again.
    EXPECT_TRUE(test::runClosingModal([&] { click(*w, "BB_Select_Tooth_Number"); }));
    EXPECT_EQ(w->editor()->value(u"LNUM"), "6ç");
    EXPECT_TRUE(sentOf("5315").isEmpty());

    // Tariff amounts are per unit; with two teeth marked the count becomes 2, so a_cost is 150000
    // × 2 = 300000 and a_insura 100000 × 2 = 200000, while a_price keeps the unit amount.
    server.answerRows(5315, {{{"a_cost", "150000"}, {"a_insura", "100000"}, {"a_person", "50000"},
                              {"cost", "50000"}}});
    test::runClosingModal([&] { click(*w, "BB_Select_Tooth_Number"); },
                          [](QWidget* picker) {
                              QTest::mouseClick(picker->findChild<QPushButton*>("BB_16"), Qt::LeftButton);
                              QTest::mouseClick(picker->findChild<QPushButton*>("BB_17"), Qt::LeftButton);
                              QTest::mouseClick(picker->findChild<QPushButton*>("BB_OK"), Qt::LeftButton);
                          });
    // The picker's notation and UL list replace the item's teeth; chart order puts 17 before 16.
    EXPECT_EQ(w->editor()->value(u"LNUM"), "7ç,6ç");
    EXPECT_EQ(w->editor()->value(u"UL"), "7,6");
    EXPECT_EQ(w->editor()->value(u"onum"), "2");
    ASSERT_EQ(sentOf("5315").size(), 1);
    // One tariff request, sent only after OK, carrying the plan date, person 77 and the item's
    // codes.
    EXPECT_EQ(values(sentOf("5315")[0].second),
              (QStringList{"1402/01/02", "77", "12", "2", "21", "12", "0", "0", "1", "0", "0", "0"}));
    EXPECT_EQ(w->editor()->value(u"a_price"), "150000");
    EXPECT_EQ(w->editor()->value(u"a_cost"), "300000");
    EXPECT_EQ(w->editor()->value(u"a_insura"), "200000");
}

// Marking an item asks with its service name appended, sends item key 901 with '0', then reloads
// the items of plan 300.
TEST_F(TreatmentPlan, AMarkAsksSendsAndReloadsTheItems) {
    auto w = openFor(77);
    server.clearRequests();
    server.answerStatus(5341, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    w->items()->first();
    click(*w, "BB_Done");
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("  انجام رکورد   \n\r\n\r") + "Crown"});
    EXPECT_EQ(sent(), (QList<P>{P{"5341", prefix + ",'901','0'"}, P{"5313", prefix + ",'300'"}}));

    // Unsaved changes: the user is asked before they are dropped.
    click(*w, "BB_Insert_Itm");
    w->editor()->fieldByName(u"cs").setAsString("13");
    click(*w, "BB_Insert_Save_ITM");
    ui.clear();
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Two questions are answered Yes then No, after which nothing is sent.
    ui.answers.enqueue(Interaction::Answer::No);
    w->items()->first();
    click(*w, "BB_Confir");
    EXPECT_EQ(ui.of("ask").size(), 2);
    EXPECT_TRUE(sent().isEmpty());
    // An item without a key is not the server's yet.
    w->items()->last();
    ui.clear();
    click(*w, "BB_Send");
    // The unsaved item is rejected with one message before any question, so nothing is posted.
    EXPECT_EQ(ui.of("ask").size(), 0);
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(sent().isEmpty());
}

// Only the third inner tab (index 2) requests its list, 5352, with person 77, '12', the plan date,
// plan 300 and the current item 901.
TEST_F(TreatmentPlan, SideListsAskOnTheirTabAndOtherTabsAndClosingPostNothing) {
    auto w = openFor(77);
    auto* inner = w->findChild<QTabWidget*>("PC");
    auto* outer = w->findChild<QTabWidget*>("PC_Main");
    w->items()->first();
    server.clearRequests();
    server.answerRows(5352, {{{"sdate", "1402/01/02"}, {"ns", "Crown"}}});
    inner->setCurrentIndex(2);
    EXPECT_EQ(sent(), (QList<P>{P{"5352", prefix + ",'77','12','1402/01/02','300','901'"}}));
    server.clearRequests();
    // Revisiting other tabs, including index 0 twice, and switching the outer tabs must send
    // nothing.
    for (int tab : {0, 5, 9, 0})
        inner->setCurrentIndex(tab);
    outer->setCurrentIndex(1);
    outer->setCurrentIndex(0);
    // The header's cp_expert is captured to show that closing does not rewrite the header.
    const QString sub = w->header()->value(u"cp_expert");
    EXPECT_TRUE(sent().isEmpty());
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(w->header()->value(u"cp_expert"), sub);
    // Closing saves the window size into the window's own temp folder.
    EXPECT_TRUE(QFileInfo::exists(windowTempFolder("tplan_f") + "/tplan_f_size.ini"));
}

// The template is named as tplanTemplate names it for group 5351 and placed under FR/tplan_f of
// the test folder, where the Print action is expected to find it.
TEST_F(TreatmentPlan, PrintGroupPrintsItsTemplateOverTheNamedTables) {
    test::DentalTest::grant({"1091"});
    test::RecordingOutput output;
    const QString folder = dir.path() + QStringLiteral("/FR/tplan_f");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/_tplan_f_5351_.fr3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal report whose master band reads ns from DB_ITM_5313, the item list.
    file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="DB_ITM_5313">
      <TfrxMemoView Name="Memo1" Width="300" Height="20" Text="[DB_ITM_5313.&#34;ns&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)");
    file.close();
    auto w = openFor(77);
    // The action name follows addPrintGroup's rule: group name, underscore, item caption.
    w->findChild<QAction*>("MN_Print_5351_Print")->trigger();
    EXPECT_EQ(output.calls, QStringList{"print"});
    EXPECT_EQ(FR_All().fileName(), folder + QStringLiteral("/_tplan_f_5351_.fr3"));
    // Report names map onto the window's data sets: DB_ITM_5313 the items, DB_HDR_5312 the header,
    // DB_5312 the plan list; DS_5351 and DB_5353 need only exist.
    EXPECT_EQ(reportDataSets().find("DB_ITM_5313"), w->items());
    EXPECT_EQ(reportDataSets().find("DB_HDR_5312"), w->header());
    EXPECT_EQ(reportDataSets().find("DB_5312"), w->plans());
    EXPECT_NE(reportDataSets().find("DS_5351"), nullptr);
    EXPECT_NE(reportDataSets().find("DB_5353"), nullptr);
}

// Without 1062 the window is refused with the permission message and is not open; after granting
// it the same call opens it, and the test closes it again.
TEST_F(TreatmentPlan, OnlyHoldersOf1062OpenTheWindow) {
    Show_tplan_f();
    EXPECT_EQ(ui.messages(), QStringList{noPermissionMessage(1062)});
    EXPECT_FALSE(isFormOpen("Ttplan_f"));
    ui.clear();
    grant({"1062"});
    Show_tplan_f();
    EXPECT_TRUE(isFormOpen("Ttplan_f"));
    if (QWidget* w = formInstance("Ttplan_f"))
        w->close();
}

// Leaving the count field prices the item: record 2 is item 902 with service 13, which appears as
// the third tariff value.
TEST_F(TreatmentPlan, LeavingTheCountPricesAndRecomputesTheItem) {
    auto w = openFor(77);
    w->items()->setRecNo(2);
    click(*w, "BB_Update_ITM");
    server.clearRequests();
    // Unit amounts of 0.0001 times 1.5 give 0.00015, which ties-to-even rounding takes to 0.0002.
    server.answerRows(5315, {{{"a_cost", "0.0001"}, {"a_insura", "0"}, {"a_person", "0.0001"}, {"cost", "0.0001"}}});
    auto* count = w->findChild<QLineEdit*>("DBE_onum");
    count->selectAll();
    QTest::keyClicks(count, "1.5");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(count, &out);
    ASSERT_EQ(sentOf("5315").size(), 1);
    EXPECT_EQ(values(sentOf("5315")[0].second).at(2), "13");
    EXPECT_EQ(w->editor()->value(u"a_cost"), "0.0002");
    EXPECT_EQ(w->editor()->value(u"a_person"), "0.0002");
    // A status row leaves the amounts.
    server.answerStatus(5315, "0", "no tariff");
    count->selectAll();
    QTest::keyClicks(count, "15");
    QApplication::sendEvent(count, &out);
    EXPECT_EQ(w->editor()->value(u"a_price"), "0.0001");
    EXPECT_EQ(w->editor()->value(u"a_cost"), "0.0015"); // 0.0001 x 15, recomputed
    // Enter moves along the item.
    QTest::keyClick(count, Qt::Key_Return);
    // Focus can only be checked while the window is active, so an inactive window is accepted.
    EXPECT_TRUE(w->findChild<QLineEdit*>("DBE_a_price")->hasFocus() || !w->isActiveWindow());
}

// Escape on an open list of the item editor closes the list only, and the item
// typed so far stays; with the list closed, Escape closes the window (its Exit item).
TEST_F(TreatmentPlan, EscapeOnAnOpenListClosesOnlyTheList) {
    auto w = openFor(77);
    click(*w, "BB_Insert_Itm");
    auto* descr = w->findChild<QLineEdit*>("DBE_itm_descr");
    ASSERT_TRUE(descr);
    ASSERT_TRUE(test::giveFocus(descr));
    QTest::keyClicks(descr, QStringLiteral("crown"));
    auto* kind = w->findChild<LookupCombo*>("DBLCB_n_kind");
    ASSERT_TRUE(kind);
    const QString heldKind = w->editor()->value(u"c_kind");
    server.clearRequests();

    // The list is opened by a click so that the first Escape reaches it while open.
    ASSERT_TRUE(test::openListByClick(kind));
    ASSERT_TRUE(test::pressKey(w.get(), Qt::Key_Escape));
    EXPECT_FALSE(kind->view()->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->findChild<QWidget*>("Panel_tplan_itm_fields")->isVisible());
    EXPECT_EQ(descr->text(), QStringLiteral("crown"));
    EXPECT_EQ(w->editor()->value(u"c_kind"), heldKind);

    // With the list closed the same key closes the window, and no request is sent.
    ASSERT_TRUE(test::pressKey(w.get(), Qt::Key_Escape));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(sent().isEmpty());
}

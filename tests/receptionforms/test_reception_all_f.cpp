/*
 * Drives the reception window against a scripted server. The fixture answers each numbered request
 * with fixed rows or a status. Each test then works the widgets by name and checks the requests
 * sent, their parameter lists, the messages shown and the shared reception state. Most tests
 * follow one order: open() shows the window and forgets its start-up loads, startHeader() picks
 * person 77 and begins a header, and priceService() or addRow() fills the row editor. A save click
 * then sends a checking pass, a writing pass, and a reload of the header (4317) and its rows
 * (4318).
 */
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/quickperson.h"
#include "receptionforms/internal/reception_all_f.h"
#include "tests/reception/receptionfixture.h"
#include "tests/support/combochoice.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Header as the 4317 reload returns it. Its cp 77 matches the only person 4312 offers, so a
// reloaded header keeps the person the tests picked.
Row storedHeader(const char* id) {
    return Row{{"id_hdr", id},   {"cp", "77"},      {"sdate", "1402/05/01"}, {"cp_expert", "7"},
               {"c_shift", "1"}, {"c_branch", "2"}, {"ref_row", "5"}};
}

// Row as the 4318 reload returns it, priced for a count of 1: a_insura 800 plus a_person 200 make
// the a_cost of 1000, the same per-unit figures the tariff 4326 gives.
Row storedRow(const char* id, const char* hdr) {
    return Row{{"id_reception", id}, {"id_hdr", hdr}, {"c_insura", "2"},    {"c_insura_sub", "21"},
               {"cs", "5"},          {"onum", "1"},   {"a_cost", "1000"},   {"a_insura", "800"},
               {"a_person", "200"},  {"cost", "200"}, {"finished", "False"}};
}

class GeneralReception : public test::ReceptionTest {
protected:
    void SetUp() override {
        ReceptionTest::SetUp();
        // The shared state outlives each window, so it is reset here; otherwise an id_hdr or cp
        // left by one test would carry into the next.
        receptionAllState() = ReceptionAllState();
        server.answerRows(4328, {{{"cp", "7"}, {"name_expert", "Dr Expert"}}});
        server.answerRows(4329, {{{"cp", "41"}, {"n_technician", "Assistant"}}});
        server.answerRows(4321, {{{"c_insura", "2"}, {"n_insura", "Tamin"}}});
        server.answerRows(4322, {{{"c_insura_sub", "21"}, {"n_insura_sub", "Main"}}});
        server.answerRows(4323, {{{"cc", "1"}, {"nc", "Visit"}}});
        server.answerRows(4324, {{{"ccs", "11"}, {"ncs", "General"}}});
        server.answerRows(4327, {{{"c_combo", "1"}, {"n_combo", "Normal"}}});
        // Two services are listed so that a pick by record can choose cs 6 as well as the default
        // 5.
        server.answerRows(4325, {{{"cs", "5"}, {"ns", "Visit"}}, {{"cs", "6"}, {"ns", "Injection"}}});
        server.answerRows(4312, {{{"cp", "77"}, {"np", "Ali Rezaei"}}});
        server.answerRows(4316, {{{"cp", "77"}, {"c_insura", "2"}, {"c_insura_sub", "21"}}});
        // A remaining ceiling of 1500 with c_insura_ceiling 0. The tests expect this to cap the
        // insurer's share: a count of 3 gives 3 x 800 = 2400, cut to 1500, and the person pays
        // 3000 - 1500 = 1500.
        server.answerRows(2671, {{{"remain_insura_ceiling", "1500"},
                                  {"c_insura_ceiling", "0"},
                                  {"insura_p_person", "0"},
                                  {"has_insura_ceiling", "True"}}});
        // Per-unit tariff: the editor multiplies these by the count, so a count of 2 gives an
        // a_cost of 2000.
        server.answerRows(4326, {{{"a_cost", "1000"},
                                  {"a_insura", "800"},
                                  {"a_person", "200"},
                                  {"cost", "200"},
                                  {"expert_perc", "30"}}});
        // Status 1 lets every checking and writing request pass unless a test scripts otherwise.
        for (int id : {4330, 4331, 4333, 4334, 4337, 4338})
            server.answerStatus(id, "1");
        // 4333 is scripted again after the loop. The save tests expect its 300 to come back as the
        // new header's id, the same id storedHeader and storedRow carry.
        server.answerStatus(4333, "300");
        server.answerRows(4317, {storedHeader("300")});
        server.answerRows(4318, {storedRow("901", "300")});
    }

    // The start-up list loads are cleared so that each test sees only the requests its own steps
    // cause.
    std::unique_ptr<Treception_all_f> open() {
        auto w = std::make_unique<Treception_all_f>();
        w->show();
        server.clearRequests();
        return w;
    }
    // Keeps the order in which requests were sent and matches the id as its decimal string, the
    // form sent() records.
    QList<P> sentOf(int id) const {
        QList<P> out;
        for (const P& p : sent())
            if (p.first == QString::number(id))
                out << p;
        return out;
    }
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a missing button; the name goes into the failure message.
    static void click(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QLineEdit* edit(QWidget& w, const char* name) { return child<QLineEdit>(w, name); }

    // A person chosen, a header started and the editor's insurer set.
    void startHeader(Treception_all_f& w) {
        QTest::keyClicks(edit(w, "E_selected_np"), "Ali");
        auto* grid = child<DataGrid>(w, "DBG_Per");
        // Activating the person grid picks its current row, cp 77 from the 4312 answer, and that
        // row's details are asked with 4316.
        emit grid->activated();
        // BB_Insert begins a new header for the picked person.
        click(w, "BB_Insert");
        DataSet& e = *w.editor();
        // The insurer codes are set straight on the editor dataset in edit mode because the
        // ceiling query 2671 and the tariff 4326 both send them.
        e.edit();
        e.fieldByName(u"c_insura").setAsString(QStringLiteral("2"));
        e.fieldByName(u"c_insura_sub").setAsString(QStringLiteral("21"));
        // Forgets the search, detail and header requests so that pricing tests see only their own.
        server.clearRequests();
    }
    // Picks the service from the list and types the count, then leaves the box.
    void priceService(Treception_all_f& w, const char* count) {
        auto* cs = edit(w, "DBE_cs");
        cs->setFocus();
        // Typing the service code into a focused cs box; moving focus away from it is part of what
        // the tests exercise.
        QTest::keyClicks(cs, "5");
        auto* onum = edit(w, "DBE_onum");
        onum->setFocus();
        // Selecting all first makes the count replace whatever the box held instead of being
        // appended to it.
        onum->selectAll();
        QTest::keyClicks(onum, count);
        // Return leaves the count box, and the tests expect the ceiling and tariff requests to
        // follow.
        QTest::keyClick(onum, Qt::Key_Return);
    }
    void addRow(Treception_all_f& w, const char* count = "1") {
        priceService(w, count);
        click(w, "BB_Insert_Update_ITM");
    }
};

} // namespace

TEST_F(GeneralReception, ShowingLoadsTheTenListsInOrderAndTabsOrClosingPostNothing) {
    // Built without open() so that the start-up requests stay recorded.
    auto w = std::make_unique<Treception_all_f>();
    w->show();
    // Each list is asked once, in this order; 4327 is asked three times, each time with a
    // different leading value.
    EXPECT_EQ(sent(), (QList<P>{{"4328", "'12'"},
                                {"4329", "'12'"},
                                {"4321", "'12'"},
                                {"4322", "'12'"},
                                {"4323", "'12'"},
                                {"4324", "'12'"},
                                {"4327", "'14','12'"},
                                {"4327", "'6','12'"},
                                {"4327", "'10','12'"},
                                {"4325", "'0','0','0','0','0','0','12'"}}));
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_FALSE(child<QWidget>(*w, "Panel_Money_Fields")->isVisible());
    // The money panel starts hidden and only this checkbox shows it.
    child<QCheckBox>(*w, "CB_Show_Panel_Money_Fields")->click();
    EXPECT_TRUE(child<QWidget>(*w, "Panel_Money_Fields")->isVisible());
    server.clearRequests();
    // Moving focus to the count box, switching both tab controls back and forth and closing must
    // send no request and show no message.
    edit(*w, "DBE_onum")->setFocus();
    child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(1);
    child<QTabWidget>(*w, "PageControl_2")->setCurrentIndex(1);
    child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(0);
    child<QTabWidget>(*w, "PageControl_2")->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(receptionAllState().cp, 0);
    // The window keeps its place in its own option file.
    EXPECT_TRUE(QFile::exists(windowOptionFilePath(QStringLiteral("reception_all_f"))));
}

TEST_F(GeneralReception, APickedPersonLoadsTheDetailsAndBecomesTheHeadersPerson) {
    auto w = open();
    QTest::keyClicks(edit(*w, "E_selected_np"), "Ali");
    // Only the last 4312 request is checked; it carries the whole typed text.
    EXPECT_EQ(sentOf(4312).last(), P("4312", "'Ali','100','12'"));
    auto* grid = child<DataGrid>(*w, "DBG_Per");
    EXPECT_TRUE(grid->isVisible());
    server.clearRequests();
    emit grid->activated();
    // Activating the grid asks the picked person's details once, with cp 77.
    EXPECT_EQ(sentOf(4316), QList<P>{P("4316", "'77','12'")});
    EXPECT_EQ(w->header()->value(QStringLiteral("cp")), QStringLiteral("77"));
    EXPECT_EQ(receptionAllState().cp, 77);
    EXPECT_EQ(edit(*w, "E_selected_cp")->text(), QStringLiteral("77"));
    EXPECT_FALSE(grid->isVisible());
}

TEST_F(GeneralReception, EnterAfterASearchWithoutTableOffersTheShortQuickRegistration) {
    // An empty 4312 answer means no person matches the typed name.
    server.answerRows(4312, {});
    server.answerStatus(4313, "88");
    auto w = open();
    auto* name = edit(*w, "E_selected_np");
    QTest::keyClicks(name, "Ali Rezaei Reza");
    // Without 4313 nothing is asked and nothing shown.
    server.clearRequests();
    // Without the 4313 grant, Return neither asks nor sends.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(sentOf(4313).isEmpty());

    grant({QStringLiteral("4313")});
    // Two Yes answers are queued, one for each question the quick registration asks.
    ui.answers << Interaction::Answer::Yes << Interaction::Answer::Yes;
    QTest::keyClick(name, Qt::Key_Return);
    const QStringList asked = ui.of(QStringLiteral("ask"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], quickPersonQuestion(QStringLiteral("Ali Rezaei Reza")));
    // The question spaces the three words of the name widely apart.
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Ali        Rezaei        Reza")));
    ASSERT_EQ(sentOf(4313).size(), 1);
    // The first value joins the first two words; each word then follows on its own.
    EXPECT_TRUE(sentOf(4313)[0].second.startsWith(QStringLiteral("'Ali Rezaei','Ali','Rezaei','Reza'")));
    EXPECT_EQ(receptionAllState().cp, 88);
    EXPECT_EQ(edit(*w, "E_selected_cp")->text(), QStringLiteral("88"));
    // After registering, the search box holds the new cp, so the next 4312 search asks with 88.
    EXPECT_EQ(name->text(), QStringLiteral("88"));
    EXPECT_EQ(sentOf(4312).last().second, QStringLiteral("'88','100','12'"));
}

TEST_F(GeneralReception, TheCountPricesTheRowUnderTheCeiling) {
    auto w = open();
    startHeader(*w);
    // Count 3 against a unit price of 1000 with a 1500 ceiling, traced in the expectations below.
    priceService(*w, "3");
    // The ceiling query sends the person, both insurer codes and the header's date.
    EXPECT_EQ(sentOf(2671), QList<P>{P("2671", "'77','2','21','1402/05/10','','','','','12'")});
    EXPECT_EQ(sentOf(4326), QList<P>{P("4326", "'1402/05/10','77','5','2','21','','','','0','12'")});
    DataSet& e = *w->editor();
    EXPECT_EQ(e.value(QStringLiteral("a_cost")), QStringLiteral("3000"));
    EXPECT_EQ(e.value(QStringLiteral("a_insura")), QStringLiteral("1500"));
    EXPECT_EQ(e.value(QStringLiteral("a_person")), QStringLiteral("1500"));
    EXPECT_EQ(e.value(QStringLiteral("expert_perc")), QStringLiteral("30"));
    // Remaining ceiling 1500 - 1500 = 0 after the cap.
    EXPECT_EQ(edit(*w, "E_Remain_Insura_Ceiling")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QLabel>(*w, "L_Insura_Ceiling")->text(),
              QStringLiteral(" دارای مانده سقف از بیمه اصلی "));
}

TEST_F(GeneralReception, TheTariffAsksWithTheHeadersAndRowsColumnsAsTheyStand) {
    // An expert with cp 12 is added to the list so that the pick can be seen in the tariff
    // parameters.
    server.answerRows(4328, {{{"cp", "12"}, {"name_expert", "Dr Twelve"}}});
    auto w = open();
    w->activateWindow();
    // The test waits for the window to be active before working the combo's list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    startHeader(*w);
    ASSERT_TRUE(
        test::clickListItem(child<LookupCombo>(*w, "DBLCB_name_expert"), QStringLiteral("Dr Twelve")));
    ASSERT_EQ(w->header()->value(QStringLiteral("cp_expert")), QStringLiteral("12"));
    server.clearRequests();
    // The sixth tariff value now carries the expert 12 picked from the combo.
    priceService(*w, "1");
    // No technician and no laboratory: both go empty.
    EXPECT_EQ(sentOf(4326), QList<P>{P("4326", "'1402/05/10','77','5','2','21','12','','','0','12'")});
}

TEST_F(GeneralReception, NoCeilingIsShownInRedAndCapsNothing) {
    server.answerRows(2671, {{{"remain_insura_ceiling", "1500"},
                              {"c_insura_ceiling", "3"},
                              {"insura_p_person", "0"},
                              {"has_insura_ceiling", "True"}}});
    auto w = open();
    startHeader(*w);
    priceService(*w, "3");
    auto* label = child<QLabel>(*w, "L_Insura_Ceiling");
    EXPECT_EQ(label->text(), QStringLiteral(" عدم وجود سقف بیمه "));
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(edit(*w, "E_Remain_Insura_Ceiling")->text(), QStringLiteral("0"));
    // Uncapped: 3 x 800 = 2400 even though 1500 remains.
    EXPECT_EQ(w->editor()->value(QStringLiteral("a_insura")), QStringLiteral("2400"));
}

TEST_F(GeneralReception, AShortDateAsksNoCeilingAndKeepsNoCap) {
    auto w = open();
    startHeader(*w);
    priceService(*w, "3"); // a ceiling of 1500 kept
    w->header()->edit();
    // A date without the leading zero in the month.
    w->header()->fieldByName(u"sdate").setAsString(QStringLiteral("1402/5/10"));
    server.clearRequests();
    // Cancelling clears the editor, so the insurer codes have to be set again before pricing.
    click(*w, "BB_Cancel_ITM");
    DataSet& e = *w->editor();
    e.fieldByName(u"c_insura").setAsString(QStringLiteral("2"));
    e.fieldByName(u"c_insura_sub").setAsString(QStringLiteral("21"));
    priceService(*w, "3");
    // With the short date no ceiling is asked, and the earlier cap of 1500 is not reused: the
    // share is 3 x 800.
    EXPECT_TRUE(sentOf(2671).isEmpty());
    EXPECT_EQ(e.value(QStringLiteral("a_insura")), QStringLiteral("2400"));
}

TEST_F(GeneralReception, AddingARowSendsTheAlarmAndTheCheckThenClearsTheEditor) {
    auto w = open();
    startHeader(*w);
    priceService(*w, "1");
    server.clearRequests();
    // Adding a row sends 4330 and then 4331 with the same parameters.
    click(*w, "BB_Insert_Update_ITM");
    const QList<P> all = sent();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].first, QStringLiteral("4330"));
    EXPECT_EQ(all[1].first, QStringLiteral("4331"));
    EXPECT_EQ(all[0].second, all[1].second);
    const QStringList values = paramValues(all[1].second);
    // 58 values: the header's fields first, then the row's fields from index 16; index 2 is the
    // header's cp and row field 4 is cs.
    ASSERT_EQ(values.size(), 58);
    EXPECT_EQ(values[2], QStringLiteral("77"));
    EXPECT_EQ(values[16 + 4], QStringLiteral("5"));
    EXPECT_EQ(values[16 + 31], QStringLiteral("0"));
    EXPECT_EQ(w->rows()->recordCount(), 1);
    // A count of 1 gives 800, which stays under the 1500 ceiling.
    EXPECT_EQ(w->rows()->value(QStringLiteral("a_insura")), QStringLiteral("800"));
    EXPECT_EQ(edit(*w, "DBE_cs")->text(), QString());
    EXPECT_EQ(edit(*w, "DBE_onum")->text(), QString());

    // A second click adds nothing.
    server.clearRequests();
    // The editor is empty after the add, so a second click sends nothing.
    click(*w, "BB_Insert_Update_ITM");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(w->rows()->recordCount(), 1);
}

TEST_F(GeneralReception, ARefusedCheckAddsNoRow) {
    // Status 0 with a text makes the check refuse the row and show that text.
    server.answerStatus(4331, "0", "refused");
    auto w = open();
    startHeader(*w);
    addRow(*w);
    EXPECT_EQ(w->rows()->recordCount(), 0);
    EXPECT_EQ(ui.messages(), QStringList{"refused"});
}

TEST_F(GeneralReception, TheUnsavedRowIsTakenOutAndTheEditorCleared) {
    auto w = open();
    startHeader(*w);
    addRow(*w);
    addRow(*w, "2");
    ASSERT_EQ(w->rows()->recordCount(), 2);
    // Only the unsaved row is taken out; one of the two remains.
    click(*w, "BB_Delete_ITM_Not_Save");
    EXPECT_EQ(w->rows()->recordCount(), 1);
    priceService(*w, "2");
    // Cancel empties both the cs box and the priced values in the editor.
    click(*w, "BB_Cancel_ITM");
    EXPECT_EQ(edit(*w, "DBE_cs")->text(), QString());
    EXPECT_EQ(w->editor()->value(QStringLiteral("a_cost")), QString());
}

TEST_F(GeneralReception, ANewHeaderIsCheckedThenWrittenThenReloaded) {
    auto w = open();
    startHeader(*w);
    addRow(*w);
    addRow(*w, "2");
    server.clearRequests();
    click(*w, "BB_Save");
    QStringList ops;
    // Each request is reduced to its id, its first value and its next-to-last value.
    for (const P& p : sent())
        ops << p.first + QLatin1Char(' ') + paramValues(p.second).value(0) + QLatin1Char(' ') +
                   paramValues(p.second).value(paramValues(p.second).size() - 2);
    // The next-to-last value is 1 on the checking pass and 0 on the writing pass. Rows carry
    // header id 0 while checking and the 300 that 4333 returned while writing.
    EXPECT_EQ(ops, (QStringList{"4333  1", "4337 0 1", "4337 0 1", "4333  0", "4337 300 0", "4337 300 0",
                                "4317 300 ", "4318 300 300"}));
    EXPECT_EQ(sentOf(4317), QList<P>{P("4317", "'300','','12'")});
    EXPECT_EQ(sentOf(4318), QList<P>{P("4318", "'300','12'")});
    // Header requests carry 23 values and row requests 47.
    EXPECT_EQ(paramValues(sentOf(4333)[0].second).size(), 23);
    EXPECT_EQ(paramValues(sentOf(4337)[0].second).size(), 47);
    EXPECT_EQ(receptionAllState().id_hdr, 300);
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Update")->isEnabled());
    // After the reload the window holds what 4318 returned, one row, not the two that were added.
    EXPECT_EQ(w->rows()->recordCount(), 1); // as the server holds them
    EXPECT_EQ(w->header()->value(QStringLiteral("id_hdr")), QStringLiteral("300"));
}

TEST_F(GeneralReception, AReopenedHeaderUpdatesItsStoredRowsAndAddsTheNewOne) {
    // A header id in the shared state gives Update a header to reopen.
    receptionAllState().id_hdr = 300;
    server.answerStatus(4334, "300");
    auto w = open();
    ui.answers << Interaction::Answer::Yes;
    click(*w, "BB_Update");
    // Reopening asks once, with the header's id, before loading its rows.
    EXPECT_EQ(ui.of(QStringLiteral("ask")), QStringList{reopenQuestion(300)});
    ASSERT_EQ(w->rows()->recordCount(), 1);
    DataSet& e = *w->editor();
    e.edit();
    e.fieldByName(u"c_insura").setAsString(QStringLiteral("2"));
    e.fieldByName(u"c_insura_sub").setAsString(QStringLiteral("21"));
    addRow(*w);
    ASSERT_EQ(w->rows()->recordCount(), 2);
    server.clearRequests();
    // The new row's insert answers 902.
    server.answerStatus(4337, "902");
    click(*w, "BB_Save");
    QStringList ops;
    for (const P& p : sent()) {
        const QStringList v = paramValues(p.second);
        ops << p.first + QLatin1Char(' ') + v.value(0) + QLatin1Char(' ') + v.value(v.size() - 2);
    }
    // For a reopened header every row is checked through 4338, the new one with id 0. On the
    // writing pass the stored row 901 is updated through 4338 and only the new row is inserted
    // through 4337 under header 300.
    EXPECT_EQ(ops, (QStringList{"4334 300 1", "4338 901 1", "4338 0 1", "4334 300 0", "4338 901 0",
                                "4337 300 0", "4317 300 ", "4318 300 300"}));
    // The second value of a row update is the header id.
    EXPECT_EQ(paramValues(sentOf(4338)[0].second).value(1), QStringLiteral("300"));
}

TEST_F(GeneralReception, ARefusedRowWriteReloadsTheStoredRowsAndTheNextSaveAddsOnlyTheRest) {
    // The replies to 4337 come in this order: both checks pass, the first write returns id 501 and
    // the second is refused with the text "full".
    server.answer(4337, test::Reply::json(test::statusJson("1")));        // check, row 1
    server.queueAnswer(4337, test::Reply::json(test::statusJson("1")));   // check, row 2
    server.queueAnswer(4337, test::Reply::json(test::statusJson("501"))); // write, row 1
    server.queueAnswer(4337, test::Reply::json(test::statusJson("0", "full")));
    // The server holds row 1 as it stored it.
    Row stored = storedRow("501", "300");
    // The stored row differs from the one sent by its description, so the reload can be told
    // apart.
    stored.append(test::NameValue(QStringLiteral("descr"), QStringLiteral("as stored")));
    server.answerRows(4318, {stored});
    auto w = open();
    startHeader(*w);
    addRow(*w);
    addRow(*w, "2");
    server.clearRequests();
    click(*w, "BB_Save");
    // A refused write still ends with the header and rows reloaded.
    EXPECT_EQ(sent().mid(sent().size() - 2), (QList<P>{P("4317", "'300','','12'"), P("4318", "'300','12'")}));
    EXPECT_EQ(w->header()->value(QStringLiteral("id_hdr")), QStringLiteral("300"));
    // Save stays enabled because the new header's rows were not all written.
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("full")));
    DataSet& rows = *w->rows();
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(u"descr")), QStringLiteral("as stored"));
    // The refused row is kept after the reload as unsaved, with id 0 and its count of 2.
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex(u"id_reception")), QStringLiteral("0"));
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex(u"onum")), QStringLiteral("2"));

    // The next save updates the header and the row as the server holds it, and adds only the other.
    server.clearRequests();
    // The header now exists, so the next save takes the update path with id 300.
    server.answerStatus(4334, "300");
    server.answerStatus(4337, "502");
    click(*w, "BB_Save");
    QStringList ops;
    for (const P& p : sent())
        ops << p.first + QLatin1Char(' ') + paramValues(p.second).value(0);
    // The header and row 501 go through the update requests, and only the row with id 0 is
    // inserted.
    EXPECT_EQ(ops, (QStringList{"4334 300", "4338 501", "4338 0", "4334 300", "4338 501", "4337 300",
                                "4317 300", "4318 300"}));
    // Both passes send row 1 as the reload brought it: no count of its own (inum), the server's description.
    const QString line = QStringLiteral("'501','300','2','21','5','','1','','','','','','1000','800','200',"
                                        "'','','','','','','','','','','','200','','','','','','','',"
                                        "'as stored','','0','0','0','0','0','','','','','','%1','12'");
    const QList<P> updates = sentOf(4338);
    ASSERT_EQ(updates.size(), 3);
    EXPECT_EQ(updates[0].second, line.arg(1));
    EXPECT_EQ(updates[2].second, line.arg(0));
}

TEST_F(GeneralReception, F5AnywhereInTheWindowDropsAReopenedHeaderSoTheSaveWritesANewOne) {
    receptionAllState().id_hdr = 300;
    receptionAllState().cp = 77;
    auto w = open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ui.answers << Interaction::Answer::Yes;
    click(*w, "BB_Update");
    ASSERT_EQ(w->rows()->recordCount(), 1);
    // Insert stays disabled while a stored header is open.
    ASSERT_FALSE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    auto* descr = edit(*w, "DBE_descr");
    QTest::mouseClick(descr, Qt::LeftButton);
    // F5 pressed inside a row field still reaches the window.
    QTest::keyClick(descr, Qt::Key_F5);
    EXPECT_EQ(w->rows()->recordCount(), 0);
    EXPECT_EQ(w->header()->value(QStringLiteral("id_hdr")), QString());
    // The header id is dropped but the person is kept, and focus returns to the name search.
    EXPECT_EQ(w->header()->value(QStringLiteral("cp")), QStringLiteral("77"));
    EXPECT_TRUE(edit(*w, "E_selected_np")->hasFocus());

    DataSet& e = *w->editor();
    e.edit();
    e.fieldByName(u"c_insura").setAsString(QStringLiteral("2"));
    e.fieldByName(u"c_insura_sub").setAsString(QStringLiteral("21"));
    addRow(*w);
    server.clearRequests();
    click(*w, "BB_Save");
    QStringList ops;
    for (const P& p : sent())
        ops << p.first + QLatin1Char(' ') + paramValues(p.second).value(0);
    // With the header dropped the save takes the insert path: 4333 with an empty first value, then
    // rows under the returned 300.
    EXPECT_EQ(ops, (QStringList{"4333 ", "4337 0", "4333 ", "4337 300", "4317 300", "4318 300"}));
}

TEST_F(GeneralReception, ACountThatRoundsToNothingStopsTheSave) {
    struct Case {
        const char* count;
        bool saved;
    };
    // A count of 0.5 must stop the save and 0.6 must let it through.
    for (const Case& c : {Case{"0.5", false}, Case{"0.6", true}}) {
        SCOPED_TRACE(c.count);
        ui.clear();
        // UI records and shared state are reset for each case; each window is destroyed at the end
        // of its iteration.
        receptionAllState() = ReceptionAllState();
        auto w = open();
        startHeader(*w);
        addRow(*w);
        // The first row has a count of 1, so only the second row carries the case's count.
        addRow(*w, c.count);
        server.clearRequests();
        click(*w, "BB_Save");
        if (c.saved) {
            EXPECT_FALSE(sentOf(4333).isEmpty());
        } else {
            // A stopped save sends nothing at all, not even the checking pass.
            EXPECT_TRUE(sent().isEmpty());
            EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(
                                         " قلمهای فاکتور خالی میباشد و یا تعداد و سرویس  انتخاب نشده  ")});
        }
    }
}

TEST_F(GeneralReception, ANewHeaderDropsTheRowsOfASavedOne) {
    receptionAllState().id_hdr = 300;
    auto w = open();
    // Opening by id directly loads the header and its rows without asking.
    w->Open_HDR_For_Update(300);
    ASSERT_EQ(w->rows()->recordCount(), 1);
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    // F8 saves as BB_Save does.
    server.clearRequests();
    // The menu action saves the same way, starting with the header update 4334.
    child<QAction>(*w, "MN_Save_HDR_ITM")->trigger();
    EXPECT_EQ(sent().value(0).first, QStringLiteral("4334"));
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    // A new header after a save drops the stored rows and the id; the date becomes the working
    // date the tariff requests send, not the stored one.
    click(*w, "BB_Insert");
    EXPECT_EQ(w->rows()->recordCount(), 0);
    EXPECT_EQ(w->header()->value(QStringLiteral("id_hdr")), QString());
    EXPECT_EQ(w->header()->value(QStringLiteral("sdate")), QStringLiteral("1402/05/10"));
}

TEST_F(GeneralReception, TheListPagesAskEachTimeAndADoubleClickReopensAHeader) {
    // Detail rows for headers 7, 7, 8 and one row without a header.
    server.answerRows(4353, {{{"id_hdr", "7"}, {"cs", "5"}},
                             {{"id_hdr", "7"}, {"cs", "6"}},
                             {{"id_hdr", "8"}, {"cs", "5"}},
                             {{"id_hdr", "0"}, {"cs", "5"}}});
    server.answerRows(4351, {{{"id_hdr", "0"}}, {{"id_hdr", "0"}}});
    auto w = open();
    auto* pages = child<QTabWidget>(*w, "PageControl_0");
    // Each visit to a list page asks again, including the second visit to page 1.
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(2);
    pages->setCurrentIndex(3);
    pages->setCurrentIndex(1);
    EXPECT_EQ(sent(), (QList<P>{{"4351", "'0','','','','','12'"},
                                {"4352", "'0','','','','','12'"},
                                {"4353", "'0','','','','','12'"},
                                {"4351", "'0','','','','','12'"}}));

    // A row without a header opens nothing.
    server.clearRequests();
    auto* persons = child<DataGrid>(*w, "DBG_4351");
    // Every 4351 row has id_hdr 0, so activating it opens nothing.
    emit persons->activated();
    EXPECT_TRUE(sent().isEmpty());

    pages->setCurrentIndex(3);
    auto* details = child<DataGrid>(*w, "DBG_4353");
    // Rows are coloured by header: the two rows of header 7 share a colour and header 8 gets
    // another.
    EXPECT_EQ(details->backgroundAt(0, 0), details->backgroundAt(1, 0));
    EXPECT_NE(details->backgroundAt(1, 0), details->backgroundAt(2, 0));
    server.clearRequests();
    // Record 3 is the id_hdr 8 row, the third of the four rows in the 4353 answer.
    details->table()->setRecNo(3);
    emit details->activated();
    // Opening from the list asks no question, reloads header 8, returns to the first page and
    // enables Save.
    EXPECT_EQ(sentOf(4317), QList<P>{P("4317", "'8','','12'")});
    EXPECT_TRUE(ui.of(QStringLiteral("ask")).isEmpty());
    EXPECT_EQ(receptionAllState().id_hdr, 8);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Save")->isEnabled());
}

TEST_F(GeneralReception, UpdateWithoutAHeaderSaysSo) {
    auto w = open();
    click(*w, "BB_Update");
    // With no header selected, Update only shows a message and sends nothing.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" هیچ فاکتوری انتخاب نشده ")});
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(GeneralReception, AServicePickedFromTheListIsPricedAndAClosingWindowAsksNothing) {
    auto w = open();
    startHeader(*w);
    auto* onum = edit(*w, "DBE_onum");
    onum->setFocus();
    // The count is typed before the service is chosen.
    QTest::keyClicks(onum, "2");
    auto* services = child<DataGrid>(*w, "DBG_4325");
    // Record 2 in the 4325 answer is cs 6.
    services->table()->setRecNo(2);
    emit services->activated();
    ASSERT_EQ(sentOf(4326).size(), 1);
    EXPECT_EQ(paramValues(sentOf(4326)[0].second).value(2), QStringLiteral("6"));
    EXPECT_EQ(edit(*w, "DBE_cs")->text(), QStringLiteral("6"));
    // The count of 2 typed earlier is applied: 2 x 1000.
    EXPECT_EQ(w->editor()->value(QStringLiteral("a_cost")), QStringLiteral("2000"));

    // A count typed and then the window closed: nothing is asked on the way out.
    onum->setFocus();
    // A count typed and left unpriced at close must send nothing.
    QTest::keyClicks(onum, "1");
    server.clearRequests();
    w->close();
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(GeneralReception, TheWindowOpensWhereItWasClosed) {
    {
        auto w = open();
        w->move(40, 30);
        w->resize(1100, 600);
        // The window is closed and destroyed at the end of this block, before its bounds are read.
        w->close();
    }
    // The bounds are read back from the window's own option file.
    const FormBounds saved =
        readFormBounds(IniFile(windowOptionFilePath(QStringLiteral("reception_all_f"))), {});
    EXPECT_EQ(saved.width, 1100);
    EXPECT_EQ(saved.height, 600);
    auto again = open();
    // A new window takes the saved position and size.
    EXPECT_EQ(currentBounds(again.get()), saved);
}

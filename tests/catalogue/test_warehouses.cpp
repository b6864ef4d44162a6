/*
 * Drives the warehouse document editor (Twarehouses_ui_f) and the warehouse browser
 * (Twarehouses_f) against a fake server whose answers are keyed by numeric operation id. Each test
 * checks the exact order of ids and quoted parameter strings a window sends. The Warehouses
 * fixture seeds the session, the selected person and canned answers for the calls made on opening
 * and saving. Its small helpers type into named line edits, add item rows and pick header values.
 * Saving is shown to check the header and items before writing any of them, to write items under
 * the key the header write returns, and to reload the document afterwards; WarehouseBrowser reuses
 * the same setup for the list window, its tabs, menu actions and hand-off to the editor.
 */
#include "catalogue/internal/keycombo.h"
#include "catalogue/internal/warehouserules.h"
#include "catalogue/internal/warehouses_f.h"
#include "catalogue/internal/warehouses_ui_f.h"
#include "core/net/multirowsave.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "tests/catalogue/cataloguefixture.h"
#include "tests/support/modalwindows.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Builds the one-row JSON status answer the save calls read: result goes into s_result and message
// into s_message, so statusReply("0", "no stock") acts as a refusal carrying that text, and a
// non-numeric result such as "abc" is an answer that cannot be read.
test::Reply statusReply(const QString& result, const QString& message = {}) {
    return test::Reply::json(QStringLiteral("{\"Data\":[{\"s_result\":\"%1\",\"s_message\":\"%2\",\"s_param\":\"\"}]}")
                                 .arg(result, message));
}

class Warehouses : public test::CatalogueFormTest {
protected:
    // Clears the hand-off so no earlier test's document key or goods code carries over, and fixes
    // person 1001, shift 1 and branch 2, which reappear in the expected parameters below.
    void SetUp() override {
        CatalogueFormTest::SetUp();
        warehouseHandOff() = {};
        programState().selected_cp = 1001;
        programState().selected_np = QStringLiteral("Ali");
        LoginSession& s = Login_Session();
        s.shiftCode = 1;
        s.branchCode = 2;
        s.shiftCodeText = "1";
        s.branchCodeText = "2";
        s.computerName = "PC";
        s.machineIpPlaceholder = "Machine#IP";
        s.machineId = "mid";
        // Only these 1557 rows name item 502 "Mask 10%", while the 1534 rows call it plain "Mask",
        // so the kardex test's expected name shows the browser's goods grid is filled from 1557.
        server.answerRows(1557, {{{"id", "1"}, {"cs", "501"}, {"ns", "Glove"}},
                                 {{"id", "2"}, {"cs", "502"}, {"ns", "Mask 10%"}}});
        server.answerRows(1534, {{{"cs", "501"}, {"ns", "Glove"}}, {{"cs", "502"}, {"ns", "Mask"}}});
        // Both 1539 answers give codes 1 and 2; chooseHeader picks index 1 of the kind combo,
        // matching the '2' that the kind check 3271 is sent with.
        server.answerRows(1539, {{{"c_combo", "1"}, {"n_combo", "One"}}, {{"c_combo", "2"}, {"n_combo", "Two"}}});
        // With "1" the incoming quantity box is shown; the output-kind test overrides this with
        // "2".
        server.answerStatus(3271, "1");
        // These answer both the load of a handed-over document and the reload after a successful
        // save, whatever key is asked for.
        server.answerRows(3226, {storedHeader()});
        server.answerRows(3236, {storedItem("901", "501"), storedItem("902", "502")});
        // The calls sent before any write (3221 and 3231 for a new document, 3222 and 3232 for a
        // stored one) pass by default; tests that need a refusal give the same id a different
        // answer.
        for (int check : {3221, 3222, 3231, 3232})
            server.answerStatus(check, "1");
        // 3223 returns the new header key 77 and 3224 the updated header's key 40; 3233 and 3234
        // return an item key, which tests override per row when several rows are written.
        server.answerStatus(3223, "77");
        server.answerStatus(3224, "40");
        server.answerStatus(3233, "901");
        server.answerStatus(3234, "901");
    }
    // Stored document 40; its c_wh 1, c_kind 1 and date reappear in every item parameter sent when
    // it is saved, and c_kind 1 is what 3271 is called with after a reload.
    static Row storedHeader() {
        return {{"wh_hdr", "40"}, {"num", "12"},       {"cp", "1001"},  {"c_wh", "1"},    {"c_kind", "1"},
                {"sdate", "1402/05/01"}, {"descr", "old"}, {"c_shift", "1"}, {"c_branch", "2"}};
    }
    // Stored item row under header 40; its values appear unchanged, in a fixed order, in the 3232
    // and 3234 parameters.
    static Row storedItem(const QString& id, const QString& cs) {
        return {{"wh_itm", id}, {"wh_hdr", "40"},   {"cs", cs},     {"inum", "5"},    {"onum", "0"},
                {"c_unit", "1"}, {"a_cost", "100"}, {"cost", "500"}, {"descr", ""}, {"exp_date", ""}};
    }
    // setText does not emit textEdited, so the signal is emitted by hand to run the handlers that
    // typing would run.
    static void type(QWidget& w, const char* name, const QString& text) {
        QLineEdit* box = child(w, name);
        box->setText(text);
        emit box->textEdited(text);
    }
    // Leaving the cost box works out the row total before BB_Save_itm keeps the row; each call
    // leaves a fresh empty row behind, which is why the first test counts 2 records after one
    // call.
    static void addRow(QWidget& w, const QString& cs, const QString& inum, const QString& aCost) {
        type(w, "DBE_cs", cs);
        type(w, "DBE_inum", inum);
        type(w, "DBE_a_cost", aCost);
        focusOut(child(w, "DBE_a_cost"));
        child<QPushButton>(w, "BB_Save_itm")->click();
    }
    // Picks warehouse index 0 and kind index 1; choosing the kind sends the 3271 kind check.
    static void chooseHeader(QWidget& w) {
        emit child<LookupCombo>(w, "DBLCB_n_wh")->activated(0);
        emit child<LookupCombo>(w, "DBLCB_n_kind")->activated(1);
    }
    // Expected item parameter of the new document: the given leading field, the header's codes
    // '1','2' and date, then goods code, quantity, unit cost 1000 and total cost.
    static QString itemParam(const QString& first, const QString& cs, const QString& inum, const QString& cost) {
        return first + ",'1','2','1402/05/10','" + cs + "','" + inum + "','','','1000','" + cost + "','','','12'";
    }
};

} // namespace

TEST_F(Warehouses, ANewDocumentIsCheckedWholeThenWrittenAndReloaded) {
    Twarehouses_ui_f window;
    window.show();
    // Opening a new document sends five lookups; of these, the 1534 call has an empty parameter
    // and the last 1539 call alone carries '25'.
    EXPECT_EQ(sentIds(), (QStringList{"1557", "1534", "1539", "1539", "1539"}));
    EXPECT_EQ(server.requests().at(1).spParam(), "");
    EXPECT_EQ(server.requests().at(4).spParam(), "'25','12'");
    EXPECT_EQ(child(window, "E_selected_cp")->text(), "1001");
    // With no stored document BB_Insert is disabled while BB_Save stays enabled.
    EXPECT_FALSE(child<QPushButton>(window, "BB_Insert")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(window, "BB_Save")->isEnabled());
    chooseHeader(window);
    EXPECT_EQ(server.requests().last().id(), "3271");
    EXPECT_EQ(server.requests().last().spParam(), "'2','12'");

    // 2.5 × 1000 gives the row cost 2500, displayed with a thousands separator as "2,500".
    addRow(window, "501", "2.5", "1000");
    DataSet* items = window.items();
    ASSERT_EQ(items->recordCount(), 2); // the row kept and a new empty one
    EXPECT_EQ(items->valueAt(0, items->fieldIndex(u"cost")), "2500");
    EXPECT_EQ(items->displayTextAt(0, items->fieldIndex(u"cost")), "2,500");
    addRow(window, "502", "1", "1000");
    addRow(window, "501", "3", "1000");

    // The 3233 answers are used once each in order, so the three rows get item keys 901, 902 and
    // 903.
    server.answerStatus(3223, "77");
    server.answer(3233, statusReply("901"));
    server.queueAnswer(3233, statusReply("902"));
    server.queueAnswer(3233, statusReply("903"));
    server.clearRequests();
    child<QPushButton>(window, "BB_Save")->click();
    // Empty key, person 1001, codes 1 and 2, today's date, empty description, shift 1 and branch
    // 2.
    const QString header = "'','1001','1','2','1402/05/10','','1','2','12'";
    // All checks go before any write, the blank trailing row is never sent, the writes carry the
    // key 77 returned by 3223, and the reload then reads document 77.
    EXPECT_EQ(sent(), (QList<P>{{"3221", header},
                                {"3231", itemParam("''", "501", "2.5", "2500")},
                                {"3231", itemParam("''", "502", "1", "1000")},
                                {"3231", itemParam("''", "501", "3", "3000")},
                                {"3223", header},
                                {"3233", itemParam("'77'", "501", "2.5", "2500")},
                                {"3233", itemParam("'77'", "502", "1", "1000")},
                                {"3233", itemParam("'77'", "501", "3", "3000")},
                                {"3226", "'77','12'"},
                                {"3236", "'77','12'"},
                                {"3271", "'1','12'"}})); // the stored kind, copied back
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Warehouses, ARefusedItemCheckStopsTheSave) {
    Twarehouses_ui_f window;
    window.show();
    chooseHeader(window);
    addRow(window, "501", "1", "1000");
    addRow(window, "502", "1", "1000");
    addRow(window, "501", "1", "1000");
    // The first item check passes and the second is refused, so the third row is never checked,
    // nothing is written and the editor stays open.
    server.answer(3231, statusReply("1"));
    server.queueAnswer(3231, statusReply("0", "no stock"));
    server.clearRequests();
    child<QPushButton>(window, "BB_Save")->click();
    EXPECT_EQ(sentIds(), (QStringList{"3221", "3231", "3231"}));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Warehouses, AStoredDocumentUpdatesItsRowsAndAddsTheNewOneUnderTheWrittenHeader) {
    // Handing over key 40 makes the editor open that stored document instead of a new one.
    warehouseHandOff().wh_hdr_to_edit = 40;
    Twarehouses_ui_f window;
    window.show();
    // After the five opening lookups the stored header and its items are loaded under key 40.
    EXPECT_EQ(sent().mid(5, 2), (QList<P>{{"3226", "'40','12'"}, {"3236", "'40','12'"}}));
    EXPECT_EQ(window.items()->recordCount(), 2);
    child<QPushButton>(window, "BB_Insert_Itm")->click();
    type(window, "DBE_cs", "503");
    type(window, "DBE_inum", "2");
    type(window, "DBE_a_cost", "1000");
    // 2 × 1000 gives the new row its cost of 2000.
    focusOut(child(window, "DBE_a_cost"));

    // The header update answers 40, the key the new row is then inserted under.
    server.answerStatus(3224, "40");
    server.clearRequests();
    child<QPushButton>(window, "BB_Save")->click();
    // A stored row's parameter starts with its own key and header key 40, then the stored
    // document's codes 1, 1 and its date.
    auto stored = [](const QString& id, const QString& cs) {
        return "'" + id + "','40','1','1','1402/05/01','" + cs + "','5','0','1','100','500','','','12'";
    };
    const QString added = "'1','1','1402/05/01','503','2','','','1000','2000','','','12'";
    // Stored rows are updated through 3234, while the new row, checked with both keys empty, is
    // inserted through 3233 under header 40.
    EXPECT_EQ(sent(), (QList<P>{{"3222", "'40','12','1001','1','1','1402/05/01','old','1','2','12'"},
                                {"3232", stored("901", "501")},
                                {"3232", stored("902", "502")},
                                {"3232", "'',''," + added},
                                {"3224", "'40','12','1001','1','1','1402/05/01','old','1','2','12'"},
                                {"3234", stored("901", "501")},
                                {"3234", stored("902", "502")},
                                {"3233", "'40'," + added},
                                {"3226", "'40','12'"},
                                {"3236", "'40','12'"}}));
}

TEST_F(Warehouses, ARefusedRowStopsTheRowsAfterItKeepsTheWrittenKeysAndTheRetryWritesOnlyTheRest) {
    Twarehouses_ui_f window;
    window.show();
    chooseHeader(window);
    addRow(window, "501", "1", "1000");
    addRow(window, "502", "1", "1000");
    addRow(window, "503", "1", "1000");
    server.answerStatus(3223, "77");
    // The retry updates the header already written as 77, so the update is answered with 77 rather
    // than the 40 SetUp gives.
    server.answerStatus(3224, "77");
    server.answer(3233, statusReply("901"));
    // Row 1 is written as 901, row 2 is refused, and 902 and 903 stay queued for the retry.
    server.queueAnswer(3233, statusReply("0", "refused"));
    server.queueAnswer(3233, statusReply("902"));
    server.queueAnswer(3233, statusReply("903"));
    ui.clear();
    server.clearRequests();
    child<QPushButton>(window, "BB_Save")->click();
    EXPECT_TRUE(window.isVisible());
    // The row after the refused one is not sent.
    EXPECT_EQ(sentIds(), (QStringList{"3221", "3231", "3231", "3231", "3223", "3233", "3233"}));
    // The refusal names the second row by its label and carries the server's message.
    EXPECT_EQ(ui.messages(), QStringList{MultiRowSave::refusedRowMessage("ردیف 2", "refused", true)});
    // The header key and the first row's key survive the failed save, while the refused row stays
    // without a key.
    EXPECT_EQ(recordValue(*window.header(), "wh_hdr"), "77");
    EXPECT_EQ(window.items()->valueAt(0, window.items()->fieldIndex(u"wh_itm")), "901");
    EXPECT_EQ(window.items()->valueAt(1, window.items()->fieldIndex(u"wh_itm")), "");

    server.clearRequests();
    // With key 77 held the retry runs as an update: all three rows are checked with 3232, the
    // header goes through 3224, and only the two unwritten rows are inserted, taking 902 and 903.
    child<QPushButton>(window, "BB_Save")->click();
    EXPECT_EQ(sentIds(),
              (QStringList{"3222", "3232", "3232", "3232", "3224", "3233", "3233", "3226", "3236", "3271"}));
    // The written row is checked as the stored row it now is, and not written again.
    EXPECT_TRUE(sent().at(1).second.startsWith("'901','77','1','2','1402/05/10','501'"));
    EXPECT_TRUE(sent().at(5).second.startsWith("'77','1','2','1402/05/10','502'"));
    EXPECT_TRUE(sent().at(6).second.startsWith("'77','1','2','1402/05/10','503'"));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Warehouses, ARowWhoseAnswerCannotBeReadStopsTheSaveAndSaysSo) {
    Twarehouses_ui_f window;
    window.show();
    chooseHeader(window);
    addRow(window, "501", "1", "1000");
    addRow(window, "502", "1", "1000");
    server.answerStatus(3223, "77");
    // A non-numeric item key cannot be read, so the save stops after the first row and the second
    // row is never sent.
    server.answer(3233, statusReply("abc"));
    ui.clear();
    server.clearRequests();
    child<QPushButton>(window, "BB_Save")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(sentIds(), (QStringList{"3221", "3231", "3231", "3223", "3233"}));
    EXPECT_EQ(ui.messages(), QStringList{MultiRowSave::unreadableRowMessage("ردیف 1", true)});
}

TEST_F(Warehouses, AnOutputKindShowsTheOutgoingBoxAndWarnsAboutStockOnlyForANewDocument) {
    // Kind type "2" switches the row from the incoming to the outgoing quantity box.
    server.answerStatus(3271, "2");
    Twarehouses_ui_f window;
    window.show();
    chooseHeader(window);
    EXPECT_TRUE(child(window, "DBE_inum")->isHidden());
    EXPECT_FALSE(child(window, "DBE_onum")->isHidden());
    EXPECT_FALSE(child<QLabel>(window, "L_output")->isHidden());
    type(window, "DBE_cs", "501");
    type(window, "DBE_onum", "1");
    ui.clear();
    // Leaving the outgoing box with goods 501 and quantity 1 on this new document raises the stock
    // warning.
    focusOut(child(window, "DBE_onum"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" موجودی کافی نیست ")});
    // A row that was never stored goes without a question.
    server.clearRequests();
    child<QPushButton>(window, "BB_Delete_Itm")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    // The row being typed was the only one, so none remain.
    EXPECT_EQ(window.items()->recordCount(), 0);
}

TEST_F(Warehouses, SavingWithARowWithoutQuantityNamesTheRow) {
    Twarehouses_ui_f window;
    window.show();
    chooseHeader(window);
    addRow(window, "501", "1", "1000");
    addRow(window, "502", "0.5", "1000");
    server.clearRequests();
    ui.clear();
    // The save is refused before any call; row 2, counted from 1, is named, and the blank third
    // row is not.
    child<QPushButton>(window, "BB_Save")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{unsavableItemsMessage({2})});
}

// ---- the browser

namespace {

class WarehouseBrowser : public Warehouses {
protected:
    // Minimal list row; the expected parameters depend only on its key.
    static Row document(const QString& id) { return {{"wh_hdr", id}, {"num", "1"}, {"sdate", "1402/05/10"}}; }
    // Person 1001, the given date (empty for all dates) and the trailing '12'.
    QString personParam(const QString& date) const { return "'1001','" + date + "','12'"; }
};

} // namespace

TEST_F(WarehouseBrowser, OneDocumentTodayShowsThePersonsDocumentsOfAllDates) {
    server.answerRows(3213, {document("40")});
    Twarehouses_f window;
    window.show();
    // With a single document for today the three person lists are asked again with an empty date,
    // the document's details load by key 40, and 3205 is sent with the session's shift, branch,
    // computer name, placeholder and machine id.
    EXPECT_EQ(sent(), (QList<P>{{"1557", "'12'"},
                                {"3212", personParam("1402/05/10")},
                                {"3213", personParam("1402/05/10")},
                                {"3214", personParam("1402/05/10")},
                                {"3212", personParam("")},
                                {"3213", personParam("")},
                                {"3214", personParam("")},
                                {"3215", "'40','12'"},
                                {"3216", "'40','12'"},
                                {"3205", "'TOK','12','1','2','PC','Machine#IP','mid'"}}));
}

TEST_F(WarehouseBrowser, TwoDocumentsTodayShowOnlyTodays) {
    server.answerRows(3213, {document("40"), document("41")});
    Twarehouses_f window;
    window.show();
    // With two documents today the lists are not asked again without a date.
    EXPECT_EQ(sentIds(), (QStringList{"1557", "3212", "3213", "3214", "3215", "3216", "3205"}));
    EXPECT_EQ(server.requests().at(4).spParam(), "'41','12'"); // the list stands on its last row
}

TEST_F(WarehouseBrowser, IssueNotesSendSixteenValuesThenRefresh) {
    server.answerRows(3213, {document("40"), document("41")});
    // Seven session fields, today's date twice, then seven empty fields: sixteen in all.
    const QString sixteen = "'TOK','12','1','2','machine_nm','machine_ip','mid','1402/05/10','1402/05/10',"
                            "'','','','','','',''";
    struct Case {
        const char* action;
        const char* operation;
        QString done;
    } cases[] = {
        {"MN_Import_From_Reception_consumption_formula", "3261", QStringLiteral(" عملیات انجام شد ")},
        {"MN_Delete_Auto_Insert_consumption_formula", "3262", QStringLiteral("  عملیات حذف انجام شد ")},
        {"MN_Import_From_Reception_use", "3266", QStringLiteral(" عملیات انجام شد ")},
        {"MN_Delete_auto_insert_reception_use", "3267", QStringLiteral(" عملیات حذف انجام شد  ")},
    };
    Twarehouses_f window;
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        server.answerStatus(QString::fromLatin1(c.operation).toInt(), "1");
        server.clearRequests();
        ui.clear();
        // Each action asks before sending; one Yes is queued per run.
        ui.answers.enqueue(Interaction::Answer::Yes);
        child<QAction>(window, c.action)->trigger();
        ASSERT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent().first(), P(c.operation, sixteen));
        // After the operation the person's lists 3212 to 3214 are loaded again.
        EXPECT_EQ(sentIds().mid(1, 3), (QStringList{"3212", "3213", "3214"}));
        EXPECT_EQ(ui.messages().last(), c.done);
    }
    // Declined: nothing is sent.
    server.clearRequests();
    child<QAction>(window, "MN_Import_From_Reception_use")->trigger();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(WarehouseBrowser, ListTabsLoadWhenShownAndTheKardexNeedsAGoodsItem) {
    Twarehouses_f window;
    window.show();
    auto* pages = child<QTabWidget>(window, "PageControl1");
    server.clearRequests();
    // Moving through tabs 2 to 6 loads each tab's list once, in tab order; tab 6's 3246 takes the
    // session fields and ends with today's date.
    for (int tab = 2; tab <= 6; ++tab)
        pages->setCurrentIndex(tab);
    const QString day = "'','','','1402/05/10','','','12'";
    EXPECT_EQ(sent(), (QList<P>{{"3242", day},
                                {"3243", day},
                                {"3244", day},
                                {"3245", day},
                                {"3246", "'TOK','12','1','2','PC','Machine#IP','mid','','','','1402/05/10'"}}));
    pages->setCurrentIndex(1);
    ui.clear();
    // The kardex tab refuses OK until a goods item is chosen.
    child<QPushButton>(window, "BB_1_OK")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" کالایی انتخاب نشده است ")});
    // A goods item found by a literal search and chosen loads its kardex.
    type(window, "E_Search_Ser", "10%");
    auto* goods = child<DataGrid>(window, "DBG_Ser");
    ASSERT_EQ(goods->table()->recordCount(), 1);
    server.clearRequests();
    // Activating the row sends the kardex query for goods code 502 and hands 502 over.
    emit goods->activated();
    EXPECT_EQ(sent(), (QList<P>{{"3241", "'502','','','1402/05/10','','','12'"}}));
    EXPECT_EQ(warehouseHandOff().selected_cs, 502);
    EXPECT_EQ(child(window, "E_selected_ns")->text(), "Mask 10%");
}

TEST_F(WarehouseBrowser, OddDocumentsOfTheOperatorListShareTheirColour) {
    server.answerRows(3243, {document("10"), document("11"), document("11")});
    Twarehouses_f window;
    window.show();
    child<QTabWidget>(window, "PageControl1")->setCurrentIndex(3);
    auto* grid = child<DataGrid>(window, "DBG_3243");
    // Keys 10, 11, 11: the first row has no background and both rows of document 11 get
    // moneyGreen.
    EXPECT_FALSE(grid->backgroundAt(0, 0).has_value());
    EXPECT_EQ(grid->backgroundAt(1, 0), moneyGreen);
    EXPECT_EQ(grid->backgroundAt(2, 0), moneyGreen);
}

TEST_F(WarehouseBrowser, PrintingAListThatWasNeverShownWarnsAndStillRunsTarget) {
    Twarehouses_f window;
    window.show();
    ui.clear();
    // Show8 on a list whose tab was never opened warns first.
    child<QAction>(window, "Show8")->trigger();
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages().first(), QStringLiteral(" در ابتدا دیتا باید در تب شیت مربوطه ظاهر شود "));
    ui.clear();
    // arget8 for the same list runs without that warning.
    child<QAction>(window, "arget8")->trigger();
    EXPECT_FALSE(ui.messages().contains(QStringLiteral(" در ابتدا دیتا باید در تب شیت مربوطه ظاهر شود ")));
}

TEST_F(WarehouseBrowser, EditingAfterARefusedSoftCheckAsksThenOpensTheEditorOnTheDocument) {
    server.answerRows(3213, {document("40"), document("41")});
    // The soft check 3227 refuses with "locked", which leads to a question rather than a stop;
    // 3228 then passes.
    server.answerStatus(3227, "0", "locked");
    server.answerStatus(3228, "1");
    Twarehouses_f window;
    window.show();
    server.clearRequests();
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    int handedOver = -1;
    // The click opens the editor modally; the callback runs while it is open and records the key
    // handed to it.
    EXPECT_TRUE(test::runClosingModal([&] { child<QPushButton>(window, "BB_update")->click(); },
                                      [&](QWidget*) { handedOver = warehouseHandOff().wh_hdr_to_edit; }));
    // The document under the list's last row, 41, is handed over, and the hand-off is cleared once
    // the editor closes.
    EXPECT_EQ(handedOver, 41);
    EXPECT_EQ(warehouseHandOff().wh_hdr_to_edit, 0);
    const QString param = "'TOK','12','1','2','PC','Machine#IP','mid','41'";
    ASSERT_GE(sent().size(), 2);
    // Both checks carry the session fields followed by document key 41.
    EXPECT_EQ(sent().mid(0, 2), (QList<P>{{"3227", param}, {"3228", param}}));
    EXPECT_TRUE(ui.of("ask").contains(QStringLiteral(" آیا ادامه می دهید  ؟ ")));
    // The editor loads the handed-over document's header.
    EXPECT_TRUE(sentIds().contains("3226"));
    // Back from the editor, the person's documents are loaded again.
    EXPECT_EQ(sentIds().mid(sentIds().lastIndexOf("3212"), 3), (QStringList{"3212", "3213", "3214"}));
}

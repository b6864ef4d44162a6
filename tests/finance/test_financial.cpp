#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "finance/internal/accountrules.h"
#include "finance/internal/financial_f.h"
#include "tests/finance/financefixture.h"

#include <QAction>
#include <QCheckBox>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// These seven quoted values begin each form request below; 20 sent values means 7 of these plus 13
// of the form's own.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

// A detail line of party 5 under header 4 with empty detailed and part codes; the update test
// expects these fields sent back in this order.
Row detailRow(const QString& id) {
    return {{"id_financial", id}, {"id_hdr", "4"},       {"sdate", "1402/05/01"}, {"c_group", "1"},
            {"c_total", "11"},    {"c_definite", "111"}, {"c_detailed", ""},      {"c_part", ""},
            {"cp", "5"},          {"debtor", "1500000"}, {"creditor", "0"},       {"descr", "rent"},
            {"c_pay", "1"},       {"c_bnk", "3"}};
}

class Financial : public test::FinanceFormTest {
protected:
    void SetUp() override {
        FinanceFormTest::SetUp();
        // Group 1 owns total 11 only, group 2 owns totals 21 and 22, and only total 11 has a
        // definite code (111).
        server.answerRows(1571, {{{"c_group", "1"}, {"n_group", "دارایی"}}, {{"c_group", "2"}, {"n_group", "بدهی"}}});
        server.answerRows(1572, {{{"c_total", "11"}, {"c_group", "1"}, {"n_total", "صندوق"}},
                                 {{"c_total", "21"}, {"c_group", "2"}, {"n_total", "وام"}},
                                 {{"c_total", "22"}, {"c_group", "2"}, {"n_total", "اجاره"}}});
        server.answerRows(1573, {{{"c_definite", "111"}, {"c_total", "11"}, {"n_definite", "مرکزی"}}});
        server.answerRows(1574, {});
        server.answerRows(1575, {});
        server.answerRows(3010, {{{"cp", "5"}, {"np", "Reza"}}});
        server.answerRows(3012, {{{"cp", "5"}, {"remain", "0"}}});
        server.answerRows(3005, {detailRow("61")});
        server.answerRows(3014, {{{"sum", "0"}}});
        server.answerRows(3004, {detailRow("62")});
        server.answerRows(3009, {detailRow("61")});
        server.answerRows(3008, {detailRow("61")});
    }
    void TearDown() override {
        // Closing a window a test left open and flushing deferred deletes keeps formInstance from
        // finding it in the next test.
        if (QWidget* w = formInstance(QStringLiteral("Tfinancial_f")))
            w->close();
        processDeferredDeletes();
    }
    Tfinancial_f* open() {
        Show_financial_f();
        // The form is shown through its global entry point and then found by class name, rather
        // than being constructed here.
        auto* w = qobject_cast<Tfinancial_f*>(formInstance(QStringLiteral("Tfinancial_f")));
        EXPECT_TRUE(w);
        server.clearRequests();
        ui.clear();
        return w;
    }
    void chooseParty(QWidget& w) {
        type(w, "E_Search_Per", "Reza");
        emit child<DataGrid>(w, "DBG_Per")->activated();
    }
    // As a user does: open the list, pick the row, and the list closes.
    static void choose(QWidget& w, const char* box, int row) {
        auto* c = child<LookupCombo>(w, box);
        c->showPopup();
        emit c->activated(row);
        c->hidePopup();
    }
};

} // namespace

TEST_F(Financial, OpeningLoadsTheFiveListsWithTheUserCodeBare) {
    Show_financial_f();
    // Each list request carries only the user code "12", without the session prefix; 1402/05/10 is
    // the day the fixture treats as today.
    EXPECT_EQ(sent(), (QList<P>{P("1571", "12"), P("1572", "12"), P("1573", "12"), P("1574", "12"), P("1575", "12")}));
    EXPECT_EQ(child(*formInstance("Tfinancial_f"), "E_fdate")->text(), "1402/05/10");
}

TEST_F(Financial, ANewLineAfterAPartyCarriesItsCodeAndSendsTwentyValues) {
    Tfinancial_f* w = open();
    chooseParty(*w);
    EXPECT_EQ(sentIds(), (QStringList{"3010", "3012", "3005", "3014"}));
    server.clearRequests();
    child<QPushButton>(*w, "BB_Insert")->click();
    choose(*w, "DBLCB_n_group", 0);
    choose(*w, "DBLCB_n_total", 0);
    type(*w, "DBE_debtor", "2,000,000");
    type(*w, "DBE_descr", "rent");
    server.answerStatus(3001, "62");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Save")->click();
    // The prompt joins group, total and definite names, an empty detailed name, the party and both
    // amounts with their group marks, separated by "\n\r\n\r".
    EXPECT_EQ(ui.of("ask"), QStringList{" ثبت جدید انجام شود  ؟  \n\r\n\rدارایی\n\r\n\rصندوق\n\r\n\rمرکزی\n\r\n\r"
                                        "\n\r\n\rReza\n\r\n\r بدهکار \n\r\n\r2,000,000\n\r\n\r بستانکار "
                                        "\n\r\n\r0\n\r\n\rrent"});
    // Insert 3001 sends an empty id, today, codes 1/11/111, '0' for the unchosen detailed and part
    // codes, party 5, the debtor without commas, an empty creditor, the text and two empties; then
    // 3004 reloads by the new id 62.
    EXPECT_EQ(sent(), (QList<P>{P("3001", prefix + ",'','1402/05/10','1','11','111','0','0','5','2000000','','rent',"
                                                   "'',''"),
                                P("3004", prefix + ",'62','1402/05/10'")}));
    EXPECT_EQ(sent().first().second.split(',').size(), 20);
    EXPECT_EQ(currentText(*child<DataGrid>(*w, "DBG_Detail")->table(), u"id_financial"), "62");
}

TEST_F(Financial, AnUpdateSendsTwentyOneValues) {
    Tfinancial_f* w = open();
    chooseParty(*w);
    server.clearRequests();
    child<QPushButton>(*w, "BB_update")->click();
    server.answerStatus(3002, "61");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Save")->click();
    // The update sends 7 + 14 = 21 values, adds the line id 61 and header 4, and keeps the line's
    // own date and its empty detailed and part codes, where the insert sent '0'.
    EXPECT_EQ(sent().first(), P("3002", prefix + ",'61','4','1402/05/01','1','11','111','','','5','1500000','0',"
                                                 "'rent','1','3'"));
}

TEST_F(Financial, ANewGroupResetsTheLowerCodesToWhatTheListsShow) {
    Tfinancial_f* w = open();
    chooseParty(*w);
    child<QPushButton>(*w, "BB_update")->click(); // the line holds total 11 and definite 111
    choose(*w, "DBLCB_n_group", 1);
    // Group 2 moves the total to its first total, 21, and clears definite to 0 because no definite
    // belongs there; choosing total 22 also leaves definite at 0.
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_total")->key(), 21);
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_definite")->key(), 0);
    choose(*w, "DBLCB_n_total", 1);
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_total")->key(), 22);
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_definite")->key(), 0);
}

TEST_F(Financial, TheReportSendsTheTypedAmountsWithoutGroupMarksAndTheSearchTwelveValues) {
    Tfinancial_f* w = open();
    chooseParty(*w);
    server.clearRequests();
    child<QPushButton>(*w, "BB_Insert")->click();
    choose(*w, "DBLCB_n_group", 0);
    server.clearRequests();
    child<QCheckBox>(*w, "CB_Report_Mode")->setChecked(true);
    type(*w, "DBE_debtor", "1,500,000");
    type(*w, "DBE_creditor", "2,000");
    child<QPushButton>(*w, "BB_Search")->click();
    // Report search 3008 sends today as both from and to date, codes 1 and 11, zeros for unchosen
    // codes, party 5 and the typed amounts stripped of commas: 13 values after the prefix.
    EXPECT_EQ(sent(), QList<P>{P("3008", prefix + ",'1402/05/10','1402/05/10','','','1','11','0','0','0','5',"
                                                  "'1500000','2000',''")});
    EXPECT_EQ(sent().first().second.split(',').size(), 20);
    server.clearRequests();
    child<QCheckBox>(*w, "CB_Report_Mode")->setChecked(false);
    child(*w, "E_fdate")->clear();
    child<QPushButton>(*w, "BB_Search")->click();
    // With report mode off and the from-date cleared, the plain search 3009 sends the empty
    // from-date, today, two empties and the party.
    EXPECT_EQ(sent(), QList<P>{P("3009", prefix + ",'','1402/05/10','','','5'")});
}

TEST_F(Financial, DeletingReloadsTheLinesOfTheParty) {
    Tfinancial_f* w = open();
    chooseParty(*w);
    server.clearRequests();
    server.answerStatus(3003, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Del")->click();
    // The prompt puts the line id and the party name side by side with no separator.
    EXPECT_EQ(ui.of("ask"), QStringList{" حذف انجام شود  ؟ \n\r\n\r61Reza\n\r\n\r"});
    // After the delete, 3005 reloads the party's lines with just the party and user code, without
    // the prefix.
    EXPECT_EQ(sent(), (QList<P>{P("3003", prefix + ",'61'"), P("3005", "'5','12'")}));
}

TEST_F(Financial, ClosingPostsNothingAndWritesTheOptions) {
    Tfinancial_f* w = open();
    chooseParty(*w);
    child<QCheckBox>(*w, "CB_Report_Mode")->setChecked(true);
    child<LookupCombo>(*w, "DBLCB_n_group")->setFocus();
    // The popup is still open when the window closes; the test shows that closing posts no
    // request.
    child<LookupCombo>(*w, "DBLCB_n_group")->showPopup(); // the list is open as the window closes
    server.clearRequests();
    w->close();
    processDeferredDeletes();
    EXPECT_TRUE(server.requests().isEmpty());
    IniFile written(dir.path() + "/Temp/financial_f/financial_f_option.ini");
    // Closing writes the form's options to an ini file under Temp, including these defaults.
    EXPECT_EQ(written.readString("Form", "default_code_detailed"), "1111");
    EXPECT_EQ(written.readString("Form", "act_relation_definite"), "0");
    EXPECT_EQ(written.readString("Form", "pay"), "نوع پرداخت");
}

TEST_F(Financial, TypingBesideTheDefiniteListNarrowsItByNameOrCode) {
    Tfinancial_f* w = open();
    auto* box = child<LookupCombo>(*w, "DBLCB_n_definite");
    type(*w, "E_definite", "مرکز");
    EXPECT_EQ(box->list()->recordCount(), 1);
    type(*w, "E_definite", "11");
    EXPECT_EQ(box->list()->recordCount(), 1);
    type(*w, "E_definite", "' or '1'='1");
    EXPECT_EQ(box->list()->recordCount(), 0); // the typed text is only ever a literal
    type(*w, "E_definite", "");
    EXPECT_EQ(box->list()->recordCount(), 1);
    box->hidePopup();
    EXPECT_TRUE(server.requests().isEmpty());
}

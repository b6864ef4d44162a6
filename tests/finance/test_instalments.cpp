/*
 * Tests two person-ledger forms, Tinstallments_f and Twallet_f, against the fake server. The tests
 * check sent parameter strings, confirmation prompts, refusals and row colours. The instalment
 * fixture resets the shared instalment person and selects person 5 "Reza" in program state, so
 * showing the form loads that person's three lines via 2814. The wallet fixture instead searches
 * for the person and activates the result in openOnReza. Both helpers clear recorded requests and
 * prompts after opening, and the requests checked here end with the user code '12' and carry no
 * session prefix.
 */
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "finance/internal/financerules.h"
#include "finance/internal/installments_f.h"
#include "finance/internal/instalmentrules.h"
#include "finance/internal/wallet_f.h"
#include "tests/finance/financefixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Builds one line of person 5 under schedule header 40; the fixture uses it for a loan line, a
// paid instalment with a real pdate and an unpaid one with pdate "0".
Row line(const QString& id, const QString& debtor, const QString& creditor, const QString& pdate) {
    return {{"id_installments", id}, {"cp", "5"},           {"sdate", "1402/05/01"}, {"debtor", debtor},
            {"creditor", creditor}, {"pdate", pdate},       {"descr", ""},           {"confir", "False"},
            {"id_hdr", "40"},       {"cp_expert", "7"},     {"cs", "101"},           {"pcreditor", "250000"}};
}

class Instalments : public test::FinanceFormTest {
protected:
    void SetUp() override {
        FinanceFormTest::SetUp();
        // instalmentPerson is reset so a person left by an earlier test cannot carry into this
        // one.
        instalmentPerson() = {};
        programState().selected_cp = 5;
        programState().selected_np = "Reza";
        server.answerRows(2810, {{{"cs", "101"}, {"ns", "Implant"}}});
        server.answerRows(2814, {line("1", "1000000", "0", "0"), line("2", "0", "250000", "1402/06/01"),
                                 line("3", "0", "250000", "0")});
        // Status answers are queued up front, so a test that expects nothing sent would show any
        // stray post.
        server.answerStatus(2815, "4");
        server.answerStatus(2818, "1");
    }
    std::unique_ptr<Tinstallments_f> open() {
        auto w = std::make_unique<Tinstallments_f>();
        w->show();
        server.clearRequests();
        ui.clear();
        return w;
    }
};

class Wallet : public test::FinanceFormTest {
protected:
    void SetUp() override {
        FinanceFormTest::SetUp();
        server.answerRows(1527, {{{"c_combo", "1"}, {"n_combo", "Service"}}});
        server.answerRows(1528, {{{"c_combo", "2"}, {"n_combo", "Cash"}}});
        server.answerRows(2467, {{{"cp", "5"}, {"np", "Reza"}}});
        server.answerRows(2824, {{{"id_wallet", "3"}, {"cp", "5"}, {"sdate", "1402/05/01"}, {"debtor", "0"},
                                  {"creditor", "500000"}, {"c_debtor", "0"}, {"c_creditor", "2"}, {"descr", ""},
                                  {"confir", "True"}, {"cp_expert", "0"}, {"cs", "0"}},
                                 {{"id_wallet", "4"}, {"cp", "5"}, {"sdate", "1402/05/02"}, {"debtor", "100"},
                                  {"creditor", "100"}, {"c_debtor", "1"}, {"c_creditor", "2"}, {"descr", ""},
                                  {"confir", "False"}, {"cp_expert", "0"}, {"cs", "0"}}});
        server.answerStatus(2821, "9");
    }
    std::unique_ptr<Twallet_f> openOnReza() {
        auto w = std::make_unique<Twallet_f>();
        w->show();
        type(*w, "E_Search_Per", "Reza");
        pressEnter(child(*w, "E_Search_Per"));
        emit child<DataGrid>(*w, "DBG_Per")->activated();
        server.clearRequests();
        ui.clear();
        return w;
    }
};

} // namespace

TEST_F(Instalments, AScheduleSendsEightValuesAsTyped) {
    auto w = open();
    child<QTabWidget>(*w, "PageControl1")->setCurrentIndex(1);
    // Tab 1 is the schedule page; focusing its from-date fills it with today.
    focusIn(child(*w, "DBE_fdate"));
    EXPECT_EQ(child(*w, "DBE_fdate")->text(), "1402/05/10");
    type(*w, "DBE_tdate", "1403/05/10");
    type(*w, "DBE_amount", "12,000,000");
    type(*w, "DBE_count", "12");
    // Activating the first expert row, shown as "Dr Expert", supplies the 7 in the sent values.
    emit child<LookupCombo>(*w, "DBLCB_name_expert_2")->activated(0);
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Create_ins")->click();
    ASSERT_EQ(ui.of("ask").size(), 1);
    EXPECT_TRUE(ui.of("ask").first().contains("12,000,000"));
    EXPECT_TRUE(ui.of("ask").first().contains("Dr Expert"));
    // 2815 gets eight values: person, from, to, the amount without commas, the count, expert 7, an
    // empty value and the user code; the lines are then reloaded and the form returns to tab 0.
    EXPECT_EQ(sent(), (QList<P>{P("2815", "'5','1402/05/10','1403/05/10','12000000','12','7','','12'"),
                                P("2814", "'5','1402/05/10','12'")}));
    EXPECT_EQ(child<QTabWidget>(*w, "PageControl1")->currentIndex(), 0);
}

TEST_F(Instalments, AScheduleWithoutAmountOrCountIsRefusedUnsent) {
    struct Case {
        const char* amount;
        const char* count;
    };
    // Zero amount, zero count and empty amount each fail scheduleComplete, so the message appears
    // before any question and nothing is sent.
    for (const Case& c : {Case{"0", "12"}, Case{"1000", "0"}, Case{"", "3"}}) {
        SCOPED_TRACE(c.amount);
        auto w = open();
        type(*w, "DBE_amount", c.amount);
        type(*w, "DBE_count", c.count);
        child<QPushButton>(*w, "BB_Create_ins")->click();
        EXPECT_EQ(ui.messages(), QStringList{scheduleIncompleteMessage});
        EXPECT_TRUE(ui.of("ask").isEmpty());
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

TEST_F(Instalments, APaymentAmountMustBeAWholeNumberOfAnySize) {
    auto w = open();
    child<DataGrid>(*w, "DBG_installments")->table()->first();
    // "12,000" has a group mark, so wholeNumber refuses it; the field is cleared and nothing is
    // sent.
    type(*w, "E_creditor", "12,000");
    child<QPushButton>(*w, "BB_variable_payment_done")->click();
    EXPECT_EQ(ui.messages(), QStringList{paymentAmountMessage});
    EXPECT_EQ(child(*w, "E_creditor")->text(), "");
    EXPECT_TRUE(server.requests().isEmpty());
    type(*w, "E_creditor", " 3000000000 ");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_variable_payment_done")->click();
    EXPECT_TRUE(ui.of("ask").first().contains("3,000,000,000"));
    EXPECT_EQ(sent().first(), P("2818", "'1','3000000000','12'"));
}

TEST_F(Instalments, AScheduleIsDeletedOnlyAmongThePersonsLines) {
    auto w = open();
    server.answerStatus(2816, "3");
    // All of the person's lines carry header 40, so 77 is refused locally before any question,
    // even though an answer for 2816 is queued.
    type(*w, "E_id_hdr", "77");
    child<QPushButton>(*w, "BB_delete_batch_installments")->click();
    EXPECT_EQ(ui.messages(), QStringList{foreignScheduleMessage});
    EXPECT_TRUE(server.requests().isEmpty());
    ui.clear();
    type(*w, "E_id_hdr", " 40 ");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_delete_batch_installments")->click();
    // " 40 " is trimmed and matches, so the batch delete is sent and the person's lines reload.
    EXPECT_EQ(sent(), (QList<P>{P("2816", "'40','12'"), P("2814", "'5','1402/05/10','12'")}));
    EXPECT_EQ(ui.messages(), QStringList{" حذف انجام شد  "});
}

TEST_F(Instalments, LoanLinesAreYellowAndPaidInstalmentsSilver) {
    auto w = open();
    DataGrid* grid = child<DataGrid>(*w, "DBG_installments");
    // The grid applies the instalmentColour rules: the loan line is yellow, the paid line silver
    // and the unpaid line uncoloured.
    EXPECT_EQ(grid->backgroundAt(0, 0), financeYellow);
    EXPECT_EQ(grid->backgroundAt(1, 0), financeSilver);
    EXPECT_EQ(grid->backgroundAt(2, 0), std::nullopt);
    EXPECT_EQ(child<QLabel>(*w, "L_Record_Count")->text(), "3");
    const DataSet& t = *grid->table();
    // The display text adds group marks to the stored "1000000".
    EXPECT_EQ(t.displayTextAt(0, t.fieldIndex(u"debtor")), "1,000,000");
}

TEST_F(Instalments, ANewLineSendsElevenValuesWithTheFlagAsMinusOne) {
    auto w = open();
    child<QPushButton>(*w, "BB_Insert")->click();
    type(*w, "DBE_debtor", "500000");
    child<QCheckBox>(*w, "DBCB_confir")->click();
    server.answerStatus(2811, "77");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(*w, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"Insert Record\n\r\n\rReza\n\r\n\r1402/05/10\n\r\n\r500,000\n\r\n\r0"});
    // Eleven values: person, today, debtor, creditor 0, two empties, the checked flag as "-1",
    // three empties and the user code.
    EXPECT_EQ(sent().first(), P("2811", "'5','1402/05/10','500000','0','','','-1','','','','12'"));
    w->reject();
    // Rejecting the dialog still saves its place and size to a file under Temp.
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Temp/installments_f/installments_f_Location_Size.txt"));
}

TEST_F(Instalments, SwitchingTabsAndClosingPostNothing) {
    auto w = open();
    child<QTabWidget>(*w, "PageControl1")->setCurrentIndex(1);
    child<QTabWidget>(*w, "PageControl1")->setCurrentIndex(0);
    w->reject();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(Wallet, AnEntrySendsTwelveValuesWithTheFlagAsNumber) {
    // Each pass opens a fresh window, so the flag is checked both ways without state from the
    // first pass.
    for (bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        auto w = openOnReza();
        child<QPushButton>(*w, "BB_Insert")->click();
        type(*w, "DBE_creditor", "250,000");
        emit child<LookupCombo>(*w, "DBLCB_n_creditor")->activated(0);
        if (confirmed)
            child<QCheckBox>(*w, "DBCB_confir")->click();
        ui.answers.enqueue(Interaction::Answer::Yes);
        child<QPushButton>(*w, "BB_Save")->click();
        EXPECT_EQ(ui.of("ask"), QStringList{"Insert Record\n\r\n\rReza\n\r\n\r1402/05/10\n\r\n\r0\n\r\n\r250,000"});
        ASSERT_FALSE(sent().isEmpty());
        // Twelve values: person, today, debtor 0, creditor without commas, debtor kind 0, creditor
        // kind 2 from the "Cash" row, the text, the flag, an empty, then 0, 0 and the user code.
        EXPECT_EQ(sent().first(), P("2821", QStringLiteral("'5','1402/05/10','0','250000','0','2','','%1','','0','0','12'")
                                                .arg(confirmed ? "-1" : "0")));
        EXPECT_EQ(sent().at(1), P("2824", "'5','1402/05/10','12'"));
    }
}

TEST_F(Wallet, LeavingTheChargeAtZeroClearsItsKind) {
    auto w = openOnReza();
    // The first row is wallet 3, a 500000 charge of kind 2 that is already confirmed.
    child<DataGrid>(*w, "DBG_wallet")->table()->first();
    child<QPushButton>(*w, "BB_update")->click();
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_creditor")->key(), 2);
    type(*w, "DBE_creditor", "750000");
    focusOut(child(*w, "DBE_creditor"));
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_creditor")->key(), 2);
    // A non-zero charge keeps its kind on focus-out, while 0 clears the kind to 0.
    type(*w, "DBE_creditor", "0");
    focusOut(child(*w, "DBE_creditor"));
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_creditor")->key(), 0);
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.answerStatus(2822, "3");
    child<QPushButton>(*w, "BB_Save")->click();
    // The update adds id 3 in front, keeps the row's date, sends zeros for both amounts and kinds,
    // and sends "-1" because the row was confirmed.
    EXPECT_EQ(sent().first(), P("2822", "'3','5','1402/05/01','0','0','0','0','','-1','','0','0','12'"));
}

TEST_F(Wallet, OnlyPureChargesAreGreenAndOnlyFromTwoRows) {
    auto w = openOnReza();
    DataGrid* grid = child<DataGrid>(*w, "DBG_wallet");
    // Row 0 is creditor-only and turns green; row 1 has both sides above 0 and stays uncoloured,
    // as walletColour does.
    EXPECT_EQ(grid->backgroundAt(0, 0), moneyGreen);
    EXPECT_EQ(grid->backgroundAt(1, 0), std::nullopt);
}

TEST_F(Wallet, ClosingPostsNothingAndKeepsItsPlace) {
    auto w = openOnReza();
    child<QPushButton>(*w, "BB_Insert")->click();
    type(*w, "DBE_creditor", "0");
    child(*w, "DBE_creditor")->setFocus();
    w->reject();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Temp/wallet_f/wallet_f_Location_Size.txt"));
}

TEST_F(Wallet, InsertWithoutAPersonAsksForOne) {
    Twallet_f w;
    w.show();
    // With no person chosen, only the two kind lists load.
    EXPECT_EQ(sentIds(), (QStringList{"1527", "1528"}));
    child<QPushButton>(w, "BB_Insert")->click();
    EXPECT_EQ(ui.messages(), QStringList{"  لطفا شخص انتخاب شود  "});
    // Save stays disabled, so no entry has begun.
    EXPECT_FALSE(child<QPushButton>(w, "BB_Save")->isEnabled());
}

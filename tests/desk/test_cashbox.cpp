/*
 * Tests the desk's cash box, DeskCashBox, against the fixture server: which requests it sends and
 * in what order, their parameters, how a new deposit settles marked visits and rows, how returns,
 * prepayments and deletions work, and how the amount entry box behaves. The fixtures build on each
 * other. CashBox answers the load requests for person 500. Deposit adds rights, pay kinds and
 * status answers for the write requests. Returns adds visits 7, 8 and 9 and answers for the return
 * requests. Tests read the box's traffic through sent() and sentIds() and its warnings through
 * ui.messages(), and any action that asks a question first needs a queued answer in ui.answers.
 */
#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "desk/internal/cashbox.h"
#include "desk/internal/cashboxrules.h"
#include "desk/internal/depositrules.h"
#include "desk/internal/reception_0_f.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/focus.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

using namespace kv;
using namespace kv::test;

namespace {

using Sent = QList<QPair<QString, QString>>;

// Puts person 500 on the desk and answers the four load requests. 3501 gives deposits 71 (remain
// 100,000) and 72 (remain 0), 3502 gives visits 12, 15 and 31, 3503 gives two rows and 3504 gives
// one totals row.
class CashBox : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        // grant replaces the whole permission set, so after this call right 3503 is the only one
        // held.
        grant({"3503"});
        deskState().desk_cp = 500;
        deskState().desk_np = QStringLiteral("Ali");
        // Deposit 72 comes last, so a load with no kept deposit key ends on it, and the count
        // label shows 2.
        server.answerRows(3501, {deposit("71", "100,000"), deposit("72", "0")});
        server.answerRows(3502, {visit("12"), visit("15"), visit("31")});
        server.answerRows(3503, {{{"id_reception", "901"}, {"cost", "10"}}, {{"id_reception", "902"}, {"cost", "20"}}});
        server.answerRows(3504, {{{"remain", "80,000"}}});
    }
    // Every deposit paid 100,000 on the fixture's server date; only the id and remain_settlement
    // differ between them.
    static Row deposit(const char* id, const char* remain) {
        return {{"id_deposit", id}, {"payment", "100,000"}, {"sdate", "1402/05/10"}, {"remain_settlement", remain}};
    }
    // The "selected" field holds "0" or "1" as text, and marking a visit means setting it to "1".
    static Row visit(const char* id) { return {{"id_hdr", id}, {"remain", "0"}, {"selected", "0"}}; }
};

// With keys 71, 15 and 901 kept in deskState, the box loads in a fixed order: deposits, then 3505
// for deposit 71, then visits, then the rows of visit 15, then totals. Each table ends on its kept
// key rather than on its last row.
TEST_F(CashBox, RefreshLoadsInOrderAndReturnsToTheKeptKeys) {
    deskState().desk_id_deposit = 71;
    deskState().desk_id_hdr = 15;
    deskState().desk_id_reception = 901;
    DeskCashBox box;
    box.show_per_deposit();
    // The trailing '12' in each parameter is user 12 from the fixture's session prefix. 3505 is
    // sent only because deposit 71 is kept.
    EXPECT_EQ(sent(), (Sent{{"3501", "'500','','','','12'"},
                            {"3505", "'71','','','','12'"},
                            {"3502", "'500','','12'"},
                            {"3503", "'15','12'"},
                            {"3504", "'500','','12'"}}));
    EXPECT_EQ(box.table(3501).value(u"id_deposit"), QStringLiteral("71"));
    EXPECT_EQ(box.table(3502).value(u"id_hdr"), QStringLiteral("15"));
    EXPECT_EQ(box.table(3503).value(u"id_reception"), QStringLiteral("901"));
    // The count label shows how many deposit rows were loaded.
    EXPECT_EQ(box.findChild<QLabel*>("L_Count_3501")->text(), QStringLiteral("2"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// With no deposit rows, no 3505 is sent. With person 0, the refresh sends nothing and shows
// exactly one warning.
TEST_F(CashBox, APersonWithoutDepositsGetsNoLinksAndNobodyGetsNothing) {
    server.answerRows(3501, {});
    DeskCashBox box;
    box.show_per_deposit();
    EXPECT_EQ(sentIds(), (QStringList{"3501", "3502", "3503", "3504"}));
    // Here the visits request has an empty deposit slot, where 209 had deposit 71's id in its
    // place.
    EXPECT_EQ(sent()[1].second, QStringLiteral("'500','','12'"));
    EXPECT_EQ(sent()[2].second, QStringLiteral("'31','12'")); // the last visit: no key kept

    server.clearRequests();
    // With desk_cp at 0, show_per_deposit returns before any request is sent.
    deskState().desk_cp = 0;
    box.show_per_deposit();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب  شود  ")});
}

// Marked_Visit_Ids joins the ids of the visits marked "1", in table order and separated by commas.
// It leaves the current record where it was and sends no request. With nothing marked it returns
// an empty string.
TEST_F(CashBox, MarkedVisitsAreGatheredWithoutMovingOrLoading) {
    DeskCashBox box;
    box.show_per_deposit();
    DataSet& visits = box.table(3502);
    for (int row : {0, 1, 2})
        visits.setValueAt(row, visits.fieldIndex(u"selected"), QStringLiteral("1"));
    // setRecNo counts from 1, so record 2 is visit 15, as the check two lines below shows.
    visits.setRecNo(2);
    server.clearRequests();
    EXPECT_EQ(box.Marked_Visit_Ids(), QStringLiteral("12,15,31"));
    EXPECT_EQ(visits.value(u"id_hdr"), QStringLiteral("15"));
    visits.setValueAt(1, visits.fieldIndex(u"selected"), QStringLiteral("0"));
    EXPECT_EQ(box.Marked_Visit_Ids(), QStringLiteral("12,31"));
    for (int row : {0, 2})
        visits.setValueAt(row, visits.fieldIndex(u"selected"), QStringLiteral("0"));
    // The requests are cleared again so that the final empty check covers only the last call.
    server.clearRequests();
    EXPECT_EQ(box.Marked_Visit_Ids(), QString());
    EXPECT_TRUE(server.requests().isEmpty());
}

// Right 35030 is not right 3503, so the rows of a visit are never requested, and one permission
// warning is shown.
TEST_F(CashBox, WithoutRight3503TheVisitsRowsAreNotLoaded) {
    grant({"35030"});
    DeskCashBox box;
    box.show_per_deposit();
    EXPECT_FALSE(sentIds().contains("3503"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" no permission 3501...3505 ")});
}

// Showing the box loads no detail page. Choosing page 4 sends 3561 for person 500, and this
// request carries the full session prefix. With person 0, choosing another page sends nothing and
// warns once.
TEST_F(CashBox, DetailPagesLoadForThePersonWhenShown) {
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid',");
    DeskCashBox box;
    box.show();
    auto* pages = box.findChild<QTabWidget*>("PageControl_05_Deposit");
    pages->setCurrentIndex(4);
    EXPECT_EQ(sent(), (Sent{{"3561", prefix + "'500',''"}}));
    deskState().desk_cp = 0;
    server.clearRequests();
    pages->setCurrentIndex(1);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شخص  انتخاب نشده ")});
}

// On the desk form, turning to tab 2 with act_auto_cash off shows one settings warning and still
// runs the full five-request load. Widget p1 stays hidden, and closing the form sends nothing.
TEST_F(CashBox, TheDesksCashPageWarnsWithoutAutoCashAndLoads) {
    grant({"2533", "3502", "3503"});
    mainTables().settings.act_auto_cash = false;
    Treception_0_f form;
    form.show();
    // Showing the form loads the payment modes; clearing here leaves only what the page change
    // sends.
    server.clearRequests();
    form.findChild<QTabWidget*>("PageControl")->setCurrentIndex(2);
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral(" reception_setting   act_auto_cash  \n\r   تنظیمات   درست انجام نشده  ")});
    EXPECT_EQ(sentIds(), (QStringList{"3501", "3505", "3502", "3503", "3504"}));
    EXPECT_FALSE(form.findChild<QWidget*>("p1")->isVisibleTo(&form));
    server.clearRequests();
    form.close();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CashBox, TheDeskLoadsThePaymentModesAsItShowsWhetherTheirBoxIsOfferedOrNot) {
    grant({"2533", "3502", "3503"});
    server.answerRows(1538, {{{"c_combo", "3"}, {"n_combo", "Card"}}});
    // Whichever value act_select_payment_mode has, the desk sends exactly one 1538 request with
    // '41','0','0' while it shows.
    for (const char* offered : {"False", "True"}) {
        SCOPED_TRACE(offered);
        // writeConfig deletes the file and writes every key again, so the second pass does not
        // inherit the first pass's value.
        writeConfig({{"Form", "act_select_payment_mode", offered}});
        server.clearRequests();
        Treception_0_f form;
        form.show();
        // Only the 1538 lines are compared, so other requests sent while the form shows do not
        // affect the check.
        const QList<QPair<QString, QString>> modes = [&] {
            Sent out;
            for (const auto& line : sent())
                if (line.first == QLatin1String("1538"))
                    out << line;
            return out;
        }();
        EXPECT_EQ(modes, (Sent{{"1538", "'TOK','12','1','2','PC','Machine#IP','mid','41','0','0'"}}));
        form.close();
    }
}

// The colour rules are free functions, so they are tested without a window. Amounts are compared
// by value, not as text. "100,000" against "90,000" gives yellow only when the first is the
// larger. "5,000" equals "5000" and gives moneyGreen. A negative total remain, -5, is yellow while
// 0 gets no colour.
TEST(CashBoxRules, CellColoursCompareAmountsAsMoney) {
    const QColor yellow(Qt::yellow), red(Qt::red), fuchsia(Qt::magenta);
    EXPECT_EQ(depositCellColour("remain_settlement", "100,000", 1), std::nullopt);
    EXPECT_EQ(depositCellColour("remain_settlement", "100,000", 2), moneyGreen);
    EXPECT_EQ(depositCellColour("remain_settlement", "0", 2), std::nullopt);
    EXPECT_EQ(visitCellColour("cost", "0", "50,000", "0"), yellow);
    EXPECT_EQ(visitCellColour("cost", "0", "50,000", "10"), std::nullopt);
    EXPECT_EQ(visitCellColour("selected", "1", "0", "0"), yellow);
    EXPECT_EQ(rowCellColour("cost", "False", "0", "90,000", "100,000"), std::nullopt);
    EXPECT_EQ(rowCellColour("cost", "False", "0", "100,000", "90,000"), yellow);
    EXPECT_EQ(rowCellColour("ns", "True", "0", "0", "0"), red);
    EXPECT_EQ(totalCellColour("remain", "0"), std::nullopt);
    EXPECT_EQ(totalCellColour("remain", "-5"), yellow);
    EXPECT_EQ(detailCellColour("cost", "0", "0", "0"), std::nullopt);
    EXPECT_EQ(detailCellColour("payment", "0", "5,000", "5000"), moneyGreen);
    EXPECT_EQ(detailCellColour("cost", "0", "5,000", "2,000"), yellow);
    EXPECT_EQ(detailCellColour("cost", "0", "5,000", "0"), fuchsia);
    EXPECT_EQ(detailCellColour("ns", "0", "5,000", "0"), std::nullopt);
    // With 1, linksParam puts the visit id in the second of its five slots and the user id in the
    // last.
    EXPECT_EQ(linksParam(1, "15", "12"), QStringLiteral("'','15','','','12'"));
}

} // namespace

namespace {

// Adds rights 2621, 2622 and 2656, clears the settings and fills the pay kinds (1 Cash, 4 Cheque)
// and one bank. It answers the write requests with status 1. Visits 12, 15 and 31 now remain
// 60,000, 50,000 and 80,000, against a total debt of 50,000 with 7,000 creditor.
class Deposit : public CashBox {
protected:
    void SetUp() override {
        CashBox::SetUp();
        grant({"3503", "2621", "2622", "2656"});
        // Settings are reset so that the prepayment and cheque settings stay off unless a test
        // turns them on.
        mainTables().settings = {};
        fill(mainTables().CDS_combo_10_pay, {"c_combo", "n_combo"}, {{"1", "Cash"}, {"4", "Cheque"}});
        fill(mainTables().CDS_combo_6_bnk, {"c_combo", "n_combo"}, {{"2", "Bank"}});
        server.answerStatus(2662, "1");
        // The insert answers 72, which the box takes as the new deposit's id; desk_id_deposit
        // becomes 72 afterwards.
        server.answerStatus(2621, "72");
        server.answerStatus(2663, "1");
        for (int id : {2650, 2655, 2657, 2658, 3528})
            server.answerStatus(id, "1");
        server.answerRows(3502, {visitRow("12", "60,000"), visitRow("15", "50,000"), visitRow("31", "80,000")});
        server.answerRows(3504, {{{"remain", "50,000"}, {"creditor", "7,000"}}});
    }
    static Row visitRow(const char* id, const char* remain) {
        return {{"id_hdr", id}, {"remain", remain}, {"selected", "0"}};
    }
    // Rights and settings are applied before the first refresh. The requests are then cleared, so
    // a test sees only what its own action sends.
    void load(DeskCashBox& box) {
        box.applyRightsAndSettings();
        box.show_per_deposit();
        server.clearRequests();
    }
    // Marks rows as the grid does (moving to a visit loads its rows); what that loads is not traced.
    void mark(DataSet& t, std::initializer_list<int> rows) {
        for (int row : rows)
            t.setValueAt(row, t.fieldIndex(u"selected"), QStringLiteral("1"));
        // Marking moves through the rows and loads them; that traffic is dropped here.
        server.clearRequests();
    }
    // The entry is put into edit only when it is browsing, so calling this twice in a row does not
    // fail.
    static void setEntry(DeskCashBox& box, const char* payment, const char* cPay) {
        DataSet& e = box.entry();
        if (e.state() == DataSet::State::Browse)
            e.edit();
        e.fieldByName(u"payment").setAsString(QString::fromLatin1(payment));
        e.fieldByName(u"c_pay").setAsString(QString::fromLatin1(cPay));
    }
    // The reload after an insert returns deposit 71 fully settled and the new deposit 72 with the
    // given remainder. This is the amount the settlement walk then spends.
    static void remainderOfNewDeposit(FixtureServer& server, const char* remain) {
        server.answerRows(3501, {deposit("71", "0"), deposit("72", remain)});
    }
};

// With nothing marked, only the check 2662 is sent. The insert 2621 never goes out, and one
// warning is shown.
TEST_F(Deposit, NothingMarkedWarnsAndWritesNoDeposit) {
    DeskCashBox box;
    load(box);
    setEntry(box, "100000", "1");
    box.BB_Insert_DepositClick();
    EXPECT_EQ(sentIds(), QStringList{"2662"});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  رکورد مراجعه یا قلم مراجعه جهت تسویه انتخاب نشده  ")});
}

// Visit 31 remains 80,000 and the new deposit's remainder is 50,000, which fits. The order is:
// check 2662, insert 2621, reload 3501, then one 2657 for visit 31 and deposit 72. No 2650 is
// sent.
TEST_F(Deposit, OneVisitWithinItsRemainIsSettledWithTheWholeRemainder) {
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid',");
    DeskCashBox box;
    load(box);
    mark(box.table(3502), {2}); // visit 31, remain 80,000
    setEntry(box, "50000", "1");
    remainderOfNewDeposit(server, "50,000");
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_Insert_DepositClick();
    const QStringList ids = sentIds();
    ASSERT_GE(ids.size(), 4);
    EXPECT_EQ(ids.mid(0, 4), (QStringList{"2662", "2621", "3501", "2657"}));
    EXPECT_EQ(ids.count("2657"), 1);
    EXPECT_FALSE(ids.contains("2650"));
    // The check and the insert each carry 17 values.
    EXPECT_EQ(paramValues(sent()[1].second).size(), 17);
    EXPECT_EQ(paramValues(sent()[0].second).size(), 17);
    EXPECT_EQ(sent()[3].second, prefix + "'500','31','72','1402/05/10','0'");
    EXPECT_FALSE(ids.contains("3528")); // the setting is off
    // The new deposit becomes the kept deposit key.
    EXPECT_EQ(deskState().desk_id_deposit, 72);
    EXPECT_EQ(box.entry().value(u"payment"), QString()); // the entry starts afresh
}

// Worked case: the 100,000 covers visit 12's 60,000 and leaves 40,000, which is below visit 15's
// 50,000. So 2650 goes out once, and the warning ends with visit 15.
TEST_F(Deposit, TheWalkKeepsARunningRemainderAndReportsWhatItCouldNotSettle) {
    DeskCashBox box;
    load(box);
    mark(box.table(3502), {0, 1}); // 60,000 and 50,000
    setEntry(box, "100000", "1");
    remainderOfNewDeposit(server, "100,000");
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_Insert_DepositClick();
    EXPECT_EQ(sentIds().count("2650"), 1);
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("  مانده قابل تسویه کوچکتر  بدهی بابت یک مراجعه است \n\r15")));
}

// Marked rows take precedence over marked visits. Row 902 already has 5,000 paid, so 2655 goes out
// only for rows 901 and 903, each with visit 31 and deposit 72. No whole-visit 2650 is sent and no
// warning is shown.
TEST_F(Deposit, MarkedRowsAreSettledAndPaidRowsPassedOver) {
    server.answerRows(3503, {{{"id_reception", "901"}, {"cost", "10,000"}, {"payment", "0"}, {"selected", "0"}},
                             {{"id_reception", "902"}, {"cost", "20,000"}, {"payment", "5,000"}, {"selected", "0"}},
                             {{"id_reception", "903"}, {"cost", "30,000"}, {"payment", "0"}, {"selected", "0"}}});
    DeskCashBox box;
    load(box);
    mark(box.table(3502), {0}); // ignored: rows come first
    // Record 3 is visit 31, the visit that owns the marked rows; its id appears in every 2655.
    box.table(3502).setRecNo(3);
    mark(box.table(3503), {0, 1, 2});
    setEntry(box, "100000", "1");
    remainderOfNewDeposit(server, "100,000");
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_Insert_DepositClick();
    QStringList rowsSent;
    for (const auto& [id, param] : sent())
        if (id == "2655")
            rowsSent << param;
    EXPECT_EQ(rowsSent, (QStringList{"'500','31','901','72','1402/05/10','12'", "'500','31','903','72','1402/05/10','12'"}));
    EXPECT_FALSE(sentIds().contains("2650"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// 3528 is sent once when its setting is on and the new deposit keeps a remainder of 40,000. The
// cheque window opens once because c_pay 4 equals code_cheque_c_pay. With c_pay 1 and a remainder
// of 0, neither 3528 nor the cheque window follows.
TEST_F(Deposit, PrepaymentOnlyWithItsSettingAndARemainderAndTheChequeWindowOnlyForItsKind) {
    mainTables().settings.deposit_insert_for_prepayment_when_settlement_finished = true;
    mainTables().settings.code_cheque_c_pay = 4;
    int cheques = 0;
    // The cheque window's factory is replaced so that opening it only counts; TearDown puts the
    // old factory back.
    stub(QStringLiteral("Tcheque_f"), [&] { ++cheques; });
    DeskCashBox box;
    load(box);
    mark(box.table(3502), {0});
    setEntry(box, "100000", "4");
    remainderOfNewDeposit(server, "40,000");
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_Insert_DepositClick();
    EXPECT_EQ(sentIds().count("3528"), 1);
    EXPECT_EQ(cheques, 1);

    server.clearRequests();
    mark(box.table(3502), {0});
    setEntry(box, "100000", "1");
    remainderOfNewDeposit(server, "0");
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_Insert_DepositClick();
    EXPECT_FALSE(sentIds().contains("3528"));
    EXPECT_EQ(cheques, 1);
}

// Pressing Return on the visits grid toggles the current visit's mark and sets the amount. The
// amounts seen are 30000, then 40000, then 10000 after unmarking visit 12, then 0 after unmarking
// 15, since the amount never drops below 0. Marking 60,000 from 0 gives 0, because it exceeds the
// 50,000 debt, yet the visit still ends up marked.
TEST_F(Deposit, MarkingVisitsSetsTheAmountWithinTheTotalDebt) {
    server.answerRows(3502, {visitRow("12", "30,000"), visitRow("15", "40,000"), visitRow("31", "60,000")});
    DeskCashBox box;
    load(box);
    DataSet& visits = box.table(3502);
    auto toggle = [&](int row) {
        // setRecNo counts from 1, so row 0 is record 1.
        visits.setRecNo(row + 1);
        QTest::keyClick(box.grid(3502), Qt::Key_Return);
        return box.entry().value(u"payment");
    };
    EXPECT_EQ(toggle(0), QStringLiteral("30000"));
    EXPECT_EQ(toggle(1), QStringLiteral("40000"));
    EXPECT_EQ(toggle(0), QStringLiteral("10000")); // unmarked
    EXPECT_EQ(toggle(1), QStringLiteral("0"));     // never below 0
    EXPECT_EQ(toggle(2), QStringLiteral("0"));     // 60,000 from 0 is above the debt
    EXPECT_EQ(visits.value(u"selected"), QStringLiteral("1"));
    // The toggles send nothing of their own; the only requests are the row loads from moving
    // between visits.
    for (const QString& id : sentIds())
        EXPECT_EQ(id, QStringLiteral("3503")); // only the rows of the visit moved to
}

// cellAmount accepts only whole numbers other than 0 and 1. It rejects text with letters, empty
// text and fractions. It trims spaces and drops thousands separators, so " 12,000 " gives 12000 in
// m. markedAmount with false subtracts but stops at zero, so 10 minus 40,000 gives an empty Money.
TEST(DepositRules, ClickedCellsCountOnlyAsWholeNumbersOtherThanZeroAndOne) {
    Money m = Money::fromWhole(5);
    for (const char* text : {"0", "1", "12a", "", "1.5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(cellAmount(QString::fromLatin1(text), m));
    }
    EXPECT_TRUE(cellAmount(QStringLiteral(" 12,000 "), m));
    EXPECT_EQ(m, Money::fromWhole(12000));
    const Money debt = Money::fromWhole(50000);
    EXPECT_EQ(markedAmount({}, Money::fromWhole(30000), debt, true), Money::fromWhole(30000));
    EXPECT_EQ(markedAmount(Money::fromWhole(30000), Money::fromWhole(40000), debt, true), Money::fromWhole(40000));
    EXPECT_EQ(markedAmount({}, Money::fromWhole(60000), debt, true), Money());
    EXPECT_EQ(markedAmount(Money::fromWhole(10), Money::fromWhole(40000), debt, false), Money());
}

TEST_F(Deposit, SettlingAnAmountByHandChecksTheRemainder) {
    server.answerRows(3503, {{{"id_reception", "901"}, {"cost", "10,000"}, {"payment", "0"}}});
    server.answerStatus(2656, "1");
    // Keeping deposit 71 makes the load return to it, so its 100,000 remainder becomes the upper
    // bound.
    deskState().desk_id_deposit = 71;
    DeskCashBox box;
    load(box);
    auto* amount = box.findChild<QLineEdit*>("E_payment");
    amount->setText(QStringLiteral("100000.0001")); // the deposit holds 100,000
    box.Settle_Amount_Of_Row();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(box.entry().value(u"payment"), QStringLiteral("100000.0001"));
    EXPECT_TRUE(ui.messages().value(0).startsWith(QStringLiteral("مبلغ تسویه بزرگتر از")));
    amount->setText(QStringLiteral("100000"));
    box.Settle_Amount_Of_Row();
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent()[0].first, QStringLiteral("2656"));
    EXPECT_TRUE(sent()[0].second.endsWith(QStringLiteral("'500','31','901','71','100000','1402/05/10','0'")));
}

} // namespace

namespace {

// Visits 7, 8 and 9 remain 10,000, 20,000 and 30,000. The return, settlement and deletion requests
// are answered with status 1.
class Returns : public Deposit {
protected:
    void SetUp() override {
        Deposit::SetUp();
        server.answerRows(3502, {visitRow("7", "10,000"), visitRow("8", "20,000"), visitRow("9", "30,000")});
        for (int id : {3531, 3532, 3535, 3536, 3510, 3511, 3522})
            server.answerStatus(id, "1");
    }
    // Shows the link group and clicks the item-th radio button among all radio buttons of the box.
    static QWidget* showLinkGroup(DeskCashBox& box, int item) {
        auto* group = box.findChild<QWidget*>("RadioGroup_Return");
        group->setVisible(true);
        group->setEnabled(true);
        box.findChildren<QRadioButton*>().at(item)->click();
        return group;
    }
};

// Each of the four operations, once confirmed, sends 23 values: index 16 is 0 while the link group
// is hidden, index 21 is 0 and index 22 lists the marked visits, "7,9". A reload follows.
// Answering No sends nothing.
TEST_F(Returns, ReturnsAndSettlementsABCarryTwentyThreeValues) {
    DeskCashBox box;
    load(box);
    for (int op : {3531, 3532, 3535, 3536}) {
        SCOPED_TRACE(op);
        mark(box.table(3502), {0, 2}); // a reload brings the server's marks back
        ui.answers.enqueue(Interaction::Answer::Yes);
        box.returnOrSettleAB(op);
        ASSERT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent()[0].first, QString::number(op));
        const QStringList v = paramValues(sent()[0].second);
        ASSERT_EQ(v.size(), 23);
        EXPECT_EQ(v[16], QStringLiteral("0")); // the link group is hidden
        EXPECT_EQ(v[21], QStringLiteral("0"));
        EXPECT_EQ(v[22], QStringLiteral("7,9"));
        EXPECT_EQ(sentIds().mid(1, 1), QStringList{"3501"}); // reloaded
    }
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::No);
    box.returnOrSettleAB(3531);
    EXPECT_TRUE(server.requests().isEmpty());
}

// A prepayment needs the current visit marked. Visit 7 is marked but the current visit is 9, so a
// warning is shown and nothing is sent. With the link group's second button chosen, 3526 goes out
// with 16 values, "prepayment" at index 13 and "0" at index 14, and its answer 80 becomes the kept
// deposit.
TEST_F(Returns, PrepaymentLinksOnlyAMarkedCurrentVisit) {
    server.answerStatus(3526, "80");
    DeskCashBox box;
    box.show();
    load(box);
    mark(box.table(3502), {0}); // visit 7 marked; the current one is 9
    box.table(3502).last();
    server.clearRequests();
    box.BB_prepaymentClick();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" رکوردی جهت  ثبت پیش پرداخت یا بیعانه انتخاب نشده ")});
    EXPECT_TRUE(server.requests().isEmpty());

    showLinkGroup(box, 1); // "No "
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_prepaymentClick();
    ASSERT_FALSE(sent().isEmpty());
    const QStringList v = paramValues(sent()[0].second);
    EXPECT_EQ(sent()[0].first, QStringLiteral("3526"));
    ASSERT_EQ(v.size(), 16);
    EXPECT_EQ(v[13], QStringLiteral("prepayment"));
    EXPECT_EQ(v[14], QStringLiteral("0"));
    EXPECT_EQ(deskState().desk_id_deposit, 80);
}

// A return answered with status 0 sends no 3522, but the 3501 reload still follows at once. The
// return carries 15 values.
TEST_F(Returns, AFailedReturnStillReloadsTheCashBox) {
    server.answerStatus(3521, "0", "refused");
    DeskCashBox box;
    load(box);
    mark(box.table(3502), {1});
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_return_to_personClick();
    EXPECT_EQ(sentIds().mid(0, 2), (QStringList{"3521", "3501"}));
    EXPECT_FALSE(sentIds().contains("3522"));
    EXPECT_EQ(paramValues(sent()[0].second).size(), 15);
}

// A return answered with 90 is followed by 3522 with 14 values. Index 8 is visit 8, the first
// marked visit, and index 10 is the new id 90.
TEST_F(Returns, ALinkedReturnTiesTheFirstMarkedVisit) {
    server.answerStatus(3521, "90");
    DeskCashBox box;
    load(box);
    mark(box.table(3502), {1});
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_return_to_personClick();
    ASSERT_GE(sent().size(), 2);
    EXPECT_EQ(sent()[1].first, QStringLiteral("3522"));
    const QStringList v = paramValues(sent()[1].second);
    ASSERT_EQ(v.size(), 14);
    EXPECT_EQ(v[8], QStringLiteral("8"));
    EXPECT_EQ(v[10], QStringLiteral("90"));
}

// A real click on each button shows the two orders. The prepayment reloads the deposits, then runs
// the full five-request load, then reaches the receipt gate 2544. The return reaches 2544 right
// after its deposit reload and runs the full load after that. The gate answer with remain 1 makes
// the receipt refuse, and the refusal is the only message shown.
TEST_F(Returns, APrepaymentOrAReturnReloadsTheDepositsThenTheReceiptThenTheWholeCashBox) {
    server.answerStatus(3526, "80");
    server.answerStatus(3521, "90");
    grant({"3503", "2621", "2622", "2656", "3521"});
    deskSettings().Show_BB_prepayment = true;
    deskSettings().Show_BB_return_to_person = true;
    // The receipt's gate refuses a debtor: its 2544 shows where the receipt comes.
    deskSettings().Auto_Print_3602_After_Insert_Deposit = true;
    server.answerRows(2544, {{{"remain", "1"}}});
    struct Case {
        const char* button;
        QStringList ids;
    };
    // The expected id lists differ only in where 2544 falls against the full reload.
    const Case cases[] = {
        {"BB_prepayment", {"3526", "3501", "3501", "3505", "3502", "3503", "3504", "2544"}},
        {"BB_return_to_person", {"3521", "3522", "3501", "2544", "3501", "3505", "3502", "3503", "3504"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ui.clear();
        DeskCashBox box;
        box.show();
        load(box);
        mark(box.table(3502), {2}); // the current visit, 9
        ui.answers.enqueue(Interaction::Answer::Yes);
        QTest::mouseClick(box.findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
        EXPECT_EQ(sentIds(), c.ids);
        QStringList deposits;
        for (const auto& line : sent())
            if (line.first == QLatin1String("3501"))
                deposits << line.second;
        // Both deposit loads send the same parameters as the first load, and the count label still
        // shows 2.
        EXPECT_EQ(deposits, QStringList(2, QStringLiteral("'500','','','','12'")));
        EXPECT_EQ(box.findChild<QLabel*>("L_Count_3501")->text(), QStringLiteral("2"));
        EXPECT_EQ(ui.messages(),
                  QStringList{QStringLiteral("  عدم مجوز چاپ  قبض شخص بدهکار  \n\r2544,8399")});
    }
}

// Delete_Deposit_Settlements refuses while the visits grid has the focus: it warns, sends nothing
// and moves the focus to the deposits grid. After the deposits grid's popup has been requested,
// the same call goes ahead even with the focus on the visits again, sending 3510 with 10 values.
TEST_F(Returns, DeletingAllSettlementsNeedsTheDepositGrid) {
    DeskCashBox box;
    box.show();
    load(box);
    ASSERT_TRUE(giveFocus(box.grid(3502))); // the clerk stands on the visits
    box.Delete_Deposit_Settlements();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا روی رکورد پردخت قرار بگیرید ")});
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(box.grid(3501)->hasFocus()); // sent to the deposits
    ui.clear();
    ASSERT_TRUE(giveFocus(box.grid(3502)));
    server.clearRequests();
    emit box.grid(3501)->customContextMenuRequested(QPoint()); // the popup of the deposits grid
    box.menu()->hide();
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.Delete_Deposit_Settlements();
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent()[0].first, QStringLiteral("3510"));
    EXPECT_EQ(paramValues(sent()[0].second).size(), 10);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" حذف کلیه تسویه ها این واریز انجام شد  ")});
}

// The load ends on visit 9. After a deposit settles only visit 7 through 2657, the reload asks for
// visit 7's rows, and visit 7 becomes both the current visit and the kept visit.
TEST_F(Returns, ADepositSettledAgainstOneVisitKeepsThatVisitForTheReload) {
    DeskCashBox box;
    load(box);
    ASSERT_EQ(box.table(3502).value(u"id_hdr"), QStringLiteral("9"));
    mark(box.table(3502), {0}); // visit 7, remain 10,000
    setEntry(box, "10000", "1");
    remainderOfNewDeposit(server, "10,000");
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_Insert_DepositClick();
    const Sent lines = sent();
    const auto settled =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.first == "2657"; });
    ASSERT_NE(settled, lines.end());
    // The search starts at 2657, so the 3503 that is checked is the one sent after the settlement.
    const auto rows = std::find_if(settled, lines.end(), [](const auto& l) { return l.first == "3503"; });
    ASSERT_NE(rows, lines.end());
    EXPECT_EQ(rows->second, QStringLiteral("'7','12'"));
    EXPECT_EQ(box.table(3502).value(u"id_hdr"), QStringLiteral("7"));
    EXPECT_EQ(deskState().desk_id_hdr, 7);
}

// Deleting a settlement (3511) or a deposit (2622) reloads with the deposit and visit the clerk
// stood on. 3505 asks for 71, 3503 asks for visit 7, and both tables end on those records.
TEST_F(Returns, DeletingASettlementOrADepositKeepsTheDepositAndVisitWorkedOn) {
    server.answerRows(3505,
                      {{{"id_deposit", "71"}, {"id_hdr", "7"}, {"id_reception", ""}, {"payment", "10,000"}}});
    server.answerStatus(2622, "1");
    for (int op : {3511, 2622}) {
        SCOPED_TRACE(op);
        // The kept keys are zeroed so that only the moves below decide which records are returned
        // to.
        deskState().desk_id_deposit = 0;
        deskState().desk_id_hdr = 0;
        DeskCashBox box;
        load(box);
        // The reload alone returns to the last deposit and visit (72, 9): the clerk works on 71 and 7.
        box.table(3501).first();
        box.table(3502).first();
        server.clearRequests();
        ui.answers.enqueue(Interaction::Answer::Yes);
        if (op == 3511)
            box.BB_delete_settlement_paymentClick();
        else
            box.BB_Delete_DepositClick();
        ASSERT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent()[0].first, QString::number(op));
        EXPECT_TRUE(sent().contains(qMakePair(QStringLiteral("3505"), QStringLiteral("'71','','','','12'"))));
        EXPECT_TRUE(sent().contains(qMakePair(QStringLiteral("3503"), QStringLiteral("'7','12'"))));
        EXPECT_EQ(box.table(3501).value(u"id_deposit"), QStringLiteral("71"));
        EXPECT_EQ(box.table(3502).value(u"id_hdr"), QStringLiteral("7"));
    }
}

// The menu settlement of one visit goes ahead only when the deposit's remainder covers the visit's
// remain. 20,000 against 20,000 sends 2650. 19,999.9999 against 20,000 sends no 2650 and shows a
// warning.
TEST_F(Returns, SettlingOneVisitByHandPassesOnEqualAmountsOnly) {
    server.answerRows(3501, {deposit("71", "20,000")});
    DeskCashBox box;
    box.show();
    load(box);
    DataSet& visits = box.table(3502);
    // The visits grid's popup is requested before its menu action is called, then hidden.
    emit box.grid(3502)->customContextMenuRequested(QPoint());
    box.menu()->hide();
    visits.setRecNo(2); // remain 20,000: equal passes
    server.clearRequests();
    box.MN_settlement_hdrClick();
    EXPECT_EQ(sentIds().value(0), QStringLiteral("2650"));
    // show_per_deposit reloads with the new answer, and the record is set again because the reload
    // moves it.
    server.answerRows(3501, {deposit("71", "19,999.9999")});
    box.show_per_deposit();
    visits.setRecNo(2);
    server.clearRequests();
    box.MN_settlement_hdrClick();
    EXPECT_FALSE(sentIds().contains("2650"));
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("  مانده قابل تسویه کوچکتر  بدهی بابت یک مراجعه است ")));
}

} // namespace

namespace {

// Deposit's fixture with no changes, used for the entry box tests.
class EntryBox : public Deposit {};

// With act_select_payment_mode on, applying the settings sends 1538 first. An insert with payment
// mode 3 first sends check 5201 with 21 values: the marked visits "12,31" at index 17 and mode 3
// at index 19. After the check is refused, a No stops at 5201. Yes to both questions sends 5201,
// 5202 and a reload, and the mode resets to 0.
TEST_F(EntryBox, ADepositWithAPaymentModeChecksThenWritesTwentyOneValues) {
    writeConfig({{"Form", "act_select_payment_mode", "True"}});
    // writeConfig only writes the file; reading it into deskSettings is what lets the box see the
    // payment-mode key.
    readDeskConfig(IniFile(deskConfigPath()), deskSettings());
    server.answerRows(1538, {{{"c_combo", "3"}, {"n_combo", "Card"}}});
    server.answerStatus(5201, "0", "check");
    server.answerStatus(5202, "1");
    DeskCashBox box;
    box.applyRightsAndSettings();
    EXPECT_EQ(sent().value(0).first, QStringLiteral("1538"));
    load(box);
    mark(box.table(3502), {0, 2});
    setEntry(box, "5000", "1");
    box.entry().fieldByName(u"c_payment_mode").setAsString(QStringLiteral("3"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    ui.answers.enqueue(Interaction::Answer::No); // after the refused check
    box.BB_Insert_DepositClick();
    EXPECT_EQ(sentIds(), QStringList{"5201"});
    const QStringList v = paramValues(sent()[0].second);
    ASSERT_EQ(v.size(), 21);
    EXPECT_EQ(v[17], QStringLiteral("12,31"));
    EXPECT_EQ(v[19], QStringLiteral("3"));

    server.clearRequests();
    mark(box.table(3502), {0});
    ui.answers.enqueue(Interaction::Answer::Yes);
    ui.answers.enqueue(Interaction::Answer::Yes);
    box.BB_Insert_DepositClick();
    EXPECT_EQ(sentIds().mid(0, 3), (QStringList{"5201", "5202", "3501"}));
    EXPECT_EQ(box.entry().value(u"c_payment_mode"), QStringLiteral("0"));
}

// Return in the amount box sends check 2666 with 16 values, with the typed 90000 at index 9. The
// check's refusal reloads the cash box and empties the entry's payment.
TEST_F(EntryBox, EnterInTheAmountChecksItAndARefusalEmptiesIt) {
    server.answerStatus(2666, "0", "too much");
    DeskCashBox box;
    box.show();
    load(box);
    auto* amount = box.findChild<QLineEdit*>("DBE_payment");
    ASSERT_TRUE(giveFocus(amount));
    QTest::keyClicks(amount, QStringLiteral("90000"));
    QTest::keyClick(amount, Qt::Key_Return);
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent()[0].first, QStringLiteral("2666"));
    const QStringList v = paramValues(sent()[0].second);
    ASSERT_EQ(v.size(), 16);
    EXPECT_EQ(v[9], QStringLiteral("90000"));
    EXPECT_EQ(sentIds().value(1), QStringLiteral("3501")); // reloaded
    EXPECT_EQ(box.entry().value(u"payment"), QString());
}

// While the amount box has the focus it shows the text as typed. After the focus leaves, it shows
// "130,000" while the field keeps 130000. The questions for 3531 and 3532 quote the grouped
// amount.
TEST_F(EntryBox, TheAmountShowsWithThousandsSeparatorsInItsBoxAndInTheQuestionsAB) {
    DeskCashBox box;
    box.show();
    load(box);
    auto* amount = box.findChild<QLineEdit*>("DBE_payment");
    ASSERT_TRUE(giveFocus(amount));
    QTest::keyClicks(amount, QStringLiteral("130000"));
    EXPECT_EQ(amount->text(), QStringLiteral("130000")); // as typed while in the box
    ASSERT_TRUE(giveFocus(box.findChild<QLineEdit*>("DBE_descr")));
    EXPECT_EQ(amount->text(), QStringLiteral("130,000"));
    EXPECT_EQ(box.entry().value(u"payment"), QStringLiteral("130000"));
    for (int op : {3531, 3532}) {
        SCOPED_TRACE(op);
        ui.clear();
        ui.answers.enqueue(Interaction::Answer::No);
        box.returnOrSettleAB(op);
        ASSERT_EQ(ui.of("ask").size(), 1);
        EXPECT_TRUE(ui.of("ask")[0].contains(QStringLiteral("مبلغ\n\r\n\r130,000\n\r")))
            << ui.of("ask")[0].toStdString();
    }
    // A sum put in from a clicked cell shows grouped too.
    server.answerRows(3504, {{{"remain", "50,000"}, {"creditor", "7,000"}}});
    // Activating the totals grid puts the creditor amount, 7,000, into the box, grouped.
    emit box.grid(3504)->activated();
    EXPECT_EQ(amount->text(), QStringLiteral("7,000"));
}

// Searching "der" filters only the box's own bank list down to one entry. The shared bank table
// keeps both rows, and clearing the search brings both back.
TEST_F(EntryBox, TheAccountSearchFiltersOnlyThisWindowsList) {
    fill(mainTables().CDS_combo_6_bnk, {"c_combo", "n_combo"}, {{"2", "Mellat"}, {"3", "Saderat"}});
    DeskCashBox box;
    box.findChild<QLineEdit*>("E_Search_n_bnk")->setText(QStringLiteral("der"));
    auto* banks = box.findChild<LookupCombo*>("DBLCB_n_bnk");
    EXPECT_EQ(banks->list()->recordCount(), 1);
    EXPECT_EQ(mainTables().CDS_combo_6_bnk.recordCount(), 2);
    box.findChild<QLineEdit*>("E_Search_n_bnk")->clear();
    EXPECT_EQ(banks->list()->recordCount(), 2);
}

} // namespace

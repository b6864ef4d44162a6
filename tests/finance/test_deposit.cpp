/*
 * Tests the deposit form: inserts and updates with fixed value counts, money parsing and display
 * across locales, hand-offs from other forms, day searches, settlement after save, confirm and
 * delete, tabs, grid colours and the refresh timer. SetUp writes the config file the form needs to
 * open. It answers requests with Reza's two deposits, 71 (confirmed, 80000) and 72 (unconfirmed,
 * 15.5), plus a person search finding Sara and a default-person list with balances. open() selects
 * a person and clears what opening sent. openHandedOff opens through a PaymentHandOff and keeps
 * those requests.
 */
#include "core/base/money.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/quickperson.h"
#include "finance/internal/cheque_f.h"
#include "finance/internal/deposit_f.h"
#include "finance/internal/depositrules.h"
#include "tests/finance/financefixture.h"
#include "tests/support/focus.h"

#include <QLocale>
#include <QTabWidget>
#include <QTimer>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// The prefix splits into 7 values, so an insert adds 10 (7 + 10 = 17) and an update adds 13 (7 +
// 13 = 20).
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class Deposit : public test::FinanceFormTest {
protected:
    void SetUp() override {
        FinanceFormTest::SetUp();
        // The person cache and the base config are reset so that no earlier test's default person
        // or extra keys reach this one.
        depositPerson() = {};
        writeConfig({});
        server.answerRows(2625, {deposit("71", "5", "Reza", "80000", "True"), deposit("72", "5", "Reza", "15.5", "False")});
        server.answerRows(2624, {deposit("71", "5", "Reza", "80000", "True")});
        server.answerRows(2467, {{{"cp", "9"}, {"np", "Sara"}}});
        // Balances arrive as grouped text. "3,000,000,000" is above 2,147,483,647, the 32-bit int
        // limit, and "1,250.5" has a fraction. ABalanceIsKeptAsMoneyForTheNextDeposit uses both.
        server.answerRows(2627, {{{"cp", "5"}, {"np", "Reza"}, {"remain", "3,000,000,000"}},
                                 {{"cp", "6"}, {"np", "Mina"}, {"remain", "1,250.5"}}});
        server.answerStatus(2621, "90");
        server.answerStatus(2623, "71");
        server.answerStatus(2653, "2");
    }
    void TearDown() override {
        if (QWidget* w = formInstance(QStringLiteral("Tdeposit_f")))
            w->close();
        processDeferredDeletes();
        // AFractionGoesWithAPointUnderACommaLocale sets a German default locale, and this puts C
        // back so later tests are unaffected.
        QLocale::setDefault(QLocale::c());
    }
    // The base keys give tab 0 and tab 1 captions and leave tab 2's caption empty, and
    // TabsLoadTheirListAndClosingPostsNothing expects that tab hidden. They also turn the
    // default-person list off and set Timer to 0. Tests pass extra keys to change these settings.
    void writeConfig(const QList<QPair<QString, QString>>& extra) {
        QList<QPair<QString, QString>> keys{{"TS_P00_00", "ثبت"}, {"TS_P00_01", "لیست یک"}, {"TS_P00_02", ""},
                                            {"Default_Person_Panel_Height", "120"},
                                            {"Show_Default_Person_List_deposit_f", "0"}, {"Timer", "0"}};
        keys += extra;
        writeIni("Temp/deposit_f/_1012_deposit_f_Config.ini", "Form", keys);
    }
    static Row deposit(const QString& id, const QString& cp, const QString& np, const QString& payment,
                       const QString& confir) {
        return {{"id_deposit", id}, {"np", np},         {"cp", cp},         {"payment", payment},
                {"sdate", "1402/05/01"}, {"stime", "10:20"}, {"c_pay", "1"}, {"c_bnk", "3"},
                {"descr", "d"},      {"c_shift", "1"},  {"c_branch", "2"}, {"confir", confir}};
    }
    Tdeposit_f* open(int cp = 5, const QString& np = QStringLiteral("Reza")) {
        programState().selected_cp = cp;
        programState().selected_np = np;
        Show_deposit_f();
        auto* w = qobject_cast<Tdeposit_f*>(formInstance(QStringLiteral("Tdeposit_f")));
        EXPECT_TRUE(w);
        server.clearRequests();
        ui.clear();
        return w;
    }
    // Opened by a caller's hand-off on Reza, the caller's person.
    QWidget* openHandedOff(const PaymentHandOff& handOff) {
        // The person name is always "Reza", whatever cp the hand-off carries.
        programState().selected_cp = handOff.cp;
        programState().selected_np = QStringLiteral("Reza");
        Show_deposit_f(handOff);
        QWidget* w = formInstance(QStringLiteral("Tdeposit_f"));
        EXPECT_TRUE(w);
        return w;
    }
    static QString stimeOf(const QWidget& w) { return child(w, "DBE_stime")->text(); }
};

} // namespace

// During the insert, the person search and the deposit list are disabled, and both come back after
// the save. The confirmation names Reza and the date and ends with the grouped amount. Save sends
// 2621 and then reloads with 2625.
TEST_F(Deposit, ANewDepositIsConfirmedAndSentWithSeventeenValues) {
    Tdeposit_f* w = open();
    button(*w, "BB_Insert")->click();
    EXPECT_EQ(child(*w, "DBE_sdate")->text(), "1402/05/10");
    EXPECT_FALSE(child(*w, "E_Search_Per")->isEnabled());
    EXPECT_FALSE(child<DataGrid>(*w, "DBG_Deposit")->isEnabled());
    type(*w, "DBE_payment", "1250000");
    emit child<LookupCombo>(*w, "DBLCB_n_pay")->activated(1);
    emit child<LookupCombo>(*w, "DBLCB_n_bnk")->activated(0);
    type(*w, "DBE_descr", "cash");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save")->click();
    const QString stime = stimeOf(*w).isEmpty() ? QString() : stimeOf(*w);
    ASSERT_EQ(ui.of("ask").size(), 1);
    EXPECT_TRUE(ui.of("ask").first().startsWith("Insert Record\n\r\n\rReza\n\r\n\r1402/05/10 "));
    EXPECT_TRUE(ui.of("ask").first().endsWith("\n\r\n\r1,250,000"));
    ASSERT_EQ(sentIds(), (QStringList{"2621", "2625"}));
    // Index 7 is the cp, index 8 is the ungrouped amount and index 9 is the date. Index 10 is left
    // unchecked. Indexes 11 to 16 hold the two lookup keys, the description and three '0' values.
    const QStringList values = server.requests().first().spParam().split(',');
    EXPECT_EQ(values.size(), 17);
    EXPECT_EQ(values.mid(7, 3), (QStringList{"'5'", "'1250000'", "'1402/05/10'"}));
    EXPECT_EQ(values.mid(11), (QStringList{"'2'", "'3'", "'cash'", "'0'", "'0'", "'0'"}));
    EXPECT_FALSE(button(*w, "BB_Save")->isEnabled());
    EXPECT_TRUE(child<DataGrid>(*w, "DBG_Deposit")->isEnabled());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Unlike an insert, an update leaves the person search enabled. The 13 values after the prefix are
// the row's id 71, cp, raw amount, date, time, two lookup keys, the new description, shift 1,
// branch 2 and three '0' values.
TEST_F(Deposit, AnUpdateSendsTwentyValuesWithShiftAndBranch) {
    Tdeposit_f* w = open();
    child<DataGrid>(*w, "DBG_Deposit")->table()->first();
    button(*w, "BB_update")->click();
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "80,000");
    EXPECT_TRUE(child(*w, "E_Search_Per")->isEnabled());
    type(*w, "DBE_descr", "fixed");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  update Record ? : "});
    EXPECT_EQ(sent().first(),
              P("2623", prefix + ",'71','5','80000','1402/05/01','10:20','1','3','fixed','1','2','0','0','0'"));
}

// A double-click leaves E_ins_cp read-only until the session's support mode is on.
TEST_F(Deposit, TheEnteringUserOpensOnlyInSupportMode) {
    Tdeposit_f* w = open();
    QLineEdit* insCp = child(*w, "E_ins_cp");
    QTest::mouseDClick(insCp, Qt::LeftButton);
    EXPECT_TRUE(insCp->isReadOnly());
    Login_Session().supportMode = true;
    QTest::mouseDClick(insCp, Qt::LeftButton);
    EXPECT_FALSE(insCp->isReadOnly());
}

// With the "-1" flag, a save sends 2621, 2625 and then 2653 with '5','12', and the settled signal
// fires exactly once with "5".
TEST_F(Deposit, SettlementAfterSaveRunsOnceAndTellsTheDesk) {
    writeConfig({{"Automatic_Settlement_After_save_deposit_f", "-1"}});
    Tdeposit_f* w = open();
    int notices = 0;
    const auto c = QObject::connect(&settlementNotice(), &SettlementNotice::settled, [&](const QString& cp) {
        EXPECT_EQ(cp, "5");
        ++notices;
    });
    button(*w, "BB_Insert")->click();
    type(*w, "DBE_payment", "500");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save")->click();
    // Disconnecting here stops any later emission from reaching the lambda, which holds references
    // to this function's locals.
    QObject::disconnect(c);
    EXPECT_EQ(sentIds(), (QStringList{"2621", "2625", "2653"}));
    EXPECT_EQ(sent().last().second, "'5','12'");
    EXPECT_EQ(notices, 1);
}

// The slash and backslash days are both ten characters. Each goes out unchanged as a 2624 day
// list. The eight-character "1399/1/1" goes out as a 2467 person search instead.
TEST_F(Deposit, ADayTypedInTheSearchBoxListsThatDaysDeposits) {
    struct Case {
        const char* typed;
        P expected;
    };
    for (const Case& c : {Case{"1399/01/01", P("2624", "'','1399/01/01','12'")},
                          Case{"1399\\01\\01", P("2624", "'','1399\\01\\01','12'")},
                          Case{"1399/1/1", P("2467", "'1399/1/1','20','12'")}}) {
        SCOPED_TRACE(c.typed);
        Tdeposit_f* w = open();
        type(*w, "E_Search_Per", QString::fromUtf8(c.typed));
        pressEnter(child(*w, "E_Search_Per"));
        EXPECT_EQ(sent(), QList<P>{c.expected});
        w->close();
        processDeferredDeletes();
    }
}

// Row 0's balance fills the insert with the full "3,000,000,000". Row 1's 1250.5 shows rounded as
// "1,251" but returns as "1250.5" when focused. After Cancel, a fresh insert is empty, so each
// balance serves one record.
TEST_F(Deposit, ABalanceIsKeptAsMoneyForTheNextDeposit) {
    writeConfig({{"Show_Default_Person_List_deposit_f", "-1"}});
    Tdeposit_f* w = open();
    auto* defaults = child<DataGrid>(*w, "DBG_Default_Per");
    defaults->table()->first();
    emit defaults->activated();
    button(*w, "BB_Insert")->click();
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "3,000,000,000");
    button(*w, "BB_Cancel")->click();
    defaults->table()->last();
    emit defaults->activated();
    button(*w, "BB_Insert")->click();
    // Shown whole, the box keeps the fraction.
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "1,251");
    ASSERT_TRUE(test::giveFocus(child(*w, "DBE_payment")));
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "1250.5");
    // The balance served one record.
    button(*w, "BB_Cancel")->click();
    button(*w, "BB_Insert")->click();
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "");
}

// A German locale writes decimals with a comma. Index 8 is the amount after the 7 prefix values
// and the cp, and it must still read '1.5'.
TEST_F(Deposit, AFractionGoesWithAPointUnderACommaLocale) {
    QLocale::setDefault(QLocale(QLocale::German));
    QWidget* w = openHandedOff(PaymentHandOff{5, Money::fromText("1.5"), 0, 0});
    ASSERT_TRUE(w);
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save")->click();
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().spParam().split(',').at(8), "'1.5'");
}

// Opening by hand-off lists Reza's deposits with 2625 first. It fills cp 5, "80,000", pay key 2
// and bank key 3, and enables Save. After Cancel, a new insert starts empty with pay key 0.
TEST_F(Deposit, AHandOffOpensTheWindowOnItsPersonWithItsAmountOnce) {
    QWidget* w = openHandedOff(PaymentHandOff{5, Money::fromWhole(80000), 2, 3});
    ASSERT_TRUE(w);
    EXPECT_EQ(sent().first(), P("2625", "'5','12'"));
    EXPECT_EQ(child(*w, "E_selected_cp")->text(), "5");
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "80,000");
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_pay")->key(), 2);
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_bnk")->key(), 3);
    EXPECT_TRUE(button(*w, "BB_Save")->isEnabled());
    button(*w, "BB_Cancel")->click();
    button(*w, "BB_Insert")->click();
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "");
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_n_pay")->key(), 0);
}

// An idle window open on the same person takes the hand-off silently and shows "70,000".
TEST_F(Deposit, AHandOffToAnOpenWindowStartsOnlyForItsOwnPersonAndIdleWindow) {
    Tdeposit_f* w = open();
    Show_deposit_f(PaymentHandOff{5, Money::fromWhole(70000), 0, 0});
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "70,000");
    EXPECT_TRUE(ui.messages().isEmpty());

    // Mid-entry: said, nothing started, the amount typed stays.
    type(*w, "DBE_payment", "123");
    server.clearRequests();
    Show_deposit_f(PaymentHandOff{5, Money::fromWhole(90000), 0, 0});
    EXPECT_EQ(ui.messages(), QStringList{handOffRefusal(HandOffStep::MidEntry)});
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "123");
    button(*w, "BB_Cancel")->click();

    // Another person: said, nothing started.
    ui.clear();
    Show_deposit_f(PaymentHandOff{9, Money::fromWhole(90000), 0, 0});
    EXPECT_EQ(ui.messages(), QStringList{handOffRefusal(HandOffStep::OtherPerson)});
    EXPECT_FALSE(button(*w, "BB_Save")->isEnabled());
    EXPECT_EQ(child(*w, "E_selected_cp")->text(), "5");
    EXPECT_TRUE(server.requests().isEmpty());
    // Nothing waits for a later opening either.
    EXPECT_FALSE(takePaymentHandOff(QStringLiteral("Tdeposit_f")));
}

// The amount box shows the raw amount while focused and groups it again on leaving. The save sends
// '1250000' at index 8, while the confirmation ends with "1,250,000".
TEST_F(Deposit, TheAmountShowsGroupedWhileTheUserWorksElsewhere) {
    QWidget* w = openHandedOff(PaymentHandOff{5, Money::fromWhole(80000), 0, 0});
    ASSERT_TRUE(w);
    QLineEdit* amount = child(*w, "DBE_payment");
    EXPECT_EQ(amount->text(), "80,000");

    // Clicked into, the box holds the amount as typed; left, it groups what was typed.
    w->activateWindow();
    // The window must be active before the clicks can move keyboard focus between boxes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(amount, Qt::LeftButton);
    ASSERT_TRUE(amount->hasFocus());
    EXPECT_EQ(amount->text(), "80000");
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(amount, "1250000");
    EXPECT_EQ(amount->text(), "1250000");
    QTest::mouseClick(child(*w, "DBE_descr"), Qt::LeftButton);
    EXPECT_EQ(amount->text(), "1,250,000");

    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(button(*w, "BB_Save"), Qt::LeftButton);
    ASSERT_EQ(sentIds(), (QStringList{"2621", "2625"}));
    EXPECT_EQ(server.requests().first().spParam().split(',').at(8), "'1250000'");
    EXPECT_TRUE(ui.of("ask").value(0).endsWith("\n\r\n\r1,250,000"));
}

// Return on the cheque grid takes cheque 8. BB_peyment then hands 2500000 to the deposit form
// already open on Reza. This sends nothing, keeps both deposits listed and starts an entry showing
// "2,500,000".
TEST_F(Deposit, AHandOffIntoTheWindowOpenOnItsPersonListsNothingAgain) {
    server.answerRows(2721, {{{"cp", "12"}, {"np", "Cashier"}}});
    server.answerRows(2635, {{{"id_cheque", "8"}, {"cp", "5"}, {"np", "Reza"}, {"payment", "2500000"}}});
    chequeState() = {};
    Tdeposit_f* w = open();
    Show_cheque_f();
    QWidget* cheque = formInstance(QStringLiteral("Tcheque_f"));
    ASSERT_TRUE(cheque);
    QTest::keyClick(child<DataGrid>(*cheque, "DBG_cheque"), Qt::Key_Return);
    server.clearRequests();

    // The cheque's "payment" hands its person and amount to the deposit window on that person.
    QTest::mouseClick(button(*cheque, "BB_peyment"), Qt::LeftButton);
    EXPECT_EQ(sent(), QList<P>{});
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(button(*w, "BB_Save")->isEnabled());
    EXPECT_EQ(child(*w, "E_selected_cp")->text(), "5");
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "2,500,000");
    EXPECT_EQ(child<DataGrid>(*w, "DBG_Deposit")->table()->recordCount(), 2);
    cheque->close();
}

// With cp 0, opening sends nothing, and Insert only shows a message while Save stays disabled.
TEST_F(Deposit, InsertWithoutAPersonAsksForOne) {
    Tdeposit_f* w = open(0, QString());
    EXPECT_TRUE(server.requests().isEmpty());
    button(*w, "BB_Insert")->click();
    EXPECT_EQ(ui.messages(), QStringList{" لطفا شخص انتخاب شود  "});
    EXPECT_FALSE(button(*w, "BB_Save")->isEnabled());
}

// Confirm and delete both act on deposit 71. Confirm sends 2626 and then reloads that deposit
// alone with 2624. Delete sends 2622 and then reloads the entries of the server date "1402/05/10".
TEST_F(Deposit, ConfirmAndDeleteListTheDepositOrTodaysEntries) {
    Tdeposit_f* w = open();
    child<DataGrid>(*w, "DBG_Deposit")->table()->first();
    server.answerStatus(2626, "1");
    server.answerStatus(2622, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    w->findChild<QAction*>("MN_Confirm")->trigger();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Del")->click();
    EXPECT_EQ(ui.of("ask"), (QStringList{"  Confirm Record :  71   ? ", "  Delete Record :  71   ? "}));
    EXPECT_EQ(sent(), (QList<P>{P("2626", prefix + ",'71'"), P("2624", "'71','','12'"), P("2622", prefix + ",'71'"),
                                P("2624", "'','1402/05/10','12'")}));
}

// Tab 2 is hidden because its caption is empty. Switching to tab 1 sends 3571 with only the
// prefix, and switching back to 0 sends nothing. Closing sends nothing, leaves selected_cp at 5
// and writes deposit_f_option.ini.
TEST_F(Deposit, TabsLoadTheirListAndClosingPostsNothing) {
    Tdeposit_f* w = open();
    auto* pages = child<QTabWidget>(*w, "PC_P00");
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_EQ(pages->tabText(0), "ثبت");
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    EXPECT_EQ(sent(), QList<P>{P("3571", prefix)});
    server.clearRequests();
    w->close();
    processDeferredDeletes();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(programState().selected_cp, 5);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Temp/deposit_f/deposit_f_option.ini"));
}

// Without the config file, the hand-off opens no form and shows one "No File" message. The
// hand-off is not kept for a later opening either.
TEST_F(Deposit, WithoutItsConfigFileTheWindowSaysSoAndStaysClosed) {
    QFile::remove(dir.path() + "/Temp/deposit_f/_1012_deposit_f_Config.ini");
    Show_deposit_f(PaymentHandOff{5, Money::fromWhole(100), 0, 0});
    EXPECT_FALSE(isFormOpen(QStringLiteral("Tdeposit_f")));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().startsWith("No File \n\r"));
    EXPECT_FALSE(takePaymentHandOff(QStringLiteral("Tdeposit_f"))); // nothing left for a later opening
}

// With two deposits, row 0 column 0 is sky blue, row 1 column 0 has no colour, and row 1's confir
// cell (deposit 72, "False") is yellow. A day search reloads a single row through 2624, and row 0
// loses its colour.
TEST_F(Deposit, ListColoursNeedTwoRows) {
    Tdeposit_f* w = open();
    auto* grid = child<DataGrid>(*w, "DBG_Deposit");
    const int confir = grid->table()->fieldIndex(u"confir");
    EXPECT_EQ(grid->backgroundAt(0, 0), skyBlue);
    EXPECT_EQ(grid->backgroundAt(1, 0), std::nullopt);
    EXPECT_EQ(grid->backgroundAt(1, confir), financeYellow);
    type(*w, "E_Search_Per", "1402/05/01");
    pressEnter(child(*w, "E_Search_Per"));
    EXPECT_EQ(grid->backgroundAt(0, 0), std::nullopt);
}

TEST_F(Deposit, APersonChosenDuringAnUpdateTakesTheDeposit) {
    Tdeposit_f* w = open();
    child<DataGrid>(*w, "DBG_Deposit")->table()->first();
    button(*w, "BB_update")->click();
    type(*w, "E_Search_Per", "Sara");
    pressEnter(child(*w, "E_Search_Per"));
    emit child<DataGrid>(*w, "DBG_Per")->activated();
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save")->click();
    ASSERT_FALSE(sent().isEmpty());
    // Values 7 and 8 are the first two after the prefix and carry deposit id '71' and cp '9', Sara
    // from the 2467 answer.
    EXPECT_EQ(sent().first().second.split(',').mid(7, 2), (QStringList{"'71'", "'9'"}));
}

// The refresh timer is checked once with a Timer of "3" and once with "5". After Cancel it stays
// stopped at 3 and runs at 5.
TEST_F(Deposit, TheRefreshStartsAfterASaveOnlyAboveThreeSeconds) {
    for (const char* seconds : {"3", "5"}) {
        SCOPED_TRACE(seconds);
        writeConfig({{"Show_Default_Person_List_deposit_f", "-1"}, {"Timer", seconds}});
        Tdeposit_f* w = open();
        EXPECT_FALSE(w->refreshTimer()->isActive()); // never before the first save or cancel
        button(*w, "BB_Insert")->click();
        button(*w, "BB_Cancel")->click();
        EXPECT_EQ(w->refreshTimer()->isActive(), QLatin1String(seconds) == QLatin1String("5"));
        w->close();
        processDeferredDeletes();
    }
}

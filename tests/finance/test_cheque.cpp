/*
 * Tests the cheque form: opening on a person, insert and update value lists, state actions such as
 * pass and confirm, grid colouring, status tabs, notes, day searches, payment hand-offs to and
 * from the deposit form, and tab settings written on close. SetUp answers every request id the
 * form uses with canned rows or statuses. open() selects a person and shows the form through
 * Show_cheque_f, then clears requests and ui so each test sees only what follows. Write requests
 * start with the session prefix followed by quoted values. List requests end with '12'.
 */
#include "core/base/money.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "finance/internal/cheque_f.h"
#include "finance/internal/chequerules.h"
#include "finance/internal/deposit_f.h"
#include "finance/internal/financerules.h"
#include "tests/finance/financefixture.h"
#include "tests/support/menuchoice.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// The prefix splits into exactly 7 values. The insert adds 15 values (7 + 15 = 22) and the update
// adds 16 (7 + 16 = 23). Those counts hold only because no value, such as the ungrouped "2500000",
// contains a comma.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

// Only the id and the confir and passed flags vary between rows. The tests use ("7", "False",
// "True") and ("8", "True", "False"), so the two listed cheques differ in both states.
Row cheque(const QString& id, const QString& confir, const QString& passed) {
    return {{"id_cheque", id},   {"cp", "5"},        {"np", "Reza"},          {"payment", "2500000"},
            {"c_kind", "1"},     {"due_date", "1402/06/01"}, {"sdate", "1402/05/01"}, {"c_bnk_c", "5"},
            {"accnu", "123"},    {"num", "9988"},    {"acc_owner", "Reza"},   {"c_bnk", "3"},
            {"descr", "d"},      {"descr_spent", ""}, {"c_branch_bnk", "44"}, {"cp_receiver", "12"},
            {"c_bnk_receiver", "5"}, {"confir", confir}, {"returned", "False"}, {"spent", "False"},
            {"passed", passed}};
}

class Cheque : public test::FinanceFormTest {
protected:
    void SetUp() override {
        FinanceFormTest::SetUp();
        // Cheque state is reset so that no hand-off or selection from an earlier test carries into
        // this one.
        chequeState() = {};
        server.answerRows(2721, {{{"cp", "12"}, {"np", "Cashier"}}});
        server.answerRows(2635, {cheque("7", "False", "True"), cheque("8", "True", "False")});
        server.answerRows(2638, {{{"sum_payment", "5000000"}}});
        server.answerRows(2634, {cheque("7", "True", "True")});
        server.answerRows(2694, {{{"id", "31"}, {"sdate", "1402/05/02"}, {"c_follow", "1"}, {"descr", "called"}}});
        server.answerStatus(2631, "50");
        server.answerStatus(2633, "7");
        server.answerStatus(2691, "1");
    }
    // Closing the form and running deferred deletes removes the instance, so the next test's
    // Show_cheque_f builds a new form.
    void TearDown() override {
        if (QWidget* w = formInstance(QStringLiteral("Tcheque_f")))
            w->close();
        processDeferredDeletes();
    }
    // EXPECT_TRUE is used because gtest's ASSERT macros need a function that returns void.
    Tcheque_f* open(int cp = 5, const QString& np = QStringLiteral("Reza")) {
        programState().selected_cp = cp;
        programState().selected_np = np;
        Show_cheque_f();
        auto* w = qobject_cast<Tcheque_f*>(formInstance(QStringLiteral("Tcheque_f")));
        EXPECT_TRUE(w);
        server.clearRequests();
        ui.clear();
        return w;
    }
    static DataGrid* list(QWidget& w) { return child<DataGrid>(w, "DBG_cheque"); }
};

} // namespace

// For cp 5, opening sends 2721, then 2635 and 2638. The 2638 request carries an empty middle value
// between the cp and '12'.
TEST_F(Cheque, OpeningOnAPersonListsTheirChequesAndSums) {
    programState().selected_cp = 5;
    programState().selected_np = "Reza";
    Show_cheque_f();
    EXPECT_EQ(sent(), (QList<P>{P("2721", "'3','12'"), P("2635", "'5','12'"), P("2638", "'5','','12'")}));
}

// Insert fills sdate with the server date "1402/05/10". The typed "2,500,000" goes out as
// '2500000', and lookup row 0 gives receiver '12'. Save asks once, sends 2631 and then reloads
// with 2635 and 2638, leaving BB_Save disabled.
TEST_F(Cheque, ANewChequeIsSentWithTwentyTwoValues) {
    Tcheque_f* w = open();
    button(*w, "BB_Insert")->click();
    EXPECT_EQ(child(*w, "DBE_sdate")->text(), "1402/05/10");
    type(*w, "DBE_payment", "2,500,000");
    type(*w, "DBE_due_date", "1402/06/01");
    type(*w, "DBE_num", "77");
    emit child<LookupCombo>(*w, "DBLCB_np_receiver")->activated(0);
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  Insert Record ? : "});
    ASSERT_EQ(sentIds(), (QStringList{"2631", "2635", "2638"}));
    EXPECT_EQ(sent().first().second,
              prefix + ",'5','2500000','','1402/06/01','1402/05/10','','','77','','','','','','12',''");
    EXPECT_EQ(sent().first().second.split(',').size(), 22);
    EXPECT_FALSE(button(*w, "BB_Save")->isEnabled());
}

// The update fills the edits from cheque 7, the first row. The spent box can be ticked, yet the 16
// values after the prefix are exactly that row's fields. After 2633, request 2634 fetches '7'
// alone.
TEST_F(Cheque, AnUpdateSendsTwentyThreeValuesAndListsTheChequeAlone) {
    Tcheque_f* w = open();
    list(*w)->table()->first();
    button(*w, "BB_update")->click();
    EXPECT_EQ(child(*w, "DBE_accnu")->text(), "123");
    EXPECT_TRUE(child(*w, "E_Search_Per")->isEnabled());
    // The state boxes can be ticked, but no save carries them.
    child<QCheckBox>(*w, "DBCB_spent")->click();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save")->click();
    EXPECT_EQ(sent(), (QList<P>{P("2633", prefix + ",'7','5','2500000','1','1402/06/01','1402/05/01','5','123',"
                                                   "'9988','Reza','3','d','','44','12','5'"),
                                P("2634", "'7','','12'")}));
    EXPECT_EQ(sent().first().second.split(',').size(), 23);
}

// The last row is cheque 8. MN_passed asks with the id in its text, sends 2680 and then 2634 for
// '8', leaving one record. Because 2634 is answered with cheque 7, Confirim1 then asks about 7.
// Its 2636 request fails with status "0", so nothing is reloaded.
TEST_F(Cheque, AStateOperationListsThatChequeAloneAndFailureKeepsTheList) {
    Tcheque_f* w = open();
    list(*w)->table()->last();
    server.answerStatus(2680, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    w->findChild<QAction*>("MN_passed")->trigger();
    EXPECT_EQ(ui.of("ask"), QStringList{"  چک پاس شده است  \n\r8   ? "});
    EXPECT_EQ(sent(), (QList<P>{P("2680", prefix + ",'8'"), P("2634", "'8','','12'")}));
    EXPECT_EQ(list(*w)->table()->recordCount(), 1);

    server.clearRequests();
    ui.clear();
    server.answerStatus(2636, "0", "refused");
    ui.answers.enqueue(Interaction::Answer::Yes);
    w->findChild<QAction*>("Confirim1")->trigger();
    EXPECT_EQ(ui.of("ask"), QStringList{"  چک مورد تایید است   \n\r7\n\r   ? "});
    EXPECT_EQ(sentIds(), QStringList{"2636"});
}

// Row 0 is cheque 7 with confir "False" and passed "True". It is yellow on confir and green on
// passed, while row 1 and the np column have no colour. After the confirm, the reload returns the
// same cheque 7 as a single row, and the yellow is gone.
TEST_F(Cheque, StateColoursShowOnlyFromTwoRows) {
    Tcheque_f* w = open();
    DataGrid* grid = list(*w);
    const DataSet& t = *grid->table();
    EXPECT_EQ(grid->backgroundAt(0, t.fieldIndex(u"confir")), financeYellow);
    EXPECT_EQ(grid->backgroundAt(0, t.fieldIndex(u"passed")), moneyGreen);
    EXPECT_EQ(grid->backgroundAt(1, t.fieldIndex(u"confir")), std::nullopt);
    EXPECT_EQ(grid->backgroundAt(0, t.fieldIndex(u"np")), std::nullopt);
    server.answerRows(2634, {cheque("7", "False", "True")});
    server.answerStatus(2636, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    w->findChild<QAction*>("Confirim1")->trigger();
    EXPECT_EQ(grid->backgroundAt(0, t.fieldIndex(u"confir")), std::nullopt);
}

// The test runs for cp 5 and for cp 0. Each of tabs 2 to 10 sends one request, ids 4802 to 4810 in
// order, so nine requests in all. Each carries the server date twice, two empty values, two '0'
// values and the cp.
TEST_F(Cheque, StatusTabsSendTheServerDateTwiceAndThePerson) {
    for (int cp : {5, 0}) {
        SCOPED_TRACE(cp);
        Tcheque_f* w = open(cp, cp ? QStringLiteral("Reza") : QString());
        auto* pages = child<QTabWidget>(*w, "PageControl1");
        for (int tab = 2; tab <= 10; ++tab)
            pages->setCurrentIndex(tab);
        QList<P> expected;
        for (int op = 4802; op <= 4810; ++op)
            expected << P(QString::number(op),
                          prefix + ",'1402/05/10','1402/05/10','','','0','0','" + QString::number(cp) + "'");
        EXPECT_EQ(sent(), expected);
        w->close();
        processDeferredDeletes();
        chequeState() = {};
    }
}

// Tab 1 loads the notes of cheque 7 through 2694. The note is begun on 7, and the list is then
// moved to cheque 8. The save still sends 2691 for '7' and reloads that cheque's notes.
TEST_F(Cheque, ANoteIsSavedOnTheChequeItWasBegunOn) {
    Tcheque_f* w = open();
    DataSet* rows = list(*w)->table();
    rows->first();
    auto* pages = child<QTabWidget>(*w, "PageControl1");
    pages->setCurrentIndex(1);
    EXPECT_EQ(sent(), QList<P>{P("2694", "'7','12'")});
    button(*w, "BB_Insert_2")->click();
    type(*w, "DBE_descr_2", "will pay");
    rows->last(); // the list moves to cheque 8 before the save
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save_2")->click();
    EXPECT_EQ(sent(), (QList<P>{P("2691", prefix + ",'7','1402/05/10','','will pay'"), P("2694", "'7','12'")}));
}

// Opened with no person, both switching to tab 1 and pressing BB_Insert_2 show a message, and no
// request is sent.
TEST_F(Cheque, TheNotesTabWithoutAChequeSaysSo) {
    Tcheque_f* w = open(0, QString());
    child<QTabWidget>(*w, "PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(ui.messages(), QStringList{" باید یک چک انتخاب شود "});
    button(*w, "BB_Insert_2")->click();
    EXPECT_EQ(ui.messages().last(), " چک انتخاب نشده ");
    EXPECT_TRUE(server.requests().isEmpty());
}

// "1402/5/1" is eight characters, so MN_Due_Day only shows a message. "1402/05/01" is ten
// characters and sends 2681 and then 2682, each carrying the day.
TEST_F(Cheque, DayListsNeedATenCharacterDay) {
    Tcheque_f* w = open();
    type(*w, "E_Search_Per", "1402/5/1");
    server.clearRequests();
    w->findChild<QAction*>("MN_Due_Day")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{" لطفا روز خاص  تایپ شود "});
    EXPECT_TRUE(server.requests().isEmpty());
    child(*w, "E_Search_Per")->setText("1402/05/01");
    w->findChild<QAction*>("MN_Due_Day")->trigger();
    EXPECT_EQ(sent(), (QList<P>{P("2681", "'','1402/05/01','12'"), P("2682", "'','1402/05/01','12'")}));
}

// The first hand-off fills "80,000" and enables Save. A second hand-off during that entry is
// refused as MidEntry. After Cancel, a hand-off for cp 9 is refused as OtherPerson. A fresh insert
// then has an empty amount, so the first hand-off's amount was used only once.
TEST_F(Cheque, AHandOffStartsAChequeOnceForItsPerson) {
    programState().selected_cp = 5;
    programState().selected_np = "Reza";
    Show_cheque_f(PaymentHandOff{5, Money::fromWhole(80000), 2, 3});
    auto* w = formInstance(QStringLiteral("Tcheque_f"));
    ASSERT_TRUE(w);
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "80,000");
    EXPECT_TRUE(button(*w, "BB_Save")->isEnabled());
    Show_cheque_f(PaymentHandOff{9, Money::fromWhole(1), 0, 0});
    EXPECT_EQ(ui.messages(), QStringList{handOffRefusal(HandOffStep::MidEntry)});
    button(*w, "BB_Cancel")->click();
    Show_cheque_f(PaymentHandOff{9, Money::fromWhole(1), 0, 0});
    EXPECT_EQ(ui.messages().last(), handOffRefusal(HandOffStep::OtherPerson));
    button(*w, "BB_Insert")->click();
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "");
}

TEST_F(Cheque, AHandOffIntoTheWindowOpenOnItsPersonListsNothingAgain) {
    // Show_deposit_f needs this config file to open.
    writeIni("Temp/deposit_f/_1012_deposit_f_Config.ini", "Form", {{"TS_P00_00", "ثبت"}, {"Timer", "0"}});
    depositPerson() = {};
    Tcheque_f* w = open();
    Show_deposit_f();
    QWidget* deposit = formInstance(QStringLiteral("Tdeposit_f"));
    ASSERT_TRUE(deposit);
    QTest::mouseClick(button(*deposit, "BB_Insert"), Qt::LeftButton);
    type(*deposit, "DBE_payment", "90000");
    // The cheque form is already open on Reza before the deposit form hands cp 5 and 90000 to it.
    server.clearRequests();

    // The deposit's "دفتر چک" hands its person and amount to the cheque window on that person.
    QTest::mouseClick(button(*deposit, "BB_Menu"), Qt::LeftButton);
    auto* menu = deposit->findChild<QMenu*>(QStringLiteral("PM_Deposit"));
    ASSERT_TRUE(test::clickMenuItem(menu, deposit->findChild<QAction*>(QStringLiteral("MN_cheque"))));
    // Taking the hand-off sends nothing, shows no message and keeps both listed cheques. It only
    // starts an entry showing "90,000".
    EXPECT_EQ(sent(), QList<P>{});
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(button(*w, "BB_Save")->isEnabled());
    EXPECT_EQ(child(*w, "E_selected_cp")->text(), "5");
    EXPECT_EQ(child(*w, "DBE_payment")->text(), "90,000");
    EXPECT_EQ(list(*w)->table()->recordCount(), 2);
    deposit->close();
}

// Closing the form sends nothing but writes cheque_f_option.ini, which holds each tab's caption
// and a show flag ("-1" for shown). After tab 5's flag and caption are rewritten, a newly built
// form hides tab 5, titles it "X" and still shows tab 0.
TEST_F(Cheque, ClosingPostsNothingAndKeepsTheTabSwitches) {
    Tcheque_f* w = open();
    child<QTabWidget>(*w, "PageControl1")->setCurrentIndex(0);
    w->close();
    processDeferredDeletes();
    EXPECT_TRUE(server.requests().isEmpty());
    IniFile written(dir.path() + "/Temp/cheque_f/cheque_f_option.ini");
    EXPECT_EQ(written.readString("Form", "TabSheet_1_7_Caption"), "[  پاس شده  ]");
    EXPECT_EQ(written.readString("Form", "TabSheet_1_0_Show"), "-1");
    writeIni("Temp/cheque_f/cheque_f_option.ini", "Form", {{"TabSheet_1_5_Show", "0"}, {"TabSheet_1_5_Caption", "X"}});
    Tcheque_f again;
    auto* pages = child<QTabWidget>(again, "PageControl1");
    EXPECT_FALSE(pages->isTabVisible(5));
    EXPECT_EQ(pages->tabText(5), "X");
    EXPECT_TRUE(pages->isTabVisible(0));
}

// Here 2467 answers with Sara, cp 9. Activating DBG_Per during the update sets E_selected_cp to 9.
// Values 7 and 8 are the first two after the prefix and carry cheque id '7' and the new cp '9'.
TEST_F(Cheque, APersonChosenDuringAnUpdateTakesTheCheque) {
    server.answerRows(2467, {{{"cp", "9"}, {"np", "Sara"}}});
    Tcheque_f* w = open();
    list(*w)->table()->first();
    button(*w, "BB_update")->click();
    type(*w, "E_Search_Per", "Sara");
    emit child<DataGrid>(*w, "DBG_Per")->activated();
    EXPECT_EQ(child(*w, "E_selected_cp")->text(), "9");
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*w, "BB_Save")->click();
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().first().second.split(',').mid(7, 2), (QStringList{"'7'", "'9'"}));
}

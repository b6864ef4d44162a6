/*
 * Widget tests of the reception form's desk side. They cover finding and registering a person, the
 * cash page with its deposits and settlements, quick payment and the card terminal, shortcut and
 * package lines, the selectable list, prints, row menus and the prescription items. SingleLineDesk
 * extends the single-line fixture: SetUp gives six list requests empty answers, and helpers open
 * the form for a person, trigger a named action and read back a request's parameters.
 * DialogStandIn takes the place of a registered form in formRegistry, and Reports takes the place
 * of the report output. Each puts back what it replaced when destroyed.
 */
#include "core/report/reportengine.h"
#include "core/ui/openers.h"
#include "core/ui/progresswindows.h"
#include "core/ui/reportprint.h"
#include "eprescription/eprescription.h"
#include "tests/receptionforms/singlelinefixture.h"

#include <QFile>
#include <QLabel>
#include <QMenu>

using namespace kv;
using namespace kv::test;

namespace {

// Stands in for a dialog: records that it was asked for and runs `act` as the user would.
class DialogStandIn {
public:
    // The factory counts each time the form is asked for, runs act in place of the user and
    // returns nullptr, so no window is shown.
    DialogStandIn(const char* formClass, std::function<void()> act = {}) : m_class(QLatin1String(formClass)) {
        m_previous = formRegistry().replace(m_class, [this, act](QWidget*) -> QWidget* {
            ++opened;
            if (act)
                act();
            return nullptr;
        });
    }
    // Restores whichever factory was registered before.
    ~DialogStandIn() { formRegistry().replace(m_class, m_previous); }
    int opened = 0;

private:
    QString m_class;
    FormFactory m_previous;
};

// Keeps the file of every report that reached the screen or the printer, and
// how many rows the reception list showed it.
class Reports : public ReportOutput {
public:
    // Installs itself as the report output and keeps the one it replaced for the destructor.
    Reports() : m_previous(setReportOutput(this)) {}
    ~Reports() override { setReportOutput(m_previous); }
    void preview(Report& r) override { keep(r.fileName()); }
    void print(Report& r, bool) override { keep(r.fileName()); }
    void design(const QString& path) override { keep(path); }
    // The reception list whose row count is noted with each report. While it is null, -1 is noted
    // instead.
    DataSet* list = nullptr;
    QStringList files;
    QList<int> listRows;

private:
    // Only the file name is kept, so reports are compared by name and not by folder.
    void keep(const QString& path) {
        files << QFileInfo(path).fileName();
        listRows << (list ? list->recordCount() : -1);
    }
    ReportOutput* m_previous;
};

class SingleLineDesk : public SingleLineReception {
protected:
    void SetUp() override {
        SingleLineReception::SetUp();
        // These requests answer with no rows unless a test queues rows for them.
        for (int id : {2675, 2467, 3501, 3505, 3513, 3514})
            server.answerRows(id, {});
    }
    // The person is set in programState before open, so the form starts with that person loaded.
    std::unique_ptr<TReception_1_F> openFor(int cp = 77) {
        programState().selected_cp = cp;
        programState().selected_np = QStringLiteral("Ali Rezaei");
        return open();
    }
    void act(QWidget& w, const char* name) {
        auto* a = w.findChild<QAction*>(QLatin1String(name));
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(a) << name;
        a->trigger();
    }
    QStringList valuesOf(int id, int i = 0) const {
        const QList<P> s = sentOf(id);
        // Returns an empty list when the request was sent fewer than i + 1 times.
        return i < s.size() ? paramValues(s[i].second) : QStringList();
    }
    static QString withPrefix(const QString& rest) { return QString::fromLatin1(prefix) + rest; }
};

} // namespace

// ---- the person

TEST_F(SingleLineDesk, PersonBoxesSearchPerCharacterOrOnlyOnEnter) {
    auto w = open();
    QLineEdit* fname = edit(*w, "E_fname");
    fname->setFocus();
    // Each typed character searches: first "A", then "Al".
    QTest::keyClicks(fname, QStringLiteral("Al"));
    // A space in the father box searches again with the father still sent as empty.
    QTest::keyClicks(edit(*w, "E_father"), QStringLiteral(" "));
    EXPECT_EQ(sentOf(2675), (QList<P>{{"2675", "'','A','','','12'"},
                                      {"2675", "'','Al','','','12'"},
                                      {"2675", "'','Al','','','12'"}}));
    // Emptying every box closes the list without a request.
    server.clearRequests();
    // Emptying every filled box closes the persons table without a request.
    fname->selectAll();
    QTest::keyClick(fname, Qt::Key_Delete);
    edit(*w, "E_father")->selectAll();
    QTest::keyClick(edit(*w, "E_father"), Qt::Key_Delete);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_FALSE(w->persons()->isActive());
    w->close();

    // With this setting typing does not search; only Return does, and focus then moves on to the
    // father box.
    writeConfig({{"Act_Search_Person_OnKeyPress_Enter_No_On_Change", "True"}});
    auto w2 = open();
    QTest::keyClicks(edit(*w2, "E_lname"), QStringLiteral("Rez"));
    EXPECT_TRUE(sent().isEmpty());
    QTest::keyClick(edit(*w2, "E_lname"), Qt::Key_Return);
    EXPECT_EQ(sentOf(2675), (QList<P>{{"2675", "'','','Rez','','12'"}}));
    EXPECT_TRUE(edit(*w2, "E_father")->hasFocus());
}

TEST_F(SingleLineDesk, EnterInTheLastBoxRegistersOnlyWithAllFourBoxes) {
    server.answerStatus(2677, "0", QStringLiteral("refused"));
    auto w = open();
    QTest::keyClicks(edit(*w, "E_nid"), QStringLiteral("0012"));
    QTest::keyClicks(edit(*w, "E_fname"), QStringLiteral("Ali"));
    QTest::keyClicks(edit(*w, "E_father"), QStringLiteral("Reza"));
    server.clearRequests();
    // Return in the father box while the last name is empty shows a message and registers nothing.
    QTest::keyClick(edit(*w, "E_father"), Qt::Key_Return);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(". کلیه پارامتر ها جهت ثبت شخص جدید  تکمیل گردد ")});
    EXPECT_TRUE(sent().isEmpty());

    // The search found nobody, so the four boxes register the person.
    QTest::keyClicks(edit(*w, "E_lname"), QStringLiteral(" Rezaei "));
    QTest::keyClicks(edit(*w, "E_father"), QStringLiteral("x"));
    // The registration answers the new code 901, which becomes both the form's and the program's
    // person before a search with the same four values.
    server.answerStatus(2677, "901");
    server.answerRows(2675, {{{"cp", "901"}, {"np", "Ali Rezaei"}}});
    server.clearRequests();
    QTest::keyClick(edit(*w, "E_father"), Qt::Key_Return);
    EXPECT_EQ(sent(), (QList<P>{{"2677", "'0012','Ali','Rezaei','Rezax','12'"},
                                {"2675", "'0012','Ali','Rezaei','Rezax','12'"}}));
    EXPECT_EQ(singleLineState().form_cp, 901);
    EXPECT_EQ(programState().selected_cp, 901);
    // The persons grid opens with focus, so the new person can be picked.
    EXPECT_TRUE(child<DataGrid>(*w, "DBG_Per")->isVisible());
    EXPECT_TRUE(child<DataGrid>(*w, "DBG_Per")->hasFocus());
}

TEST_F(SingleLineDesk, FreeTextSearchesAndOffersTheQuickAddOnlyWith2465) {
    auto w = open();
    QLineEdit* search = edit(*w, "E_Search_Per");
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("Al"));
    // Each character searches with its text, '20' and '12'.
    EXPECT_EQ(sentOf(2467), (QList<P>{{"2467", "'A','20','12'"}, {"2467", "'Al','20','12'"}}));
    server.clearRequests();
    // Return repeats the search. Without right 2465 no question comes even though nothing is
    // found.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(sentIds(), QStringList{"2467"});
    EXPECT_TRUE(ui.of(QStringLiteral("ask")).isEmpty());

    grant({"8211", "2465"});
    server.answerStatus(2465, "0", QStringLiteral("refused"));
    server.clearRequests();
    // With 2465 granted and no person found, Return asks whether to register the typed text.
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
    EXPECT_TRUE(ui.of(QStringLiteral("ask"))[0].startsWith(QStringLiteral(" شخص جدید  ثبت شود  ")));
    EXPECT_EQ(sentIds(), QStringList{"2467"}); // answered No

    // Yes: the new person becomes the form's and is searched for, to be picked.
    server.answerStatus(2465, "950");
    server.answerRows(2467, {{{"cp", "950"}, {"np", "Ali Rezaei Reza"}}});
    search->setText(QStringLiteral("Ali Rezaei Reza"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.clearRequests();
    server.answerRows(2467, {});
    // On Yes, the registration's answer 950 becomes the form's person and the box's text, and a
    // search for '950' follows.
    QTest::keyClick(search, Qt::Key_Return);
    server.answerRows(2467, {{{"cp", "950"}, {"np", "Ali Rezaei Reza"}}});
    EXPECT_EQ(singleLineState().form_cp, 950);
    EXPECT_EQ(search->text(), QStringLiteral("950"));
    EXPECT_EQ(sentIds(), (QStringList{"2467", "2465", "2467"}));
    EXPECT_EQ(sentOf(2467).last().second, QStringLiteral("'950','20','12'"));

    // Leaving the box, as entering it, empties it.
    edit(*w, "E_nid")->setFocus();
    EXPECT_TRUE(search->text().isEmpty());
}

TEST_F(SingleLineDesk, APickLoadsThePersonOrOnlyRenamesTheEditedLine) {
    server.answerStatus(2431, "0", QStringLiteral("Unpaid visits"));
    server.answerRows(2467, {{{"cp", "88"}, {"np", "Sara"}}, {{"cp", "89"}, {"np", "Mina"}}});
    auto w = open();
    QLineEdit* search = edit(*w, "E_Search_Per");
    search->setFocus();
    QTest::keyClick(search, Qt::Key_S);
    auto* grid = child<DataGrid>(*w, "DBG_Per");
    EXPECT_TRUE(grid->isVisible());
    // Return in the search box gives focus to the grid.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    w->persons()->first();
    edit(*w, "E_nid")->setText(QStringLiteral("kept?"));
    server.clearRequests();
    // With no line in edit, a pick loads the person with the three list requests and the 2431
    // check, whose "0" answer shows its text.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(sent(), (QList<P>{{"2600", withPrefix(",'88'")},
                                {"2605", withPrefix(",'88'")},
                                {"2591", withPrefix(",'88',''")},
                                {"2431", withPrefix(",'88'")}}));
    EXPECT_EQ(ui.of(QStringLiteral("confirm")), QStringList{QStringLiteral("Unpaid visits")});
    EXPECT_EQ(singleLineState().form_np, QStringLiteral("Sara"));
    EXPECT_FALSE(grid->isVisible());
    // The person boxes are emptied, and focus goes to Insert.
    EXPECT_TRUE(edit(*w, "E_nid")->text().isEmpty());
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->hasFocus());

    // Editing a saved line: the pick changes the line's person only.
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_update");
    ASSERT_GT(singleLineState().id_reception_to_edit, 0);
    search->setFocus();
    QTest::keyClick(search, Qt::Key_M);
    // The second person, code 89, is picked.
    w->persons()->setRecNo(2);
    server.clearRequests();
    QTest::keyClick(grid, Qt::Key_Return);
    // While a saved line is in edit, the pick only checks the new person with 2431, writes its cp
    // into the row and moves focus to the description.
    EXPECT_EQ(sentIds(), QStringList{"2431"});
    EXPECT_EQ(rowText(*w, "cp"), "89");
    EXPECT_EQ(singleLineState().form_cp, 89);
    EXPECT_TRUE(edit(*w, "DBE_descr")->hasFocus());
}

TEST_F(SingleLineDesk, QuickRegistrationHandsOverATenDigitCodeAndLoadsThePerson) {
    QString handedNid;
    DialogStandIn fast("Tper_ui_fast_f", [&handedNid] {
        handedNid = programState().fast_per_nid;
        programState().selected_cp = 95;
        programState().selected_np = QStringLiteral("New One");
    });
    auto w = open();
    // A text of exactly ten characters is handed to the quick form through fast_per_nid, which is
    // cleared again once the form returns.
    edit(*w, "E_Search_Per")->setText(QStringLiteral("0012345678"));
    click(*w, "BB_New_Person");
    EXPECT_EQ(fast.opened, 1);
    EXPECT_EQ(handedNid, QStringLiteral("0012345678"));
    EXPECT_TRUE(programState().fast_per_nid.isEmpty());
    // The person set by the form is loaded and shown in the search box as name, two spaces, code.
    EXPECT_EQ(singleLineState().form_cp, 95);
    EXPECT_EQ(sentIds(), (QStringList{"2600", "2605", "2591"}));
    EXPECT_EQ(edit(*w, "E_Search_Per")->text(), QStringLiteral("New One  95"));

    // Any other length hands nothing over; the edit button opens the shown person.
    handedNid = QStringLiteral("unset");
    // Nine characters hand over an empty code.
    edit(*w, "E_Search_Per")->setText(QStringLiteral("001234567"));
    click(*w, "BB_New_Person");
    EXPECT_TRUE(handedNid.isEmpty());
    server.clearRequests();
    // The edit button opens the same quick form for the shown person, 77, without any request. The
    // count of 3 is the two new-person clicks plus this one.
    click(*w, "BB_Update_Person");
    EXPECT_EQ(fast.opened, 3);
    EXPECT_EQ(programState().person_cp_to_edit, 77);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineDesk, FullRegistrationLoadsThePersonInTheUserLastLayout) {
    DialogStandIn full("TPerson_Register_F", [] { programState().selected_cp = 96; });
    server.answerRows(2600, {{{"cp", "96"}, {"np", "Registered"}}});
    auto w = open();
    // A person to edit left over from before is reset to 0 when the full form opens.
    programState().person_cp_to_edit = 5;
    act(*w, "MN_Person_Full_Insert");
    EXPECT_EQ(full.opened, 1);
    EXPECT_EQ(programState().person_cp_to_edit, 0);
    // The person chosen there is loaded without the prefix. Its name from the 2600 answer is
    // stored both in the form and in programState.
    EXPECT_EQ(sent(), (QList<P>{{"2600", "'96','12'"}, {"2605", "'96','12'"}, {"2591", "'96','','12'"}}));
    EXPECT_EQ(singleLineState().form_cp, 96);
    EXPECT_EQ(singleLineState().form_np, QStringLiteral("Registered"));
    EXPECT_EQ(programState().selected_np, QStringLiteral("Registered"));
}

// ---- the cash page

TEST_F(SingleLineDesk, TheCashPageLoadsItsFourListsOrAsksForAPerson) {
    mainTables().settings.act_auto_cash = true;
    grant({"8211", "3503"});
    auto none = open();
    auto* pages = child<QTabWidget>(*none, "PageControl_0");
    // Without a person the cash tab is refused with a message, and the form goes back to tab 0.
    pages->setCurrentIndex(1);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب  شود  ")});
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(sent().isEmpty());
    none->close();

    auto w = openFor();
    pages = child<QTabWidget>(*w, "PageControl_0");
    pages->setCurrentIndex(1);
    // No deposits: no links are asked for.
    EXPECT_EQ(sent(), (QList<P>{{"3501", "'77','','','','12'"}, {"3513", "'77','','12'"}, {"3514", "'77','','12'"}}));
    server.answerRows(3501, {{{"id_deposit", "9"}, {"remain_settlement", "1,000"}}});
    server.clearRequests();
    // After 3501 returns deposit 9, this button reloads all four lists and asks 3505 for deposit
    // 9's links. The count label then shows one deposit.
    click(*w, "BB_Del_Bimar");
    EXPECT_EQ(sentIds(), (QStringList{"3501", "3505", "3513", "3514"}));
    EXPECT_EQ(sentOf(3505)[0].second, QStringLiteral("'9','','','','12'"));
    EXPECT_EQ(child<QLabel>(*w, "L_Count_3501")->text(), QStringLiteral("1"));

    server.clearRequests();
    // Leaving the tab and closing the form send nothing.
    pages->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineDesk, TheRowLinksNeedTheWholeCode3503) {
    mainTables().settings.act_auto_cash = true;
    // Right 35030 is not taken for 3503, so entering the tab shows the permission message and asks
    // for nothing.
    grant({"8211", "35030"});
    server.answerRows(3513, {{{"id_reception", "601"}, {"cost", "600"}, {"payment", "0"}, {"remain", "600"}, {"selected", "0"}},
                             {{"id_reception", "602"}, {"cost", "500"}, {"payment", "0"}, {"remain", "500"}, {"selected", "0"}}});
    auto w = openFor();
    child<QTabWidget>(*w, "PageControl_0")->setCurrentIndex(1);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" no permission 3501...3505 ")});
    child<DataGrid>(*w, "DBG_3513")->setFocus();
    server.clearRequests();
    ui.clear();
    // Moving the row cursor without the right repeats the message instead of asking for links.
    w->cashRows()->first();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" no permission 3501...3505 ")});
    w->cashRows()->last();

    grant({"8211", "3503"});
    // With 3503 granted, a row move asks 3505 with the row's id_reception in third place.
    w->cashRows()->first();
    EXPECT_EQ(sent(), (QList<P>{{"3505", "'','','601','','12'"}}));
}

TEST_F(SingleLineDesk, MarkingARowMovesTheDepositByItsRemain) {
    mainTables().settings.act_auto_cash = true;
    grant({"8211", "3503"});
    server.answerRows(3513, {{{"id_reception", "511"}, {"cost", "1200"}, {"payment", "0"}, {"remain", "1,200"}, {"selected", "0"}},
                             {{"id_reception", "512"}, {"cost", "0"}, {"payment", "0"}, {"remain", "0"}, {"selected", "0"}}});
    auto w = openFor();
    child<QTabWidget>(*w, "PageControl_0")->setCurrentIndex(1);
    auto* rows = child<DataGrid>(*w, "DBG_3513");
    auto deposit = [&w] { return w->depositEntry()->fieldByName(u"payment").asString(); };
    rows->setFocus();
    w->cashRows()->first();
    server.clearRequests();
    // Return on an unmarked row marks it and adds its remain, read past the separator, to the
    // deposit: "1,200" gives 1200.
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(deposit(), QStringLiteral("1200"));
    EXPECT_EQ(w->cashRows()->value(u"selected"), QStringLiteral("1"));
    // A second Return unmarks the row and takes its remain back off, leaving 0.
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(deposit(), QStringLiteral("0"));
    w->cashRows()->setRecNo(2);
    server.clearRequests();
    // A row with nothing remaining is marked but adds nothing.
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(deposit(), QStringLiteral("0"));
    EXPECT_EQ(w->cashRows()->value(u"selected"), QStringLiteral("1"));
    // Marks are local: only the row's links were asked for on the move.
    for (const P& p : sent())
        EXPECT_EQ(p.first, QStringLiteral("3505"));
}

TEST_F(SingleLineDesk, ADepositSettlesTheMarkedRowsItsRemainderCovers) {
    mainTables().settings.act_auto_cash = true;
    grant({"8211", "3503"});
    server.answerRows(3513, {{{"id_reception", "601"}, {"cost", "600"}, {"payment", "0"}, {"remain", "600"}, {"selected", "1"}},
                             {{"id_reception", "602"}, {"cost", "500"}, {"payment", "0"}, {"remain", "500"}, {"selected", "1"}},
                             {{"id_reception", "603"}, {"cost", "300"}, {"payment", "0"}, {"remain", "300"}, {"selected", "0"}}});
    auto w = openFor();
    child<QTabWidget>(*w, "PageControl_0")->setCurrentIndex(1);
    edit(*w, "E_settlement_Date")->setText(QStringLiteral("1402/05/09"));
    w->depositEntry()->fieldByName(u"payment").setAsString(QStringLiteral("1000"));
    w->depositEntry()->fieldByName(u"c_pay").setAsString(QStringLiteral("1"));
    server.answerStatus(2621, "9");
    server.answerStatus(2655, "1");
    server.answerRows(3501, {{{"id_deposit", "9"}, {"remain_settlement", "1,000"}}});
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.clearRequests();
    click(*w, "BB_Insert_Deposit");
    // The question shows the person, the amount grouped by thousands and the pay kind.
    EXPECT_TRUE(ui.of(QStringLiteral("ask")).value(0).startsWith(
        QStringLiteral(" واریز جدید ثبت شود  \n\r\n\rAli Rezaei\n\r\n\r1,000\n\r\n\rCash")));
    // The deposit request carries the person, amount and date 1402/05/10 at indexes 7 to 9 and '1'
    // at 11. Its answer, 9, is then used as the deposit id.
    const QStringList deposit = valuesOf(2621);
    ASSERT_EQ(deposit.size(), 15);
    EXPECT_EQ(deposit.mid(7, 3), (QStringList{"77", "1000", "1402/05/10"}));
    EXPECT_EQ(deposit[11], QStringLiteral("1"));
    EXPECT_EQ(deposit.mid(13), (QStringList{"", "12"}));
    // The 600 row fits in the 1000 and is settled against deposit 9 on the settlement date
    // 1402/05/09. The remaining 400 does not cover the 500 row, so 602 is only named in the single
    // message.
    EXPECT_EQ(sentOf(2655), (QList<P>{{"2655", "'77','0','601','9','1402/05/09','12'"}}));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].endsWith(QStringLiteral("\n\r602")));
    // The lists reload with 3514 last, and the deposit amount is cleared.
    EXPECT_EQ(sentIds().last(), QStringLiteral("3514"));
    EXPECT_EQ(w->depositEntry()->fieldByName(u"payment").asString(), QString());
}

TEST_F(SingleLineDesk, PartialSettlementOverTheRemainderChargesTheDepositEntry) {
    mainTables().settings.act_auto_cash = true;
    grant({"8211", "3503"});
    server.answerRows(3501, {{{"id_deposit", "9"}, {"remain_settlement", "500"}}});
    server.answerRows(3505, {{{"id_deposit", "9"}, {"id_hdr", "4"}, {"id_reception", "601"}, {"payment", "250"}}});
    server.answerRows(3513, {{{"id_reception", "601"}, {"cost", "600"}, {"payment", "0"}, {"remain", "600"}, {"selected", "0"}}});
    auto w = openFor();
    child<QTabWidget>(*w, "PageControl_0")->setCurrentIndex(1);
    QLineEdit* amount = edit(*w, "E_payment");
    amount->setText(QStringLiteral("0"));
    // A zero amount is refused with a message.
    click(*w, "BB_Insert_settlement_payment");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" مبلغ مشخص نشده است  ")});

    ui.clear();
    // 700 is above the deposit's remaining 500, so nothing is sent. Instead the amount moves into
    // the deposit entry, and focus goes to its payment box.
    amount->setText(QStringLiteral("700"));
    server.clearRequests();
    click(*w, "BB_Insert_settlement_payment");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(w->depositEntry()->fieldByName(u"payment").asString(), QStringLiteral("700"));
    EXPECT_TRUE(edit(*w, "DBE_payment_deposit")->hasFocus());

    server.answerStatus(2656, "1");
    // The spaces are trimmed, and 300 fits in the 500, so it settles part of row 601 from deposit
    // 9.
    amount->setText(QStringLiteral(" 300 "));
    click(*w, "BB_Insert_settlement_payment");
    const QStringList partial = valuesOf(2656);
    ASSERT_EQ(partial.size(), 13);
    EXPECT_EQ(partial.mid(7), (QStringList{"77", "0", "601", "9", "300", "1402/05/10"}));

    for (int id : {2622, 3511, 2653})
        server.answerStatus(id, "1");
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Deleting a deposit sends its id and '12'.
    click(*w, "BB_Delete_Deposit");
    EXPECT_EQ(sentOf(2622), (QList<P>{{"2622", "'9','12'"}}));
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Deleting a settlement names the deposit, id_hdr 4 and row 601 from the 3505 link row, and
    // the date.
    click(*w, "BB_delete_settlement_payment");
    EXPECT_EQ(sentOf(3511), (QList<P>{{"3511", "'9','4','601','1402/05/10','12'"}}));
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Automatic settlement sends the person and the date.
    click(*w, "BB_settlement_Auto_Cash");
    EXPECT_EQ(sentOf(2653), (QList<P>{{"2653", "'77','1402/05/10','12'"}}));
}

// ---- quick payment and card terminal

TEST_F(SingleLineDesk, QuickPaymentNeedsAPersonAndAnAmountThenReloads) {
    auto w = open();
    // With no person there is a message, and nothing is sent.
    click(*w, "BB_rapid_paid");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب شود ")});
    EXPECT_TRUE(sent().isEmpty());

    newLine(*w);
    ui.clear();
    click(*w, "BB_rapid_paid"); // payment 0
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب شود ")});
    EXPECT_TRUE(sent().isEmpty());

    // Entering the quick payment offers what the person owes today.
    server.answerRows(2600, {{{"cp", "77"}, {"np", "Ali Rezaei"}, {"today_remain", "700"}}});
    // The reload brings today_remain 700 for the person.
    act(*w, "N_all_record_one_person");
    child<QTabWidget>(*w, "PageControl_1_Right_Insert_Edit")->setCurrentIndex(3);
    // Entering the quick payment box proposes that remainder as the payment.
    edit(*w, "DBE_payment_rapid")->setFocus();
    EXPECT_EQ(rowText(*w, "payment"), QStringLiteral("700"));
    server.clearRequests();
    server.answerStatus(2587, "1");
    // The quick payment goes out with 38 values, 700 at index 30. The lists then reload with '77'
    // and '12' and no prefix, and the payment returns to 0.
    click(*w, "BB_rapid_paid");
    ASSERT_EQ(valuesOf(2587).size(), 38);
    EXPECT_EQ(valuesOf(2587)[30], QStringLiteral("700"));
    EXPECT_EQ(sentIds(), (QStringList{"2587", "2600", "2605", "2591"}));
    EXPECT_EQ(sentOf(2600)[0].second, QStringLiteral("'77','12'"));
    EXPECT_EQ(sentOf(2591)[0].second, QStringLiteral("'77','','12'"));
    EXPECT_EQ(rowText(*w, "payment"), QStringLiteral("0"));
}

TEST_F(SingleLineDesk, TheCardTerminalGetsThePaymentOrThePayable) {
    DialogStandIn pos("Tsend_pos_f");
    auto w = openFor();
    newLine(*w);
    // A payment below 1, here 0.5, sends the payable 1800 instead. From 1 upward, even above the
    // cost, the payment itself is sent.
    for (auto [payment, expected] : {std::pair{"0.5", 1800}, std::pair{"1", 1}, std::pair{"2500", 2500}}) {
        w->row()->fieldByName(u"cost").setAsString(QStringLiteral("1800"));
        w->row()->fieldByName(u"payment").setAsString(QLatin1String(payment));
        click(*w, "BB_Show_Pc_Pos");
        EXPECT_EQ(openerArguments().sendPosAmount, Money::fromWhole(expected)) << payment;
    }
    // The terminal form is opened on each click.
    EXPECT_EQ(pos.opened, 3);
}

TEST_F(SingleLineDesk, ThePaymentLabelOffersThePayablePlusTheDebt) {
    server.answerRows(2591, {{{"remain", "1,000"}}});
    auto w = openFor();
    auto* label = child<QLabel>(*w, "L_Payment");
    // Not editing: asked, nothing changes.
    ui.answers.enqueue(Interaction::Answer::Yes);
    // With no line in edit the question is asked, but nothing is written.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
    newLine(*w);
    w->row()->fieldByName(u"cost").setAsString(QStringLiteral("180"));
    // No leaves the payment at 0.
    ui.answers.enqueue(Interaction::Answer::No);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(rowText(*w, "payment"), QStringLiteral("0"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(label, Qt::LeftButton);
    // Yes proposes the cost plus the debt from 2591: 180 + 1,000 = 1180.
    EXPECT_EQ(rowText(*w, "payment"), QStringLiteral("1180"));
    EXPECT_TRUE(sent().isEmpty());
}

// ---- ready-made lines and the selectable list

TEST_F(SingleLineDesk, ShortcutsAndPackagesInsertForThePerson) {
    server.answerRows(2593, {{{"id_reception", "5"}, {"descr", "Scaling"}}});
    server.answerRows(2592, {{{"id_hdr", "40"}, {"descr", "Checkup"}}});
    server.answerStatus(2596, "1");
    server.answerStatus(2598, "1");
    auto w = openFor();
    child<QTabWidget>(*w, "PageControl_1_Right_Insert_Edit")->setCurrentIndex(1);
    QLineEdit* count = edit(*w, "E_onum_short_cut");
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("x"));
    // Leaving the count box with no number in it puts back 1.
    edit(*w, "E_nid")->setFocus();
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    count->setText(QStringLiteral("3"));

    auto* shortcuts = child<DataGrid>(*w, "DBG_2593");
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Activating a shortcut asks with its description and count. It then sends 2596 with shortcut
    // id 5, person 77 and count 3, reloads the lists and resets the count to 1.
    emit shortcuts->activated();
    EXPECT_TRUE(ui.of(QStringLiteral("ask")).value(0).contains(QStringLiteral("Scaling\n\r\n\r تعداد \n\r\n\r3")));
    EXPECT_EQ(sent(), (QList<P>{{"2596", withPrefix(",'5','77','3'")},
                                {"2600", "'77','12'"},
                                {"2605", "'77','12'"},
                                {"2591", "'77','','12'"}}));
    EXPECT_EQ(count->text(), QStringLiteral("1"));

    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    emit child<DataGrid>(*w, "DBG_2592")->activated();
    // A package is inserted with its id_hdr 40, the person and 'mid','1','2'.
    EXPECT_EQ(sentOf(2598), (QList<P>{{"2598", "'40','77','mid','1','2','12'"}}));

    // Without a person nothing is asked or sent.
    singleLineState().form_cp = 0;
    server.clearRequests();
    ui.clear();
    emit shortcuts->activated();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب شود ")});
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineDesk, TheLineBecomesAShortcutOrAPackageItem) {
    server.answerRows(2592, {{{"id_hdr", "40"}, {"descr", "Checkup"}}});
    server.answerStatus(2594, "1");
    server.answerStatus(2597, "1");
    auto w = openFor();
    newLine(*w);
    QTest::keyClicks(edit(*w, "DBE_descr"), QStringLiteral("note"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    // The line becomes a shortcut sent with 38 values: its description followed by "  -  " at 33,
    // then 'mid','1','2' and '12'. The shortcut list then reloads.
    act(*w, "MN_2593");
    const QStringList shortcut = valuesOf(2594);
    ASSERT_EQ(shortcut.size(), 38);
    EXPECT_TRUE(shortcut[33].startsWith(QStringLiteral("note  -  ")));
    EXPECT_EQ(shortcut.mid(34), (QStringList{"mid", "1", "2", "12"}));
    EXPECT_EQ(sentIds().last(), QStringLiteral("2593"));

    server.clearRequests();
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // As a package item the line goes to the first listed package, id 40, with the same
    // description at 34, and a message follows.
    act(*w, "MN_reception_shortcut_insert_pakage");
    const QStringList item = valuesOf(2597);
    ASSERT_EQ(item.size(), 39);
    EXPECT_EQ(item[0], QStringLiteral("40"));
    EXPECT_EQ(item[34], shortcut[33]);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  مورد به پکیج اضافه شد ")});
    EXPECT_EQ(sentIds(), QStringList{"2597"}); // the package list stays as it was
}

TEST_F(SingleLineDesk, TheSelectablePageFiltersByTheChosenSection) {
    writeConfig({{"CB_Filter_Service_For_Select_Category", "True"}});
    server.answerRows(2585, {{{"cs", "6"}, {"cc", "1"}, {"ccs", "11"}, {"ns", "Injection"}},
                             {{"cs", "7"}, {"cc", "2"}, {"ccs", "21"}, {"ns", "Filling"}},
                             {{"cs", "8"}, {"cc", "2"}, {"ccs", "22"}, {"ns", "Crown"}}});
    auto w = open();
    auto* right = child<QTabWidget>(*w, "PageControl_1_Right_Insert_Edit");
    ASSERT_TRUE(child<QCheckBox>(*w, "CB_Filter_Service_For_Select_Category")->isChecked());
    singleLineState().selected_cc = 2;
    // Entering tab 3 filters the list by the chosen category, and cc 2 leaves two services.
    right->setCurrentIndex(3);
    EXPECT_EQ(w->selectable()->recordCount(), 2);
    right->setCurrentIndex(0);
    singleLineState().selected_ccs = 22;
    // A sub-category, ccs 22, narrows the list further to one.
    right->setCurrentIndex(3);
    EXPECT_EQ(w->selectable()->recordCount(), 1);
    // No section chosen: the filter stays as it was.
    right->setCurrentIndex(0);
    singleLineState().selected_cc = 0;
    singleLineState().selected_ccs = 0;
    right->setCurrentIndex(3);
    EXPECT_EQ(w->selectable()->recordCount(), 1);
    child<QCheckBox>(*w, "CB_Filter_Service_For_Select_Category")->setChecked(false);
    right->setCurrentIndex(0);
    right->setCurrentIndex(3);
    // With the box unchecked all three services show; the filtering never sends a request.
    EXPECT_EQ(w->selectable()->recordCount(), 3);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineDesk, SelectableInsertPricesTheLineAndResetsTheCountWhatever) {
    server.answerRows(2585, {{{"cs", "6"}, {"cc", "1"}, {"ccs", "11"}, {"ns", "Injection"}}});
    server.answerRows(2674, {{{"a_cost", "1000"}, {"a_insura", "0"}, {"cost", "1000"}, {"expert_perc", "30"}}});
    server.answerStatus(2586, "0", QStringLiteral("refused"));
    auto w = openFor();
    newLine(*w);
    QLineEdit* onum = edit(*w, "E_Onum");
    onum->setText(QStringLiteral("2"));
    edit(*w, "E_descr")->setText(QStringLiteral("typed"));
    auto* grid = child<DataGrid>(*w, "DBG_2585");
    // A double click prices the service for the count 2 with the tariff, then inserts it: cs 6 at
    // 7, the count at 10, a_cost 1000 × 2 = 2000 at 16 and expert_perc at 34.
    emit grid->doubleClicked(grid->model()->index(0, 0));
    EXPECT_EQ(sentIds(), (QStringList{"2674", "2586"}));
    const QStringList v = valuesOf(2586);
    ASSERT_EQ(v.size(), 42);
    EXPECT_EQ(v[7], QStringLiteral("6"));
    EXPECT_EQ(v[10], QStringLiteral("2"));
    EXPECT_EQ(v[16], QStringLiteral("2000")); // priced from the tariff for the count
    EXPECT_EQ(v[34], QStringLiteral("30"));
    // Though the insert was refused, the count box returns to 1 and the description box is
    // emptied.
    EXPECT_EQ(onum->text(), QStringLiteral("1"));
    EXPECT_TRUE(edit(*w, "E_descr")->text().isEmpty());

    // An empty count is refused with a message before any request.
    onum->clear();
    server.clearRequests();
    emit grid->doubleClicked(grid->model()->index(0, 0));
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" تعداد سرویس انتخاب نشده "));
    EXPECT_TRUE(sent().isEmpty());
}

// ---- prints and row menus

TEST_F(SingleLineDesk, PrintEntriesAskThePrintCheckOnlyWhereTheyShould) {
    // The rights are reset to RunRights{} at the end of the test.
    programState().rights = RunRights{true, true, true, true, false};
    server.answerStatus(2647, "1");
    const QString folder = dir.path() + QStringLiteral("/FR/Reception_1");
    QDir().mkpath(folder);
    for (const char* n : {"Reception_1_1.fr3", "Reception_1_4.fr3", "Reception_1_6.fr3", "Reception_1_6551.fr3",
                          "Reception_1_6554.fr3"}) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9"><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9"/></TfrxReport>
)");
    }
    Reports reports;
    auto w = openFor();
    // Giving Reports the list makes each output note the list's row count.
    reports.list = w->lines();
    w->lines()->first();
    act(*w, "Show1");
    EXPECT_EQ(sent(), (QList<P>{{"2647", withPrefix(",'511','0','Reception_1_1.fr3'")}}));
    server.clearRequests();
    // Show4 and arget1 send no request.
    act(*w, "Show4");
    act(*w, "arget1");
    EXPECT_TRUE(sent().isEmpty());

    // The marked rows only, then the whole list again.
    w->lines()->first();
    act(*w, "N_select");
    act(*w, "N_selected_record");
    // Show_6 prints from the marked line only, noted as one row, and the list is back to two rows
    // afterwards.
    act(*w, "Show_6");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(w->lines()->recordCount(), 2);

    server.answerRows(6551, {});
    w->lines()->first();
    // With no rows from 6551, nothing is printed.
    act(*w, "Show6");
    EXPECT_EQ(sent(), (QList<P>{{"6551", withPrefix(",'','','77','','','','','','','','511'")}}));
    server.answerRows(6551, {{{"x", "1"}}});
    server.answerRows(6554, {{{"x", "1"}}});
    server.clearRequests();
    // With rows, the two entries send 6551, the print check 2647 and 6554, in that order.
    act(*w, "Show6");
    act(*w, "Show9");
    EXPECT_EQ(sentIds(), (QStringList{"6551", "2647", "6554"}));
    EXPECT_EQ(reports.files, (QStringList{"Reception_1_1.fr3", "Reception_1_4.fr3", "Reception_1_6.fr3",
                                          "Reception_1_6551.fr3", "Reception_1_6554.fr3"}));
    EXPECT_EQ(reports.listRows, (QList<int>{2, 2, 1, 2, 2}));

    // An empty list, or an id that is no number, prints nothing and shows no error.
    w->lines()->emptyDataSet();
    server.clearRequests();
    ui.clear();
    click(*w, "BB_Print");
    // With an empty list none of these entries, nor the cancel, return and prescription items,
    // sends a request, shows anything or adds a report.
    for (const char* item : {"Show2", "Print_4", "Show_6", "Show6", "Show10"})
        act(*w, item);
    EXPECT_EQ(reports.files.size(), 5);
    act(*w, "MN_Cansel_Record");
    act(*w, "MN_Return_Record");
    act(*w, "MN_Tamin_PrescriptionAsVisit");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    programState().rights = RunRights{};
}

TEST_F(SingleLineDesk, CancelAndReturnAskThenReload) {
    server.answerStatus(2645, "1");
    server.answerStatus(2629, "1");
    auto w = openFor();
    w->lines()->first();
    ui.answers.enqueue(Interaction::Answer::No);
    // No stops after the question, which shows the line's id and the request number.
    act(*w, "MN_Cansel_Record");
    EXPECT_EQ(ui.of(QStringLiteral("ask")),
              QStringList{QStringLiteral(" رکورد مورد نظر کنسل شود ؟ \n\r  511\n\r\n\r\n\r2645   ? ")});
    EXPECT_TRUE(sent().isEmpty());
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Yes sends 2645 with the id, reloads the lists and confirms with a message.
    act(*w, "MN_Cansel_Record");
    EXPECT_EQ(sent(), (QList<P>{{"2645", withPrefix(",'511'")},
                                {"2600", withPrefix(",'77'")},
                                {"2605", withPrefix(",'77'")},
                                {"2591", withPrefix(",'77',''")}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  رکورد مورد نظر کنسل شد ")});

    server.clearRequests();
    w->lines()->first();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Return sends the id with the marker text and '12'.
    act(*w, "MN_Return_Record");
    EXPECT_EQ(sentOf(2629), (QList<P>{{"2629", "'511','--RETERUN--','12'"}}));

    // A row whose id is 0 is not asked about.
    w->lines()->edit();
    w->lines()->fieldByName(u"id_reception").setAsString(QStringLiteral("0"));
    w->lines()->post();
    server.clearRequests();
    ui.clear();
    act(*w, "MN_Cansel_Record");
    act(*w, "MN_Return_Record");
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineDesk, AVisitPrescriptionGoesWithItsDigitsOrNotAtAll) {
    // Points the prescription service at the test server's own port.
    mainTables().settings.URLMain = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    mainTables().settings.PostQuery = QStringLiteral("/api/v2/epresc");
    server.answerRoute("POST", QStringLiteral("/api/v2/epresc"),
                       Reply::raw(R"({"data":{"data":{"result":{"error_Msg":"","error_Code":0}}}})"));
    server.answerStatus(1802, "0", QStringLiteral("no visit"));
    auto w = openFor();
    w->lines()->first();
    // A "0" answer to 1802 shows its text and asks nothing.
    act(*w, "MN_Tamin_PrescriptionAsVisit");
    EXPECT_EQ(sent(), (QList<P>{{"1802", withPrefix(",'511','0','77',''")}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("no visit")});
    EXPECT_TRUE(ui.of(QStringLiteral("ask")).isEmpty());

    server.answerRows(1802, {{{"patient", "0012345678"}, {"mobil", "0912"}, {"prescTypeId", "1"},
                              {"prescDate", "1399/12/12"}, {"expireDate", "1400/01/12"}, {"docId", "D1"},
                              {"docMobileNo", "0935"}, {"docNationalCode", "0011"}, {"comments", "c"},
                              {"screatorType", "4"}}});
    ui.answers.enqueue(Interaction::Answer::No);
    server.clearRequests();
    // With a visit row the request is filled before the question, and its dates lose their
    // slashes: 1399/12/12 becomes 13991212. No sends nothing more.
    act(*w, "MN_Tamin_PrescriptionAsVisit");
    EXPECT_EQ(sentIds(), QStringList{"1802"});
    EXPECT_EQ(current_prescription_request().prescDate, QByteArray("13991212"));
    EXPECT_EQ(current_prescription_request().expireDate, QByteArray("14000112"));

    ui.answers.enqueue(Interaction::Answer::Yes);
    server.clearRequests();
    // Yes posts the request, after which F_PW() is hidden; the second request's body carries the
    // date.
    act(*w, "MN_Tamin_PrescriptionAsVisit");
    EXPECT_FALSE(F_PW().isVisible());
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[1].body.contains("13991212"));
}

TEST_F(SingleLineDesk, OtherItemsInformOrOpenTheirWindows) {
    DialogStandIn notes("Tper_descr_f");
    auto none = open();
    // Without a person the notes item shows a message, focuses the national code box and opens
    // nothing.
    act(*none, "MN_per_descr_f_show");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شخص انتخاب نشده ")});
    EXPECT_TRUE(edit(*none, "E_nid")->hasFocus());
    EXPECT_EQ(notes.opened, 0);
    // Each of these prescription items only shows the settings message here.
    for (const char* item : {"MN_Tamin_PrescriptionAsDrugList", "MN_mosalah_PrescriptionAsVisit",
                             "MN_khadamat_PrescriptionAsDrugList"}) {
        ui.clear();
        act(*none, item);
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" پارامتر های تنظیم مرکز کانفیگ نشده است ")}) << item;
    }
    none->close();

    auto w = openFor();
    // With a person the notes form opens, with descr_cp set to 77.
    act(*w, "MN_per_descr_f_show");
    EXPECT_EQ(notes.opened, 1);
    EXPECT_EQ(programState().descr_cp, 77);

    // Without its file the config item opens the folder only and the window stays.
    ui.clear();
    act(*w, "MN_ConfigFile");
    EXPECT_EQ(ui.of(QStringLiteral("open")).size(), 1);
    EXPECT_TRUE(ui.of(QStringLiteral("open"))[0].endsWith(QStringLiteral("Reception_1_F")));
    EXPECT_TRUE(w->isVisible());
    // Once a config file exists, the item opens _1005_config.ini, and the form is closed.
    writeConfig({{"Caption", "Desk"}});
    ui.clear();
    act(*w, "MN_ConfigFile");
    EXPECT_EQ(ui.of(QStringLiteral("open")).size(), 2);
    EXPECT_TRUE(ui.of(QStringLiteral("open"))[1].endsWith(QStringLiteral("_1005_config.ini")));
    EXPECT_FALSE(w->isVisible());
}

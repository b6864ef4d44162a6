/*
 * Widget tests of TReception_1_F, the single-line reception form, driven through its named
 * controls against the fixture's scripted server and recorded user interface. Each test checks
 * which numbered requests the form sends and with which quoted parameters. It also checks what the
 * form writes into its editing row and its lines, and which controls it enables, hides or focuses.
 * The person is read from programState when the form opens, while the form's own person and edit
 * state live in singleLineState. Rights from grant and settings from writeConfig are set before
 * open.
 */
#include "tests/receptionforms/singlelinefixture.h"
#include "tests/support/combochoice.h"

#include <QAbstractItemView>
#include <QAction>

using namespace kv;
using namespace kv::test;

TEST_F(SingleLineReception, StartsWithThePersonsLinesAndTabsOrClosingPostNothing) {
    // The person is chosen before the form is built, so opening loads that person's lines.
    programState().selected_cp = 7;
    programState().selected_np = QStringLiteral("Someone");
    auto w = std::make_unique<TReception_1_F>();
    // The message is raised during construction, before the form is shown.
    EXPECT_TRUE(ui.messages().value(0).startsWith(QStringLiteral(" File Not Found \n\r")));
    w->show();
    // Showing sends 2590 with '12' first, then the person's requests with the prefix and '7'. Of
    // these, 2591 carries one more, empty, value.
    const QList<P> s = sent();
    ASSERT_GE(s.size(), 4);
    EXPECT_EQ(s[0], P("2590", "'12'"));
    EXPECT_EQ(s[1], P("2600", QString::fromLatin1(prefix) + ",'7'"));
    EXPECT_EQ(s[2], P("2605", QString::fromLatin1(prefix) + ",'7'"));
    EXPECT_EQ(s[3], P("2591", QString::fromLatin1(prefix) + ",'7',''"));
    // 2593 is sent exactly once, with 'mid','1','2' ahead of '12'.
    EXPECT_EQ(sentOf(2593), (QList<P>{{"2593", "'mid','1','2','12'"}}));
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Cancel")->isEnabled());

    // From here on, focus changes, tab switches and closing must send nothing and must leave the
    // person and the edit id as they were.
    server.clearRequests();
    edit(*w, "DBE_onum")->setFocus();
    child<QTabWidget>(*w, "PageControl_1_Right_Insert_Edit")->setCurrentIndex(1);
    child<QTabWidget>(*w, "PageControl_1_Right_Insert_Edit")->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(singleLineState().form_cp, 7);
    EXPECT_EQ(singleLineState().id_reception_to_edit, 0);
}

TEST_F(SingleLineReception, WithoutAPersonListsTheOperatorsDay) {
    auto w = std::make_unique<TReception_1_F>();
    w->show();
    // With no person both lists go out with an empty person and the date 1402/05/10, and the
    // person request 2600 is skipped.
    EXPECT_EQ(sentOf(2604), (QList<P>{{"2604", QString::fromLatin1(prefix) + ",'','1402/05/10'"}}));
    EXPECT_EQ(sentOf(2591), (QList<P>{{"2591", QString::fromLatin1(prefix) + ",'','1402/05/10'"}}));
    EXPECT_TRUE(sentOf(2600).isEmpty());
}

TEST_F(SingleLineReception, ConfigurationSetsTimerCaptionsAndMoneyNeeds8211) {
    struct Case {
        const char* timer;
        int interval;
        bool active;
    };
    // A timer setting of 3 leaves the refresh timer off, while 4 runs it every 4000 ms.
    for (const Case& c : {Case{"3", 0, false}, Case{"4", 4000, true}}) {
        writeConfig({{"Reception_1_F_Timer", c.timer},
                     {"TabSheet_P0_2_Caption", ""},
                     {"TabSheet_P0_5_Caption", ""},
                     {"Panel_Field_Main_Money_Show", "True"}});
        grant({});
        auto w = open();
        EXPECT_EQ(w->refreshTimer()->isActive(), c.active) << c.timer;
        if (c.active)
            EXPECT_EQ(w->refreshTimer()->interval(), c.interval);
        auto* pages = child<QTabWidget>(*w, "PageControl_0");
        // An empty caption setting leaves tab 2 with its built-in caption but clears tab 5.
        EXPECT_EQ(pages->tabText(2), QStringLiteral("[ لیست شخص ]"));
        EXPECT_EQ(pages->tabText(5), QString());
        // Without right 8211 the money panels and the price box stay hidden, even though the
        // setting asks for the main money panel.
        for (const char* p : {"Panel_Field_payment", "Panel_Field_Main_Money", "Panel_Field_discount",
                              "Panel_Field_Insura_Money_1_2", "Panel_Field_Other_Money", "DBE_a_price"})
            EXPECT_TRUE(child<QWidget>(*w, p)->isHidden()) << p;
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    // Granting 8211 is what shows them.
    grant({"8211"});
    auto w = open();
    EXPECT_FALSE(child<QWidget>(*w, "Panel_Field_Main_Money")->isHidden());
    EXPECT_FALSE(child<QWidget>(*w, "DBE_a_price")->isHidden());
}

TEST_F(SingleLineReception, FieldRightsUnlockTheirControlsOnly) {
    grant({"8211", "8310", "8386", "8391"});
    auto w = open();
    // These four editors open under the granted rights, while the cost, person, payment and
    // a_discount1 boxes stay read-only.
    for (const char* e : {"DBE_a_discount", "E_a_discount_perc", "DBE_a_tax", "E_a_tax_perc"})
        EXPECT_FALSE(edit(*w, e)->isReadOnly()) << e;
    for (const char* e : {"DBE_a_cost", "DBE_cost", "DBE_a_person", "DBE_payment", "DBE_a_discount1"})
        EXPECT_TRUE(edit(*w, e)->isReadOnly()) << e;
    // The tariff still fills the locked cost.
    newLine(*w);
    // Leaving the count box prices the line, so a_cost is filled even though its editor is locked.
    typeInto(*w, "DBE_cs", "5", "DBE_onum");
    typeInto(*w, "DBE_onum", "2", "DBE_descr");
    EXPECT_EQ(rowText(*w, "a_cost"), "2500000");
}

TEST_F(SingleLineReception, LeavingTheCountPricesTheLineFromTheTariff) {
    grant({"8211", "8391"});
    auto w = open();
    newLine(*w);
    w->row()->fieldByName(u"c_kind").setAsString(QStringLiteral("1"));
    typeInto(*w, "DBE_cs", "5", "DBE_onum");
    typeInto(*w, "DBE_onum", "2", "DBE_descr");
    EXPECT_EQ(rowText(*w, "onum"), "2");
    // The tariff request goes out when focus leaves the count box: date, person 77, service 5,
    // five zeros, then '1' and '12'.
    EXPECT_EQ(sentOf(2674), (QList<P>{{"2674", "'1402/05/10','77','5','0','0','0','0','0','1','12'"}}));
    // The price 1250000 times the count 2 gives a_cost 2500000. Cost and the proposed payment
    // equal it, and expert_perc comes from the tariff.
    EXPECT_EQ(rowText(*w, "a_price"), "1250000");
    EXPECT_EQ(rowText(*w, "a_cost"), "2500000");
    EXPECT_EQ(rowText(*w, "a_discount2"), "0");
    EXPECT_EQ(rowText(*w, "cost"), "2500000");
    EXPECT_EQ(rowText(*w, "payment"), "2500000");
    EXPECT_EQ(rowText(*w, "expert_perc"), "30");
}

TEST_F(SingleLineReception, PaymentIsProposedOnANewLineOfTheServerDate) {
    auto w = open();
    newLine(*w);
    DataSet& r = *w->row();
    for (auto [f, v] : {std::pair{"a_price", "1000"}, std::pair{"a_insura", "700"},
                        std::pair{"a_discount", "50"}, std::pair{"a_differ", "20"}, std::pair{"a_tax", "90"}})
        r.fieldByName(QString::fromLatin1(f)).setAsString(QLatin1String(v));
    // The values were set straight into the row, so the form recomputes only when focus leaves the
    // differ box.
    edit(*w, "DBE_a_differ")->setFocus();
    edit(*w, "DBE_descr")->setFocus();
    // a_person is a_price less a_insura, 1000 − 700 = 300.
    EXPECT_EQ(rowText(*w, "a_person"), "300");
    EXPECT_EQ(rowText(*w, "cost"), "180");
    // Entering the payment box on a new line proposes the cost, 180.
    edit(*w, "DBE_payment")->setFocus();
    EXPECT_EQ(rowText(*w, "payment"), "180");
    // The recomputation is local, and nothing goes to the server.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineReception, PersonPercentSplitsTheCost) {
    grant({"8211", "8328"});
    auto w = open();
    newLine(*w);
    w->row()->fieldByName(u"a_price").setAsString(QStringLiteral("1000"));
    edit(*w, "DBE_a_price")->setFocus();
    edit(*w, "DBE_descr")->setFocus();
    QLineEdit* perc = edit(*w, "E_person_perc");
    perc->setFocus();
    // 30 percent for the person splits the price of 1000 into 300 for the person and 700 for the
    // insurer. The payment follows the person's share.
    QTest::keyClicks(perc, "30");
    QTest::keyClick(perc, Qt::Key_Return);
    EXPECT_EQ(rowText(*w, "a_insura"), "700");
    EXPECT_EQ(rowText(*w, "a_person"), "300");
    EXPECT_EQ(rowText(*w, "payment"), "300");
    // Return then moves focus on to the differ box.
    EXPECT_TRUE(edit(*w, "DBE_a_differ")->hasFocus());
}

TEST_F(SingleLineReception, SavingANewLineChecksThenInsertsAndPrintsOnlyAfterAnInsert) {
    auto w = open();
    newLine(*w);
    w->row()->fieldByName(u"onum").setAsString(QStringLiteral("1/5"));
    w->row()->fieldByName(u"descr").setAsString(QStringLiteral("a/b"));
    // Answering No to the save question keeps the check but stops the insert. The form stays in
    // edit with Save enabled.
    ui.answers.enqueue(Interaction::Answer::No);
    click(*w, "BB_Save");
    EXPECT_EQ(sentIds(), QStringList{"2670"});
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Save")->isEnabled());

    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    // A Yes sends the check and then the insert. The check for a new line starts with "0" in place
    // of an id.
    ASSERT_EQ(sentIds().mid(0, 2), (QStringList{"2670", "2601"}));
    const QStringList check = paramValues(sentOf(2670)[0].second);
    EXPECT_EQ(check.size(), 39);
    EXPECT_EQ(check[0], "0");
    const QStringList insert = paramValues(sentOf(2601)[0].second);
    EXPECT_EQ(insert.size(), 48);
    // The count "1/5" goes out as "1.5", while the description "a/b" keeps its slash.
    EXPECT_EQ(insert[17], "1.5");
    EXPECT_EQ(insert[39], "1402/05/10");
    EXPECT_EQ(insert[46], "a/b");
    // After the insert the form reloads the person's lists and 2590, then returns to idle with
    // Save off and Insert on.
    EXPECT_EQ(sentIds().mid(2, 4), (QStringList{"2600", "2605", "2591", "2590"}));
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->isEnabled());

    // F8 while idle sends nothing.
    server.clearRequests();
    QTest::keyClick(child<QWidget>(*w, "DBG_Reception_List"), Qt::Key_F8);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineReception, PrintAfterSaveAsksOnlyAfterAnInsert) {
    server.answerStatus(2647, "0");
    auto w = open();
    child<QCheckBox>(*w, "CB_Print_After_Save")->setChecked(true);
    newLine(*w);
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    // With print-after-save checked, the insert is followed by one print check whose parameters
    // include 512.
    EXPECT_EQ(sentOf(2647).size(), 1);
    EXPECT_TRUE(paramValues(sentOf(2647)[0].second).contains(QStringLiteral("512")));
}

TEST_F(SingleLineReception, EditingALineUpdatesIt) {
    server.answerStatus(2647, "1");
    auto w = open();
    // The form's person is set directly, so the copied line is edited under person 77.
    singleLineState().form_cp = 77;
    w->lines()->last();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_update");
    // Update copies the line's values into the row with an empty id_reception and keeps the line's
    // id as the one to edit.
    EXPECT_EQ(singleLineState().id_reception_to_edit, 512);
    EXPECT_EQ(rowText(*w, "cs"), "5");
    EXPECT_EQ(rowText(*w, "id_reception"), "");
    child<QCheckBox>(*w, "CB_Print_After_Save")->setChecked(true);
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    // The check carries the edited id first, and the save goes out as update 2603 instead of an
    // insert.
    EXPECT_EQ(paramValues(sentOf(2670)[0].second)[0], "512");
    ASSERT_EQ(sentOf(2603).size(), 1);
    const QStringList update = paramValues(sentOf(2603)[0].second);
    EXPECT_EQ(update.size(), 49);
    EXPECT_EQ(update[7], "512");
    // An update sends no print check, even with print-after-save checked, and it leaves edit mode.
    EXPECT_TRUE(sentOf(2601).isEmpty());
    EXPECT_TRUE(sentOf(2647).isEmpty());
    EXPECT_FALSE(singleLineState().edit_mode);
}

TEST_F(SingleLineReception, EditReadsThePersonAgainAndLeavesItsSearchOpenToChangeTheLinesPerson) {
    server.answerRows(2467, {{{"cp", "78"}, {"np", "Sara"}}});
    auto w = open();
    w->lines()->last();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_update");
    const QString person = QString::fromLatin1(prefix) + QStringLiteral(",'77'");
    // Entering update reads the line's person twice, with the same parameters.
    EXPECT_EQ(sent(), (QList<P>{{"2600", person}, {"2600", person}}));
    // While a saved line is being edited, the lists and record buttons are disabled, but Save,
    // Cancel and the person search stay usable.
    for (const char* name : {"BB_update", "BB_Insert", "BB_Delete", "BB_Print", "DBG_Default_Per",
                             "DBG_per_selected_detail", "DBG_Reception_List", "DBG_sum_all_item"})
        EXPECT_FALSE(child<QWidget>(*w, name)->isEnabled()) << name;
    for (const char* name : {"BB_Save", "BB_Cancel", "E_Search_Per"})
        EXPECT_TRUE(child<QWidget>(*w, name)->isEnabled()) << name;

    // A search and a pick give the saved line another person, and the update carries it.
    QLineEdit* search = edit(*w, "E_Search_Per");
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClick(search, Qt::Key_S);
    auto* grid = child<DataGrid>(*w, "DBG_Per");
    ASSERT_TRUE(grid->isVisible());
    // Return in the search box hands focus to the grid, whose own Return picks the highlighted
    // person.
    QTest::keyClick(search, Qt::Key_Return);
    server.clearRequests();
    QTest::keyClick(grid, Qt::Key_Return);
    // The pick only asks 2431 about the new person and writes cp 78 into the row; the form's lists
    // are not reloaded.
    EXPECT_EQ(sent(), (QList<P>{{"2431", QString::fromLatin1(prefix) + QStringLiteral(",'78'")}}));
    EXPECT_EQ(rowText(*w, "cp"), "78");
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    ASSERT_EQ(sentOf(2603).size(), 1);
    const QStringList update = paramValues(sentOf(2603)[0].second);
    // The update carries the edited id at index 7 and the new person right after it.
    EXPECT_EQ(update.mid(7, 2), (QStringList{"512", "78"}));
    EXPECT_TRUE(search->isEnabled());
}

TEST_F(SingleLineReception, DoubleClickFlipsTheMarkAndCopiesTheLine) {
    auto w = open();
    w->lines()->last();
    // Activating a list row flips its selected mark and copies the line into the row without its
    // id. It also loads the line's person with a single 2600.
    emit child<DataGrid>(*w, "DBG_Reception_List")->activated();
    EXPECT_EQ(w->lines()->value(u"selected"), "1");
    EXPECT_EQ(rowText(*w, "cs"), "5");
    EXPECT_EQ(rowText(*w, "descr"), "x");
    EXPECT_EQ(rowText(*w, "id_reception"), "");
    EXPECT_EQ(singleLineState().form_cp, 77);
    EXPECT_EQ(sent(), (QList<P>{{"2600", QString::fromLatin1(prefix) + ",'77'"}}));
    // A second activation flips the mark back to "0".
    emit child<DataGrid>(*w, "DBG_Reception_List")->activated();
    EXPECT_EQ(w->lines()->value(u"selected"), "0");
    // Loaded by a double click alone, the row is never sent by F8.
    server.clearRequests();
    QTest::keyClick(child<QWidget>(*w, "DBG_Reception_List"), Qt::Key_F8);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineReception, ListPagesAndDefaultPersonPick) {
    server.answerStatus(2431, "0", QStringLiteral("Unpaid visits"));
    auto w = open();
    child<QTabWidget>(*w, "PageControl_0")->setCurrentIndex(2);
    // Opening tab 2 sends 2570 with '0' and four empty values.
    EXPECT_EQ(sent(), (QList<P>{{"2570", QString::fromLatin1(prefix) + ",'0','','','',''"}}));
    child<QTabWidget>(*w, "PageControl_0")->setCurrentIndex(0);
    server.clearRequests();
    // A default person pick reloads the lists with '77' and '12' alone, without the prefix, then
    // sends 2431 with the prefix. A "0" answer to 2431 shows its text as a confirmation.
    emit child<DataGrid>(*w, "DBG_Default_Per")->activated();
    EXPECT_EQ(sent(), (QList<P>{{"2600", "'77','12'"},
                                {"2605", "'77','12'"},
                                {"2591", "'77','','12'"},
                                {"2431", QString::fromLatin1(prefix) + ",'77'"}}));
    EXPECT_EQ(ui.of(QStringLiteral("confirm")), QStringList{QStringLiteral("Unpaid visits")});
    // The search box then shows the person's name, two spaces and the code.
    EXPECT_EQ(edit(*w, "E_Search_Per")->text(), QStringLiteral("Ali Rezaei  77"));
    EXPECT_EQ(singleLineState().form_cp, 77);
}

TEST_F(SingleLineReception, SearchesOverExpertsAndServices) {
    auto w = open();
    newLine(*w);
    // "12" matches two experts, one by order and one by code, as expertSearchFilter does.
    QTest::keyClicks(edit(*w, "E_Search_Expert"), "12");
    auto* experts = child<DataGrid>(*w, "DBG_Expert");
    EXPECT_TRUE(experts->isVisible());
    EXPECT_EQ(experts->table()->recordCount(), 2);
    // The category is set before the service search, and with it "Vis" finds one service.
    singleLineState().selected_cc = 3;
    singleLineState().selected_ccs = 0;
    QTest::keyClicks(edit(*w, "E_Search_Ser"), "Vis");
    auto* services = child<DataGrid>(*w, "DBG_Ser");
    EXPECT_TRUE(services->isVisible());
    EXPECT_EQ(services->table()->recordCount(), 1);
    // Picking the service writes its cs, hides the grid and prices the line with a single tariff
    // request.
    emit services->activated();
    EXPECT_EQ(rowText(*w, "cs"), "5");
    EXPECT_FALSE(services->isVisible());
    EXPECT_EQ(sentOf(2674).size(), 1);
}

TEST_F(SingleLineReception, EnterInTheServiceComboGoesToThePriceOnlyWith8211) {
    // Enter moves on to the price box only when 8211 shows it; otherwise it goes to the count box.
    for (bool money : {true, false}) {
        grant(money ? QStringList{"8211"} : QStringList{});
        auto w = open();
        auto* ns = child<LookupCombo>(*w, "DBLCB_ns");
        ns->setFocus();
        QTest::keyClick(ns, Qt::Key_Return);
        EXPECT_TRUE(edit(*w, money ? "DBE_a_price" : "DBE_onum")->hasFocus()) << money;
    }
}

TEST_F(SingleLineReception, ChoosingAnInsurerTakesItsFirstSubInsurer) {
    auto w = open();
    newLine(*w);
    auto* insura = child<LookupCombo>(*w, "DBLCB_n_insura");
    auto choose = [](LookupCombo* combo, int row) { ASSERT_TRUE(kv::test::clickListRow(combo, row)) << row; };
    // Choosing an insurer writes its code and the first sub-insurer's code into the row, then
    // opens the sub-insurer list.
    choose(insura, 1); // Tamin: two sub-insurers
    EXPECT_EQ(rowText(*w, "c_insura"), "2");
    EXPECT_EQ(rowText(*w, "c_insura_sub"), "21");
    EXPECT_TRUE(child<LookupCombo>(*w, "DBLCB_n_insura_sub")->view()->isVisible());
    child<LookupCombo>(*w, "DBLCB_n_insura_sub")->hidePopup();
    choose(insura, 0); // Azad: one, so the category is next
    EXPECT_EQ(rowText(*w, "c_insura_sub"), "11");
    EXPECT_TRUE(child<LookupCombo>(*w, "DBLCB_nc")->view()->isVisible());
    child<LookupCombo>(*w, "DBLCB_nc")->hidePopup();
    // Choosing a category writes ccs and stores cc and ccs in singleLineState, all without a
    // request.
    choose(child<LookupCombo>(*w, "DBLCB_nc"), 0);
    EXPECT_EQ(rowText(*w, "ccs"), "11");
    EXPECT_EQ(singleLineState().selected_cc, 1);
    EXPECT_EQ(singleLineState().selected_ccs, 11);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineReception, MarkingNarrowsTheListToMarkedLines) {
    programState().selected_cp = 77;
    programState().selected_np = QStringLiteral("Ali Rezaei");
    auto w = open();
    auto action = [&w](const char* name) { w->findChild<QAction*>(QLatin1String(name))->trigger(); };
    w->lines()->first();
    // N_select marks the current line and moves to the next one, record 2.
    action("N_select");
    EXPECT_EQ(w->lines()->recNo(), 2);
    // The list narrows to the one marked line, id 511.
    action("N_selected_record");
    EXPECT_EQ(w->lines()->recordCount(), 1);
    EXPECT_EQ(w->lines()->value(u"id_reception"), "511");
    action("N_all_record");
    EXPECT_EQ(w->lines()->recordCount(), 2);
    // Reloading one person's lines sends the three list requests, and the 2605 request ends with
    // the person '77'.
    action("N_all_record_one_person");
    EXPECT_EQ(sentIds(), (QStringList{"2600", "2605", "2591"}));
    EXPECT_TRUE(sentOf(2605)[0].second.endsWith(QStringLiteral(",'77'")));
}

TEST_F(SingleLineReception, TheCashPageNeedsTheServersAutomaticCash) {
    for (bool autoCash : {false, true}) {
        writeConfig({{"TabSheet_P0_1_Show", "True"}});
        mainTables().settings.act_auto_cash = autoCash;
        auto w = open();
        // Tab 1 shows only when the setting shows it and act_auto_cash is on.
        EXPECT_EQ(child<QTabWidget>(*w, "PageControl_0")->isTabVisible(1), autoCash);
    }
}

TEST_F(SingleLineReception, NewLineNeedsAPersonCancelAndDeleteAndTheRangeBoxes) {
    auto w = open();
    // Without a person a new line is refused with a message, and the form stays idle.
    click(*w, "BB_Insert");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب شود ")});
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());

    newLine(*w);
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Cancel")->isEnabled());
    // A new line takes the date 1402/05/10.
    EXPECT_EQ(rowText(*w, "sdate"), "1402/05/10");
    // Cancel drops the new line without any request.
    click(*w, "BB_Cancel");
    EXPECT_FALSE(child<QPushButton>(*w, "BB_Save")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "BB_Insert")->isEnabled());
    EXPECT_TRUE(sent().isEmpty());

    ui.answers.enqueue(Interaction::Answer::Yes);
    // Delete asks with the line's id. On Yes it sends 2602 with the id and '12', then reloads the
    // person's lists.
    click(*w, "BB_Delete");
    EXPECT_EQ(ui.of(QStringLiteral("ask")).value(0), QStringLiteral("  Delete Record :  512   ? "));
    EXPECT_EQ(sentIds(), (QStringList{"2602", "2600", "2605", "2591"}));
    EXPECT_EQ(sentOf(2602)[0].second, "'512','12'");

    server.clearRequests();
    // Entering each range box fills it with the date 1402/05/10.
    edit(*w, "E_From")->setFocus();
    EXPECT_EQ(edit(*w, "E_From")->text(), "1402/05/10");
    edit(*w, "E_To")->setFocus();
    EXPECT_EQ(edit(*w, "E_To")->text(), "1402/05/10");
    // Search sends the two range requests, each with both dates.
    click(*w, "BB_Search");
    EXPECT_EQ(sent(), (QList<P>{{"2588", QString::fromLatin1(prefix) + ",'1402/05/10','1402/05/10'"},
                                {"2589", QString::fromLatin1(prefix) + ",'1402/05/10','1402/05/10'"}}));
}

TEST_F(SingleLineReception, ClosingWritesThePosition) {
    auto w = open();
    w->close();
    // Closing writes the window size into the form's temp folder without any request.
    IniFile ini(windowTempFolder(QStringLiteral("Reception_1_F")) + QStringLiteral("/_1005_size.ini"));
    EXPECT_FALSE(ini.readString(QStringLiteral("Form"), QStringLiteral("Width")).isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SingleLineReception, TheServiceBoxHintsTheWholeNameAndTheTeethReadAsTheListDrawsThem) {
    grant({"8211", "8391"});
    auto w = open();
    newLine(*w);
    typeInto(*w, "DBE_cs", "5", "DBE_onum");
    auto* services = child<QComboBox>(*w, "DBLCB_ns");
    // A hover enter event sets the service box's tooltip to its full current text.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(services, &enter);
    EXPECT_FALSE(services->currentText().isEmpty());
    EXPECT_EQ(services->toolTip(), services->currentText());
    // The tooth-number box is a ToothTextEdit.
    EXPECT_TRUE(qobject_cast<ToothTextEdit*>(edit(*w, "DBE_LNUM")));
}

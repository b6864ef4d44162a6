/*
 * Tests the insurance-ceiling form against the fixture server. The fixture clears the form's saved
 * state, selects person 1001 with no insurer, and answers list 2774 with two ceilings, the second
 * with an empty letter number. The tests drive insert, update, delete, refused saves, the
 * letter-number hand-back, the person search and quick insert, and the option file that controls
 * the tabs and extra lists. They check the exact parameter strings, confirmation texts and program
 * state that each action leaves.
 */
#include "catalogue/internal/insura_ceiling_f.h"
#include "catalogue/internal/keycombo.h"
#include "core/base/inifile.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "tests/catalogue/cataloguefixture.h"
#include "tests/support/combochoice.h"
#include "tests/support/modalwindows.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

class InsuraCeiling : public test::CatalogueFormTest {
protected:
    void SetUp() override {
        CatalogueFormTest::SetUp();
        // Clears the form's remembered state so that no test inherits another's choices.
        insuraCeilingState() = {};
        ProgramState& s = programState();
        s.selected_cp = 1001;
        s.selected_np = QStringLiteral("Ali");
        s.ceiling_c_insura = 0;
        s.ceiling_c_insura_sub = 0;
        // A leftover number, so the opening test can see that the form clears it.
        s.selected_insura_ceiling_num = QStringLiteral("old");
        // Row 55 has letter number 1234 and row 56 an empty one; both belong to person 1001 with
        // insurer 2 and sub-insurer 21.
        server.answerRows(2774, {ceiling("55", "1234"), ceiling("56", "")});
    }
    static Row ceiling(const QString& id, const QString& num) {
        return {{"id_insura_ceiling", id},
                {"cp", "1001"},
                {"np", "Ali"},
                {"c_insura", "2"},
                {"c_insura_sub", "21"},
                {"fday", "1402/01/01"},
                {"tday", "1402/12/29"},
                {"family", "True"},
                {"amount", "1500000"},
                {"num", num},
                {"descr", "d"},
                {"act", "True"},
                {"insura_ceiling", "False"},
                {"p_person", "30"},
                {"p_insura", "70"},
                {"p_insura1", "0"},
                {"p_insura2", "0"},
                {"c_ceiling", "0"},
                {"amount_use", "500000"},
                {"amount_remain", "1000000"}};
    }
    std::unique_ptr<Tinsura_ceiling_f> open() {
        auto window = std::make_unique<Tinsura_ceiling_f>();
        window->show();
        server.clearRequests();
        ui.clear();
        return window;
    }
    static DataGrid* grid(QWidget& w) { return child<DataGrid>(w, "DBG_insura_ceiling"); }
    static QPushButton* button(QWidget& w, const char* name) { return child<QPushButton>(w, name); }
    static void type(QWidget& w, const char* name, const QString& text) {
        QLineEdit* box = child(w, name);
        box->setText(text);
        emit box->textEdited(text);
    }
};

} // namespace

TEST_F(InsuraCeiling, OpeningForAPersonListsTheirCeilingsWithMoneyText) {
    Tinsura_ceiling_f window;
    window.show();
    // Opening lists the selected person's ceilings with the user code, shows the person, and
    // clears the old letter number.
    EXPECT_EQ(sent(), (QList<P>{P{"2774", "'1001','12'"}}));
    EXPECT_EQ(child(window, "E_selected_cp")->text(), "1001");
    EXPECT_EQ(child(window, "E_selected_np")->text(), "Ali");
    EXPECT_TRUE(programState().selected_insura_ceiling_num.isEmpty());
    const DataSet* rows = grid(window)->table();
    // Money shows with thousands separators: 1500000 displays as 1,500,000.
    EXPECT_EQ(rows->displayTextAt(0, rows->fieldIndex(u"amount")), "1,500,000");
    EXPECT_EQ(rows->displayTextAt(0, rows->fieldIndex(u"amount_remain")), "1,000,000");
    // Without an option file every tab is shown; the first close keeps them shown.
    auto* pages = child<QTabWidget>(window, "PageControl1");
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_TRUE(pages->isTabVisible(tab));
    window.done(0);
    IniFile written(dir.path() + "/Temp/insura_ceiling_f/insura_ceiling_f_option.ini");
    // The first close writes -1, the shown value, for each of the three tab keys, so a second
    // window shows all tabs too.
    for (int tab = 1; tab <= 3; ++tab)
        EXPECT_EQ(written.readString(QStringLiteral("Show_Tab_Sheet_%1_insura_ceiling").arg(tab), "Enabled"),
                  "-1");
    Tinsura_ceiling_f again;
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_TRUE(child<QTabWidget>(again, "PageControl1")->isTabVisible(tab));
}

TEST_F(InsuraCeiling, InsertWithoutAPersonAsksForOne) {
    programState().selected_cp = 0;
    programState().selected_np.clear();
    auto window = open();
    // With no person selected no list is loaded, so the grid's table never becomes active.
    EXPECT_EQ(grid(*window)->table()->isActive(), false);
    button(*window, "BB_Insert")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا یک شخص انتخاب شود ")});
    EXPECT_FALSE(button(*window, "BB_Save")->isEnabled());
}

TEST_F(InsuraCeiling, ANewCeilingIsConfirmedWithSeparatorsAndSentWithSeventeenValues) {
    programState().ceiling_c_insura = 2;
    programState().ceiling_c_insura_sub = 21;
    auto window = open();
    button(*window, "BB_Insert")->click();
    // Insert fills the start date with the server date, the amount with 0 and the insurer with the
    // preset 2, and locks the grid and the person search while editing.
    EXPECT_EQ(child(*window, "E_fday")->text(), "1402/05/10");
    EXPECT_EQ(child(*window, "E_amount")->text(), "0");
    EXPECT_EQ(child(*window, "E_c_insura")->text(), "2");
    EXPECT_FALSE(grid(*window)->isEnabled());
    EXPECT_FALSE(child(*window, "E_Search_Per")->isEnabled());
    type(*window, "E_p_person", "75");
    focusIn(child(*window, "E_p_insura"));
    // Entering the insurer share fills it with 100 minus the person share, so 75 gives 25.
    EXPECT_EQ(child(*window, "E_p_insura")->text(), "25");
    type(*window, "E_amount", "1500000");
    type(*window, "E_num", "1234");
    server.answerStatus(2771, "60");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    // The confirmation joins the person, the insurer name, both dates and the separated amount
    // with blank-line breaks.
    EXPECT_EQ(
        ui.of("ask"),
        QStringList{"Insert Record\n\r\n\rAli\n\r\n\rTamin\n\r\n\r1402/05/10 1402/05/10\n\r\n\r1,500,000"});
    // Status 60 is taken as success. The seventeen values start with person 1001, insurer 2,
    // sub-insurer 21 and two dates. They carry the shares 75 and 25, the plain amount 1500000 and
    // number 1234, and end with the user code. The list is then loaded again.
    EXPECT_EQ(sent(),
              (QList<P>{P{"2771", "'1001','2','21','1402/05/10','1402/05/10','0','','0','75','25','0','0',"
                                  "'1500000','1234','','-1','12'"},
                        P{"2774", "'1001','12'"}}));
    EXPECT_TRUE(grid(*window)->isEnabled());
    EXPECT_FALSE(button(*window, "BB_Save")->isEnabled());
}

TEST_F(InsuraCeiling, AnUpdateSendsTheKeyAndPersonFirst) {
    auto window = open();
    grid(*window)->table()->first();
    button(*window, "BB_update")->click();
    EXPECT_EQ(child(*window, "E_num")->text(), "1234");
    type(*window, "E_p_insura", "12.5");
    server.answerStatus(2772, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  update Record ? : "});
    ASSERT_FALSE(server.requests().isEmpty());
    // An update puts the row key 55 before the person. The family flag True goes as -1 and the
    // typed share 12.5 is sent unchanged.
    EXPECT_EQ(server.requests().first().id(), "2772");
    EXPECT_EQ(server.requests().first().spParam(),
              "'55','1001','2','21','1402/01/01','1402/12/"
              "29','-1','0','0','30','12.5','0','0','1500000','1234','d','-1',"
              "'12'");
}

TEST_F(InsuraCeiling, ARefusedSaveKeepsTheEdit) {
    auto window = open();
    button(*window, "BB_Insert")->click();
    server.answerStatus(2771, "0", "no");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Save")->click();
    EXPECT_EQ(sentIds(), QStringList{"2771"});
    EXPECT_TRUE(button(*window, "BB_Save")->isEnabled());
    button(*window, "BB_Cancel")->click();
    EXPECT_TRUE(grid(*window)->isEnabled());
    EXPECT_TRUE(child(*window, "E_Search_Per")->isEnabled());
    EXPECT_TRUE(button(*window, "BB_Insert")->isEnabled());
}

TEST_F(InsuraCeiling, TheLetterNumberIsHandedBack) {
    auto window = open();
    // Record 2 is the row with an empty number, so the hand-back is refused with a message and the
    // window stays open.
    grid(*window)->table()->setRecNo(2);
    window->findChild<QAction*>("MN_select_insura_celing_num")->trigger();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شماره معرفی  خالی است ")});
    EXPECT_TRUE(programState().selected_insura_ceiling_num.isEmpty());
    EXPECT_TRUE(window->isVisible());
    grid(*window)->table()->first();
    window->findChild<QAction*>("MN_select_insura_celing_num")->trigger();
    // From the first row the number 1234 goes into program state and the window hides.
    EXPECT_EQ(programState().selected_insura_ceiling_num, "1234");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(InsuraCeiling, EnterOnADateInTheSearchBoxDoesNothing) {
    auto window = open();
    child(*window, "E_Search_Per")->setText("1399/12/12");
    // Enter on date-like text in the person search sends nothing and shows nothing.
    QTest::keyClick(child(*window, "E_Search_Per"), Qt::Key_Return);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());

    server.answerRows(2467, {{{"cp", "1003"}, {"np", "Hossein"}}});
    server.answerRows(2774, {});
    child(*window, "E_Search_Per")->setText("Hos");
    QTest::keyClick(child(*window, "E_Search_Per"), Qt::Key_Return);
    // Other text searches people with 20 and the user code. Enter on the result grid selects the
    // person and lists that person's ceilings.
    EXPECT_EQ(sent(), (QList<P>{P{"2467", "'Hos','20','12'"}}));
    QTest::keyClick(child<DataGrid>(*window, "DBG_Per"), Qt::Key_Return);
    EXPECT_EQ(child(*window, "E_selected_cp")->text(), "1003");
    EXPECT_EQ(programState().selected_cp, 1003);
    EXPECT_EQ(sent().last(), (P{"2774", "'1003','12'"}));
}

TEST_F(InsuraCeiling, ChoosingAnInsurerNarrowsOnlyTheDialogsOwnSubInsurers) {
    auto window = open();
    button(*window, "BB_Insert")->click();
    type(*window, "E_c_insura", "2");
    // Leaving the insurer box narrows the sub-insurer box to insurer 2's two rows through the
    // dialog's own copy. The shared table keeps all three rows unfiltered, even after the close.
    focusOut(child(*window, "E_c_insura"));
    auto* subs = child<KeyCombo>(*window, "DBLCB_n_insura_sub");
    EXPECT_EQ(subs->count(), 2);
    EXPECT_EQ(mainTables().CDS_insura_sub.recordCount(), 3);
    EXPECT_FALSE(mainTables().CDS_insura_sub.filtered());
    window->done(0);
    EXPECT_EQ(mainTables().CDS_insura_sub.recordCount(), 3);
}

TEST_F(InsuraCeiling, DeleteAsksWithTheKeyAndReloadsTheList) {
    auto window = open();
    grid(*window)->table()->first();
    server.answerStatus(2773, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_Del")->click();
    // The confirmation names the key 55. The delete sends the key and the user code, then lists
    // again.
    EXPECT_EQ(ui.of("ask"), QStringList{"  Delete Record :  55   ? "});
    EXPECT_EQ(sent(), (QList<P>{P{"2773", "'55','12'"}, P{"2774", "'1001','12'"}}));
}

TEST_F(InsuraCeiling, TheSumsAndTheOtherListsFollowTheOptionFile) {
    QDir().mkpath(dir.path() + "/Temp/insura_ceiling_f");
    {
        IniFile ini(dir.path() + "/Temp/insura_ceiling_f/insura_ceiling_f_option.ini");
        IniFile::Update update(ini);
        // Panel 3 visible adds the sums request, tab 3 disabled hides page index 2, and tab 2 gets
        // its own caption.
        ini.writeString("Panel_3", "Visible", "-1");
        ini.writeString("Show_Tab_Sheet_3_insura_ceiling", "Enabled", "0");
        ini.writeString("Tab_Sheet_2", "Caption", "Used");
        update.commit();
    }
    server.answerRows(2776, {{{"amount", "1500000"}}});
    server.answerRows(2777, {{{"id_hdr", "9"}}});
    Tinsura_ceiling_f window;
    window.show();
    // The sums request 2776 follows the list when the window opens.
    EXPECT_EQ(sentIds(), (QStringList{"2774", "2776"}));
    auto* pages = child<QTabWidget>(window, "PageControl1");
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_EQ(pages->tabText(1), "Used");
    server.clearRequests();
    pages->setCurrentIndex(1);
    // Showing page 1 loads its list 2777 for the current person.
    EXPECT_EQ(sent(), (QList<P>{P{"2777", "'1001','12'"}}));
}

TEST_F(InsuraCeiling, ANameNobodyHasOffersTheQuickInsertToAHolderOf2465) {
    auto window = open();
    server.answerRows(2467, {});
    child(*window, "E_Search_Per")->setText("Ali Rezaei");
    QTest::keyClick(child(*window, "E_Search_Per"), Qt::Key_Return);
    // Without permission 2465, a name that matches nobody leads to no question.
    EXPECT_TRUE(ui.of("ask").isEmpty()) << "no right to add a person";

    fill(mainTables().CDS_users_permission, {"c_permission"}, {{"2465"}});
    QTest::keyClick(child(*window, "E_Search_Per"), Qt::Key_Return);
    // With the right granted, the question spreads out the words of the search text and the person
    // grid stays hidden.
    EXPECT_EQ(ui.of("ask"),
              QStringList{QStringLiteral(" شخص جدید  ثبت شود  \n\r\n\rAli        Rezaei\n\r\n\r   ? ")});
    EXPECT_FALSE(child<DataGrid>(*window, "DBG_Per")->isVisible());

    // On Yes the person is added from the text and the new code shown; it is not chosen.
    child(*window, "E_Search_Per")->setText("Ali Rezaei Hasan");
    server.answerRows(2465, {{{"s_result", "88"}, {"s_message", ""}, {"s_param", ""}}});
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    const int chosen = programState().selected_cp;
    // On Yes, request 2465 is sent and its result code 88 is shown as a message; the selected
    // person does not change.
    QTest::keyClick(child(*window, "E_Search_Per"), Qt::Key_Return);
    EXPECT_EQ(server.requests().constLast().id(), "2465");
    EXPECT_EQ(ui.messages(), QStringList{"88"});
    EXPECT_EQ(programState().selected_cp, chosen);
}

// Qt closes the lists of the boxes a tab switch or a close hides: that is no choice of the user's.
TEST_F(InsuraCeiling, ATabSwitchOrACloseKeepsTheChosenSubInsurer) {
    server.answerRows(2777, {});
    auto window = open();
    button(*window, "BB_Insert")->click();
    auto* insurers = child<KeyCombo>(*window, "DBLCB_n_insura");
    // The second insurer leaves two sub-insurers, and picking the second of them gives key 22.
    ASSERT_TRUE(kv::test::clickListRow(insurers, 1)); // Tamin
    auto* subs = child<KeyCombo>(*window, "DBLCB_n_insura_sub");
    ASSERT_EQ(subs->count(), 2);
    ASSERT_TRUE(kv::test::clickListRow(subs, 1)); // Pensioner, 22
    EXPECT_EQ(subs->key(), 22);

    auto* pages = child<QTabWidget>(*window, "PageControl1");
    // Switching away and back hides and shows the box, yet its key stays 22.
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    EXPECT_EQ(subs->key(), 22);

    type(*window, "E_amount", "1500000");
    server.answerStatus(2771, "60");
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.clearRequests();
    button(*window, "BB_Save")->click();
    ASSERT_FALSE(sent().isEmpty());
    // The saved insert carries sub-insurer 22, so the tab switch did not undo the choice.
    EXPECT_TRUE(sent().first().second.startsWith("'1001','2','22',")) << sent().first().second.toStdString();

    server.clearRequests();
    ui.clear();
    // Closing while editing sends no request and shows no message.
    window->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// The editor shows the current ceiling from the start, before the grid ever has the focus.
TEST_F(InsuraCeiling, TheEditorShowsTheCurrentCeilingFromTheStart) {
    auto window = open();
    // Right after opening, the editor shows the first ceiling's insurer 2, sub-insurer 21 and both
    // dates, without any request beyond the list.
    EXPECT_EQ(child(*window, "E_c_insura")->text(), "2");
    EXPECT_EQ(child<KeyCombo>(*window, "DBLCB_n_insura_sub")->key(), 21);
    EXPECT_EQ(child(*window, "E_fday")->text(), "1402/01/01");
    EXPECT_EQ(child(*window, "E_tday")->text(), "1402/12/29");
    EXPECT_TRUE(sent().isEmpty());
}

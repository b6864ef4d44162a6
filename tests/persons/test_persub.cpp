/*
 * Tests the person sub-set dialog Tper_sub_f and the parameter and filter helpers it uses. The
 * fixture logs in with a fixed session prefix and puts one grade in the grade lookup. It queues
 * canned server answers: two kinds for request 1516, two members of a kind for 1517 and one found
 * person for 2800. Each test drives widgets by object name, then compares what the fake server and
 * the ui double recorded: (id, parameter text) pairs, messages and questions. The dialog keeps its
 * chosen kind and person between openings, so that kept state is reset both before and after every
 * test.
 */
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "persons/internal/per_sub_f.h"
#include "persons/internal/persubrules.h"
#include "tests/admin/adminfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// The session prefix that the order requests 2808 and 2809 start with; tests build their expected
// parameters from this same constant.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m'");

class PersonSubSets : public test::AdminFormTest {
protected:
    void SetUp() override {
        AdminFormTest::SetUp();
        // displayOrderParam and resetDisplayOrderParam prepend whatever prefix is set here, so the
        // expected texts in the order tests depend on this line.
        Login_Session().sessionPrefix = prefix;
        // Without this reset, a kind or person kept by an earlier test would be reused when the
        // dialog opens, as KeepsTheKindAndThePersonForTheNextOpening shows.
        Tper_sub_f::resetKeptState();
        // Kind 0 means no kind is chosen, so opening the dialog sends only 1516 and no 1517 member
        // request.
        programState().per_sub_c_kind = 0;
        programState().selected_cp = 0;
        // The grade lookup gets a single row, code 4 named "Grade A"; member rows carry c_grade 4,
        // so the grade combo of a member shows that name.
        DataSet& grades = mainTables().lookup_ser_cost_c_kind;
        grades.close();
        grades.clearFields();
        grades.addField(QStringLiteral("c_combo"));
        grades.addField(QStringLiteral("n_combo"));
        grades.open();
        grades.appendRecord({QStringLiteral("4"), QStringLiteral("Grade A")});
        // Row 0 of the kind combo is kind 2 (Experts), which is the kind chooseKind(…, 0) picks in
        // the tests.
        server.answerRows(1516, {Row{{"c_kind", "2"}, {"n_kind", "Experts"}},
                                 Row{{"c_kind", "3"}, {"n_kind", "Technicians"}}});
        // Two members of kind 2, cp 31 with vo 1 and cp 32 with vo 2, so the grid lists 31 first
        // and next() moves to 32.
        server.answerRows(1517, {member("31", "Dr A", "2", "1"), member("32", "Dr B", "2", "2")});
        server.answerRows(2800, {Row{{"cp", "77"}, {"np", "Sara K"}}});
    }
    void TearDown() override {
        programState().per_sub_c_kind = 0;
        Tper_sub_f::resetKeptState();
        AdminFormTest::TearDown();
    }
    // Builds a member row; every member shares code_per_sub 9, percentage 40 and grade 4, with wt
    // off ("0") and act on ("1").
    static Row member(const char* cp, const char* np, const char* kind, const char* vo) {
        return Row{{"cp", cp},        {"np", np}, {"c_kind", kind}, {"code_per_sub", "9"}, {"percentage", "40"},
                   {"c_grade", "4"}, {"vo", vo}, {"wt", "0"},       {"act", "1"}};
    }
    static QPushButton* button(QWidget& w, const char* name) { return child<QPushButton>(w, name); }
    // Opens the list, emits activated for the row and closes it again, the way a user's pick does.
    // ClosingPostsNothingAndKeepsTheKind relies on a close with no activation posting nothing.
    static void chooseKind(QWidget& w, int row) {
        auto* kind = child<LookupCombo>(w, "DBLCB_n_kind");
        kind->showPopup();
        kind->activated(row);
        kind->hidePopup();
    }
    // The surrounding spaces check that the search text is trimmed. Return on the result grid
    // takes the single answered person, 77 "Sara K".
    static void choosePerson(QWidget& w) {
        QLineEdit* search = box(w, "E_Search_Per");
        search->setText(QStringLiteral(" Sara "));
        QTest::keyClick(child<DataGrid>(w, "DBG_Per"), Qt::Key_Return);
    }
};

} // namespace

// A slash typed in a percentage is sent as a decimal point, so "12/5" becomes 12.5. The booleans
// wt and act go out as '-1' for true and '0' for false, in the order cp, kind, code, percentage,
// grade, vo, wt, act, user.
TEST(PersonSubSetRules, MemberValuesAndTheServiceFilter) {
    PerSubMember m;
    m.codePerSub = QStringLiteral("9");
    m.percentage = QStringLiteral("12/5");
    m.cGrade = QStringLiteral("4");
    m.vo = QStringLiteral("3");
    EXPECT_EQ(perSubMemberParam(77, 2, m, "12"), QStringLiteral("'77','2','9','12.5','4','3','0','-1','12'"));
    m.wt = true;
    m.act = false;
    EXPECT_EQ(perSubMemberParam(77, 2, m, "12"), QStringLiteral("'77','2','9','12.5','4','3','-1','0','12'"));
    EXPECT_EQ(displayOrderParam(prefix, "31", "5", 2), prefix + QStringLiteral(",'31','5','2'"));
    EXPECT_EQ(resetDisplayOrderParam(prefix, 3), prefix + QStringLiteral(",'3'"));
    EXPECT_EQ(servicePercentageSaveParam(77, 2, "100", "7/5", "12"), QStringLiteral("'77','2','100','7.5','12'"));
    // The search text is trimmed and its quote doubled (" a'b " becomes 'a''b'), then '20' and the
    // user id follow.
    EXPECT_EQ(perSubPersonSearchParam(" a'b ", "12"), QStringLiteral("'a''b','20','12'"));

    DataSet services;
    services.addField(QStringLiteral("cs"));
    services.addField(QStringLiteral("ns"));
    services.open();
    services.appendRecord({"100", "Visit"});
    services.appendRecord({"210", "X-ray"});
    services.appendRecord({"300", "Visit 10'"});
    struct Case {
        const char* typed;
        int rows;
    };
    // The cases match the typed text inside either the code or the name. Blank keeps all 3 rows.
    // "isi" keeps Visit and "Visit 10'" (2). "10" keeps 100, 210 and "Visit 10'" (3). "21" keeps
    // only 210. "10'" checks that a quote in the text still filters, leaving 1 row.
    for (const Case& c : {Case{"  ", 3}, Case{"isi", 2}, Case{"10", 3}, Case{"21", 1}, Case{"10'", 1}}) {
        const Filter f = servicePercentageFilter(QString::fromLatin1(c.typed));
        services.setFilter(f);
        // A blank entry gives an empty filter, and filtering is switched off for it, so all rows
        // show.
        services.setFiltered(!f.isEmpty());
        EXPECT_EQ(services.recordCount(), c.rows) << c.typed;
    }
}

TEST_F(PersonSubSets, InsertNeedsAPersonAndAKindThenSendsNineValues) {
    Tper_sub_f dialog;
    dialog.show();
    // With kind 0 the dialog loads only the kind list, and Save stays disabled while browsing.
    EXPECT_EQ(sent(), (QList<P>{P{"1516", "'12'"}}));
    EXPECT_FALSE(button(dialog, "BB_Save")->isEnabled());

    button(dialog, "BB_Insert")->click();
    // Insert is refused first for a missing person and then, once a person is chosen, for a
    // missing kind.
    EXPECT_EQ(ui.messages(), QStringList{" لطفا شخص انتخاب شود "});
    choosePerson(dialog);
    // Taking a person fills the selected boxes, empties the search box and also sets
    // programState().selected_cp.
    EXPECT_EQ(box(dialog, "E_selected_cp")->text(), QStringLiteral("77"));
    EXPECT_EQ(box(dialog, "E_selected_np")->text(), QStringLiteral("Sara K"));
    EXPECT_TRUE(box(dialog, "E_Search_Per")->text().isEmpty());
    EXPECT_EQ(programState().selected_cp, 77);
    button(dialog, "BB_Insert")->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" لطفا نوع شخص انتخاب شود "));

    chooseKind(dialog, 0);
    button(dialog, "BB_Insert")->click();
    EXPECT_TRUE(button(dialog, "BB_Save")->isEnabled());
    EXPECT_FALSE(button(dialog, "BB_Insert")->isEnabled());
    // A new member starts with act ticked and wt unticked, which become the '0','-1' pair in the
    // insert parameter.
    EXPECT_TRUE(child<QCheckBox>(dialog, "DBCB_act")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "DBCB_wt")->isChecked());
    QTest::keyClicks(box(dialog, "DBE_code_per_sub"), QStringLiteral("9"));
    QTest::keyClicks(box(dialog, "DBE_percentage"), QStringLiteral("12/5"));
    QTest::keyClicks(box(dialog, "DBE_vo"), QStringLiteral("3"));

    server.clearRequests();
    // The status 2801 answers, "32", is the member the dialog moves to after reloading the kind
    // with 1517.
    server.answerStatus(2801, "32");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(dialog, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  Insert New Record  ?  "});
    // No grade was chosen, so the grade slot is sent empty (''). The insert is followed by a
    // reload of kind 2's members.
    EXPECT_EQ(sent(), (QList<P>{P{"2801", "'77','2','9','12.5','','3','0','-1','12'"}, P{"1517", "'2','12'"}}));
    // The saved member is the current row, and the dialog browses again.
    EXPECT_EQ(dialog.members()->value(u"cp"), QStringLiteral("32"));
    EXPECT_FALSE(button(dialog, "BB_Save")->isEnabled());
    EXPECT_TRUE(button(dialog, "BB_Insert")->isEnabled());
}

TEST_F(PersonSubSets, UpdateSendsTheRowAsShownAndDeleteTheRowsKeys) {
    // With a kept kind of 2, opening the dialog also loads that kind's members and shows "Experts"
    // in the kind combo.
    programState().per_sub_c_kind = 2;
    Tper_sub_f dialog;
    dialog.show();
    EXPECT_EQ(sent(), (QList<P>{P{"1516", "'12'"}, P{"1517", "'2','12'"}}));
    EXPECT_EQ(child<LookupCombo>(dialog, "DBLCB_n_kind")->currentText(), QStringLiteral("Experts"));
    // Moves to the second member (cp 32, vo 2), so the update carries that row's values.
    dialog.members()->next();
    button(dialog, "BB_update")->click();
    EXPECT_EQ(box(dialog, "E_selected_cp")->text(), QStringLiteral("32"));
    EXPECT_EQ(child<LookupCombo>(dialog, "DBLCB_n_grade")->currentText(), QStringLiteral("Grade A"));
    EXPECT_TRUE(button(dialog, "BB_Cancel")->isEnabled());
    box(dialog, "DBE_percentage")->setText(QStringLiteral("7/25"));

    server.clearRequests();
    server.answerStatus(2802, "32");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(dialog, "BB_Save")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  Update Record  ? "});
    // The update sends the row as shown: "7/25" becomes 7.25, grade 4 and vo 2 come from the
    // stored row, and wt/act stay '0','-1'.
    EXPECT_EQ(sent().value(0), (P{"2802", "'32','2','9','7.25','4','2','0','-1','12'"}));

    server.clearRequests();
    server.answerStatus(2803, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    dialog.members()->first();
    // Deleting the first row (cp 31) sends its cp, the kind and the user id, then reloads the
    // members.
    button(dialog, "BB_Del")->click();
    EXPECT_EQ(ui.of("ask").last(), QStringLiteral("  Delete Record :  31   ? "));
    EXPECT_EQ(sent(), (QList<P>{P{"2803", "'31','2','12'"}, P{"1517", "'2','12'"}}));
}

TEST_F(PersonSubSets, SavingTheOrderOfExpertsSendsEveryRowThenReloadsTheExperts) {
    programState().per_sub_c_kind = 2;
    Tper_sub_f dialog;
    dialog.show();
    // The order edited in the grid, the first three columns stay read-only.
    auto* grid = child<DataGrid>(dialog, "DBG_Per_Sub");
    const int voColumn = dialog.members()->fieldIndex(u"vo");
    // Column 0 of the member grid refuses edits; only fields such as vo can be changed in place.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    // The two vo values are swapped: cp 32 gets 1 and cp 31 gets 2.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(1, voColumn), QStringLiteral("1")));
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, voColumn), QStringLiteral("2")));

    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    dialog.findChild<QAction*>("MN_Save_Vo")->trigger();
    EXPECT_EQ(ui.of("ask"), QStringList{" ترتیب نمایس بروز شود     ? "});
    // One 2808 goes out per grid row, in grid order, carrying cp, new vo and kind. 1514 and the
    // kind's 1517 follow to reload.
    EXPECT_EQ(sent(), (QList<P>{P{"2808", prefix + ",'31','2','2'"}, P{"2808", prefix + ",'32','1','2'"},
                                P{"1514", "'12'"}, P{"1517", "'2','12'"}}));

    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Resetting the order sends the prefix and the kind only, then the same two reloads.
    dialog.findChild<QAction*>("MN_rest_vo")->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"2809", prefix + ",'2'"}, P{"1514", "'12'"}, P{"1517", "'2','12'"}}));
}

TEST_F(PersonSubSets, ServicePercentagesAreFilteredAndOnlyTheShownRowsSaved) {
    programState().per_sub_c_kind = 3;
    Tper_sub_f dialog;
    dialog.show();
    // The 2805 percentage button is refused while no person is chosen.
    button(dialog, "BB_Show_Percentage_2805")->click();
    EXPECT_EQ(ui.messages(), QStringList{" لطفا شخص انتخاب شود "});

    choosePerson(dialog);
    server.answerRows(2807, {Row{{"cs", "100"}, {"ns", "Visit"}, {"percentage", "10"}},
                             Row{{"cs", "210"}, {"ns", "X-ray"}, {"percentage", "20"}},
                             Row{{"cs", "300"}, {"ns", "Visit home"}, {"percentage", "30"}}});
    server.clearRequests();
    button(dialog, "BB_Show_Percentage_2807")->click();
    // Loading percentages sends person 77, kind 3 and the user id; L_Count shows the number of
    // rows loaded (3).
    EXPECT_EQ(sent(), (QList<P>{P{"2807", "'77','3','12'"}}));
    EXPECT_EQ(child<QLabel>(dialog, "L_Count")->text(), QStringLiteral("3"));

    box(dialog, "E_Search_Ser")->setText(QStringLiteral(" isi "));
    // " isi " keeps services 100 and 300. Row 1 of the filtered set is 300 "Visit home", whose
    // percentage becomes 35.5.
    EXPECT_EQ(dialog.servicePercentages()->recordCount(), 2);
    dialog.servicePercentages()->setValueAt(1, dialog.servicePercentages()->fieldIndex(u"percentage"), "35/5");
    server.clearRequests();
    button(dialog, "BB_Update_Percentage_2806")->click();
    // Only the two shown rows are saved (210 is skipped), each with its current percentage; the
    // list is then reloaded once.
    EXPECT_EQ(sent(), (QList<P>{P{"2806", "'77','3','100','10','12'"}, P{"2806", "'77','3','300','35.5','12'"},
                                P{"2807", "'77','3','12'"}}));
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" اپ دیت نجام  شد "));
}

TEST_F(PersonSubSets, KeepsTheKindAndThePersonForTheNextOpening) {
    programState().per_sub_c_kind = 3;
    {
        Tper_sub_f dialog;
        dialog.show();
        choosePerson(dialog);
        // Rejecting the dialog is enough to keep kind 3 and person 77 for the next opening.
        dialog.reject();
    }
    server.clearRequests();
    Tper_sub_f again;
    again.show();
    // The second opening loads kind 3's members without any choice being made in it.
    EXPECT_EQ(sent(), (QList<P>{P{"1516", "'12'"}, P{"1517", "'3','12'"}}));
    EXPECT_TRUE(box(again, "E_selected_cp")->text().isEmpty());
    // The selected-person box is empty, yet Insert passes the person check with no message, so the
    // kept person is used.
    button(again, "BB_Insert")->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(button(again, "BB_Save")->isEnabled());
    // Closing also writes the dialog's location and size file under Temp in the test folder.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Temp/per_sub_f/per_sub_f_Location_Size.txt")));
}

// Qt closes the lists of the boxes a close hides: that is no choice of the user's.
TEST_F(PersonSubSets, ClosingPostsNothingAndKeepsTheKind) {
    Tper_sub_f dialog;
    dialog.show();
    chooseKind(dialog, 0);
    // Choosing a kind sends 1517; closing afterwards must send nothing more.
    ASSERT_EQ(sent().last().first, "1517");
    server.clearRequests();
    dialog.close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(child<LookupCombo>(dialog, "DBLCB_n_kind")->key(), 2);
}

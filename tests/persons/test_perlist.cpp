/*
 * Tests the person list window TPer_F and the helper rules it uses to build its server parameters.
 * The PersonList fixture sets a session prefix, resets the shared program state, points the
 * permission checks at its own dataset and answers the list search with two rows. Each test then
 * drives boxes, buttons and actions and compares three things: what went to the server through
 * sent(), what the ui recorded as asked or shown, and which program state was set. stubDialog
 * swaps registered forms for recorders and TearDown puts the previous factories back.
 * RecordingReportOutput takes over report output only for its own lifetime.
 */
#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "core/excel/excelexport.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "persons/internal/per_f.h"
#include "persons/internal/perlistrules.h"
#include "tests/admin/adminfixture.h"
#include "tests/support/filereplacements.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Fixture for the window tests; its members outlive the window that each test builds on the stack.
class PersonList : public test::AdminFormTest {
protected:
    void SetUp() override {
        AdminFormTest::SetUp();
        // The prefix appears word for word at the start of the delete and import parameters
        // checked below.
        Login_Session().sessionPrefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m'");
        // Both person selectors start at 0, so a stub or a window step that sets one shows up in
        // the assertions.
        programState().selected_cp = 0;
        programState().person_cp_to_edit = 0;
        mainTables(); // made first: making it points the permission set at its own table
        permissions.addField(QStringLiteral("c_permission"));
        permissions.open();
        // grant() works only because the window's permission checks read this same dataset.
        programState().permissionSet = &permissions;
        programState().rights = RunRights{};
        // The window's first search reads these rows, so row 1 is cp 5 "Ali R" and row 2 is cp 6
        // "Sara K". Later searches with code 2468 get the same two rows back.
        server.answerRows(2468, {row("5", "Ali R", "0912"), row("6", "Sara K", "0935")});
    }
    // The permission pointer is cleared before the fixture's dataset is destroyed, so program
    // state never points at a dead object.
    void TearDown() override {
        programState().permissionSet = nullptr;
        programState().rights = RunRights{};
        // Each pair holds the factory that replace() returned when the stub was installed.
        for (auto& [form, factory] : replaced)
            formRegistry().replace(form, factory);
        AdminFormTest::TearDown();
    }
    // One server row with the cp, np and mobil columns the list shows.
    static Row row(const char* cp, const char* np, const char* mobil) {
        return Row{{"cp", cp}, {"np", np}, {"mobil", mobil}};
    }
    // Each code becomes one permission record. The tests show that only an exact match grants:
    // "24701" does not grant 2470.
    void grant(std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            permissions.appendRecord({QString::fromLatin1(c)});
    }
    // The dialog opened in its place records the hand-off it saw and may set a person.
    void stubDialog(const QString& form, int selectCp) {
        // The stub factory returns nullptr, so no real dialog appears. It logs "form edit=N" using
        // person_cp_to_edit at the moment of opening, then sets selected_cp for the window to
        // search afterwards.
        replaced.append(
            {form, formRegistry().replace(form, [this, form, selectCp](QWidget*) -> QWidget* {
                 opened << QStringLiteral("%1 edit=%2").arg(form).arg(programState().person_cp_to_edit);
                 programState().selected_cp = selectCp;
                 return nullptr;
             })});
    }
    // EXPECT_TRUE reports a missing name but does not stop the test; the null pointer still goes
    // back to the caller.
    static QPushButton* button(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    // Sending the event directly runs the box's focus-in handling even when the window holds no
    // real focus.
    static void focusIn(QWidget* w) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(w, &in);
    }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

    // A template of one data band over the list's rows.
    void writeListTemplate(const QString& fileName) {
        // The print test later expects exactly this folder to be opened by its target action.
        const QString folder = dir.path() + QStringLiteral("/FR/Person");
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The single master band is bound to the dataset named "Person". &#34; escapes a quote, so
        // the memo text reads [Person."np"].
        file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="Person">
      <TfrxMemoView Name="Memo1" Width="300" Height="20" Text="[Person.&#34;np&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)");
    }

    // Holds one c_permission record per granted code.
    DataSet permissions;
    // Each line is written by a stub dialog when the window opens it.
    QStringList opened;
    // Form names paired with the factories they had before stubbing.
    QList<QPair<QString, FormFactory>> replaced;
};

} // namespace

// The typed text is trimmed and its single quote doubled: "  O'Brien " with false and "12" gives
// 'O''Brien','0','12'. The bool becomes '1' or '0'.
TEST(PersonListRules, SearchParametersKeepTypedTextAsOneValue) {
    EXPECT_EQ(freeTextSearchParam(QStringLiteral("  O'Brien "), false, "12"),
              QStringLiteral("'O''Brien','0','12'"));
    EXPECT_EQ(freeTextSearchParam(QString(), true, "12"), QStringLiteral("'','1','12'"));
    // The six fields are trimmed and quoted in order, then the insurer ("4") and "12" are
    // appended. That makes eight values in total.
    const PersonFieldSearch fields{" 1 ", " 2 ", " 3 ", " x'y ", " 5 ", " 6 "};
    EXPECT_EQ(fieldSearchParam(fields, "4", "12"), QStringLiteral("'1','2','3','x''y','5','6','4','12'"));
    // Empty input still gives eight quoted empty values, so the server always receives the full
    // list.
    EXPECT_EQ(fieldSearchParam({}, QString(), "12"), QStringLiteral("'','','','','','','','12'"));
}

TEST(PersonListRules, FileNumberProposalsAndRefreshTimer) {
    struct Case {
        int highest;
        const char* current;
        const char* proposed;
    };
    // In these cases a positive highest number gives highest+1 (41 gives "42"). Zero or a negative
    // number keeps the current text, empty text included.
    for (const Case& c : {Case{41, "7", "42"}, Case{0, "0", "0"}, Case{0, "", ""}, Case{-3, "9", "9"}})
        EXPECT_EQ(proposedMaxNumber(c.highest, QString::fromLatin1(c.current)), QLatin1String(c.proposed))
            << c.highest;
    // The proposal is one below the given number: 0 gives "-1" and 100 gives "99".
    EXPECT_EQ(proposedMinNumber(0), QStringLiteral("-1"));
    // The JSON loses its CRLF and its quote is doubled. It is then quoted and appended as one
    // value after the given prefix.
    EXPECT_EQ(importPersonsParam(QStringLiteral("'T','1'"), QStringLiteral("[{\"a\":\r\n\"x'y\"}]")),
              QStringLiteral("'T','1','[{\"a\":\"x''y\"}]'"));
    EXPECT_EQ(proposedMinNumber(100), QStringLiteral("99"));
    // A setting of 3 seconds leaves the timer inactive; 4 activates it at 4000 ms.
    EXPECT_FALSE(refreshTimerFromSeconds(3).active);
    EXPECT_TRUE(refreshTimerFromSeconds(4).active);
    EXPECT_EQ(refreshTimerFromSeconds(4).intervalMs, 4000);
}

// Showing sends exactly one search with empty text and flag '0'. The cursor lands on the first of
// the two answered rows.
TEST_F(PersonList, ShowingSearchesOnceAndTypingSearchesOnlyWhenAsked) {
    TPer_F window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("اشخاص"));
    EXPECT_EQ(sent(), (QList<P>{P{"2468", "'','0','12'"}}));
    EXPECT_EQ(window.table()->recordCount(), 2);
    EXPECT_EQ(window.table()->recNo(), 1);
    auto* grid = window.findChild<DataGrid*>("DBG_Per");
    // The first cell of the grid is painted moneyGreen.
    EXPECT_EQ(grid->backgroundAt(0, 0), moneyGreen);

    server.clearRequests();
    QLineEdit* search = box(window, "E_Search");
    search->setText(QStringLiteral("Ali"));
    // Enter searches the typed "Ali". Clearing the box and pressing Enter again sends nothing,
    // because only two requests are recorded.
    enter(box(window, "E_Search"));
    search->clear();
    enter(search);
    // With search-on-change on, whitespace-only text sends nothing and " Sa " is sent trimmed as
    // 'Sa'.
    window.findChild<QCheckBox*>("CB_Search_On_Change")->setChecked(true);
    search->setText(QStringLiteral("   "));
    search->setText(QStringLiteral(" Sa "));
    EXPECT_EQ(sent(), (QList<P>{P{"2468", "'Ali','0','12'"}, P{"2468", "'Sa','0','12'"}}));

    server.clearRequests();
    // refreshSearch repeats the current text. MN_All_Person sends the same text with the flag set
    // to '1'.
    QMetaObject::invokeMethod(&window, "refreshSearch");
    window.findChild<QAction*>("MN_All_Person")->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"2468", "'Sa','0','12'"}, P{"2468", "'Sa','1','12'"}}));
}

// Every text change in a field box sends code 3302 with all six slots. E_fname fills the fourth
// slot and E_father the sixth.
TEST_F(PersonList, FieldAndQuickSearchesSendTheirOwnLists) {
    TPer_F window;
    window.show();
    server.clearRequests();
    server.answerRows(3302, {row("5", "Ali R", "0912")});
    box(window, "E_fname")->setText(QStringLiteral(" Ali "));
    box(window, "E_father")->setText(QStringLiteral("H"));
    server.answerRows(2467, {});
    // The quick box ignores whitespace-only text. Its search carries '20' as the second value.
    box(window, "E_Search_Per_From_Server")->setText(QStringLiteral("  "));
    box(window, "E_Search_Per_From_Server")->setText(QStringLiteral(" Ali R "));
    EXPECT_EQ(sent(), (QList<P>{P{"3302", "'','','','Ali','','','','12'"},
                                P{"3302", "'','','','Ali','','H','','12'"}, P{"2467", "'Ali R','20','12'"}}));

    // Clearing the field search sends one search per box that held text.
    server.clearRequests();
    // The boxes are cleared one at a time and each clearing searches. E_fname goes first, so the
    // first request still holds 'H'.
    button(window, "BB_Cancel_2")->click();
    EXPECT_EQ(sent(),
              (QList<P>{P{"3302", "'','','','','','H','','12'"}, P{"3302", "'','','','','','','','12'"}}));
}

TEST_F(PersonList, TheQuickSearchGoesThroughTheSharedPersonSearch) {
    TPer_F window;
    window.show();
    server.clearRequests();
    server.answerRows(2467, {row("77", "Ali", "0912")});
    box(window, "E_Search_Per_From_Server")->setText(QStringLiteral("ali"));
    // The window's parameter is compared with quickSearchParam, so both build it the same way. The
    // next line pins the literal text.
    EXPECT_EQ(sent(), (QList<P>{P{"2467", quickSearchParam(QStringLiteral("ali"), "12")}}));
    EXPECT_EQ(sent(), (QList<P>{P{"2467", "'ali','20','12'"}}));
}

// Quick add is asked about only when the quick search found nothing and 2465 is held.
TEST_F(PersonList, QuickAddIsOfferedOnlyToAHolderOf2465) {
    TPer_F window;
    window.show();
    server.answerRows(2467, {});
    QLineEdit* quick = box(window, "E_Search_Per_From_Server");
    quick->setText(QStringLiteral("Ali Reza Hasan"));
    enter(quick);
    // Without 2465, Enter asks nothing.
    EXPECT_TRUE(ui.of("ask").isEmpty());

    grant({"2465"});
    // The queued No answers the one question, so no person is added.
    ui.answers.enqueue(Interaction::Answer::No);
    enter(quick);
    ASSERT_EQ(ui.of("ask").size(), 1);
    // The question shows the typed words separated by wide runs of spaces.
    EXPECT_TRUE(ui.of("ask")[0].contains(QStringLiteral("Ali        Reza        Hasan")));
}

// Two-code grants such as "24701" prove that codes sharing a prefix do not grant 2470 or 2490.
TEST_F(PersonList, InsertOpensOnlyForTheExactCode2470AndNumbersOnlyForTheExactCode2490) {
    stubDialog(QStringLiteral("TPerson_Register_F"), 77);
    TPer_F window;
    window.show();
    // Set to 9 so that the registration's edit=0 shows insert resets it before opening.
    programState().person_cp_to_edit = 9;

    grant({"24701", "24901"});
    server.clearRequests();
    button(window, "BB_Insert")->click();
    // A refused insert shows a message and sends no request.
    EXPECT_EQ(ui.messages(), QStringList{"no permission  2470"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    grant({"2470"});
    window.findChild<QAction*>("MN_Insert")->trigger();
    EXPECT_EQ(opened, QStringList{"TPerson_Register_F edit=0"});
    // The stub set selected_cp to 77, so the list then searches '77'.
    EXPECT_EQ(sent(), (QList<P>{P{"2468", "'77','0','12'"}}));
    // 2490 is checked after the insert but is not held yet, so only the log shows the check.
    EXPECT_TRUE(logText().contains(QStringLiteral("Check users_permission 2490  ")));

    grant({"2490"});
    server.clearRequests();
    // With 2490 held, the insert also asks code 2490 for cp 77. The answered number appears in the
    // message.
    server.answerStatus(2490, "1234");
    button(window, "BB_Insert")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2468", "'77','0','12'"}, P{"2490", "'77','12'"}}));
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" شماره جدید \n\r\n\r1234"));
    // The edit selector goes back to 0 once the insert is done.
    EXPECT_EQ(programState().person_cp_to_edit, 0);
}

TEST_F(PersonList, EditHandsTheRowToTheRegistrationAndSearchesWhatItSaved) {
    stubDialog(QStringLiteral("TPerson_Register_F"), 6);
    stubDialog(QStringLiteral("Tper_ui_fast_f"), 0);
    TPer_F window;
    window.show();
    // Moves to row 2, cp 6, so the edit hands over 6.
    window.table()->next();
    server.clearRequests();
    button(window, "BB_Edit")->click();
    button(window, "BB_Update_2")->click();
    // After the '6' search the answered rows come back, so the current row is cp 5 again when the
    // fast form opens.
    EXPECT_EQ(opened, (QStringList{"TPerson_Register_F edit=6", "Tper_ui_fast_f edit=5"}));
    // Only the registration's selection produces a search.
    EXPECT_EQ(sent(), (QList<P>{P{"2468", "'6','0','12'"}}));
    EXPECT_EQ(programState().person_cp_to_edit, 0);
}

TEST_F(PersonList, DeletingNeedsItsPermissionAndAYes) {
    TPer_F window;
    window.show();
    server.clearRequests();
    button(window, "BB_Del")->click();
    // Without 2469, the message from noPermissionMessage is shown and nothing is sent.
    EXPECT_EQ(ui.messages(), QStringList{noPermissionMessage(2469)});
    EXPECT_TRUE(server.requests().isEmpty());

    grant({"2469"});
    ui.answers.enqueue(Interaction::Answer::No);
    button(window, "BB_Del")->click();
    // The question names the current row's cp and name.
    EXPECT_EQ(ui.of("ask"), QStringList{"  Delete Record :  5  Ali R   ? "});
    EXPECT_TRUE(server.requests().isEmpty());

    // A Yes sends the session prefix with cp '5' and '0', then repeats the empty-text list search.
    server.answerStatus(2469, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    window.findChild<QAction*>("MN_Del")->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"2469", "'TOK','12','1','2','PC','Machine#IP','m','5','0'"},
                                P{"2468", "'','0','12'"}}));
}

// Focusing E_Num asks code 2475 for a proposal through proposedMaxNumber. A "0" answer keeps the
// typed 3 and "41" gives 42.
TEST_F(PersonList, NumberBoxesProposeFromTheServerAndAssignOnEnter) {
    TPer_F window;
    window.show();
    QLineEdit* num = box(window, "E_Num");
    QLineEdit* minNum = box(window, "E_Min_Num");
    num->setText(QStringLiteral("3"));
    server.answerStatus(2475, "0");
    focusIn(num);
    EXPECT_EQ(num->text(), QStringLiteral("3"));
    server.answerStatus(2475, "41");
    focusIn(num);
    EXPECT_EQ(num->text(), QStringLiteral("42"));
    server.answerStatus(1551, "0");
    // E_Min_Num asks code 1551; a "0" answer becomes "-1" through proposedMinNumber.
    focusIn(minNum);
    EXPECT_EQ(minNum->text(), QStringLiteral("-1"));

    server.clearRequests();
    // Enter confirms the new number for the current row. A "0" reply from code 2473 shows the
    // error message.
    server.answerStatus(2473, "0");
    ui.answers.enqueue(Interaction::Answer::Yes);
    enter(num);
    EXPECT_EQ(ui.of("ask"), QStringList{"5  Ali R\n\r\n\rNew Number  :  42   ?  "});
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" شماره تکراری و یا خطا در  عملیات "));

    server.clearRequests();
    // A "1" reply sends cp, number and '12', then searches that cp again.
    server.answerStatus(2473, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    enter(num);
    EXPECT_EQ(sent(), (QList<P>{P{"2473", "'5','42','12'"}, P{"2468", "'5','0','12'"}}));
}

TEST_F(PersonList, NotesAndBranchNumbersTakeTheRow) {
    stubDialog(QStringLiteral("Tper_descr_f"), 0);
    TPer_F window;
    window.show();
    // Row 2 is current, so the notes take cp 6 and its name before the stub opens.
    window.table()->next();
    button(window, "BB_Show_Descr")->click();
    EXPECT_EQ(opened, QStringList{"Tper_descr_f edit=0"});
    EXPECT_EQ(programState().descr_cp, 6);
    EXPECT_EQ(programState().descr_np, QStringLiteral("Sara K"));
}

TEST_F(PersonList, OptionFileSetsTheRefreshTimerAndIsWrittenAtClose) {
    const QString folder = dir.path() + QStringLiteral("/Temp/Per_F");
    QDir().mkpath(folder);
    {
        IniFile ini(folder + QStringLiteral("/Per_F_option.ini"));
        // Timer/Second 4 and search-on-change Enabled -1 are written before the window exists, so
        // its constructor reads them.
        ini.writeInteger(QStringLiteral("Timer"), QStringLiteral("Second"), 4);
        ini.writeInteger(QStringLiteral("Search_Per_On_Change_Per_F"), QStringLiteral("Enabled"), -1);
    }
    {
        TPer_F window;
        EXPECT_TRUE(window.refreshTimer()->isActive());
        EXPECT_EQ(window.refreshTimer()->interval(), 4000);
        // An Enabled value of -1 leaves the box unchecked.
        EXPECT_FALSE(window.findChild<QCheckBox*>("CB_Search_On_Change")->isChecked());
        window.show();
        // Watching starts only after show, so only the write made at close is counted.
        test::FileReplacements replacements(folder + QStringLiteral("/Per_F_option.ini"));
        window.close();
        EXPECT_EQ(replacements.count(), 1); // the bounds, the switch and the timer together
    }
    // Read after the window is destroyed: both values survive and a Form section has been added.
    IniFile ini(folder + QStringLiteral("/Per_F_option.ini"));
    EXPECT_EQ(ini.readString(QStringLiteral("Timer"), QStringLiteral("Second")), QStringLiteral("4"));
    EXPECT_EQ(ini.readString(QStringLiteral("Search_Per_On_Change_Per_F"), QStringLiteral("Enabled")),
              QStringLiteral("-1"));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("Form")));
}

// Keeps what the list asked of the report output.
class RecordingReportOutput : public ReportOutput {
public:
    // Installs itself and keeps the previous output; the destructor restores it, so instances must
    // end in reverse order.
    RecordingReportOutput() : m_previous(setReportOutput(this)) {}
    ~RecordingReportOutput() override { setReportOutput(m_previous); }
    void preview(Report& report) override { record(QStringLiteral("preview"), report); }
    void print(Report& report, bool) override { record(QStringLiteral("print"), report); }
    void design(const QString& path) override {
        calls << QStringLiteral("design ") + QFileInfo(path).fileName();
    }

    QStringList calls;

private:
    // The report is prepared first, so the row count reflects the data the report would print. A
    // missing "Person" dataset records -1.
    void record(const QString& what, Report& report) {
        report.prepare();
        DataSet* person = reportDataSets().find(QStringLiteral("Person"));
        calls << QStringLiteral("%1 %2 rows").arg(what).arg(person ? person->recordCount() : -1);
    }
    ReportOutput* m_previous;
};

// The lookup gets two insurers; activating index 1 selects code 7, which appears as the seventh
// value below.
TEST_F(PersonList, FieldSearchGoldenTraceCarriesEveryBoxAndTheInsurer) {
    mainTables().CDS_insura.close();
    mainTables().CDS_insura.clearFields();
    mainTables().CDS_insura.addField(QStringLiteral("c_insura"));
    mainTables().CDS_insura.addField(QStringLiteral("n_insura"));
    mainTables().CDS_insura.open();
    mainTables().CDS_insura.appendRecord({QStringLiteral("3"), QStringLiteral("Tamin")});
    mainTables().CDS_insura.appendRecord({QStringLiteral("7"), QStringLiteral("Salamat")});
    TPer_F window;
    window.show();
    auto* insura = window.findChild<LookupCombo*>("DBLCB_n_insura");
    ASSERT_TRUE(insura);
    insura->activated(1);
    server.clearRequests();
    const char* boxes[6] = {"E_number", "E_nid", "E_insura_num", "E_fname", "E_lname", "E_father"};
    const char* typed[6] = {" n1 ", "n2", "n3", "n4", "n'5", "n6 "};
    for (int i = 0; i < 6; ++i)
        box(window, boxes[i])->setText(QString::fromLatin1(typed[i]));
    // Cleared after typing, so only the button and the popup close are recorded.
    server.clearRequests();
    button(window, "BB_Search_2")->click();
    // Closing the popup searches again with unchanged values, which gives the second golden
    // request.
    insura->showPopup();
    insura->hidePopup();
    // Every box is trimmed and its quote doubled, followed by insurer 7 and '12'.
    const P golden{"3302", "'n1','n2','n3','n4','n''5','n6','7','12'"};
    EXPECT_EQ(sent(), (QList<P>{golden, golden}));

    // Clearing: one search per box with the old insurer, then the insurer is emptied without a search.
    server.clearRequests();
    // All six boxes held text, so six searches go out. The insurer is emptied only afterwards,
    // without a search.
    button(window, "BB_Cancel_2")->click();
    ASSERT_EQ(sent().size(), 6);
    EXPECT_EQ(sent().last(), (P{"3302", "'','','','','','','7','12'"}));
    EXPECT_TRUE(mainTables().CDS_Filter.value(u"c_insura").isEmpty());
}

TEST_F(PersonList, PrintsTheListTemplatesOverItsRows) {
    RecordingReportOutput output;
    // 1091 and 1092 are granted before the window is built.
    grant({"1091", "1092"});
    writeListTemplate(QStringLiteral("_List_Person_1_.fr3"));
    writeListTemplate(QStringLiteral("_List_Person_5_.fr3"));
    TPer_F window;
    window.show();
    // The window registers its own table as the report dataset "Person".
    EXPECT_EQ(reportDataSets().find(QStringLiteral("Person")), window.table());
    // The button previews and the template-5 actions print and design. Each preview or print sees
    // both rows.
    button(window, "BB_Print")->click();
    window.findChild<QAction*>("MN_Print_5_Print")->trigger();
    window.findChild<QAction*>("MN_Print_5_Design")->trigger();
    EXPECT_EQ(output.calls, (QStringList{"preview 2 rows", "print 2 rows", "design _List_Person_5_.fr3"}));
    EXPECT_EQ(window.findChild<QAction*>("MN_Print_5_Print")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));
    // Only the bar codes print straight away.
    EXPECT_FALSE(window.findChild<QAction*>("MN_Print_1_Print"));
    // The target action opens the folder where the templates live.
    window.findChild<QAction*>("MN_Print_3_Target")->trigger();
    EXPECT_EQ(ui.of("open"), QStringList{dir.path() + QStringLiteral("/FR/Person")});
}

TEST_F(PersonList, ExportsTheListToBothWorkbookKinds) {
    grant({"1093"});
    // A fixed clock makes export names repeatable; it is reset before any assertion can stop the
    // test.
    setExcelExportClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
    TPer_F window;
    window.show();
    window.findChild<QAction*>("MN_Export_Excel")->trigger();
    window.findChild<QAction*>("MN_Export_Excel_New")->trigger();
    setExcelExportClock(nullptr);
    QStringList written;
    for (QDirIterator it(dir.path() + QStringLiteral("/Export/Person"), QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        written << QFileInfo(it.next()).fileName();
    // Sorting lets the two names be checked by position.
    written.sort();
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[0].startsWith(QStringLiteral("_List_Person_")) &&
                written[0].endsWith(QStringLiteral(".xls")));
    EXPECT_TRUE(written[1].startsWith(QStringLiteral("_List_Person_")) &&
                written[1].endsWith(QStringLiteral(".xlsx")));
}

TEST_F(PersonList, ImportIsOfferedToTheExactCode1094AndSendsOnlyAWorkbookReadWhole) {
    // With only "10941", the import action stays hidden; the block destroys that window before
    // 1094 is granted.
    grant({"10941"});
    {
        TPer_F window;
        EXPECT_FALSE(window.findChild<QAction*>("MN_Import_Excel_New")->isVisible());
    }
    grant({"1094"});
    TPer_F window;
    window.show();
    QAction* import = window.findChild<QAction*>("MN_Import_Excel_New");
    ASSERT_TRUE(import->isVisible());

    // A workbook of two persons.
    DataSet book;
    book.addField(QStringLiteral("fname"));
    book.addField(QStringLiteral("lname"));
    book.open();
    book.appendRecord({QStringLiteral("Ali"), QStringLiteral("O'Hara")});
    book.appendRecord({QStringLiteral("Sara"), QStringLiteral("K")});
    const QString good = dir.path() + QStringLiteral("/persons.xlsx");
    ASSERT_TRUE(Write_DataSet_To_Xlsx(book, good));
    const QString broken = dir.path() + QStringLiteral("/broken.xlsx");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }

    server.clearRequests();
    // A No ends the first import before any file is chosen.
    ui.answers.enqueue(Interaction::Answer::No);
    import->trigger();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // The broken file gives one "Excel Error: " message, a log line and no request.
    ui.files.enqueue(broken);
    import->trigger();
    EXPECT_TRUE(server.requests().isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Excel Error: ")));
    EXPECT_TRUE(logText().contains(QStringLiteral("Installation is required for Import from Excel")));

    ui.clear();
    // The server's "2" is shown as the count of saved records.
    server.answerStatus(3321, "2");
    ui.answers.enqueue(Interaction::Answer::Yes);
    ui.files.enqueue(good);
    import->trigger();
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(sent()[0].first, QStringLiteral("3321"));
    const QString param = sent()[0].second;
    // The prefix ends with an opening quote, so the workbook goes as one quoted value.
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m','");
    ASSERT_TRUE(param.startsWith(prefix)) << param.toStdString();
    EXPECT_FALSE(param.contains(QStringLiteral("\r\n")));
    EXPECT_TRUE(param.contains(QStringLiteral("O''Hara")));
    EXPECT_TRUE(param.contains(QStringLiteral("Sara")));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" تعداد رکورد های ثبت شده \n\r2")});
}

// Qt closes the lists of the boxes a close hides: that is no search the user asked for.
TEST_F(PersonList, ClosingPostsNothing) {
    TPer_F window;
    window.show();
    server.clearRequests();
    // Closing right after show sends nothing and shows nothing.
    window.close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// The tool rows wrap on a narrow screen: the window, its quick search and its menu button
// stay on the screen rather than opening at a negative x.
TEST_F(PersonList, TheToolRowsWrapOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TPer_F window;
    // The window must be able to shrink to the screen's width.
    EXPECT_LE(window.minimumSizeHint().width(), screen.width());
    window.resize(screen.width(), 600);
    window.move(screen.topLeft());
    window.show();
    // Lets the layout settle so the widget positions are final.
    QApplication::processEvents();
    EXPECT_LE(window.width(), screen.width());
    for (const char* name : {"BB_Menu", "E_Search_Per_From_Server", "E_Search", "BB_Cancel_2", "DBLCB_n_insura"}) {
        SCOPED_TRACE(name);
        auto* w = window.findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(w);
        // The widget's rectangle in window coordinates must lie inside the window.
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y();
        EXPECT_TRUE(w->isVisible());
    }
}

// Closing with an insurer chosen neither searches again nor loses the choice.
TEST_F(PersonList, ClosingWithAnInsurerChosenKeepsItAndPostsNothing) {
    mainTables().CDS_insura.close();
    mainTables().CDS_insura.clearFields();
    mainTables().CDS_insura.addField(QStringLiteral("c_insura"));
    mainTables().CDS_insura.addField(QStringLiteral("n_insura"));
    mainTables().CDS_insura.open();
    mainTables().CDS_insura.appendRecord({QStringLiteral("3"), QStringLiteral("Tamin")});
    mainTables().CDS_insura.appendRecord({QStringLiteral("7"), QStringLiteral("Salamat")});
    server.answerRows(3302, {row("5", "Ali R", "0912")});
    TPer_F window;
    window.show();
    auto* insura = window.findChild<LookupCombo*>("DBLCB_n_insura");
    ASSERT_TRUE(insura);
    // Activating inside the open popup sends one field search with code 3302.
    insura->showPopup();
    insura->activated(1);
    insura->hidePopup();
    ASSERT_EQ(sent().last().first, "3302");
    server.clearRequests();
    window.close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    // The chosen insurer is still 7 after the close.
    EXPECT_EQ(insura->key(), 7);
}

TEST_F(PersonList, RowButtonsAfterAFailedSearchSayOnceInPlainWordsThatTheListWasNotRead) {
    TPer_F window;
    window.show();
    // The error answer makes the list search fail, so the list stays unread.
    server.answerError(2468);
    QTest::mouseClick(window.findChild<QPushButton*>("BB_Search"), Qt::LeftButton);
    // Clearing the ui leaves only messages from the row buttons.
    ui.clear();
    // Clicked as a user does: through the application's event handling.
    for (const char* name : {"BB_First", "BB_Prior", "BB_Next", "BB_Last", "BB_First"})
        QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
    // Five clicks give one message.
    EXPECT_EQ(ui.messages(), QStringList{" فهرست «اشخاص» از سرور خوانده نشده است "});
}

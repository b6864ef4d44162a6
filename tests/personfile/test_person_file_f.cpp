/*
 * Tests the person file hub, its documents panel and the standalone documents window. The hub
 * fixture answers 2901 with two events, each naming its detail, sum and insert-permission codes,
 * and 2902 with the person's detail. A selected person with a name makes showing run the first
 * event's detail and sum operations. The panel fixture makes a docs root and a source pdf, and
 * writes settings that panel.readSettings reads. Person 1234's files land in
 * 0-9999/1200-1299/1234. The tests check the operations sent, messages, opened forms and folders,
 * and the option files written on close.
 */
#include "core/base/inifile.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "personfile/internal/mydoc_f.h"
#include "personfile/internal/mydocpanel.h"
#include "personfile/internal/person_file_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

using namespace kv;
using namespace kv::test;

namespace {

class PersonFileHub : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        Tperson_file_f::hubPerson() = DocumentPerson{};
        // Visits uses 3005 for its detail, 3006 for its sum and 1024 as its insert permission.
        // Payments uses 3001, has no sum and uses 1030.
        server.answerRows(2901, {event("Visits", "3005", "3006", "1024"), event("Payments", "3001", "", "1030")});
        server.answerRows(2902, {Row{{"cp", "1234"}, {"np", "Ali"}, {"tel", "0912"}}});
        server.answerRows(3005, {Row{{"id", "1"}}});
        server.answerRows(3006, {Row{{"total", "100"}}});
        server.answerRows(3001, {Row{{"id", "2"}}});
    }
    static Row event(const char* name, const char* detail, const char* sum, const char* insert) {
        return Row{{"n_person_file", name},
                   {"c_permission_detail", detail},
                   {"c_permission_sum", sum},
                   {"c_permission_insert", insert}};
    }
    static DataSet* table(const QWidget& w, const char* name) {
        // Finds a grid by object name and returns its data set, flagging the name when the grid is
        // missing.
        auto* grid = w.findChild<DataGrid*>(QLatin1String(name));
        EXPECT_TRUE(grid) << name;
        return grid->table();
    }
};

} // namespace

TEST_F(PersonFileHub, ShowTakesTheSelectedPersonAndRunsTheFirstEvent) {
    programState().selected_cp = 1234;
    programState().selected_np = QStringLiteral("Ali");
    Tperson_file_f window;
    window.show();
    // On show the hub runs the event list, the person's detail, then the first event's detail and
    // sum, each with code 1234.
    EXPECT_EQ(sent(), (QList<P>{P{"2901", "'12'"}, P{"2902", "'1234','12'"}, P{"3005", "'1234','12'"},
                                P{"3006", "'1234','12'"}}));
    EXPECT_EQ(box(window, "E_selected_cp")->text(), QStringLiteral("1234"));
    EXPECT_EQ(box(window, "E_selected_event")->text(), QStringLiteral("Visits"));

    // An event without a sum operation leaves the sums of the last one.
    server.clearRequests();
    table(window, "DBG_person_file")->last();
    child<QPushButton>(window, "BB_OK")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"3001", "'1234','12'"}}));
    // Payments has no sum operation, so the 100 loaded by 3006 for Visits is still shown.
    EXPECT_EQ(table(window, "DBG_Sum")->value(u"total"), QStringLiteral("100"));

    // Switching pages and closing posts nothing and changes no person.
    server.clearRequests();
    auto* pages = child<QTabWidget>(window, "PageControl");
    // Tab 1 is hidden by default and is made visible only so the switch can be made. Panel_4 stays
    // hidden on it.
    pages->setTabVisible(1, true);
    pages->setCurrentIndex(1);
    EXPECT_FALSE(child<QWidget>(window, "Panel_4")->isVisible());
    pages->setCurrentIndex(0);
    window.close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(programState().selected_cp, 1234);
    EXPECT_TRUE(ui.messages().isEmpty());
    // Closing kept the options: every tab switch of a missing file, the default list off.
    IniFile written(dir.path() + QStringLiteral("/Temp/person_file_f/person_file_f_option.ini"));
    // The written options show tab 1 disabled and tab 0's caption, both saved on close.
    EXPECT_EQ(written.readString("Show_Tab_Sheet_1_person_file_f", "Enabled"), QStringLiteral("0"));
    EXPECT_EQ(written.readString("Show_Tab_Sheet_0_person_file_f", "Caption"),
              QStringLiteral("لیست"));
    // The hub also writes the documents panel's option file in its own Temp folder.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Temp/person_file_f/MyDoc_F_option.ini")));
}

TEST_F(PersonFileHub, APersonWithoutANameIsShownButNotLoaded) {
    programState().selected_cp = 1234;
    Tperson_file_f window;
    window.show();
    // Without a name only the event list loads: no 2902 and no event operations.
    EXPECT_EQ(sent(), (QList<P>{P{"2901", "'12'"}}));
    child<QPushButton>(window, "BB_OK")->click();
    // The hub's person is 1234 now: OK runs the event without loading the detail row.
    EXPECT_EQ(sent(), (QList<P>{P{"2901", "'12'"}, P{"3005", "'1234','12'"}, P{"3006", "'1234','12'"}}));
}

TEST_F(PersonFileHub, NewOpensTheEventsFormOnlyForTheExactCode) {
    stubForm(QStringLiteral("Tdental_chart_f"));
    programState().selected_cp = 1234;
    programState().selected_np = QStringLiteral("Ali");
    Tperson_file_f window;
    window.show();
    server.clearRequests();
    // 10240 does not grant 1024: the permission must match the code exactly, not only by its
    // prefix.
    grant({"10240"});
    auto* bbNew = child<QPushButton>(window, "BB_New_Event");
    bbNew->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" no permission    1024  for user  ")});
    EXPECT_TRUE(opened.isEmpty());

    grant({"1024", "1030"});
    bbNew->click();
    // With 1024 granted, New opens the stubbed event form.
    EXPECT_EQ(opened, QStringList{QStringLiteral("Tdental_chart_f")});

    // The hub's own code is held but opens nothing.
    table(window, "DBG_person_file")->last();
    bbNew->click();
    EXPECT_EQ(opened.size(), 1);
    // The Payments row opens no form, adds no message and sends nothing.
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(PersonFileHub, NobodyFoundOffersTheQuickAddAndRunsNoEvent) {
    grant({"2465"});
    server.answerRows(2467, {});
    server.answerStatus(2465, "905");
    server.answerRows(2541, {Row{{"cp", "905"}, {"np", "Ali Reza"}}});
    Tperson_file_f window;
    window.show();
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    QLineEdit* search = box(window, "E_Search_Per");
    // The padding is trimmed for 2467. The prompt widens each inner space.
    search->setText(QStringLiteral(" Ali Reza Hasan "));
    enter(search);
    ASSERT_EQ(ui.of("ask").size(), 1);
    EXPECT_EQ(ui.of("ask")[0], QStringLiteral(" شخص جدید  ثبت شود  \n\r\n\rAli        Reza        Hasan\n\r\n\r   ? "));
    const QList<P> posts = sent();
    // Three posts: the search, the quick insert, whose status 905 becomes the new code, and the
    // load of 905. No event operation runs.
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(posts[0], P("2467", "'Ali Reza Hasan','20','12'"));
    EXPECT_EQ(posts[1].first, QStringLiteral("2465"));
    EXPECT_EQ(posts[2], P("2541", "'905','12'"));
    EXPECT_EQ(box(window, "E_selected_cp")->text(), QStringLiteral("905"));
    EXPECT_EQ(programState().selected_np, QStringLiteral("Ali Reza"));
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("check  c_permission=2465 _2465_per_insert_fast_one  ")));
}

TEST_F(PersonFileHub, AChosenSearchRowBecomesTheProgramsPerson) {
    server.answerRows(2467, {Row{{"cp", "1234"}, {"np", "Ali"}}});
    Tperson_file_f window;
    window.show();
    server.clearRequests();
    QLineEdit* search = box(window, "E_Search_Per");
    search->setText(QStringLiteral("ali"));
    enter(search);
    auto* found = child<DataGrid>(window, "DBG_Per");
    // The found grid is shown only while a search result is waiting for a choice. Entering on a
    // row hides it again.
    EXPECT_TRUE(found->isVisible());
    enter(found);
    EXPECT_FALSE(found->isVisible());
    EXPECT_EQ(programState().selected_cp, 1234);
    // The chosen row becomes the program's person, and the hub then loads its detail and runs the
    // current event.
    EXPECT_EQ(sent(), (QList<P>{P{"2467", "'ali','20','12'"}, P{"2902", "'1234','12'"}, P{"3005", "'1234','12'"},
                                P{"3006", "'1234','12'"}}));
}

TEST_F(PersonFileHub, RegistrationLoadsTheSavedPersonCancelLoadsNothing) {
    stubForm(QStringLiteral("TPerson_Register_F"), 0);
    stubForm(QStringLiteral("Tper_ui_fast_f"), 77);
    server.answerRows(2541, {Row{{"cp", "77"}, {"np", "Sara"}}});
    Tperson_file_f window;
    window.show();
    server.clearRequests();
    // The full registration stub returns 0, so nothing is loaded.
    window.findChild<QAction*>("MN_Register_Full")->trigger();
    EXPECT_TRUE(sent().isEmpty());
    window.findChild<QAction*>("MN_Register_Fast")->trigger();
    // The fast registration stub returns 77, so 77's detail and the current event load without
    // 2902.
    EXPECT_EQ(sent(), (QList<P>{P{"2541", "'77','12'"}, P{"3005", "'77','12'"}, P{"3006", "'77','12'"}}));
    EXPECT_EQ(box(window, "E_selected_np")->text(), QStringLiteral("Sara"));
}

TEST_F(PersonFileHub, TheDefaultListLoadsOnRefreshAndItsRowBecomesThePerson) {
    server.answerRows(2900, {Row{{"cp", "0"}, {"np", "nobody"}}, Row{{"cp", "1234"}, {"np", "Ali"}}});
    Tperson_file_f window;
    window.show();
    EXPECT_TRUE(child<QWidget>(window, "p0")->isHidden());
    server.clearRequests();
    // Refresh ticks the default-list box, shows p0 and loads the list with 2900.
    child<QPushButton>(window, "BB_Refresh")->click();
    EXPECT_TRUE(child<QCheckBox>(window, "CB_Show_Default_Person_List")->isChecked());
    EXPECT_TRUE(child<QWidget>(window, "p0")->isVisible());
    auto* list = child<DataGrid>(window, "DBG_Default_Per");
    // A row whose code is 0 closes the person's detail and runs nothing.
    list->table()->first();
    // A row with code 0 closes the detail table and sends nothing.
    enter(list);
    EXPECT_FALSE(table(window, "DBG_per_selected_detail")->isActive());
    list->table()->last();
    enter(list);
    EXPECT_EQ(sent(), (QList<P>{P{"2900", "'12'"}, P{"2902", "'1234','12'"}, P{"3005", "'1234','12'"},
                                P{"3006", "'1234','12'"}}));
    EXPECT_EQ(programState().selected_np, QStringLiteral("Ali"));

    // Unticking hides the list without a request.
    server.clearRequests();
    // Unticking hides the default list again without sending any request.
    child<QCheckBox>(window, "CB_Show_Default_Person_List")->click();
    EXPECT_TRUE(child<QWidget>(window, "p0")->isHidden());
    window.close();
    EXPECT_TRUE(sent().isEmpty());
}

// ---- The documents panel

namespace {

class DocumentsPanel : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        root = dir.path() + QStringLiteral("/docs");
        QDir().mkpath(root);
        source = dir.path() + QStringLiteral("/in.pdf");
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pdf");
    }
    // Settings with the PDF root in the temporary folder and the two switches.
    void settings(MyDocPanel& panel, const QString& pdfRoot, bool describe, bool name) {
        IniFile ini(dir.path() + QStringLiteral("/MyDoc_F_option.ini"));
        ini.writeString("Form", "MyPDF_Path", pdfRoot);
        ini.writeInteger("File_Name_Description", "Enabled", describe ? -1 : 0);
        ini.writeInteger("File_Name_Person_Name", "Enabled", name ? -1 : 0);
        panel.readSettings(ini, true);
    }
    QStringList files() const {
        // Folder of person 1234 under the docs root: a fixed range, then the hundreds range, then
        // the code.
        return QDir(root + QStringLiteral("/0-9999/1200-1299/1234")).entryList(QDir::Files);
    }
    QString root, source;
    DocumentPerson person{1234, QStringLiteral("N")};
    int searchFocused = 0;
};

} // namespace

TEST_F(DocumentsPanel, CopiesIntoThePersonsFolderUnderTheKindsRoot) {
    MyDocPanel panel(&person, [this] { ++searchFocused; });
    settings(panel, root, true, false);
    panel.descriptionBox()->setText(QStringLiteral(" a/b "));
    ui.files.enqueue(source);
    child<QPushButton>(panel, "BB_MyPDF_Insert")->click();
    ASSERT_EQ(files().size(), 1);
    // The file name is code, date, the trimmed description with '/' turned into '_', then digits.
    // " a/b " becomes a_b.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1234_14020509_a_b_\\d+_\\.pdf$")).match(files()[0]).hasMatch())
        << files()[0].toStdString();
    // After the copy the description box is cleared and the person's folder is opened.
    EXPECT_TRUE(panel.descriptionBox()->text().isEmpty());
    EXPECT_EQ(ui.of("open"), QStringList{root + QStringLiteral("/0-9999/1200-1299/1234")});
}

TEST_F(DocumentsPanel, TheNameJoinsTheFileNotTheBoxSoARetryAddsItOnce) {
    MyDocPanel panel(&person, [this] { ++searchFocused; });
    settings(panel, root, true, true);
    panel.descriptionBox()->setText(QStringLiteral("scan"));
    child<QPushButton>(panel, "BB_MyPDF_Insert")->click(); // the dialog cancelled
    // A cancelled dialog keeps the typed description for the next try.
    EXPECT_EQ(panel.descriptionBox()->text(), QStringLiteral("scan"));
    ui.files.enqueue(source);
    child<QPushButton>(panel, "BB_MyPDF_Insert")->click();
    ASSERT_EQ(files().size(), 1);
    // With the name switch on, N is added to the file name after the description, and the box
    // still holds only scan.
    EXPECT_TRUE(files()[0].startsWith(QStringLiteral("1234_14020509_scan_N_"))) << files()[0].toStdString();
}

TEST_F(DocumentsPanel, RefusalsCopyNothing) {
    MyDocPanel panel(&person, [this] { ++searchFocused; });
    settings(panel, QStringLiteral("D:"), true, false);
    auto* insert = child<QPushButton>(panel, "BB_MyPDF_Insert");
    insert->click();
    // An empty description is refused first.
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" الزام ورود توضیحات برای سند "));
    panel.descriptionBox()->setText(QStringLiteral("scan"));
    ui.files.enqueue(source);
    insert->click();
    EXPECT_EQ(ui.messages().last(),
              QStringLiteral("): Set Config File a valid path for MyPDF_Path   path lenght >= 4 "));
    // The root D: is too short and is refused before the file dialog, so the queued file is still
    // unused.
    EXPECT_EQ(ui.files.size(), 1); // no dialog was opened

    person.cp = 0;
    insert->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" الزام انتخاب شخص برای سند"));
    // Code 0 refuses and calls the search-focus callback once.
    EXPECT_EQ(searchFocused, 1);
    child<QPushButton>(panel, "BB_MyPDF")->click();
    // BB_MyPDF checks the root too and opens nothing.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("): Set Config File a valid path for MyPDF_Path path lenght >= 3 "));
    EXPECT_TRUE(ui.of("open").isEmpty());
}

TEST_F(DocumentsPanel, AFolderThatCannotBeMadeOpensNothing) {
    MyDocPanel panel(&person, {});
    // The root is a file: the person's folder cannot be made under it.
    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings(panel, blocker.fileName(), true, false);
    panel.descriptionBox()->setText(QStringLiteral("scan"));
    ui.files.enqueue(source);
    child<QPushButton>(panel, "BB_MyPDF_Insert")->click();
    // The root is a plain file, so the person's folder cannot be made under it. Nothing is opened
    // and the description stays.
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral(":( There is  no folder ")));
    EXPECT_TRUE(ui.of("open").isEmpty());
    EXPECT_EQ(panel.descriptionBox()->text(), QStringLiteral("scan"));
}

// ---- The documents window

TEST_F(PersonFileTest, DocumentsWindowSearchesAsTypedAndWorksOnTheChosenPerson) {
    // Resets the window's static person. Typing searches after each key, first with 'a' and then
    // with 'al'.
    TMyDoc_F::windowPerson() = DocumentPerson{};
    server.answerRows(2467, {Row{{"cp", "1234"}, {"np", "N"}}});
    TMyDoc_F window;
    window.show();
    EXPECT_TRUE(sent().isEmpty());
    QLineEdit* search = box(window, "E_Search_Per");
    QTest::keyClicks(search, QStringLiteral("al"));
    EXPECT_EQ(sent(), (QList<P>{P{"2467", "'a','20','12'"}, P{"2467", "'al','20','12'"}}));
    auto* found = child<DataGrid>(window, "DBG_Per");
    ASSERT_TRUE(found->isVisible());
    enter(found);
    EXPECT_FALSE(found->isVisible());
    EXPECT_EQ(box(window, "E_selected_cp")->text(), QStringLiteral("1234"));
    EXPECT_EQ(programState().selected_cp, 1234);
    EXPECT_EQ(TMyDoc_F::windowPerson().np, QStringLiteral("N"));
    EXPECT_TRUE(search->text().isEmpty());

    // Closing keeps the settings in the window's own file, the default roots included.
    server.clearRequests();
    window.close();
    EXPECT_TRUE(sent().isEmpty());
    IniFile written(dir.path() + QStringLiteral("/Temp/MyDoc_F/MyDoc_F_option.ini"));
    // Closing writes the default roots under the home folder and the switches into the window's
    // own file.
    EXPECT_EQ(written.readString("Form", "MyPDF_Path"), QDir::homePath() + QStringLiteral("/MyKv/MyDoc/MyPDF"));
    EXPECT_EQ(written.readString("File_Name_Person_Name", "Enabled"), QStringLiteral("-1"));
    EXPECT_EQ(written.readString("BB_MyWord_Insert", "Visible"), QStringLiteral("-1"));
    EXPECT_EQ(written.readString("Show_Tab_Sheet_5_MyDoc_F", "Enabled"), QStringLiteral("0"));
}

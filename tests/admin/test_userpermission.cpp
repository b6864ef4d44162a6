/*
 * Tests the user permission window. It lists the sections of the logged-in user and loads the
 * permission codes of a chosen section for the person in selected_cp. It then toggles,
 * bulk-changes, describes and searches those codes. The fixture answers the sections and codes
 * requests by default and holds one window; open() shows it and finds the section combo and code
 * grid, which the window tests need first. A section must be chosen before any codes exist, and
 * the shown actions need both a section and a non-zero person.
 */
#include "admin/internal/combobox_f.h"
#include "admin/internal/userpermission_f.h"
#include "admin/internal/userpermissionrules.h"
#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "tests/admin/adminfixture.h"
#include "tests/support/combochoice.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace kv;
using test::Row;

// The sections parameter is the bare user code without quotes. The others are quoted values with
// the user code last. The description is trimmed of blanks and tabs and has its quote doubled.
TEST(UserPermissionRules, ParameterTexts) {
    Login_Session().userCode = 12;
    struct Case {
        const char* what;
        QString param;
        QString expected;
    };
    const Case cases[] = {
        {"sections: the user code bare", permissionSectionsParam(), "12"},
        {"a section of the person", permissionSectionParam(77, "5"), "'77','5','12'"},
        {"one code", permissionCodeParam(77, "2460"), "'77','2460','12'"},
        {"a description, trimmed and quoted", permissionDescriptionParam(77, "2460", "  O'Neil ok \t"),
         "'77','2460','O''Neil ok','12'"},
        {"holders of a code", permissionHoldersParam("2460"), "'2460','12'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.param, c.expected);
    }
}

// markToggle treats only '1' as held, giving the revoke id and the new mark '0'; '0', empty and
// '-1' all give the grant id and mark '1'. canUseSection needs a non-zero person and a non-blank
// section.
TEST(UserPermissionRules, AHeldCodeIsRevokedAnyOtherGranted) {
    EXPECT_EQ(markToggle("1").operation, 2461);
    EXPECT_EQ(markToggle("1").mark, "0");
    for (const char* other : {"0", "", "-1"}) {
        EXPECT_EQ(markToggle(other).operation, 2460) << other;
        EXPECT_EQ(markToggle(other).mark, "1");
    }
    EXPECT_FALSE(canUseSection(0, "5"));
    EXPECT_FALSE(canUseSection(77, " "));
    EXPECT_TRUE(canUseSection(77, "5"));
    EXPECT_EQ(permissionEditorCaption(77, QStringLiteral("علی")),
              QStringLiteral("   حقوق کاربری   77      علی"));
    // A blank search gives an empty clause. Other text is trimmed and matched in either the
    // description or the name.
    EXPECT_TRUE(permissionSearch("   ").text.isEmpty());
    EXPECT_EQ(permissionSearch(" ab ").text,
              QStringLiteral(" descr like '%ab%' OR  n_permission like '%ab%'"));
}

namespace {

// Builds one row per mark, with codes counting up from 101, so three marks give 101, 102 and 103.
// The name and note are taken by position and fall back to empty past the end of their lists.
// Every row is in section 5.
QList<Row> codeRows(const QStringList& marks) {
    // Five columns in the server's order: the fourth is widened, the fifth hidden.
    const QStringList names{QStringLiteral("ثبت نوبت"), QStringLiteral("حذف بیمار"), QStringLiteral("گزارش")};
    const QStringList notes{QStringLiteral("منشی"), QStringLiteral("فقط مدیر"), QString()};
    QList<Row> rows;
    for (int i = 0; i < marks.size(); ++i)
        rows << Row{{"c_permission", QString::number(101 + i)},
                    {"n_permission", names.value(i)},
                    {"selected", marks[i]},
                    {"descr", notes.value(i)},
                    {"cc", "5"}};
    return rows;
}

} // namespace

class UserPermission : public test::AdminFormTest {
protected:
    // Seeds person 77 and the default answers: two sections, coded 5 and 6, and three codes of
    // which only the second is held.
    void SetUp() override {
        AdminFormTest::SetUp();
        programState().selected_cp = 77;
        programState().selected_np = QStringLiteral("علی رضایی");
        server.answerRows(2453, {{{"cc", "5"}, {"nc", QStringLiteral("پذیرش")}},
                                 {{"cc", "6"}, {"nc", QStringLiteral("مالی")}}});
        server.answerRows(2454, codeRows({"0", "1", "0"}));
    }
    // Clears the person set in SetUp before the base teardown.
    void TearDown() override {
        programState().selected_cp = 0;
        programState().selected_np.clear();
        AdminFormTest::TearDown();
    }

    // An ASSERT in a void helper returns only from the helper, so the calling test continues and a
    // missing widget shows up as later failures.
    void open() {
        window.show();
        combo = window.findChild<PopupComboBox*>("DBLCB_nc");
        grid = window.findChild<DataGrid*>("DBG_2454_up_itm");
        ASSERT_TRUE(combo && grid);
    }
    // The section box's drop-down closes with a section (or none) chosen.
    void chooseSection(int row) {
        // A non-negative row clicks that list row. -1 opens and closes the popup without choosing,
        // which is the path the no-section cases take.
        if (row >= 0) {
            ASSERT_TRUE(kv::test::clickListRow(combo, row));
            return;
        }
        combo->showPopup();
        combo->hidePopup();
    }
    // Reads the selected column of every record in the grid's table, in record order.
    QStringList marks() const {
        QStringList out;
        const DataSet& codes = *grid->table();
        for (int row = 0; row < codes.recordCount(); ++row)
            out << codes.valueAt(row, codes.fieldIndex(u"selected"));
        return out;
    }
    void click(const char* name) {
        auto* b = window.findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString label(const char* name) const { return window.findChild<QLabel*>(name)->text(); }

    Tuser_permission_f window;
    PopupComboBox* combo = nullptr;
    DataGrid* grid = nullptr;
};

// Constructing the window alone sets its name and plain title. Showing it sends the sections
// request with the bare user code and rewrites the title with the person's code and name. The code
// grid stays empty until a section is chosen.
TEST_F(UserPermission, OpensWithTheSectionsOfTheUserAndAnEmptyCodeGrid) {
    EXPECT_EQ(window.objectName(), "user_permission_f");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("حقوق کاربر"));
    open();
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2453", "12"}}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("   حقوق کاربری   77      علی رضایی"));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Choosing section 5 sends the codes request for person 77. The grid then holds three rows, the
// count label reads 3, the first row is current, and its name and note fill the detail widgets.
// Column 0 is 40 wide and the description column 600.
TEST_F(UserPermission, ChoosingASectionLoadsItsCodesForThePerson) {
    open();
    server.clearRequests();
    chooseSection(0);
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2454", "'77','5','12'"}}));
    EXPECT_EQ(marks(), (QStringList{"0", "1", "0"}));
    EXPECT_EQ(label("Label_Permission_Count"), "3");
    EXPECT_EQ(grid->table()->currentRow(), 0);
    EXPECT_EQ(grid->columnWidth(0), 40);
    EXPECT_EQ(grid->columnWidth(3), 600);
    EXPECT_TRUE(grid->isColumnHidden(4));
    EXPECT_FALSE(grid->isColumnHidden(3));
    EXPECT_EQ(window.findChild<QLabel*>("DBT_n_permission")->text(), QStringLiteral("ثبت نوبت"));
    EXPECT_EQ(box(window, "DBE_descr")->text(), QStringLiteral("منشی"));
    // A code the person does not hold has a red mark.
    const int selected = grid->table()->fieldIndex(u"selected");
    EXPECT_EQ(grid->backgroundAt(0, selected), QColor(Qt::red));
    EXPECT_NE(grid->backgroundAt(1, selected), QColor(Qt::red));
}

TEST_F(UserPermission, WithoutASectionOrAPersonNothingIsLoadedOrChanged) {
    // Each case builds a fresh window with the given person; selected_cp 0 means no person. Either
    // lack must send nothing and show the single "not chosen" message.
    struct Case {
        const char* what;
        int cp;
        int sectionRow; // -1: the drop-down closes with nothing chosen
        const char* action;
    };
    const Case cases[] = {
        {"no person, section chosen", 0, 0, nullptr},
        {"no section chosen", 77, -1, nullptr},
        {"grant all without a section", 77, -1, "BB_Active_All"},
        {"revoke all without a person", 0, 0, "BB_Deactive_All"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programState().selected_cp = c.cp;
        Tuser_permission_f form;
        form.show();
        server.clearRequests();
        ui.clear();
        auto* sections = form.findChild<PopupComboBox*>("DBLCB_nc");
        // activated is emitted directly, so the choice is made without the popup; the popup is
        // then opened and closed, or an action is clicked.
        if (c.sectionRow >= 0)
            emit sections->activated(c.sectionRow);
        if (c.action) {
            QTest::mouseClick(form.findChild<QPushButton*>(c.action), Qt::LeftButton);
        } else {
            sections->showPopup();
            sections->hidePopup();
        }
        EXPECT_TRUE(server.requests().isEmpty());
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  بخش  مجوز  ها یا شخص انتخاب نشده ")});
    }
}

// Enter and OK on an empty grid send nothing. An empty codes answer for section 6 keeps the grid
// empty, and OK again sends nothing.
TEST_F(UserPermission, TogglingOnAnEmptyGridSendsNothing) {
    open();
    server.clearRequests();
    QTest::keyClick(grid, Qt::Key_Return);
    click("BB_OK");
    EXPECT_TRUE(server.requests().isEmpty());
    server.answerRows(2454, {});
    chooseSection(1);
    server.clearRequests();
    click("BB_OK");
    EXPECT_TRUE(server.requests().isEmpty());
}

// Enter toggles the current row just as OK does. Row 0 starts unheld, so Enter sends the grant and
// sets mark 1; OK then sends the revoke and sets it back to 0. Both requests carry person 77, code
// 101 and the user code.
TEST_F(UserPermission, ClickingACodeTwiceGrantsThenRevokesIt) {
    server.answerStatus(2460, "1", "OK");
    server.answerStatus(2461, "1", "OK");
    open();
    chooseSection(0);
    server.clearRequests();
    QTest::keyClick(grid, Qt::Key_Return); // Enter on the first row
    EXPECT_EQ(marks(), (QStringList{"1", "1", "0"}));
    click("BB_OK");
    EXPECT_EQ(sent(),
              (QList<QPair<QString, QString>>{{"2460", "'77','101','12'"}, {"2461", "'77','101','12'"}}));
    EXPECT_EQ(marks(), (QStringList{"0", "1", "0"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A grant answered 0 and a revoke answered -1 both count as refusals: the mark stays and the
// server's message is shown. setRecNo counts from 1, so grid row 0 is record 1.
TEST_F(UserPermission, ARefusedChangeLeavesTheMarkAndShowsTheServersMessage) {
    struct Case {
        const char* what;
        int row;
        int operation;
        QStringList marks;
    };
    const Case cases[] = {
        {"grant refused", 0, 2460, {"0", "1", "0"}},
        {"revoke refused", 1, 2461, {"0", "1", "0"}},
    };
    server.answerStatus(2460, "0", QStringLiteral("مجاز نیستید"));
    server.answerStatus(2461, "-1", QStringLiteral("مجاز نیستید"));
    open();
    chooseSection(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        ui.clear();
        grid->table()->setRecNo(c.row + 1);
        click("BB_OK");
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].id(), QString::number(c.operation));
        EXPECT_EQ(marks(), c.marks);
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("مجاز نیستید")});
    }
}

// The bulk grant for section 5 succeeds, so the codes are read again. The reload answer is
// switched to all held beforehand, so the marks must come from that reload.
TEST_F(UserPermission, GrantingTheWholeSectionReloadsItAsTheServerReports) {
    server.answerStatus(2455, "1", "OK");
    open();
    chooseSection(0);
    server.clearRequests();
    server.answerRows(2454, codeRows({"1", "1", "1"}));
    click("BB_Active_All");
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2455", "'77','5','12'"}, {"2454", "'77','5','12'"}}));
    EXPECT_EQ(marks(), (QStringList{"1", "1", "1"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A refused bulk revoke sends only its own request. The marks stay as loaded and the server's
// message is shown.
TEST_F(UserPermission, ARefusedWholeSectionChangeSkipsTheReload) {
    server.answerStatus(2456, "0", QStringLiteral("خطا"));
    open();
    chooseSection(0);
    server.clearRequests();
    click("BB_Deactive_All");
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2456", "'77','5','12'"}}));
    EXPECT_EQ(marks(), (QStringList{"0", "1", "0"}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("خطا")});
}

// The search filters the loaded rows locally and sends no request. Trimmed text is matched in the
// description or the name; a quoted text is plain text and matches nothing, and an empty box shows
// every code.
TEST_F(UserPermission, TheSearchMatchesTheTextInTheDescriptionOrTheName) {
    open();
    chooseSection(0);
    server.clearRequests();
    struct Case {
        QString typed;
        QStringList codes;
    };
    const Case cases[] = {
        {QStringLiteral("مدیر"), {"102"}},                // in the description
        {QStringLiteral(" نوبت "), {"101"}},              // in the name, blanks trimmed
        {QStringLiteral("ی"), {"101", "102"}},            // anywhere in either
        {QStringLiteral("' OR 1=1 OR descr like '"), {}}, // taken as text
        {QString(), {"101", "102", "103"}},               // an empty box shows every code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        box(window, "E_Search_Descr")->setText(c.typed);
        QStringList codes;
        const DataSet& table = *grid->table();
        for (int row = 0; row < table.recordCount(); ++row)
            codes << table.valueAt(row, table.fieldIndex(u"c_permission"));
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// F7 starts editing the description of the current record and F8 saves it.
TEST_F(UserPermission, TheDescriptionOfACodeIsSavedForThePerson) {
    open();
    chooseSection(0);
    auto* descr = box(window, "DBE_descr");
    auto* update = window.findChild<QAction*>("MN_Update");
    auto* save = window.findChild<QAction*>("MN_Save");
    ASSERT_TRUE(update && save);
    EXPECT_EQ(update->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F8));

    // Refused: the box stays editable.
    server.answerStatus(2457, "0", QStringLiteral("رد شد"));
    // Record 2 is code 102, and the update action makes its description box editable.
    grid->table()->setRecNo(2);
    update->trigger();
    EXPECT_FALSE(descr->isReadOnly());
    descr->setText(QStringLiteral("  فقط مدیر کل "));
    // setText does not emit textEdited, so the signal is sent by hand to carry the text into the
    // row.
    emit descr->textEdited(descr->text()); // as typed: the row takes it
    server.clearRequests();
    save->trigger();
    // The sent description is trimmed. On refusal the box stays editable and the server's message
    // is shown.
    EXPECT_EQ(sent(),
              (QList<QPair<QString, QString>>{{"2457", QStringLiteral("'77','102','فقط مدیر کل','12'")}}));
    EXPECT_FALSE(descr->isReadOnly());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("رد شد")});

    // Accepted: editing ends and the row keeps the text.
    server.answerStatus(2457, "1", "OK");
    save->trigger();
    EXPECT_TRUE(descr->isReadOnly());
    // The row keeps the text as edited, untrimmed, and the dataset is back in browse state.
    EXPECT_EQ(grid->table()->value(u"descr"), QStringLiteral("  فقط مدیر کل "));
    EXPECT_EQ(grid->table()->state(), DataSet::State::Browse);
}

// Before any section is chosen the button sends nothing. With record 3, code 103, current it asks
// for that code's holders, fills the second grid with two users and sets the count label. Focus
// entering the code grid closes the holders table again.
TEST_F(UserPermission, TheUsersHoldingTheCurrentCodeAreListedUntilTheCodeGridIsEntered) {
    server.answerRows(2738, {{{"cp", "12"}, {"np", QStringLiteral("مدیر")}}, {{"cp", "40"}, {"np", "b"}}});
    open();
    auto* holders = window.findChild<DataGrid*>("DBG_2738_all_users");
    ASSERT_TRUE(holders);
    click("BB_All_Users"); // no code yet: nothing asked
    chooseSection(0);
    grid->table()->setRecNo(3);
    server.clearRequests();
    click("BB_All_Users");
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2738", "'103','12'"}}));
    EXPECT_EQ(label("Label_user_Count"), "2");
    EXPECT_EQ(holders->model()->rowCount(), 2);
    EXPECT_EQ(holders->columnWidth(0), 80);
    EXPECT_EQ(holders->columnWidth(1), 150);
    // A focus-in event sent by hand stands in for the user entering the grid.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(grid, &focusIn);
    EXPECT_FALSE(holders->table()->isActive());
}

// Closing writes width, height, top and left under Form in the option file in the fixture's
// folder. A window constructed afterwards takes the saved size before it is shown.
TEST_F(UserPermission, ClosingWritesThePlaceIntoTheOptionFile) {
    const QString path = dir.filePath("Temp/user_permission_f/user_permission_f_option.ini");
    {
        Tuser_permission_f form;
        form.show();
        form.resize(800, 450);
        form.reject();
    }
    // A default of 0 makes a missing key fail the size checks.
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Form", "Width", 0), 800);
    EXPECT_EQ(ini.readInteger("Form", "Height", 0), 450);
    EXPECT_TRUE(ini.valueExists("Form", "Top"));
    EXPECT_TRUE(ini.valueExists("Form", "Left"));

    // The next window opens where this one was left.
    Tuser_permission_f again;
    EXPECT_EQ(again.size(), QSize(800, 450));
}

// Replaces the scripted answers with the demo answer files and runs the main path: choose a
// section, toggle so that some mark changes, and list holders, with no message shown.
TEST_F(UserPermission, WorksAgainstTheDemoAnswers) {
    server.clearAnswers();
    server.setAnswerFolder(QStringLiteral(KV_SOURCE_DIR "/demo/answers"));
    open();
    ASSERT_GT(combo->count(), 0);
    chooseSection(0);
    ASSERT_GT(grid->table()->recordCount(), 0);
    const QStringList before = marks();
    click("BB_OK");
    EXPECT_NE(marks(), before);
    click("BB_All_Users");
    EXPECT_GT(window.findChild<DataGrid*>("DBG_2738_all_users")->model()->rowCount(), 0);
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A right click on a part of the window without a menu of its own opens the window's menu where it was.
TEST_F(UserPermission, ARightClickOnTheWindowOpensItsMenuWhereItWas) {
    open();
    QAction* save = window.findChild<QAction*>("MN_Save");
    QMenu* menu = nullptr;
    // The window's menu is the child menu holding the save action; if several do, the last one
    // found is used.
    for (QMenu* m : window.findChildren<QMenu*>())
        if (m->actions().contains(save))
            menu = m;
    auto* name = window.findChild<QLabel*>("DBT_n_permission");
    ASSERT_TRUE(menu && name);
    server.clearRequests();

    // The fixture helper must report that a right click at (4, 3) on the name label opens the menu
    // at that point, without any request or message.
    EXPECT_TRUE(rightClickOpensAtTheClick(menu, name, QPoint(4, 3)));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Qt closes the list of a box a close hides: that is no choice of the user's.
TEST_F(UserPermission, ClosingWithOrWithoutASectionPostsAndShowsNothing) {
    // -1 closes with no section chosen. 0 first chooses section row 0 and confirms that the codes
    // request went out. After reject the combo's index must be unchanged.
    for (const int section : {-1, 0}) {
        SCOPED_TRACE(section);
        Tuser_permission_f form;
        form.show();
        auto* sections = form.findChild<PopupComboBox*>("DBLCB_nc");
        ASSERT_TRUE(sections);
        if (section >= 0) {
            ASSERT_TRUE(kv::test::clickListRow(sections, section));
            ASSERT_EQ(server.requests().constLast().id(), "2454");
        }
        server.clearRequests();
        ui.clear();
        form.reject();
        EXPECT_TRUE(server.requests().isEmpty());
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(sections->currentIndex(), section);
    }
}

/*
 * Tests the users window. It lists accounts and searches persons to target, grants and revokes a
 * user's permissions, and manages roles and their permissions. It also resets and changes
 * passwords, writes a user name list file, and opens from the launcher and main menu only for the
 * exact permission code. The fixture resets the main tables and the shared usersTargets, clears
 * the selected person, turns support mode off, sets a session prefix, and scripts answers for
 * users, the catalogue, roles and permissions. open() returns a shown window with the opening
 * requests and messages cleared, so each test sees only what its own actions send.
 */
#include "admin/internal/users_f.h"
#include "admin/internal/usersrules.h"
#include "core/session/login.h"
#include "core/session/mainstartup.h"
#include "core/session/maintables.h"
#include "core/shell/buttonlauncher.h"
#include "core/shell/mainwindow.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "tests/admin/adminfixture.h"
#include "tests/support/modalwindows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

// usersParam quotes the search text with its quote doubled, then the person code, then the user
// code. resetPasswordParam appends the account code and the user name twice to the unchanged
// session prefix.
TEST(UsersRules, ParameterTexts) {
    LoginSession& s = Login_Session();
    s.userCode = 12;
    s.sessionPrefix = QStringLiteral("'TOK','mid','1','2','PC','Machine#IP','12'");
    EXPECT_EQ(usersParam(QString(), QStringLiteral("0")), QStringLiteral("'','0','12'"));
    EXPECT_EQ(usersParam(QStringLiteral("o'neil"), QStringLiteral("0")), QStringLiteral("'o''neil','0','12'"));
    EXPECT_EQ(resetPasswordParam(QStringLiteral("40"), QStringLiteral("ali")),
              QStringLiteral("'TOK','mid','1','2','PC','Machine#IP','12','40','ali','ali'"));
}

// Builds a six-field person set to check the local filter. A short number is matched against the
// code or file number, while ten digits are matched as text. Letters are matched in text columns
// regardless of case, and a quoted text is literal and matches nothing.
TEST(UsersRules, AllPersonFilterByCodeOrText) {
    DataSet persons;
    for (const char* f : {"cp", "num", "np", "father", "nid", "mobil"})
        persons.addField(QString::fromLatin1(f));
    persons.open();
    persons.appendRecord({"7", "1400", QStringLiteral("علی رضایی"), "", "0012345678", "09121234567"});
    persons.appendRecord({"1400", "9", "Reza", "Ali", "", ""});
    persons.appendRecord({"33", "33", "x%y", "", "", ""});
    struct Case {
        const char* typed;
        QStringList codes; // cp of the rows that pass
    };
    const Case cases[] = {
        {"1400", {"7", "1400"}},            // a short number: code or file number
        {"0012345678", {"7"}},              // ten digits: looked for as text (national id)
        {"ali", {"1400"}},                  // any letter case, in the father's name
        {"علی", {"7"}},                     // Persian name
        {"0912", {"7"}},                    // mobile, as text... but a number: code or file number
        {"' or 1=1 --", {}},                // taken as a literal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const Filter filter = allPersonFilter(persons, QString::fromUtf8(c.typed));
        persons.setFilterCaseInsensitive(true);
        persons.setFilter(filter);
        persons.setFiltered(true);
        QStringList passed;
        for (int row = 0; row < persons.recordCount(); ++row)
            passed << persons.valueAt(row, 0);
        // For '0912' the listed codes are not what is checked. The text is a short number, so it
        // is looked up as code or file number 912, which no row has.
        if (QByteArray(c.typed) == "0912")
            EXPECT_TRUE(passed.isEmpty()); // no code or file number 912
        else
            EXPECT_EQ(passed, c.codes);
    }
    // Blank text gives an empty filter.
    EXPECT_TRUE(allPersonFilter(persons, QStringLiteral("  ")).isEmpty());
}

namespace {

class Users : public test::AdminFormTest {
protected:
    // Each test starts from fresh main tables and targets, with no selected person and support
    // mode off. The users answer holds three accounts, one of them inactive, plus user 1, which
    // only support mode lists.
    void SetUp() override {
        AdminFormTest::SetUp();
        resetMainTables();
        usersTargets() = {};
        programState().selected_cp = 0;
        programState().selected_np.clear();
        programState().selected_nu.clear();
        Login_Session().supportMode = false;
        Login_Session().sessionPrefix = QStringLiteral("'TOK','mid','1','2','PC','Machine#IP','12'");
        server.answerRows(2444, {user("1", "Support", "admin"), user("40", QStringLiteral("علی"), "ali"),
                                 user("41", "Sara", "sara", "False")});
        server.answerRows(2446, {{{"c_permission", "1008"}, {"n_permission", "users"}},
                                 {{"c_permission", "2470"}, {"n_permission", "person insert"}}});
        server.answerRows(2731, {{{"c_role", "3"}, {"n_role", "reception"}}, {{"c_role", "4"}, {"n_role", "doctor"}}});
        server.answerRows(2732, {{{"c_permission", "1008"}, {"n_permission", "users"}}});
        server.answerRows(2445, {{{"c_permission", "1008"}, {"n_permission", "users"}},
                                 {{"c_permission", "1050"}, {"n_permission", "main menu"}}});
    }
    // Support mode is turned off again, since one test switches it on.
    void TearDown() override {
        Login_Session().supportMode = false;
        AdminFormTest::TearDown();
    }

    // act defaults to 'True'; 'False' makes an inactive account.
    static Row user(const QString& cp, const QString& np, const QString& nu, const QString& act = "True") {
        return {{"cp", cp}, {"np", np}, {"nu", nu}, {"act", act}};
    }
    static DataGrid* grid(QWidget& w, const char* name) {
        auto* g = w.findChild<DataGrid*>(QLatin1String(name));
        EXPECT_TRUE(g) << name;
        return g;
    }
    static QPushButton* button(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    // Reads one field, by index, from every record in the grid's table.
    static QStringList column(DataGrid* g, int field) {
        QStringList out;
        for (int row = 0; row < g->table()->recordCount(); ++row)
            out << g->table()->valueAt(row, field);
        return out;
    }
    // Opens the window, shown, with the requests of the opening forgotten.
    std::unique_ptr<Tusers_f> open() {
        auto window = std::make_unique<Tusers_f>();
        window->show();
        server.clearRequests();
        ui.clear();
        return window;
    }
};

} // namespace

// Showing the window sends four requests in order: users with an empty search and person 0, the
// catalogue, the roles, then the permissions of the first role, 3. User 1 is hidden, so account 40
// is the first row. It becomes current and is copied into the search and code boxes, programState
// and the permission target; the new-user target stays 0.
TEST_F(Users, OpeningLoadsUsersCatalogueRolesAndTheFirstRolesPermissions) {
    Tusers_f window;
    window.show();
    EXPECT_EQ(sent(), (QList<P>{P{"2444", "'','0','12'"}, P{"2446", "'12'"}, P{"2731", "'12'"}, P{"2732", "'3','12'"}}));
    EXPECT_EQ(window.findChild<QLabel*>("L_users_role_permission")->text(), QStringLiteral("3  reception"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Users"));
    // The first user row is current and handed over.
    EXPECT_EQ(box(window, "E_Search_users")->text(), QStringLiteral("ali"));
    EXPECT_EQ(box(window, "E_cp_users")->text(), QStringLiteral("40"));
    EXPECT_EQ(programState().selected_cp, 40);
    EXPECT_EQ(programState().selected_np, QStringLiteral("علی"));
    EXPECT_EQ(programState().selected_nu, QStringLiteral("ali"));
    EXPECT_EQ(usersTargets().permissionPersonCp, 40);
    EXPECT_EQ(usersTargets().newUserPersonCp, 0) << "only a picked person is a new user's target";
}

// The list and its count differ by user 1 between the two modes. The search answer is then
// switched to only user 1 and searched by name with Enter. Outside support mode that row is
// dropped, leaving 0 records. The full answer is restored at the end of each pass.
TEST_F(Users, UserOneIsListedOnlyInTheSupportMode) {
    for (const bool support : {false, true}) {
        SCOPED_TRACE(support);
        Login_Session().supportMode = support;
        Tusers_f window;
        window.show();
        DataGrid* users = grid(window, "DBG_users");
        const QStringList codes = column(users, 0);
        EXPECT_EQ(codes.contains("1"), support);
        EXPECT_EQ(window.findChild<QLabel*>("L_user_count")->text(), QString::number(support ? 3 : 2));
        // Searched by its own name it stays hidden outside the support mode.
        server.answerRows(2444, {user("1", "Support", "admin")});
        box(window, "E_Search_users")->setText("admin");
        QTest::keyClick(box(window, "E_Search_users"), Qt::Key_Return);
        EXPECT_EQ(server.requests().constLast().spParam(), QStringLiteral("'admin','0','12'"));
        EXPECT_EQ(users->table()->recordCount(), support ? 1 : 0);
        server.answerRows(2444, {user("1", "Support", "admin"), user("40", QStringLiteral("علی"), "ali"),
                                 user("41", "Sara", "sara", "False")});
    }
}

// Row 1 is the inactive account, since user 1 is hidden. Its act cell, column 3, is red and an
// active row's is not; column 0 of row 0 has the moneyGreen background.
TEST_F(Users, InactiveAccountsArePaintedRed) {
    auto window = open();
    DataGrid* users = grid(*window, "DBG_users");
    EXPECT_EQ(users->backgroundAt(1, 3), QColor(Qt::red)); // Sara's act cell
    EXPECT_NE(users->backgroundAt(0, 3), QColor(Qt::red));
    EXPECT_EQ(users->backgroundAt(0, 0), moneyGreen);
}

// Enter on the users grid opens that user's permission list. Each typed letter of the person
// search sends a search with the text so far. Enter on a person asks for that person's accounts
// and hides the person list. It also fills the selected boxes, empties the search, closes the
// permission list and sets both targets.
TEST_F(Users, PickingAPersonListsOnlyTheirAccountsAndClosesThePermissionList) {
    auto window = open();
    QTest::keyClick(grid(*window, "DBG_users"), Qt::Key_Return);
    EXPECT_TRUE(grid(*window, "DBG_users_permission")->table()->isActive());

    server.answerRows(2467, {{{"cp", "77"}, {"np", "Maryam"}}});
    server.answerRows(2444, {user("77", "Maryam", "maryam")});
    server.clearRequests();
    QTest::keyClicks(box(*window, "E_Search_Per"), "ma");
    EXPECT_EQ(sent(), (QList<P>{P{"2467", "'m','20','12'"}, P{"2467", "'ma','20','12'"}}));
    DataGrid* persons = grid(*window, "DBG_Per");
    EXPECT_TRUE(persons->isVisible());
    server.clearRequests();
    QTest::keyClick(persons, Qt::Key_Return);
    EXPECT_EQ(sent(), (QList<P>{P{"2444", "'','77','12'"}}));
    EXPECT_FALSE(persons->isVisible());
    EXPECT_EQ(box(*window, "E_selected_cp")->text(), "77");
    EXPECT_EQ(box(*window, "E_selected_np")->text(), "Maryam");
    EXPECT_TRUE(box(*window, "E_Search_Per")->text().isEmpty());
    EXPECT_FALSE(grid(*window, "DBG_users_permission")->table()->isActive());
    EXPECT_EQ(usersTargets().newUserPersonCp, 77);
    EXPECT_EQ(usersTargets().permissionPersonNp, "Maryam");

    // A search that finds nobody hides the person list.
    server.answerRows(2467, {});
    box(*window, "E_Search_Per")->setText("zz");
    EXPECT_FALSE(persons->isVisible());
}

// Enter on the users grid loads the current account's two permissions. With the focus still on the
// users grid, neither F5 nor F6 sends anything, even with Yes queued.
TEST_F(Users, F5GrantsOnlyFromTheCatalogueAndF6RevokesOnlyFromThePermissionList) {
    auto window = open();
    DataGrid* users = grid(*window, "DBG_users");
    users->setFocus();
    QTest::keyClick(users, Qt::Key_Return);
    EXPECT_EQ(sent(), (QList<P>{P{"2445", "'40','12'"}}));
    EXPECT_EQ(window->findChild<QLabel*>("L_user_permission_count")->text(), "2");

    // F5 anywhere else does nothing.
    server.clearRequests();
    QAction* add = window->findChild<QAction*>("MN_add_permission");
    QAction* remove = window->findChild<QAction*>("MN_delete_permission");
    EXPECT_EQ(add->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_F6));
    ui.answers.enqueue(Interaction::Answer::Yes);
    add->trigger();
    remove->trigger();
    EXPECT_TRUE(sent().isEmpty());
    ui.answers.clear();

    // Typing 'insert' filters the catalogue to code 2470. With the focus there, F5 asks for
    // confirmation, then grants the code to account 40 and reloads that account's permissions.
    QTest::keyClicks(box(*window, "E_Search_all_users_permission_itm"), "insert");
    DataGrid* catalogue = grid(*window, "DBG_users_permission_itm");
    EXPECT_TRUE(catalogue->isVisible());
    EXPECT_EQ(catalogue->table()->recordCount(), 1);
    catalogue->setFocus();
    server.answerStatus(2460, "1");
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    add->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"2460", "'40','2470','12'"}, P{"2445", "'40','12'"}}));
    EXPECT_EQ(ui.of("ask").value(0), QStringLiteral(" مجوز \n\r\n\rperson insert\n\r\n\r برای  کاربر \n\r\n\rعلی"
                                                     "\n\r\n\r اضافه شود ؟ "));

    // A refused grant reloads nothing.
    server.clearRequests();
    server.answerStatus(2460, "0", QStringLiteral("مجوز ندارید"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    add->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"2460", "'40','2470','12'"}}));
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("مجوز ندارید")));

    // Record 2 of the permission list is code 1050. F6, with the focus there, revokes it and
    // reloads the list.
    DataGrid* permissions = grid(*window, "DBG_users_permission");
    permissions->setFocus();
    permissions->table()->setRecNo(2);
    server.clearRequests();
    server.answerStatus(2461, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    remove->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"2461", "'40','1050','12'"}, P{"2445", "'40','12'"}}));
}

// The delete button starts disabled. Enter on a permission row copies its code into the delete box
// and its name into the search box, which filters the list to that row, and enables the button.
// The post is checked field by field.
TEST_F(Users, DelPermissionIsArmedByEnterAndPostsTheNamedFields) {
    auto window = open();
    QTest::keyClick(grid(*window, "DBG_users"), Qt::Key_Return);
    QPushButton* del = button(*window, "BB_Del_Permission");
    EXPECT_FALSE(del->isEnabled());
    DataGrid* permissions = grid(*window, "DBG_users_permission");
    permissions->table()->setRecNo(2);
    QTest::keyClick(permissions, Qt::Key_Return);
    EXPECT_EQ(box(*window, "E_c_permission_del")->text(), "1050");
    EXPECT_EQ(box(*window, "E_Search_users_permission")->text(), "main menu");
    EXPECT_EQ(permissions->table()->recordCount(), 1) << "the list is filtered to the name";
    ASSERT_TRUE(del->isEnabled());

    server.clearRequests();
    server.answerStatus(2461, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    del->click();
    ASSERT_EQ(server.requests().size(), 1);
    const test::Request r = server.requests().first();
    EXPECT_EQ(r.field("id"), "2461");
    EXPECT_EQ(r.field("cp"), "40");
    EXPECT_EQ(r.field("c_permission"), "1050");
    EXPECT_EQ(r.field("Login_User_cp"), "12");
    // After the revoke the list stays closed until the next load, and the button is disabled
    // again.
    EXPECT_FALSE(permissions->table()->isActive()) << "emptied until the next load";
    EXPECT_FALSE(del->isEnabled());

    // A code that is not a number is refused on the spot.
    QTest::keyClick(grid(*window, "DBG_users"), Qt::Key_Return);
    box(*window, "E_c_permission_del")->setText("x");
    del->setEnabled(true);
    server.clearRequests();
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    del->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"no condition"});
}

// The reset asks about the name in the search box, then sends the prefix, account 40 and 'ali'
// twice. A blank search box stops both the reset and the password change with a message and no
// request.
TEST_F(Users, ResetPasswordSendsThePrefixTheCodeAndTheNameTwice) {
    auto window = open();
    ui.answers.enqueue(Interaction::Answer::Yes);
    server.answerStatus(2740, "1");
    button(*window, "BB_Reset_Password")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  Reset Password  \n\rali ? "});
    EXPECT_EQ(sent(), (QList<P>{P{"2740", "'TOK','mid','1','2','PC','Machine#IP','12','40','ali','ali'"}}));

    box(*window, "E_Search_users")->setText(" ");
    ui.clear();
    server.clearRequests();
    button(*window, "BB_Reset_Password")->click();
    EXPECT_EQ(ui.messages(), QStringList{" please select user "});
    button(*window, "BB_Change_Password")->click();
    EXPECT_EQ(ui.messages().last(), " no condition no cp and np to create new user ");
    EXPECT_TRUE(sent().isEmpty());
}

// Replaces the registered change-password form with a plain dialog that records what programState
// held when it was built, then renames selected_nu. The test expects the trimmed search text and
// the current account code to be handed over, and the new name to be copied back into the search
// box. The previous factory is restored afterwards.
TEST_F(Users, ChangePasswordHandsTheBoxesToThePasswordDialog) {
    auto window = open();
    box(*window, "E_Search_users")->setText(" typed ");
    QString seenName;
    int seenCp = 0;
    const FormFactory previous = formRegistry().replace(QStringLiteral("Tusers_change_password_f"), [&](QWidget* parent) -> QWidget* {
        seenName = programState().selected_nu;
        seenCp = programState().selected_cp;
        programState().selected_nu = QStringLiteral("renamed");
        auto* dialog = new QDialog(parent);
        dialog->setObjectName("users_change_password_f");
        return dialog;
    });
    ui.answers.enqueue(Interaction::Answer::Yes);
    test::runClosingModal([&] { button(*window, "BB_Change_Password")->click(); });
    formRegistry().replace(QStringLiteral("Tusers_change_password_f"), previous);
    EXPECT_EQ(seenName, "typed");
    EXPECT_EQ(seenCp, 40);
    EXPECT_EQ(box(*window, "E_Search_users")->text(), "renamed");
}

// Without a picked person, the add button shows a message and opens nothing. With the targets set,
// it asks, opens the replaced new-user form with person 77, and then searches the users by the
// name that form left in selected_nu.
TEST_F(Users, ANewUserNeedsAPickedPersonAndTheListThenShowsTheNewName) {
    auto window = open();
    button(*window, "BB_add_user")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("لطفا یک شخص انتخاب نمایید ")});

    usersTargets().newUserPersonCp = 77;
    usersTargets().newUserPersonNp = "Maryam";
    int handedCp = 0;
    const FormFactory previous = formRegistry().replace(QStringLiteral("Tnew_user_f"), [&](QWidget* parent) -> QWidget* {
        handedCp = programState().selected_cp;
        programState().selected_nu = QStringLiteral("maryam");
        auto* dialog = new QDialog(parent);
        dialog->setObjectName("new_user_f");
        return dialog;
    });
    ui.clear();
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    test::runClosingModal([&] { button(*window, "BB_add_user")->click(); });
    formRegistry().replace(QStringLiteral("Tnew_user_f"), previous);
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral(" کاربر جدید برای  \n\r\n\rMaryam\n\r\n\r ؟  ایجاد شود ")});
    EXPECT_EQ(handedCp, 77);
    EXPECT_EQ(sent(), (QList<P>{P{"2444", "'maryam','0','12'"}}));
}

// Record 2 is account 41, and activating role index 1 picks role 4. After confirmation the update
// is sent, then the users and that account's permissions are reloaded, and account 41 stays
// current.
TEST_F(Users, UpdatingARoleKeepsTheSameUserCurrentAndShowsItsPermissions) {
    auto window = open();
    grid(*window, "DBG_users")->table()->setRecNo(2); // Sara
    auto* roles = window->findChild<QComboBox*>("DBLCB_n_role");
    emit roles->activated(1); // doctor
    server.answerStatus(2736, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_update_role_for_user")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  update role for user   ? \n\r41   Sara  sara\n\rdoctor"});
    EXPECT_EQ(sent(), (QList<P>{P{"2736", "'41','4','12'"}, P{"2444", "'','0','12'"}, P{"2445", "'41','12'"}}));
    EXPECT_EQ(box(*window, "E_cp_users")->text(), "41");
}

// Adding and then deleting catalogue code 1008 for role 3 each reload that role's permissions. The
// catalogue search filters locally and updates the count label. Listing the users of the code
// moves to tab 2, with a title naming the code, and sends the code with the user code.
TEST_F(Users, RoleCommands) {
    auto window = open();
    window->findChild<QTabWidget*>()->setCurrentIndex(1);
    // The catalogue's current row is "users" (1008); role 3 is current.
    server.answerStatus(2733, "1");
    server.answerStatus(2734, "1");
    button(*window, "BB_add_permission_role")->click();
    button(*window, "BB_Del_Permission_role")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2733", "'3','1008','12'"}, P{"2732", "'3','12'"}, P{"2734", "'3','1008','12'"},
                                P{"2732", "'3','12'"}}));

    box(*window, "E_Search_permission_itm")->setText("insert");
    EXPECT_EQ(window->findChild<QLabel*>("L_all_permission_count")->text(), "1");
    box(*window, "E_Search_permission_itm")->clear();
    EXPECT_EQ(window->findChild<QLabel*>("L_all_permission_count")->text(), "2");

    // "update all users" asks, then says nothing was updated, without a request.
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(*window, "BB_update_roles_all_users")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("   کلیه کاربران با رول  reception بروز خواهند شد ")});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  بروز رسانی انجام نشد  ")});
    EXPECT_TRUE(sent().isEmpty());

    server.answerRows(2738, {{{"cp", "40"}, {"np", "Ali"}}});
    button(*window, "BB_all_users_for_permission_role")->click();
    auto* tabs = window->findChild<QTabWidget*>();
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(tabs->tabText(2), "Users for  1008 users");
    EXPECT_EQ(server.requests().constLast().spParam(), "'1008','12'");
}

// With no role chosen and no focus on the users grid, the command shows two messages and sends
// nothing. Once role index 0 is chosen and the users grid has focus, it copies account 40's
// permissions to role 3 and ends with a message.
TEST_F(Users, CopyToARoleWarnsFirstAndNeedsTheUsersGridAndARole) {
    auto window = open();
    window->findChild<QAction*>("MN_copy_to_role")->trigger();
    EXPECT_EQ(ui.messages(),
              (QStringList{QStringLiteral(" کلیه مجوز های رول قبلی حذف خواهند شد و   کلیه مجوزهای شخص جایگزین خواهند شد "
                                          "\n\r2739"),
                           QStringLiteral(" رول مقصد انتخاب شود و روی شخص مورد نظر کلیک نمایید \n\r2739")}));
    EXPECT_TRUE(sent().isEmpty());

    emit window->findChild<QComboBox*>("DBLCB_n_role")->activated(0);
    grid(*window, "DBG_users")->setFocus();
    server.answerStatus(2739, "1");
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    window->findChild<QAction*>("MN_copy_to_role")->trigger();
    EXPECT_EQ(sent(), (QList<P>{P{"2739", "'40','3','12'"}}));
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" مجوز های رول چک شود "));
}

// An empty name list leaves the file absent. Each non-empty answer rewrites the file, so after the
// last answer only 'maryam' remains, one name per line.
TEST_F(Users, TheUserNameListFileIsReplacedOnlyWhenNamesCameBack) {
    auto window = open();
    QFile file(userListPath());
    server.answerRows(2449, {});
    window->findChild<QAction*>("MN_user_list_file")->trigger();
    EXPECT_FALSE(file.exists());
    server.answerRows(2449, {{{"nu", " ali "}}, {{"nu", "sara"}}});
    window->findChild<QAction*>("MN_user_list_file")->trigger();
    server.answerRows(2449, {{{"nu", "maryam"}}});
    window->findChild<QAction*>("MN_user_list_file")->trigger();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "maryam\n");
    EXPECT_TRUE(ui.messages().last().endsWith(" File Create "));
}

// Closing saves the place file and reloads the logged-in user's rights with the bare user code.
// The main tables' permission set is filled from that answer.
TEST_F(Users, ClosingKeepsThePlaceAndReloadsTheLoggedInUsersRights) {
    server.answerRows(1001, test::permissionRows({"1008", "2470"}));
    {
        auto window = open();
        window->move(30, 40);
        window->reject();
    }
    EXPECT_EQ(sent(), (QList<P>{P{"1001", "12"}}));
    EXPECT_EQ(mainTables().CDS_users_permission.recordCount(), 2);
    QFile place(dir.path() + "/Temp/users_f/users_f_Location_Size.txt");
    EXPECT_TRUE(place.exists());
}

// A right click on the top panel, the person search box or any list opens the window's menu where it was,
// and asks the server nothing.
TEST_F(Users, ARightClickOnThePanelOrAListOpensTheMenuWhereItWas) {
    auto window = open();
    auto* menu = window->findChild<QMenu*>("PopupMenu1");
    ASSERT_TRUE(menu);
    // The top panel, the person search box and every list that should open the shared menu.
    const char* const places[] = {"Panel_top",
                                  "E_Search_Per",
                                  "DBG_users",
                                  "DBG_users_permission",
                                  "DBG_users_permission_itm",
                                  "DBG_Per",
                                  "DBG_all_per",
                                  "DBG_users_role_itm",
                                  "DBG_users_role_permission",
                                  "DBG_permission_itm",
                                  "DBG_all_users_for_one_permission"};
    for (const char* name : places) {
        SCOPED_TRACE(name);
        auto* clicked = window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(clicked);
        // A list takes the click on its viewport, below its header.
        QWidget* origin = clicked;
        if (auto* list = qobject_cast<DataGrid*>(clicked))
            origin = list->viewport();
        EXPECT_TRUE(rightClickOpensAtTheClick(menu, origin, QPoint(6, 4)));
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// grant reloads the permission set from a scripted answer and clears the messages. opened returns
// the object name of the modal the action opened, or empty if there was none. 10081 must not count
// as 1008, so with it both routes show a message and open nothing; with 1008 both open the window
// silently.
TEST_F(Users, OpensFromTheLauncherAndTheMenuOnlyForTheExactCode) {
    // The window reloads the rights when it closes: the server keeps answering the same set.
    auto grant = [&](const QStringList& codes) {
        server.answerRows(1001, test::permissionRows(codes));
        reloadPermissionSet(mainTables());
        ui.clear();
    };
    auto opened = [](const std::function<void()>& action) {
        QString seen;
        test::runClosingModal(action, [&](QWidget* w) { seen = w->objectName(); });
        return seen;
    };
    const LauncherButton* launcher = findLauncherButton(QStringLiteral("BB_1008"));
    ASSERT_NE(launcher, nullptr);
    Tmf mf;
    QAction* item = mf.findChild<QAction*>("MN_User");
    ASSERT_NE(item, nullptr);

    grant({"10081", "1050"});
    EXPECT_EQ(opened([&] { openLauncherButton(*launcher); }), QString());
    EXPECT_EQ(opened([&] { item->trigger(); }), QString());
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[0].contains("1008"));
    EXPECT_EQ(ui.messages()[1], QStringLiteral(" no permission  1008 for user "));

    grant({"1008", "1050"});
    EXPECT_EQ(opened([&] { openLauncherButton(*launcher); }), "users_f");
    EXPECT_EQ(opened([&] { item->trigger(); }), "users_f");
    EXPECT_TRUE(ui.messages().isEmpty());
}

// The catalogue answer lacks the n_permission column that both searches filter on. Typing into
// both searches must give exactly one message naming the list and the column.
TEST_F(Users, AListWithoutAColumnItIsSearchedBySaysWhichListAndColumnOnce) {
    server.answerRows(2446, {Row{{"c_permission", "2461"}, {"descr", "revoke"}}});
    auto window = open();
    QLineEdit* search = box(*window, "E_Search_all_users_permission_itm");
    search->setFocus();
    QTest::keyClicks(search, "ab");
    QTest::keyClicks(box(*window, "E_Search_permission_itm"), "c");
    EXPECT_EQ(ui.messages(), QStringList{" پاسخ سرور برای فهرست «همه مجوزها» ستون «n_permission» را ندارد "});
}

/*
 * Declares the administrator's users dialog, built as a top panel over a tab widget (m_pages) with
 * a users page and a roles page, plus a popup menu behind m_menuButton. Each page's grids show one
 * of the nine DataSet members, and the grids and edits are kept as pointers so the private
 * handlers can reach them after construction. Handlers are grouped by the page or menu they serve:
 * users and their permissions, accounts, roles, and popup menu commands.
 */
#pragma once

#include "core/ui/application.h"

#include <QDialog>

// Forward declarations are enough because every widget member is held by pointer, so this header
// needs none of the widget headers.
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace kv {

// The same holds for these data and grid types: the pointer members and the makeGrid signature
// need only the names.
class DataGrid;
class DataSet;
class FieldBinder;
class Filter;
class TableView;

// The administrator's window of users, their permissions and roles: persons
// become users, passwords are set and reset, permission codes are granted and
// revoked one by one or through roles.
class Tusers_f : public QDialog {
    Q_OBJECT
public:
    explicit Tusers_f(QWidget* parent = nullptr);
    ~Tusers_f() override;

    // QDialog routes accept, reject and close through done, so overriding it lets the window act
    // at every way of closing.
    void done(int result) override;

protected:
    // Gets the events of any object this dialog was installed on as a filter; returning true stops
    // the event there.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    QWidget* buildTopPanel();
    QWidget* buildUsersPage();
    QWidget* buildRolesPage();
    // Returns the grid it makes so the caller can keep it in one of the grid members below.
    DataGrid* makeGrid(const char* name, DataSet* table, QWidget* parent);
    void buildPopupMenu();

    // Users and their permissions
    void loadUsers(QString userName, QString personCp);
    void usersScrolled();
    bool hasUserRow() const;
    QString userValue(const char* field) const;
    void searchUsers();
    void searchPersons(bool byEnter);
    void searchAllPersons(bool byEnter);
    void pickPerson(DataSet& from);
    void showOver(DataGrid* grid, QWidget* area);
    void DBG_usersDblClick();
    void markPermissionForDeletion(bool byEnter);
    void deleteMarkedPermission();
    void searchCatalogue(const QString& text);
    void Add_Permission_To_User();
    void Delete_Permission_Of_User();

    // Accounts
    void addUser();
    void openUserPermissions();
    void updateUserRole();
    void changePassword();
    void resetPassword();

    // Roles
    void buildRoleChoice();
    int chosenRole() const;
    QString chosenRoleName() const;
    void BB_Role_permissionClick();
    void addPermissionToRole();
    void removePermissionFromRole();
    void searchRoleCatalogue(const QString& text);
    void updateAllUsersOfRole();
    void BB_all_users_for_permissionClick();

    // Popup menu
    void writeUserListFile();
    void copyPermissionsToRole();

    void setFilterOf(DataSet& table, const Filter& filter);
    QString locationSizePath() const;

    // The trailing comments give the object names the data sets are known by.
    DataSet* m_users = nullptr;              // CDS_users
    DataSet* m_userPermissions = nullptr;    // CDS_users_permission
    DataSet* m_catalogue = nullptr;          // CDS_users_permission_itm
    DataSet* m_roles = nullptr;              // CDS_users_role_itm
    DataSet* m_rolePermissions = nullptr;    // CDS_users_role_permission
    DataSet* m_usersForPermission = nullptr; // CDS_all_users_for_one_permission
    DataSet* m_persons = nullptr;            // CDS_per
    DataSet* m_roleChoice = nullptr;         // CDS_users_role
    DataSet* m_userNames = nullptr;          // CDS_User_List
    TableView* m_allPersons = nullptr;       // the main window's person list, this window's view
    FieldBinder* m_userLabels = nullptr;
    // Held by value, so its complete type has to be visible here, unlike the pointer members,
    // which need only forward declarations.
    FirstShowLoad m_firstShow;
    bool m_loadingUsers = false;

    QTabWidget* m_pages = nullptr;
    QWidget* m_usersPage = nullptr;
    QLineEdit* m_searchUsers = nullptr;
    QLineEdit* m_userCode = nullptr;
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_searchPerson = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_searchUserPermission = nullptr;
    QLineEdit* m_permissionToDelete = nullptr;
    QLineEdit* m_searchCatalogue = nullptr;
    QLineEdit* m_searchRoleCatalogue = nullptr;
    QLabel* m_userCount = nullptr;
    QLabel* m_userPermissionCount = nullptr;
    QLabel* m_catalogueCount = nullptr;
    QLabel* m_roleLabel = nullptr;
    QComboBox* m_roleBox = nullptr;
    QPushButton* m_deletePermission = nullptr;
    QPushButton* m_menuButton = nullptr;
    DataGrid* m_usersGrid = nullptr;
    DataGrid* m_personGrid = nullptr;
    DataGrid* m_allPersonGrid = nullptr;
    DataGrid* m_userPermissionGrid = nullptr;
    DataGrid* m_catalogueGrid = nullptr;     // over the user's permissions
    DataGrid* m_roleCatalogueGrid = nullptr; // the roles page's
    DataGrid* m_rolesGrid = nullptr;
    DataGrid* m_rolePermissionGrid = nullptr;
    DataGrid* m_usersForPermissionGrid = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kv

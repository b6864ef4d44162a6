/*
 * Runs a dialog for managing user accounts, the permissions each user holds, and roles with their
 * permissions, using server operations that fill or change a set of DataSets. Picking a person,
 * from the quick search or from the full person list, stores that person in programState and
 * usersTargets and lists that person's users. Scrolling the users list copies the current user
 * into the same shared state, and the new-user, password and permission-editor dialogs opened from
 * here read it. The permission catalogue is loaded once on first show and is shared by an overlay
 * on the users page and a grid on the roles page, so a filter typed on either page applies to
 * both. Closing the dialog saves its place and reloads the session's own permission set.
 */
#include "admin/internal/users_f.h"

#include "admin/internal/usersrules.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tableview.h"
#include "core/net/gateway.h"
#include "core/session/login.h"
#include "core/session/mainstartup.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Separator placed between the parts of a message shown in one box. The newline comes before the
// carriage return.
const QString lfcr = QStringLiteral("\n\r");
const QString choosePerson = QStringLiteral("لطفا یک شخص انتخاب نمایید ");
const QString usersTabCaption = QStringLiteral("     Users       ");
const QString rolesTabCaption = QStringLiteral("     Roles     ");

// Blank or non-numeric text gives 0, and callers treat 0 or less as no choice.
int toInt(const QString& text) {
    return text.trimmed().toInt();
}

// Surrounding spaces are allowed, so " 12 " passes while "" and "12a" fail.
bool isInteger(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// An account is active unless its flag reads false.
bool flagValue(const QString& text) {
    // Text that parseBoolText understands gives its value; any other text falls back to isFlagSet.
    bool ok = false;
    const bool value = parseBoolText(text.trimmed(), ok);
    return ok ? value : isFlagSet(text.trimmed());
}

void paintEveryOtherRow(DataGrid* grid) {
    grid->setAlternateMoneyGreen(true);
}

} // namespace

// The datasets are created first because the page builders bind grids to them. The popup menu is
// built only after every grid exists, because it is attached to each of them.
Tusers_f::Tusers_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("users_f"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("Users"));

    m_users = new DataSet(QStringLiteral("CDS_users"), this);
    m_userPermissions = new DataSet(QStringLiteral("CDS_users_permission"), this);
    m_catalogue = new DataSet(QStringLiteral("CDS_users_permission_itm"), this);
    m_roles = new DataSet(QStringLiteral("CDS_users_role_itm"), this);
    m_rolePermissions = new DataSet(QStringLiteral("CDS_users_role_permission"), this);
    m_usersForPermission = new DataSet(QStringLiteral("CDS_all_users_for_one_permission"), this);
    m_persons = new DataSet(QStringLiteral("CDS_per"), this);
    m_roleChoice = new DataSet(QStringLiteral("CDS_users_role"), this);
    m_userNames = new DataSet(QStringLiteral("CDS_User_List"), this);
    // How messages about a list of the wrong shape name these lists.
    m_users->setCaption(QStringLiteral("کاربران"));
    m_userPermissions->setCaption(QStringLiteral("مجوزهای کاربر"));
    m_catalogue->setCaption(QStringLiteral("همه مجوزها"));
    m_roles->setCaption(QStringLiteral("نقش ها"));
    m_rolePermissions->setCaption(QStringLiteral("مجوزهای نقش"));
    // Text filters on these four tables ignore case.
    for (DataSet* table : {m_users, m_userPermissions, m_catalogue, m_persons})
        table->setFilterCaseInsensitive(true);

    auto* top = buildTopPanel();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildUsersPage(), usersTabCaption);
    m_pages->addTab(buildRolesPage(), rolesTabCaption);
    // The third tab starts with no caption. BB_all_users_for_permissionClick names it once a
    // permission's holders are loaded.
    m_usersForPermissionGrid = makeGrid("DBG_all_users_for_one_permission", m_usersForPermission, nullptr);
    m_pages->addTab(m_usersForPermissionGrid, QString());
    buildPopupMenu();
    popUpMenuOn(m_menu, {top, m_searchPer, m_usersGrid, m_userPermissionGrid, m_catalogueGrid, m_personGrid,
                         m_allPersonGrid, m_rolesGrid, m_rolePermissionGrid, m_roleCatalogueGrid,
                         m_usersForPermissionGrid});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(m_pages, 1);
    // Default size and top-left position. A location saved at an earlier close replaces them on
    // the next line.
    resize(1008, 665);
    move(0, 0);
    restoreLocationSize(this, locationSizePath());
    m_pages->setCurrentIndex(0);

    // Moving the cursor and reloading the rows both push the current user into the shared state
    // through usersScrolled.
    connect(m_users, &DataSet::currentChanged, this, &Tusers_f::usersScrolled);
    connect(m_users, &DataSet::rowsReset, this, &Tusers_f::usersScrolled);
    // Leaving the users page clears the catalogue filter and hides its overlay, so the roles page,
    // whose grid shares m_catalogue, starts with every code.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 0) {
            setFilterOf(*m_catalogue, {});
            m_catalogueGrid->hide();
        }
    });
}

Tusers_f::~Tusers_f() {
    disconnectForDeletion(this);
}

// The parent may be null. Such a grid is reparented when it is added to a tab or a layout.
DataGrid* Tusers_f::makeGrid(const char* name, DataSet* table, QWidget* parent) {
    auto* grid = new DataGrid(table, parent);
    grid->setObjectName(QLatin1String(name));
    return grid;
}

QWidget* Tusers_f::buildTopPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_top"));

    // A width of 0 leaves the box free to stretch, as the name box does in the stretching column
    // 4.
    auto edit = [panel](const char* name, const QString& hint, int width) {
        auto* box = new QLineEdit(panel);
        box->setObjectName(QLatin1String(name));
        box->setPlaceholderText(hint);
        box->setToolTip(hint);
        if (width > 0)
            box->setFixedWidth(width);
        return box;
    };
    m_searchUsers = edit("E_Search_users", QStringLiteral("user name"), 140);
    m_userCode = edit("E_cp_users", QStringLiteral("cp"), 70);
    m_searchPer = edit("E_Search_Per", QStringLiteral("جستجو  و اضافه شخص"), 200);
    m_searchPerson = edit("E_Search_person", QStringLiteral("Search Person"), 160);
    m_selectedCp = edit("E_selected_cp", QString(), 70);
    m_selectedNp = edit("E_selected_np", QString(), 0);
    // These two only display the picked person and cannot be typed into.
    for (QLineEdit* box : {m_selectedCp, m_selectedNp}) {
        box->setReadOnly(true);
        setBaseColour(box, infoBackground);
    }
    // The event filter swaps this blue background for white while the box has focus, and handles
    // Enter in it.
    for (QLineEdit* box : {m_searchUsers, m_searchPer}) {
        setBaseColour(box, skyBlue);
        box->installEventFilter(this);
    }
    m_searchPerson->installEventFilter(this);

    auto* np = new QLabel(panel);
    np->setObjectName(QStringLiteral("DBT_np"));
    auto* nu = new QLabel(panel);
    nu->setObjectName(QStringLiteral("DBT_nu"));
    QFont bold = np->font();
    bold.setBold(true);
    np->setFont(bold);
    nu->setFont(bold);
    // The two bold labels follow the current row of m_users, and usersScrolled refreshes them.
    m_userLabels = new FieldBinder(m_users, this);
    m_userLabels->bind(np, QStringLiteral("np"));
    m_userLabels->bind(nu, QStringLiteral("nu"));

    m_menuButton = formButton(panel, "BB_menu", QStringLiteral("..."));
    m_menuButton->setFixedWidth(30);
    connect(m_menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });

    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(np, 0, 0, 1, 3);
    layout->addWidget(nu, 0, 3, 1, 2);
    layout->addWidget(m_searchUsers, 1, 0);
    layout->addWidget(m_userCode, 1, 1);
    layout->addWidget(m_searchPer, 1, 2);
    layout->addWidget(m_selectedCp, 1, 3);
    layout->addWidget(m_selectedNp, 1, 4);
    layout->addWidget(m_searchPerson, 1, 5);
    layout->addWidget(m_menuButton, 1, 6);
    layout->setColumnStretch(4, 1);

    // Each keystroke searches without moving focus. Enter, handled in eventFilter, searches and
    // also focuses the result grid.
    connect(m_searchPer, &QLineEdit::textChanged, this, [this] { searchPersons(false); });
    connect(m_searchPerson, &QLineEdit::textChanged, this, [this] { searchAllPersons(false); });
    return panel;
}

QWidget* Tusers_f::buildUsersPage() {
    // The page is kept in a member because searchPersons lays the person grid over its whole area.
    m_usersPage = new QWidget;
    auto* page = m_usersPage;

    m_usersGrid = makeGrid("DBG_users", m_users, page);
    // The tooltip is the same number that loadUsers passes to openTable to fill this grid.
    m_usersGrid->setToolTip(QStringLiteral("2444"));
    paintEveryOtherRow(m_usersGrid);
    // Paints a cell red only in a column named act, in any case, whose flag is not true. Every
    // other cell keeps the default colour.
    m_usersGrid->setCellColour([](const DataSet& table, int row, int field) -> std::optional<QColor> {
        if (table.fieldDef(field).name.compare(QLatin1String("act"), Qt::CaseInsensitive) == 0 &&
            !flagValue(table.valueAt(row, field)))
            return QColor(Qt::red);
        return std::nullopt;
    });
    m_userCount = new QLabel(QStringLiteral("0"), page);
    m_userCount->setObjectName(QStringLiteral("L_user_count"));

    m_searchUserPermission = new QLineEdit(page);
    m_searchUserPermission->setObjectName(QStringLiteral("E_Search_users_permission"));
    m_searchUserPermission->installEventFilter(this);
    m_permissionToDelete = new QLineEdit(page);
    m_permissionToDelete->setObjectName(QStringLiteral("E_c_permission_del"));
    m_permissionToDelete->setFixedWidth(90);
    m_deletePermission = formButton(page, "BB_Del_Permission", QStringLiteral("del permission"));
    // Enabled only after Enter marks a code in the permission grid. It is disabled again when
    // focus moves elsewhere inside the dialog or when a delete starts.
    m_deletePermission->setEnabled(false);
    m_deletePermission->installEventFilter(this);
    m_userPermissionCount = new QLabel(QStringLiteral("0"), page);
    m_userPermissionCount->setObjectName(QStringLiteral("L_user_permission_count"));
    m_userPermissionGrid = makeGrid("DBG_users_permission", m_userPermissions, page);
    m_userPermissionGrid->setToolTip(QStringLiteral("2445"));
    paintEveryOtherRow(m_userPermissionGrid);
    // Enter on this grid marks the current code and arms the delete button.
    m_userPermissionGrid->installEventFilter(this);
    m_searchCatalogue = new QLineEdit(page);
    m_searchCatalogue->setObjectName(QStringLiteral("E_Search_all_users_permission_itm"));
    m_searchCatalogue->setPlaceholderText(QStringLiteral("اضافه مجوز"));
    m_searchCatalogue->installEventFilter(this);

    // Laid over the others when they are shown.
    m_catalogueGrid = makeGrid("DBG_users_permission_itm", m_catalogue, page);
    m_catalogueGrid->setToolTip(QStringLiteral("2446"));
    m_catalogueGrid->installEventFilter(this);
    // Stays hidden until searchCatalogue has non-empty text to filter by.
    m_catalogueGrid->hide();
    m_personGrid = makeGrid("DBG_Per", m_persons, page);
    m_personGrid->setToolTip(QStringLiteral("2467"));
    paintEveryOtherRow(m_personGrid);
    m_personGrid->hide();
    // Filtering in the full person list goes through this TableView over the main person table,
    // not through m_persons.
    m_allPersons = new TableView(mainTables().CDS_per, this);
    m_allPersons->table().setFilterCaseInsensitive(true);
    m_allPersonGrid = makeGrid("DBG_all_per", &m_allPersons->table(), page);
    paintEveryOtherRow(m_allPersonGrid);
    m_allPersonGrid->hide();

    auto* addUser = formButton(page, "BB_add_user", QStringLiteral("کاربر جدید"));
    auto* rights = formButton(page, "bb_user_permission", QStringLiteral("حقوق دسترسی"));
    auto* roleCaption = new QLabel(QStringLiteral("User Role :"), page);
    m_roleBox = new QComboBox(page);
    m_roleBox->setObjectName(QStringLiteral("DBLCB_n_role"));
    m_roleBox->setMinimumWidth(180);
    auto* updateRole = formButton(page, "BB_update_role_for_user", QStringLiteral("update user role"));
    auto* change = formButton(page, "BB_Change_Password", QStringLiteral("Change Password"));
    auto* reset = formButton(page, "BB_Reset_Password", QStringLiteral("Reset Password"));
    auto* holders = formButton(page, "BB_all_users_for_permission", QStringLiteral("user permission"));

    auto* left = new QVBoxLayout;
    left->addWidget(m_usersGrid, 1);
    left->addWidget(m_userCount);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(m_searchUserPermission, 1);
    filterRow->addWidget(m_permissionToDelete);
    filterRow->addWidget(m_deletePermission);
    filterRow->addWidget(m_userPermissionCount);
    auto* right = new QVBoxLayout;
    right->addLayout(filterRow);
    right->addWidget(m_userPermissionGrid, 1);
    right->addWidget(m_searchCatalogue);
    auto* grids = new QHBoxLayout;
    grids->addLayout(left, 1);
    grids->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{addUser, rights, roleCaption, m_roleBox, updateRole,
                                                      change, reset, holders})
        buttons->addWidget(w);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);

    connect(m_usersGrid, &DataGrid::activated, this, &Tusers_f::DBG_usersDblClick);
    // Both person grids use the same pick routine, each passing its own table.
    connect(m_personGrid, &DataGrid::activated, this, [this] { pickPerson(*m_persons); });
    connect(m_allPersonGrid, &DataGrid::activated, this, [this] { pickPerson(m_allPersons->table()); });
    // A double click only fills in the code and name. Enter also arms the delete button.
    connect(m_userPermissionGrid, &QAbstractItemView::doubleClicked, this,
            [this] { markPermissionForDeletion(false); });
    // Narrows the user's permissions by name. Empty text clears the filter.
    connect(m_searchUserPermission, &QLineEdit::textChanged, this, [this](const QString& text) {
        setFilterOf(*m_userPermissions, containsFilter("n_permission", text));
    });
    connect(m_deletePermission, &QPushButton::clicked, this, &Tusers_f::deleteMarkedPermission);
    connect(m_searchCatalogue, &QLineEdit::textChanged, this, &Tusers_f::searchCatalogue);
    // Add_Permission_To_User acts only while the catalogue grid has focus, which activation gives
    // it. The overlay then closes whether or not the code was added.
    connect(m_catalogueGrid, &DataGrid::activated, this, [this] {
        Add_Permission_To_User();
        m_catalogueGrid->hide();
    });
    connect(addUser, &QPushButton::clicked, this, &Tusers_f::addUser);
    connect(rights, &QPushButton::clicked, this, &Tusers_f::openUserPermissions);
    connect(updateRole, &QPushButton::clicked, this, &Tusers_f::updateUserRole);
    connect(change, &QPushButton::clicked, this, &Tusers_f::changePassword);
    connect(reset, &QPushButton::clicked, this, &Tusers_f::resetPassword);
    connect(holders, &QPushButton::clicked, this, &Tusers_f::BB_all_users_for_permissionClick);
    // Copies the chosen role's c_role into the one-row m_roleChoice record, where chosenRole and
    // chosenRoleName read it. The row index matches m_roles because the box's model is m_roles
    // itself. Posting and then editing again keeps the record ready for the next pick.
    connect(m_roleBox, &QComboBox::activated, this, [this](int row) {
        if (row < 0 || row >= m_roles->recordCount() || !m_roleChoice->isActive())
            return;
        m_roleChoice->edit();
        m_roleChoice->setValue(m_roleChoice->fieldIndex(u"c_role"),
                               m_roles->valueAt(row, m_roles->fieldIndex(u"c_role")));
        m_roleChoice->post();
        m_roleChoice->edit();
    });
    return page;
}

QWidget* Tusers_f::buildRolesPage() {
    auto* page = new QWidget;
    m_rolesGrid = makeGrid("DBG_users_role_itm", m_roles, page);
    m_rolesGrid->setToolTip(QStringLiteral("2731"));
    auto* rolePermission = formButton(page, "BB_Role_permission", QStringLiteral("Role permission"));
    m_roleLabel = new QLabel(page);
    m_roleLabel->setObjectName(QStringLiteral("L_users_role_permission"));
    m_rolePermissionGrid = makeGrid("DBG_users_role_permission", m_rolePermissions, page);
    m_rolePermissionGrid->setToolTip(QStringLiteral("2732"));
    auto* removePermission = formButton(page, "BB_Del_Permission_role", QStringLiteral("Del Permission"));
    m_searchRoleCatalogue = new QLineEdit(page);
    m_searchRoleCatalogue->setObjectName(QStringLiteral("E_Search_permission_itm"));
    m_catalogueCount = new QLabel(QStringLiteral("0"), page);
    m_catalogueCount->setObjectName(QStringLiteral("L_all_permission_count"));
    // Shares m_catalogue with the users-page overlay, so a filter typed in either search box
    // applies to both grids.
    m_roleCatalogueGrid = makeGrid("DBG_permission_itm", m_catalogue, page);
    m_roleCatalogueGrid->setToolTip(QStringLiteral("2446"));
    auto* addPermission = formButton(page, "BB_add_permission_role", QStringLiteral("add permission"));
    auto* updateAll = formButton(page, "BB_update_roles_all_users", QStringLiteral("update all users"));
    auto* holders =
        formButton(page, "BB_all_users_for_permission_role", QStringLiteral("users for permission"));

    auto* roles = new QVBoxLayout;
    roles->addWidget(m_rolesGrid, 1);
    roles->addWidget(rolePermission);
    roles->addWidget(updateAll);
    auto* rolePermissions = new QVBoxLayout;
    rolePermissions->addWidget(m_roleLabel);
    rolePermissions->addWidget(m_rolePermissionGrid, 1);
    rolePermissions->addWidget(removePermission);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchRoleCatalogue, 1);
    searchRow->addWidget(m_catalogueCount);
    auto* catalogue = new QVBoxLayout;
    catalogue->addLayout(searchRow);
    catalogue->addWidget(m_roleCatalogueGrid, 1);
    auto* catalogueButtons = new QHBoxLayout;
    catalogueButtons->addWidget(addPermission);
    catalogueButtons->addWidget(holders);
    catalogue->addLayout(catalogueButtons);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(roles, 2);
    layout->addLayout(rolePermissions, 3);
    layout->addLayout(catalogue, 4);

    // Activating a role row and pressing the button load the same role permissions.
    connect(m_rolesGrid, &DataGrid::activated, this, &Tusers_f::BB_Role_permissionClick);
    connect(rolePermission, &QPushButton::clicked, this, &Tusers_f::BB_Role_permissionClick);
    connect(m_roleCatalogueGrid, &DataGrid::activated, this, &Tusers_f::addPermissionToRole);
    connect(addPermission, &QPushButton::clicked, this, &Tusers_f::addPermissionToRole);
    connect(m_rolePermissionGrid, &DataGrid::activated, this, &Tusers_f::removePermissionFromRole);
    connect(removePermission, &QPushButton::clicked, this, &Tusers_f::removePermissionFromRole);
    connect(m_searchRoleCatalogue, &QLineEdit::textChanged, this, &Tusers_f::searchRoleCatalogue);
    connect(updateAll, &QPushButton::clicked, this, &Tusers_f::updateAllUsersOfRole);
    // The holders buttons on both pages read the catalogue's current row, whichever page filtered
    // it.
    connect(holders, &QPushButton::clicked, this, &Tusers_f::BB_all_users_for_permissionClick);
    return page;
}

void Tusers_f::buildPopupMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    // Items without a key are reached only through the menu. Items with a key also work from the
    // whole window.
    auto item = [this](const char* name, const QString& caption, const QKeySequence& key, auto&& slot) {
        QAction* action = m_menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action); // the key works without the menu open
        }
        connect(action, &QAction::triggered, this, slot);
    };
    item("MN_search_person", QStringLiteral("جستجوی شخص"), {}, [this] {
        m_searchPer->setFocus();
        searchPersons(false);
    });
    // F5 adds a permission only while the catalogue overlay has focus, and does nothing anywhere
    // else.
    item("MN_add_permission", QStringLiteral("اضافه مجوز"), QKeySequence(Qt::Key_F5),
         [this] { Add_Permission_To_User(); });
    // F6 removes a permission only while the user's permission grid has focus.
    item("MN_delete_permission", QStringLiteral("حذف مجوز"), QKeySequence(Qt::Key_F6),
         [this] { Delete_Permission_Of_User(); });
    item("MN_user_list_file", QStringLiteral("ایجاد لیست فایل نام کاربری جهت انتخاب در لاگین"), {},
         [this] { writeUserListFile(); });
    item("MN_copy_to_role", QStringLiteral("کپی مجوز های یک شخص به یک رول"), {},
         [this] { copyPermissionsToRole(); });
}

// ---- opening and closing

void Tusers_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_firstShow([this] { FormShow(); });
}

// Loads every user, then the catalogue, then the roles. The roles must be open before
// buildRoleChoice, because its lookup and the role box read m_roles. The first role's permissions
// are then shown if its c_role is above 0.
void Tusers_f::FormShow() {
    loadUsers(QString(), QStringLiteral("0"));
    openTable(*m_catalogue, 2446, Login_Session().userLast({}));
    if (hasRows(*m_catalogue))
        m_catalogue->first();
    m_catalogueGrid->translateTitles();
    // Both catalogue grids get default columns of 80 with column 1 at 700.
    m_roleCatalogueGrid->setColumnWidths(80, {{1, 700}});
    m_catalogueGrid->setColumnWidths(80, {{1, 700}});
    m_catalogueCount->setText(QString::number(m_catalogue->isActive() ? m_catalogue->recordCount() : 0));
    openTable(*m_roles, 2731, Login_Session().userLast({}));
    if (hasRows(*m_roles))
        m_roles->first();
    m_rolesGrid->translateTitles();
    m_rolesGrid->setColumnWidths(50, {{1, 200}});
    buildRoleChoice();
    if (m_roles->isActive() && toInt(currentText(*m_roles, u"c_role")) > 0)
        BB_Role_permissionClick();
}

QString Tusers_f::locationSizePath() const {
    return windowLocationSizePath(QStringLiteral("users_f"));
}

// Runs for every way the dialog closes. A failed permission reload only warns, and the dialog
// still closes.
void Tusers_f::done(int result) {
    keepLocationSize(this, locationSizePath());
    // Rights may have changed: later checks see the user's current set.
    const QString failure = reloadPermissionSet(mainTables());
    if (!failure.isEmpty())
        interaction().showMessage(QStringLiteral("The user's permissions (1001) could not be loaded.") +
                                  lfcr + failure);
    QDialog::done(result);
}

void Tusers_f::setFilterOf(DataSet& table, const Filter& filter) {
    // A filter on a column the table lacks (a status row came back) is not set.
    if (!filter.isEmpty() && !table.isActive())
        return;
    // An empty filter is always applied and turns filtering off, so clearing also works on a
    // closed table.
    table.setFilter(filter);
    table.setFiltered(!filter.isEmpty());
}

// Enter in each watched box or grid runs that widget's action and is swallowed. Every other event
// is passed on to the base class.
bool Tusers_f::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_searchUsers || watched == m_searchPer) {
        if (type == QEvent::FocusIn)
            setBaseColour(static_cast<QWidget*>(watched), Qt::white);
        else if (type == QEvent::FocusOut)
            setBaseColour(static_cast<QWidget*>(watched), skyBlue);
    }
    if (isEnterPress(event)) {
        if (watched == m_searchUsers) {
            searchUsers();
            return true;
        }
        if (watched == m_searchPer) {
            searchPersons(true);
            return true;
        }
        if (watched == m_searchPerson) {
            searchAllPersons(true);
            return true;
        }
        if (watched == m_searchCatalogue) {
            // Enter moves to the overlay only when there is search text and rows to pick from, but
            // it is swallowed either way.
            if (!m_searchCatalogue->text().trimmed().isEmpty() && hasRows(*m_catalogue))
                m_catalogueGrid->setFocus();
            return true;
        }
        if (watched == m_userPermissionGrid) {
            markPermissionForDeletion(true);
            return true;
        }
    }
    // Entering either search box empties it, and through textChanged that drops its filter.
    // Entering the permission search also clears the marked code, so no stale code is left waiting
    // for deletion.
    if (type == QEvent::FocusIn && (watched == m_searchUserPermission || watched == m_searchCatalogue)) {
        static_cast<QLineEdit*>(watched)->clear();
        if (watched == m_searchUserPermission)
            m_permissionToDelete->clear();
    }
    if (type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // When focus goes to another window or a popup, such as the confirmation box or the menu,
        // the delete button and the overlay are left as they are. Only a focus move inside the
        // dialog resets them.
        const bool leftTheWindow = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (watched == m_deletePermission && !leftTheWindow)
            m_deletePermission->setEnabled(false);
        if (watched == m_catalogueGrid && !leftTheWindow)
            m_catalogueGrid->hide();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- users and their permissions

bool Tusers_f::hasUserRow() const {
    // A status row (three columns) is no user.
    return hasRows(*m_users) && m_users->fieldCount() > 3;
}

// Returns empty text when there is no real user row, so the callers' toInt checks see 0.
QString Tusers_f::userValue(const char* field) const {
    return hasUserRow() ? currentText(*m_users, QString::fromLatin1(field)) : QString();
}

// Reopens m_users through operation 2444 for a user name or a person code.
void Tusers_f::loadUsers(QString userName, QString personCp) {
    {
        // The rows count as scrolled to once the support account is filtered out.
        const QScopedValueRollback loading(m_loadingUsers, true);
        // The old filter is cleared before reopening, so the new rows are not limited by it.
        setFilterOf(*m_users, {});
        openTable(*m_users, 2444, usersParam(userName, personCp));
        // User 1 is the support account: listed only in the support mode.
        if (!Login_Session().supportMode && m_users->isActive() && m_users->hasField(u"cp"))
            setFilterOf(*m_users, Filter::ne(QStringLiteral("cp"), QStringLiteral("1")));
    }
    m_usersGrid->translateTitles();
    m_usersGrid->setColumnWidths(125, {{0, 60}, {1, 40}});
    m_userCount->setText(QString::number(m_users->isActive() ? m_users->recordCount() : 0));
    if (hasRows(*m_users))
        m_users->first();
    // Called directly because the signals raised while loading were ignored by m_loadingUsers.
    usersScrolled();
}

// Copies the current user's nu, cp and np into the search boxes, programState and usersTargets, so
// the password and permission actions work on that user. Nothing happens while loading. For a
// status row, or a row without a cp, only the labels are refreshed.
void Tusers_f::usersScrolled() {
    if (m_loadingUsers)
        return;
    m_userLabels->refresh();
    if (!hasUserRow())
        return;
    const QString cp = currentText(*m_users, u"cp");
    if (cp.isEmpty())
        return;
    const QString nu = currentText(*m_users, u"nu");
    const QString np = currentText(*m_users, u"np");
    ProgramState& state = programState();
    m_searchUsers->setText(nu);
    state.selected_nu = nu;
    m_userCode->setText(cp);
    state.selected_cp = toInt(cp);
    state.selected_np = np;
    // Scrolling moves only the permission target. The new-user target changes only in pickPerson.
    usersTargets().permissionPersonCp = toInt(cp);
    usersTargets().permissionPersonNp = np;
}

void Tusers_f::searchUsers() {
    // Passes person "0", as FormShow does, while pickPerson passes the picked cp.
    loadUsers(m_searchUsers->text().trimmed(), QStringLiteral("0"));
    if (hasRows(*m_users))
        m_usersGrid->setFocus();
}

// Lays the grid over the area by copying its geometry. Both widgets need the same parent for the
// rectangles to match.
void Tusers_f::showOver(DataGrid* grid, QWidget* area) {
    grid->setGeometry(area->geometry());
    grid->raise();
    grid->show();
}

// If quickPersonSearch returns false, the grid is left as it is. If no rows match, the grid is
// hidden. Otherwise the users page is brought forward and the person grid covers all of it.
void Tusers_f::searchPersons(bool byEnter) {
    const QString text = m_searchPer->text();
    if (!quickPersonSearch(*m_persons, text))
        return;
    if (!hasRows(*m_persons)) {
        m_personGrid->hide();
        return;
    }
    m_personGrid->translateTitles();
    m_personGrid->setColumnWidths(100, {{0, 200}});
    m_pages->setCurrentIndex(0);
    m_personGrid->setGeometry(m_usersPage->rect());
    m_personGrid->raise();
    m_personGrid->show();
    if (byEnter)
        m_personGrid->setFocus();
}

// An empty filter hides the grid. Otherwise the grid covers only the users grid, not the whole
// page, and Enter focuses it only when some rows match.
void Tusers_f::searchAllPersons(bool byEnter) {
    const Filter filter = allPersonFilter(m_allPersons->table(), m_searchPerson->text());
    m_allPersons->setFilter(filter);
    if (filter.isEmpty()) {
        m_allPersonGrid->hide();
        return;
    }
    m_allPersonGrid->translateTitles();
    m_pages->setCurrentIndex(0);
    showOver(m_allPersonGrid, m_usersGrid);
    if (byEnter && hasRows(m_allPersons->table()))
        m_allPersonGrid->setFocus();
}

// Makes the picked person both the permission target and the new-user target, then lists that
// person's users. Clearing the two search boxes also fires their textChanged searches.
void Tusers_f::pickPerson(DataSet& from) {
    if (!hasRows(from))
        return;
    const QString cp = currentText(from, u"cp");
    const QString np = currentText(from, u"np");
    m_selectedCp->setText(cp);
    m_selectedNp->setText(np);
    ProgramState& state = programState();
    UsersTargets& targets = usersTargets();
    state.selected_cp = targets.permissionPersonCp = targets.newUserPersonCp = toInt(cp);
    state.selected_np = targets.permissionPersonNp = targets.newUserPersonNp = np;
    loadUsers(QString(), cp);
    m_searchPer->clear();
    m_searchPerson->clear();
    m_personGrid->hide();
    m_allPersonGrid->hide();
    m_usersGrid->setFocus();
    // The permission list belonged to the previous user, so it stays closed until a user row is
    // activated again.
    m_userPermissions->close();
}

// Loads the current user's permissions with operation 2445 and applies again any name filter still
// in the search box. The user's name and cp are then written back into the top boxes.
void Tusers_f::DBG_usersDblClick() {
    if (!hasUserRow())
        return;
    const QString cp = currentText(*m_users, u"cp");
    const QString nu = currentText(*m_users, u"nu");
    m_userPermissionCount->setText(QStringLiteral("0"));
    openTable(*m_userPermissions, 2445, Login_Session().userLast({cp}));
    setFilterOf(*m_userPermissions, containsFilter("n_permission", m_searchUserPermission->text()));
    m_userPermissionGrid->translateTitles();
    m_userPermissionGrid->setColumnWidths(80, {{1, 700}});
    m_userPermissionCount->setText(
        QString::number(m_userPermissions->isActive() ? m_userPermissions->recordCount() : 0));
    m_searchUsers->setText(nu);
    m_userCode->setText(cp);
}

void Tusers_f::markPermissionForDeletion(bool byEnter) {
    if (!hasRows(*m_userPermissions))
        return;
    // The first column must be c_permission. Otherwise the table holds a status row, and the
    // refusal text goes into both boxes instead of a code.
    if (m_userPermissions->fieldCount() == 0 ||
        m_userPermissions->fieldDef(0).name.compare(QLatin1String("c_permission"), Qt::CaseInsensitive) !=
            0) {
        const QString refusal = QStringLiteral("no field c_permission or condition ");
        m_permissionToDelete->setText(refusal);
        m_searchUserPermission->setText(refusal);
        return;
    }
    const QString code = currentText(*m_userPermissions, u"c_permission");
    // Filtering to the name moves the cursor; the code is taken first.
    m_permissionToDelete->setText(code);
    m_searchUserPermission->setText(currentText(*m_userPermissions, u"n_permission"));
    // A double click stops here. Only Enter arms the delete button and moves focus to it.
    if (!byEnter)
        return;
    m_deletePermission->setEnabled(true);
    m_deletePermission->setFocus();
}

// The button is disabled first, so each arming allows one attempt. The code must be an integer,
// and the user cp is read from the current row of m_users at the time of the click.
void Tusers_f::deleteMarkedPermission() {
    m_deletePermission->setEnabled(false);
    if (!interaction().askYesNo(QStringLiteral("  del permission  :  ? ")))
        return;
    const QString code = m_permissionToDelete->text().trimmed();
    if (code.isEmpty() || !isInteger(code)) {
        interaction().showMessage(QStringLiteral("no condition"));
        return;
    }
    const LoginSession& session = Login_Session();
    int result = 0;
    try {
        result = Delete_Permission_Direct(userValue("cp"), code, session.sessionToken, session.userCodeText);
    } catch (const Error&) {
        // A server error is shown and the list is left as it was.
        showEscapedException(std::current_exception());
        return;
    }
    // On success the list is closed rather than reloaded. Activating the user again shows the new
    // set.
    if (result > 0)
        m_userPermissions->close();
}

// An empty text hides the overlay. Otherwise the overlay is laid over the user's permission grid,
// moved 20 pixels left.
void Tusers_f::searchCatalogue(const QString& text) {
    const Filter filter = containsFilter("n_permission", text);
    setFilterOf(*m_catalogue, filter);
    if (filter.isEmpty()) {
        m_catalogueGrid->hide();
        return;
    }
    m_catalogueGrid->setGeometry(m_userPermissionGrid->geometry().translated(-20, 0));
    m_catalogueGrid->raise();
    m_catalogueGrid->show();
}

void Tusers_f::Add_Permission_To_User() {
    // Acts only when the catalogue grid has focus and there is a catalogue row and a real user
    // row. Operation 2460 receives the user cp and the code, and a positive result reloads the
    // user's list.
    if (focusWidget() != m_catalogueGrid || !hasRows(*m_catalogue) || !hasUserRow())
        return;
    if (!interaction().askYesNo(
            addPermissionQuestion(currentText(*m_catalogue, u"n_permission"), userValue("np"))))
        return;
    if (execOperation(2460, Login_Session().userLast(
                                {userValue("cp"), currentText(*m_catalogue, u"c_permission")})) > 0)
        DBG_usersDblClick();
}

void Tusers_f::Delete_Permission_Of_User() {
    // Mirrors Add_Permission_To_User with operation 2461, acting only when the user's permission
    // grid has focus.
    if (focusWidget() != m_userPermissionGrid || !hasRows(*m_userPermissions) || !hasUserRow())
        return;
    if (!interaction().askYesNo(
            deletePermissionQuestion(currentText(*m_userPermissions, u"n_permission"), userValue("np"))))
        return;
    if (execOperation(2461, Login_Session().userLast(
                                {userValue("cp"), currentText(*m_userPermissions, u"c_permission")})) > 0)
        DBG_usersDblClick();
}

// ---- accounts

void Tusers_f::addUser() {
    // Uses the new-user target, which only pickPerson sets, so scrolling the users list does not
    // change whom the account is made for.
    const UsersTargets& targets = usersTargets();
    if (targets.newUserPersonCp <= 0 || targets.newUserPersonNp.isEmpty()) {
        interaction().showMessage(choosePerson);
        m_searchPer->setFocus();
        return;
    }
    if (!interaction().askYesNo(newUserQuestion(targets.newUserPersonNp)))
        return;
    ProgramState& state = programState();
    state.selected_cp = targets.newUserPersonCp;
    state.selected_np = targets.newUserPersonNp;
    Show_new_user_f();
    // Reads whatever selected_nu holds after the new-user dialog returns, and lists the users by
    // that name.
    m_searchUsers->setText(state.selected_nu);
    loadUsers(state.selected_nu, QStringLiteral("0"));
    m_searchUsers->setFocus();
}

void Tusers_f::openUserPermissions() {
    const UsersTargets& targets = usersTargets();
    // Requires the permission target, which both scrolling and picking set.
    if (targets.permissionPersonCp <= 0 || targets.permissionPersonNp.isEmpty()) {
        interaction().showMessage(choosePerson);
        m_searchPer->setFocus();
        return;
    }
    programState().selected_np = targets.permissionPersonNp;
    programState().selected_cp = targets.permissionPersonCp;
    Show_user_permission_f();
}

// Needs a real user row and a chosen role above 0, and returns silently otherwise. After operation
// 2736 succeeds, all users are reloaded, and if the same cp is found its permissions are reloaded
// too.
void Tusers_f::updateUserRole() {
    const QString cp = userValue("cp");
    const int role = chosenRole();
    if (toInt(cp) <= 0 || role <= 0)
        return;
    if (!interaction().askYesNo(updateRoleQuestion(cp, userValue("np"), userValue("nu"), chosenRoleName())))
        return;
    if (execOperation(2736, Login_Session().userLast({cp, QString::number(role)})) <= 0)
        return;
    loadUsers(QString(), QStringLiteral("0"));
    if (m_users->isActive() && m_users->hasField(u"cp") && m_users->locate(QStringLiteral("cp"), cp))
        DBG_usersDblClick();
}

void Tusers_f::changePassword() {
    // Takes the user from the two top boxes, not from the grid row. They hold whatever was typed,
    // or what usersScrolled or DBG_usersDblClick last wrote there.
    const QString userName = m_searchUsers->text().trimmed();
    const QString cp = m_userCode->text().trimmed();
    if (userName.isEmpty() || !isInteger(cp)) {
        interaction().showMessage(QStringLiteral(" no condition no cp and np to create new user "));
        return;
    }
    if (!interaction().askYesNo(QStringLiteral("  Change Password   ? ")))
        return;
    ProgramState& state = programState();
    state.selected_nu = userName;
    state.selected_cp = toInt(cp);
    Show_users_change_password_f();
    m_searchUsers->setText(state.selected_nu);
}

void Tusers_f::resetPassword() {
    const QString userName = m_searchUsers->text().trimmed();
    const QString cp = m_userCode->text().trimmed();
    if (userName.isEmpty() || !isInteger(cp)) {
        interaction().showMessage(QStringLiteral(" please select user "));
        return;
    }
    if (!interaction().askYesNo(resetPasswordQuestion(userName)))
        return;
    ProgramState& state = programState();
    state.selected_nu = userName;
    state.selected_cp = toInt(cp);
    // The cp is passed through toInt, so " 12 " is sent as "12".
    execOperation(2740, resetPasswordParam(QString::number(toInt(cp)), userName));
    m_searchUsers->setText(state.selected_nu);
}

// ---- roles

void Tusers_f::buildRoleChoice() {
    // Rebuilds m_roleChoice as a local one-row record with cp, c_role, and n_role looked up from
    // m_roles by c_role. One empty row is appended, posted and put back into edit, so the role box
    // handler can set c_role straight away.
    m_roleChoice->close();
    m_roleChoice->clearFields();
    m_roleChoice->addField(QStringLiteral("cp"), FieldType::Integer);
    m_roleChoice->addField(QStringLiteral("c_role"), FieldType::Integer);
    const int name = m_roleChoice->addLookupField(QStringLiteral("n_role"), QStringLiteral("c_role"), m_roles,
                                                  QStringLiteral("c_role"), QStringLiteral("n_role"));
    m_roleChoice->fieldDef(name).size = 50;
    m_roleChoice->open();
    m_roleChoice->append();
    m_roleChoice->post();
    m_roleChoice->edit();

    // The box lists m_roles directly, showing column n_role, or column 0 if that field is missing.
    // Index -1 starts the box blank, matching the empty c_role.
    m_roleBox->setModel(new DataSetModel(m_roles, m_roleBox));
    m_roleBox->setModelColumn(qMax(0, m_roles->fieldIndex(u"n_role")));
    m_roleBox->setCurrentIndex(-1);
}

int Tusers_f::chosenRole() const {
    // Gives 0 when the record is closed or no role has been picked yet, because the empty c_role
    // reads as 0.
    return m_roleChoice->isActive() ? toInt(m_roleChoice->value(m_roleChoice->fieldIndex(u"c_role"))) : 0;
}

QString Tusers_f::chosenRoleName() const {
    return m_roleChoice->isActive() ? m_roleChoice->value(m_roleChoice->fieldIndex(u"n_role")) : QString();
}

// Loads the current role's permissions with operation 2732. For a closed role list, or a role code
// of 0 or below, nothing happens and the list shown before stays.
void Tusers_f::BB_Role_permissionClick() {
    if (!m_roles->isActive())
        return;
    const QString role = currentText(*m_roles, u"c_role");
    if (toInt(role) <= 0)
        return;
    openTable(*m_rolePermissions, 2732, Login_Session().userLast({role}));
    m_rolePermissionGrid->translateTitles();
    m_rolePermissionGrid->setColumnWidths(80, {{1, 380}});
    m_roleLabel->setText(roleLabel(role, currentText(*m_roles, u"n_role")));
}

// Takes the current catalogue row, which may have been filtered from either page's search box. A
// blank or non-numeric role or code reads as 0 and stops here.
void Tusers_f::addPermissionToRole() {
    const QString role = currentText(*m_roles, u"c_role");
    const QString code = currentText(*m_catalogue, u"c_permission");
    if (toInt(role) <= 0 || toInt(code) <= 0)
        return;
    if (execOperation(2733, Login_Session().userLast({role, code})) > 0)
        BB_Role_permissionClick();
}

void Tusers_f::removePermissionFromRole() {
    const QString role = currentText(*m_roles, u"c_role");
    const QString code = currentText(*m_rolePermissions, u"c_permission");
    if (toInt(role) <= 0 || toInt(code) <= 0)
        return;
    if (execOperation(2734, Login_Session().userLast({role, code})) > 0)
        BB_Role_permissionClick();
}

void Tusers_f::searchRoleCatalogue(const QString& text) {
    setFilterOf(*m_catalogue, containsFilter("n_permission", text));
    // The count is refreshed after each filter change.
    m_catalogueCount->setText(QString::number(m_catalogue->isActive() ? m_catalogue->recordCount() : 0));
}

// Needs an open role list and a role above 0. After confirmation it only shows a message, and no
// operation is sent.
void Tusers_f::updateAllUsersOfRole() {
    if (!m_roles->isActive() || toInt(currentText(*m_roles, u"c_role")) <= 0)
        return;
    if (!interaction().askYesNo(updateAllUsersQuestion(currentText(*m_roles, u"n_role"))))
        return;
    // The server offers no such update: say so rather than pretend.
    interaction().showMessage(QStringLiteral("  بروز رسانی انجام نشد  "));
}

// Loads the holders of the current catalogue code with operation 2738. If the open failed, the
// third tab is shown with an empty caption. An empty result leaves the tabs as they are. Otherwise
// the tab gets a caption with the code and name and is brought forward.
void Tusers_f::BB_all_users_for_permissionClick() {
    if (!hasRows(*m_catalogue))
        return;
    const QString code = currentText(*m_catalogue, u"c_permission");
    const QString name = currentText(*m_catalogue, u"n_permission");
    openTable(*m_usersForPermission, 2738, Login_Session().userLast({code}));
    const int tab = m_pages->indexOf(m_usersForPermissionGrid);
    if (!m_usersForPermission->isActive()) {
        m_pages->setTabText(tab, QString());
        m_pages->setCurrentIndex(tab);
        return;
    }
    if (m_usersForPermission->isEmpty())
        return;
    m_usersForPermissionGrid->translateTitles();
    m_usersForPermissionGrid->setColumnWidths(100, {{1, 300}});
    m_pages->setTabText(tab, usersForPermissionCaption(code, name));
    m_pages->setCurrentIndex(tab);
}

// ---- popup menu

void Tusers_f::writeUserListFile() {
    // Fetches the names with operation 2449 and writes them to userListPath. QSaveFile replaces
    // the file only on commit, so a failed write leaves any earlier file in place.
    openTable(*m_userNames, 2449, Login_Session().userLast({}));
    if (!hasRows(*m_userNames))
        return;
    const QString path = userListPath();
    // Missing folders are created first. A failure there shows up when the file is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(userListFileText(*m_userNames).toUtf8()) < 0 ||
        !file.commit()) {
        interaction().showMessage(path + lfcr + file.errorString());
        return;
    }
    interaction().showMessage(QDir::toNativeSeparators(path) + lfcr + QStringLiteral(" File Create "));
}

// The first message is shown before any check, so it appears even when the checks then refuse. The
// action needs focus on the users grid, a role chosen in the box and a real user row. It then
// sends operation 2739 with the user cp and the role.
void Tusers_f::copyPermissionsToRole() {
    interaction().showMessage(QStringLiteral(
        " کلیه مجوز های رول قبلی حذف خواهند شد و   کلیه مجوزهای شخص جایگزین خواهند شد \n\r2739"));
    if (focusWidget() != m_usersGrid || chosenRole() <= 0 || !hasUserRow()) {
        interaction().showMessage(
            QStringLiteral(" رول مقصد انتخاب شود و روی شخص مورد نظر کلیک نمایید \n\r2739"));
        return;
    }
    if (!interaction().askYesNo(copyToRoleQuestion(userValue("np"), chosenRoleName())))
        return;
    if (execOperation(2739, Login_Session().userLast({userValue("cp"), QString::number(chosenRole())})) > 0)
        interaction().showMessage(QStringLiteral(" مجوز های رول چک شود "));
}

} // namespace kv

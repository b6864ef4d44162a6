/*
 * Shows the persons list in m_per and runs the commands for its current row. m_per is filled by
 * server searches: free text (2468), fields plus insurance (3302), or the quick-person lookup. The
 * grid then gets translated titles and any saved column layout. Row commands copy cp and np into
 * the program state, open another window and then search the selected person again, so the list
 * shows whoever that window chose. Insert, delete, numbering and import each check a permission
 * code. Bounds, the search-on-change flag and the refresh timer are read from an option file at
 * construction and written back in one update on close.
 */
#include "persons/internal/per_f.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/excel/excelimport.h"
#include "core/net/spparam.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/session/sessionrecords.h"
#include "core/ui/datagrid.h"
#include "core/ui/excelcommands.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"
#include "core/ui/wraplayout.h"
#include "persons/internal/perlistrules.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

QString optionFolder() {
    return windowTempFolder(QStringLiteral("Per_F"));
}

// The saved column layout. setCaptions applies it when the file exists, and the two grid-config
// menu commands write it and delete it.
QString gridFile() {
    return gridLayoutFilePath(QStringLiteral("per_f"), QStringLiteral("DBG_Per"));
}

// CDS_Filter gets its lookup fields only on first use. Its c_insura field is both the insurance
// combo's binding and the code fieldSearch sends.
DataSet& filterRecord() {
    MainTables& t = mainTables();
    if (!t.CDS_Filter.isActive())
        Create_CDS_Filter_Lookup_Fields(t);
    return t.CDS_Filter;
}

QString userCode() {
    return Login_Session().userCodeText;
}

} // namespace

TPer_F::TPer_F(QWidget* parent) {
    setObjectName(QStringLiteral("Per_F"));
    setWindowTitle(QStringLiteral("اشخاص"));
    setLayoutDirection(Qt::RightToLeft);

    // m_per is owned by the window and is the one data set that every search fills and every row
    // command reads.
    m_per = new DataSet(QStringLiteral("CDS_per"), this);

    // Makes a named line edit with a placeholder. The object name is kept because the grid-layout
    // and menu helpers work by name.
    auto edit = [this](const char* name, const QString& hint) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setPlaceholderText(hint);
        return e;
    };

    // Top bar.
    m_search = edit("E_Search", QStringLiteral("Search"));
    m_searchOnChange = new QCheckBox(this);
    m_searchOnChange->setObjectName(QStringLiteral("CB_Search_On_Change"));
    QPushButton* bbSearch = formButton(this, "BB_Search", QStringLiteral("Search"));
    QPushButton* bbCancel = formButton(this, "BB_Cancel", QStringLiteral("Cancel"));
    QPushButton* bbInsert =
        formButton(this, "BB_Insert", QStringLiteral("Insert"), QStringLiteral("Insert Add"));
    QPushButton* bbEdit = formButton(this, "BB_Edit", QStringLiteral("Edit"), QStringLiteral("Update Edit"));
    QPushButton* bbDel = formButton(this, "BB_Del", QStringLiteral("Delete"), QStringLiteral("Delete"));
    QPushButton* bbPrint = formButton(this, "BB_Print", QStringLiteral("Print"));
    QPushButton* bbFirst = formButton(this, "BB_First", QStringLiteral("|<"));
    QPushButton* bbPrior = formButton(this, "BB_Prior", QStringLiteral("<"));
    QPushButton* bbNext = formButton(this, "BB_Next", QStringLiteral(">"));
    QPushButton* bbLast = formButton(this, "BB_Last", QStringLiteral(">|"));
    QPushButton* bbDescr = formButton(this, "BB_Show_Descr", QStringLiteral("Description"));
    QPushButton* bbSms = formButton(this, "BB_SMS", QStringLiteral("SMS"));
    m_num = edit("E_Num", QStringLiteral("Max Num"));
    m_minNum = edit("E_Min_Num", QStringLiteral("Min Num"));
    m_fillNum = new QCheckBox(this);
    m_fillNum->setObjectName(QStringLiteral("CB_Fill_Num"));
    m_fillNum->setToolTip(QStringLiteral("Fill Num"));
    m_quick = edit("E_Search_Per_From_Server", QStringLiteral("جستجو"));
    m_quick->setAlignment(Qt::AlignCenter);
    m_quick->setToolTip(
        QStringLiteral("جستجوی شخص   -    اضافه کردن شخص   نام,نام خانوادگی,پدر,کدملی,موبایل   -   "
                       "گزارش ثبت یک تاریخ اپراتور"));
    QPushButton* bbMenu = formButton(this, "BB_Menu", QStringLiteral("..."));
    m_search->setMinimumWidth(160);
    m_quick->setMinimumWidth(220);
    m_num->setMinimumWidth(70);
    m_minNum->setMinimumWidth(70);
    bbMenu->setFixedWidth(40);

    // The tools wrap onto a second line on a narrow screen rather than widen the window past it.
    auto* top = new WrapLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_search, m_searchOnChange, bbSearch, bbCancel, bbInsert, bbEdit, bbDel, bbPrint, bbFirst,
             bbPrior, bbNext, bbLast, bbDescr, bbSms, m_num, m_minNum, m_fillNum, m_quick, bbMenu})
        top->addWidget(w);

    // The grid on its single tab.
    auto* tabs = new QTabWidget(this);
    auto* listPage = new QWidget(tabs);
    tabs->addTab(listPage, QStringLiteral("لیست"));
    m_grid = new DataGrid(m_per, listPage);
    m_grid->setObjectName(QStringLiteral("DBG_Per"));
    setBaseColour(m_grid, infoBackground);
    m_grid->setAlternateMoneyGreen(true);
    m_grid->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    auto* pageLayout = new QVBoxLayout(listPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_grid);

    // Bottom bar: search by fields.
    auto* bottomBar = new QWidget(this);
    bottomBar->setAutoFillBackground(true);
    setBaseColour(bottomBar, skyBlue);
    auto* bottom = new WrapLayout(bottomBar);
    // A caption stays beside its box when the bar wraps.
    const auto captioned = [bottom, bottomBar](const QString& caption, QWidget* box) {
        auto* pair = new QWidget(bottomBar);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(caption, pair));
        row->addWidget(box);
        bottom->addWidget(pair);
    };
    // The order matters: fieldSearch builds PersonFieldSearch from m_fields by index, in the order
    // number, national code, insurance number, first name, last name, father.
    const char* fieldNames[6] = {"E_number", "E_nid", "E_insura_num", "E_fname", "E_lname", "E_father"};
    const QString fieldCaptions[6] = {QStringLiteral("شماره"),        QStringLiteral("کد ملی"),
                                      QStringLiteral("شماره بیمه"),   QStringLiteral("نام"),
                                      QStringLiteral("نام خانوادگی"), QStringLiteral("پدر")};
    for (int i = 0; i < 6; ++i) {
        m_fields[i] = edit(fieldNames[i], {});
        captioned(fieldCaptions[i], m_fields[i]);
        // Every change in any field box runs the 3302 search again, as does closing the insurance
        // list below.
        connect(m_fields[i], &QLineEdit::textChanged, this, [this] { fieldSearch(); });
    }
    m_insura = new LookupCombo(&mainTables().CDS_insura, QStringLiteral("c_insura"),
                               QStringLiteral("n_insura"), this);
    m_insura->setObjectName(QStringLiteral("DBLCB_n_insura"));
    m_insura->setMaxVisibleItems(30);
    m_insura->bindTo(&filterRecord(), QStringLiteral("c_insura"));
    captioned(QStringLiteral("بیمه"), m_insura);
    connect(m_insura, &LookupCombo::closedUp, this, [this] { fieldSearch(); });
    QPushButton* bbInsert2 = formButton(this, "BB_Insert_2", QStringLiteral("جدید"));
    QPushButton* bbUpdate2 = formButton(this, "BB_Update_2", QStringLiteral("ویرایش"));
    QPushButton* bbSearch2 = formButton(this, "BB_Search_2", QStringLiteral("3302  جستجو"));
    QPushButton* bbCancel2 = formButton(this, "BB_Cancel_2", QStringLiteral("لغو پارامتر های جستجو"));
    for (QPushButton* b : {bbInsert2, bbUpdate2, bbSearch2, bbCancel2})
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(tabs, 1);
    layout->addWidget(bottomBar);

    // The window's menu.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Per"));
    // Builds a named menu action with its keys and slot, and returns it so the import entry can be
    // hidden later.
    auto item = [this](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = addMenuItem(this, m_menu, name, text, keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 10))); });
    item("MN_Insert", QStringLiteral("Insert"), QKeySequence(Qt::Key_F5), [this] { insertFull(); });
    item("MN_Del", QStringLiteral("Del"), QKeySequence(Qt::Key_F6), [this] { deletePerson(); });
    item("MN_Description", QStringLiteral("Description"), QKeySequence(Qt::ALT | Qt::Key_D),
         [this] { showNotes(); });
    // "All Person" is the free-text search with all set to true. The search button uses false.
    item("MN_All_Person", QStringLiteral("All Person"), {}, [this] { freeTextSearch(true); });
    // These row windows do nothing while m_per has no rows.
    item("MN_Insura_Ceiling", QStringLiteral("محدودیت بیمه"), {},
         [this] { rowWindow(&Show_insura_ceiling_f, true); });
    item("MN_Ser_Restriction", QStringLiteral("محدودیت سرویس"), {},
         [this] { rowWindow(&Show_ser_restriction_f, true); });
    item("MN_Num_Branch", QStringLiteral("شماره پرونده درشعبات"), {}, [this] { numbersPerBranch(); });
    item("MN_Per_Sub", QStringLiteral("زیر  مجموعه اشخاص"), {}, [] { Show_per_sub_f(); });
    item("MN_Base_Table", QStringLiteral("جدول پایه"), {}, [] { Show_combobox_f(); });
    item("MN_New_User", QStringLiteral("تعریف کاربر"), {}, [this] { newUser(); });
    // Called between the other entries, so the Print submenu sits at this place in the menu.
    buildPrintMenu();
    item("MN_Export_Excel", QStringLiteral("Export To Excel"), {}, [this] { exportList(false); });
    item("MN_Export_Excel_New", QStringLiteral("Export To Excel New"), {}, [this] { exportList(true); });
    m_import = item("MN_Import_Excel_New", QStringLiteral("Import From Excel New"), {},
                    [this] { importFromExcel(); });
    item("MN_Save_Grid", QStringLiteral("Save    DBGrid Config"), {}, [this] { saveGridConfig(); });
    item("MN_Delete_Grid", QStringLiteral("Delete DBGrid Config"), {}, [this] { deleteGridConfig(); });
    // The folder is always opened. When the file exists, the window is closed first, so its close
    // handling runs before the file is opened for editing.
    item("MN_Config_File", QStringLiteral("Config File"), {}, [this] {
        interaction().openPath(optionFolder());
        if (QFileInfo::exists(m_option->fileName())) {
            const QString file = m_option->fileName();
            close();
            interaction().openPath(file);
        }
    });
    item("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });

    // Commands.
    connect(bbSearch, &QPushButton::clicked, this, &TPer_F::BB_SearchClick);
    connect(bbCancel, &QPushButton::clicked, this, [this] { cancelSearch(); });
    connect(bbInsert, &QPushButton::clicked, this, [this] { insertFull(); });
    connect(bbEdit, &QPushButton::clicked, this, [this] { editFull(); });
    connect(m_grid, &DataGrid::activated, this, [this] { editFull(); });
    connect(bbDel, &QPushButton::clicked, this, [this] { deletePerson(); });
    connect(bbPrint, &QPushButton::clicked, this, [this] { printList(1, ReportPreview); });
    connect(bbFirst, &QPushButton::clicked, this, [this] { m_per->first(); });
    connect(bbPrior, &QPushButton::clicked, this, [this] { m_per->prior(); });
    connect(bbNext, &QPushButton::clicked, this, [this] { m_per->next(); });
    connect(bbLast, &QPushButton::clicked, this, [this] { m_per->last(); });
    connect(bbDescr, &QPushButton::clicked, this, [this] { showNotes(); });
    connect(bbSms, &QPushButton::clicked, this, [this] { sendSms(); });
    connect(bbMenu, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(bbInsert2, &QPushButton::clicked, this, [this] { insertQuick(); });
    connect(bbUpdate2, &QPushButton::clicked, this, [this] { updateQuick(); });
    connect(bbSearch2, &QPushButton::clicked, this, [this] { fieldSearch(); });
    connect(bbCancel2, &QPushButton::clicked, this, [this] { cancelFieldSearch(); });
    // Typing searches only while the checkbox is checked and the text is not blank.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty() && m_searchOnChange->isChecked())
            BB_SearchClick();
    });
    connect(m_quick, &QLineEdit::textChanged, this, [this] { quickSearch(); });
    // These four boxes get Enter, focus and double-click handling in eventFilter.
    for (QLineEdit* box : {m_search, m_num, m_minNum, m_quick})
        box->installEventFilter(this);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The clicked title turns bold, the previous one normal; the list is not sorted.
        QFont font = m_grid->horizontalHeader()->font();
        font.setBold(true);
        for (int c = 0, n = m_grid->model()->columnCount(); c < n; ++c)
            m_grid->model()->setHeaderData(c, Qt::Horizontal, c == section ? QVariant(font) : QVariant(),
                                           Qt::FontRole);
    });

    // Each tick repeats the free-text search. The timer runs only if the option file says so.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_Refresh"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TPer_F::BB_SearchClick);

    mountWindow(this, parent, QSize(900, 550));

    // Options kept beside the window; sites edit the file by hand.
    m_option = std::make_unique<IniFile>(windowOptionFilePath(QStringLiteral("Per_F")));
    // Without an option file, the window keeps the size from mountWindow, the timer stays stopped,
    // and m_optionRead and m_searchOnChangeOption stay false.
    if (QFileInfo::exists(m_option->fileName())) {
        m_optionRead = true;
        placeWindow(this, readFormBounds(*m_option, normalBounds(this)));
        m_searchOnChangeOption = optionBoolean(*m_option, QStringLiteral("Search_Per_On_Change_Per_F"),
                                               QStringLiteral("Enabled"), false);
        // A missing value counts as 1 second. refreshTimerFromSeconds decides both the interval in
        // milliseconds and whether the timer runs at all.
        const int seconds = optionInteger(*m_option, QStringLiteral("Timer"), QStringLiteral("Second"), 1);
        const RefreshPeriod timer = refreshTimerFromSeconds(seconds);
        m_timer->setInterval(timer.intervalMs);
        if (timer.active)
            m_timer->start();
    }
    // The checkbox always starts unchecked. The option value is kept only in
    // m_searchOnChangeOption and is written back on close.
    m_searchOnChange->setChecked(false);
    // Importing needs its code, held exactly (a longer code that begins with it does not count).
    m_import->setVisible(hasPermission(1094));
    // The list templates see the rows as "Person".
    m_reportPerson = std::make_unique<ReportDataSetRegistration>(QStringLiteral("Person"), m_per);
}

TPer_F::~TPer_F() {
    disconnectForDeletion(this);
}

QSize TPer_F::sizeHint() const {
    return QSize(900, 550);
}

QString TPer_F::rowCp() const {
    return currentText(*m_per, u"cp");
}

QString TPer_F::rowNp() const {
    return currentText(*m_per, u"np");
}

// Public entry that repeats the current free-text search.
void TPer_F::refreshSearch() {
    BB_SearchClick();
}

void TPer_F::BB_SearchClick() {
    freeTextSearch(false);
}

// Only a result with rows moves to the first row and resets the captions. An empty result leaves
// the grid's titles and widths as they were.
void TPer_F::freeTextSearch(bool all) {
    openTable(*m_per, 2468, freeTextSearchParam(m_search->text(), all, userCode()));
    if (hasRows(*m_per)) {
        m_per->first();
        setCaptions();
    }
}

// The insurance code is sent trimmed, or as an empty string when the filter record has no c_insura
// field.
void TPer_F::fieldSearch() {
    const PersonFieldSearch fields{m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(),
                                   m_fields[3]->text(), m_fields[4]->text(), m_fields[5]->text()};
    DataSet& filter = filterRecord();
    const QString cInsura = filter.hasField(u"c_insura") ? filter.value(u"c_insura").trimmed() : QString();
    openTable(*m_per, 3302, fieldSearchParam(fields, cInsura, userCode()));
    setCaptions();
}

void TPer_F::quickSearch() {
    if (quickPersonSearch(*m_per, m_quick->text()))
        setCaptions();
}

// A new code is put into the quick box, whose textChanged runs quickSearch, so the person just
// added is looked up at once.
void TPer_F::quickAddFromSearch(const QString& text) {
    // offerQuickPersonAdd checks 2465 (logged) and asks with the widened text.
    const int cp = offerQuickPersonAdd(text);
    if (cp > 0)
        m_quick->setText(QString::number(cp));
}

// Titles are translated and every column is set to 100 pixels. A saved layout file, when present,
// then overrides these widths.
void TPer_F::setCaptions() {
    if (!hasRows(*m_per))
        return;
    m_grid->translateTitles();
    for (int c = 0, n = m_grid->model()->columnCount(); c < n; ++c)
        m_grid->setColumnWidth(c, 100);
    if (QFileInfo::exists(gridFile()))
        loadGridLayout(*m_grid, gridFile());
}

// Another window reports its choice through selected_cp. A positive code goes into the search box
// and is searched, and zero leaves the list alone.
void TPer_F::searchSelected() {
    if (programState().selected_cp > 0) {
        m_search->setText(QString::number(programState().selected_cp));
        BB_SearchClick();
    }
}

// Both codes are reset to zero first, so a positive selected_cp afterwards can only be the person
// the register window set. With permission 2490 the server then hands out a new file number.
// Without it, the Fill Num box only prompts for a number and moves focus to the number box.
void TPer_F::insertFull() {
    if (!hasPermission(2470)) {
        interaction().showMessage(QStringLiteral("no permission  2470"));
        return;
    }
    ProgramState& state = programState();
    state.person_cp_to_edit = 0;
    state.selected_cp = 0;
    Show_Person_Register_F();
    searchSelected();
    Write_Prog_Log(QStringLiteral("Check users_permission 2490  "));
    if (state.selected_cp > 0 && hasPermission(2490)) {
        const int number = execOperation(2490, newNumberParam(state.selected_cp, userCode()));
        interaction().showMessage(newNumberMessage(QString::number(number)));
    } else if (m_fillNum->isChecked()) {
        interaction().showMessage(fillNumberMessage());
        m_num->setFocus();
    }
    state.person_cp_to_edit = 0;
}

// The row's code, for example "125", becomes person_cp_to_edit = 125 while the register window is
// open, and is reset to 0 after it closes.
void TPer_F::editFull() {
    const QString cp = rowCp();
    if (cp.isEmpty())
        return;
    ProgramState& state = programState();
    state.person_cp_to_edit = cp.toInt();
    Show_Person_Register_F();
    searchSelected();
    state.person_cp_to_edit = 0;
}

void TPer_F::insertQuick() {
    ProgramState& state = programState();
    state.person_cp_to_edit = 0;
    state.selected_cp = 0;
    Show_per_ui_fast_f();
    searchSelected();
    state.person_cp_to_edit = 0;
}

// Unlike insertQuick, this sets selected_cp and selected_np to the row as well, so the fast window
// and the search afterwards both work on that person.
void TPer_F::updateQuick() {
    const QString cp = rowCp();
    if (cp.isEmpty())
        return;
    ProgramState& state = programState();
    state.selected_cp = cp.toInt();
    state.selected_np = rowNp();
    state.person_cp_to_edit = cp.toInt();
    Show_per_ui_fast_f();
    searchSelected();
    state.person_cp_to_edit = 0;
}

// Checks in this order: an open list with a non-blank code, then permission 2469, then the user's
// confirmation. The list is searched again only when 2469 reports success.
void TPer_F::deletePerson() {
    const QString cp = rowCp().trimmed();
    if (!m_per->isActive() || cp.isEmpty())
        return;
    // Deleting needs its permission, as inserting does.
    if (!hasPermission(2469)) {
        interaction().showMessage(noPermissionMessage(2469));
        return;
    }
    if (!interaction().askYesNo(deletePersonQuestion(cp, rowNp())))
        return;
    if (execOperation(2469, deletePersonParam(Login_Session().sessionPrefix, cp)) > 0)
        BB_SearchClick();
}

void TPer_F::showNotes() {
    // toInt gives 0 for an empty or non-numeric code, so a list without a usable row opens
    // nothing.
    const int cp = rowCp().toInt();
    if (!m_per->isActive() || cp == 0)
        return;
    programState().descr_cp = cp;
    programState().descr_np = rowNp();
    Show_per_descr_f();
}

// The text is always cleared and the dialog always opens. Without a usable row, the mobile number
// and person chosen earlier stay in the program state.
void TPer_F::sendSms() {
    ProgramState& state = programState();
    const int cp = rowCp().toInt();
    if (m_per->isActive() && cp != 0) {
        state.sms_mobile = currentText(*m_per, u"mobil");
        state.selected_cp = cp;
        state.selected_np = rowNp();
    }
    state.sms_text.clear();
    Show_sms_send_f();
}

// Copies the current row's code and name into the program state, then calls the given opener. When
// needsRows is true, an empty list opens nothing.
void TPer_F::rowWindow(void (*opener)(), bool needsRows) {
    if (needsRows && !hasRows(*m_per))
        return;
    programState().selected_cp = rowCp().toInt();
    programState().selected_np = rowNp();
    opener();
}

// Checks for a non-empty code itself, then skips rowWindow's own row check.
void TPer_F::numbersPerBranch() {
    if (rowCp().isEmpty())
        return;
    rowWindow(&Show_per_num_branch_f, false);
}

// Opens the user window only for a row with a positive code and a name, and only after the user
// confirms.
void TPer_F::newUser() {
    if (!hasRows(*m_per))
        return;
    const int cp = rowCp().toInt();
    const QString np = rowNp();
    if (cp <= 0 || np.isEmpty())
        return;
    programState().selected_cp = cp;
    programState().selected_np = np;
    if (interaction().askYesNo(personNewUserQuestion(np)))
        Show_new_user_f();
}

// Runs when the Max Num box gains focus. proposedMaxNumber combines 2475's result with the text
// already in the box.
void TPer_F::proposeMax() {
    m_num->setText(proposedMaxNumber(execOperation(2475, QString()), m_num->text()));
}

void TPer_F::proposeMin() {
    m_minNum->setText(proposedMinNumber(execOperation(1551, QString())));
}

// A blank box does nothing. When 2473 succeeds, selected_cp becomes this row, so searchSelected
// shows it with its new number; any other result is reported as a duplicate. searchSelected runs
// even when there was no row or the user declined.
void TPer_F::assignNumber(QLineEdit* box) {
    const QString number = box->text().trimmed();
    if (number.isEmpty())
        return;
    const int cp = rowCp().toInt();
    if (m_per->isActive() && cp != 0) {
        if (interaction().askYesNo(assignNumberQuestion(rowCp(), rowNp(), number))) {
            if (execOperation(2473, assignNumberParam(rowCp(), number, userCode())) > 0)
                programState().selected_cp = cp;
            else
                interaction().showMessage(duplicateNumberMessage());
        }
    }
    searchSelected();
}

void TPer_F::cancelSearch() {
    m_search->clear();
    m_searchOnChange->setChecked(false);
    BB_SearchClick();
}

// Each box that held text emits textChanged and so runs fieldSearch. The insurance code is then
// emptied and the combo redrawn.
void TPer_F::cancelFieldSearch() {
    for (QLineEdit* box : m_fields)
        box->clear();
    DataSet& filter = filterRecord();
    if (filter.hasField(u"c_insura")) {
        filter.edit();
        filter.fieldByName(QStringLiteral("c_insura")).setAsString(QString());
    }
    m_insura->refresh();
}

void TPer_F::saveGridConfig() {
    const QString path = gridFile();
    if (saveGridLayout(*m_grid, path))
        interaction().showMessage(QStringLiteral("Saved To :  ") + path);
}

void TPer_F::deleteGridConfig() {
    const QString path = gridFile();
    if (QFileInfo::exists(path) && QFile::remove(path))
        interaction().showMessage(QStringLiteral(" File :  ") + path + QStringLiteral(" Delete "));
}

// Five submenus; the fifth (BarCode) alone gets a Print entry. Its Alt+B shortcut is added to the
// window's own actions, so it also works while a child widget has focus.
void TPer_F::buildPrintMenu() {
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("MN_Print"));
    const QString lists[5] = {QStringLiteral("List 1"), QStringLiteral("List 2"), QStringLiteral("List 3"),
                              QStringLiteral("List 4"), QStringLiteral("BarCode")};
    for (int slot = 1; slot <= 5; ++slot) {
        QMenu* sub = print->addMenu(lists[slot - 1]);
        sub->setObjectName(QStringLiteral("MN_Print_%1").arg(slot));
        struct Mode {
            const char* caption;
            int mode;
        };
        QList<Mode> modes{{"Show", ReportPreview}, {"Design", ReportDesign}};
        if (slot == 5)
            modes.append({"Print", ReportPrint});
        modes.append({"Target", ReportOpenFolder});
        for (const Mode& m : modes) {
            QAction* action = sub->addAction(QLatin1String(m.caption));
            action->setObjectName(QStringLiteral("MN_Print_%1_%2").arg(slot).arg(QLatin1String(m.caption)));
            if (slot == 5 && m.mode == ReportPrint) {
                action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
                action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                addAction(action);
            }
            connect(action, &QAction::triggered, this,
                    [this, slot, mode = m.mode] { printList(slot, mode); });
        }
    }
}

// The template comes from the slot (1 to 5), and the report reads the rows registered as "Person"
// in the constructor.
void TPer_F::printList(int slot, int mode) {
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("Person"), mode,
                 personListTemplate(slot));
}

// true writes through the XLS exporter and false through the other. Both write m_per to the
// program folder's Export folder.
void TPer_F::exportList(bool xls) {
    const QString root = clientConfig().programFolder;
    if (xls)
        Export_DataSet_To_Excel_Xls(*m_per, root, QStringLiteral("Export"), QStringLiteral("_List_Person_"),
                                    QStringLiteral("Person"));
    else
        Export_DataSet_To_Excel(*m_per, root, QStringLiteral("Export"), QStringLiteral("_List_Person_"),
                                QStringLiteral("Person"));
}

// The menu entry is already hidden without 1094. The check here stops the import whenever the
// entry is triggered anyway.
void TPer_F::importFromExcel() {
    if (!hasPermission(1094))
        return;
    Write_Prog_Log(importPersonsLogLine());
    if (!interaction().askYesNo(importPersonsQuestion()))
        return;
    const QString file = interaction().chooseOpenFile(QString(), clientConfig().programFolder,
                                                      QStringLiteral("Excel (*.xls *.xlsx)"));
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // The workbook goes to the server only once it was read whole: a reader that
    // failed has shown its reason and given no text, and nothing is sent.
    const QString json = Import_Excel_To_Json(file, true);
    if (json.isEmpty())
        return;
    const int stored = execOperation(3321, importPersonsParam(Login_Session().sessionPrefix, json));
    if (stored > 0)
        interaction().showMessage(importedCountMessage(stored));
}

// Only line edits are handled here; every other object goes straight to the base filter.
bool TPer_F::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    const bool enter = isEnterPress(event);
    // Enter in the search box is always consumed, and a blank box runs no search.
    if (box == m_search && enter) {
        if (!m_search->text().trimmed().isEmpty())
            BB_SearchClick();
        return true;
    }
    if (box == m_quick) {
        if (event->type() == QEvent::FocusIn)
            setBaseColour(m_quick, Qt::white);
        else if (event->type() == QEvent::FocusOut)
            setBaseColour(m_quick, infoBackground);
        else if (enter) {
            // Enter in an empty quick box sends focus to the grid. Otherwise it searches, and if
            // nothing is found it offers to add a person from the typed text.
            const QString text = m_quick->text();
            if (text.trimmed().isEmpty()) {
                m_grid->setFocus();
            } else {
                quickSearch();
                if (!hasRows(*m_per))
                    quickAddFromSearch(text);
            }
            return true;
        }
    }
    // Focus-in proposes a number. Enter or a double-click assigns it, but only Enter is consumed
    // (the return is enter); a double-click goes on to the base filter.
    if (box == m_num || box == m_minNum) {
        if (event->type() == QEvent::FocusIn) {
            box == m_num ? proposeMax() : proposeMin();
        } else if (enter || event->type() == QEvent::MouseButtonDblClick) {
            assignNumber(box);
            return enter;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPer_F::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first show runs the initial search. Later shows keep the list as it is.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    BB_SearchClick();
}

void TPer_F::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] {
        // Writes nothing if the option file was never created.
        if (!m_option)
            return;
        QDir().mkpath(optionFolder());
        IniFile::Update update(*m_option); // one replacement of the file holds everything of this close
        writeFormBounds(*m_option, normalBounds(this));
        m_option->writeInteger(QStringLiteral("Search_Per_On_Change_Per_F"), QStringLiteral("Enabled"),
                               m_searchOnChangeOption ? -1 : 0);
        // The interval is written in seconds only when options were read at start, for example
        // 5000 ms gives "5". Otherwise "1" is written.
        m_option->writeString(QStringLiteral("Timer"), QStringLiteral("Second"),
                              m_optionRead ? QString::number(m_timer->interval() / 1000)
                                           : QStringLiteral("1"));
        update.commit();
    });
    // The refresh timer stops on every close, whether or not closeModuleWindow wrote the options.
    m_timer->stop();
}

} // namespace kv

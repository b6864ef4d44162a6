/*
 * Runs an operation on chosen rows of a list. The user picks a list, whose c_permission value
 * selects the operation that fills the result grid, marks result rows, then picks an operation
 * from the second grid to run on the marked ids. A filter tab narrows each list run by date range,
 * by a person found through six search boxes, and by lookup combos bound to the shared filter
 * table; runList reads all of these on every run. Ten detail tabs each open their own numbered
 * query from a snapshot taken when leaving the first tab. Search texts and window bounds persist
 * in an option file.
 */
#include "reports/internal/do_operation_f.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/excelcommands.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Names this window's option file, temp folder, grid layout files, Excel exports and report
// folder, so saved files are only found while it stays the same.
const QString formName = QStringLiteral("do_operation_f");

// Blank or non-numeric text gives 0, which is why callers treat a value of 0 or below as "none".
int currentInt(const DataSet& t, QStringView field) {
    return currentText(t, field).trimmed().toInt();
}

} // namespace

Tdo_operation_f::Tdo_operation_f(QWidget* parent) : QWidget(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("اجرای عملیات"));
    setLayoutDirection(Qt::RightToLeft);
    // The window is deleted once closed, so its options must be saved in closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::CustomContextMenu);

    m_outer = new QTabWidget(this);
    m_outer->setObjectName(QStringLiteral("PageControl_2"));
    m_outer->addTab(buildResultTab(), QStringLiteral("  [ نتیجه لیست ]  "));
    // Ten detail tabs: i from 0 to 9 uses operations 4181 to 4190 and sits at outer index i+1.
    // showDetail relies on this mapping.
    for (int i = 0; i < 10; ++i) {
        const int op = 4181 + i;
        m_details[size_t(i)] = std::make_unique<DataSet>(QStringLiteral("CDS_%1").arg(op));
        auto* tab = new QWidget;
        tab->setObjectName(QStringLiteral("TabSheet_2_%1").arg(i + 1));
        auto* grid = new DataGrid(m_details[size_t(i)].get(), tab);
        grid->setObjectName(QStringLiteral("DBG_%1").arg(op));
        setBaseColour(grid, infoBackground);
        m_detailGrids[size_t(i)] = grid;
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(grid);
        m_outer->addTab(tab, QStringLiteral("[%1]").arg(i + 1));
    }
    // Index 1, the first detail tab, starts disabled.
    m_outer->setTabEnabled(1, false);
    m_outer->setCurrentIndex(0);
    connect(m_outer, &QTabWidget::currentChanged, this, &Tdo_operation_f::tabChanged);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_outer);

    buildMenu();
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(mapToGlobal(at)); });
    // Runs last because it writes into the search boxes built above.
    readOptions();
}

Tdo_operation_f::~Tdo_operation_f() {
    disconnectForDeletion(this);
}

// Builds the first tab: a fixed-width right panel (list and operation grids, then the filter tab),
// a middle where the result grid shares space with the hidden person grid, and the bottom bar.
// Activating a list runs it, activating an operation or pressing the confirm button runs the
// batch, and activating a result row toggles its mark.
QWidget* Tdo_operation_f::buildResultTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet_2_0"));

    m_rightPanel = new QWidget(tab);
    m_rightPanel->setObjectName(QStringLiteral("Panel_0_Right"));
    m_right = new QTabWidget(m_rightPanel);
    m_right->setObjectName(QStringLiteral("PageControl_1"));
    auto* choose = new QWidget;
    choose->setObjectName(QStringLiteral("TabSheet_1_0"));
    m_listGrid = new DataGrid(&m_lists, choose);
    m_listGrid->setObjectName(QStringLiteral("DBG_4110"));
    m_listSearch = new QLineEdit(choose);
    m_listSearch->setObjectName(QStringLiteral("E_Param_Search_List"));
    m_listSearch->setPlaceholderText(QStringLiteral("جستجو"));
    m_operationGrid = new DataGrid(&m_operations, choose);
    m_operationGrid->setObjectName(QStringLiteral("DBG_4130"));
    m_operationSearch = new QLineEdit(choose);
    m_operationSearch->setObjectName(QStringLiteral("E_Param_Search_Operation"));
    m_operationSearch->setPlaceholderText(QStringLiteral("جستجو"));
    auto* chooseLayout = new QVBoxLayout(choose);
    chooseLayout->setContentsMargins(2, 2, 2, 2);
    chooseLayout->addWidget(m_listGrid, 1);
    chooseLayout->addWidget(m_listSearch);
    chooseLayout->addWidget(m_operationGrid, 1);
    chooseLayout->addWidget(m_operationSearch);
    m_right->addTab(choose, QStringLiteral("  [انتخاب لیست و عملیات ]   "));
    m_right->addTab(buildFilterTab(), QStringLiteral(" [ فیلتر ] "));
    auto* rightLayout = new QVBoxLayout(m_rightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_right);
    m_rightPanel->setFixedWidth(380);

    auto* middle = new QWidget(tab);
    m_resultGrid = new DataGrid(&m_result, middle);
    m_resultGrid->setObjectName(QStringLiteral("DBG_Rep"));
    m_resultGrid->setToolTip(QStringLiteral("Run Of 4110 Select Result"));
    // Only the selected column turns yellow, and only on marked rows. Every other cell is
    // money-green when cp is odd and the info colour otherwise: cp 7 gives green, while cp 8 or a
    // blank cp (read as 0) gives the info colour.
    m_resultGrid->setCellColour([](const DataSet& t, int row, int field) -> std::optional<QColor> {
        const int selected = t.fieldIndex(u"selected");
        if (field == selected && selected >= 0 && t.valueAt(row, selected) == u"1")
            return QColor(Qt::yellow);
        const int cp = t.fieldIndex(u"cp");
        if (cp >= 0 && t.valueAt(row, cp).trimmed().toLongLong() % 2 != 0)
            return moneyGreen;
        return infoBackground;
    });
    m_personGrid = new DataGrid(&m_persons, middle);
    m_personGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_personGrid->setAlternateMoneyGreen(true);
    // Hidden until a person search returns rows; showPersons then swaps it with the result grid.
    m_personGrid->hide();
    // Watched so the person grid hides itself when it loses focus.
    m_personGrid->installEventFilter(this);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->addWidget(m_resultGrid, 1);
    middleLayout->addWidget(m_personGrid, 1);

    auto* bottom = new QWidget(tab);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    auto* ok = new QPushButton(QStringLiteral("تایید اجرای عملیات"), bottom);
    ok->setObjectName(QStringLiteral("BB_OK"));
    m_listName = new QLineEdit(bottom);
    m_listName->setObjectName(QStringLiteral("DBE_name_4110"));
    m_listName->setReadOnly(true);
    m_operationName = new QLineEdit(bottom);
    m_operationName->setObjectName(QStringLiteral("DBE_name_4130"));
    m_operationName->setReadOnly(true);
    m_sdate = new QLineEdit(bottom);
    m_sdate->setObjectName(QStringLiteral("E_sdate"));
    m_sdate->setToolTip(QStringLiteral("پارامتر تاریخ  جهت تایید"));
    m_sdate->setReadOnly(true);
    m_sdate->setMaximumWidth(100);
    // Watched so a double-click unlocks the read-only server-date box.
    m_sdate->installEventFilter(this);
    auto* refresh = new QPushButton(QStringLiteral("↻"), bottom);
    refresh->setObjectName(QStringLiteral("BB_Refresh_Rep"));
    refresh->setToolTip(QStringLiteral("بروز رسانی گزارش"));
    m_searchNp = new QLineEdit(bottom);
    m_searchNp->setObjectName(QStringLiteral("E_Search_np"));
    m_searchNp->setPlaceholderText(QStringLiteral("np"));
    m_hide = new QCheckBox(QStringLiteral("Hide"), bottom);
    m_hide->setObjectName(QStringLiteral("CB_Auto_Hide_PageControl_1"));
    m_hide->setToolTip(QStringLiteral("عدم نمایش پنل فیلتر"));
    m_selectAll = new QCheckBox(QStringLiteral("Select All"), bottom);
    m_selectAll->setObjectName(QStringLiteral("CB_SELECT_All"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(2, 2, 2, 2);
    bottomLayout->addWidget(ok);
    bottomLayout->addWidget(m_listName, 2);
    bottomLayout->addWidget(m_operationName, 2);
    bottomLayout->addWidget(m_sdate);
    bottomLayout->addWidget(refresh);
    bottomLayout->addWidget(m_searchNp, 1);
    bottomLayout->addWidget(m_hide);
    bottomLayout->addWidget(m_selectAll);

    auto* top = new QHBoxLayout;
    top->addWidget(m_rightPanel);
    top->addWidget(middle, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top, 1);
    layout->addWidget(bottom);

    connect(m_listGrid, &DataGrid::activated, this, &Tdo_operation_f::runList);
    connect(refresh, &QPushButton::clicked, this, &Tdo_operation_f::runList);
    connect(m_operationGrid, &DataGrid::activated, this, &Tdo_operation_f::runBatch);
    connect(ok, &QPushButton::clicked, this, &Tdo_operation_f::runBatch);
    connect(m_resultGrid, &DataGrid::activated, this, &Tdo_operation_f::toggleMark);
    connect(m_selectAll, &QCheckBox::clicked, this, &Tdo_operation_f::selectAll);
    connect(m_searchNp, &QLineEdit::textChanged, this, &Tdo_operation_f::nameFilter);
    // Each click flips the panel's current visibility rather than following the box's checked
    // state.
    connect(m_hide, &QCheckBox::clicked, this, [this] { m_rightPanel->setVisible(!m_rightPanel->isVisible()); });
    connect(m_listSearch, &QLineEdit::textChanged, this, [this](const QString& t) { searchList(m_lists, t); });
    connect(m_operationSearch, &QLineEdit::textChanged, this,
            [this](const QString& t) { searchList(m_operations, t); });
    connect(m_personGrid, &DataGrid::activated, this, &Tdo_operation_f::choosePerson);
    // Keeps the read-only name boxes on the bottom bar in step with the current list and operation
    // rows.
    m_lists.afterScroll = [this](DataSet& t) { m_listName->setText(currentText(t, u"name")); };
    m_operations.afterScroll = [this](DataSet& t) { m_operationName->setText(currentText(t, u"name")); };
    return tab;
}

// Every box and combo here gets this window as event filter. That filter supplies Enter
// navigation, date shortcuts, double-click clearing and space-to-clear on the combos.
QWidget* Tdo_operation_f::buildFilterTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet_1_1"));
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(4, 4, 4, 4);
    int row = 0;
    auto label = [&](const QString& caption) { return new QLabel(caption, tab); };
    auto box = [&](const char* name, const QString& hint, const QString& placeholder) {
        auto* e = new QLineEdit(tab);
        e->setObjectName(QLatin1String(name));
        e->setToolTip(hint);
        e->setPlaceholderText(placeholder);
        e->installEventFilter(this);
        return e;
    };
    // The order is relied on elsewhere: index 0 is the only box checked for an integer, Enter in
    // index 5 runs the list, and the six texts go to operation 4102 in this order.
    m_personBoxes = {box("E_number", QStringLiteral("شماره شخص جهت جستجو"), QStringLiteral("شماره")),
                     box("E_nid", QStringLiteral("کد ملی شخص جهت جستجو"), QStringLiteral("کد ملی")),
                     box("E_insura_num", QStringLiteral("شماره بیمه شخص جهت جستجو"), QStringLiteral("شماره بیمه")),
                     box("E_fname", QString(), QStringLiteral("نام")),
                     box("E_lname", QString(), QStringLiteral("نام خانوادگی")),
                     box("E_father", QString(), QStringLiteral("پدر"))};
    grid->addWidget(m_personBoxes[0], row, 0);
    grid->addWidget(m_personBoxes[1], row, 1);
    grid->addWidget(m_personBoxes[2], row++, 2);
    grid->addWidget(m_personBoxes[3], row, 0);
    grid->addWidget(m_personBoxes[4], row, 1);
    grid->addWidget(m_personBoxes[5], row++, 2);
    m_selectedCp = box("E_selected_cp", QStringLiteral("کد شخص انتخاب شده"), QString());
    m_selectedCp->setReadOnly(true);
    m_selectedNp = box("E_selected_np", QStringLiteral("نام شخص انتخاب شده"), QStringLiteral("شخص انتخاب نشده"));
    m_selectedNp->setReadOnly(true);
    grid->addWidget(m_selectedCp, row, 0);
    grid->addWidget(m_selectedNp, row++, 1, 1, 2);
    m_fdate = box("E_fdate", QString(), QStringLiteral("از تاریخ"));
    m_tdate = box("E_tdate", QString(), QStringLiteral("تا تاریخ"));
    grid->addWidget(label(QStringLiteral("از تاریخ")), row, 0);
    grid->addWidget(m_fdate, row++, 1);
    grid->addWidget(label(QStringLiteral("تا")), row, 0);
    grid->addWidget(m_tdate, row++, 1);
    const struct {
        const char* name;
        const char* display;
        QString caption;
    } lookups[] = {{"DBLCB_n_special_date", "n_special_date", QStringLiteral("نوع تاریخ")},
                   {"DBLCB_n_special_insura", "n_special_insura", QStringLiteral("نوع بیمه")},
                   {"DBLCB_n_special_filter", "n_special_filter", QStringLiteral("فیلتر خاص")},
                   {"DBLCB_n_insura", "n_insura", QStringLiteral("بیمه")},
                   {"DBLCB_n_insura_sub", "n_insura_sub", QStringLiteral("زیر بیمه")},
                   {"DBLCB_name_expert", "name_expert", QStringLiteral("متخصص")}};
    // The filter table is shared rather than owned here; runList passes it to listRunParam on
    // every run.
    DataSet& f = sharedFilter();
    // A combo is created only when the shared filter has its display field. Its lookup source and
    // bound key column come from that field's definition, so picking a value writes straight into
    // the shared filter.
    for (const auto& l : lookups) {
        const int index = f.fieldIndex(QString::fromLatin1(l.display));
        if (index < 0)
            continue;
        const FieldDef& def = f.fieldDef(index);
        auto* combo = new LookupCombo(def.lookupDataSet, def.lookupKeyField, def.lookupResultField, tab);
        combo->setObjectName(QLatin1String(l.name));
        combo->bindTo(&f, def.keyField);
        combo->installEventFilter(this);
        m_lookups << combo;
        grid->addWidget(label(l.caption), row, 0);
        grid->addWidget(combo, row++, 1, 1, 2);
    }
    auto* reset = new QPushButton(QStringLiteral("لغو"), tab);
    reset->setObjectName(QStringLiteral("BB_Cancel"));
    reset->setToolTip(QStringLiteral("لغو فیلتر "));
    auto* refresh = new QPushButton(QStringLiteral("بروز رسانی گزارش"), tab);
    refresh->setObjectName(QStringLiteral("BB_Refresh_Rep_2"));
    refresh->setToolTip(QStringLiteral("بروز رسانی گزارش"));
    grid->addWidget(reset, row, 0);
    grid->addWidget(refresh, row++, 1, 1, 2);
    // A stretch row under the last controls keeps them at the top of the tab.
    grid->setRowStretch(row, 1);
    connect(reset, &QPushButton::clicked, this, &Tdo_operation_f::resetFilter);
    connect(refresh, &QPushButton::clicked, this, &Tdo_operation_f::runList);
    for (QLineEdit* b : m_personBoxes)
        connect(b, &QLineEdit::textChanged, this, [this, b] { personSearch(b); });
    return tab;
}

// Context menu for the window. Print items pass the report mode to print(), and Escape on Exit
// closes the window.
void Tdo_operation_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_do_operation"));
    // Adds a named item to the given menu and runs act whenever that item is triggered.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                       const std::function<void()>& act) {
        connect(addMenuItem(this, menu, name, caption, keys), &QAction::triggered, this, [act] { act(); });
    };
    item(m_menu, "MN_Change_Tooth", QStringLiteral("Change Tooth Number"), {}, [this] { changeTooth(); });
    m_menu->addSeparator();
    item(m_menu, "MN_Excel", QStringLiteral("Excel"), {}, [this] { exportExcel(); });
    m_menu->addSeparator();
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    print->menuAction()->setObjectName(QStringLiteral("MN_Print"));
    item(print, "MN_Print_Show", QStringLiteral("Show"), {}, [this] { this->print(ReportPreview); });
    item(print, "MN_Print_Design", QStringLiteral("Design"), {}, [this] { this->print(ReportDesign); });
    item(print, "MN_Print_Target", QStringLiteral("Target"), {}, [this] { this->print(ReportOpenFolder); });
    m_menu->addSeparator();
    item(m_menu, "MN_Save_DBGrid", QStringLiteral("Save DBGrid"), {}, [this] { saveLayout(); });
    m_menu->addSeparator();
    item(m_menu, "MN_Del_DBGrid", QStringLiteral("Del DBGrid"), {}, [this] { deleteLayout(); });
    m_menu->addSeparator();
    item(m_menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
}

// The option file object is created even when the file does not exist yet, so closeEvent can still
// write it. Only the restoring steps are skipped on a first run.
void Tdo_operation_f::readOptions() {
    m_options = std::make_unique<IniFile>(windowOptionFilePath(formName));
    if (!QFileInfo::exists(windowOptionFilePath(formName)))
        return;
    placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
    // Blocks text signals so restoring the search texts does not filter tables that are not open
    // yet; firstShow applies them after opening.
    QSignalBlocker a(m_listSearch), b(m_operationSearch);
    m_listSearch->setText(optionText(*m_options, QStringLiteral("Param_Search_List"), QStringLiteral("Text"), {}));
    m_operationSearch->setText(
        optionText(*m_options, QStringLiteral("Param_Search_Operation"), QStringLiteral("Text"), {}));
}

void Tdo_operation_f::closeEvent(QCloseEvent* event) {
    // All values are written inside one update that is committed at the end, after the temp folder
    // is created. Nothing is saved when readOptions never ran.
    closeModuleWindow(this, event, [this] {
        if (!m_options)
            return;
        QDir().mkpath(windowTempFolder(formName));
        IniFile::Update update(*m_options);
        writeFormBounds(*m_options, normalBounds(this));
        m_options->writeString(QStringLiteral("Param_Search_List"), QStringLiteral("Text"),
                               m_listSearch->text().trimmed());
        m_options->writeString(QStringLiteral("Param_Search_Operation"), QStringLiteral("Text"),
                               m_operationSearch->text().trimmed());
        update.commit();
    });
}

// Data loads only on the first show, after the window is visible; later shows reload nothing.
void Tdo_operation_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FirstShowLoad load;
    load([this] { firstShow(); });
}

void Tdo_operation_f::firstShow() {
    m_sdate->setText(programState().serverDate);
    // The same parameter opens both the list table and the operation table.
    const QString param = Login_Session().userLast({QString()});
    openTable(m_lists, 4110, param);
    layOutList(m_listGrid, m_lists);
    // The list search is applied only when rows came back and a text was restored. The operation
    // search is called anyway, since searchList returns at once on empty text or no rows.
    if (hasRows(m_lists) && !m_listSearch->text().isEmpty())
        searchList(m_lists, m_listSearch->text());
    openTable(m_operations, 4130, param);
    layOutList(m_operationGrid, m_operations);
    searchList(m_operations, m_operationSearch->text());
    // Opens on the filter tab of the right panel and the result tab of the outer control.
    m_right->setCurrentIndex(1);
    m_outer->setCurrentIndex(0);
    // A current list with a positive c_permission is run at once with the empty-filter parameter,
    // dropping any earlier filter on the result. This happens before resetFilter clears the filter
    // fields.
    if (hasRows(m_lists) && currentInt(m_lists, u"c_permission") > 0) {
        m_result.setFiltered(false);
        m_result.setFilter(Filter());
        openTable(m_result, OpNumber(currentText(m_lists, u"c_permission").trimmed()),
                  emptyListRunParam(Login_Session()));
        layOutResult();
    }
    resetFilter();
}

// First column 300 wide, the rest 50; the current row moves to the first.
void Tdo_operation_f::layOutList(DataGrid* grid, DataSet& table) {
    if (!table.isActive())
        return;
    grid->translateTitles();
    grid->setColumnWidths(50, {{0, 300}});
    table.first();
}

// Always unfilters first, so empty or blank text shows every row. Otherwise it keeps rows whose
// name contains the trimmed text.
void Tdo_operation_f::searchList(DataSet& table, const QString& typed) {
    const QString t = typed.trimmed();
    table.setFiltered(false);
    if (t.isEmpty() || !hasRows(table))
        return;
    table.setFilter(Filter::contains(QStringLiteral("name"), t));
    table.setFiltered(true);
}

// One saved layout per list, keyed on DBG_ followed by the current list's c_permission in
// file-name form.
QString Tdo_operation_f::layoutFile() const {
    return gridLayoutFilePath(formName, QStringLiteral("DBG_") + fileNamePart(currentText(m_lists, u"c_permission")));
}

// Needs a current list with a positive c_permission. The parameter carries both date boxes, the
// chosen person's code (0 when none) and the shared filter. Any name filter is dropped before the
// result is reopened.
void Tdo_operation_f::runList() {
    if (!hasRows(m_lists) || currentInt(m_lists, u"c_permission") <= 0)
        return;
    const QString param = listRunParam(Login_Session(), m_fdate->text(), m_tdate->text(), m_cp, sharedFilter());
    m_result.setFilter(Filter());
    m_result.setFiltered(false);
    openTable(m_result, OpNumber(currentText(m_lists, u"c_permission").trimmed()), param);
    layOutResult();
}

// The caption stays at the no-result text unless rows exist. Then a saved layout is applied, or
// failing that every column is shown with widths of 20 for the first and 75 for the rest. The
// caption then carries the row count, so 12 rows put 12 in it.
void Tdo_operation_f::layOutResult() {
    m_outer->setTabText(0, QStringLiteral(" بدون نتیجه "));
    if (!hasRows(m_result))
        return;
    if (!loadGridLayout(*m_resultGrid, layoutFile())) {
        for (int i = 0; i < m_result.fieldCount(); ++i)
            m_resultGrid->setColumnHidden(i, false);
        m_resultGrid->translateTitles();
        m_resultGrid->setColumnWidths(75, {{0, 20}});
    }
    m_result.first();
    m_outer->setTabText(0, QStringLiteral(" نتیجه ") + QString::number(m_result.recordCount()) +
                               QStringLiteral(" مورد "));
}

// Flips the current row's selected value: 1 becomes 0, and any other value, empty included,
// becomes 1. The viewport repaint shows the yellow cell at once.
void Tdo_operation_f::toggleMark() {
    if (!hasRows(m_result) || !m_result.hasField(u"selected"))
        return;
    const int row = m_result.currentRow();
    const int column = m_result.fieldIndex(u"selected");
    m_result.setValueAt(row, column, m_result.valueAt(row, column) == u"1" ? QStringLiteral("0")
                                                                            : QStringLiteral("1"));
    m_resultGrid->viewport()->update();
}

// The caption follows the box state first, even when there is nothing to mark. Otherwise every row
// gets 1 or 0 and the current row returns to the first.
void Tdo_operation_f::selectAll(bool on) {
    m_selectAll->setText(on ? QStringLiteral("Unselect All") : QStringLiteral("Select All"));
    if (!hasRows(m_result) || !m_result.hasField(u"selected"))
        return;
    const int column = m_result.fieldIndex(u"selected");
    for (int row = 0; row < m_result.recordCount(); ++row)
        m_result.setValueAt(row, column, on ? QStringLiteral("1") : QStringLiteral("0"));
    m_result.first();
    m_resultGrid->viewport()->update();
}

// Blank text, a closed result or a result without an np field removes the filter instead of
// setting one.
void Tdo_operation_f::nameFilter() {
    const QString t = m_searchNp->text().trimmed();
    if (t.isEmpty() || !m_result.isActive() || !m_result.hasField(u"np")) {
        m_result.setFiltered(false);
        return;
    }
    m_result.setFilter(Filter::contains(QStringLiteral("np"), t));
    m_result.setFiltered(true);
}

// Needs a current operation with a positive c_permission and at least one result row. The marked
// ids are gathered and kept in m_markedIds for the detail tabs. After a confirmation showing the
// operation name, marked count, server date, chosen person and dates, the operation runs with
// those ids.
void Tdo_operation_f::runBatch() {
    if (!hasRows(m_operations) || !hasRows(m_result) || currentInt(m_operations, u"c_permission") <= 0)
        return;
    const MarkedOperations marked = gatherMarked(m_result);
    m_markedIds = marked.ids;
    {
        QSignalBlocker quiet(m_searchNp);
        m_searchNp->clear(); // the gathering dropped the name filter
    }
    if (marked.ids.isEmpty()) {
        interaction().showMessage(
            QStringLiteral(" رکوردی جهت اجرای عملیات انتاخاب نشده \n\r لطفا با دابل کلیک انتخاب نمایید "));
        return;
    }
    const QString name = currentText(m_operations, u"name");
    if (interaction().ask(batchQuestion(name, marked.count, m_sdate->text(), m_np, m_fdate->text(),
                                        m_tdate->text())) != Interaction::Answer::Yes)
        return;
    // The id_operation of whichever result row is current goes with the marked ids. An empty id
    // ends the run without a message.
    const QString id = currentText(m_result, u"id_operation");
    if (id.isEmpty())
        return;
    const qint64 n = execOperation(OpNumber(currentText(m_operations, u"c_permission").trimmed()),
                                   batchRunParam(id, m_sdate->text(), marked.ids, Login_Session().userCodeText));
    // Only a positive count refreshes the list and reports; 0 or a negative count ends silently.
    if (n > 0) {
        runList();
        interaction().showMessage(batchDone(name, n));
    }
}

void Tdo_operation_f::changeTooth() {
    // A picker closed without OK changes nothing.
    if (!Show_tooth_number_f())
        return;
    // Reads the picker's result before checking for result rows, then asks to apply those tooth
    // numbers to the current result row through operation 3691.
    const QString lnum = openerResults().toothNumbers->LNUM;
    if (!hasRows(m_result))
        return;
    if (interaction().ask(QStringLiteral(" تعییر شماره دندان انام شود  ? \n\r") + lnum) != Interaction::Answer::Yes)
        return;
    // A positive count reruns the list so the change is visible, then confirms it.
    if (execOperation(3691, toothChangeParam(Login_Session(), currentText(m_result, u"id_operation"), lnum)) > 0) {
        runList();
        interaction().showMessage(QStringLiteral(" تغییر انجام شد    "));
    }
}

// After confirmation, exports the whole result table under the Export folder, named after the
// current list.
void Tdo_operation_f::exportExcel() {
    if (interaction().ask(QStringLiteral(" Export To Excel ?")) != Interaction::Answer::Yes)
        return;
    Export_DataSet_To_Excel(m_result, clientConfig().programFolder, QStringLiteral("Export"),
                            fileNamePart(currentText(m_lists, u"name")), formName);
}

// The report template is chosen per list: the current c_permission in file-name form plus .fr3.
// The mode picks preview, design or opening the target folder.
void Tdo_operation_f::print(int mode) {
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), formName, mode,
                 fileNamePart(currentText(m_lists, u"c_permission")) + QStringLiteral(".fr3"));
}

// Saves the result grid's layout for the current list, so layOutResult uses it on later runs of
// that list.
void Tdo_operation_f::saveLayout() {
    const QString file = layoutFile();
    if (saveGridLayout(*m_resultGrid, file))
        interaction().showMessage(QStringLiteral("Saved To :  ") + file);
    else
        interaction().showError(QStringLiteral("Can not write ") + file);
}

// Reports only a successful removal; a missing file or a failed removal stays silent.
void Tdo_operation_f::deleteLayout() {
    const QString file = layoutFile();
    if (QFileInfo::exists(file) && QFile::remove(file))
        interaction().showMessage(QStringLiteral("Delete File :  ") + file + QStringLiteral(" Done "));
}

// ---- the person search and the filter

void Tdo_operation_f::personSearch(QLineEdit* changed) {
    // Only the number box is checked for an integer; the other boxes accept any text.
    if (changed == m_personBoxes[0] && !changed->text().trimmed().isEmpty() &&
        !IsInteger(changed->text().trimmed())) {
        interaction().showMessage(QStringLiteral(" لطفا شماره و عدد وارد شود "));
        changed->clear(); // the change of the emptied box searches on the others
        return;
    }
    // With all six boxes blank, the person table is closed and the result grid comes back.
    bool any = false;
    for (QLineEdit* b : m_personBoxes)
        any = any || !b->text().trimmed().isEmpty();
    if (!any) {
        m_persons.close();
        showPersons(false);
        return;
    }
    QStringList values;
    for (QLineEdit* b : m_personBoxes)
        values << b->text().trimmed();
    // A seventh, empty value follows the six trimmed box texts in the parameter.
    values << QString();
    openTable(m_persons, 4102, Login_Session().userLast(values));
    if (hasRows(m_persons)) {
        m_persons.first();
        m_personGrid->translateTitles();
        m_personGrid->setColumnWidths(100);
        showPersons(true);
    } else {
        showPersons(false);
    }
}

// The person results take the middle of the window while they are shown.
void Tdo_operation_f::showPersons(bool on) {
    m_personGrid->setVisible(on);
    m_resultGrid->setVisible(!on);
}

// Takes cp, num and np from the current person row and shows them in the read-only boxes. It then
// reruns the list for that person and returns to the choose tab. The person grid is hidden in
// every case.
void Tdo_operation_f::choosePerson() {
    if (hasRows(m_persons)) {
        m_cp = currentInt(m_persons, u"cp");
        m_num = currentText(m_persons, u"num");
        m_np = currentText(m_persons, u"np");
        m_selectedCp->setText(QString::number(m_cp));
        m_selectedNp->setText(m_np + QLatin1Char(' ') + m_num);
        showPersons(false);
        runList();
        m_right->setCurrentIndex(0);
    }
    showPersons(false);
}

// m_cp 0 means no person for the next run. Signals are blocked while emptying the boxes, so
// clearing them does not start a person search.
void Tdo_operation_f::forgetPerson() {
    m_cp = 0;
    m_num.clear();
    m_np.clear();
    m_selectedCp->clear();
    m_selectedNp->clear();
    for (QLineEdit* b : m_personBoxes) {
        QSignalBlocker quiet(b);
        b->clear();
    }
}

// Clears both dates, the chosen person, the box colours and each of the six lookup key fields the
// shared filter has. Each combo is then refreshed so it shows the cleared value, and the person
// grid is closed and hidden.
void Tdo_operation_f::resetFilter() {
    m_fdate->clear();
    m_tdate->clear();
    forgetPerson();
    for (QLineEdit* b : m_personBoxes)
        setBaseColour(b, infoBackground);
    editSharedFilter();
    DataSet& f = sharedFilter();
    if (f.isActive())
        for (const char* c : {"c_insura", "c_insura_sub", "c_special_filter", "c_special_date", "c_special_insura",
                              "cp_expert"})
            if (f.hasField(QString::fromLatin1(c)))
                f.fieldByName(QString::fromLatin1(c)).clear();
    for (LookupCombo* combo : m_lookups)
        combo->refresh();
    m_persons.close();
    showPersons(false);
}

// Handled cases return true and stop the event; everything else goes to the base filter.
bool Tdo_operation_f::eventFilter(QObject* watched, QEvent* event) {
    // A double-click unlocks the server-date box for editing; it stays editable afterwards.
    if (watched == m_sdate && event->type() == QEvent::MouseButtonDblClick) {
        m_sdate->setReadOnly(false);
        return true;
    }
    // Hides the person grid on focus loss without consuming the event.
    if (watched == m_personGrid && event->type() == QEvent::FocusOut)
        showPersons(false);
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        const int at = int(m_personBoxes.indexOf(box));
        // Enter moves to the next person box; from the last box (index 5) it runs the list
        // instead.
        if (at >= 0 && isEnterPress(event)) {
            if (at == 5)
                runList();
            else
                m_personBoxes[at + 1]->setFocus();
            return true;
        }
        // Double-clicking either chosen-person box forgets the person.
        if ((box == m_selectedCp || box == m_selectedNp) && event->type() == QEvent::MouseButtonDblClick) {
            forgetPerson();
            return true;
        }
        // Focus on an empty date box fills in the server date, and a space sets it at any time.
        // Other printable keys are inserted and passed through dateTyped, which may rewrite the
        // text and place the caret. Non-printable keys such as Backspace fall through to normal
        // editing.
        if (box == m_fdate || box == m_tdate) {
            if (event->type() == QEvent::FocusIn && box->text().isEmpty())
                box->setText(programState().serverDate);
            if (event->type() == QEvent::KeyPress) {
                const QString typed = static_cast<QKeyEvent*>(event)->text();
                if (typed == u" ") {
                    box->setText(programState().serverDate);
                    return true;
                }
                if (typed.size() == 1 && typed[0].isPrint()) {
                    box->insert(typed);
                    if (const auto r = dateTyped(box->text())) {
                        box->setText(r->text);
                        box->setCursorPosition(r->caret);
                    }
                    // The key is consumed even when dateTyped returns nothing, since the character
                    // is already inserted.
                    return true;
                }
            }
        }
    }
    if (auto* combo = qobject_cast<LookupCombo*>(watched)) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            // Space clears this combo's key column in the shared filter. The map pairs each
            // combo's object name with that column.
            static const QHash<QString, QString> keys = {
                {"DBLCB_n_insura", "c_insura"},       {"DBLCB_n_insura_sub", "c_insura_sub"},
                {"DBLCB_name_expert", "cp_expert"},   {"DBLCB_n_special_filter", "c_special_filter"},
                {"DBLCB_n_special_date", "c_special_date"}, {"DBLCB_n_special_insura", "c_special_insura"}};
            editSharedFilter();
            if (sharedFilter().isActive())
                sharedFilter().fieldByName(keys.value(combo->objectName())).clear();
            combo->refresh();
            return true;
        }
        // On hover, the tooltip shows the shared filter's value for the field specialBoxKey gives,
        // and only when it gives one.
        if (event->type() == QEvent::Enter) {
            const QString key = specialBoxKey(combo->objectName());
            if (!key.isEmpty())
                combo->setToolTip(currentText(sharedFilter(), key));
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the detail tabs

void Tdo_operation_f::tabChanged(int index) {
    // Leaving the result tab for a detail tab snapshots the result, list and operation into
    // m_context and gathers the marked ids again. Moving between detail tabs keeps that snapshot.
    const int previous = m_previousTab;
    m_previousTab = index;
    if (previous == 0 && index != 0) {
        m_context.take(m_result, m_lists, m_operations);
        m_markedIds = gatherMarked(m_result).ids;
        // Empties the name box without running nameFilter, as runBatch does.
        QSignalBlocker quiet(m_searchNp);
        m_searchNp->clear();
    }
    // Outer index 1 to 10 maps to detail 0 to 9: the tab captioned [3] sits at index 3 and opens
    // operation 4183.
    if (index > 0)
        showDetail(index - 1);
}

// Reopens the query every time its tab is shown, using both dates, the snapshot, the marked ids
// and the server date. Widths are set only when rows come back.
void Tdo_operation_f::showDetail(int tab) {
    DataSet& table = *m_details[size_t(tab)];
    openTable(table, 4181 + tab,
              detailParam(Login_Session(), m_fdate->text(), m_tdate->text(), m_context, m_markedIds,
                          m_sdate->text()));
    if (hasRows(table)) {
        table.first();
        m_detailGrids[size_t(tab)]->translateTitles();
        m_detailGrids[size_t(tab)]->setColumnWidths(130);
    }
}

} // namespace kv

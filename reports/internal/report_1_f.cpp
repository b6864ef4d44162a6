/*
 * Builds a window that lists the reports and operations the logged user may run, then runs the
 * chosen one against a shared filter row and delivers the result. The list loads on first show,
 * and the search box narrows it. Running passes the filter and memo to the server through an
 * operation number taken from the row's c_permission. deliver() then opens a grid or chart dialog,
 * print preview, Excel export or report design, depending on the output radio choice. The
 * constructor reads the window's options, and closing writes them back. An event filter handles
 * Enter, double-click and focus moves for the search box, the date and time boxes, the person,
 * expert and service searches, and the lookup combos.
 */
#include "reports/internal/report_1_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/excelcommands.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"
#include "reports/internal/chart_show_f.h"
#include "reports/internal/report_show_f.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Used both as the widget's objectName and as the key for the temp folder and option file path
// below, so changing it moves where options are stored.
const QString formName = QStringLiteral("Report_1_F");

QString optionFolder() {
    return windowTempFolder(formName);
}
QString optionPath() {
    return windowOptionFilePath(formName);
}

} // namespace

TReport_1_F::TReport_1_F(QWidget* parent) : QWidget(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("  گزارشات و اجرای عملیات "));
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::CustomContextMenu);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl_0"));
    auto* listTab = new QWidget;
    listTab->setObjectName(QStringLiteral("TabSheet_0_0"));
    m_grid = new DataGrid(&m_list, listTab);
    m_grid->setObjectName(QStringLiteral("DBG_UPRO"));
    m_grid->setAlternateMoneyGreen(false);
    // Rows are shaded only when there are at least two records, so a single-row list is never
    // grey.
    m_grid->setCellColour([](const DataSet& t, int row, int) -> std::optional<QColor> {
        if (t.recordCount() >= 2 && row % 2 == 0) // odd row numbers, counted from 1
            return QColor(192, 192, 192);
        return std::nullopt;
    });
    // The window filters the grid's events so that the grid losing focus calls editFilter in
    // eventFilter.
    m_grid->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(listTab);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(m_grid);
    m_pages->addTab(listTab, QStringLiteral("   گزارشات و عملیات   "));

    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("TabSheet_0_1"));
    m_permissionLabel = new QLabel(details);
    m_permissionLabel->setObjectName(QStringLiteral("DBT_c_permission"));
    m_technicalName = new QLineEdit(details);
    m_technicalName->setObjectName(QStringLiteral("DBE_n_permission"));
    m_technicalName->setReadOnly(true);
    m_name = new QLineEdit(details);
    m_name->setObjectName(QStringLiteral("DBE_report_operation"));
    auto* save = new QPushButton(QStringLiteral("Save"), details);
    save->setObjectName(QStringLiteral("BB_Save"));
    auto* navigator = new QWidget(details);
    navigator->setObjectName(QStringLiteral("DBNavigator"));
    auto* navLayout = new QHBoxLayout(navigator);
    navLayout->setContentsMargins(0, 0, 0, 0);
    // Each button moves the current record of m_list, and afterScroll then copies that row into
    // the detail fields.
    const QList<QPair<const char*, std::function<void()>>> steps = {
        {"|<", [this] { m_list.first(); }},
        {"<", [this] { m_list.prior(); }},
        {">", [this] { m_list.next(); }},
        {">|", [this] { m_list.last(); }}};
    for (const auto& [caption, step] : steps) {
        auto* b = new QPushButton(QString::fromLatin1(caption), navigator);
        b->setMaximumWidth(40);
        // The lambda copies the std::function, so the handler still works after the local steps
        // list is gone.
        connect(b, &QPushButton::clicked, this, [step] { step(); });
        navLayout->addWidget(b);
    }
    auto* detailLayout = new QGridLayout(details);
    detailLayout->addWidget(new QLabel(QStringLiteral("شماره"), details), 0, 0);
    detailLayout->addWidget(m_permissionLabel, 0, 1);
    detailLayout->addWidget(new QLabel(QStringLiteral("نام فنی"), details), 1, 0);
    detailLayout->addWidget(m_technicalName, 1, 1);
    detailLayout->addWidget(navigator, 2, 1);
    detailLayout->addWidget(new QLabel(QStringLiteral("نام"), details), 3, 0);
    detailLayout->addWidget(m_name, 3, 1);
    detailLayout->addWidget(save, 4, 1, Qt::AlignLeft);
    detailLayout->setRowStretch(5, 1);
    m_pages->addTab(details, QStringLiteral("   جزئیات   "));
    connect(save, &QPushButton::clicked, this, &TReport_1_F::rename);

    m_outputPanel = new QWidget(this);
    m_outputPanel->setObjectName(QStringLiteral("Panel_Report_Type"));
    m_count = new QLabel(m_outputPanel);
    m_count->setObjectName(QStringLiteral("L_Record_Count"));
    m_outputBox = new QGroupBox(QStringLiteral("   [ Export ]      "), m_outputPanel);
    m_outputBox->setObjectName(QStringLiteral("RG_Report_Case"));
    m_outputs = new QButtonGroup(m_outputBox);
    auto* outputLayout = new QHBoxLayout(m_outputBox);
    // The button ids 0 to 4 set here are the values deliver() switches on and the index stored in
    // the option file.
    const QStringList items = {"Form", "Print", "Excel", "Chart", "Desgin"};
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], m_outputBox);
        item->setObjectName(QStringLiteral("RG_Report_Case_%1").arg(i));
        m_outputs->addButton(item, i);
        outputLayout->addWidget(item);
    }
    // Form is the default until readOptions restores a saved choice.
    m_outputs->button(0)->setChecked(true);
    // Only a choice the user makes runs: the window's own setting of the choice does not.
    for (QAbstractButton* item : m_outputs->buttons())
        connect(item, &QAbstractButton::clicked, this, [this, item] {
            // The choice is stored even when no run follows, so a later OK, Enter in the search
            // box or grid activation delivers this way.
            m_outputChoice = m_outputs->id(item);
            if (item->hasFocus())
                run();
        });
    m_search = new QLineEdit(m_outputPanel);
    m_search->setObjectName(QStringLiteral("E_Search_Reoprt_Opreration"));
    m_search->setPlaceholderText(QStringLiteral("جستجوی گزارش"));
    // Through eventFilter, Enter here runs the current row, double-click clears the text, and
    // losing focus recolours the box.
    m_search->installEventFilter(this);
    auto* ok = new QPushButton(QStringLiteral("OK"), m_outputPanel);
    ok->setObjectName(QStringLiteral("BB_Ok"));
    m_filterButton = new QPushButton(QStringLiteral("Filter"), m_outputPanel);
    m_filterButton->setObjectName(QStringLiteral("BB_Filter"));
    auto* permission = new QLabel(m_outputPanel);
    permission->setObjectName(QStringLiteral("DBT_c_permission_2"));
    auto* outputRow = new QHBoxLayout(m_outputPanel);
    outputRow->setContentsMargins(2, 2, 2, 2);
    outputRow->addWidget(m_count);
    outputRow->addWidget(permission);
    outputRow->addWidget(m_outputBox, 3);
    outputRow->addWidget(m_search, 2);
    outputRow->addWidget(ok);
    outputRow->addWidget(m_filterButton);
    connect(ok, &QPushButton::clicked, this, &TReport_1_F::run);
    connect(m_filterButton, &QPushButton::clicked, this, [this] {
        // The button only toggles the panel when applyRights granted the panel right.
        if (m_mayFilter)
            m_panel->setVisible(!m_panel->isVisible());
    });
    connect(m_search, &QLineEdit::textChanged, this, &TReport_1_F::search);
    // Activating a row runs it the same way the OK button does.
    connect(m_grid, &DataGrid::activated, this, &TReport_1_F::run);

    // Fires on every move of m_list's current row. The title follows the row only while the search
    // box or grid has focus, so moves made from other controls leave the title as it is.
    m_list.afterScroll = [this, permission](DataSet& t) {
        const QString c = currentText(t, u"c_permission");
        m_permissionLabel->setText(c);
        permission->setText(c);
        m_technicalName->setText(currentText(t, u"n_permission"));
        m_name->setText(currentText(t, u"report_operation"));
        if (hasRows(t) && (m_search->hasFocus() || m_grid->hasFocus()))
            setWindowTitle(currentText(t, u"report_operation"));
    };

    // Starts hidden; applyRights later shows it only when the user has the right and the saved
    // option asks for it.
    m_panel = new QScrollArea(this);
    m_panel->setObjectName(QStringLiteral("ScrollBox_Filter"));
    m_panel->setWidgetResizable(true);
    m_panel->setWidget(buildFilterPanel());
    m_panel->setMinimumWidth(400);
    m_panel->hide();

    auto* leftSide = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(leftSide);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_pages, 1);
    leftLayout->addWidget(m_outputPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_panel);
    layout->addWidget(leftSide, 1);

    buildMenu();
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(mapToGlobal(at)); });
    // Entering the filter panel edits the filter row; leaving it keeps what was typed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Because both ends are tested with isAncestorOf, moving focus between two controls inside
        // the panel calls neither editFilter nor postFilter.
        const bool wasIn = old && m_panel->isAncestorOf(old);
        const bool isIn = now && m_panel->isAncestorOf(now);
        if (isIn && !wasIn)
            editFilter();
        else if (wasIn && !isIn)
            postFilter();
    });
    // Must run after m_outputs is filled, since it looks up the saved choice among those buttons.
    readOptions();
    m_pages->setCurrentIndex(0);
}

TReport_1_F::~TReport_1_F() {
    disconnectForDeletion(this);
}

void TReport_1_F::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Report_1"));
    // Helper that adds one action to m_menu and returns it, so callers can hide an item after
    // creating it.
    auto item = [this](const char* name, const QString& caption, const QKeySequence& keys,
                       const std::function<void()>& act) {
        QAction* a = addMenuItem(this, m_menu, name, caption, keys);
        connect(a, &QAction::triggered, this, [act] { act(); });
        return a;
    };
    item("MN_Search_Per", QStringLiteral("جستجوی شخص"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        personSearch();
    });
    m_menu->addSeparator();
    // These hidden items run hiddenRun with modes 1, 2 and 3; mode 3 exports to Excel and the
    // others are passed on as the print kind.
    item("MN_Print", QStringLiteral("Print"), {}, [this] { hiddenRun(1); })->setVisible(false);
    item("MN_Design", QStringLiteral("Design"), {}, [this] { hiddenRun(2); })->setVisible(false);
    item("MN_Excel", QStringLiteral("Excel"), {}, [this] { hiddenRun(3); })->setVisible(false);
    item("MN_Target", QStringLiteral("Target"), {}, [this] {
        Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("DR"), ReportOpenFolder,
                     fileNamePart(currentText(m_list, u"n_permission")) + QStringLiteral(".fr3"));
    })->setVisible(false);
    m_menu->addSeparator();
    item("MN_Show_Panel_Report_Type", QStringLiteral("نمایش پنل نوع گزارش"), {},
         [this] { m_outputPanel->setVisible(!m_outputPanel->isVisible()); });
    m_menu->addSeparator();
    // F1 opens the menu at a fixed offset of (10, 50) from the window's top-left corner rather
    // than at the cursor.
    item("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    // Escape goes through close(), so closeEvent still writes the options.
    item("MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    item("MN_Config", QStringLiteral("ConFig File"), {}, [this] { configFile(); });
}

// ---- options

void TReport_1_F::readOptions() {
    // The IniFile is created even when the file does not exist, so writeOptions always has a
    // target. On a missing file the method returns before reading, and the fields keep their
    // initial values.
    m_options = std::make_unique<IniFile>(optionPath());
    if (!QFileInfo::exists(optionPath()))
        return;
    const IniFile& ini = *m_options;
    const QString form = QStringLiteral("Form");
    placeWindow(this, readFormBounds(ini, normalBounds(this)));
    m_searchPerOnChange =
        optionBoolean(ini, QStringLiteral("Search_Per_On_Change_Report_1_F"), QStringLiteral("Enabled"), false);
    m_outputChoice = optionInteger(ini, form, QStringLiteral("RG_Report_Case_ItemIndex"), 0);
    // The saved index is checked against the real buttons. For example, a stored 7 has no button,
    // so the choice falls back to 0 and the Form button the constructor checked stays checked.
    if (QAbstractButton* b = m_outputs->button(m_outputChoice))
        b->setChecked(true);
    else
        m_outputChoice = 0;
    m_showFilter = optionBoolean(ini, form, QStringLiteral("Show_ScrollBox_Filter"), false);
    m_showOutputPanel = optionBoolean(ini, form, QStringLiteral("Show_Panel_Report_Type"), false);
    m_savedSearch = optionText(ini, form, QStringLiteral("Search_Reoprt_Opreration_Text"), QString());
    m_lastPermission = optionText(ini, form, QStringLiteral("last_c_permission"), QString());
    m_fontSize = optionInteger(ini, form, QStringLiteral("DBG_UPRO_Font_Size"), 10);
    m_fontName = optionText(ini, form, QStringLiteral("DBG_UPRO_Font_Name"), QStringLiteral("Tahoma"));
}

// Any Error from writing is replaced by one that names the option path, and that Error reaches
// whoever triggered the close.
void TReport_1_F::writeOptions() {
    if (!m_options)
        return;
    try {
        writeOptionFile();
    } catch (const Error&) {
        throw Error(QStringLiteral("Error write cofig file \n\r\n\r") + optionPath() + QStringLiteral("\n\r") +
                    QStringLiteral("\n\r") + QStringLiteral("Report_1_F_option.ini"));
    }
}

void TReport_1_F::writeOptionFile() {
    // Creates the folder first, because the option file may be written before any folder exists.
    // commit is reached only after every write succeeds.
    QDir().mkpath(optionFolder());
    IniFile::Update update(*m_options);
    const QString form = QStringLiteral("Form");
    writeFormBounds(*m_options, normalBounds(this));
    m_options->writeString(form, QStringLiteral("DBG_UPRO_Font_Name"), m_grid->font().family());
    m_options->writeInteger(form, QStringLiteral("DBG_UPRO_Font_Size"), m_grid->font().pointSize());
    // isHidden reflects the widget's own hidden flag, while isVisible turns false once the closing
    // window itself is hidden, so this keeps the real panel state.
    m_options->writeBool(form, QStringLiteral("Show_Panel_Report_Type"), !m_outputPanel->isHidden());
    m_options->writeBool(form, QStringLiteral("Show_ScrollBox_Filter"), !m_panel->isHidden());
    m_options->writeInteger(form, QStringLiteral("RG_Report_Case_ItemIndex"), m_outputChoice);
    m_options->writeString(form, QStringLiteral("Search_Reoprt_Opreration_Text"), m_search->text());
    // With an empty list the key is not written, and the file keeps its earlier value.
    if (hasRows(m_list))
        m_options->writeString(form, QStringLiteral("Last_c_permission"), currentText(m_list, u"c_permission"));
    m_options->writeBool(QStringLiteral("Search_Per_On_Change_Report_1_F"), QStringLiteral("Enabled"),
                         m_searchPerOnChange);
    update.commit();
}

void TReport_1_F::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] { writeOptions(); });
}

// Always opens the folder. If the option file exists, the window is closed first so closeEvent
// writes the current settings, and only then is the file opened.
void TReport_1_F::configFile() {
    interaction().openPath(optionFolder());
    if (!QFileInfo::exists(optionPath()))
        return;
    close();
    interaction().openPath(optionPath());
}

// ---- showing

void TReport_1_F::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_shown makes firstShow run only on the first show; later shows, such as restoring from
    // minimised, skip the load.
    if (m_shown)
        return;
    m_shown = true;
    FirstShowLoad load;
    load([this] { firstShow(); });
}

void TReport_1_F::firstShow() {
    Write_Prog_Log(QStringLiteral("  لود لیست کلیه گزارشات داری مجوز برای کاربر  "));
    Write_Prog_Log(QStringLiteral("sp_param=lucp   کد کاربر لاگین  "));
    // Loads the permitted list with operation 2464, keyed by the logged user's code.
    openTable(m_list, 2464, Login_Session().userLast({}));
    if (hasRows(m_list)) {
        m_count->setText(QString::number(m_list.recordCount()));
        // Grid headers show the raw field names.
        for (int i = 0; i < m_list.fieldCount(); ++i)
            m_list.fieldDef(i).displayLabel = m_list.fieldDef(i).name;
        m_grid->setColumnWidths(5, {{2, 2000}});
        m_grid->setColumnHidden(0, true);
        m_grid->setColumnHidden(1, true);
        m_list.first();
    }
    // Set before the saved search text is applied below, so that filter ignores case.
    m_list.setFilterCaseInsensitive(true);
    Write_Prog_Log(QStringLiteral(" c_permission  8250 show form report_1 1007 param panel    "));
    applyRights();
    resetFilter();
    takeChosenPerson();
    m_grid->setFocus();
    // setText fires textChanged, which runs search() and filters the list before the last
    // permission is looked up.
    m_search->setText(m_savedSearch);
    // A restored non-blank search turns the box yellow, so a narrowed list is visible at a glance.
    setBaseColour(m_search, m_savedSearch.trimmed().isEmpty() ? QColor(Qt::white) : QColor(Qt::yellow));
    // If the saved c_permission is not found, the current row goes to the first record; with no
    // saved value the cursor stays where loading left it.
    if (!m_lastPermission.isEmpty() && hasRows(m_list) &&
        !m_list.locate(QStringLiteral("c_permission"), m_lastPermission, DataSet::CaseInsensitive))
        m_list.first();
    m_outputPanel->setVisible(m_showOutputPanel);
    m_grid->setFont(savedGridFont(m_grid->font(), m_fontName, m_fontSize));
}

void TReport_1_F::applyRights() {
    // Panel rights decide three things: the panel (which also needs the saved option), the Filter
    // button, and the details tab.
    const FilterPanelRights rights = filterPanelRights([](int code) { return hasPermission(code); });
    m_mayFilter = rights.panel;
    m_panel->setVisible(rights.panel && m_showFilter);
    m_filterButton->setVisible(rights.panel);
    m_pages->setTabVisible(1, rights.panel);
    // Each rights-controlled filter control is shown only when its name is in rights.controls;
    // names with no widget in m_controls are skipped.
    for (const QString& name : rightControlledFilterControls())
        if (QWidget* w = m_controls.value(name))
            w->setVisible(rights.controls.contains(name));
}

// Whitespace-only text counts as empty and removes the filter. The count shows 0 when the list is
// not active rather than reading a closed dataset.
void TReport_1_F::search() {
    const QString t = m_search->text().trimmed();
    if (t.isEmpty()) {
        m_list.setFiltered(false);
    } else {
        m_list.setFilter(reportListSearch(t));
        m_list.setFiltered(true);
    }
    m_count->setText(QString::number(m_list.isActive() ? m_list.recordCount() : 0));
}

QString TReport_1_F::fromDateText() const {
    // Returns an empty string when no control has that name or when it is not a line edit.
    auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("DBE_fdate")));
    return box ? box->text() : QString();
}

QString TReport_1_F::toDateText() const {
    auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("DBE_tdate")));
    return box ? box->text() : QString();
}

// ---- the run

void TReport_1_F::run() {
    // Picker choices are copied into the filter row before the parameter string is built from it,
    // so the server sees the current picks.
    DataSet& filter = sharedFilter();
    copyPickerChoices(filter, programState());
    const QString param = runnerParam(Login_Session(), filter, m_memo->toPlainText());
    const QString operation = currentText(m_list, u"c_permission");
    // A row with a blank c_permission stops here, before any server call.
    if (operation.trimmed().isEmpty())
        return;
    openTable(m_result, OpNumber(operation), param);
    const bool rows = hasRows(m_result);
    if (rows) {
        m_result.first();
        deliver(m_outputChoice);
    } else {
        interaction().showMessage(QStringLiteral("no data check filter and try ..."));
    }
    const QString name = fileNamePart(currentText(m_list, u"n_permission"));
    // Only when Print was chosen and nothing came back, after the no-data message, the user may
    // preview an empty form. For a name part Sales the file is Sales_Empty.fr3.
    if (m_outputChoice == 1 && !rows) {
        const QString empty = name + QStringLiteral("_Empty") + QStringLiteral(".fr3");
        if (interaction().ask(QStringLiteral("  چاپ خالی انجام شود ؟  \n\r\n\r") + empty) == Interaction::Answer::Yes)
            Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("DR"), ReportPreview,
                         empty);
    }
}

void TReport_1_F::deliver(int output) {
    const QString n = currentText(m_list, u"n_permission");
    const QString file = fileNamePart(n) + QStringLiteral(".fr3");
    const QString root = clientConfig().programFolder;
    // Form and Chart open modal dialogs with exec, so deliver returns only after they close. Excel
    // asks for confirmation first, and any id outside 0 to 4 does nothing.
    switch (output) {
    case 0: {
        TReport_Show_F grid(this);
        grid.setWindowTitle(resultCaption(n, currentText(m_list, u"c_permission"),
                                          currentText(m_list, u"report_operation"), m_result.recordCount()));
        grid.exec();
        break;
    }
    case 1:
        Print_Report(root, QStringLiteral("FR"), QStringLiteral("DR"), ReportPreview, file);
        break;
    case 2:
        if (interaction().ask(QStringLiteral(" Export To Excel ?")) == Interaction::Answer::Yes)
            Export_DataSet_To_Excel(m_result, root, QStringLiteral("Export"), fileNamePart(n), QStringLiteral("DR"));
        break;
    case 3: {
        TChart_Show_F chart(this);
        chart.exec();
        break;
    }
    case 4:
        Print_Report(root, QStringLiteral("FR"), QStringLiteral("DR"), ReportDesign, file);
        break;
    default:
        break;
    }
}

// Unlike run, this reads the fields straight from the filter row and the current list row, and it
// opens the result through operation 1119. It stops when that call returns zero or less.
void TReport_1_F::hiddenRun(int mode) {
    if (!hasRows(m_list))
        return;
    DataSet& f = sharedFilter();
    auto v = [&f](const char* c) { return currentText(f, QString::fromLatin1(c)); };
    ReportFilter values{currentText(m_list, u"c_permission"), currentText(m_list, u"n_permission"),
                        v("fdate"), v("tdate"), v("ftime"), v("ttime"), v("cp"), v("cp_expert"), v("cs"),
                        v("c_pay"), v("c_bnk"), v("c_insura"), v("c_insura_sub"), v("ins_cp"), v("edi_cp"),
                        v("del_cp"), v("descr")};
    const LoginSession& s = Login_Session();
    if (Server_Open_Report_DataSet(m_result, 1119, values, s.sessionToken, s.userCodeText) <= 0)
        return;
    const QString n = fileNamePart(values.n_permission);
    const QString root = clientConfig().programFolder;
    if (mode == 3)
        Export_DataSet_To_Excel(m_result, root, QStringLiteral("Export"), n, QStringLiteral("DR"));
    else
        Print_Report(root, QStringLiteral("FR"), QStringLiteral("DR"), mode, n + QStringLiteral(".fr3"));
}

// Asks for confirmation, then sends the current c_permission and the new name, with the session
// prefix, as operation 2459. The success message shows only for a positive result.
void TReport_1_F::rename() {
    if (!hasRows(m_list))
        return;
    if (interaction().ask(QStringLiteral(" Update new name \n\r\n\r") + m_name->text()) != Interaction::Answer::Yes)
        return;
    const QString param =
        Login_Session().withPrefix({currentText(m_list, u"c_permission"), m_name->text()});
    if (execOperation(2459, param) > 0) {
        interaction().showMessage(QStringLiteral(" Save OK :) "));
        m_name->setFocus();
    }
}

// Returning true swallows an event that was handled here. Every other event falls through to
// QWidget::eventFilter, and one event can pass several of the checks below.
bool TReport_1_F::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search) {
        if (isEnterPress(event)) {
            run();
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_search->clear();
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            setBaseColour(m_search, m_search->text().isEmpty() ? QColor(Qt::white) : QColor(Qt::yellow));
    }
    if (watched == m_grid && event->type() == QEvent::FocusOut)
        editFilter();
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        const QString name = box->objectName();
        if (name == u"DBE_fdate" || name == u"DBE_tdate") {
            if (event->type() == QEvent::FocusIn)
                enterDate(box);
            // Key presses in the date boxes are decided entirely by dateKeyPress's result.
            if (event->type() == QEvent::KeyPress)
                return dateKeyPress(box, static_cast<QKeyEvent*>(event));
        }
        // Each time box is paired with its own date box: from time with from date, to time with to
        // date.
        if (name == u"DBE_ftime" && event->type() == QEvent::FocusIn)
            enterTime(box, qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("DBE_fdate"))));
        if (name == u"DBE_ttime" && event->type() == QEvent::FocusIn)
            enterTime(box, qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("DBE_tdate"))));
        if (name == u"E_Search_Per") {
            if (isEnterPress(event)) {
                // With the person search empty, Enter jumps to the expert search. Otherwise it
                // searches, then focuses the result grid if there are matches and the grid is
                // visible, and hides the grid if not.
                if (box->text().trimmed().isEmpty()) {
                    m_controls.value(QStringLiteral("E_Search_Expert"))->setFocus();
                } else {
                    personSearch();
                    if (hasRows(m_per) && m_perGrid->isVisible())
                        m_perGrid->setFocus();
                    else
                        m_perGrid->hide();
                }
                return true;
            }
            if (event->type() == QEvent::MouseButtonDblClick) {
                forgetPerson();
                return true;
            }
        }
        // Double-clicking either box that shows the chosen person clears the choice.
        if ((name == u"E_selected_cp" || name == u"E_selected_np") &&
            event->type() == QEvent::MouseButtonDblClick) {
            forgetPerson();
            return true;
        }
        if (name == u"E_Search_Expert" && isEnterPress(event)) {
            if (!box->text().trimmed().isEmpty() && hasRows(m_experts->table()) && m_expertGrid->isVisible())
                m_expertGrid->setFocus();
            else
                m_controls.value(QStringLiteral("DBE_cp_expert"))->setFocus();
            return true;
        }
        if (name == u"E_Search_Ser" && isEnterPress(event)) {
            if (!box->text().trimmed().isEmpty() && hasRows(m_services->table()) && m_serviceGrid->isVisible())
                m_serviceGrid->setFocus();
            else
                m_controls.value(QStringLiteral("DBE_cs"))->setFocus();
            return true;
        }
        // The three search boxes are white while focused and sky blue otherwise.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            if (name == u"E_Search_Per" || name == u"E_Search_Expert" || name == u"E_Search_Ser")
                setBaseColour(box, event->type() == QEvent::FocusIn ? QColor(Qt::white) : skyBlue);
        }
    }
    // Leaving a result grid hides it or ends its match list, so stale matches do not stay open.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_perGrid)
            m_perGrid->hide();
        if (watched == m_expertGrid)
            endSearchMatches(*m_experts, *m_expertGrid);
        if (watched == m_serviceGrid)
            endSearchMatches(*m_services, *m_serviceGrid);
    }
    if (auto* combo = qobject_cast<LookupCombo*>(watched)) {
        if (event->type() == QEvent::Enter) {
            // An empty key leaves the tooltip unchanged.
            const QString key = specialBoxKey(combo->objectName());
            if (!key.isEmpty())
                combo->setToolTip(currentText(sharedFilter(), key));
        }
        if (event->type() == QEvent::FocusIn && combo->objectName() == u"DBLCB_ncs") {
            // toInt gives 0 for text that is not a number, and negatives are clamped to 0. For
            // example, an empty cc or "-3" both filter services on cc 0.
            const int cc = currentText(sharedFilter(), u"cc").toInt();
            mainTables().CDS_ser_cs.setFilter(Filter::eq(QStringLiteral("cc"), QString::number(cc > 0 ? cc : 0)));
            mainTables().CDS_ser_cs.setFiltered(true);
        }
        if (event->type() == QEvent::FocusIn && combo->objectName() == u"DBLCB_n_insura_sub") {
            // Insurance subtypes are narrowed the same way, using the filter row's c_insura with
            // the same clamp to 0.
            const int c = currentText(sharedFilter(), u"c_insura").toInt();
            mainTables().CDS_insura_sub.setFilter(
                Filter::eq(QStringLiteral("c_insura"), QString::number(c > 0 ? c : 0)));
            mainTables().CDS_insura_sub.setFiltered(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv

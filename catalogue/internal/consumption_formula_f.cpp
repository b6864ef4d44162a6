/*
 * Dialog for editing, for a chosen service, which goods it uses and in what quantity and unit. The
 * service, goods and unit lists are opened at construction. An in-memory record, m_edit, then
 * holds the values being edited and is bound to line edits and lookup combos. Typing in a search
 * box filters its list and, after a pause, drops the matching combo; closing the service combo or
 * pressing Enter on it loads that service's formulas into the grid. Insert or Update enters
 * editing mode, where only Save is enabled; Save runs the chosen operation, reloads the grid and
 * leaves editing mode. done() saves the window bounds.
 */
#include "catalogue/internal/consumption_formula_f.h"

#include "catalogue/internal/keycombo.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace kv {

namespace {

const QColor silver{192, 192, 192};
// Dynamic property marking the search boxes whose colour eventFilter swaps: white while focused,
// this stored colour otherwise.
constexpr const char* restColourProperty = "kvRestColour";

} // namespace

T_1053_consumption_formula_f::T_1053_consumption_formula_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("_1053_consumption_formula_f"));
    setWindowTitle(QStringLiteral("فرمول مصرف"));
    setLayoutDirection(Qt::RightToLeft);
    Write_Prog_Log(QStringLiteral("Begin Create"));

    m_services = new DataSet(QStringLiteral("CDS_7001_Ser"), this);
    m_goods = new DataSet(QStringLiteral("CDS_7002_Tools"), this);
    m_units = new DataSet(QStringLiteral("CDS_1539_25_unit"), this);
    m_formulas = new DataSet(QStringLiteral("CDS_7011"), this);
    m_edit = new DataSet(QStringLiteral("CDS_Filter"), this);
    const LoginSession& session = Login_Session();
    // The lists must be open before buildRecord, because its lookup fields and its default unit
    // read them.
    openTable(*m_services, 7001, session.withPrefix({}));
    openTable(*m_goods, 7002, session.withPrefix({}));
    openTable(*m_units, 1539, session.userLast({QStringLiteral("25")}));
    // Puts the unit list on its first row, so buildRecord takes that row's c_combo as the default
    // unit.
    if (m_units->isActive())
        m_units->first();
    buildRecord();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildEditPage(), QStringLiteral("[ اضافه/ ویرایش ]"));
    // Adds two placeholder tabs. mid(9) cuts "TabSheet_01" to "01" for the caption, and readConfig
    // later shows or hides these tabs at indices 1 and 2.
    for (const char* name : {"TabSheet_01", "TabSheet_02"}) {
        auto* tab = new QWidget;
        tab->setObjectName(QLatin1String(name));
        m_pages->addTab(tab, QLatin1String(name).mid(9));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_pages);
    resize(900, 560);
    // The menu is built after all widgets exist, because buildMenu attaches its popup to every
    // child found at that moment.
    buildMenu();
    readConfig();
    m_pages->setCurrentIndex(0);

    // The bounds file is written in done() and read here only when it exists, so the first opening
    // keeps the default 900x560 size.
    m_locationSize = std::make_unique<IniFile>(
        folder() + QStringLiteral("/_1053_consumption_formula_f_location_size.ini"));
    if (QFileInfo::exists(m_locationSize->fileName()))
        placeWindow(this, readFormBounds(*m_locationSize, normalBounds(this)));
    Write_Prog_Log(QStringLiteral("End Create"));
}

T_1053_consumption_formula_f::~T_1053_consumption_formula_f() {
    disconnectForDeletion(this);
}

QString T_1053_consumption_formula_f::folder() const {
    return windowTempFolder(QStringLiteral("_1053_consumption_formula_f"));
}

void T_1053_consumption_formula_f::buildRecord() {
    const std::pair<const char*, FieldType> fields[] = {
        {"cp", FieldType::Integer},    {"cp_expert", FieldType::Integer}, {"cs", FieldType::Integer},
        {"cs_wh", FieldType::Integer}, {"c_unit", FieldType::Integer},    {"onum", FieldType::Float},
        {"vo", FieldType::Integer},    {"a_cost", FieldType::Money},      {"cost", FieldType::Money}};
    // Code and amount fields come first; the lookup fields below need their key fields, such as
    // cs, to already exist.
    for (const auto& [name, type] : fields)
        m_edit->addField(QLatin1String(name), type);
    m_edit->addField(QStringLiteral("descr"), FieldType::Text, 500);
    // A lookup field shows the list's name column for the row whose key matches the record's code.
    // For example, ns shows m_services' ns for the row whose cs equals the record's cs.
    m_edit->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), m_services, QStringLiteral("cs"),
                           QStringLiteral("ns"));
    m_edit->addLookupField(QStringLiteral("ns_wh"), QStringLiteral("cs_wh"), m_goods, QStringLiteral("cs"),
                           QStringLiteral("ns"));
    m_edit->addLookupField(QStringLiteral("n_unit"), QStringLiteral("c_unit"), m_units,
                           QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    // The record is opened and put into edit mode before any value is set.
    m_edit->open();
    editRecord(*m_edit);
    // Every numeric field except c_unit starts at "0", and c_unit takes the unit list's current
    // row.
    for (const char* zero : {"cp", "cp_expert", "cs", "cs_wh", "onum", "vo", "a_cost", "cost"})
        setRecordValue(*m_edit, QLatin1String(zero), QStringLiteral("0"));
    setRecordValue(*m_edit, QStringLiteral("c_unit"), currentText(*m_units, u"c_combo"));
}

QWidget* T_1053_consumption_formula_f::buildEditPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_00"));
    auto* top = new QWidget(page);
    top->setObjectName(QStringLiteral("Panel_01_Top"));

    m_binder = new FieldBinder(m_edit, this);
    // Every box gets this window as its event filter, for the Enter chain and the focus colours. A
    // null field leaves the box unbound, which is how the two search boxes are made.
    auto edit = [this, top](const char* name, const char* field) {
        auto* box = new QLineEdit(top);
        box->setObjectName(QLatin1String(name));
        box->installEventFilter(this);
        if (field)
            m_binder->bind(box, QLatin1String(field));
        return box;
    };
    m_searchSer = edit("E_Search_Ser", nullptr);
    m_searchSer->setPlaceholderText(QStringLiteral("سرویس"));
    // The resting colour is stored on the box so eventFilter can restore it on focus out.
    m_searchSer->setProperty(restColourProperty, silver);
    setBaseColour(m_searchSer, silver);
    m_cs = edit("DBE_cs", "cs");
    m_searchTools = edit("E_S_Ser_Tools", nullptr);
    m_searchTools->setPlaceholderText(QStringLiteral("کالا"));
    m_searchTools->setProperty(restColourProperty, skyBlue);
    setBaseColour(m_searchTools, skyBlue);
    m_csWh = edit("DBE_cs_wh", "cs_wh");
    m_onum = edit("DBE_onum", "onum");
    m_descr = edit("DBE_descr", "descr");
    // Code boxes accept only non-negative whole numbers.
    for (QLineEdit* code : {m_cs, m_csWh})
        code->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), code));
    // The quantity accepts an optional minus sign, digits and one decimal separator, either a dot
    // or a slash, for example "2.5" or "2/5".
    m_onum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([./][0-9]*)?")), m_onum));

    auto combo = [this, top](const char* name, DataSet* list, const char* key, const char* shown,
                             const char* field) {
        auto* box = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), top);
        box->setObjectName(QLatin1String(name));
        box->bindTo(m_edit, QLatin1String(field));
        box->setMaxVisibleItems(30);
        box->setMinimumWidth(180);
        box->installEventFilter(this);
        return box;
    };
    m_ns = combo("DBLCB_ns", m_services, "cs", "ns", "cs");
    m_nsWh = combo("DBLCB_ns_wh", m_goods, "cs", "ns", "cs_wh");
    m_unit = combo("DBLCB_n_unit", m_units, "c_combo", "n_combo", "c_unit");

    auto button = [top](const char* name, const QString& caption, const QString& hint) {
        return formButton(top, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("insert item"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("update item"));
    m_delete = button("BB_Delete", QStringLiteral("حذف"), QStringLiteral("delete item"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("Save"));
    // Save stays disabled until Insert or Update starts editing; setEditing flips it.
    m_save->setEnabled(false);

    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(4, 4, 4, 4);
    // Each caption goes in the even column to the left of its box in the next odd column, giving
    // three caption and box pairs per row.
    auto place = [&](int row, int column, const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption, top);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("سرویس"), m_searchSer);
    place(0, 1, QStringLiteral("کد"), m_cs);
    place(0, 2, QStringLiteral("نام سرویس"), m_ns);
    place(1, 0, QStringLiteral("کالا"), m_searchTools);
    place(1, 1, QStringLiteral("کد"), m_csWh);
    place(1, 2, QStringLiteral("نام کالا"), m_nsWh);
    place(2, 0, QStringLiteral("مقدار"), m_onum);
    place(2, 1, QStringLiteral("واحد"), m_unit);
    place(2, 2, QStringLiteral("شرح"), m_descr);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_insert, m_update, m_delete, m_save})
        buttons->addWidget(b);
    buttons->addStretch();
    // The button row spans all six grid columns on row 3.
    grid->addLayout(buttons, 3, 0, 1, 6);

    m_grid = new DataGrid(m_formulas, page);
    m_grid->setObjectName(QStringLiteral("DBG_7011"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(m_grid, 1);

    // One single-shot timer serves both search boxes. Each keystroke restarts it in search(), so
    // the popup drops 500 ms after the last key.
    m_dropTimer = new QTimer(this);
    m_dropTimer->setSingleShot(true);
    m_dropTimer->setInterval(500);
    connect(m_dropTimer, &QTimer::timeout, this, [this] {
        // Dropped once the typing pauses, so the list does not take the keys still being typed.
        QLineEdit* box = m_dropCombo == m_ns ? m_searchSer : m_searchTools;
        // The combo drops only if its search box still has focus and the filtered list is not
        // empty. A null m_dropCombo does nothing.
        if (m_dropCombo && box->hasFocus() && m_dropCombo->count() > 0)
            m_dropCombo->showPopup();
    });
    connect(m_searchSer, &QLineEdit::textChanged, this, [this] { search(m_searchSer, *m_services, m_ns); });
    connect(m_searchTools, &QLineEdit::textChanged, this,
            [this] { search(m_searchTools, *m_goods, m_nsWh); });
    // Closing the service combo reloads the grid from the record, whose cs field the combo is
    // bound to.
    connect(m_ns, &LookupCombo::closedUp, this, [this] { loadFormulas(recordValues()); });
    // Activating a grid row copies that row's goods, quantity, unit and description into the
    // record.
    connect(m_grid, &DataGrid::activated, this, &T_1053_consumption_formula_f::copyRowToRecord);
    connect(m_insert, &QPushButton::clicked, this, &T_1053_consumption_formula_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &T_1053_consumption_formula_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &T_1053_consumption_formula_f::BB_SaveClick);
    connect(m_delete, &QPushButton::clicked, this, &T_1053_consumption_formula_f::BB_DeleteClick);
    // Enter moves focus along this order; after the last box, eventFilter moves to Save when Save
    // is enabled.
    m_enterOrder = {m_searchSer, m_cs, m_ns, m_searchTools, m_csWh, m_nsWh, m_onum, m_unit, m_descr};
    return page;
}

void T_1053_consumption_formula_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_CF"));
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        connect(addMenuItem(this, m_menu, name, caption, key), &QAction::triggered, this, slot);
    };
    add("PMN_Insert", QStringLiteral("اضافه"), QKeySequence(Qt::Key_F5), [this] { BB_InsertClick(); });
    add("PMN_ConfigFile", QStringLiteral("Config File"), QKeySequence(), [this] { configFile(); });
    // Escape closes through done, so the bounds are saved as on any other close.
    add("PMN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape),
        [this] { done(QDialog::Rejected); });
    popUpMenuOn(m_menu, {this});
    // The popup is attached to the window and to each child existing now; widgets created later
    // get no popup.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == m_menu)
            continue;
        popUpMenuOn(m_menu, {w});
    }
}

void T_1053_consumption_formula_f::readConfig() {
    const QString path = folder() + QStringLiteral("/_1053_consumption_formula_f_config.ini");
    // Both optional tabs stay hidden unless the config file turns them on. A missing file shows
    // its path and leaves both hidden.
    bool show[2] = {false, false};
    if (QFileInfo::exists(path)) {
        const IniFile config(path);
        show[0] = optionBoolean(config, QStringLiteral("config"), QStringLiteral("Show_TabSheet_01"), false);
        show[1] = optionBoolean(config, QStringLiteral("config"), QStringLiteral("Show_TabSheet_02"), false);
    } else {
        interaction().showMessage(QStringLiteral("Not FileExists\n\r") + QDir::toNativeSeparators(path));
    }
    m_pages->setTabVisible(1, show[0]);
    m_pages->setTabVisible(2, show[1]);
}

void T_1053_consumption_formula_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the service search only on the first show, so showing the window again keeps
    // the user's focus.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_searchSer->setFocus();
}

void T_1053_consumption_formula_f::done(int result) {
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("FormClose ... "));
    Write_Prog_Log(QString());
    // The timer is stopped so no popup drops while or after the window closes.
    m_dropTimer->stop();
    // m_locationSize is reset after saving, so a second call to done skips the save. An Error
    // thrown while saving is shown, and the dialog still closes.
    if (m_locationSize) {
        try {
            QDir().mkpath(folder());
            IniFile::Update update(*m_locationSize);
            writeFormBounds(*m_locationSize, normalBounds(this));
            update.commit();
        } catch (const Error&) {
            showEscapedException(std::current_exception());
        }
        m_locationSize.reset();
    }
    Write_Prog_Log(QStringLiteral("FormClose"));
    QDialog::done(result);
}

void T_1053_consumption_formula_f::configFile() {
    // The folder is always opened. Only when the config file exists is the window closed and the
    // file opened, and the new settings apply the next time the window is built, since readConfig
    // runs in the constructor.
    interaction().openPath(folder());
    const QString path = folder() + QStringLiteral("/_1053_consumption_formula_f_config.ini");
    if (!QFileInfo::exists(path))
        return;
    done(QDialog::Rejected);
    interaction().openPath(path);
}

// ---- lists

void T_1053_consumption_formula_f::search(QLineEdit* box, DataSet& list, LookupCombo* combo) {
    // An empty filter clears filtering and cancels any pending drop. Otherwise the list is
    // filtered, its count is logged and the timer is restarted for this combo.
    const FormulaSearch s = formulaSearch(box->text());
    if (s.filter.isEmpty()) {
        list.setFiltered(false);
        m_dropTimer->stop();
        return;
    }
    list.setFilter(s.filter);
    list.setFiltered(true);
    Write_Prog_Log(s.logText);
    Write_Prog_Log(QStringLiteral(" Record Count :") + QString::number(list.recordCount()));
    m_dropCombo = combo;
    m_dropTimer->start();
}

FormulaValues T_1053_consumption_formula_f::recordValues() const {
    auto v = [this](const char* field) { return recordValue(*m_edit, QLatin1String(field)); };
    // The values fill FormulaValues in member order, so this order must match its declaration.
    return {v("cp"),   v("cp_expert"), v("cs"),     v("cs_wh"), v("c_unit"),
            v("onum"), v("vo"),        v("a_cost"), v("cost"),  v("descr")};
}

void T_1053_consumption_formula_f::loadFormulas(const FormulaValues& key) {
    // The formula list is fetched again for the given key and re-titled each time.
    openTable(*m_formulas, 7011, formulaListParam(key, Login_Session()));
    titleGrid();
}

void T_1053_consumption_formula_f::titleGrid() {
    // Titles, widths and colours are applied only when rows came back.
    if (!hasRows(*m_formulas))
        return;
    m_grid->translateTitles();
    m_grid->setColumnWidths(110, {{0, 40}, {1, 80}, {2, 500}});
    m_grid->setAlternateMoneyGreen(true);
}

void T_1053_consumption_formula_f::copyRowToRecord() {
    if (!hasRows(*m_formulas))
        return;
    // Only these four fields are copied; cs and the person codes keep the record's own values.
    for (const char* field : {"cs_wh", "onum", "c_unit", "descr"})
        setRecordValue(*m_edit, QLatin1String(field), currentText(*m_formulas, QString::fromLatin1(field)));
}

// ---- commands

void T_1053_consumption_formula_f::setEditing(bool on) {
    // Save and the other three buttons are always in opposite states.
    m_save->setEnabled(on);
    for (QPushButton* b : {m_insert, m_update, m_delete})
        b->setEnabled(!on);
}

void T_1053_consumption_formula_f::BB_InsertClick() {
    // A service must be chosen first. A code that is 0, negative or not a number, so that toInt
    // gives 0, refuses the insert.
    if (trimmedText(recordValue(*m_edit, QStringLiteral("cs"))).toInt() <= 0) {
        interaction().showMessage(chooseServiceMessage);
        m_searchSer->setFocus();
        return;
    }
    // Goods, quantity and costs reset for a new line, while cs keeps the chosen service.
    for (const char* zero : {"cs_wh", "onum", "vo", "a_cost", "cost"})
        setRecordValue(*m_edit, QLatin1String(zero), QStringLiteral("0"));
    m_units->first();
    setRecordValue(*m_edit, QStringLiteral("c_unit"), currentText(*m_units, u"c_combo"));
    setRecordValue(*m_edit, QStringLiteral("descr"), QString());
    m_searchTools->setFocus();
    // m_editing records insert mode, which saveOperation later turns into the operation to run.
    m_editing.startInsert();
    setEditing(true);
}

void T_1053_consumption_formula_f::BB_updateClick() {
    // Update needs a row in the grid and loads that row into the record before editing starts.
    if (!hasRows(*m_formulas)) {
        interaction().showMessage(chooseServiceMessage);
        m_searchSer->setFocus();
        return;
    }
    copyRowToRecord();
    m_editing.startUpdate();
    m_searchTools->setFocus();
    setEditing(true);
}

void T_1053_consumption_formula_f::BB_SaveClick() {
    Write_Prog_Log(m_editing.updateMode ? QStringLiteral("update mode") : QStringLiteral("insert mode"));
    // The values are read once and reused for the reload, so the grid shows the formulas for the
    // key just saved.
    const FormulaValues values = recordValues();
    if (execOperation(m_editing.saveOperation(), formulaWriteParam(values, Login_Session())) <= 0)
        return; // the server's message is shown; the values stay for another try
    loadFormulas(values);
    // Editing mode ends only after a successful save; a failed one leaves Save enabled.
    m_editing.saved();
    setEditing(false);
    m_grid->setFocus();
}

void T_1053_consumption_formula_f::BB_DeleteClick() {
    // The question comes before the row check, so with an empty grid it is still asked and then
    // nothing happens.
    if (!interaction().askYesNo(QStringLiteral("  Delete Record      ? ")))
        return;
    if (!hasRows(*m_formulas))
        return;
    auto row = [this](const char* field) { return currentText(*m_formulas, QString::fromLatin1(field)); };
    // Only the four key fields are filled from the current row; the same key then reloads the
    // grid.
    FormulaValues key;
    key.cp = row("cp");
    key.cp_expert = row("cp_expert");
    key.cs = row("cs");
    key.cs_wh = row("cs_wh");
    if (execOperation(7014, formulaDeleteParam(key, Login_Session())) <= 0)
        return;
    loadFormulas(key);
    m_grid->setFocus();
}

// ---- focus colours and the Enter chain

bool T_1053_consumption_formula_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only boxes carrying the rest colour property, the two search boxes, change colour on focus.
    const QVariant rest = widget ? widget->property(restColourProperty) : QVariant();
    switch (event->type()) {
    case QEvent::FocusIn:
        if (rest.isValid())
            setBaseColour(widget, Qt::white);
        break;
    case QEvent::FocusOut:
        if (rest.isValid())
            setBaseColour(widget, rest.value<QColor>());
        break;
    default:
        // Other events are handled here only for an Enter press on a widget in m_enterOrder;
        // everything else goes on to the base filter.
        if (!isEnterPress(event) || !widget)
            break;
        if (const int at = m_enterOrder.indexOf(widget); at >= 0) {
            // Enter on the service combo also loads its formulas before focus moves on.
            if (widget == m_ns)
                loadFormulas(recordValues());
            if (at + 1 < m_enterOrder.size())
                m_enterOrder.at(at + 1)->setFocus();
            else if (m_save->isEnabled())
                m_save->setFocus();
            // Returning true stops the Enter from reaching the widget itself.
            return true;
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv

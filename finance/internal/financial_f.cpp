/*
 * Enters, edits, searches and reports accounting lines for a chosen party. One working record,
 * m_edit, holds the line under entry. The account lookup boxes, the bound fields and the pay and
 * bank boxes all read and write it, and every change made by code is followed by a refresh of the
 * binder or the boxes so the widgets show it. Leaving an account box narrows the lower levels'
 * lists to the chosen code and resets their codes. Picking a party loads its detail, line and sum
 * lists. m_mode decides whether Save sends the insert or the update operation.
 */
#include "finance/internal/financial_f.h"

#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "finance/internal/accountrules.h"
#include "finance/internal/financekit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("financial_f");
// Keys and captions of the account rows, in level order. The keys form both the Panel_ widget
// names and the option file entries.
const char* const rowKeys[5] = {"group", "total", "definite", "detailed", "part"};
const char* const rowNames[5] = {"گروه", "کل", "معین", "تفضیل", "جزء"};

QString codeColumn(int level) {
    return QString::fromLatin1(accountLevel(level).code);
}

} // namespace

Tfinancial_f::Tfinancial_f(QWidget* parent) : QWidget(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("امور مالی"));
    setLayoutDirection(Qt::RightToLeft);

    for (int level = 0; level < accountLevelCount; ++level)
        m_accounts[level] = new DataSet(QString::fromLatin1(accountLevel(level).table), this);
    // m_edit is the single working record the editor binds to. It starts with no fields and gets
    // them from accountingLineFields below.
    m_edit = new DataSet(QStringLiteral("CDS_UI"), this);
    // Each line field is typed by name: sdate and descr as text, debtor and creditor as money,
    // everything else as an integer. descr gets a size of 300, sdate 10 and the rest 255.
    for (const QString& field : accountingLineFields()) {
        FieldType type = FieldType::Integer;
        if (field == u"sdate")
            type = FieldType::Text;
        else if (field == u"debtor" || field == u"creditor")
            type = FieldType::Money;
        else if (field == u"descr")
            type = FieldType::Text;
        m_edit->addField(field, type, field == u"descr" ? 300 : (field == u"sdate" ? 10 : 255));
    }
    m_detail = new DataSet(QStringLiteral("CDS_detail"), this);
    m_sum = new DataSet(QStringLiteral("CDS_sum"), this);
    m_perDetail = new DataSet(QStringLiteral("CDS_per_selected_detail"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_defaultPer = new DataSet(QStringLiteral("CDS_Default_Per"), this);
    // The three lists are registered under these names and the registrations are kept in
    // m_reportData for the life of the form.
    m_reportData.push_back(std::make_unique<ReportDataSetRegistration>(QStringLiteral("detail"), m_detail));
    m_reportData.push_back(std::make_unique<ReportDataSetRegistration>(QStringLiteral("sum"), m_sum));
    m_reportData.push_back(
        std::make_unique<ReportDataSetRegistration>(QStringLiteral("per_selected_detail"), m_perDetail));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget;
    auto* splitter = new QSplitter(Qt::Horizontal, page);
    auto* editorTabs = new QTabWidget;
    QWidget* editor = buildEditor();
    editorTabs->addTab(editor, QStringLiteral("[  اضافه / ویرایش   ]"));
    splitter->addWidget(editorTabs);
    splitter->addWidget(buildLists());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(splitter);
    tabs->addTab(page, QStringLiteral("  [  لیست حساب ]    "));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tabs);
    buildMenu();
    // The same popup menu is offered over the editor and each list grid.
    popUpMenuOn(m_menu, {editor, m_defaultGrid, m_perDetailGrid, m_grid, m_sumGrid});
    resize(1200, 660);
    // Options are read last, after every row widget and grid exists, because readOptions shows or
    // hides them.
    readOptions();
}

Tfinancial_f::~Tfinancial_f() {
    disconnectForDeletion(this);
}

QWidget* Tfinancial_f::buildEditor() {
    auto* editor = new QWidget;
    editor->setObjectName(QStringLiteral("Panel_Editor"));
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(4, 4, 4, 4);
    m_binder = new FieldBinder(m_edit, this);
    // Each row is a named container, so readOptions can hide it as a whole. Indices 0 to 4 are the
    // account levels, 5 the party, 6 the filter and 7 pay.
    auto row = [&](int index, const char* name) {
        m_rows[index] = new QWidget(editor);
        m_rows[index]->setObjectName(QLatin1String(name));
        auto* rowLayout = new QHBoxLayout(m_rows[index]);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_rows[index]);
        return rowLayout;
    };
    for (int level = 0; level < accountLevelCount; ++level) {
        QHBoxLayout* r = row(level, qPrintable(QStringLiteral("Panel_") + QLatin1String(rowKeys[level])));
        r->addWidget(new QLabel(QString::fromUtf8(rowNames[level]), m_rows[level]));
        const AccountLevel& l = accountLevel(level);
        // Each box lists its level's accounts by name and writes the chosen code into that level's
        // code field of m_edit.
        auto* box = new LookupCombo(m_accounts[level], QLatin1String(l.code), QLatin1String(l.name), m_rows[level]);
        box->setObjectName(QStringLiteral("DBLCB_") + QLatin1String(l.name));
        box->bindTo(m_edit, QLatin1String(l.code));
        box->setMinimumWidth(200);
        // The event filter catches focus leaving the box and turns it into the level's handler.
        box->installEventFilter(this);
        m_accountBoxes[level] = box;
        r->addWidget(box, 1);
        // Only the definite and detailed levels get a type-ahead box, which filters their list as
        // the user types.
        if (level == 2 || level == 3) {
            QLineEdit* typed = makeBox(m_rows[level], level == 2 ? "E_definite" : "E_detailed");
            typed->setMaximumWidth(80);
            typed->installEventFilter(this);
            (level == 2 ? m_definiteSearch : m_detailedSearch) = typed;
            r->addWidget(typed);
            connect(typed, &QLineEdit::textEdited, this, [this, level](const QString& t) { typeAhead(level, t); });
        }
    }
    // Closing a level's popup runs that level's handler first and then listClosed, since the
    // connections fire in the order they were made. The part box gets only listClosed.
    connect(m_accountBoxes[0], &LookupCombo::closedUp, this, &Tfinancial_f::groupLeft);
    connect(m_accountBoxes[1], &LookupCombo::closedUp, this, &Tfinancial_f::totalLeft);
    connect(m_accountBoxes[2], &LookupCombo::closedUp, this, &Tfinancial_f::definiteLeft);
    connect(m_accountBoxes[3], &LookupCombo::closedUp, this, &Tfinancial_f::detailedClosed);
    for (LookupCombo* box : m_accountBoxes)
        connect(box, &LookupCombo::closedUp, this, &Tfinancial_f::listClosed);

    QHBoxLayout* party = row(5, "Panel_per");
    m_selectedNp = makeBox(m_rows[5], "E_selected_np");
    // The box only shows the chosen party's name. It is filled by chooseParty and cleared when
    // report mode is clicked.
    m_selectedNp->setReadOnly(true);
    setBaseColour(m_selectedNp, infoBackground);
    m_search = makeBox(m_rows[5], "E_Search_Per", QStringLiteral("جستجوی طرف حساب"), QStringLiteral("طرف حساب"));
    m_search->installEventFilter(this);
    party->addWidget(new QLabel(QStringLiteral("طرف حساب"), m_rows[5]));
    party->addWidget(m_selectedNp, 2);
    party->addWidget(m_search, 1);
    connect(m_search, &QLineEdit::textEdited, this, &Tfinancial_f::searchParty);

    auto* fields = new QGridLayout;
    auto bound = [&](const char* name, const char* field) {
        QLineEdit* box = makeBox(editor, name, QLatin1String(field));
        m_binder->bind(box, QLatin1String(field));
        return box;
    };
    m_sdate = bound("DBE_sdate", "sdate");
    m_descr = bound("DBE_descr", "descr");
    m_debtor = bound("DBE_debtor", "debtor");
    m_creditor = bound("DBE_creditor", "creditor");
    auto* idLabel = new QLabel(editor);
    idLabel->setObjectName(QStringLiteral("DBT_id_financial"));
    // The label shows id_financial from m_edit. It has no editor, so the id is displayed only.
    m_binder->bind(idLabel, QStringLiteral("id_financial"));
    fields->addWidget(new QLabel(QStringLiteral("تاریخ"), editor), 0, 0);
    fields->addWidget(m_sdate, 0, 1);
    fields->addWidget(idLabel, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("شرح"), editor), 1, 0);
    fields->addWidget(m_descr, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("پرداخت"), editor), 2, 0);
    fields->addWidget(m_debtor, 2, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("دریافت"), editor), 3, 0);
    fields->addWidget(m_creditor, 3, 1, 1, 2);
    column->addLayout(fields);
    // Filtered for the mouse Enter event, which copies the description into the tooltip so a long
    // text can be read.
    m_descr->installEventFilter(this);

    QHBoxLayout* pay = row(7, "Panel_n_pay");
    MainTables& t = mainTables();
    auto* payBox = new LookupCombo(&t.CDS_combo_10_pay, QStringLiteral("c_combo"), QStringLiteral("n_combo"), m_rows[7]);
    payBox->setObjectName(QStringLiteral("DBLCB_n_pay"));
    payBox->bindTo(m_edit, QStringLiteral("c_pay"));
    auto* bankBox = new LookupCombo(&t.CDS_combo_6_bnk, QStringLiteral("c_combo"), QStringLiteral("n_combo"), m_rows[7]);
    bankBox->setObjectName(QStringLiteral("DBLCB_n_bnk"));
    bankBox->bindTo(m_edit, QStringLiteral("c_bnk"));
    pay->addWidget(payBox, 1);
    pay->addWidget(bankBox, 1);

    auto button = [editor](const char* name, const QString& caption, const QString& hint) {
        return formButton(editor, name, caption, hint);
    };
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("Update Edit"));
    m_delete = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    m_print = button("BB_Print", QStringLiteral("چاپ"), QStringLiteral("Print"));
    // Save and Cancel start disabled. setEntering turns them on while a line is being entered.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_save, m_insert, m_update, m_delete, m_cancel, m_print})
        buttons->addWidget(b);
    column->addLayout(buttons);

    QHBoxLayout* filter = row(6, "Panel_filter");
    m_fdate = makeBox(m_rows[6], "E_fdate", {}, QStringLiteral("از تاریخ"));
    m_tdate = makeBox(m_rows[6], "E_tdate", {}, QStringLiteral("تا تاریخ"));
    for (QLineEdit* box : {m_fdate, m_tdate})
        box->installEventFilter(this);
    m_reportMode = new QCheckBox(QStringLiteral("گزارش"), m_rows[6]);
    m_reportMode->setObjectName(QStringLiteral("CB_Report_Mode"));
    auto* searchButton = formButton(m_rows[6], "BB_Search", QStringLiteral("جستجو"));
    filter->addWidget(m_fdate);
    filter->addWidget(m_tdate);
    filter->addWidget(m_reportMode);
    filter->addWidget(searchButton);
    column->addStretch(1);

    // The detailed list leads back to the date.
    new EditorKeys({m_sdate, m_accountBoxes[0], m_accountBoxes[1], m_accountBoxes[2], m_accountBoxes[3], m_sdate},
                   nullptr, this);
    new EditorKeys({m_descr, m_debtor, m_creditor}, m_save, this);

    connect(m_insert, &QPushButton::clicked, this, &Tfinancial_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Tfinancial_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Tfinancial_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Tfinancial_f::BB_CancelClick);
    connect(m_delete, &QPushButton::clicked, this, &Tfinancial_f::BB_DelClick);
    connect(searchButton, &QPushButton::clicked, this, &Tfinancial_f::search);
    // Only the user's click on the box resets the line; a switch by code leaves it.
    connect(m_reportMode, &QCheckBox::clicked, this, [this] {
        // The line is restarted empty and the party dropped. A report run after the click starts
        // without a half-typed line or a previous party.
        dropRecord(*m_edit);
        startRecordEdit(*m_edit);
        m_binder->refresh();
        m_selectedNp->clear();
        m_partyCp = 0;
    });
    return editor;
}

QWidget* Tfinancial_f::buildLists() {
    m_listsPanel = new QWidget;
    m_listsPanel->setObjectName(QStringLiteral("Panel_Lists"));
    auto* layout = new QVBoxLayout(m_listsPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto grid = [this](const char* name, DataSet* table) {
        auto* g = new DataGrid(table, m_listsPanel);
        g->setObjectName(QLatin1String(name));
        return g;
    };
    // Hidden until the default-person menu item loads and shows it.
    m_defaultGrid = grid("DBG_Default_Per", m_defaultPer);
    m_defaultGrid->setFixedHeight(110);
    m_defaultGrid->hide();
    m_perDetailGrid = grid("DBG_per_selected_detail", m_perDetail);
    m_perDetailGrid->setFixedHeight(60);
    m_grid = grid("DBG_Detail", m_detail);
    m_sumGrid = grid("DBG_Sum", m_sum);
    m_sumGrid->setFixedHeight(70);
    layout->addWidget(m_defaultGrid);
    layout->addWidget(m_perDetailGrid);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_sumGrid);
    // The party search grid floats over the lists panel without a layout. searchParty sizes and
    // raises it.
    m_perGrid = new DataGrid(m_per, m_listsPanel);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->installEventFilter(this);
    m_perGrid->hide();
    connect(m_grid, &DataGrid::activated, this, &Tfinancial_f::rowToEditor);
    // A pick from the search also writes cp into the line. A pick from the default list only sets
    // the party.
    connect(m_perGrid, &DataGrid::activated, this, [this] { chooseParty(*m_per, true); });
    connect(m_defaultGrid, &DataGrid::activated, this, [this] { chooseParty(*m_defaultPer, false); });
    return m_listsPanel;
}

void Tfinancial_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_financial"));
    // Each item is added under its name, and its triggered signal goes to the given slot.
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        QAction* action = addMenuItem(this, m_menu, name, caption, key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("MN_Search", QStringLiteral("جستجو"), QKeySequence(Qt::ALT | Qt::Key_S), [this] { search(); });
    add("MN_Insert", QStringLiteral("ثبت جدید"), QKeySequence(Qt::Key_F5), [this] { BB_InsertClick(); });
    add("MN_New_Person", QStringLiteral("شخص جدید"), QKeySequence(), [this] { newPerson(); });
    add("MN_Codeing", QStringLiteral("فرم کدینگ"), QKeySequence(), [] { Show_financial_codeing_f(); });
    add("MN_Default_Per", QStringLiteral(" لیست پیش فرض اشخاص"), QKeySequence(), [this] { loadDefaultPersons(); });
    addPrintItems(this, m_menu, QStringLiteral("financial_f"), QStringLiteral("financial_f_1.fr3"),
                  QKeySequence(Qt::ALT | Qt::Key_P));
    add("MN_Config_File", QStringLiteral("Config File"), QKeySequence(),
        [this] { openConfigFile(this, windowTempFolder(formName), windowOptionFilePath(formName)); });
    add("MN_Auto_Document", QStringLiteral("ثبت سند اتوماتیک"), QKeySequence(), [this] { automaticDocument(); });
}

// ---- option file

void Tfinancial_f::readOptions() {
    // With no option file, the defaults already in m_options and the initial widget visibility
    // stay in force.
    const QString path = windowOptionFilePath(formName);
    if (!QFileInfo::exists(path))
        return;
    IniFile ini(path);
    const QString form = QStringLiteral("Form");
    placeWindow(this, readFormBounds(ini, normalBounds(this)));
    FinancialOptions& o = m_options;
    for (int level = 0; level < 5; ++level) {
        o.showPanel[level] =
            optionBoolean(ini, form, QStringLiteral("show_panel_") + QLatin1String(rowKeys[level]), true);
        o.defaultCode[level] = optionInteger(ini, form, QStringLiteral("default_code_") + QLatin1String(rowKeys[level]),
                                             o.defaultCode[level]);
    }
    o.actRelationDefinite = optionBoolean(ini, form, QStringLiteral("act_relation_definite"), false);
    o.actRelationDetailed = optionBoolean(ini, form, QStringLiteral("act_relation_detailed"), false);
    o.showPanelPer = optionBoolean(ini, form, QStringLiteral("show_panel_per"), true);
    o.showPerSelectedDetail = optionBoolean(ini, form, QStringLiteral("show_DBG_per_selected_detail"), true);
    o.showPanelFilter = optionBoolean(ini, form, QStringLiteral("show_panel_filter"), true);
    o.showPanelPay = optionBoolean(ini, form, QStringLiteral("show_panel_n_pay"), true);
    // Visibility follows the values just read. Rows 5 to 7 and the party detail grid follow their
    // own keys.
    for (int level = 0; level < 5; ++level)
        m_rows[level]->setVisible(o.showPanel[level]);
    m_rows[5]->setVisible(o.showPanelPer);
    m_rows[6]->setVisible(o.showPanelFilter);
    m_rows[7]->setVisible(o.showPanelPay);
    m_perDetailGrid->setVisible(o.showPerSelectedDetail);
}

void Tfinancial_f::writeOptions() {
    // The folder is created before the option file is opened inside it.
    QDir().mkpath(windowTempFolder(formName));
    IniFile ini(windowOptionFilePath(formName));
    IniFile::Update update(ini);
    const QString form = QStringLiteral("Form");
    writeFormBounds(ini, normalBounds(this));
    const FinancialOptions& o = m_options;
    for (int level = 0; level < 5; ++level) {
        const QString key = QLatin1String(rowKeys[level]);
        // Each level's caption, its show flag, its act_relation key (for the definite and detailed
        // levels) and its default code are written together, so the file reads level by level.
        ini.writeString(form, key, QString::fromUtf8(rowNames[level]));
        ini.writeBool(form, QStringLiteral("show_panel_") + key, o.showPanel[level]);
        if (level == 2)
            ini.writeBool(form, QStringLiteral("act_relation_definite"), o.actRelationDefinite);
        if (level == 3)
            ini.writeBool(form, QStringLiteral("act_relation_detailed"), o.actRelationDetailed);
        ini.writeInteger(form, QStringLiteral("default_code_") + key, o.defaultCode[level]);
    }
    ini.writeString(form, QStringLiteral("per"), QStringLiteral("طرف حساب شخص"));
    ini.writeBool(form, QStringLiteral("show_panel_per"), o.showPanelPer);
    ini.writeBool(form, QStringLiteral("show_DBG_per_selected_detail"), o.showPerSelectedDetail);
    ini.writeString(form, QStringLiteral("filter"), QStringLiteral("فیلتر"));
    ini.writeBool(form, QStringLiteral("show_panel_filter"), o.showPanelFilter);
    ini.writeString(form, QStringLiteral("pay"), QStringLiteral("نوع پرداخت"));
    ini.writeBool(form, QStringLiteral("show_panel_n_pay"), o.showPanelPay);
    update.commit();
}

void Tfinancial_f::closeEvent(QCloseEvent* event) {
    // Set before closing so that focus-out and popup handlers firing while the window closes
    // return at once.
    m_closing = true;
    closeModuleWindow(this, event, [this] { writeOptions(); });
}

// ---- showing

void Tfinancial_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_firstShow([this] {
        // The first show loads every level's full account list, starts an empty line and fills
        // both filter dates with the server date.
        for (int level = 0; level < accountLevelCount; ++level)
            openTable(*m_accounts[level], accountLevel(level).list, accountListParam(Login_Session()));
        startRecordEdit(*m_edit);
        m_binder->refresh();
        for (LookupCombo* box : m_accountBoxes)
            box->refresh();
        m_fdate->setText(serverDate());
        m_tdate->setText(serverDate());
    });
}

// ---- choosing the account

QString Tfinancial_f::firstCode(int level) const {
    // "0" stands for no account when the level's list is closed or empty. Otherwise the result is
    // the code of the list's current row.
    return hasRows(*m_accounts[level]) ? m_accounts[level]->value(codeColumn(level)) : QStringLiteral("0");
}

void Tfinancial_f::setCode(int level, const QString& code) {
    putValue(*m_edit, codeColumn(level), code);
}

void Tfinancial_f::narrow(int level, const QString& code) {
    narrowAccounts(*m_accounts[level], level, code);
}

void Tfinancial_f::groupLeft() {
    if (m_closing)
        return;
    const QString group = valueOf(*m_edit, QStringLiteral("c_group"));
    // A zero, empty or non-numeric group code changes nothing.
    if (codeNumber(group) <= 0)
        return;
    // A new group resets the lower codes to what the lists then show.
    narrow(1, group);
    // Total takes the first code of the narrowed list, or "0" if there is none. The three levels
    // beneath are narrowed to "0" and their codes cleared, so no child of the previous group stays
    // in the line. For example, choosing group 5 leaves c_total at the first total under 5 and
    // definite, detailed and part at "0".
    setCode(1, firstCode(1));
    narrow(2, QStringLiteral("0"));
    narrow(3, QStringLiteral("0"));
    narrow(4, QStringLiteral("0"));
    for (int level : {2, 3, 4})
        setCode(level, QStringLiteral("0"));
    // groupLeft refreshes m_binder as well as the boxes; the lower handlers refresh only the
    // boxes.
    m_binder->refresh();
    for (LookupCombo* box : m_accountBoxes)
        box->refresh();
}

void Tfinancial_f::totalLeft() {
    if (m_closing)
        return;
    const QString total = valueOf(*m_edit, QStringLiteral("c_total"));
    if (codeNumber(total) <= 0)
        return;
    // Same cascade one level down: definite takes the first child of the total, and detailed and
    // part are narrowed to "0" and cleared.
    narrow(2, total);
    setCode(2, firstCode(2));
    narrow(3, QStringLiteral("0"));
    narrow(4, QStringLiteral("0"));
    setCode(3, QStringLiteral("0"));
    setCode(4, QStringLiteral("0"));
    for (LookupCombo* box : m_accountBoxes)
        box->refresh();
}

void Tfinancial_f::definiteLeft() {
    if (m_closing)
        return;
    const QString definite = valueOf(*m_edit, QStringLiteral("c_definite"));
    // Runs only when act_relation_definite is set in the options; otherwise the detailed list
    // stays as it is.
    if (!m_options.actRelationDefinite || codeNumber(definite) <= 0)
        return;
    narrow(3, definite);
    // Unlike the levels above, the detailed code is kept while the narrowed list still has rows,
    // and cleared only when the list is empty.
    if (!hasRows(*m_accounts[3]))
        setCode(3, QStringLiteral("0"));
    narrow(4, QStringLiteral("0"));
    setCode(4, QStringLiteral("0"));
    for (LookupCombo* box : m_accountBoxes)
        box->refresh();
}

void Tfinancial_f::detailedClosed() {
    if (m_closing)
        return;
    const QString detailed = valueOf(*m_edit, QStringLiteral("c_detailed"));
    // Gated the same way by act_relation_detailed. The part code is kept unless the narrowed part
    // list is empty.
    if (!m_options.actRelationDetailed || codeNumber(detailed) <= 0)
        return;
    narrow(4, detailed);
    if (!hasRows(*m_accounts[4]))
        setCode(4, QStringLiteral("0"));
    m_accountBoxes[4]->refresh();
}

void Tfinancial_f::detailedLeft() {
    if (m_closing)
        return;
    // Focus leaving the detailed box turns the list's filtering off and clears the typed text.
    if (m_accounts[3]->isActive())
        m_accounts[3]->setFiltered(false);
    m_detailedSearch->clear();
}

void Tfinancial_f::listClosed() {
    if (m_closing)
        return;
    // In report mode, every popup close reruns the report with the codes as they now stand.
    if (m_reportMode->isChecked())
        report();
}

void Tfinancial_f::typeAhead(int level, const QString& text) {
    DataSet& list = *m_accounts[level];
    if (!list.isActive())
        return;
    const QString trimmed = text.trimmed();
    // An empty box turns the filter off rather than matching everything.
    if (trimmed.isEmpty()) {
        list.setFiltered(false);
        return;
    }
    // The typed text is a literal of the filter, never part of its syntax.
    const QString pattern = QLatin1Char('%') + trimmed + QLatin1Char('%');
    // The text is matched anywhere in the name or the code, so "12" finds code 1205 as well as any
    // name containing 12.
    list.setFilter(Filter::like(QString::fromLatin1(accountLevel(level).name), pattern) ||
                   Filter::like(codeColumn(level), pattern));
    list.setFiltered(true);
    // The popup opens only when something matches.
    if (hasRows(list))
        m_accountBoxes[level]->showPopup();
}

// ---- the party

void Tfinancial_f::searchParty() {
    const QString text = m_search->text().trimmed();
    // An empty search text leaves the previous results in place.
    if (text.isEmpty())
        return;
    openTable(*m_per, 3010, Login_Session().userLast({text, QStringLiteral("20")}));
    decorateList(m_perGrid, 100, nullptr, {}, {{0, 200}});
    // The grid covers the lists panel less 10 pixels each way, but is never smaller than 100 by
    // 60.
    m_perGrid->setGeometry(0, 0, qMax(100, m_listsPanel->width() - 10), qMax(60, m_listsPanel->height() - 10));
    if (hasRows(*m_per)) {
        m_perGrid->show();
        m_perGrid->raise();
    } else {
        m_perGrid->hide();
    }
}

void Tfinancial_f::chooseParty(DataSet& source, bool fromSearch) {
    if (!hasRows(source))
        return;
    // The picked row's cp and np become the form's party and are also stored in programState. A cp
    // that is not a number becomes 0 through toInt.
    m_partyCp = currentText(source, u"cp").toInt();
    m_partyNp = currentText(source, u"np");
    programState().selected_cp = m_partyCp;
    programState().selected_np = m_partyNp;
    m_selectedNp->setText(m_partyNp);
    if (fromSearch) {
        putValue(*m_edit, QStringLiteral("cp"), QString::number(m_partyCp));
        m_search->clear();
        m_perGrid->hide();
        m_search->setFocus();
    }
    // Without a positive cp and a name, the party detail list is closed and the line and sum lists
    // keep whatever they held.
    if (m_partyCp <= 0 || m_partyNp.isEmpty()) {
        m_perDetail->close();
        return;
    }
    const QString cp = QString::number(m_partyCp);
    // The party detail, line and sum lists are loaded in turn for the same cp.
    openTable(*m_perDetail, 3012, Login_Session().userLast({cp}));
    decorateList(m_perDetailGrid, 100);
    openTable(*m_detail, 3005, Login_Session().userLast({cp}));
    decorateLines();
    openTable(*m_sum, 3014, Login_Session().userLast({cp}));
    decorateList(m_sumGrid, 150);
}

void Tfinancial_f::loadDefaultPersons() {
    openTable(*m_defaultPer, 3011, Login_Session().userLast({}));
    decorateList(m_defaultGrid, 100, nullptr, {}, {{2, 200}});
    m_defaultGrid->show();
}

void Tfinancial_f::decorateLines() {
    decorateList(m_grid, 100, nullptr, {QStringLiteral("debtor"), QStringLiteral("creditor")});
}

// ---- lines

void Tfinancial_f::setEntering(bool on) {
    // Entering disables New and Update so a second entry cannot start over the first. Delete and
    // Print are not touched here.
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
}

void Tfinancial_f::BB_InsertClick() {
    // The previous record is dropped before a fresh one starts, so no value of the last line
    // carries over except the date and party set below.
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    putValue(*m_edit, QStringLiteral("sdate"), serverDate());
    // The new line is for the chosen party, as the save confirmation names it.
    if (m_partyCp > 0)
        putValue(*m_edit, QStringLiteral("cp"), QString::number(m_partyCp));
    m_binder->refresh();
    for (LookupCombo* box : m_accountBoxes)
        box->refresh();
    setEntering(true);
    m_sdate->setFocus();
    // Report mode is switched off by code, which by the clicked-only connection does not reset the
    // line again.
    m_reportMode->setChecked(false);
}

void Tfinancial_f::rowToEditor() {
    // Only a loaded list whose current row has a non-empty id_financial is copied. The copy
    // overwrites every line field of m_edit.
    if (!m_detail->isActive() || currentText(*m_detail, u"id_financial").isEmpty())
        return;
    startRecordEdit(*m_edit);
    for (const QString& field : accountingLineFields())
        putValue(*m_edit, field, currentText(*m_detail, field));
    m_binder->refresh();
    for (LookupCombo* box : m_accountBoxes)
        box->refresh();
}

void Tfinancial_f::BB_updateClick() {
    const QString id = currentText(*m_detail, u"id_financial");
    if (!m_detail->isActive() || id.isEmpty())
        return;
    // All account filters are lifted first so the lookup boxes can find a name for each code of
    // the line being edited.
    for (DataSet* list : m_accounts)
        if (list->isActive())
            list->setFiltered(false);
    rowToEditor();
    setEntering(true);
    // m_mode now holds the line's id, so the next Save updates it instead of inserting. An id that
    // is not a number gives key 0, and Save then inserts.
    m_mode.start(id.toInt());
    m_descr->setFocus();
    m_reportMode->setChecked(false);
}

void Tfinancial_f::BB_SaveClick() {
    // Every value is read back from m_edit as text. The names for the confirmation come from the
    // boxes and the current party.
    AccountingLine l;
    auto v = [this](const char* f) { return valueOf(*m_edit, QLatin1String(f)); };
    l.id_hdr = v("id_hdr");
    l.sdate = v("sdate");
    l.c_group = v("c_group");
    l.c_total = v("c_total");
    l.c_definite = v("c_definite");
    l.c_detailed = v("c_detailed");
    l.c_part = v("c_part");
    l.cp = v("cp");
    l.debtor = v("debtor");
    l.creditor = v("creditor");
    l.descr = v("descr");
    l.c_pay = v("c_pay");
    l.c_bnk = v("c_bnk");
    LineNames names;
    names.group = m_accountBoxes[0]->currentText();
    names.total = m_accountBoxes[1]->currentText();
    names.definite = m_accountBoxes[2]->currentText();
    names.detailed = m_accountBoxes[3]->currentText();
    names.party = m_partyNp;
    const bool changing = m_mode.updating();
    if (!interaction().askYesNo(lineSaveQuestion(changing, names, l)))
        return;
    // A positive result is used as the line key below. Zero or less keeps the entry open and
    // returns focus to the description.
    const int key = changing ? execOperation(3002, lineUpdateParam(QString::number(m_mode.key), l, Login_Session()))
                             : execOperation(3001, lineInsertParam(l, Login_Session()));
    if (key <= 0) {
        m_descr->setFocus();
        return;
    }
    // After a save, the line list shows operation 3004's answer for the key and the server date,
    // not the party's own lines, and the sum list is closed.
    openTable(*m_detail, 3004, Login_Session().withPrefix({QString::number(key), serverDate()}));
    decorateLines();
    m_sum->close();
    m_save->setEnabled(false);
    m_insert->setEnabled(true);
    m_update->setEnabled(true);
    m_grid->setFocus();
    m_mode.clear();
    dropRecord(*m_edit);
    m_binder->refresh();
    // The cursor lands on the saved line, found by its id.
    m_detail->locate(QStringLiteral("id_financial"), QString::number(key));
}

void Tfinancial_f::BB_CancelClick() {
    // Cancel clears the update key, so the next Save inserts. It also re-enables every button
    // except Save and Cancel.
    m_mode.clear();
    m_insert->setEnabled(true);
    m_update->setEnabled(true);
    m_delete->setEnabled(true);
    m_print->setEnabled(true);
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    dropRecord(*m_edit);
    m_binder->refresh();
}

void Tfinancial_f::BB_DelClick() {
    const QString id = currentText(*m_detail, u"id_financial");
    if (!m_detail->isActive() || id.isEmpty())
        return;
    // The question names the line id and the current party.
    if (!interaction().askYesNo(lineDeleteQuestion(id, m_partyNp)))
        return;
    if (execOperation(3003, Login_Session().withPrefix({id})) <= 0)
        return;
    // After a delete, the lines are reloaded for the current party through 3005, the same call
    // chooseParty uses.
    openTable(*m_detail, 3005, Login_Session().userLast({QString::number(m_partyCp)}));
    decorateLines();
}

void Tfinancial_f::search() {
    // With report mode on, Search runs the report. Otherwise it runs the date search and moves
    // focus to the line grid.
    if (m_reportMode->isChecked()) {
        report();
        return;
    }
    plainSearch();
    m_grid->setFocus();
}

void Tfinancial_f::report() {
    AccountingLine l;
    // Each level's code is copied into its own field of l. Only the codes are set in l; the other
    // filters go to lineReportParam as separate arguments.
    for (int level = 0; level < accountLevelCount; ++level) {
        const QString code = valueOf(*m_edit, codeColumn(level));
        switch (level) {
        case 0: l.c_group = code; break;
        case 1: l.c_total = code; break;
        case 2: l.c_definite = code; break;
        case 3: l.c_detailed = code; break;
        default: l.c_part = code; break;
        }
    }
    // Filters by both dates, every account code, the party, and the debtor, creditor and
    // description as typed in the editor boxes.
    openTable(*m_detail, 3008,
              lineReportParam(m_fdate->text(), m_tdate->text(), l, m_partyCp, m_debtor->text(), m_creditor->text(),
                              m_descr->text(), Login_Session()));
    decorateLines();
}

void Tfinancial_f::plainSearch() {
    // Only the dates and the party narrow this search; the account codes and amounts are not sent.
    openTable(*m_detail, 3009, lineSearchParam(m_fdate->text(), m_tdate->text(), m_partyCp, Login_Session()));
    decorateLines();
}

void Tfinancial_f::automaticDocument() {
    if (!interaction().askYesNo(QStringLiteral(" Auto Insert 3053     ? ")))
        return;
    // The message shows only when the operation returns a positive result.
    if (execOperation(3053, Login_Session().withPrefix({})) > 0)
        interaction().showMessage(QStringLiteral(" ثبت سند اتوماتیک انجام شد "));
}

void Tfinancial_f::newPerson() {
    if (!interaction().askYesNo(QStringLiteral("  New Person ?  ")))
        return;
    // person_cp_to_edit is cleared to 0 before the register opens, so it does not receive a
    // previous person's cp.
    programState().person_cp_to_edit = 0;
    Show_Person_Register_F();
}

bool Tfinancial_f::eventFilter(QObject* watched, QEvent* event) {
    // Enter in an empty party search is left to the box. Otherwise Enter moves focus into the
    // results when there are any, and is consumed either way.
    if (watched == m_search && isEnterPress(event)) {
        if (m_search->text().trimmed().isEmpty())
            return false;
        if (hasRows(*m_per)) {
            m_perGrid->show();
            m_perGrid->setFocus();
        }
        return true;
    }
    // Enter moves from the from-date to the to-date. Enter on the to-date runs the plain search,
    // never the report.
    if (watched == m_fdate && isEnterPress(event)) {
        m_tdate->setFocus();
        return true;
    }
    if (watched == m_tdate && isEnterPress(event)) {
        plainSearch();
        return true;
    }
    // Enter in a type-ahead box hands over to its level's lookup box with the popup open.
    if ((watched == m_definiteSearch || watched == m_detailedSearch) && isEnterPress(event)) {
        LookupCombo* box = m_accountBoxes[watched == m_definiteSearch ? 2 : 3];
        box->setFocus();
        box->showPopup();
        return true;
    }
    // Focus leaving an account box runs that level's handler; the part box has none. Focus leaving
    // the search grid hides it. None of these events is consumed.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_accountBoxes[0])
            groupLeft();
        else if (watched == m_accountBoxes[1])
            totalLeft();
        else if (watched == m_accountBoxes[2])
            definiteLeft();
        else if (watched == m_accountBoxes[3])
            detailedLeft();
        else if (watched == m_perGrid)
            m_perGrid->hide();
    }
    if (watched == m_descr && event->type() == QEvent::Enter)
        m_descr->setToolTip(m_descr->text());
    // Every event not consumed above goes on to the base filter, the focus-outs included.
    return QWidget::eventFilter(watched, event);
}

} // namespace kv

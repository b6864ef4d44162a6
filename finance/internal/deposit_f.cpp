/*
 * Implements the deposit/payment entry window. The top panel lists default persons and can be
 * reloaded by a timer. Below it, a tab widget holds the entry page and ten list tabs, and each
 * list tab loads its own data set when selected. The one record being edited lives in m_edit and
 * is shown through m_binder. Insert or Update switches to entering mode, where Save and Cancel are
 * enabled. Save runs operation 2621 or 2623 (chosen by m_mode) and then reloads the person's list.
 * The chosen person sits in depositPerson(), one per process, and hand-offs from other windows
 * arrive through handOffNotice and takePaymentHandOff; settings come from the config ini read in
 * the constructor.
 */
#include "finance/internal/deposit_f.h"

#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/excelcommands.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/moneyeditmask.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"
#include "finance/internal/financekit.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

// Used as object name, temp folder key, option file key and grid layout key. Changing it moves
// every file the window saves and reads.
const QString formName = QStringLiteral("deposit_f");
// Copied by name from the current list row into m_edit in rowToEditor, so the list must carry
// these columns. np is read separately.
const QStringList copiedFields = {"id_deposit", "cp",    "payment", "sdate",   "stime",
                                  "c_pay",      "c_bnk", "descr",   "c_shift", "c_branch"};
const QString noPersonMessage = QStringLiteral(" لطفا شخص انتخاب شود  ");

} // namespace

DepositPerson& depositPerson() {
    // Function-local static, so every Tdeposit_f in the run shares one person. PersonBoxes is
    // seeded from it when the entry page is built.
    static DepositPerson person;
    return person;
}

QString Tdeposit_f::configPath() {
    // Read by readSettings and opened by the Config File menu item.
    return windowTempFolder(formName) + QStringLiteral("/_1012_deposit_f_Config.ini");
}

Tdeposit_f::Tdeposit_f(QWidget* parent) : QWidget(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("واریز / پرداخت"));
    setLayoutDirection(Qt::RightToLeft);

    // Holds at most the single record being entered or updated. The text widths fit sdate as a
    // ten-character date and stime as "HH:mm".
    m_edit = new DataSet(QStringLiteral("CDS_Deposit"), this);
    m_edit->addField(QStringLiteral("id_deposit"), FieldType::Integer);
    m_edit->addField(QStringLiteral("cp"), FieldType::Integer);
    m_edit->addField(QStringLiteral("payment"), FieldType::Money);
    m_edit->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_edit->addField(QStringLiteral("stime"), FieldType::Text, 5);
    m_edit->addField(QStringLiteral("c_pay"), FieldType::Integer);
    m_edit->addField(QStringLiteral("c_bnk"), FieldType::Integer);
    m_edit->addField(QStringLiteral("descr"), FieldType::Text, 500);
    m_edit->addField(QStringLiteral("c_shift"), FieldType::Integer);
    m_edit->addField(QStringLiteral("c_branch"), FieldType::Integer);
    m_list = new DataSet(QStringLiteral("CDS_Deposit_List"), this);
    m_defaultPer = new DataSet(QStringLiteral("CDS_Default_Per"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    for (int i = 0; i < 10; ++i)
        m_tabs[i] = new DataSet(QStringLiteral("CDS_%1").arg(3571 + i), this);
    // Kept for the window's lifetime so printing can reach m_list under "Deposit_List".
    m_report = std::make_unique<ReportDataSetRegistration>(QStringLiteral("Deposit_List"), m_list);

    m_defaultPanel = new QWidget(this);
    m_defaultPanel->setObjectName(QStringLiteral("P0"));
    m_defaultGrid = new DataGrid(m_defaultPer, m_defaultPanel);
    m_defaultGrid->setObjectName(QStringLiteral("DBG_Default_Per"));
    m_defaultGrid->setCellColour(defaultPersonColour);
    auto* defaultLayout = new QVBoxLayout(m_defaultPanel);
    defaultLayout->setContentsMargins(0, 0, 0, 0);
    defaultLayout->addWidget(m_defaultGrid);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PC_P00"));
    m_pages->addTab(buildEntryPage(), QString());
    // Tab object names TS_P00_00 .. TS_P00_10 match the caption keys that readSettings reads.
    m_pages->widget(0)->setObjectName(QStringLiteral("TS_P00_00"));
    for (int i = 0; i < 10; ++i) {
        m_tabGrids[i] = new DataGrid(m_tabs[i]);
        m_tabGrids[i]->setObjectName(QStringLiteral("DBG_%1").arg(3571 + i));
        auto* page = new QWidget;
        // Zero-padded to two digits, so i=0 gives TS_P00_01 and i=9 gives TS_P00_10.
        page->setObjectName(QStringLiteral("TS_P00_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(m_tabGrids[i]);
        m_pages->addTab(page, QString());
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_defaultPanel);
    layout->addWidget(m_pages, 1);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_deposit"));
    // The interval is set in readSettings; restartTimer decides whether the timer starts.
    connect(m_timer, &QTimer::timeout, this, &Tdeposit_f::loadDefaultPersons);

    buildMenu();
    popUpMenuOn(m_menu, {m_entryPanel, m_grid});
    resize(1000, 600);
    // Must come after m_pages, m_defaultPanel and m_timer exist, since it sets tab texts, panel
    // height and the timer interval.
    readSettings();

    // Showing a list tab loads it; the entry tab loads nothing.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Ignores the entry tab (0) and -1, which QTabWidget reports when no tab is current.
        if (index < 1 || index > 10)
            return;
        openTable(*m_tabs[index - 1], 3570 + index, Login_Session().withPrefix({}));
        // Loading happens on every switch to a list tab, so the list is refreshed each time it is
        // shown.
        decorateList(m_tabGrids[index - 1], 100);
    });
    connect(&handOffNotice(), &HandOffNotice::handedOff, this, &Tdeposit_f::handOffArrived);
}

Tdeposit_f::~Tdeposit_f() {
    disconnectForDeletion(this);
}

QWidget* Tdeposit_f::buildEntryPage() {
    auto* page = new QWidget;
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel_2"));
    m_entryPanel = panel;

    auto button = [panel](const char* name, const QString& caption, const QString& hint) {
        return formButton(panel, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    m_delete = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("Update Edit"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    auto* print = button("BB_Print", QStringLiteral("چاپ"), QStringLiteral("Print"));
    auto* menuButton = button("BB_Menu", QStringLiteral("..."), QStringLiteral("..."));
    auto* pos = button("BB_Pos", QStringLiteral("ارسال به پوز"), QStringLiteral("ارسال به پوز"));
    // Both start disabled and are switched together with Insert and Update by setEntering.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);

    m_binder = new FieldBinder(m_edit, this);
    // Captures by reference and uses m_binder, so the binder must be created before any call.
    auto bound = [&](const char* name, const char* field) {
        QLineEdit* box = makeBox(panel, name, QLatin1String(field));
        m_binder->bind(box, QLatin1String(field));
        return box;
    };
    m_payment = bound("DBE_payment", "payment");
    groupMoneyEdit(m_payment);
    m_sdate = bound("DBE_sdate", "sdate");
    m_stime = bound("DBE_stime", "stime");
    m_descr = bound("DBE_descr", "descr");
    auto* idLabel = new QLabel(panel);
    idLabel->setObjectName(QStringLiteral("DBT_id_deposit"));
    // Binds the id to a label, so it is shown but cannot be typed.
    m_binder->bind(idLabel, QStringLiteral("id_deposit"));

    MainTables& t = mainTables();
    auto combo = [&](const char* name, DataSet* list, const char* key, const char* shown, const char* field) {
        auto* c = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), panel);
        c->setObjectName(QLatin1String(name));
        // Each combo writes its chosen key straight into the named m_edit field.
        c->bindTo(m_edit, QLatin1String(field));
        c->setMinimumWidth(120);
        return c;
    };
    m_pay = combo("DBLCB_n_pay", &t.CDS_combo_10_pay, "c_combo", "n_combo", "c_pay");
    m_bnk = combo("DBLCB_n_bnk", &t.CDS_combo_6_bnk, "c_combo", "n_combo", "c_bnk");
    LookupCombo* shift = combo("DBLCB_n_shift", &t.CDS_lookup_shift, "c_shift", "n_shift", "c_shift");
    LookupCombo* branch = combo("DBLCB_n_branch", &t.CDS_lookup_branch, "c_branch", "n_branch", "c_branch");

    // Starts as "0" and read-only; the eventFilter makes it editable on double-click only in
    // support mode. Its text goes into both the insert and the update parameters.
    m_insCp = makeBox(panel, "E_ins_cp", QStringLiteral("کد کاربر ثبت جهت اصلاح توسط مدیر"));
    m_insCp->setText(QStringLiteral("0"));
    m_insCp->setReadOnly(true);
    m_insCp->installEventFilter(this);
    m_search = makeBox(panel, "E_Search_Per", QStringLiteral("جستجو"), QStringLiteral("جستجو"));
    m_search->installEventFilter(this);
    m_person = new PersonBoxes(panel, depositPerson().cp, depositPerson().np);
    m_count = new QLabel(QStringLiteral("0"), panel);
    m_count->setObjectName(QStringLiteral("L_Record_Count"));
    m_count->setToolTip(QStringLiteral("record count"));

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    int column = 0;
    // Each call fills a label column and a box column and moves two columns on. After the four
    // calls on row 1, column is 8, which is where the id label lands.
    auto place = [&](const QString& caption, QWidget* box, int row) {
        auto* label = new QLabel(caption, panel);
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        column += 2;
    };
    place(QStringLiteral("مبلغ"), m_payment, 0);
    place(QStringLiteral("تاریخ"), m_sdate, 0);
    place(QStringLiteral("ساعت"), m_stime, 0);
    place(QStringLiteral("نوع پرداخت"), m_pay, 0);
    place(QStringLiteral("حساب"), m_bnk, 0);
    column = 0;
    place(QStringLiteral("شرح"), m_descr, 1);
    place(QStringLiteral("شیفت"), shift, 1);
    place(QStringLiteral("شعبه"), branch, 1);
    place(QStringLiteral("کاربر ثبت"), m_insCp, 1);
    grid->addWidget(idLabel, 1, column);
    auto* person = new QHBoxLayout;
    person->addWidget(m_person->cpBox(), 1);
    person->addWidget(m_person->npBox(), 3);
    person->addWidget(m_count);
    person->addWidget(pos);
    // The person row and the button row span all ten columns of the two field rows.
    grid->addLayout(person, 2, 0, 1, 10);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {m_insert, m_delete, m_update, m_save, m_cancel, print, menuButton})
        bar->addWidget(b);
    bar->addWidget(m_search, 2);
    grid->addLayout(bar, 3, 0, 1, 10);

    m_grid = new DataGrid(m_list, page);
    m_grid->setObjectName(QStringLiteral("DBG_Deposit"));
    m_grid->setCellColour(depositListColour);

    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->installEventFilter(this);
    // Acts as a popup over the page: searchEnter shows it, and it hides on a choice or on losing
    // focus.
    m_perGrid->hide();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(m_grid, 1);

    auto* keys = new EditorKeys({m_payment, m_sdate, m_stime, m_pay, m_bnk, m_descr}, m_save, this);
    keys->colour({m_payment, m_sdate, m_stime, m_descr, m_search});

    connect(m_insert, &QPushButton::clicked, this, &Tdeposit_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Tdeposit_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Tdeposit_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Tdeposit_f::BB_CancelClick);
    connect(m_delete, &QPushButton::clicked, this, &Tdeposit_f::BB_DelClick);
    connect(pos, &QPushButton::clicked, this, &Tdeposit_f::sendToPos);
    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(m_grid, &DataGrid::activated, this, &Tdeposit_f::rowToEditor);
    connect(m_perGrid, &DataGrid::activated, this, &Tdeposit_f::choosePerson);
    connect(m_defaultGrid, &DataGrid::activated, this, &Tdeposit_f::chooseDefaultPerson);
    return page;
}

void Tdeposit_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Deposit"));
    // Takes any callable slot, so lambdas and member pointers share one helper.
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        QAction* action = addMenuItem(this, m_menu, name, caption, key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("MN_Today", QStringLiteral(" کلیه ثبت های امروز اپراتور"), QKeySequence(),
        [this] { loadToday(QString(), serverDate()); });
    add("MN_Default_Per", QStringLiteral("بروز رسانی  لیست پیش فرض اشخاص"), QKeySequence(), [this] {
        // With the list turned off, this item only hides the panel and loads nothing.
        if (m_settings.showDefaultList)
            loadDefaultPersons();
        else
            m_defaultPanel->hide();
    });
    add("MN_cheque", QStringLiteral("دفتر چک"), QKeySequence(), [this] { chequeHandOff(); });
    m_menu->addSeparator();
    add("MN_Insert", QStringLiteral("Insert"), QKeySequence(Qt::Key_F5), [this] { BB_InsertClick(); });
    add("MN_Delete", QStringLiteral("Delete"), QKeySequence(Qt::Key_F6), [this] { BB_DelClick(); });
    add("MN_Update", QStringLiteral("Update"), QKeySequence(Qt::Key_F7), [this] { BB_updateClick(); });
    add("MN_Save", QStringLiteral("Save"), QKeySequence(Qt::Key_F8), [this] { BB_SaveClick(); });
    add("MN_Confirm", QStringLiteral("Confirm"), QKeySequence(Qt::Key_F12), [this] { confirmClick(); });
    m_menu->addSeparator();
    addPrintItems(this, m_menu, QStringLiteral("Deposit"), QStringLiteral("Deposit_1_1.fr3"),
                  QKeySequence(Qt::ALT | Qt::Key_P));
    add("MN_Excel", QStringLiteral("Export To Excel"), QKeySequence(), [this] {
        Export_DataSet_To_Excel(*m_list, programFolder(), QStringLiteral("Export"), QStringLiteral("Deposit_1_1"),
                                QStringLiteral("Deposit"));
    });
    m_menu->addSeparator();
    addGridConfigItems(this, m_menu, m_grid, gridLayoutFilePath(formName, QStringLiteral("deposit_DBGrid")),
                       {QStringLiteral("payment")});
    add("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    add("MN_Config_File", QStringLiteral("Config File"), QKeySequence(),
        [this] { openConfigFile(this, windowTempFolder(formName), configPath()); });
    add("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
        [this] { m_menu->popup(windowFrame(this)->mapToGlobal(QPoint(10, 50))); });
}

void Tdeposit_f::readSettings() {
    IniFile config(configPath());
    const QString form = QStringLiteral("Form");
    // Keys TS_P00_00..TS_P00_10; a missing key gives an empty caption.
    for (int i = 0; i <= 10; ++i)
        m_settings.tabCaptions[i] =
            optionText(config, form, QStringLiteral("TS_P00_%1").arg(i, 2, 10, QLatin1Char('0')), QString());
    m_settings.panelHeight = optionInteger(config, form, QStringLiteral("Default_Person_Panel_Height"), 150);
    m_settings.showDefaultList =
        optionBoolean(config, form, QStringLiteral("Show_Default_Person_List_deposit_f"), false);
    // Parsed as trimmed text, so an empty or non-numeric value gives 0 and an interval of 0 ms;
    // "5" gives 5000 ms.
    m_settings.timerSeconds = optionText(config, form, QStringLiteral("Timer"), QString()).trimmed().toInt();
    m_settings.insertOnShow =
        optionBoolean(config, form, QStringLiteral("New_Insert_IF_Selected_Cp_On_Show_deposit_f"), false);
    m_settings.insertAfterPick =
        optionBoolean(config, form, QStringLiteral("New_Insert_After_Select_Cp_deposit_f"), false);
    m_settings.settleAfterSave =
        optionBoolean(config, form, QStringLiteral("Automatic_Settlement_After_save_deposit_f"), false);
    m_settings.exitAfterSave = optionBoolean(config, form, QStringLiteral("Exit_After_Save_deposit_f"), false);

    m_pages->setTabText(0, m_settings.tabCaptions[0]);
    for (int i = 1; i <= 10; ++i) {
        m_pages->setTabText(i, m_settings.tabCaptions[i]);
        // A list tab with an empty caption is hidden; tab 0 stays visible even when its text is
        // empty.
        m_pages->setTabVisible(i, !m_settings.tabCaptions[i].isEmpty());
    }
    // A negative stored height is clamped to 0, which collapses the panel.
    m_defaultPanel->setFixedHeight(qMax(0, m_settings.panelHeight));
    m_timer->setInterval(m_settings.timerSeconds * 1000);

    const QString optionPath = windowOptionFilePath(formName);
    // Saved bounds are applied only when the option file exists; otherwise the size from the
    // constructor stays.
    if (QFileInfo::exists(optionPath))
        placeWindow(this, readFormBounds(IniFile(optionPath), normalBounds(this)));
}

void Tdeposit_f::closeEvent(QCloseEvent* event) {
    // Stopped first so no default-list reload fires while the window closes.
    m_timer->stop();
    closeModuleWindow(this, event, [this] { writeWindowBounds(this, windowOptionFilePath(formName)); });
}

// ---- showing and hand-offs

void Tdeposit_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The body goes to m_firstShow; handOffArrived checks its started() before taking hand-offs
    // itself.
    m_firstShow([this] {
        m_person->takeSelection();
        const DepositPerson& person = depositPerson();
        const std::optional<PaymentHandOff> handOff = takePaymentHandOff(QStringLiteral("Tdeposit_f"));
        // The person's list is loaded here only without a hand-off, because takeHandOff loads the
        // list itself.
        if (!handOff && person.cp > 0 && !person.np.isEmpty())
            loadPersonDeposits();
        setWindowTitle(translated(windowTitle()));
        m_count->setToolTip(translated(QStringLiteral("record count")));
        m_mode.clear();
        // Clears any record and opens an empty one so the bound boxes start blank.
        dropRecord(*m_edit);
        startRecordEdit(*m_edit);
        m_binder->refresh();
        m_timer->stop();
        if (m_settings.showDefaultList)
            loadDefaultPersons();
        else
            m_defaultPanel->hide();
        m_grid->setFocus();
        if (handOff)
            takeHandOff(*handOff, true);
        else if (person.cp > 0 && !person.np.isEmpty() && m_settings.insertOnShow)
            BB_InsertClick();
    });
}

bool Tdeposit_f::entering() const {
    // Save is enabled exactly between Insert/Update and Save/Cancel, so its state stands for
    // entering mode.
    return m_save->isEnabled();
}

void Tdeposit_f::handOffArrived(const QString& formClass) {
    // Hand-offs meant for other windows are ignored. Before the first show, the showEvent path
    // takes them instead.
    if (formClass != u"Tdeposit_f" || !m_firstShow.started())
        return;
    if (const auto handOff = takePaymentHandOff(formClass))
        takeHandOff(*handOff, false);
}

void Tdeposit_f::takeHandOff(const PaymentHandOff& handOff, bool fresh) {
    const DepositPerson& person = depositPerson();
    // A non-fresh hand-off is judged from the current person, whether an entry is underway, and
    // the hand-off's person. A refusal shows a message and leaves the person, list and m_pending
    // untouched.
    const HandOffStep step = fresh ? HandOffStep::TakePerson : handOffStep(person.cp, entering(), handOff.cp);
    if (step == HandOffStep::OtherPerson || step == HandOffStep::MidEntry) {
        interaction().showMessage(handOffRefusal(step));
        return;
    }
    // A window already on the hand-off's person keeps the list it shows.
    if (step == HandOffStep::TakePerson || person.cp != handOff.cp) {
        const ProgramState& state = programState();
        // The caller names the person by code; the name comes with it when it chose the person.
        setPerson(handOff.cp, state.selected_cp == handOff.cp ? state.selected_np : QString());
        // A non-positive person leaves the list as it was.
        if (depositPerson().cp > 0)
            loadPersonDeposits();
    }
    // When the name is still unknown, the list's current row supplies it.
    if (depositPerson().np.isEmpty() && hasRows(*m_list)) {
        setPerson(depositPerson().cp, currentText(*m_list, u"np"));
    }
    // Consumed at once by BB_InsertClick, which resets m_pending.
    m_pending = {handOff.amount, handOff.c_pay, handOff.c_bnk};
    BB_InsertClick();
}

// ---- lists

void Tdeposit_f::setPerson(int cp, const QString& np) {
    m_person->choose(cp, np);
}

void Tdeposit_f::decorateDeposits() {
    decorateList(m_grid, 100, m_count, {QStringLiteral("payment")}, {{1, 300}});
}

void Tdeposit_f::loadPersonDeposits() {
    // Operation 2625 with the window's person as its only value.
    openTable(*m_list, 2625, Login_Session().userLast({QString::number(depositPerson().cp)}));
    decorateDeposits();
}

void Tdeposit_f::loadToday(const QString& id, const QString& day) {
    // Delete and the Today item pass an empty id with a day; confirm passes an id with an empty
    // day.
    openTable(*m_list, 2624, Login_Session().userLast({id, day}));
    decorateDeposits();
}

void Tdeposit_f::loadDefaultPersons() {
    // Shown even if readSettings or the menu had hidden it.
    m_defaultPanel->show();
    openTable(*m_defaultPer, 2627, Login_Session().userLast({}));
    decorateList(m_defaultGrid, 100, nullptr, {}, {{1, 160}, {2, 200}});
}

void Tdeposit_f::restartTimer() {
    // Intervals come from whole seconds, so a setting of 3 or less, including 0 from an empty
    // setting, never starts the timer; 4 gives 4000 ms and starts it.
    if (m_settings.showDefaultList && m_timer->interval() > 3000)
        m_timer->start();
}

// ---- the record

DepositRecord Tdeposit_f::record() const {
    DepositRecord d;
    // Every field is read as text, so the save parameters get exactly what the bound boxes hold.
    d.id_deposit = valueOf(*m_edit, QStringLiteral("id_deposit"));
    d.cp = valueOf(*m_edit, QStringLiteral("cp"));
    d.payment = valueOf(*m_edit, QStringLiteral("payment"));
    d.sdate = valueOf(*m_edit, QStringLiteral("sdate"));
    d.stime = valueOf(*m_edit, QStringLiteral("stime"));
    d.c_pay = valueOf(*m_edit, QStringLiteral("c_pay"));
    d.c_bnk = valueOf(*m_edit, QStringLiteral("c_bnk"));
    d.descr = valueOf(*m_edit, QStringLiteral("descr"));
    d.c_shift = valueOf(*m_edit, QStringLiteral("c_shift"));
    d.c_branch = valueOf(*m_edit, QStringLiteral("c_branch"));
    return d;
}

void Tdeposit_f::setEntering(bool on, bool searchToo) {
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_defaultGrid->setEnabled(!on);
    m_grid->setEnabled(!on);
    // Update passes searchToo=false, which keeps the search box usable so choosePerson can move
    // the deposit to another person. Leaving entry always re-enables search.
    if (searchToo || !on)
        m_search->setEnabled(!on);
}

void Tdeposit_f::BB_InsertClick() {
    const DepositPerson& person = depositPerson();
    // Without a person nothing happens, and m_pending stays for the next insert.
    if (person.cp < 1) {
        interaction().showMessage(noPersonMessage);
        m_search->setFocus();
        return;
    }
    // A hand-off or a chosen balance serves this one record.
    const PendingPayment pending = std::exchange(m_pending, PendingPayment{});
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    putValue(*m_edit, QStringLiteral("sdate"), serverDate());
    // "HH:mm:ss" cut to five characters fits the stime width; 14:07:33 becomes "14:07".
    putValue(*m_edit, QStringLiteral("stime"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).left(5));
    putValue(*m_edit, QStringLiteral("cp"), QString::number(person.cp));
    // Only a positive amount and positive codes are written; the rest keep the empty record's
    // values.
    if (pending.amount > Money())
        putValue(*m_edit, QStringLiteral("payment"), pending.amount.toText());
    if (pending.c_pay > 0)
        putValue(*m_edit, QStringLiteral("c_pay"), QString::number(pending.c_pay));
    if (pending.c_bnk > 0)
        putValue(*m_edit, QStringLiteral("c_bnk"), QString::number(pending.c_bnk));
    const LoginSession& s = Login_Session();
    putValue(*m_edit, QStringLiteral("c_shift"), QString::number(s.shiftCode));
    putValue(*m_edit, QStringLiteral("c_branch"), QString::number(s.branchCode));
    m_binder->refresh();
    // With the amount already filled in, focus skips to the payment type.
    if (pending.amount > Money())
        m_pay->setFocus();
    else
        m_payment->setFocus();
    setEntering(true, true);
    // Stopped so the default list does not reload while a record is being entered.
    m_timer->stop();
}

void Tdeposit_f::rowToEditor() {
    // Needs a current row with an id. The copied fields overwrite m_edit without dropping it
    // first.
    if (!hasRows(*m_list) || currentText(*m_list, u"id_deposit").isEmpty())
        return;
    startRecordEdit(*m_edit);
    for (const QString& field : copiedFields)
        putValue(*m_edit, field, currentText(*m_list, field));
    m_binder->refresh();
    // Selecting a row also moves the window's person to that row's person.
    setPerson(currentText(*m_list, u"cp").toInt(), currentText(*m_list, u"np"));
}

void Tdeposit_f::BB_updateClick() {
    const QString id = currentText(*m_list, u"id_deposit");
    if (!hasRows(*m_list) || id.isEmpty())
        return;
    rowToEditor();
    m_sdate->setFocus();
    setEntering(true, false);
    m_timer->stop();
    // Remembers the key, so Save sends an update of this deposit instead of an insert.
    m_mode.start(id.toInt());
}

void Tdeposit_f::BB_SaveClick() {
    const DepositRecord d = record();
    int result = 0;
    if (m_mode.updating()) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        // Uses the key stored by BB_updateClick, not the id field in m_edit.
        result = execOperation(2623, depositUpdateParam(d, m_mode.key, m_insCp->text(), Login_Session()));
    } else {
        if (!interaction().askYesNo(
                depositInsertQuestion(translated(QStringLiteral("Insert Record")), depositPerson().np, d)))
            return;
        result = execOperation(2621, depositInsertParam(d, m_insCp->text(), Login_Session()));
    }
    // A result below 1 counts as failure: entering mode stays on and the record is kept for a
    // retry.
    if (result < 1) {
        m_payment->setFocus();
        return;
    }
    loadPersonDeposits();
    if (m_settings.settleAfterSave)
        Run_Automatic_Settlement(d.cp);
    m_mode.clear();
    dropRecord(*m_edit);
    m_binder->refresh();
    setEntering(false, true);
    m_cancel->setEnabled(true); // Save alone goes off, as the window always did
    restartTimer();
    m_grid->setFocus();
    if (m_settings.showDefaultList)
        loadDefaultPersons();
    if (m_settings.exitAfterSave)
        close();
}

void Tdeposit_f::BB_CancelClick() {
    // Drops the record and clears m_mode, so a later Save cannot reuse the old update key.
    dropRecord(*m_edit);
    m_binder->refresh();
    m_mode.clear();
    setEntering(false, true);
    restartTimer();
}

void Tdeposit_f::BB_DelClick() {
    const QString id = currentText(*m_list, u"id_deposit");
    if (!hasRows(*m_list) || id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    // The result is not checked. The list then shows today's records for the server date rather
    // than the person's list.
    execOperation(2622, Login_Session().withPrefix({id}));
    loadToday(QString(), serverDate());
}

void Tdeposit_f::confirmClick() {
    const QString id = currentText(*m_list, u"id_deposit");
    if (!hasRows(*m_list) || id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Confirm Record :  ") + id + QStringLiteral("   ? ")))
        return;
    // On failure the list is left as it was.
    if (execOperation(2626, Login_Session().withPrefix({id})) < 1) {
        interaction().showMessage(QStringLiteral("Confirm error 2626"));
        return;
    }
    loadToday(id, QString());
}

// ---- persons

void Tdeposit_f::searchEnter() {
    const QString text = m_search->text().trimmed();
    if (text.isEmpty())
        return;
    // Text recognised as a day loads that day's records instead of searching persons.
    if (isDayText(text)) {
        loadToday(QString(), text);
        return;
    }
    quickPersonSearch(*m_per, text);
    decorateList(m_perGrid, 100, nullptr, {}, {{0, 200}});
    const QPoint at = m_stime->mapTo(m_perGrid->parentWidget(), QPoint(0, 0));
    // Placed 300 px before the time box and at least 200 px wide. With the pages 250 px wide, the
    // width is 200.
    m_perGrid->setGeometry(qMax(0, at.x() - 300), at.y(), qMax(200, m_pages->width() - 100), 150);
    if (hasRows(*m_per)) {
        m_perGrid->show();
        m_perGrid->raise();
        m_perGrid->setFocus();
    } else {
        interaction().showMessage(QStringLiteral(" 0  Record found "));
    }
}

void Tdeposit_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    setPerson(currentText(*m_per, u"cp").toInt(), currentText(*m_per, u"np"));
    m_search->clear();
    m_perGrid->hide();
    const DepositPerson& person = depositPerson();
    // A row without a positive value or a name stops here, after the popup is hidden.
    if (person.cp <= 0 || person.np.isEmpty())
        return;
    // During an update the list is not reloaded, so the editor and its key stay intact.
    if (m_mode.updating()) {
        // The deposit under update moves to the chosen person.
        putValue(*m_edit, QStringLiteral("cp"), QString::number(person.cp));
        m_descr->setFocus();
        return;
    }
    loadPersonDeposits();
    // Insert is enabled only outside entering mode.
    if (m_insert->isEnabled()) {
        m_insert->setFocus();
        if (m_settings.insertAfterPick)
            BB_InsertClick();
    }
}

void Tdeposit_f::chooseDefaultPerson() {
    if (!hasRows(*m_defaultPer))
        return;
    setPerson(currentText(*m_defaultPer, u"cp").toInt(), currentText(*m_defaultPer, u"np"));
    const DepositPerson& person = depositPerson();
    if (person.cp > 0 && !person.np.isEmpty()) {
        loadPersonDeposits();
        if (m_insert->isEnabled())
            m_insert->setFocus();
    }
    // The balance is money: large and fractional balances are kept as they are.
    if (const auto balance = balanceAmount(currentText(*m_defaultPer, u"remain")))
        m_pending.amount = *balance;
    if (m_insert->isEnabled() && m_settings.insertAfterPick)
        BB_InsertClick();
}

// ---- hand-offs out

void Tdeposit_f::sendToPos() {
    // An unreadable payment is sent as a zero amount.
    Show_send_pos_f(balanceAmount(valueOf(*m_edit, QStringLiteral("payment"))).value_or(Money()));
}

void Tdeposit_f::chequeHandOff() {
    const int cp = depositPerson().cp;
    if (cp <= 0) {
        // Without a person the cheque window opens with no hand-off.
        Show_cheque_f();
        return;
    }
    PaymentHandOff handOff;
    handOff.cp = cp;
    handOff.amount = balanceAmount(valueOf(*m_edit, QStringLiteral("payment"))).value_or(Money());
    // A non-numeric code becomes 0 through toInt.
    handOff.c_pay = valueOf(*m_edit, QStringLiteral("c_pay")).toInt();
    handOff.c_bnk = valueOf(*m_edit, QStringLiteral("c_bnk")).toInt();
    Show_cheque_f(handOff);
}

bool Tdeposit_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && isEnterPress(event)) {
        searchEnter();
        // Enter is consumed so it does not reach the box's own handling.
        return true;
    }
    if (watched == m_insCp && event->type() == QEvent::MouseButtonDblClick) {
        // The entering user is corrected only by support staff.
        if (Login_Session().supportMode)
            m_insCp->setReadOnly(false);
        // Returns false so the double-click is still delivered to the box.
        return false;
    }
    if (watched == m_perGrid && event->type() == QEvent::FocusOut)
        m_perGrid->hide();
    return QWidget::eventFilter(watched, event);
}

} // namespace kv

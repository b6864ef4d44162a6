/*
 * Runs tariff operations. The user marks insurers, experts, services and tariff rows in four grids
 * and sets factors. Either a listed operation from the operations grid or one of four bulk
 * commands is then sent to the server. Marks are gathered into the shared program state when a
 * grid is really left. Moving to another insurer or expert closes the tariff list. A strip under
 * the tariff grid edits the current row: Update opens it, Enter in some boxes computes shares,
 * leaving payable boxes recomputes the payable amount, and Save runs operation 3850.
 */
#include "catalogue/internal/service_cost_f.h"

#include "catalogue/internal/keycombo.h"
#include "catalogue/internal/servicerules.h"
#include "catalogue/internal/tariffoperationrules.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Line break placed between the parts of the run confirmation question.
const QString lfcr = QStringLiteral("\n\r");
const QColor silver{192, 192, 192};

// Focus changes that a popup menu or a message box causes are no exit of a box
// or a grid: the user has not left it.
bool isRealExit(const QEvent* event) {
    // Only FocusOut can be an exit; FocusIn and every other event type give false.
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    // Any other reason, such as tab or a mouse click, counts as leaving the widget.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// Gives an open list a field named selected when it has none. A list that is not active is
// skipped.
void ensureSelectedColumn(DataSet& table) {
    if (table.isActive() && !table.hasField(u"selected"))
        table.addField(QStringLiteral("selected"));
}

// One bulk command: its operation number, its confirmation question, and the caption put before
// the count of affected rows.
struct BulkCommand {
    int operation;
    QString question;
    QString done;
};

// Finds the entry for one of the four bulk operations. An unknown number falls back to the first
// entry.
const BulkCommand& bulkCommandOf(int operation) {
    static const BulkCommand commands[] = {
        {3853, QStringLiteral(" حذف تعرفه انجام شود ؟ \n\r\n\r"),
         QStringLiteral("  تعداد موارد حذف شده \n\r\n\r")},
        {3856, QStringLiteral(" اضافه انتخابی انجام شود ؟ \n\r\n\r"),
         QStringLiteral("  تعداد موارد اضافه شده \n\r\n\r")},
        {3855, QStringLiteral(" اضافه کلی انجام شود "), QStringLiteral("  تعداد موارد اضافه شده \n\r\n\r")},
        {3854, QStringLiteral("  حذف کلی انجام شود ؟ "), QStringLiteral("  تعداد  موارد حذف شده \n\r\n\r")},
    };
    for (const BulkCommand& c : commands)
        if (c.operation == operation)
            return c;
    return commands[0];
}

} // namespace

// Datasets and views come first, then the pages, where buildPage creates the grids. The popup menu
// follows, since it attaches to those grids, and the option file is last.
Tservice_cost_f::Tservice_cost_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("service_cost_f"));
    setWindowTitle(QStringLiteral("عملیات تعرفه"));
    setLayoutDirection(Qt::RightToLeft);

    m_insurers = new DataSet(QStringLiteral("CDS_Insura_1566"), this);
    m_experts = new DataSet(QStringLiteral("CDS_Expert_1567"), this);
    m_services = new DataSet(QStringLiteral("CDS_Ser_1568"), this);
    m_operations = new DataSet(QStringLiteral("CDS_Operation_3851"), this);
    m_tariffs = new DataSet(QStringLiteral("CDS_Ser_Cost_1570"), this);
    m_result = new DataSet(QStringLiteral("CDS_Operation_Result"), this);
    m_filter = new DataSet(QStringLiteral("CDS_Filter"), this);
    // The window's own views: its sub-insurer filter stays out of the other windows' lists.
    MainTables& shared = mainTables();
    m_subInsurers = new TableView(shared.CDS_insura_sub, this);
    m_kinds = new TableView(shared.lookup_ser_cost_c_kind, this);
    m_categories = new TableView(shared.CDS_ser_c, this);
    m_subCategories = new TableView(shared.CDS_ser_cs, this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto* tariffPage = new QWidget(m_pages);
    tariffPage->setObjectName(QStringLiteral("Tab_Sheet_0_0"));
    auto* settingsPage = new QWidget(m_pages);
    settingsPage->setObjectName(QStringLiteral("Tab_Sheet_0_1"));
    auto* thirdPage = new QWidget(m_pages);
    thirdPage->setObjectName(QStringLiteral("Tab_Sheet_0_2"));
    m_pages->addTab(tariffPage, QStringLiteral("[ تعرفه ]"));
    m_pages->addTab(settingsPage, QStringLiteral("[ تنظیمات ]"));
    m_pages->addTab(thirdPage, QString());
    buildPage(tariffPage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(1200, 760);

    // Popup menu of the page and its grids.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_service_cost"));
    // Adds a menu entry wired to a member slot. Entries with a shortcut are also added to the
    // dialog, so the key works without the menu being open.
    auto item = [this](const char* name, const QString& text, const QKeySequence& key,
                       void (Tservice_cost_f::*slot)()) {
        QAction* a = m_menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("MN_Update", QStringLiteral("Update    ویرایش"), QKeySequence(Qt::Key_F7),
         &Tservice_cost_f::BB_UpdateClick);
    m_menu->addSeparator();
    item("MN_Save", QStringLiteral("Save     ذخیره"), QKeySequence(Qt::Key_F8),
         &Tservice_cost_f::BB_SaveClick);
    m_menu->addSeparator();
    item("MN_Delete", QStringLiteral("Delete      حذف انتخابی"), QKeySequence(Qt::Key_F6),
         &Tservice_cost_f::MN_DeleteClick);
    m_menu->addSeparator();
    item("N5", QStringLiteral("اضافه انتخابی"), {}, &Tservice_cost_f::N5Click);
    m_menu->addSeparator();
    item("Mn_Insert_Alll", QStringLiteral("اضافه کلی"), {}, &Tservice_cost_f::Mn_Insert_AlllClick);
    m_menu->addSeparator();
    item("N_Delete_All", QStringLiteral("حذف کلی"), {}, &Tservice_cost_f::N_Delete_AllClick);
    m_menu->addSeparator();
    item("MN_Config", QStringLiteral("Config  تنظیمات"), {}, &Tservice_cost_f::MN_ConfigClick);
    // The operations grid is not among the widgets that open this menu.
    popUpMenuOn(m_menu, {tariffPage, m_insurerGrid, m_expertGrid, m_serviceGrid, m_tariffGrid});

    // The settings and third pages start hidden. MN_ConfigClick shows the settings page, and it
    // hides again as soon as another page becomes current.
    m_pages->setTabVisible(1, false);
    m_pages->setTabVisible(2, false);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1)
            m_pages->setTabVisible(1, false);
    });

    // Changing the current insurer or expert closes the tariff list.
    m_insurers->afterScroll = [this](DataSet& list) { currentKeyMoved(list, "c_insura", m_currentInsurer); };
    m_experts->afterScroll = [this](DataSet& list) { currentKeyMoved(list, "cp", m_currentExpert); };

    // Saved bounds are applied only when the option file already exists.
    m_options = std::make_unique<IniFile>(optionPath());
    if (QFileInfo::exists(optionPath()))
        placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
}

Tservice_cost_f::~Tservice_cost_f() {
    disconnectForDeletion(this);
}

// ---- building

DataGrid* Tservice_cost_f::makeGrid(const char* name, DataSet* table, const QColor& colour, QWidget* parent) {
    // Every grid made here paints marked rows in money green and reports its focus to eventFilter.
    // The filter gathers marks when a grid other than the operations grid is really left.
    auto* grid = new DataGrid(table, parent);
    grid->setObjectName(QLatin1String(name));
    setBaseColour(grid, colour);
    // nullopt leaves unmarked cells in the grid's base colour.
    grid->setCellColour([](const DataSet& list, int row, int) -> std::optional<QColor> {
        if (isMarkedRow(list, row))
            return moneyGreen;
        return std::nullopt;
    });
    grid->installEventFilter(this);
    return grid;
}

QLineEdit* Tservice_cost_f::makeBox(const char* name, const QString& hint, const QString& text,
                                    QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

void Tservice_cost_f::buildPage(QWidget* page) {
    // insurers
    auto* insurerSearch = makeBox("E_Search_Insura", QString(), QString(), page);
    insurerSearch->setPlaceholderText(QStringLiteral("جستجوی بیمه"));
    auto* allInsurers = formButton(page, "BB_All_Insura", QStringLiteral("All"));
    m_insurerGrid = makeGrid("DBG_Insura_1566", m_insurers, infoBackground, page);
    // Watched so that gaining focus narrows its view to the current insurer's sub-insurers.
    m_subInsurerBox = new LookupCombo(&m_subInsurers->table(), QStringLiteral("c_insura_sub"),
                                      QStringLiteral("n_insura_sub"), page);
    m_subInsurerBox->setObjectName(QStringLiteral("DBLCB_n_insura_sub_filter"));
    m_subInsurerBox->installEventFilter(this);
    m_kindBox =
        new LookupCombo(&m_kinds->table(), QStringLiteral("c_combo"), QStringLiteral("n_combo"), page);
    m_kindBox->setObjectName(QStringLiteral("DBLCB_n_kind_filter"));
    auto* insurerColumn = new QVBoxLayout;
    auto* insurerTop = new QHBoxLayout;
    insurerTop->addWidget(insurerSearch, 1);
    insurerTop->addWidget(allInsurers);
    insurerColumn->addLayout(insurerTop);
    insurerColumn->addWidget(m_insurerGrid, 1);
    insurerColumn->addWidget(m_subInsurerBox);
    insurerColumn->addWidget(m_kindBox);

    // experts
    auto* expertSearch = makeBox("E_Search_Expert", QString(), QString(), page);
    expertSearch->setPlaceholderText(QStringLiteral("جستجوی متخصص"));
    auto* allExperts = formButton(page, "BB_All_Expert", QStringLiteral("All"));
    m_expertGrid = makeGrid("DBG_Expert_1567", m_experts, infoBackground, page);
    auto* expertColumn = new QVBoxLayout;
    auto* expertTop = new QHBoxLayout;
    expertTop->addWidget(expertSearch, 1);
    expertTop->addWidget(allExperts);
    expertColumn->addLayout(expertTop);
    expertColumn->addWidget(m_expertGrid, 1);

    // services
    m_showServices = new QCheckBox(QStringLiteral("سرویس ها"), page);
    m_showServices->setObjectName(QStringLiteral("CB_show_Ser"));
    m_showServices->setToolTip(QStringLiteral("نمایش سرویس ها"));
    m_serviceSearch = makeBox("E_Search_Ser", QString(), QString(), page);
    m_serviceSearch->setPlaceholderText(QStringLiteral("جستجوی سرویس"));
    m_categoryBox = new LookupCombo(&m_categories->table(), QStringLiteral("cc"), QStringLiteral("nc"), page);
    m_categoryBox->setObjectName(QStringLiteral("DBLCB_nc"));
    m_subCategoryBox =
        new LookupCombo(&m_subCategories->table(), QStringLiteral("ccs"), QStringLiteral("ncs"), page);
    m_subCategoryBox->setObjectName(QStringLiteral("DBLCB_ncs"));
    // Bound to the filter record like the other combos, but never added to a layout and kept
    // hidden.
    m_subCategoryBox->hide();
    m_allServices = formButton(page, "BB_All_Service", QStringLiteral("All"));
    m_serviceGrid = makeGrid("DBG_Ser_1568", m_services, silver, page);
    auto* serviceColumn = new QVBoxLayout;
    auto* serviceTop = new QHBoxLayout;
    serviceTop->addWidget(m_showServices);
    serviceTop->addWidget(m_serviceSearch, 1);
    serviceTop->addWidget(m_categoryBox);
    serviceTop->addWidget(m_allServices);
    serviceColumn->addLayout(serviceTop);
    serviceColumn->addWidget(m_serviceGrid, 1);
    // Starts with the service list closed and its controls hidden. m_filter is opened only in
    // FormShow, so no filter values are written here.
    showServiceList(false);

    auto* lists = new QHBoxLayout;
    lists->addLayout(insurerColumn, 2);
    lists->addLayout(expertColumn, 2);
    lists->addLayout(serviceColumn, 4);

    // tariffs
    auto* tariffSearch = makeBox("E_Search_Ser_Cost", QString(), QString(), page);
    tariffSearch->setPlaceholderText(QStringLiteral("جستجوی تعرفه"));
    auto* showTariffs = formButton(page, "BitBtn1", QStringLiteral("نمایش تعرفه"));
    m_tariffGrid = makeGrid("DBG_Ser_Cost_1570", m_tariffs, infoBackground, page);
    auto* tariffTop = new QHBoxLayout;
    tariffTop->addWidget(tariffSearch, 1);
    tariffTop->addWidget(showTariffs);

    // factors and operations
    m_coefficient = makeBox("E_coefficient", QStringLiteral("coefficient"), QStringLiteral("0"), page);
    m_percentage = makeBox("E_percentage", QStringLiteral("percentage   درصد فرانشیز بیمار"),
                           QStringLiteral("100"), page);
    m_increasePercent =
        makeBox("E_increase_percent", QStringLiteral("increase_percent"), QStringLiteral("0"), page);
    m_helpPercent =
        makeBox("E_a_help_perc", QStringLiteral("a_help_perc   درصد فیلد کمکی"), QStringLiteral("0"), page);
    m_roundBase = makeBox("E_a_round_base", QStringLiteral("مبنای روند ضریبی از 10 ,100,1000,1000"),
                          QStringLiteral("0"), page);
    auto* factors = new QGridLayout;
    const std::pair<QString, QLineEdit*> factorBoxes[] = {{QStringLiteral("ضریب"), m_coefficient},
                                                          {QStringLiteral("درصد شخص"), m_percentage},
                                                          {QStringLiteral("درصد افزایش"), m_increasePercent},
                                                          {QStringLiteral("درصد کمکی"), m_helpPercent},
                                                          {QStringLiteral("مبنای روند"), m_roundBase}};
    int column = 0;
    // Each factor takes one column, with its caption in row 0 and its box in row 1.
    for (const auto& [caption, box] : factorBoxes) {
        factors->addWidget(new QLabel(caption, page), 0, column);
        factors->addWidget(box, 1, column);
        ++column;
    }
    auto* operationSearch = makeBox("E_Search_Operation", QString(), QString(), page);
    m_operationGrid = makeGrid("DBG_Operation_3851", m_operations, infoBackground, page);
    m_operationGrid->setMaximumHeight(160);
    auto* run = formButton(page, "BB_OK", QStringLiteral("اجرا"));
    auto* operations = new QHBoxLayout;
    auto* operationSide = new QVBoxLayout;
    operationSide->addLayout(factors);
    operationSide->addWidget(operationSearch);
    operationSide->addStretch(1);
    operations->addLayout(operationSide);
    operations->addWidget(m_operationGrid, 1);
    operations->addWidget(run);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(lists, 3);
    layout->addLayout(tariffTop);
    layout->addWidget(m_tariffGrid, 2);
    layout->addWidget(buildEditStrip(page));
    layout->addLayout(operations);

    // marks
    for (DataGrid* grid : {m_insurerGrid, m_expertGrid, m_serviceGrid, m_tariffGrid})
        connect(grid, &QAbstractItemView::doubleClicked, this, [grid] { toggleSelected(*grid->table()); });
    // Marks or unmarks a whole list with m_quiet set, so row moves made during it do not close the
    // tariffs. Each list passes its own flag.
    auto all = [this](DataSet* list, bool* flag) {
        m_quiet = true;
        toggleAllMarks(*list, *flag);
        m_quiet = false;
    };
    connect(allInsurers, &QPushButton::clicked, this, [this, all] { all(m_insurers, &m_allInsurers); });
    connect(allExperts, &QPushButton::clicked, this, [this, all] { all(m_experts, &m_allExperts); });
    connect(m_allServices, &QPushButton::clicked, this, [this, all] { all(m_services, &m_allServicesFlag); });

    // searches: what is typed is only ever a literal value of the filter
    auto search = [](DataSet* list, const char* field) {
        // Each keystroke replaces the filter. An empty filter turns filtering off so every row
        // shows again. Lists not yet loaded, or lacking the field, ignore typing.
        return [list, field](const QString& text) {
            if (!list->isActive() || !list->hasField(QString::fromLatin1(field)))
                return; // nothing loaded yet: nothing to filter
            list->setFilter(nameSearch(QLatin1String(field), text));
            list->setFiltered(!list->filter().isEmpty());
        };
    };
    connect(insurerSearch, &QLineEdit::textChanged, this, search(m_insurers, "n_insura"));
    connect(expertSearch, &QLineEdit::textChanged, this, search(m_experts, "np_expert"));
    connect(operationSearch, &QLineEdit::textChanged, this, search(m_operations, "Operation"));
    connect(tariffSearch, &QLineEdit::textChanged, this, search(m_tariffs, "ns"));
    // The service list combines the typed name with the chosen category, so typing and closing the
    // category combo both rebuild the same filter.
    connect(m_serviceSearch, &QLineEdit::textChanged, this, &Tservice_cost_f::searchServices);
    connect(m_categoryBox, &LookupCombo::closedUp, this, &Tservice_cost_f::searchServices);

    connect(m_showServices, &QCheckBox::toggled, this, &Tservice_cost_f::showServiceList);
    connect(showTariffs, &QPushButton::clicked, this, &Tservice_cost_f::BitBtn1Click);
    connect(run, &QPushButton::clicked, this, &Tservice_cost_f::BB_OKClick);
    connect(m_operationGrid, &QAbstractItemView::doubleClicked, this, &Tservice_cost_f::BB_OKClick);
}

// The name labels follow the current insurer, the current expert and the tariff row through their
// own binders. The thirteen amount boxes follow the tariff row through m_rowBinder and start
// read-only.
QWidget* Tservice_cost_f::buildEditStrip(QWidget* parent) {
    auto* strip = new QWidget(parent);
    auto* grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);

    auto label = [strip](const char* name, const char* field, FieldBinder* binder) {
        auto* l = new QLabel(strip);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(120);
        binder->bind(l, QLatin1String(field));
        return l;
    };
    auto* insurerNames = new FieldBinder(m_insurers, this);
    auto* expertNames = new FieldBinder(m_experts, this);
    m_rowBinder = new FieldBinder(m_tariffs, this);
    auto* names = new QHBoxLayout;
    names->addWidget(label("DBT_n_insura", "n_insura", insurerNames));
    names->addWidget(label("DBT_np_expert", "np_expert", expertNames));
    names->addWidget(label("DBT_ns", "ns", m_rowBinder), 1);
    grid->addLayout(names, 0, 0, 1, 14);

    // payable marks the boxes whose real exit recomputes the payable amount.
    struct Box {
        const char* name;
        const char* field;
        QString caption;
        bool payable;
    };
    const Box boxes[] = {
        {"DBE_a_cost", "a_cost", QStringLiteral("تعرفه"), true},
        {"DBE_a_insura", "a_insura", QStringLiteral("بیمه"), true},
        {"DBE_person_perc", "person_perc", QStringLiteral("درصد"), false},
        {"DBE_a_person", "a_person", QStringLiteral("شخص"), true},
        {"DBE_a_differ", "a_differ", QStringLiteral("مابه التفاوت"), true},
        {"DBE_a_discount", "a_discount", QStringLiteral("تخفیف"), true},
        {"DBE_a_insura1", "a_insura1", QStringLiteral("بیمه1"), true},
        {"DBE_a_insura2", "a_insura2", QStringLiteral("بیمه2"), true},
        {"DBE_a_expert", "a_expert", QStringLiteral("متخصص"), false},
        {"DBE_a_lab", "a_lab", QStringLiteral("لابراتوار"), false},
        {"DBE_a_help", "a_help", QStringLiteral("کمکی"), false},
        {"DBE_a_round", "a_round", QStringLiteral("مبلغ روند"), true},
        {"DBE_cost", "cost", QStringLiteral("قابل پرداخت"), false},
    };
    int column = 0;
    for (const Box& b : boxes) {
        auto* box = new QLineEdit(strip);
        box->setObjectName(QLatin1String(b.name));
        box->setReadOnly(true);
        setBaseColour(box, skyBlue);
        m_rowBinder->bind(box, QLatin1String(b.field));
        // The patient percentage box gets a tooltip but no caption, so its column in row 1 is left
        // empty.
        if (qstrcmp(b.field, "person_perc") == 0) {
            box->setToolTip(QStringLiteral("درصد فرانشیز شخص"));
            m_personPerc = box;
        } else {
            auto* caption = new QLabel(b.caption, strip);
            caption->setObjectName(QLatin1String("L_") + QLatin1String(b.field));
            grid->addWidget(caption, 1, column);
        }
        grid->addWidget(box, 2, column);
        ++column;
        // The cost box stays out of m_amountBoxes, so setBoxesWritable never makes it writable and
        // eventFilter ignores it.
        if (qstrcmp(b.field, "cost") == 0)
            continue; // always read-only, no events
        box->installEventFilter(this);
        m_amountBoxes.append(box);
        if (b.payable)
            m_payableTriggers.append(box);
    }
    // These indices follow the boxes array with cost skipped: 0 is a_cost, 1 is a_insura, 3 is
    // a_person and 11 is a_round. Reordering the array changes which boxes these members hold.
    m_aCost = m_amountBoxes.at(0);
    m_aInsura = m_amountBoxes.at(1);
    m_aPerson = m_amountBoxes.at(3);
    m_aRound = m_amountBoxes.at(11);

    m_update = formButton(strip, "BB_Update", QStringLiteral("ویرایش"), QStringLiteral("1570,3850   (F7)"));
    m_save = formButton(strip, "BB_Save", QStringLiteral("ذخیره"), QStringLiteral("3850   (F8)"));
    m_cancel = formButton(strip, "BB_Cancel", QStringLiteral("انصراف"), QStringLiteral("cancel"));
    // Save and Cancel stay disabled until BB_UpdateClick enables them.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    // The three buttons follow the thirteen box columns in row 2.
    grid->addWidget(m_update, 2, column++);
    grid->addWidget(m_save, 2, column++);
    grid->addWidget(m_cancel, 2, column++);
    connect(m_update, &QPushButton::clicked, this, &Tservice_cost_f::BB_UpdateClick);
    connect(m_save, &QPushButton::clicked, this, &Tservice_cost_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Tservice_cost_f::BB_CancelClick);
    return strip;
}

// ---- option file, showing and closing

QString Tservice_cost_f::optionPath() const {
    return windowOptionFilePath(QStringLiteral("service_cost_f"));
}

void Tservice_cost_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // First showing only. An Error thrown while loading is shown, and the lists stay as far as
    // they got.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    try {
        FormShow();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

// Loads insurers, experts and operations with the user's parameter and builds the filter record.
// It then clears shared selections left in the program state by other windows. The current insurer
// and expert are remembered, so a later scroll that keeps them does not close the tariffs.
void Tservice_cost_f::FormShow() {
    const QString user = Login_Session().userLast({});
    openTable(*m_insurers, 1566, user);
    ensureSelectedColumn(*m_insurers);
    titleGrid(m_insurerGrid, 40, 200);
    openTable(*m_experts, 1567, user);
    ensureSelectedColumn(*m_experts);
    titleGrid(m_expertGrid, 40, 200);
    openTable(*m_operations, 3851, user);
    titleGrid(m_operationGrid, 40, 1000);
    buildFilterRecord();
    ProgramState& state = programState();
    state.insura_select_codes.clear();
    state.expert_select_codes.clear();
    state.service_select_codes.clear();
    m_currentInsurer = currentText(*m_insurers, u"c_insura");
    m_currentExpert = currentText(*m_experts, u"cp");
}

// Saves the bounds once, since m_options is reset afterwards. A write error is shown and closing
// goes on.
void Tservice_cost_f::done(int result) {
    if (m_options) {
        try {
            IniFile::Update update(*m_options);
            writeFormBounds(*m_options, normalBounds(this));
            update.commit();
        } catch (const Error&) {
            showEscapedException(std::current_exception());
        }
        m_options.reset();
    }
    QDialog::done(result);
}

void Tservice_cost_f::MN_ConfigClick() {
    m_pages->setTabVisible(1, true);
    m_pages->setCurrentIndex(1);
}

// Rebuilds m_filter from scratch on each call: four integer codes, each with a lookup name over
// this window's views. The record is opened in edit state and then bound to the four combos, so
// their choices are written into it.
void Tservice_cost_f::buildFilterRecord() {
    m_filter->close();
    m_filter->clearFields();
    for (const char* field : {"c_insura_sub", "c_kind", "cc", "ccs"})
        m_filter->addField(QLatin1String(field), FieldType::Integer);
    m_filter->addLookupField(QStringLiteral("n_insura_sub"), QStringLiteral("c_insura_sub"),
                             &m_subInsurers->table(), QStringLiteral("c_insura_sub"),
                             QStringLiteral("n_insura_sub"));
    m_filter->addLookupField(QStringLiteral("n_kind"), QStringLiteral("c_kind"), &m_kinds->table(),
                             QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    m_filter->addLookupField(QStringLiteral("nc"), QStringLiteral("cc"), &m_categories->table(),
                             QStringLiteral("cc"), QStringLiteral("nc"));
    m_filter->addLookupField(QStringLiteral("ncs"), QStringLiteral("ccs"), &m_subCategories->table(),
                             QStringLiteral("ccs"), QStringLiteral("ncs"));
    m_filter->open();
    editRecord(*m_filter);
    m_subInsurerBox->bindTo(m_filter, QStringLiteral("c_insura_sub"));
    m_kindBox->bindTo(m_filter, QStringLiteral("c_kind"));
    m_categoryBox->bindTo(m_filter, QStringLiteral("cc"));
    m_subCategoryBox->bindTo(m_filter, QStringLiteral("ccs"));
}

// Drops the chosen sub-insurer, kind, category and sub-category.
void Tservice_cost_f::clearFilterRecord() {
    // Before FormShow the filter record is not open and there is nothing to clear.
    if (!m_filter->isActive())
        return;
    // cancel drops the pending edit and emptying the set removes the record. editRecord starts a
    // fresh one, and refresh makes each combo show the empty value.
    m_filter->cancel();
    m_filter->emptyDataSet();
    editRecord(*m_filter);
    for (LookupCombo* box : {m_subInsurerBox, m_kindBox, m_categoryBox, m_subCategoryBox})
        box->refresh();
}

// every sets the width of all columns and first overrides column 0. An active list is moved to its
// first row.
void Tservice_cost_f::titleGrid(DataGrid* grid, int every, int first) {
    grid->translateTitles();
    grid->setColumnWidths(every, {{0, first}});
    if (grid->table()->isActive())
        grid->table()->first();
}

// ---- lists

void Tservice_cost_f::showServiceList(bool on) {
    // On: loads the services, adds the selected field, and shows the service controls with focus
    // in the search box. Off: closes the list and, when the filter record is open, resets cc,
    // c_kind and c_insura_sub to 0, then hides the controls.
    if (on) {
        openTable(*m_services, 1568, Login_Session().userLast({}));
        ensureSelectedColumn(*m_services);
        titleGrid(m_serviceGrid, 40, 500);
    } else {
        m_services->close();
        if (m_filter->isActive())
            for (const char* field : {"cc", "c_kind", "c_insura_sub"})
                setRecordValue(*m_filter, QLatin1String(field), QStringLiteral("0"));
    }
    for (QWidget* w : {static_cast<QWidget*>(m_serviceGrid), static_cast<QWidget*>(m_allServices),
                       static_cast<QWidget*>(m_categoryBox), static_cast<QWidget*>(m_serviceSearch)})
        w->setVisible(on);
    if (on)
        m_serviceSearch->setFocus();
}

void Tservice_cost_f::searchServices() {
    // Until the services are loaded with both fields, typing and category changes do nothing.
    if (!m_services->isActive() || !m_services->hasField(u"ns") || !m_services->hasField(u"cc"))
        return;
    const QString text = trimmedText(m_serviceSearch->text());
    // Example: with text typed and category 5, the filter is the name search AND cc = 5. With no
    // text and no category the filter is empty and filtering is turned off.
    const int cc = recordValue(*m_filter, QStringLiteral("cc")).toInt();
    Filter filter;
    if (!text.isEmpty())
        filter = nameSearch(QStringLiteral("ns"), m_serviceSearch->text());
    if (cc > 0) {
        const Filter category = Filter::eq(QStringLiteral("cc"), QString::number(cc));
        filter = filter.isEmpty() ? category : (filter && category);
    }
    m_services->setFilter(filter);
    m_services->setFiltered(!filter.isEmpty());
}

void Tservice_cost_f::filterSubInsurers() {
    // Codes below 1 narrow the view to code 0; toInt also gives 0 for text it cannot read.
    const int code = currentText(*m_insurers, u"c_insura").toInt();
    m_subInsurers->setFilter(
        Filter::eq(QStringLiteral("c_insura"), code < 1 ? QStringLiteral("0") : QString::number(code)));
}

void Tservice_cost_f::BitBtn1Click() {
    loadTariffs();
}

void Tservice_cost_f::loadTariffs() {
    // A current insurer and a current expert are both needed. The parameter has seven slots, with
    // the insurer code in the second, the expert code in the fifth and the rest empty.
    if (!hasRows(*m_insurers) || !hasRows(*m_experts))
        return;
    const QString param =
        Login_Session().userLast({QString(), currentText(*m_insurers, u"c_insura"), QString(), QString(),
                                  currentText(*m_experts, u"cp"), QString(), QString()});
    openTable(*m_tariffs, 1570, param);
    ensureSelectedColumn(*m_tariffs);
    titleGrid(m_tariffGrid, 110, 110);
}

void Tservice_cost_f::closeTariffs() {
    m_tariffs->close();
}

// Closes the tariffs only when the key really changes. m_quiet suppresses this while whole lists
// are marked or marks are gathered. Example: a scroll from insurer 12 back to 12 keeps the list,
// while a move to 15 closes it and remembers 15.
void Tservice_cost_f::currentKeyMoved(DataSet& list, const char* keyField, QString& remembered) {
    if (m_quiet)
        return;
    const QString key = currentText(list, QString::fromLatin1(keyField));
    if (key == remembered)
        return;
    remembered = key;
    closeTariffs();
}

// ---- gathering the marks when a grid is left

void Tservice_cost_f::gatherInsurers() {
    // m_quiet covers the scan so any row moves gatherMarks makes do not close the tariffs.
    m_quiet = true;
    const GatheredMarks g =
        gatherMarks(*m_insurers, QStringLiteral("c_insura"), QStringLiteral("n_insura"), 1566);
    m_quiet = false;
    ProgramState& state = programState();
    state.insura_select_codes = g.marked.codes;
    state.insura_select_names = g.marked.names;
    m_insurerGrid->setToolTip(g.hint);
    // A new insurer selection narrows the sub-insurer view and drops the filter choices that were
    // made for the previous insurer.
    filterSubInsurers();
    clearFilterRecord();
}

void Tservice_cost_f::gatherExperts() {
    m_quiet = true;
    const GatheredMarks g = gatherMarks(*m_experts, QStringLiteral("cp"), QStringLiteral("np_expert"), 1567);
    m_quiet = false;
    programState().expert_select_codes = g.marked.codes;
    programState().expert_select_names = g.marked.names;
    m_expertGrid->setToolTip(g.hint);
}

void Tservice_cost_f::gatherServices() {
    // No m_quiet is needed: only the insurer and expert lists have an afterScroll handler.
    const GatheredMarks g = gatherMarks(*m_services, QStringLiteral("cs"), QStringLiteral("ns"), 1568);
    programState().service_select_codes = g.marked.codes;
    programState().service_select_names = g.marked.names;
    m_serviceGrid->setToolTip(g.hint);
}

void Tservice_cost_f::gatherTariffs() {
    // A closed tariff list keeps the shared service selection. An open but empty one clears it.
    if (!m_tariffs->isActive())
        return;
    ProgramState& state = programState();
    if (m_tariffs->isEmpty()) {
        state.service_select_codes.clear();
        state.service_select_names.clear();
        return;
    }
    const GatheredMarks g = gatherMarks(*m_tariffs, QStringLiteral("cs"), QStringLiteral("ns"), 1570);
    state.service_select_codes = g.marked.codes;
    state.service_select_names = g.marked.names;
    m_tariffGrid->setToolTip(g.hint);
}

void Tservice_cost_f::gatherOf(DataGrid* grid) {
    if (grid == m_insurerGrid)
        gatherInsurers();
    else if (grid == m_expertGrid)
        gatherExperts();
    else if (grid == m_serviceGrid)
        gatherServices();
    else if (grid == m_tariffGrid)
        gatherTariffs();
}

// ---- runs

TariffRunValues Tservice_cost_f::runValues() const {
    // Snapshots everything a run sends: the current rows of the four lists, the filter codes, and
    // the tariff row's amounts in tariffRowAmountFields order. It also takes the shared marked
    // codes and the factor boxes as typed.
    TariffRunValues v;
    v.tariff_cs = currentText(*m_tariffs, u"cs");
    v.service_cs = currentText(*m_services, u"cs");
    v.c_insura = currentText(*m_insurers, u"c_insura");
    v.cp_expert = currentText(*m_experts, u"cp");
    v.filter_c_insura_sub = recordValue(*m_filter, QStringLiteral("c_insura_sub"));
    v.filter_c_kind = recordValue(*m_filter, QStringLiteral("c_kind"));
    v.row_c_kind = currentText(*m_tariffs, u"c_kind");
    for (const char* field : tariffRowAmountFields)
        v.rowAmounts << currentText(*m_tariffs, QString::fromLatin1(field));
    v.act = currentText(*m_tariffs, u"act");
    const ProgramState& state = programState();
    v.insura_codes = state.insura_select_codes;
    v.expert_codes = state.expert_select_codes;
    v.service_codes = state.service_select_codes;
    v.coefficient = m_coefficient->text();
    v.percentage = m_percentage->text();
    v.increase_percent = m_increasePercent->text();
    v.help_percent = m_helpPercent->text();
    v.round_base = m_roundBase->text();
    return v;
}

void Tservice_cost_f::BB_OKClick() {
    // Runs the operation chosen in the operations grid. listedOperationNumber turns its
    // c_permission into an operation number; if there is none, nothing runs and no question is
    // asked.
    if (!hasRows(*m_operations))
        return;
    try {
        const std::optional<int> number = listedOperationNumber(currentText(*m_operations, u"c_permission"));
        if (!number)
            return;
        const QString question = currentText(*m_operations, u"operation") + lfcr +
                                 QStringLiteral(" انجام شود ؟ ") + lfcr + QString::number(*number) + lfcr;
        if (!interaction().askYesNo(question))
            return;
        // With tariff rows the run reads the current tariff row, after posting any pending edit.
        // Without rows it needs the service list open; otherwise an error is shown and nothing is
        // sent.
        RunColumn column = RunColumn::NoTariffs;
        if (hasRows(*m_tariffs)) {
            if (m_tariffs->state() != DataSet::State::Browse)
                m_tariffs->post();
            column = RunColumn::TariffRow;
        } else if (!m_services->isActive()) {
            // The first value comes from the service list, which is not shown.
            interaction().showError(QStringLiteral("CDS_Ser_1568: Field 'cs' not found"));
            return;
        }
        const QString param = tariffRunParam(column, runValues(), Login_Session().userCodeText);
        // The server's reply is loaded into m_result, whose s_message is shown when the run
        // succeeds.
        if (!runListedOperation(*m_result, QString::number(*number), param))
            return;
        toBrowse();
        interaction().showMessage(currentText(*m_result, u"s_message"));
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

void Tservice_cost_f::MN_DeleteClick() {
    bulkCommand(3853);
}

void Tservice_cost_f::N5Click() {
    bulkCommand(3856);
}

void Tservice_cost_f::Mn_Insert_AlllClick() {
    bulkCommand(3855);
}

void Tservice_cost_f::N_Delete_AllClick() {
    bulkCommand(3854);
}

// Operations 3853 and 3856 act on marked services and 3855 and 3854 act without marks. Only the
// marked ones gather marks, stop with a message when none are selected, and list the marked names
// in the question.
void Tservice_cost_f::bulkCommand(int operation) {
    const BulkCommand& command = bulkCommandOf(operation);
    const bool marked = operation == 3853 || operation == 3856;
    ProgramState& state = programState();
    if (marked) {
        // A grid that still has focus has not had its exit gathered yet, because menus and
        // shortcuts are not real exits. Its marks are therefore gathered now.
        if (m_focusGrid == m_tariffGrid)
            gatherTariffs();
        else if (m_focusGrid == m_serviceGrid)
            gatherServices();
        if (state.service_select_codes.isEmpty()) {
            interaction().showMessage(operation == 3853
                                          ? QStringLiteral(" سرویسی جهت حذف انتخاب نشده است ")
                                          : QStringLiteral(" سرویسی جهت اضافه انتخاب نشده است "));
            return;
        }
    }
    const QString question = marked ? command.question + state.service_select_names : command.question;
    if (!interaction().askYesNo(question))
        return;
    try {
        // Only the marked commands post a pending tariff edit before the values are read.
        if (marked && m_tariffs->state() != DataSet::State::Browse && m_tariffs->isActive())
            m_tariffs->post();
        const int count = execOperation(
            operation, tariffRunParam(RunColumn::Bulk, runValues(), Login_Session().userCodeText));
        // A count of zero or less stops here, without reloading the tariffs or showing a message.
        if (count <= 0)
            return;
        toBrowse();
        loadTariffs();
        interaction().showMessage(command.done + QString::number(count));
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

// ---- the tariff row's strip

void Tservice_cost_f::setBoxesWritable(bool on) {
    // Covers only the amount boxes; the cost box is never made writable.
    for (QLineEdit* box : m_amountBoxes)
        box->setReadOnly(!on);
}

// Browse: boxes read-only, update on, save off.
void Tservice_cost_f::toBrowse() {
    setBoxesWritable(false);
    m_update->setEnabled(true);
    m_save->setEnabled(false);
}

void Tservice_cost_f::BB_UpdateClick() {
    // Focus goes to a_cost even when nothing can be edited. A closed list does nothing and an
    // empty one shows a message.
    m_aCost->setFocus();
    if (!m_tariffs->isActive())
        return;
    if (m_tariffs->isEmpty()) {
        interaction().showMessage(QStringLiteral(" رکوردی جهت ویرایش وجود ندارد "));
        return;
    }
    setBoxesWritable(true);
    m_update->setEnabled(false);
    m_save->setEnabled(true);
    m_cancel->setEnabled(true);
    // The row enters edit state, so box changes go into it and setRowValue can write.
    m_tariffs->edit();
    m_aCost->setFocus();
}

void Tservice_cost_f::BB_SaveClick() {
    // The F8 shortcut and the menu entry reach this slot even while the button is disabled, so the
    // button state is checked here.
    if (!m_save->isEnabled())
        return;
    try {
        if (!hasRows(*m_tariffs)) {
            // The list was closed under the edited row (another insurer or expert).
            interaction().showError(
                QStringLiteral("CDS_Ser_Cost_1570: Cannot perform this operation on a closed dataset"));
            return;
        }
        // The pending edit is posted first, so runValues reads the row's typed amounts.
        if (m_tariffs->state() != DataSet::State::Browse)
            m_tariffs->post();
        const int count = execOperation(3850, tariffRowSaveParam(runValues(), Login_Session().userCodeText));
        if (count <= 0)
            return; // still in edit mode: the user can correct and save again
        toBrowse();
        interaction().showMessage(QStringLiteral(" تعداد موارد \n\r\n\r") + QString::number(count));
        m_tariffGrid->setFocus();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

void Tservice_cost_f::BB_CancelClick() {
    setBoxesWritable(false);
    m_update->setEnabled(true);
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    // Undoes the row's pending changes only when it is open and in edit state.
    if (m_tariffs->isActive() && m_tariffs->state() != DataSet::State::Browse)
        m_tariffs->cancel();
}

void Tservice_cost_f::setRowValue(const char* field, const QString& value) {
    // Writes only when the field exists and the row is in edit state. Otherwise the value is
    // dropped.
    const int column = m_tariffs->fieldIndex(QString::fromLatin1(field));
    if (column >= 0 && m_tariffs->state() != DataSet::State::Browse)
        m_tariffs->setValue(column, value);
}

// Enter in the tariff box: the help amount and the two shares from the percentages.
void Tservice_cost_f::costEntered() {
    try {
        // Reads the tariff from the a_cost box as typed, not from the row. The help amount is
        // written only when wholePercentOf returns one, and both shares only when franchiseSplit
        // does.
        const Money tariff = Money::fromText(m_aCost->text());
        if (const auto help = wholePercentOf(m_helpPercent->text(), tariff))
            setRowValue("a_help", help->toText());
        setRowValue("person_perc", percentNumberText(m_percentage->text()));
        if (const auto split = franchiseSplit(m_percentage->text(), tariff, true)) {
            setRowValue("a_person", split->a_person.toText());
            setRowValue("a_insura", split->a_insura.toText());
        }
        // Focus moves on to the insurer amount even when no split was produced.
        m_aInsura->setFocus();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

// Enter in the patient percentage box: the two shares of the row's tariff.
void Tservice_cost_f::personPercEntered() {
    try {
        // Unlike costEntered, the tariff comes from the row's a_cost and the percentage from the
        // patient percentage box.
        const Money tariff = Money::fromText(m_tariffs->value(u"a_cost"));
        if (const auto split = franchiseSplit(m_personPerc->text(), tariff, true)) {
            setRowValue("a_person", split->a_person.toText());
            setRowValue("a_insura", split->a_insura.toText());
        }
        m_aPerson->setFocus();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

void Tservice_cost_f::calculatePayable() {
    // Only while the row is being edited; in browse state leaving a box changes nothing.
    if (!m_tariffs->isActive() || m_tariffs->state() == DataSet::State::Browse)
        return;
    try {
        auto amount = [this](const char* field) {
            const int column = m_tariffs->fieldIndex(QString::fromLatin1(field));
            // A field missing from the row is read as empty text.
            return Money::fromText(column >= 0 ? m_tariffs->value(column) : QString());
        };
        TariffAmounts a;
        a.a_cost = amount("a_cost");
        a.a_insura = amount("a_insura");
        a.a_insura1 = amount("a_insura1");
        a.a_insura2 = amount("a_insura2");
        a.a_discount = amount("a_discount");
        a.a_differ = amount("a_differ");
        a.a_round = amount("a_round");
        // payableAmount works out the patient share, the payable cost and the rounding amount
        // under the round base. All three are written back to the row.
        const Payable p = payableAmount(a, m_roundBase->text(), WholeRials::WholePart);
        setRowValue("a_person", p.a_person.toText());
        setRowValue("cost", p.cost.toText());
        setRowValue("a_round", p.a_round.toText());
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

// ---- events

bool Tservice_cost_f::eventFilter(QObject* watched, QEvent* event) {
    // For grids other than the operations grid, FocusIn records the grid as m_focusGrid. A real
    // exit clears that and gathers the grid's marks. The event always goes on to QDialog.
    auto* grid = qobject_cast<DataGrid*>(watched);
    if (grid && grid != m_operationGrid) {
        if (event->type() == QEvent::FocusIn)
            m_focusGrid = grid;
        else if (isRealExit(event)) {
            if (m_focusGrid == grid)
                m_focusGrid = nullptr;
            gatherOf(grid);
        }
        return QDialog::eventFilter(watched, event);
    }
    // Each time the sub-insurer combo gains focus its view is narrowed to the current insurer.
    if (watched == m_subInsurerBox && event->type() == QEvent::FocusIn) {
        filterSubInsurers();
        return QDialog::eventFilter(watched, event);
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // From here on only the amount boxes are handled.
    if (!box || !m_amountBoxes.contains(box))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // A box is white while focused and sky blue otherwise.
        setBaseColour(box, Qt::white);
    } else if (event->type() == QEvent::FocusOut) {
        setBaseColour(box, skyBlue);
        // Only a real exit from a payable box recomputes the payable amount.
        if (isRealExit(event) && m_payableTriggers.contains(box))
            calculatePayable();
    } else if (isEnterPress(event)) {
        const bool editing = m_tariffs->isActive() && m_tariffs->state() != DataSet::State::Browse;
        if (box == m_aCost) {
            // Outside edit state, Enter in the tariff and percentage boxes is left to the box
            // itself.
            if (!editing)
                return false;
            costEntered();
            return true;
        }
        if (box == m_personPerc) {
            if (!editing)
                return false;
            personPercEntered();
            return true;
        }
        // Enter in the rounding box goes to Save while editing, otherwise back to the tariff box.
        if (box == m_aRound) {
            if (m_save->isEnabled())
                m_save->setFocus();
            else
                m_aCost->setFocus();
            return true;
        }
        // The fixed chain: insurer, percentage, patient, difference, discount, extra insurers, expert, lab,
        // help, round.
        static const char* const next[][2] = {
            {"DBE_a_insura", "DBE_person_perc"}, {"DBE_a_person", "DBE_a_differ"},
            {"DBE_a_differ", "DBE_a_discount"},  {"DBE_a_discount", "DBE_a_insura1"},
            {"DBE_a_insura1", "DBE_a_insura2"},  {"DBE_a_insura2", "DBE_a_expert"},
            {"DBE_a_expert", "DBE_a_lab"},       {"DBE_a_lab", "DBE_a_help"},
            {"DBE_a_help", "DBE_a_round"}};
        // Matches by object name, so a box renamed in the boxes array loses its step. A target
        // that cannot be found still consumes the Enter.
        for (const auto& [from, to] : next)
            if (box->objectName() == QLatin1String(from)) {
                if (auto* target = findChild<QLineEdit*>(QLatin1String(to)))
                    target->setFocus();
                return true;
            }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv

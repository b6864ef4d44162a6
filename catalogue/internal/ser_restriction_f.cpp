/*
 * Edits service restriction rules in a two-page dialog. The first page binds a one-record dataset
 * of rule fields to line edits, lookup combos and checkboxes, and lists matching rules in a grid.
 * The second page lists usage for the selected person. The constructor builds the record and both
 * pages. On its first showing only, showEvent loads the insurers, opens the record and lists the
 * selected person's rules. Insert and Update put the buttons into editing until Save runs a server
 * operation and relists; Delete runs its own operation and also relists. Closing the parent combos
 * narrows this window's sub-list views.
 */
#include "catalogue/internal/ser_restriction_f.h"

#include "catalogue/internal/keycombo.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/moneyeditmask.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace kv {

// Order matters here. The datasets and views must exist before buildRecord and the page builders
// bind to them. m_usagePages exists only after buildUsagePage has run, so the two tab connections
// come at the very end.
Tser_restriction_f::Tser_restriction_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ser_restriction_f"));
    setWindowTitle(QStringLiteral("محدودیت سرویس ها"));
    setLayoutDirection(Qt::RightToLeft);

    MainTables& main = mainTables();
    m_edit = new DataSet(QStringLiteral("CDS_Ser_Res"), this);
    m_rules = new DataSet(QStringLiteral("CDS_4701"), this);
    m_usage = new DataSet(QStringLiteral("CDS_4711"), this);
    m_usage2 = new DataSet(QStringLiteral("CDS_1_1"), this);
    m_insurers = new DataSet(QStringLiteral("CDS_insura_1536"), this);
    // Own views of the shared lists: the narrowing below never reaches another window.
    m_subInsurers = new TableView(main.CDS_insura_sub, this);
    m_subCategories = new TableView(main.CDS_ser_cs, this);
    m_subGroups = new TableView(main.CDS_ser_gs, this);
    // Must run before buildEditPage, whose binder and combos bind to fields of m_edit by name.
    buildRecord();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildEditPage(), QStringLiteral("[  اضافه / ویرایش ]"));
    m_pages->addTab(buildUsagePage(), QStringLiteral("[  مصرف  ]"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_pages);
    resize(1000, 640);

    // The option file object is always created. Saved bounds are applied only when the file
    // already exists, so a first opening keeps the 1000 by 640 size set above.
    m_options = std::make_unique<IniFile>(windowOptionFilePath(QStringLiteral("ser_restriction_f")));
    if (QFileInfo::exists(m_options->fileName()))
        placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
    // Set before the currentChanged connections below, so starting on the edit page triggers no
    // usage load.
    m_pages->setCurrentIndex(0);

    // Usage is loaded only when the outer usage page is current and the first inner tab is
    // showing, whichever of the two tab widgets changed. It reloads on every such change, not just
    // the first.
    const auto usageShown = [this] {
        if (m_pages->currentIndex() == 1 && m_usagePages->currentIndex() == 0)
            loadUsage();
    };
    connect(m_pages, &QTabWidget::currentChanged, this, usageShown);
    connect(m_usagePages, &QTabWidget::currentChanged, this, usageShown);
}

Tser_restriction_f::~Tser_restriction_f() {
    disconnectForDeletion(this);
}

// Creates the folder that done makes with mkpath before it writes the window bounds.
QString Tser_restriction_f::optionFolder() const {
    return windowTempFolder(QStringLiteral("ser_restriction_f"));
}

// Defines the fields of the in-memory edit record: integer codes, sized text, flags, a money
// amount and float percentages. Lookup fields that show the names belonging to the codes come
// last.
void Tser_restriction_f::buildRecord() {
    const std::pair<const char*, FieldType> integers[] = {
        {"cp", FieldType::Integer},  {"c_insura", FieldType::Integer}, {"c_insura_sub", FieldType::Integer},
        {"cc", FieldType::Integer},  {"ccs", FieldType::Integer},      {"cg", FieldType::Integer},
        {"cgs", FieldType::Integer}, {"cs", FieldType::Integer},       {"c_kind", FieldType::Integer}};
    for (const auto& [name, type] : integers)
        m_edit->addField(QLatin1String(name), type);
    m_edit->addField(QStringLiteral("lnum"), FieldType::Text, 20);
    m_edit->addField(QStringLiteral("multi_cs"), FieldType::Text, 500);
    m_edit->addField(QStringLiteral("effective_year"), FieldType::Text, 10);
    m_edit->addField(QStringLiteral("family"), FieldType::Boolean);
    m_edit->addField(QStringLiteral("day_count"), FieldType::Integer);
    m_edit->addField(QStringLiteral("ser_count"), FieldType::Integer);
    m_edit->addField(QStringLiteral("insura_number_ceiling"), FieldType::Boolean);
    m_edit->addField(QStringLiteral("insura_financial_ceiling"), FieldType::Boolean);
    m_edit->addField(QStringLiteral("amount"), FieldType::Money);
    m_edit->addField(QStringLiteral("num"), FieldType::Text, 20);
    m_edit->addField(QStringLiteral("fday"), FieldType::Text, 10);
    m_edit->addField(QStringLiteral("tday"), FieldType::Text, 10);
    for (const char* percent : {"p_person", "p_insura", "p_insura1"})
        m_edit->addField(QLatin1String(percent), FieldType::Float);
    m_edit->addField(QStringLiteral("p_insura2"), FieldType::Text, 20);
    m_edit->addField(QStringLiteral("c_ceiling"), FieldType::Integer);
    m_edit->addField(QStringLiteral("descr"), FieldType::Text, 500);

    MainTables& main = mainTables();
    // One lookup per row: the display field to add, the record's key field it follows, the list
    // searched, that list's key field, and the list field shown. For example, ns shows the ns of
    // the CDS_ser row whose cs equals the record's cs.
    struct Lookup {
        const char* name;
        const char* key;
        DataSet* list;
        const char* listKey;
        const char* result;
    };
    // These lookups point at the shared main tables and at m_insurers, not at this window's
    // narrowed views. Narrowing a sub-list combo therefore does not change the names the record
    // shows.
    const Lookup lookups[] = {
        {"ns", "cs", &main.CDS_ser, "cs", "ns"},
        {"n_insura", "c_insura", m_insurers, "c_insura", "n_insura"},
        {"n_insura_sub", "c_insura_sub", &main.CDS_insura_sub, "c_insura_sub", "n_insura_sub"},
        {"nc", "cc", &main.CDS_ser_c, "cc", "nc"},
        {"ncs", "ccs", &main.CDS_ser_cs, "ccs", "ncs"},
        {"n_kind", "c_kind", &main.lookup_ser_cost_c_kind, "c_combo", "n_combo"},
        {"ng", "cg", &main.CDS_ser_g, "cg", "ng"},
        {"ngs", "cgs", &main.CDS_ser_gs, "cgs", "ngs"}};
    for (const Lookup& l : lookups) {
        const int at = m_edit->addLookupField(QLatin1String(l.name), QLatin1String(l.key), l.list,
                                              QLatin1String(l.listKey), QLatin1String(l.result));
        // Every lookup field is given size 50 after it is added, whatever size addLookupField
        // chose.
        m_edit->fieldDef(at).size = 50;
    }
}

// Builds the edit panel, the rules grid and every connection on the first page. It also sets
// m_binder and the member widgets that the handlers and eventFilter use, so it must run before any
// of them fire.
QWidget* Tser_restriction_f::buildEditPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_0_0"));
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel_Edit"));
    m_binder = new FieldBinder(m_edit, this);

    // Each box made here is bound to its record field and watched by this dialog's eventFilter.
    // Integer boxes accept any value in the full int range, and nothing outside it.
    auto edit = [this, panel](const char* name, const char* field, const QString& hint, bool integer) {
        auto* box = new QLineEdit(panel);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(hint);
        box->installEventFilter(this);
        m_binder->bind(box, QLatin1String(field));
        if (integer)
            box->setValidator(
                new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), box));
        return box;
    };
    // Combos bind themselves to m_edit rather than going through m_binder. They are also watched
    // by eventFilter, which the sub-group box relies on for its narrowing on focus.
    auto combo = [this, panel](const char* name, DataSet* list, const char* key, const char* shown,
                               const char* field, const QString& hint) {
        auto* box = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), panel);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(hint);
        box->bindTo(m_edit, QLatin1String(field));
        box->setMinimumWidth(150);
        box->installEventFilter(this);
        return box;
    };
    // Checkboxes are bound to their fields but do not install the event filter.
    auto check = [this, panel](const char* name, const char* field, const QString& caption) {
        auto* box = new QCheckBox(caption, panel);
        box->setObjectName(QLatin1String(name));
        m_binder->bind(box, QLatin1String(field));
        return box;
    };
    MainTables& main = mainTables();
    QLineEdit* cp = edit("DBE_cp", "cp", QStringLiteral("کد شخص"), true);
    QLineEdit* insurer = edit("DBE_c_insura", "c_insura", QStringLiteral("کد بیمه"), true);
    m_insurerBox =
        combo("DBLCB_n_insura", m_insurers, "c_insura", "n_insura", "c_insura", QStringLiteral("بیمه"));
    // The sub-insurer, sub-category and sub-group combos read this window's views. The filters set
    // when a parent combo closes therefore narrow only these combos.
    m_subInsurerBox = combo("DBLCB_n_insura_sub", &m_subInsurers->table(), "c_insura_sub", "n_insura_sub",
                            "c_insura_sub", QStringLiteral("زیر بیمه"));
    QLineEdit* category = edit("DBE_cc", "cc", QStringLiteral("کد بخش"), true);
    m_categoryBox = combo("DBLCB_nc", &main.CDS_ser_c, "cc", "nc", "cc", QStringLiteral("بخش"));
    m_subCategoryBox =
        combo("DBLCB_ncs", &m_subCategories->table(), "ccs", "ncs", "ccs", QStringLiteral("زیر بخش"));
    QLineEdit* group = edit("DBE_cg", "cg", QStringLiteral("cg"), true);
    m_groupBox = combo("DBLCB_ng", &main.CDS_ser_g, "cg", "ng", "cg", QStringLiteral("گروه  سرویس و کالا"));
    m_subGroupBox = combo("DBLCB_ngs", &m_subGroups->table(), "cgs", "ngs", "cgs",
                          QStringLiteral("زیر گروه سرویس و کالا"));
    QLineEdit* service = edit("DBE_cs", "cs", QStringLiteral("cs"), true);
    m_serviceBox = combo("DBLCB_ns", &main.CDS_ser, "cs", "ns", "cs", QStringLiteral("سرویس"));
    LookupCombo* kind = combo("DBLCB_n_kind", &main.lookup_ser_cost_c_kind, "c_combo", "n_combo", "c_kind",
                              QStringLiteral("نوع"));
    QLineEdit* lnum = edit("DBE_LNUM", "lnum", QStringLiteral("LNUM"), false);
    m_multiCs = edit("DBE_multi_cs", "multi_cs", QStringLiteral("multi_cs   انتخاب چندین  سرویس"), false);
    // Read-only until double-clicked, see eventFilter. The value is normally filled through the
    // multi-select button.
    m_multiCs->setReadOnly(true);
    m_multiSelect = formButton(panel, "BB_multi_select_ser", QStringLiteral("..."));
    QCheckBox* family = check("DBCheckBox1", "family", QStringLiteral("خانواده"));
    QLineEdit* days = edit("DBEdit3", "day_count", QStringLiteral("تعداد روز"), true);
    QLineEdit* count = edit("DBEdit4", "ser_count", QStringLiteral("تعداد سرویس"), true);
    QCheckBox* numberCeiling = check("DBCheckBox2", "insura_number_ceiling", QStringLiteral("سقف تعدادی"));
    QCheckBox* moneyCeiling = check("DBCheckBox3", "insura_financial_ceiling", QStringLiteral("سقف مالی"));
    m_amount = edit("DBEdit5", "amount", QStringLiteral("مبلغ"), false);
    m_letter = edit("DBEdit6", "num", QStringLiteral(" معرفی نامه"), false);
    m_fday = edit("DBEdit7", "fday", QStringLiteral("از تاریخ"), false);
    m_tday = edit("DBEdit8", "tday", QStringLiteral("تا تاریخ"), false);
    m_personPercent = edit("DBEdit9", "p_person", QStringLiteral("درصد شخص"), false);
    QLineEdit* insurerPercent = edit("DBEdit10", "p_insura", QStringLiteral("درصد بیمه"), false);
    QLineEdit* percent1 = edit("DBEdit11", "p_insura1", QStringLiteral("درصد بیمه 1"), false);
    QLineEdit* percent2 = edit("DBEdit12", "p_insura2", QStringLiteral("درصد بیمه 2"), false);
    QLineEdit* ceiling = edit("DBEdit13", "c_ceiling", QStringLiteral("c_ceiling"), true);
    m_descr = edit("DBE_descr", "descr", QStringLiteral("شرح"), false);

    // Hidden overlay that amountChanged places over the person-percent box to show the amount in
    // money form. NoFocus keeps it from ever taking focus itself.
    m_preview = new QLineEdit(panel);
    m_preview->setObjectName(QStringLiteral("ME_Mablagh_0"));
    m_preview->setReadOnly(true);
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_preview->hide();

    auto button = [panel](const char* name, const QString& caption, const QString& hint) {
        return formButton(panel, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("Update"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("Save"));
    m_delete = button("BB_Delete", QStringLiteral("حذف"), QStringLiteral("Delete"));
    QPushButton* refresh =
        button("BB_Refresh", QStringLiteral("همه موارد شخص"), QStringLiteral("همه موارد شخص"));
    QPushButton* search = button("BB_Search", QStringLiteral("Search"), QStringLiteral("Search"));
    QPushButton* discard = button("BitBtn1", QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    QPushButton* cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو"));
    QPushButton* print = button("BB_Print", QStringLiteral("چاپ"), QStringLiteral("Print"));
    auto* serviceSearch = new QLineEdit(panel);
    serviceSearch->setObjectName(QStringLiteral("E_Search_Ser"));
    serviceSearch->setPlaceholderText(QStringLiteral("سرویس"));
    // Stays disabled until Insert or Update calls setEditing(true).
    m_save->setEnabled(false);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {m_insert, m_update, m_save, m_delete, refresh, search, discard, cancel, print})
        tools->addWidget(b);
    tools->addWidget(serviceSearch, 1);
    grid->addLayout(tools, 0, 0, 1, 8);
    // Lays out four caption-and-box slots per row, each slot using two grid columns. A span widens
    // the box over span*2-1 columns. Example: the item at slot 14 lands at row 1+14/4=4, column
    // (14%4)*2=4.
    int at = 0;
    auto place = [&](const QString& caption, QWidget* box, int span = 1) {
        const int row = 1 + at / 4, column = (at % 4) * 2;
        grid->addWidget(new QLabel(caption, panel), row, column);
        grid->addWidget(box, row, column + 1, 1, span * 2 - 1);
        at += span;
    };
    place(QStringLiteral("کد شخص"), cp);
    place(QStringLiteral("کد بیمه"), insurer);
    place(QStringLiteral("بیمه"), m_insurerBox);
    place(QStringLiteral("زیر بیمه"), m_subInsurerBox);
    place(QStringLiteral("کد بخش"), category);
    place(QStringLiteral("بخش"), m_categoryBox);
    place(QStringLiteral("زیر بخش"), m_subCategoryBox);
    place(QStringLiteral("نوع"), kind);
    place(QStringLiteral("کد گروه"), group);
    place(QStringLiteral("گروه  سرویس و کالا"), m_groupBox);
    place(QStringLiteral("زیر گروه سرویس و کالا"), m_subGroupBox);
    place(QStringLiteral("LNUM"), lnum);
    place(QStringLiteral("کد سرویس"), service);
    place(QStringLiteral("سرویس"), m_serviceBox);
    auto* multi = new QWidget(panel);
    auto* multiLayout = new QHBoxLayout(multi);
    multiLayout->setContentsMargins(0, 0, 0, 0);
    multiLayout->addWidget(m_multiCs, 1);
    multiLayout->addWidget(m_multiSelect);
    // The multi_cs box and its button take two slots, here slots 14 and 15.
    place(QStringLiteral("multi_cs"), multi, 2);
    place(QStringLiteral("تعداد روز"), days);
    place(QStringLiteral("تعداد سرویس"), count);
    place(QStringLiteral("مبلغ"), m_amount);
    place(QStringLiteral(" معرفی نامه"), m_letter);
    place(QStringLiteral("از تاریخ"), m_fday);
    place(QStringLiteral("تا تاریخ"), m_tday);
    place(QStringLiteral("درصد شخص"), m_personPercent);
    place(QStringLiteral("درصد بیمه"), insurerPercent);
    place(QStringLiteral("درصد بیمه 1"), percent1);
    place(QStringLiteral("درصد بیمه 2"), percent2);
    place(QStringLiteral("c_ceiling"), ceiling);
    // After the twenty-seven slots above, at is 27 and (27+3)/4*4 gives 28. The description
    // therefore starts at column 0 of row 8 and spans seven columns.
    at = (at + 3) / 4 * 4; // the description takes a row of its own
    place(QStringLiteral("شرح"), m_descr, 4);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {family, numberCeiling, moneyCeiling})
        checks->addWidget(c);
    checks->addStretch();
    // The description leaves at at 32, so the checkbox row is 2+32/4=10, below every placed row.
    grid->addLayout(checks, 2 + at / 4, 0, 1, 8);

    m_grid = new DataGrid(m_rules, page);
    m_grid->setObjectName(QStringLiteral("DBG_4701"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(m_grid, 1);

    connect(m_insert, &QPushButton::clicked, this, &Tser_restriction_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Tser_restriction_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Tser_restriction_f::BB_SaveClick);
    connect(m_delete, &QPushButton::clicked, this, &Tser_restriction_f::BB_DeleteClick);
    connect(refresh, &QPushButton::clicked, this, &Tser_restriction_f::personRules);
    connect(search, &QPushButton::clicked, this, &Tser_restriction_f::searchRules);
    connect(discard, &QPushButton::clicked, this, &Tser_restriction_f::BitBtn1Click);
    connect(m_multiSelect, &QPushButton::clicked, this, &Tser_restriction_f::BB_multi_select_serClick);
    connect(m_grid, &DataGrid::activated, this, &Tser_restriction_f::copyRuleToRecord);
    // A row change copies the rule into the record only while the grid has focus. Row moves made
    // while the grid is not focused, such as a reload started from a combo, leave the typed record
    // alone.
    connect(m_rules, &DataSet::currentChanged, this, [this] {
        if (m_grid->hasFocus())
            copyRuleToRecord();
    });
    connect(m_insurerBox, &LookupCombo::closedUp, this, &Tser_restriction_f::insurerClosed);
    // Closing a sub-list combo searches only when its parent combo holds a positive code. The
    // service combo checks its own code.
    connect(m_subInsurerBox, &LookupCombo::closedUp, this, [this] {
        if (m_insurerBox->key() > 0)
            searchRules();
    });
    connect(m_categoryBox, &LookupCombo::closedUp, this, &Tser_restriction_f::categoryClosed);
    connect(m_subCategoryBox, &LookupCombo::closedUp, this, [this] {
        if (m_categoryBox->key() > 0)
            searchRules();
    });
    // Unlike the insurer and category combos, closing the group combo does not search. groupClosed
    // only narrows the sub-groups.
    connect(m_groupBox, &LookupCombo::closedUp, this, &Tser_restriction_f::groupClosed);
    connect(m_serviceBox, &LookupCombo::closedUp, this, [this] {
        if (m_serviceBox->key() > 0)
            searchRules();
    });
    // Runs on every change, including changes made by the binder when a rule is copied in.
    // amountChanged hides the preview when it should not show.
    connect(m_amount, &QLineEdit::textChanged, this, &Tser_restriction_f::amountChanged);
    return page;
}

// The first inner tab holds m_usageGrid, which loadUsage fills. The second holds a grid over
// m_usage2.
QWidget* Tser_restriction_f::buildUsagePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_1"));
    m_usagePages = new QTabWidget(page);
    m_usagePages->setObjectName(QStringLiteral("PageControl2"));
    m_usageGrid = new DataGrid(m_usage);
    m_usageGrid->setObjectName(QStringLiteral("DBG_4711"));
    auto* usageTab = new QWidget;
    usageTab->setObjectName(QStringLiteral("TabSheet_1_0"));
    auto* usageLayout = new QVBoxLayout(usageTab);
    usageLayout->setContentsMargins(0, 0, 0, 0);
    usageLayout->addWidget(m_usageGrid);
    auto* otherTab = new QWidget;
    otherTab->setObjectName(QStringLiteral("TabSheet_1_1"));
    auto* otherGrid = new DataGrid(m_usage2);
    otherGrid->setObjectName(QStringLiteral("DBGrid1"));
    auto* otherLayout = new QVBoxLayout(otherTab);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->addWidget(otherGrid);
    m_usagePages->addTab(usageTab, QStringLiteral("1_0"));
    m_usagePages->addTab(otherTab, QStringLiteral("1_1"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_usagePages);
    return page;
}

// ---- showing and closing

void Tser_restriction_f::showEvent(QShowEvent* event) {
    // The base handler runs first. Everything after it is a one-time setup guarded by m_shownOnce,
    // so later showings keep the record, the lists and the filters as they were.
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const LoginSession& session = Login_Session();
    // The insurer list is loaded here rather than in the constructor. The insurer combo and the
    // n_insura lookup have rows only from the first showing on.
    openTable(*m_insurers, 1536, session.withPrefix({}));
    m_edit->open();
    // Puts the freshly opened record into edit state so the bound boxes write into it.
    editRecord(*m_edit);
    // Keeps the shared selected-service codes in step with the multi_cs box. BitBtn1Click and the
    // multi-select button do the same.
    programState().service_select_codes = trimmedText(m_multiCs->text());
    // Starts outside insert and update mode.
    m_editing = {};
    const ProgramState& state = programState();
    // The title names the person only when one is selected. With selected_cp 0 the constructor's
    // title stays.
    if (state.selected_cp != 0)
        setWindowTitle(restrictionCaption(state.selected_cp, state.selected_np));
    personRules();
}

void Tser_restriction_f::done(int result) {
    // The bounds are saved once, because m_options is reset after the first done and later calls
    // skip this block. A write error is shown but does not stop the dialog from closing.
    if (m_options) {
        try {
            QDir().mkpath(optionFolder());
            // commit is reached only when writeFormBounds returns. A thrown Error skips it and
            // goes to the handler.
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

// ---- lists

void Tser_restriction_f::titleGrid(DataGrid* grid) {
    // A list with no rows keeps its titles and widths. Translation and the 100-pixel widths are
    // applied only when rows exist.
    if (!hasRows(*grid->table()))
        return;
    grid->translateTitles();
    grid->setColumnWidths(100);
}

// Every rule listing reloads m_rules through the given operation and retitles the grid. Searches
// and person listings pass 4709; the refresh after a save or delete passes 4701.
void Tser_restriction_f::listRules(int operation, const QString& param) {
    openTable(*m_rules, operation, param);
    titleGrid(m_grid);
}

void Tser_restriction_f::searchRules() {
    // The parameter is built from the edit record, so the codes currently in the boxes choose
    // which rules appear.
    listRules(4709, restrictionListParam(programState().serverDate, *m_edit, Login_Session()));
}

void Tser_restriction_f::personRules() {
    // Lists by the selected person only, ignoring the other codes in the record.
    listRules(4709,
              restrictionPersonParam(programState().serverDate, programState().selected_cp, Login_Session()));
}

void Tser_restriction_f::loadUsage() {
    openTable(*m_usage, 4711, restrictionUsageParam(programState().selected_cp, Login_Session()));
    titleGrid(m_usageGrid);
}

// ---- the rule being edited

void Tser_restriction_f::copyRuleToRecord() {
    // Copies the current rule's key fields, then its data fields, into the edit record as text.
    // With no rows the record is left unchanged.
    if (!hasRows(*m_rules))
        return;
    for (const QStringList* fields : {&restrictionKeyFields(), &restrictionDataFields()})
        for (const QString& field : *fields)
            setRecordValue(*m_edit, field, currentText(*m_rules, field));
}

// While editing only Save is enabled; Insert and Update come back when editing ends. Delete is not
// touched and stays enabled in both states.
void Tser_restriction_f::setEditing(bool on) {
    m_save->setEnabled(on);
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
}

// Keeps the codes already in the record (insurer, category, group, service, kind, lnum, multi_cs).
// It sets the person to the selected one and resets the rule's values, so a new rule starts from
// the current search keys.
void Tser_restriction_f::BB_InsertClick() {
    setRecordValue(*m_edit, QStringLiteral("cp"), QString::number(programState().selected_cp));
    for (const char* flag : {"family", "insura_number_ceiling", "insura_financial_ceiling"})
        setRecordValue(*m_edit, QLatin1String(flag), QStringLiteral("False"));
    for (const char* zero :
         {"day_count", "ser_count", "amount", "p_person", "p_insura", "p_insura1", "p_insura2", "c_ceiling"})
        setRecordValue(*m_edit, QLatin1String(zero), QStringLiteral("0"));
    for (const char* empty : {"num", "fday", "tday", "descr"})
        setRecordValue(*m_edit, QLatin1String(empty), QString());
    // Must precede Save, which reads the mode and the operation from m_editing.
    m_editing.startInsert();
    setEditing(true);
    m_descr->setFocus();
}

void Tser_restriction_f::BB_updateClick() {
    if (!hasRows(*m_rules))
        return;
    // Update mode is set before copying, so the record holds the current rule's keys and values
    // when Save runs.
    m_editing.startUpdate();
    copyRuleToRecord();
    setEditing(true);
    m_descr->setFocus();
}

void Tser_restriction_f::BB_SaveClick() {
    // The mode is read before m_editing.done() resets it, so the final message matches the
    // operation. A declined question, or a result of zero or less, leaves the dialog in editing so
    // the user can try again.
    const bool update = m_editing.updateMode;
    if (!interaction().askYesNo(update ? restrictionUpdateQuestion : restrictionInsertQuestion))
        return;
    // saveOperation supplies the operation number for insert or update mode.
    if (execOperation(m_editing.saveOperation(), restrictionWriteParam(*m_edit, Login_Session())) <= 0)
        return;
    // Relists by the saved record's keys, so the saved rule stays in view.
    listRules(4701, restrictionListParam(programState().serverDate, *m_edit, Login_Session()));
    m_editing.done();
    setEditing(false);
    interaction().showMessage(update ? restrictionUpdated : restrictionInserted);
}

void Tser_restriction_f::BB_DeleteClick() {
    // The delete parameter is read from the current row of the rules list, not from the edit
    // record. Any insert or update in progress is ended on success.
    if (!hasRows(*m_rules))
        return;
    if (!interaction().askYesNo(restrictionDeleteQuestion))
        return;
    if (execOperation(4707, restrictionDeleteParam(*m_rules, Login_Session())) <= 0)
        return;
    listRules(4701, restrictionListParam(programState().serverDate, *m_edit, Login_Session()));
    m_editing.done();
    setEditing(false);
    interaction().showMessage(restrictionDeleted);
}

// Drops what was typed. cancel, close and open give a freshly opened record in edit state, and the
// shared service codes follow the multi_cs box again. m_editing and the button states are not
// changed here.
void Tser_restriction_f::BitBtn1Click() {
    m_edit->cancel();
    m_edit->close();
    m_edit->open();
    editRecord(*m_edit);
    programState().service_select_codes = trimmedText(m_multiCs->text());
}

// Hands the current codes to the service picker through the program state, then reads its result
// back from the same fields right after the call returns. A non-empty selection becomes multi_cs,
// with the names as the button's tooltip. An empty one clears the tooltip and both shared fields
// but leaves multi_cs as it was.
void Tser_restriction_f::BB_multi_select_serClick() {
    ProgramState& state = programState();
    state.service_select_codes = trimmedText(m_multiCs->text());
    Show_service_select_f();
    if (!state.service_select_codes.isEmpty()) {
        m_multiSelect->setToolTip(state.service_select_names);
        setRecordValue(*m_edit, QStringLiteral("multi_cs"), state.service_select_codes);
    } else {
        m_multiSelect->setToolTip(QString());
        state.service_select_codes.clear();
        state.service_select_names.clear();
    }
}

// ---- cascading lists

void Tser_restriction_f::insurerClosed() {
    // A cleared combo (code 0 or less) is ignored. Otherwise the sub-insurer view is narrowed to
    // this insurer, and its first sub-insurer is put into the record, or 0 when it has none. Focus
    // then goes to the sub-insurer combo, and the rules are searched.
    const int insurer = m_insurerBox->key();
    if (insurer <= 0)
        return;
    m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), QString::number(insurer)));
    m_subInsurers->table().first();
    const QString first = currentText(m_subInsurers->table(), u"c_insura_sub");
    setRecordValue(*m_edit, QStringLiteral("c_insura_sub"), first.isEmpty() ? QStringLiteral("0") : first);
    m_subInsurerBox->setFocus();
    searchRules();
}

void Tser_restriction_f::categoryClosed() {
    // Same steps as insurerClosed for categories and sub-categories, except that focus stays where
    // it is.
    const int category = m_categoryBox->key();
    if (category <= 0)
        return;
    m_subCategories->setFilter(Filter::eq(QStringLiteral("cc"), QString::number(category)));
    m_subCategories->table().first();
    const QString first = currentText(m_subCategories->table(), u"ccs");
    setRecordValue(*m_edit, QStringLiteral("ccs"), first.isEmpty() ? QStringLiteral("0") : first);
    searchRules();
}

void Tser_restriction_f::groupClosed() {
    // Narrows the sub-groups but sets cgs to 0 rather than to the first sub-group, and does not
    // search.
    const int group = m_groupBox->key();
    if (group <= 0)
        return;
    m_subGroups->setFilter(Filter::eq(QStringLiteral("cg"), QString::number(group)));
    setRecordValue(*m_edit, QStringLiteral("cgs"), QStringLiteral("0"));
    m_subGroupBox->setFocus();
}

void Tser_restriction_f::filterSubGroups() {
    // Runs when the sub-group combo gains focus. With no group chosen it filters on code 0 rather
    // than showing every sub-group.
    const int group = m_groupBox->key();
    m_subGroups->setFilter(Filter::eq(QStringLiteral("cg"), QString::number(group > 0 ? group : 0)));
}

// ---- dates and the amount preview

void Tser_restriction_f::amountChanged() {
    const QString text = trimmedText(m_amount->text());
    // moneyPreviewShown decides from focus and the trimmed text. When it says no, the preview is
    // hidden, for instance after an edit made while the amount box is not focused.
    if (!moneyPreviewShown(m_amount->hasFocus(), text)) {
        m_preview->hide();
        return;
    }
    // The mask length follows the text length, so each keystroke re-masks the whole amount.
    const QString mask = moneyEditMask(int(text.size()));
    // Covers the person-percent box at a fixed 200-pixel width; raise below keeps it on top of
    // that box.
    m_preview->setGeometry(m_personPercent->x(), m_personPercent->y(), 200, m_personPercent->height());
    m_preview->setText(moneyMaskedText(text, mask));
    m_preview->show();
    m_preview->raise();
}

// Only boxes and combos that installed this filter arrive here. Handled Enter presses return true
// so the box never sees them; everything else falls through to QDialog.
bool Tser_restriction_f::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // Entering an empty from-date or to-date box fills it with the server date. A date already
        // present is kept.
        if ((watched == m_fday || watched == m_tday) &&
            trimmedText(static_cast<QLineEdit*>(watched)->text()).isEmpty())
            setRecordValue(*m_edit, watched == m_fday ? QStringLiteral("fday") : QStringLiteral("tday"),
                           programState().serverDate);
        else if (watched == m_subGroupBox)
            filterSubGroups();
        else if (watched == m_amount)
            amountChanged();
        break;
    case QEvent::FocusOut:
        if (watched == m_amount)
            m_preview->hide();
        break;
    case QEvent::MouseButtonDblClick:
        // A double-click makes multi_cs typeable, and it stays typeable for the rest of the
        // window's life.
        if (watched == m_multiCs)
            m_multiCs->setReadOnly(false);
        break;
    default:
        // Enter moves from the amount to the letter box, then to the from-date, then to the
        // to-date. Enter in the to-date box, and in any other watched box, is passed on.
        if (!isEnterPress(event))
            break;
        if (watched == m_amount) {
            m_letter->setFocus();
            return true;
        }
        if (watched == m_letter) {
            m_fday->setFocus();
            return true;
        }
        if (watched == m_fday) {
            m_tday->setFocus();
            return true;
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv

// The tariff tab of the service window: tariff rows per insurer, kind, expert
// and laboratory, the payable amount and its rounding, add-all and delete-all.

#include "catalogue/internal/keycombo.h"
#include "catalogue/internal/service_f.h"
#include "catalogue/internal/servicerules.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/gridlayout.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Builds and drives a tariff tab with three linked parts: a filter panel bound to m_tariffFilter,
// a grid over m_tariffs, and a row editor bound to m_tariffEditor. Filter values are gathered into
// a TariffKey, and loadTariffs opens m_tariffs from the server with that key;
// filterPanelLocalFilter and localTariffFilter only narrow rows already loaded. A grid row reaches
// the editor through copyTariffRow, and setTariffEditing switches the editor between read-only and
// editable. updateTariff records the row's original key in m_updatingTariffKey and sets
// m_tariffUpdateFlag; saveTariff reads both to choose between update and insert, and saveTariff
// and cancelTariff clear them. calculatePayable and splitFranchise recompute amounts inside the
// editor record, and the add-all and delete-all buttons act on the whole filter key.
const QString lfcr = QStringLiteral("\n\r");

// Fields copyTariffRow copies by name from the current grid row into the editor: the six key
// fields, every amount, person_perc and act. Display-only columns such as ns are left out.
const char* const tariffCopyFields[] = {"cs",        "c_insura",   "c_insura_sub", "cp_expert", "cp_den_lab",
                                        "cost",      "a_cost",     "a_insura",     "a_person",  "a_insura1",
                                        "a_insura2", "a_discount", "a_differ",     "a_expert",  "a_lab",
                                        "a_help",    "a_round",    "person_perc",  "act",       "c_kind"};

// Reads the field as text, normalises it with decimalParamText and parses it as Money. Its callers
// wrap it in a catch for Error, so a parse failure there is shown to the user instead of being
// propagated.
Money moneyOf(const DataSet& record, const char* field) {
    return Money::fromText(decimalParamText(recordValue(record, QLatin1String(field))));
}

// Discards any pending edit before emptying the dataset. An inactive dataset is left as it is, so
// calling this before the editor was ever opened does nothing.
void clearRecord(DataSet& record) {
    if (!record.isActive())
        return;
    record.cancel();
    record.emptyDataSet();
}

} // namespace

// Creates every widget, binding and signal connection of the tab and stores the widgets in
// members. The other methods here dereference those members, so they rely on this having run
// first.
QWidget* Tservice_f::buildTariffsPage() {
    auto* page = new QWidget;

    // filter panel
    auto* filter = new QWidget(page);
    filter->setObjectName(QStringLiteral("Panel_ser_cost_filter"));
    // The sub-insurer and sub-department combos read their own lookups (m_filterInsuraSub,
    // m_filterSerCs), which the closedUp handlers below narrow. The other combos share their
    // lookups with the editor or with other tabs.
    m_tfService = makeCombo("DBLCB_F_ns", m_sharedSer, "cs", "ns", filter);
    m_tfInsura = makeCombo("DBLCB_F_n_insura", m_sharedInsura, "c_insura", "n_insura", filter);
    m_tfInsuraSub =
        makeCombo("DBLCB_F_n_insura_sub", m_filterInsuraSub, "c_insura_sub", "n_insura_sub", filter);
    m_tfKind = makeCombo("DBLCB_F_n_kind", m_sharedCostKind, "c_combo", "n_combo", filter);
    m_tfCc = makeCombo("DBLCB_F_nc", m_sharedSerC, "cc", "nc", filter);
    m_tfCcs = makeCombo("DBLCB_F_ncs", m_filterSerCs, "ccs", "ncs", filter);
    m_tfExpert = makeCombo("DBLCB_F_n_expert", m_sharedExpert, "cp", "name_expert", filter);
    m_tfDenLab = makeCombo("DBLCB_F_n_den_lab", m_sharedDenLab, "cp", "n_den_lab", filter);
    // Pairs each filter combo with the m_tariffFilter field it writes. loadTariffsFromFilter,
    // filterPanelLocalFilter and the add-all and delete-all code read these same names back. The
    // expert and lab combos look up by cp but write into cp_expert and cp_den_lab.
    const std::pair<KeyCombo*, const char*> filterFields[] = {{m_tfService, "cs"},
                                                              {m_tfInsura, "c_insura"},
                                                              {m_tfInsuraSub, "c_insura_sub"},
                                                              {m_tfKind, "c_kind"},
                                                              {m_tfCc, "cc"},
                                                              {m_tfCcs, "ccs"},
                                                              {m_tfExpert, "cp_expert"},
                                                              {m_tfDenLab, "cp_den_lab"}};
    for (const auto& [combo, field] : filterFields)
        combo->bindTo(m_tariffFilter, QLatin1String(field));
    auto* filterAct = new QCheckBox(QStringLiteral("act"), filter);
    filterAct->setObjectName(QStringLiteral("CB_F_act"));
    auto* filterBinder = new FieldBinder(m_tariffFilter, this);
    filterBinder->bind(filterAct, QStringLiteral("act"));
    // The three percentage and rounding boxes start as 100, 0 and 0. newTariff copies the person
    // percentage into new rows, and addAllServices sends both percentages as typed.
    m_tariffSearch = makeEdit("E_Search_ser_cost", QStringLiteral("جستجو"), filter);
    m_personPercent = makeEdit("E_person_perc", QStringLiteral("درصد فرانشیز شخص"), filter);
    m_personPercent->setText(QStringLiteral("100"));
    m_helpPercent = makeEdit("E_help_perc", QStringLiteral("درصد فیلد کمکی"), filter);
    m_helpPercent->setText(QStringLiteral("0"));
    m_roundingBase =
        makeEdit("E_round_base", QStringLiteral("مبنای روند ضریبی از 10 ,100,1000,1000"), filter);
    m_roundingBase->setText(QStringLiteral("0"));
    // saveTariff reads this box to decide whether the reload after a save narrows to the saved
    // service code and reapplies the local filter.
    m_filterAfterSave = new QCheckBox(QStringLiteral("Filter after save"), filter);
    m_filterAfterSave->setObjectName(QStringLiteral("CB_Filter_After_Save"));
    m_franchiseSplit = new QCheckBox(QStringLiteral("فرانشیز"), filter);
    m_franchiseSplit->setObjectName(QStringLiteral("CB_franchise_split"));
    m_franchiseSplit->setToolTip(QStringLiteral("ضرب درصد فرانشیز در تعرفه"));
    auto* search =
        formButton(filter, "BB_Search_ser_cost", QStringLiteral("جستجو"), QStringLiteral("Search"));
    auto* cancelSearch =
        formButton(filter, "BB_Cancel_Search_ser_cost", QStringLiteral("X"), QStringLiteral("Cancel Search"));
    auto* addAll = formButton(filter, "BB_Add_All", QStringLiteral("اضافه کلی"), QStringLiteral("2755"));
    auto* deleteAll = formButton(filter, "BB_Del_All", QStringLiteral("حذف کلی"), QStringLiteral("2756"));
    auto* operations = formButton(filter, "BB_service_cost_f", QStringLiteral("عملیات نعرفه"),
                                  QStringLiteral("عملیات نعرفه"));
    auto* refresh = formButton(filter, "BB_Refresh_Ser_Cost_Main", QStringLiteral("Refresh"),
                               QStringLiteral("Refresh Ser Cost Main"));
    m_tariffCount = new QLabel(QStringLiteral("0"), filter);
    m_tariffCount->setObjectName(QStringLiteral("L_Record_Count_ser_cost"));
    auto* filterGrid = new QGridLayout(filter);
    filterGrid->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, QWidget*> filterCells[] = {
        {QStringLiteral("سرویس"), m_tfService},
        {QStringLiteral("بیمه"), m_tfInsura},
        {QStringLiteral("زیر بیمه"), m_tfInsuraSub},
        {QStringLiteral("نوع"), m_tfKind},
        {QStringLiteral("بخش"), m_tfCc},
        {QStringLiteral("زیر بخش"), m_tfCcs},
        {QStringLiteral("متخصص"), m_tfExpert},
        {QStringLiteral("لابراتوار"), m_tfDenLab},
        {QStringLiteral("جستجو"), m_tariffSearch},
        {QStringLiteral("درصد فرانشیز شخص"), m_personPercent},
        {QStringLiteral("درصد فیلد کمکی"), m_helpPercent},
        {QStringLiteral("مبنای روند"), m_roundingBase},
    };
    // Six label/widget pairs per row. The label goes in column (cell % 6) * 2 and the widget in
    // the column after it. For example, cell 7 (expert) lands in row 1, label column 2, widget
    // column 3. The twelve cells fill rows 0 and 1, which leaves row 2 for the button strip.
    int cell = 0;
    for (const auto& [caption, widget] : filterCells) {
        filterGrid->addWidget(new QLabel(caption, filter), cell / 6, (cell % 6) * 2);
        filterGrid->addWidget(widget, cell / 6, (cell % 6) * 2 + 1);
        ++cell;
    }
    auto* filterButtons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(filterAct), static_cast<QWidget*>(m_filterAfterSave),
                       static_cast<QWidget*>(m_franchiseSplit), static_cast<QWidget*>(search),
                       static_cast<QWidget*>(cancelSearch), static_cast<QWidget*>(addAll),
                       static_cast<QWidget*>(deleteAll), static_cast<QWidget*>(operations),
                       static_cast<QWidget*>(refresh), static_cast<QWidget*>(m_tariffCount)})
        filterButtons->addWidget(w);
    filterButtons->addStretch(1);
    // The strip spans all 12 columns, matching six label/widget pairs.
    filterGrid->addLayout(filterButtons, 2, 0, 1, 12);

    m_tariffGrid = makeGrid("DBG_ser_cost", m_tariffs, page);
    m_tariffGrid->setAlternateMoneyGreen(true);

    // editor
    m_tariffEditPanel = new QWidget(page);
    m_tariffEditPanel->setObjectName(QStringLiteral("Panel_ser_cost_edit"));
    // Binds the editor boxes to m_tariffEditor fields. The filter panel uses its own binder on
    // m_tariffFilter, so the two records never share a widget.
    m_tariffBinder = new FieldBinder(m_tariffEditor, this);
    auto* grid = new QGridLayout(m_tariffEditPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    // Uses the same six-pairs-per-row arithmetic as the filter grid, with its own counter `at`, so
    // the order of place calls fixes each box's position.
    auto place = [&](const QString& caption, QWidget* box) {
        grid->addWidget(new QLabel(caption, m_tariffEditPanel), at / 6, (at % 6) * 2);
        grid->addWidget(box, at / 6, (at % 6) * 2 + 1);
        ++at;
    };
    // Each bound box starts read-only and is added to m_tariffBoxes, which is how setTariffEditing
    // later unlocks it.
    auto bound = [&](const char* name, const char* field, const QString& caption) {
        QLineEdit* box = makeEdit(name, caption, m_tariffEditPanel);
        box->setReadOnly(true);
        m_tariffBinder->bind(box, QLatin1String(field));
        m_tariffBoxes << box;
        place(caption, box);
        return box;
    };
    // Placed first, so the service code box sits at row 0, column 1. searchServiceDropDown
    // positions the drop-down grid from this box's coordinates.
    m_tariffCsBox = bound("E_cs_ser_cost", "cs", QStringLiteral("سرویس"));
    m_serviceDropSearch = makeEdit("E_Search_ser_drop", QStringLiteral("جستجوی سرویس"), m_tariffEditPanel);
    place(QStringLiteral("جستجو"), m_serviceDropSearch);
    m_tariffInsura = makeCombo("DBLCB_n_insura", m_sharedInsura, "c_insura", "n_insura", m_tariffEditPanel);
    m_tariffInsuraSub =
        makeCombo("DBLCB_n_insura_sub", m_sharedInsuraSub, "c_insura_sub", "n_insura_sub", m_tariffEditPanel);
    m_tariffKind =
        makeCombo("DBLCB_n_kind_ser_cost", m_sharedCostKind, "c_combo", "n_combo", m_tariffEditPanel);
    // The editor combos write the key fields of the editor record. Choosing an insurer in
    // m_tariffInsura narrows m_sharedInsuraSub, which m_tariffInsuraSub reads.
    m_tariffInsura->bindTo(m_tariffEditor, QStringLiteral("c_insura"));
    m_tariffInsuraSub->bindTo(m_tariffEditor, QStringLiteral("c_insura_sub"));
    m_tariffKind->bindTo(m_tariffEditor, QStringLiteral("c_kind"));
    place(QStringLiteral("بیمه"), m_tariffInsura);
    place(QStringLiteral("زیر بیمه"), m_tariffInsuraSub);
    place(QStringLiteral("نوع"), m_tariffKind);
    // Combos are not line edits, so setTariffEditing toggles them with setEnabled rather than
    // setReadOnly.
    m_tariffBoxes << m_tariffInsura << m_tariffInsuraSub << m_tariffKind;
    QLineEdit* aCost = bound("E_a_cost", "a_cost", QStringLiteral("تعرفه"));
    QLineEdit* aInsura = bound("E_a_insura", "a_insura", QStringLiteral("بیمه"));
    m_aPersonBox = bound("E_a_person", "a_person", QStringLiteral("شخص"));
    QLineEdit* aInsura1 = bound("E_a_insura1", "a_insura1", QStringLiteral("بیمه1"));
    QLineEdit* aInsura2 = bound("E_a_insura2", "a_insura2", QStringLiteral("بیمه2"));
    QLineEdit* aDiscount = bound("E_a_discount", "a_discount", QStringLiteral("تخفیف"));
    QLineEdit* aDiffer = bound("E_a_differ", "a_differ", QStringLiteral("مابه التفاوت"));
    QLineEdit* aExpert = bound("E_a_expert", "a_expert", QStringLiteral("متخصص"));
    QLineEdit* aLab = bound("E_a_lab", "a_lab", QStringLiteral("لابراتوار"));
    QLineEdit* aHelp = bound("E_a_help", "a_help", QStringLiteral("کمکی"));
    QLineEdit* aRound = bound("E_a_round", "a_round", QStringLiteral("مبلغ روند"));
    m_costBox = bound("E_cost_ser_cost", "cost", QStringLiteral("قابل پرداخت"));
    m_personPercBox = bound("E_person_perc_ser_cost", "person_perc", QStringLiteral("درصد فرانشیز شخص"));
    QLineEdit* cpExpert = bound("E_cp_expert", "cp_expert", QStringLiteral("کد متخصص"));
    // The cp_expert line edit and this combo are bound to the same field, so both show the same
    // code. The lab pair below works the same way.
    KeyCombo* expert = makeCombo("DBLCB_n_expert", m_sharedExpert, "cp", "name_expert", m_tariffEditPanel);
    expert->bindTo(m_tariffEditor, QStringLiteral("cp_expert"));
    place(QStringLiteral("متخصص"), expert);
    QLineEdit* cpDenLab = bound("E_cp_den_lab", "cp_den_lab", QStringLiteral("کد لابراتوار"));
    KeyCombo* denLab = makeCombo("DBLCB_n_den_lab", m_sharedDenLab, "cp", "n_den_lab", m_tariffEditPanel);
    denLab->bindTo(m_tariffEditor, QStringLiteral("cp_den_lab"));
    place(QStringLiteral("لابراتوار"), denLab);
    m_tariffBoxes << expert << denLab;
    m_tariffActBox = new QCheckBox(QStringLiteral("act"), m_tariffEditPanel);
    m_tariffActBox->setObjectName(QStringLiteral("CB_act_ser_cost"));
    m_tariffBinder->bind(m_tariffActBox, QStringLiteral("act"));
    place(QString(), m_tariffActBox);
    // The combos start disabled to match the read-only line edits. setTariffEditing(true) enables
    // them together with the boxes.
    for (QWidget* combo :
         {static_cast<QWidget*>(m_tariffInsura), static_cast<QWidget*>(m_tariffInsuraSub),
          static_cast<QWidget*>(m_tariffKind), static_cast<QWidget*>(expert), static_cast<QWidget*>(denLab)})
        combo->setEnabled(false);
    Q_UNUSED(cpExpert);
    Q_UNUSED(cpDenLab);
    Q_UNUSED(aLab);
    Q_UNUSED(aHelp);
    Q_UNUSED(aRound);

    // Lists the shared service lookup table, narrowed by searchServiceDropDown. It stays hidden
    // until a search has matches.
    m_serviceDropDown = makeGrid("DBG_ser_drop", &m_sharedSer->table(), m_tariffEditPanel);
    m_serviceDropDown->setAlternateMoneyGreen(true);
    m_serviceDropDown->hide();

    m_tariffNew = formButton(page, "BB_Insert_ser_cost", QStringLiteral("جدید"), QStringLiteral("2746"));
    m_tariffUpdate = formButton(page, "BB_Update_ser_cost", QStringLiteral("اصلاح"), QStringLiteral("2747"));
    m_tariffSave =
        formButton(page, "BB_Save_ser_cost", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_tariffCancel =
        formButton(page, "BB_Cancel_ser_cost", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    m_tariffDelete = formButton(page, "BB_Del_ser_cost", QStringLiteral("حذف"), QStringLiteral("2748"));
    // The editor starts out of edit mode. setTariffEditing later swaps which of new/update and
    // save/cancel are enabled.
    m_tariffSave->setEnabled(false);
    m_tariffCancel->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_tariffNew, m_tariffUpdate, m_tariffSave, m_tariffCancel, m_tariffDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(filter);
    layout->addWidget(m_tariffGrid, 1);
    layout->addWidget(m_tariffEditPanel);
    layout->addLayout(buttons);

    // updateTariff puts focus on the first payable trigger, the tariff amount box.
    m_payableTriggers = {aCost, aInsura, aInsura1, aInsura2, aDiscount, aDiffer};
    m_tariffEnterOrder = {
        m_tariffCsBox, m_tariffInsura, m_tariffInsuraSub, m_tariffKind, aCost,    aInsura, m_personPercBox,
        m_aPersonBox,  aDiffer,        aDiscount,         aInsura1,     aInsura2, aExpert};
    // These amount boxes get the kvFocusColour property and a sky-blue base colour. The cost box
    // is included even though it has no entry in m_tariffEnterOrder.
    for (QLineEdit* box : {aCost, aInsura, m_aPersonBox, aInsura1, aInsura2, aDiscount, aDiffer, aExpert,
                           m_personPercBox, m_costBox}) {
        box->setProperty("kvFocusColour", true);
        setBaseColour(box, skyBlue);
    }

    // A row change is copied into the editor only while the grid has focus. Current-row moves made
    // while focus is elsewhere leave the editor's contents untouched.
    connect(m_tariffs, &DataSet::currentChanged, this, [this] {
        if (m_tariffGrid->hasFocus())
            copyTariffRow();
    });
    connect(m_tariffGrid, &DataGrid::activated, this, &Tservice_f::copyTariffRow);
    connect(m_tariffNew, &QPushButton::clicked, this, &Tservice_f::newTariff);
    connect(m_tariffUpdate, &QPushButton::clicked, this, &Tservice_f::updateTariff);
    connect(m_tariffSave, &QPushButton::clicked, this, &Tservice_f::saveTariff);
    connect(m_tariffCancel, &QPushButton::clicked, this, &Tservice_f::cancelTariff);
    connect(m_tariffDelete, &QPushButton::clicked, this, &Tservice_f::deleteTariff);
    connect(search, &QPushButton::clicked, this, &Tservice_f::loadTariffsFromFilter);
    connect(cancelSearch, &QPushButton::clicked, this, &Tservice_f::cancelTariffSearch);
    connect(addAll, &QPushButton::clicked, this, &Tservice_f::addAllServices);
    connect(deleteAll, &QPushButton::clicked, this, &Tservice_f::deleteAllServices);
    connect(operations, &QPushButton::clicked, this, [] { Show_service_cost_f(); });
    connect(refresh, &QPushButton::clicked, this, &Tservice_f::refreshSharedServices);
    // Only non-empty text triggers the local filter, so erasing the search text leaves the last
    // local filter applied until another trigger runs.
    connect(m_tariffSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            filterPanelLocalFilter();
    });
    // These four combos reload from the server when closed, because service, sub-insurer, expert
    // and lab are part of the TariffKey sent by loadTariffsFromFilter.
    for (KeyCombo* c : {m_tfService, m_tfInsuraSub, m_tfExpert, m_tfDenLab})
        connect(c, &KeyCombo::closedUp, this, &Tservice_f::loadTariffsFromFilter);
    // The sub-insurer lookup is narrowed only for a positive insurer code. The server reload runs
    // either way.
    connect(m_tfInsura, &KeyCombo::closedUp, this, [this] {
        if (m_tfInsura->key() > 0)
            m_filterInsuraSub->setFilter(
                Filter::eq(QStringLiteral("c_insura"), QString::number(m_tfInsura->key())));
        loadTariffsFromFilter();
    });
    // A new department invalidates any previously chosen sub-department, so ccs is cleared and
    // focus moves to the sub-department combo. Department is not part of the server key, so only
    // the local filter runs.
    connect(m_tfCc, &KeyCombo::closedUp, this, [this] {
        if (m_tfCc->key() > 0) {
            m_filterSerCs->setFilter(Filter::eq(QStringLiteral("cc"), QString::number(m_tfCc->key())));
            setRecordValue(*m_tariffFilter, QStringLiteral("ccs"), QString());
            m_tfCcs->setFocus();
        }
        filterPanelLocalFilter();
    });
    // Sub-department and kind only refilter the loaded rows. Kind is still sent to the server
    // whenever a load is triggered from another control.
    connect(m_tfCcs, &KeyCombo::closedUp, this, &Tservice_f::filterPanelLocalFilter);
    connect(m_tfKind, &KeyCombo::closedUp, this, &Tservice_f::filterPanelLocalFilter);
    // Narrows the shared sub-insurer list to the chosen insurer. copyTariffRow removes this
    // narrowing again when a row is copied in.
    connect(m_tariffInsura, &KeyCombo::chosen, this, [this] {
        m_sharedInsuraSub->setFilter(
            Filter::eq(QStringLiteral("c_insura"), QString::number(m_tariffInsura->key())));
        m_tariffInsuraSub->setFocus();
    });
    connect(m_serviceDropSearch, &QLineEdit::textChanged, this, &Tservice_f::searchServiceDropDown);
    connect(m_serviceDropDown, &DataGrid::activated, this, &Tservice_f::chooseServiceFromDropDown);
    return page;
}

// ---- loading

void Tservice_f::showTariffTab() {
    // The tab loads nothing until the filter holds an insurer code of at least 1. A blank code
    // reads as 0 and sends focus to the insurer combo.
    const QString insurer = recordValue(*m_tariffFilter, QStringLiteral("c_insura"));
    if (insurer.toInt() < 1) {
        m_tfInsura->setFocus();
        return;
    }
    // Position 1 is the insurer. All other key parts and the active switch are empty, so every
    // tariff row of that insurer is requested.
    loadTariffs({QString(), insurer, QString(), QString(), QString(), QString()}, QString());
    m_tariffGrid->setFocus();
    if (!hasRows(*m_tariffs)) {
        interaction().showMessage(QStringLiteral(" برای بیمه و. زیر بیمه مورد نظر  تعریفی انجام نشده است "));
        m_tfInsura->setFocus();
    }
}

// QStringList::value returns an empty string for a missing index, so a shorter list simply leaves
// the trailing key parts blank. After opening m_tariffs, titleTariffGrid refreshes the count and
// the column layout.
void Tservice_f::loadTariffs(const QStringList& k, const QString& activeSwitch) {
    const TariffKey key{k.value(0), k.value(1), k.value(2), k.value(3), k.value(4), k.value(5)};
    openTable(*m_tariffs, 2750, tariffListParam(key, activeSwitch, Login_Session()));
    titleTariffGrid();
}

// Collects the six key fields from the filter record. tariffLoadAllowed decides whether this
// combination may be loaded, and act is passed as flag text for the active switch.
void Tservice_f::loadTariffsFromFilter() {
    auto f = [this](const char* field) { return recordValue(*m_tariffFilter, QLatin1String(field)); };
    const TariffKey key{f("cs"),     f("c_insura"),  f("c_insura_sub"),
                        f("c_kind"), f("cp_expert"), f("cp_den_lab")};
    if (!tariffLoadAllowed(key))
        return;
    loadTariffs({key.cs, key.c_insura, key.c_insura_sub, key.c_kind, key.cp_expert, key.cp_den_lab},
                flagParamText(f("act")));
    // The count is reset first, so it reads 0 whenever nothing is found, even though
    // titleTariffGrid already set it.
    m_tariffCount->setText(QStringLiteral("0"));
    if (hasRows(*m_tariffs)) {
        m_tariffCount->setText(QString::number(m_tariffs->recordCount()));
        m_tariffs->first();
        m_tariffGrid->setFocus();
    } else {
        interaction().showMessage(QStringLiteral("  برای پارامتر های ورودی رکوردی پیدا نشد  "));
        m_tfInsura->setFocus();
    }
}

void Tservice_f::titleTariffGrid() {
    // An inactive dataset shows a count of 0 and keeps its previous grid layout.
    m_tariffCount->setText(QString::number(m_tariffs->isActive() ? m_tariffs->recordCount() : 0));
    if (!m_tariffs->isActive())
        return;
    attachMoneyFields(*m_tariffs,
                      {QStringLiteral("cost"), QStringLiteral("a_cost"), QStringLiteral("a_insura"),
                       QStringLiteral("a_person"), QStringLiteral("a_insura1"), QStringLiteral("a_insura2"),
                       QStringLiteral("a_discount"), QStringLiteral("a_differ"), QStringLiteral("a_expert")});
    m_tariffGrid->translateTitles();
    // The default column width is 100, with column 1 at 80 and column 2 at 300.
    m_tariffGrid->setColumnWidths(100, {{1, 80}, {2, 300}});
    // Columns 3, 7 and 8 plus 10 through 19 are editable: thirteen columns in all.
    QSet<int> editable{3, 7, 8};
    for (int column = 10; column <= 19; ++column)
        editable.insert(column);
    editableColumns(m_tariffGrid, editable);
}

void Tservice_f::localTariffFilter(const QString& text, int cs, int c_insura, int c_insura_sub, int c_kind,
                                   int cc, int ccs) {
    // Works only on rows already loaded, with no server call, so an inactive dataset just produces
    // a message.
    if (!m_tariffs->isActive()) {
        interaction().showMessage(QStringLiteral(" جدول سرویس ها لود نشده است "));
        return;
    }
    const Filter filter = tariffLocalFilter(text, cs, c_insura, c_insura_sub, c_kind, cc, ccs);
    // The old filter is always dropped first. A new one is applied only when it is non-empty and
    // there are rows, so an empty filter shows every loaded row. The count then reflects the
    // visible rows.
    m_tariffs->setFiltered(false);
    if (!filter.isEmpty() && !m_tariffs->isEmpty()) {
        m_tariffs->setFilter(filter);
        m_tariffs->setFiltered(true);
    }
    m_tariffCount->setText(QString::number(m_tariffs->recordCount()));
}

void Tservice_f::filterPanelLocalFilter() {
    // A blank or non-numeric filter field turns into 0, which tariffLocalFilter receives for that
    // code.
    auto code = [this](const char* field) {
        return recordValue(*m_tariffFilter, QLatin1String(field)).toInt();
    };
    localTariffFilter(m_tariffSearch->text(), code("cs"), code("c_insura"), code("c_insura_sub"),
                      code("c_kind"), code("cc"), code("ccs"));
}

// ---- the row editor

void Tservice_f::copyTariffRow() {
    // An empty grid or a row without a service code leaves the editor untouched.
    if (currentText(*m_tariffs, u"cs").isEmpty())
        return;
    // Puts the editor record into edit mode before the field-by-field copy. Then m_sharedInsuraSub
    // is unfiltered so the sub-insurer combo can display the copied code whatever insurer
    // narrowing was left from an earlier choice.
    editRecord(*m_tariffEditor);
    for (const char* field : tariffCopyFields)
        setRecordValue(*m_tariffEditor, QLatin1String(field),
                       currentText(*m_tariffs, QString::fromLatin1(field)));
    m_sharedInsuraSub->setFilter({});
}

void Tservice_f::setTariffEditing(bool on) {
    // Line edits stay enabled and only toggle read-only, while every other widget in the list is
    // enabled or disabled as a whole.
    for (QWidget* box : m_tariffBoxes) {
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->setReadOnly(!on);
        else
            box->setEnabled(on);
    }
    // New and update are available only outside edit mode, and save and cancel only inside it, so
    // one edit is active at a time.
    m_tariffNew->setEnabled(!on);
    m_tariffUpdate->setEnabled(!on);
    m_tariffSave->setEnabled(on);
    m_tariffCancel->setEnabled(on);
}

void Tservice_f::newTariff() {
    // Empties the editor first so no value from a previously shown row leaks into the new one.
    clearRecord(*m_tariffEditor);
    editRecord(*m_tariffEditor);
    // New rows default to active. person_perc is copied from the filter panel's percentage only
    // when that box is not blank after trimming.
    setRecordValue(*m_tariffEditor, QStringLiteral("act"), QStringLiteral("1"));
    const QString percent = trimmedText(m_personPercent->text());
    if (!percent.isEmpty())
        setRecordValue(*m_tariffEditor, QStringLiteral("person_perc"), decimalParamText(percent));
    setTariffEditing(true);
    m_tariffCsBox->setFocus();
}

void Tservice_f::updateTariff() {
    // Copies the current row first. If the row lacks a service, insurer or sub-insurer, the method
    // stops and the editor remains read-only.
    copyTariffRow();
    const QString cs = currentText(*m_tariffs, u"cs");
    if (cs.isEmpty() || currentText(*m_tariffs, u"c_insura").isEmpty() ||
        currentText(*m_tariffs, u"c_insura_sub").isEmpty())
        return;
    setTariffEditing(true);
    m_payableTriggers.first()->setFocus();
    // Records the row's original key in TariffKey order (service, insurer, sub-insurer, kind,
    // expert, lab). saveTariff can then address the stored row even after the key fields are
    // edited.
    m_updatingTariffKey.clear();
    for (const char* field : {"cs", "c_insura", "c_insura_sub", "c_kind", "cp_expert", "cp_den_lab"})
        m_updatingTariffKey << currentText(*m_tariffs, QString::fromLatin1(field));
    // Set last, so the flag is only raised once a complete original key has been stored.
    m_tariffUpdateFlag = true;
}

void Tservice_f::saveTariff() {
    auto e = [this](const char* field) { return recordValue(*m_tariffEditor, QLatin1String(field)); };
    // An update needs both the flag and a stored service code above 0. Anything else, including an
    // update that lost its key, is saved as an insert using the editor's key.
    const bool updating = m_tariffUpdateFlag && m_updatingTariffKey.value(0).toInt() > 0;
    const TariffKey editorKey{e("cs"),     e("c_insura"),  e("c_insura_sub"),
                              e("c_kind"), e("cp_expert"), e("cp_den_lab")};
    // Example: a row stored for service 12 and insurer 3, edited to insurer 4, is updated under
    // insurer 3, while the reload after the save uses the editor's insurer 4.
    const TariffKey key = updating ? TariffKey{m_updatingTariffKey.value(0), m_updatingTariffKey.value(1),
                                               m_updatingTariffKey.value(2), m_updatingTariffKey.value(3),
                                               m_updatingTariffKey.value(4), m_updatingTariffKey.value(5)}
                                   : editorKey;
    const TariffRowAmounts amounts{e("cost"),       e("a_cost"),    e("a_insura"),   e("a_person"),
                                   e("a_insura1"),  e("a_insura2"), e("a_discount"), e("a_differ"),
                                   e("a_expert"),   e("a_lab"),     e("a_help"),     e("a_round"),
                                   e("person_perc")};
    // A declined confirmation returns with the editor still in edit mode and the flag untouched.
    int result = 0;
    if (updating) {
        if (!interaction().askYesNo(QStringLiteral("  update Record Service Cost ? ")))
            return;
        result = execOperation(2747, tariffWriteParam(key, amounts, e("act"), Login_Session()));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  Insert Record Service Cost  ?  ")))
            return;
        result = execOperation(2746, tariffWriteParam(key, amounts, e("act"), Login_Session()));
    }
    // A result below 1 is treated as failure. Editing stays on, with focus on the service box, so
    // the user can correct and save again.
    if (result < 1) {
        m_tariffCsBox->setFocus();
        return;
    }
    const bool filterAfterSave = m_filterAfterSave->isChecked();
    // The reload always uses the editor's insurer, sub-insurer, kind, expert and lab. The service
    // code is included only when filter-after-save is checked; otherwise every service of that key
    // combination is loaded.
    loadTariffs({filterAfterSave ? editorKey.cs : QString(), editorKey.c_insura, editorKey.c_insura_sub,
                 editorKey.c_kind, editorKey.cp_expert, editorKey.cp_den_lab},
                QString());
    setTariffEditing(false);
    m_tariffGrid->setFocus();
    m_updatingTariffKey.clear();
    m_tariffUpdateFlag = false;
    // With filter-after-save, the local filter is reapplied with the saved codes and department
    // and sub-department set to 0. Otherwise the cursor is moved to the saved service code.
    if (filterAfterSave)
        localTariffFilter(m_tariffSearch->text(), editorKey.cs.toInt(), editorKey.c_insura.toInt(),
                          editorKey.c_insura_sub.toInt(), editorKey.c_kind.toInt(), 0, 0);
    else if (m_tariffs->isActive())
        m_tariffs->locate(QStringLiteral("cs"), editorKey.cs);
    clearRecord(*m_tariffEditor);
}

void Tservice_f::cancelTariff() {
    // Discards the editor contents and the stored update state together, so a later save cannot
    // run as an update of the abandoned row.
    clearRecord(*m_tariffEditor);
    m_updatingTariffKey.clear();
    m_tariffUpdateFlag = false;
    setTariffEditing(false);
}

void Tservice_f::deleteTariff() {
    auto row = [this](const char* field) { return currentText(*m_tariffs, QString::fromLatin1(field)); };
    // Delete additionally requires a kind, unlike update. The question shows the service code and
    // name.
    if (row("cs").isEmpty() || row("c_insura").isEmpty() || row("c_insura_sub").isEmpty() ||
        row("c_kind").isEmpty())
        return;
    const QString question = QStringLiteral("  Delete Record :  \n\r\n\r") + row("cs") + lfcr + lfcr +
                             row("ns") + lfcr + QStringLiteral("   ? ") + lfcr + lfcr + lfcr +
                             QStringLiteral("2748");
    if (!interaction().askYesNo(question))
        return;
    const TariffKey key{row("cs"),     row("c_insura"),  row("c_insura_sub"),
                        row("c_kind"), row("cp_expert"), row("cp_den_lab")};
    // A count of 0 or less ends silently with no message and no reload.
    const int count = execOperation(2748, tariffDeleteParam(key, Login_Session()));
    if (count <= 0)
        return;
    interaction().showMessage(QStringLiteral(" تعداد رکورد حذف شده  :  ") + QString::number(count));
    // Reloads every tariff of the filter's insurer only, ignoring the other filter fields and any
    // local filter that was applied.
    loadTariffs({QString(), recordValue(*m_tariffFilter, QStringLiteral("c_insura")), QString(), QString(),
                 QString(), QString()},
                QString());
}

// ---- the payable amount

void Tservice_f::calculatePayable() {
    // Needs an editor record that is both active and non-empty. Otherwise nothing is computed.
    if (!m_tariffEditor->isActive() || m_tariffEditor->isEmpty())
        return;
    try {
        TariffAmounts a;
        a.a_cost = moneyOf(*m_tariffEditor, "a_cost");
        a.a_insura = moneyOf(*m_tariffEditor, "a_insura");
        a.a_insura1 = moneyOf(*m_tariffEditor, "a_insura1");
        a.a_insura2 = moneyOf(*m_tariffEditor, "a_insura2");
        a.a_discount = moneyOf(*m_tariffEditor, "a_discount");
        a.a_differ = moneyOf(*m_tariffEditor, "a_differ");
        a.a_round = moneyOf(*m_tariffEditor, "a_round");
        // payableAmount receives the rounding base as the raw text of its box. Its result
        // overwrites a_person, cost and a_round, so a_round is both an input and an output here.
        const Payable p = payableAmount(a, m_roundingBase->text());
        setRecordValue(*m_tariffEditor, QStringLiteral("a_person"), p.a_person.toText());
        setRecordValue(*m_tariffEditor, QStringLiteral("cost"), p.cost.toText());
        setRecordValue(*m_tariffEditor, QStringLiteral("a_round"), p.a_round.toText());
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

void Tservice_f::checkRoundingBaseBox() {
    // The box is always rewritten with the checked text. A message appears only when the check
    // refused the value.
    const RoundingBaseCheck check = checkRoundingBase(m_roundingBase->text());
    m_roundingBase->setText(check.text);
    if (check.refused)
        interaction().showMessage(roundingBaseMessage);
}

void Tservice_f::splitFranchise() {
    try {
        // franchiseSplit receives the person-percentage box text, the tariff amount and the
        // checkbox state. Only when it yields a value are a_person and a_insura overwritten.
        if (m_tariffEditor->isActive() && !m_tariffEditor->isEmpty())
            if (const auto split = franchiseSplit(m_personPercBox->text(), moneyOf(*m_tariffEditor, "a_cost"),
                                                  m_franchiseSplit->isChecked())) {
                setRecordValue(*m_tariffEditor, QStringLiteral("a_person"), split->a_person.toText());
                setRecordValue(*m_tariffEditor, QStringLiteral("a_insura"), split->a_insura.toText());
            }
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
    // Runs even after an error or when no split was produced, so focus always ends on the person
    // amount box.
    m_aPersonBox->setFocus();
}

// ---- the service drop-down of the editor

void Tservice_f::searchServiceDropDown(const QString& text) {
    const QString t = trimmedText(text);
    // Blank or whitespace-only text removes the service lookup filter and hides the drop-down.
    if (t.isEmpty()) {
        m_sharedSer->setFilter({});
        m_serviceDropDown->hide();
        return;
    }
    // Matches the text anywhere in the service name. For example, "abc" becomes the pattern %abc%.
    m_sharedSer->setFilter(Filter::like(QStringLiteral("ns"), QLatin1Char('%') + t + QLatin1Char('%')));
    if (m_sharedSer->table().isEmpty()) {
        m_serviceDropDown->hide();
        return;
    }
    // Placed over the service code box. The width is at least 400, and the height is the panel
    // height minus 30 but never below 60: a 200-pixel panel gives 170, and an 80-pixel panel gives
    // 60.
    m_serviceDropDown->setGeometry(m_tariffCsBox->x(), m_tariffCsBox->y(), qMax(m_tariffCsBox->width(), 400),
                                   qMax(60, m_tariffEditPanel->height() - 30));
    m_serviceDropDown->show();
    m_serviceDropDown->raise();
}

void Tservice_f::chooseServiceFromDropDown() {
    DataSet& list = m_sharedSer->table();
    // The chosen code goes into both the editor and the filter record.
    if (hasRows(list)) {
        const QString cs = currentText(list, u"cs");
        setRecordValue(*m_tariffEditor, QStringLiteral("cs"), cs);
        setRecordValue(*m_tariffFilter, QStringLiteral("cs"), cs);
        // Clearing the search text fires textChanged with an empty string, so
        // searchServiceDropDown also removes the lookup filter.
        m_serviceDropSearch->clear();
        m_tariffCsBox->setFocus();
    }
    // Hidden even when the list had no rows, so activating an empty list just closes it.
    m_serviceDropDown->hide();
}

// ---- add all, delete all

void Tservice_f::addAllServices() {
    auto name = [](KeyCombo* c) { return c->currentText() + QStringLiteral("\n\r"); };
    // The confirmation lists the current combo texts, including department and sub-department, and
    // both percentages.
    const QString question = QStringLiteral(" اضافه همه سرویس ها برای  \n\r") + name(m_tfInsura) +
                             name(m_tfInsuraSub) + name(m_tfKind) + name(m_tfCc) + name(m_tfCcs) +
                             name(m_tfExpert) + name(m_tfDenLab) + lfcr +
                             QStringLiteral(" درصد فرانشیز شخص ") + lfcr + m_personPercent->text() + lfcr +
                             lfcr + QStringLiteral(" درصد فیلد کمکی ") + lfcr + m_helpPercent->text() + lfcr +
                             lfcr + QStringLiteral(" انجام شود ؟  ");
    if (!interaction().askYesNo(question))
        return;
    auto f = [this](const char* field) { return recordValue(*m_tariffFilter, QLatin1String(field)); };
    // The check comes after the confirmation. Insurer, sub-insurer and kind must each be at least
    // 1, and a blank field reads as 0.
    if (f("c_insura").toInt() < 1 || f("c_insura_sub").toInt() < 1 || f("c_kind").toInt() < 1) {
        interaction().showMessage(QStringLiteral(" برای ثبت کلی   بیمه - زیر بیمه - نوع  باید انتخاب شود "));
        m_tfKind->setFocus();
        return;
    }
    const TariffKey key{f("cs"),     f("c_insura"),  f("c_insura_sub"),
                        f("c_kind"), f("cp_expert"), f("cp_den_lab")};
    // Besides the key, this sends department, sub-department and both percentage texts exactly as
    // typed.
    const int count = execOperation(2755, tariffAddAllParam(key, f("cc"), f("ccs"), m_personPercent->text(),
                                                            m_helpPercent->text(), Login_Session()));
    // The reload runs only when rows were created, while the count message always appears,
    // including for 0.
    if (count > 0)
        loadTariffsFromFilter();
    interaction().showMessage(QStringLiteral(" تعداد رکوردهای ایجاد شده \n\r") + QString::number(count) +
                              lfcr + QStringLiteral(" میباشد "));
}

void Tservice_f::deleteAllServices() {
    auto name = [](KeyCombo* c) { return c->currentText() + QStringLiteral("\n\r"); };
    // Unlike add-all, the question omits department and sub-department, and the call below sends
    // only the key.
    const QString question = QStringLiteral(" حذف  همه سرویس ها برای  \n\r") + name(m_tfInsura) +
                             name(m_tfInsuraSub) + name(m_tfKind) + name(m_tfExpert) + name(m_tfDenLab) +
                             QStringLiteral(" انجام شود ؟  ");
    if (!interaction().askYesNo(question))
        return;
    auto f = [this](const char* field) { return recordValue(*m_tariffFilter, QLatin1String(field)); };
    // The same insurer, sub-insurer and kind requirement as add-all, checked after the user has
    // confirmed.
    if (f("c_insura").toInt() < 1 || f("c_insura_sub").toInt() < 1 || f("c_kind").toInt() < 1) {
        interaction().showMessage(
            QStringLiteral("   برای حذف کلی باید  بیمه - زیر بیمه و نوع باید مشخص شود  "));
        m_tfKind->setFocus();
        return;
    }
    const TariffKey key{f("cs"),     f("c_insura"),  f("c_insura_sub"),
                        f("c_kind"), f("cp_expert"), f("cp_den_lab")};
    const int count = execOperation(2756, tariffDeleteAllParam(key, Login_Session()));
    if (count > 0)
        loadTariffsFromFilter();
    interaction().showMessage(QStringLiteral(" تعداد رکوردهای حذف شده \n\r") + QString::number(count) + lfcr +
                              QStringLiteral(" می باشد "));
}

void Tservice_f::cancelTariffSearch() {
    // Blanks every filter code and sets act back to 1.
    for (const char* field :
         {"c_insura", "c_insura_sub", "c_kind", "cs", "cc", "ccs", "cp_expert", "cp_den_lab"})
        setRecordValue(*m_tariffFilter, QLatin1String(field), QString());
    setRecordValue(*m_tariffFilter, QStringLiteral("act"), QStringLiteral("1"));
    // Only removes the local filter. The rows already loaded stay in place until the next load.
    if (m_tariffs->isActive())
        m_tariffs->setFiltered(false);
}

void Tservice_f::printTariffs(int slot, int mode) {
    // The report file name embeds the slot. For example, slot 2 gives _ser_cost_2_.fr3.
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("Service"), mode,
                 QStringLiteral("_ser_cost_%1_.fr3").arg(slot));
}

} // namespace kv

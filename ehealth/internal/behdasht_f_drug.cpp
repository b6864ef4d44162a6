// The drug tab of the exchange window: the drug rows of one prescription, their compound items,
// the medication prescription message and its record on the application server.

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "ehealth/internal/behdasht_f.h"
#include "ehealth/internal/behdashtrules.h"
#include "ehealth/internal/exchangehelpers.h"
#include "ehealth/internal/prescriptionrules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

using namespace exchange;

namespace {

// Describes one coded column of the drug rows. keyColumn and nameColumn are the list's own
// columns. keyField is the code column in the entry and drug tables, and lookupField is the name
// field derived from it there. box is the object name of the entry combo.
struct DrugLookup {
    int operation;
    const char* table;
    const char* keyColumn; // in the list
    const char* nameColumn;
    const char* keyField; // in the drug rows
    const char* lookupField;
    const char* box;
};

// The drug rows' coded columns and the lists that name them.
const DrugLookup drugLookups[] = {
    {1833, "CDS_1833_Druge", "cs", "ns", "cs", "ns", "DBLCB_ns"},
    {1834, "CDS_1834_AsNeeded", "C_AsNeeded", "N_AsNeeded", "C_asNeeded", "N_AsNeeded", "DBLCB_N_AsNeeded"},
    {1835, "CDS_1835_Priority", "C_Priority", "N_Priority", "C_Priority", "N_Priority", "DBLCB_N_Priority"},
    {1836, "CDS_1836_ReasonCode", "C_ReasonCode", "N_ReasonCode", "C_ReasonCode", "N_ReasonCode",
     "DBLCB_N_ReasonCode"},
    {1837, "CDS_1837_Frequency", "C_Frequency", "N_Frequency", "C_Frequency", "N_Frequency", "DBLCB_N_Frequency"},
    {1838, "CDS_1838_Route", "C_Route", "N_Route", "C_Route", "N_Route", "DBLCB_N_Route"},
    {1839, "CDS_1839_BodySite", "C_BodySite", "N_BodySite", "C_BodySite", "N_BodySite", "DBLCB_N_BodySite"},
    {1840, "CDS_1840_Method", "C_Method", "N_Method", "C_Method", "N_Method", "DBLCB_N_Method"},
};

} // namespace

// Keeps exactly one data set per operation in m_lists. A later call for the same operation returns
// the existing list and ignores its table name. Nothing is loaded here.
DataSet* T_1063_behdasht_f::codedList(int operation, const QString& table) {
    if (DataSet* list = m_lists.value(operation))
        return list;
    auto* list = new DataSet(table, this);
    m_lists.insert(operation, list);
    return list;
}

// Lists never registered through codedList are skipped. The operation is marked as asked before it
// is opened, so a list is not asked for again even if it came back empty.
void T_1063_behdasht_f::loadCodedList(int operation) {
    // Each list is asked for once per window, even when it came back empty.
    DataSet* list = m_lists.value(operation);
    if (!list || list->isActive() || m_listsAsked.contains(operation))
        return;
    m_listsAsked.insert(operation);
    // A list of one kind of operation 1538 is kept under 1538000 + its kind.
    if (operation > 1538000) {
        const QString zero = QStringLiteral("0");
        openTable(*list, 1538, Login_Session().withPrefix({QString::number(operation - 1538000), zero, zero}));
        return;
    }
    openTable(*list, operation, codedListParam(Login_Session()));
}

// Creates the drug data sets, the entry widgets and the grid, but defines no fields.
// Setup_Drug_Tab does that, and each button handler calls it first. One entry record in
// m_drugEntry is bound to the widgets, and Insert copies it into a new row of m_drugs shown in the
// grid. Compound items live in m_items.
QWidget* T_1063_behdasht_f::buildDrugTab() {
    m_drugEntry = new DataSet(QStringLiteral("CDS_Drug_UI"), this);
    m_drugs = new DataSet(QStringLiteral("CDS_Drug"), this);
    m_itemEntry = new DataSet(QStringLiteral("CDS_Drug_ITM_UI"), this);
    m_items = new DataSet(QStringLiteral("CDS_Drug_ITM"), this);
    m_person = new DataSet(QStringLiteral("CDS_per_1831"), this);
    for (const DrugLookup& l : drugLookups)
        codedList(l.operation, QLatin1String(l.table));
    codedList(1859, QStringLiteral("CDS_1859_Drug_Role"));
    // The drug list is filtered without regard to case, so a drug-name search matches regardless
    // of letter case.
    m_lists.value(1833)->setFilterCaseInsensitive(true);

    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    m_drugTabs = new QTabWidget(tab);
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("TabSheet_P03_00"));
    m_drugTabs->addTab(entry, QStringLiteral("[ دارو ]"));
    auto* sent = buildSentListPage(5538, QStringLiteral("CDS_5538_drug_hdr_list"), "DBG_5538",
                                   "BB_Refresh_CDS_5538_drug_hdr_list", 110);
    sent->setObjectName(QStringLiteral("TabSheet_P03_01"));
    m_drugTabs->addTab(sent, QStringLiteral("[ Send List Drug ] "));
    column->addWidget(m_drugTabs);

    auto* l = new QVBoxLayout(entry);
    l->setContentsMargins(2, 2, 2, 2);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    m_drugBinder = new FieldBinder(m_drugEntry, this);
    m_searchDrug = new QLineEdit(entry);
    m_searchDrug->setObjectName(QStringLiteral("E_Search_Drug"));
    m_searchDrug->setPlaceholderText(QStringLiteral("جستجوی  دارو  کد یا نام "));
    auto* searchFrequency = new QLineEdit(entry);
    searchFrequency->setObjectName(QStringLiteral("E_Search_Frequency"));
    searchFrequency->setPlaceholderText(QStringLiteral("میزان مصرف"));
    auto* searchRoute = new QLineEdit(entry);
    searchRoute->setObjectName(QStringLiteral("E_Search_Route"));
    searchRoute->setPlaceholderText(QStringLiteral("نحوه مصرف"));
    // Holds the combos by object name, so the grid below can place each one next to its label.
    QHash<QString, LookupCombo*> boxes;
    for (const DrugLookup& d : drugLookups) {
        auto* combo = new LookupCombo(m_lists.value(d.operation), QLatin1String(d.keyColumn),
                                      QLatin1String(d.nameColumn), entry);
        combo->setObjectName(QLatin1String(d.box));
        combo->setToolTip(QLatin1String(d.lookupField));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(10);
        // Each combo writes the selected code into the entry record's key field. Its tooltip shows
        // the lookup field that displays the name.
        combo->bindTo(m_drugEntry, QLatin1String(d.keyField));
        m_drugLookups << combo;
        boxes.insert(QLatin1String(d.box), combo);
    }
    auto* quantity = new QLineEdit(entry);
    quantity->setObjectName(QStringLiteral("DBE_tedad_drug"));
    auto* unit = new QComboBox(entry);
    unit->setObjectName(QStringLiteral("DBCB_Unit_Drug"));
    unit->setEditable(true);
    unit->addItems({QStringLiteral("Each"), QStringLiteral("Vial")});
    auto* description = new QLineEdit(entry);
    description->setObjectName(QStringLiteral("DBE_Description"));
    auto* instruction = new QLineEdit(entry);
    instruction->setObjectName(QStringLiteral("DBE_PatientInstruction"));
    m_drugBinder->bind(quantity, QStringLiteral("tedad"));
    m_drugBinder->bind(unit, QStringLiteral("unit_"));
    m_drugBinder->bind(description, QStringLiteral("Description"));
    m_drugBinder->bind(instruction, QStringLiteral("PatientInstruction"));

    int row = 0;
    int col = 0;
    // Places one label and widget pair per call, four pairs to a grid row. For example, the fifth
    // call lands in row 1 at columns 0 and 1.
    auto put = [&](const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, entry), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
        if (++col == 4) {
            col = 0;
            ++row;
        }
    };
    put(QStringLiteral("جستجو"), m_searchDrug);
    put(QStringLiteral("دارو"), boxes.value("DBLCB_ns"));
    put(QStringLiteral("تعداد"), quantity);
    put(QStringLiteral("واحد"), unit);
    put(QStringLiteral("میزان مصرف"), searchFrequency);
    put(QStringLiteral("Frequency"), boxes.value("DBLCB_N_Frequency"));
    put(QStringLiteral("نحوه مصرف"), searchRoute);
    put(QStringLiteral("Route"), boxes.value("DBLCB_N_Route"));
    put(QStringLiteral("AsNeeded"), boxes.value("DBLCB_N_AsNeeded"));
    put(QStringLiteral("Priority"), boxes.value("DBLCB_N_Priority"));
    put(QStringLiteral("ReasonCode"), boxes.value("DBLCB_N_ReasonCode"));
    put(QStringLiteral("BodySite"), boxes.value("DBLCB_N_BodySite"));
    put(QStringLiteral("Method"), boxes.value("DBLCB_N_Method"));
    put(QStringLiteral("Description"), description);
    put(QStringLiteral("PatientInstruction"), instruction);
    l->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* insert = formButton(entry, "BB_Insert_Drug", QStringLiteral("Insert Add"));
    auto* remove = formButton(entry, "BB_Del_drug", QStringLiteral("Delete"));
    auto* combined = formButton(entry, "BB_Combined_medicine", QStringLiteral("انتخاب ترکیب های دارو"));
    combined->setToolTip(QStringLiteral("Combined_medicine  داروی  ترکیبی"));
    auto* send = formButton(entry, "BB_Insert_DrugList", QStringLiteral("ثبت  نسخه دارو"));
    auto* save = formButton(entry, "BB_Save_Drug", QStringLiteral("ذخیره"));
    save->setToolTip(QStringLiteral("ذخیره دارو"));
    m_drugCorrection = new QCheckBox(QStringLiteral("اصلاحی دارو"), entry);
    m_drugCorrection->setObjectName(QStringLiteral("CB_SaveMedicationPrescription_Update_Paket"));
    for (QWidget* w : std::initializer_list<QWidget*>{insert, remove, combined, send, save, m_drugCorrection})
        buttons->addWidget(w);
    buttons->addStretch(1);
    l->addLayout(buttons);
    m_drugGrid = new DataGrid(m_drugs, entry);
    m_drugGrid->setObjectName(QStringLiteral("DBG_Drug"));
    l->addWidget(m_drugGrid, 1);

    // Each search box is tied to one list, its code and name columns, and the combo it serves:
    // drugs 1833, frequency 1837 and route 1838.
    connect(m_searchDrug, &QLineEdit::textEdited, this, [this](const QString& text) {
        guarded([&] { searchList(1833, text, QStringLiteral("cs"), QStringLiteral("ns"), "DBLCB_ns"); });
    });
    connect(searchFrequency, &QLineEdit::textEdited, this, [this](const QString& text) {
        guarded([&] {
            searchList(1837, text, QStringLiteral("C_Frequency"), QStringLiteral("N_Frequency"), "DBLCB_N_Frequency");
        });
    });
    connect(searchRoute, &QLineEdit::textEdited, this, [this](const QString& text) {
        guarded([&] { searchList(1838, text, QStringLiteral("C_Route"), QStringLiteral("N_Route"), "DBLCB_N_Route"); });
    });
    connect(insert, &QPushButton::clicked, this, [this] { guarded([this] { BB_Insert_DrugClick(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { guarded([this] { BB_Del_drugClick(); }); });
    connect(combined, &QPushButton::clicked, this, [this] { guarded([this] { BB_Combined_medicineClick(); }); });
    connect(send, &QPushButton::clicked, this, [this] { guarded([this] { BB_Insert_DrugListClick(); }); });
    connect(save, &QPushButton::clicked, this, [this] { guarded([this] { BB_Save_DrugClick(); }); });
    return tab;
}

// Loads the drug lists and defines the drug tables only while they are inactive, so it can run
// before every action. The lists are loaded before addLookups, which needs them to resolve the
// lookup fields.
void T_1063_behdasht_f::Setup_Drug_Tab() {
    for (int operation : {1833, 1834, 1835, 1836, 1837, 1838, 1839, 1840, 1859})
        loadCodedList(operation);
    // Adds one name lookup field per coded column, resolved from the row's code through that
    // column's list.
    auto addLookups = [this](DataSet& table) {
        for (const DrugLookup& d : drugLookups)
            table.addLookupField(QLatin1String(d.lookupField), QLatin1String(d.keyField), m_lists.value(d.operation),
                                 QLatin1String(d.keyColumn), QLatin1String(d.nameColumn));
    };
    // The entry table holds one record. It is opened once and then reset to the default values.
    if (!m_drugEntry->isActive()) {
        m_drugEntry->addField(QStringLiteral("vo"), FieldType::Integer);
        m_drugEntry->addField(QStringLiteral("cs"), FieldType::Text, 20);
        m_drugEntry->addField(QStringLiteral("tedad"), FieldType::Float);
        for (const char* c : {"C_asNeeded", "C_Priority", "C_ReasonCode", "C_Frequency", "C_Route", "C_BodySite",
                              "C_Method", "unit_"})
            m_drugEntry->addField(QLatin1String(c), FieldType::Text, 20);
        m_drugEntry->addField(QStringLiteral("Description"), FieldType::Text, 200);
        m_drugEntry->addField(QStringLiteral("PatientInstruction"), FieldType::Text, 200);
        addLookups(*m_drugEntry);
        m_drugEntry->open();
        m_drugEntry->append();
        resetDrugEntry();
    }
    // id_itm and id_hdr are stored in the drug rows but left out of the shown columns.
    if (!m_drugs->isActive()) {
        // The grid shows the columns in this order, with these titles.
        const QList<std::pair<const char*, QString>> shown{
            {"vo", "ردیف"},        {"ns", "نام"},                {"tedad", "تعداد"},       {"unit_", "unit_"},
            {"Description", "Description"}, {"PatientInstruction", "PatientInstruction"},
            {"N_Frequency", "Frequency"}, {"N_Route", "Route"}, {"N_AsNeeded", "AsNeeded"}, {"N_Priority", "Priority"},
            {"N_BodySite", "BodySite"}, {"N_ReasonCode", "ReasonCode"}, {"N_Method", "Method"}};
        m_drugs->addField(QStringLiteral("vo"), FieldType::Integer);
        m_drugs->addField(QStringLiteral("cs"), FieldType::Text, 20);
        m_drugs->addField(QStringLiteral("tedad"), FieldType::Float);
        for (const char* c : {"unit_", "C_asNeeded", "C_Priority", "C_ReasonCode", "C_Frequency", "C_Route",
                              "C_BodySite", "C_Method"})
            m_drugs->addField(QLatin1String(c), FieldType::Text, 20);
        m_drugs->addField(QStringLiteral("PatientInstruction"), FieldType::Text, 200);
        m_drugs->addField(QStringLiteral("Description"), FieldType::Text, 200);
        m_drugs->addField(QStringLiteral("id_itm"), FieldType::Integer);
        m_drugs->addField(QStringLiteral("id_hdr"), FieldType::Integer);
        addLookups(*m_drugs);
        m_drugs->open();
        showColumns(*m_drugGrid, *m_drugs, shown);
    }
    // The item entry table and the item rows share one layout. Only an inactive table is defined,
    // so a table that is already open keeps its rows.
    if (!m_itemEntry->isActive() || !m_items->isActive()) {
        for (DataSet* table : {m_itemEntry, m_items}) {
            if (table->isActive())
                continue;
            table->addField(QStringLiteral("id_hdr"), FieldType::Integer);
            table->addField(QStringLiteral("vo"), FieldType::Integer);
            table->addField(QStringLiteral("cs"), FieldType::Text, 20);
            table->addField(QStringLiteral("tedad"), FieldType::Float);
            table->addField(QStringLiteral("unit_"), FieldType::Text, 20);
            table->addField(QStringLiteral("AmountMax"), FieldType::Float);
            table->addField(QStringLiteral("C_Role"), FieldType::Text, 50);
            table->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), m_lists.value(1833), QStringLiteral("cs"),
                                  QStringLiteral("ns"));
            table->addLookupField(QStringLiteral("N_Role"), QStringLiteral("C_Role"), m_lists.value(1859),
                                  QStringLiteral("C_Role"), QStringLiteral("N_Role"));
            table->open();
        }
        // The item entry record is created once, with a quantity of 1, a maximum of 100, the unit
        // mg and a default role code.
        if (m_itemEntry->recordCount() == 0) {
            m_itemEntry->append();
            setValue(*m_itemEntry, "tedad", QStringLiteral("1"));
            setValue(*m_itemEntry, "AmountMax", QStringLiteral("100"));
            setValue(*m_itemEntry, "unit_", QStringLiteral("mg"));
            setValue(*m_itemEntry, "C_Role", QStringLiteral("766941000"));
        }
    }
    refreshEntry(*m_drugBinder, m_drugLookups);
}

// Bundles the drug rows, the item tables and the drug and role lists into one value.
T_1063_behdasht_f::DrugTables T_1063_behdasht_f::drugTables() const {
    return {m_drugs, m_itemEntry, m_items, m_lists.value(1833), m_lists.value(1859)};
}

// Puts the entry record into edit mode if it is browsing, then clears the optional codes and
// texts. Quantity, unit, frequency and route go back to their defaults, so the next drug starts
// from the same values.
void T_1063_behdasht_f::resetDrugEntry() {
    if (m_drugEntry->state() == DataSet::State::Browse)
        m_drugEntry->edit();
    for (const char* c : {"cs", "C_asNeeded", "C_Priority", "C_ReasonCode", "C_BodySite", "C_Method", "Description",
                          "PatientInstruction"})
        setValue(*m_drugEntry, c, QString());
    setValue(*m_drugEntry, "tedad", QStringLiteral("1"));
    setValue(*m_drugEntry, "unit_", QStringLiteral("Each"));
    setValue(*m_drugEntry, "C_Frequency", QStringLiteral("229798009"));
    setValue(*m_drugEntry, "C_Route", QStringLiteral("386359008"));
    refreshEntry(*m_drugBinder, m_drugLookups);
}

// Confirms with the selected drug's name, then clears the list filters so the new row's lookups
// resolve against the full lists. A missing drug, frequency or route code stops the insert with
// one message per missing value. Otherwise the entry record is copied into a new, numbered row of
// m_drugs, and the entry is reset for the next drug.
void T_1063_behdasht_f::BB_Insert_DrugClick() {
    Setup_Drug_Tab();
    if (!interaction().askYesNo(QStringLiteral(" اضافه قلم دارو انجام شود ؟ ") + br + br + br +
                                m_drugEntry->value(u"ns")))
        return;
    for (int operation : {1833, 1834, 1835, 1836, 1837, 1838, 1839, 1840})
        m_lists.value(operation)->setFiltered(false);
    const QStringList missing =
        missingValues(*m_drugEntry, {{QStringLiteral("cs"), QStringLiteral(" دارو انتخاب نشده ")},
                                     {QStringLiteral("C_Frequency"), QStringLiteral(" Frequency انتخاب نشده ")},
                                     {QStringLiteral("C_Route"), QStringLiteral(" Route انتخاب نشده ")}});
    if (!missing.isEmpty()) {
        for (const QString& message : missing)
            interaction().showMessage(message);
        m_searchDrug->setFocus();
        return;
    }
    entryNumber(m_drugEntry->value(u"tedad"), QStringLiteral("تعداد")); // a quantity that is no number stays out
    // The row number comes from the existing rows, taken before the new row is appended.
    const int vo = nextRowNumber(*m_drugs);
    m_drugs->append();
    setValue(*m_drugs, "vo", QString::number(vo));
    for (const char* c : {"cs", "tedad", "C_Frequency", "C_Route", "C_asNeeded", "C_Priority", "C_ReasonCode",
                          "C_BodySite", "C_Method", "Description", "PatientInstruction", "unit_"})
        setValue(*m_drugs, c, m_drugEntry->value(QString::fromLatin1(c)));
    m_drugs->post();
    resetDrugEntry();
    m_searchDrug->setFocus();
}

// Deletes the current drug row together with its compound items, whose id_hdr holds that row's vo.
void T_1063_behdasht_f::BB_Del_drugClick() {
    if (!hasRows(*m_drugs))
        return;
    if (!interaction().askYesNo(QStringLiteral(" حذف قلم دارو انجام شود  ؟ ") + br + m_drugs->value(u"ns")))
        return;
    for (int operation : {1833, 1834, 1835, 1836, 1837, 1838, 1839, 1840})
        m_lists.value(operation)->setFiltered(false);
    // The compound items go with their drug row: no later row may inherit them.
    const QString vo = m_drugs->value(u"vo");
    // Clears the filter so that every item is scanned, not only those currently shown.
    m_items->setFiltered(false);
    // Walks backwards because deleting a record shifts the ones after it. setRecNo counts from 1,
    // hence row + 1. For example, with items whose id_hdr values are 2, 1 and 2 and a vo of 2,
    // rows 2 and 0 are deleted and the item for row 1 stays.
    for (int row = m_items->recordCount() - 1; row >= 0; --row) {
        if (m_items->valueAt(row, m_items->fieldIndex(u"id_hdr")) == vo) {
            m_items->setRecNo(row + 1);
            m_items->deleteRecord();
        }
    }
    m_drugs->deleteRecord();
    m_drugGrid->setFocus();
}

// Compound items need an existing drug row. After confirmation the items dialog opens for the
// current row.
void T_1063_behdasht_f::BB_Combined_medicineClick() {
    Setup_Drug_Tab();
    if (!hasRows(*m_drugs)) {
        interaction().showMessage(QStringLiteral("  ابتدا داروی ترکیبی باید در جدول اضافه شود  "));
        return;
    }
    if (interaction().askYesNo(QStringLiteral("  ثبت اقلام  داروی ترکیبی انجام شود ؟  ") + br + br + br +
                               m_drugs->value(u"ns")))
        openDialog(QStringLiteral("Tcombined_medicine_f"), this);
}

// An empty prescription is refused before the user is even asked.
void T_1063_behdasht_f::BB_Insert_DrugListClick() {
    Setup_Drug_Tab();
    if (!hasRows(*m_drugs)) {
        interaction().showMessage(QStringLiteral(" هیچ داروئی ثبت نشده "));
        return;
    }
    if (interaction().askYesNo(QStringLiteral("  ثبت نسخه دارو در سرور انجام شود  ؟  ") + br))
        Send_Medication_Prescription();
}

// Stores the server's composition, message and patient UIDs and its error text in the exchange
// values. BB_Save_DrugClick needs those three UIDs, and the record operations read them from
// there.
void T_1063_behdasht_f::takeResult(const RResultVO& result) {
    ExchangeValues& v = exchangeValues();
    v.default_composition_uid = kvQString(result.CompositionUID);
    v.default_message_uid = kvQString(result.MessageUID);
    v.default_patient_uid = kvQString(result.PatientUID);
    v.last_result_error = kvQString(result.ErrorMessage);
    showDefaultIds();
}

// Keeps the issuer, assigner, ID value and type of the identifier that was sent.
void T_1063_behdasht_f::takeSentIdentifier(const RDO_IDENTIFIER& shebad) {
    ExchangeValues& v = exchangeValues();
    v.default_id_issuer = kvQString(shebad.Issuer);
    v.default_id_assigner = kvQString(shebad.Assigner);
    v.default_id_value = kvQString(shebad.ID);
    v.default_id_type = kvQString(shebad.Type_);
}

void T_1063_behdasht_f::logResult(const QString& error) {
    const ExchangeValues& v = exchangeValues();
    Write_Prog_Log(error);
    Write_Prog_Log(QStringLiteral("CompositionUID = ") + v.default_composition_uid);
    Write_Prog_Log(QStringLiteral("MessageUID = ") + v.default_message_uid);
    Write_Prog_Log(QStringLiteral("PatientUID = ") + v.default_patient_uid);
    Write_Prog_Log(QStringLiteral("ErrorMessage = ") + v.last_result_error);
}

// Refuses a send when the sender identity fails the check (when checkIdentity is set), when the
// insurance or health-identifier step fails, or when no patient with this national code is found
// on the server. On success the patient's cp is kept in the exchange values. The dental send
// passes false because it checks its own identity first.
bool T_1063_behdasht_f::prepareSend(bool checkIdentity) {
    if (const QString refusal = checkIdentity ? senderRefusal(readNationalIdentity()) : QString(); !refusal.isEmpty()) {
        interaction().showMessage(refusal);
        return false;
    }
    // A message goes out only with this patient's insurance and health identifier.
    if (!checkInsurance() || !requestHid())
        return false;
    openTable(*m_person, 1831, personReadParam(Login_Session(), m_nid->text()));
    if (!hasRows(*m_person)) {
        interaction().showMessage(QStringLiteral(" مشخصات بیمار با این کد ملی در سرور یافت نشد "));
        return false;
    }
    exchangeValues().selected_cp = m_person->value(u"cp").toInt();
    return true;
}

void T_1063_behdasht_f::logLines(const QStringList& lines) {
    for (const QString& line : lines)
        Write_Prog_Log(line);
}

// A build that throws an Error still writes the trace it had collected before the error travels
// on. On success, the caller writes the trace itself.
void T_1063_behdasht_f::buildLogged(const QStringList& log, const std::function<void()>& build) {
    try {
        build();
    } catch (const Error&) {
        logLines(log);
        throw;
    }
}

// Sends the drug rows and their compound items as one prescription. Any reply is taken into the
// exchange values before the outcome is decided. An error is shown as it is. When the server
// record fails, the prescription is reported as only sent. Only when both succeed is the accepted
// message shown, on the sent list.
void T_1063_behdasht_f::Send_Medication_Prescription() {
    if (!prepareSend())
        return;
    ExchangeValues& v = exchangeValues();
    QStringList log;
    MessageSources from{m_hdr, m_person, v, readNationalIdentity(), programState().serverDate, QTime::currentTime(),
                        m_drugCorrection->isChecked(), &log};
    Held<RMedicationPrescriptionsMessageVO> message;
    buildLogged(log, [&] { buildMedicationMessage(*message, from, *m_drugs, *m_items); });
    logLines(log);
    // The identifier sent is the one a correction of this message names.
    takeSentIdentifier(message->Composition.Insurance.SHEBAD);

    Write_Prog_Log(QStringLiteral("Send To server CIS_SaveMedicationPrescription"));
    Held<RResultVO> result;
    const QString error =
        nationalService().saveMedicationPrescription(m_srv, *message, m_sepas->isChecked(), *result);
    takeResult(*result);
    logResult(error);
    if (!error.isEmpty()) {
        interaction().showMessage(error);
    } else if (Record_Medication_Prescription() > 0) {
        m_drugTabs->setCurrentIndex(1);
        refreshSentList(5538);
        interaction().showMessage(acceptedMessage(*result));
    } else {
        // Not reported as done: the prescription is only sent.
        interaction().showMessage(QStringLiteral(" نسخه به سرویس ملی فرستاده شد اما در سرور ثبت نشد "));
    }
    Write_Prog_Log(QStringLiteral(" پایان ثبت نسخه دارو "));
    Write_Prog_Log(QStringLiteral("  "));
}

// Records a header under operation 5535, then one item per drug row under operation 5495, using
// the header key. Without a key, no items are written and 0 is returned. Items the server refuses
// are listed for the user, but the key is still returned, so the caller still treats the
// prescription as recorded.
int T_1063_behdasht_f::Record_Medication_Prescription() {
    Setup_Drug_Tab();
    const LoginSession& session = Login_Session();
    const int key = execOperation(5535, medicationHeaderParam(session, programState().serverDate, exchangeValues()));
    if (key < 1)
        return 0;
    QStringList refused;
    for (int row = 0; row < m_drugs->recordCount(); ++row) {
        // Moves the cursor through every row in turn, so the grid is left on the last row
        // afterwards.
        m_drugs->setRecNo(row + 1);
        const QString cs = m_drugs->value(u"cs");
        const QString quantity = numberText(m_drugs->value(u"tedad"), QStringLiteral("tedad"));
        if (execOperation(5495, medicationItemParam(session, key, cs, m_drugs->value(u"unit_"), quantity)) < 1)
            refused << m_drugs->value(u"ns") + QStringLiteral(" (") + cs + QLatin1Char(')');
    }
    if (!refused.isEmpty())
        interaction().showMessage(QStringLiteral(" این اقلام در سرور ثبت نشد : ") + br + refused.join(br));
    return key;
}

// Records only when a composition, message and patient UID are all present, either from a send or
// from the list. A successful record shows the sent list.
void T_1063_behdasht_f::BB_Save_DrugClick() {
    const ExchangeValues& v = exchangeValues();
    if (v.default_composition_uid.isEmpty() || v.default_message_uid.isEmpty() || v.default_patient_uid.isEmpty()) {
        interaction().showMessage(QStringLiteral(" شناسه های نسخه خالی است: ابتدا نسخه ارسال یا از لیست انتخاب شود "));
        return;
    }
    if (Record_Medication_Prescription() > 0) {
        m_drugTabs->setCurrentIndex(1);
        refreshSentList(5538);
    }
}

} // namespace kv

// The referral tab of the exchange window: the referral row and its ordered drugs, the referral case
// handed to the outside sender, the referred person taken into the register, and the feedback that
// answers a referral. The entry pages and ordered-drug lists here serve the dental tab as well.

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
#include "core/ui/moneyeditmask.h"
#include "core/ui/windowparts.h"
#include "ehealth/internal/behdasht_f.h"
#include "ehealth/internal/behdashtrules.h"
#include "ehealth/internal/exchangehelpers.h"
#include "ehealth/internal/prescriptionrules.h"
#include "ehealth/internal/referralrules.h"
#include "ehealth/internal/referralsender.h"
#include "ehealth/internal/referralxml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

using namespace exchange;

namespace {

// Builds the referral row's lookups once, as function-local statics, and returns the same list on
// every later call. The list is the first block, then the drug-history lookups, then the
// adverse-reaction lookups, then the last block. Each entry ties one coded list (operation and
// table, with its key and name columns) to a key field and a shown name field of the referral row.
// The returned reference stays valid for the program's life, so callers may keep pointers into it.
const QList<RowLookup>& referralLookups() {
    // The specialty (1852) and role (1853) lists each appear twice, once for the referred provider
    // and once for the referring doctor. The two entries differ only in the referral fields they
    // fill, so one coded list feeds two pairs of fields.
    static const QList<RowLookup> first{
        kind(233, "CDS_1538_CK233_ReferredReason", "C_ReferredReason", "N_ReferredReason"),
        kind(234, "CDS_1538_CK234_ReferredType", "C_ReferredType", "N_ReferredType"),
        {1846, "CDS_1846_BillServices", "cs", "ns", "CareAction_C_ActionName", "CareAction_N_ActionName", nullptr},
        {1852, "CDS_1852_Specialty", "C_Specialty", "N_Specialty", "ReferredProvider_CS", "ReferredProvider_NS", nullptr},
        {1853, "CDS_1853_Role", "C_Role", "N_Role", "ReferredProvider_CR", "ReferredProvider_NR", nullptr},
        {1852, "CDS_1852_Specialty", "C_Specialty", "N_Specialty", "ReferringDoctor_CS", "ReferringDoctor_NS", nullptr},
        {1853, "CDS_1853_Role", "C_Role", "N_Role", "ReferringDoctor_CR", "ReferringDoctor_NR", nullptr},
        kind(235, "CDS_1538_CK235_organizationType", "ReferredFacility_C_Type_", "ReferredFacility_N_Type_"),
        kind(261, "CDS_1538_CK261_Pulse_Regularity", "Pulse_Reg_C", "Pulse_Reg_N"),
        kind(262, "CDS_1538_CK262_Pulse_Volume", "Pulse_Vol_C", "Pulse_Vol_N"),
        kind(263, "CDS_1538_CK263_Pulse_Character", "Pulse_Char_C", "Pulse_Char_N"),
        kind(264, "CDS_1538_CK264_Pulse_Location", "Pulse_LOM_C", "Pulse_LOM_N"),
        kind(265, "CDS_1538_CK265_Pulse_Method", "Pulse_Met_C", "Pulse_Met_N"),
        kind(271, "CDS_1538_CK271_VitalSigns_TemperatureLocation", "VS_TL_C", "VS_TL_N"),
        kind(281, "CDS_1538_CK281_BloodPressure_Position", "BP_Pos_C", "BP_Pos_N"),
    };
    // Kind 316 appears twice here, once for past medical history and once for family history, so
    // both condition fields look up the same list.
    static const QList<RowLookup> last{
        kind(311, "CDS_1538_CK311_Finding", "ClinicalFinding_F_C", "ClinicalFinding_F_N"),
        {1842, "CDS_1842_Diagnosis_Severity", "C_Severity", "N_Severity", "ClinicalFinding_C_Severity",
         "ClinicalFinding_N_Severity", nullptr},
        kind(314, "CDS_1538_CK314_SubstanceType", "AbuseHistory_ST_C", "AbuseHistory_ST_N"),
        kind(316, "CDS_1538_CK316_Condition", "PastMedicalHistory_C_C", "PastMedicalHistory_C_N"),
        kind(316, "CDS_1538_CK316_Condition", "FamilyHistory_C_C", "FamilyHistory_C_N"),
        kind(318, "CDS_1538_CK318_RelatedPerson", "FamilyHistory_RP_C", "FamilyHistory_RP_N"),
        kind(321, "CDS_1538_CK321_FollowupPlan_Type", "FollowupPlan_Type_C", "FollowupPlan_Type_N"),
    };
    // The concatenation runs only on the first call, so the drug-history and adverse-reaction
    // parts are fixed from then on.
    static const QList<RowLookup> lookups = first + drugHistoryLookups() + adverseReactionLookups() + last;
    return lookups;
}

// The 1538 kinds the referral tab loads, in their order.
const int referralKinds[] = {233, 234, 235, 261, 262, 263, 264, 265, 271, 281, 291,
                             292, 293, 294, 311, 314, 316, 318, 321};

// Columns as name:width, name:F (floating point), name:B (Boolean) or name:I (integer).
void addColumns(DataSet& table, const char* spec) {
    // Parses one space-separated token per field and skips empty parts, so doubled spaces between
    // tokens add nothing. "ReferredDate:10" gives a text field of size 10, "Pulse_Present:B" a
    // Boolean, and "C_ReferredReason" (no colon) a text field of the default size 50.
    for (const QString& item : QString::fromLatin1(spec).split(u' ', Qt::SkipEmptyParts)) {
        // The part before the colon is the field name, and the part after it is the kind or the
        // width; for a token with no colon the second section is empty.
        const QString name = item.section(u':', 0, 0);
        const QString kind = item.section(u':', 1, 1);
        if (kind == QLatin1String("F"))
            table.addField(name, FieldType::Float);
        else if (kind == QLatin1String("B"))
            table.addField(name, FieldType::Boolean);
        else if (kind == QLatin1String("I"))
            table.addField(name, FieldType::Integer);
        else
            table.addField(name, FieldType::Text, kind.isEmpty() ? 50 : kind.toInt());
    }
}

const char* const referralColumns =
    "id_hdr:I ReferralID:50 ReferredDate:10 ReferredTime:8 Referred_descr:200 C_ReferredReason C_ReferredType "
    "ReferredFacility_Name ReferredFacility_ID ReferredFacility_C_Type_ ReferredProvider_FN:20 "
    "ReferredProvider_LN:20 ReferredProvider_ID:20 ReferredProvider_CS:20 ReferredProvider_CR:20 "
    "CareAction_Sdate:10 CareAction_Stime:8 CareAction_Edate:10 CareAction_Etime:8 CareAction_C_ActionName "
    "CareAction_descr CareAction_TT_U CareAction_TT_M:F "
    "ObservationDate:10 ObservationTime:8 Pulse_Date:10 Pulse_Time:8 Pulse_Present:B Pulse_Rate_Unit_:20 "
    "Pulse_Rate_Mag:F Pulse_Reg_C Pulse_Vol_C Pulse_Char_C Pulse_LOM_C Pulse_Met_C Pulse_Pos_C "
    "Pulse_ClinicalDescription:20 WaistHip_Date:10 WaistHip_Time:8 WaistHip_WC_Unit_ WaistHip_WC_Mag:F "
    "WaistHip_HC_Unit_ WaistHip_HC_Mag:F HeightWeight_Date:10 HeightWeight_Time:10 HeightWeight_H_U "
    "HeightWeight_H_M:F HeightWeight_W_U HeightWeight_W_M:F VS_Date:10 VS_Time:10 VS_PulseRate_U VS_PulseRate_M:F "
    "VS_RespiratoryRate_U VS_RespiratoryRate_M:F VS_Temp_U VS_Temp_M:F VS_TL_C BP_Date:10 BP_Time:8 BP_SBP_U:10 "
    "BP_SBP_M:F BP_DBP_U BP_DBP_M:F BP_Pos_C "
    "DrugHistory_CS DrugHistory_C_Rote C_Reaction C_ReactionCategory C_CausativeAgent C_CausativeAgentCategory "
    "C_Severity Reaction_descr "
    "ClinicalFinding_AOO_U ClinicalFinding_AOO_M:F ClinicalFinding_NSF:B ClinicalFinding_AOP_U "
    "ClinicalFinding_AOP_M:F ClinicalFinding_F_C ClinicalFinding_F_descr:20 ClinicalFinding_Date_O:10 "
    "ClinicalFinding_Time_O:8 ClinicalFinding_C_Severity ClinicalFinding_R_Date:10 ClinicalFinding_R_Time:8 "
    "AbuseHistory_AD_U AbuseHistory_AD_M:F AbuseHistory_ST_C AbuseHistory_AOA_U:20 AbuseHistory_AOA_M:F "
    "AbuseHistory_S_Date:10 AbuseHistory_Q_Date:10 "
    "PastMedicalHistory_C_C PastMedicalHistory_descr PastMedicalHistory_DO:10 PastMedicalHistory_ODT_U "
    "PastMedicalHistory_ODT_M:F FamilyHistory_C_C FamilyHistory_descr FamilyHistory_RP_C FamilyHistory_ICD:B "
    "FollowupPlan_Type_C FollowupPlan_NE_Date:10 FollowupPlan_NE_Time:8 FollowupPlan_NE_U FollowupPlan_NE_M:F "
    "FollowupPlan_descr ReferringDoctor_FN ReferringDoctor_LN ReferringDoctor_ID ReferringDoctor_CS "
    "ReferringDoctor_CR";

// The ordered-drug rows and the entry row share this layout, so insertOrderedDrug can copy values
// column by column by name. Here vo is the row's number within the list.
const char* const orderedDrugColumns =
    "id_hdr:I id_itm:I vo:I A_Date:10 A_Time:8 cs:20 C_Frequency:20 C_Route:20 LT_U:20 LT_M:F TN:F "
    "DrugGenericName:50 descr:50";

using C = T_1063_behdasht_f::EntryControl;

// The drug, frequency and route of an ordered drug, shown in the given boxes.
QList<RowLookup> orderedDrugLookups(const char* drugBox = nullptr, const char* frequencyBox = nullptr,
                                    const char* routeBox = nullptr) {
    // Here key and lookup fields carry the same names as the coded list's own columns, for example
    // cs to ns for the drug. With the box names left null, the fields can be defined without
    // naming any combo, which is how setupOrderedDrugs uses this.
    return {{1833, "CDS_1833_Druge", "cs", "ns", "cs", "ns", drugBox},
            {1837, "CDS_1837_Frequency", "C_Frequency", "N_Frequency", "C_Frequency", "N_Frequency", frequencyBox},
            {1838, "CDS_1838_Route", "C_Route", "N_Route", "C_Route", "N_Route", routeBox}};
}

} // namespace

// ---- entry pages and ordered drugs, shared with the dental tab

void T_1063_behdasht_f::addLookupFields(DataSet& table, const QList<RowLookup>& lookups) {
    // Adds one lookup field per entry, showing nameColumn of the coded list held in m_lists for
    // that operation wherever keyColumn matches the row's keyField. The list for each operation
    // must already be in m_lists when this runs; buildReferralTab registers the referral's lists
    // before Active_CDS_And_Lookup_Referral adds these fields.
    for (const RowLookup& l : lookups) {
        table.addLookupField(QLatin1String(l.lookupField), QLatin1String(l.keyField), m_lists.value(l.operation),
                             QLatin1String(l.keyColumn), QLatin1String(l.nameColumn));
        // The field just added is the last one, so its index is fieldCount() - 1; its size is
        // widened to 300 so long names fit.
        table.fieldDef(table.fieldCount() - 1).size = 300;
    }
}

// Lays the controls out in a grid with perRow controls per row, each control taking a label column
// and a widget column. For example, with perRow 3 the fifth control (at = 4) goes to row 1, label
// in column 2 and widget in column 3. Text, unit and check controls bind through binder. Lookup
// combos bind straight to row and are appended to combos, so refreshEntry can resync them later.
QWidget* T_1063_behdasht_f::buildEntryPage(const QString& names, DataSet* row, FieldBinder* binder,
                                           QList<LookupCombo*>& combos, const QList<RowLookup>& lookups,
                                           const QList<EntryControl>& controls, int perRow) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(2);
    int at = 0;
    for (const EntryControl& c : controls) {
        const QString column = QLatin1String(c.column);
        QWidget* w = nullptr;
        switch (c.kind) {
        case EntryControl::Edit:
        // Money differs from Edit only in the grouping mask applied after binding.
        case EntryControl::Money: {
            auto* e = new QLineEdit(page);
            // Without an explicit name, the box is called "DBE_" + names + column, for example
            // "DBE_Referr_ReferralID" on the referral tab. An explicit name lets two boxes edit
            // the same column without sharing a name, as the facility identifier's second box
            // does.
            e->setObjectName(c.name ? QLatin1String(c.name) : QStringLiteral("DBE_") + names + column);
            binder->bind(e, column);
            if (c.kind == EntryControl::Money)
                groupMoneyEdit(e);
            w = e;
            break;
        }
        // The unit box is editable, so a unit not among c.items can still be typed and bound.
        case EntryControl::Units: {
            auto* box = new QComboBox(page);
            box->setObjectName(QStringLiteral("DBCB_") + names + column);
            box->setEditable(true);
            box->addItems(c.items);
            binder->bind(box, column);
            w = box;
            break;
        }
        // A check box carries its own caption, so no separate label is placed for it further down.
        case EntryControl::Check: {
            auto* box = new QCheckBox(c.label, page);
            box->setObjectName(QStringLiteral("DBChB_") + names + column);
            binder->bind(box, column);
            w = box;
            break;
        }
        // A Lookup control names the shown name field, for example "N_ReferredReason", and is
        // matched against each lookup's lookupField. The loop does not break, so if two lookups
        // shared a lookupField, the last one would be used.
        case EntryControl::Lookup: {
            const RowLookup* found = nullptr;
            for (const RowLookup& l : lookups)
                if (column == QLatin1String(l.lookupField))
                    found = &l;
            // Every Lookup control's column must appear among the given lookups.
            Q_ASSERT(found);
            // The combo lists the coded list for the lookup's operation and table, showing
            // nameColumn and keying by keyColumn.
            auto* combo = new LookupCombo(codedList(found->operation, QLatin1String(found->table)),
                                          QLatin1String(found->keyColumn), QLatin1String(found->nameColumn), page);
            // The name is chosen in order: the control's own name, then the lookup's box name,
            // then the default. For example "N_Route" on the drugs page with no box name would
            // become "DBLCB_R_N_Route". Search boxes find their combo by one of these names.
            combo->setObjectName(c.name       ? QLatin1String(c.name)
                                 : found->box ? QLatin1String(found->box)
                                              : QStringLiteral("DBLCB_") + names + column);
            combo->setToolTip(column);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(12);
            // Choosing an entry writes the key, for example C_ReferredReason, into the row, not
            // the shown name.
            combo->bindTo(row, QLatin1String(found->keyField));
            combos << combo;
            w = combo;
            break;
        }
        }
        // Position comes from the running count, not from the control's kind, so a check box still
        // takes one cell even without a label.
        const int r = at / perRow;
        const int col = (at % perRow) * 2;
        if (c.kind != EntryControl::Check)
            grid->addWidget(new QLabel(c.label, page), r, col);
        grid->addWidget(w, r, col + 1);
        ++at;
    }
    // Only the widget columns (the odd ones) stretch, so labels keep their natural width.
    for (int col = 0; col < perRow; ++col)
        grid->setColumnStretch(col * 2 + 1, 1);
    // A stretching row below the last used one pushes all controls to the top of the page.
    grid->setRowStretch(at / perRow + 1, 1);
    return page;
}

// Puts a search box above the given form, with the box aligned to the leading edge. Each user edit
// of the search text filters the list for box.operation on its code and name columns, aimed at the
// combo named box.lookupBox. The box is captured by value, so its string pointers must outlive the
// page; every caller here passes literals.
QWidget* T_1063_behdasht_f::searchedPage(QWidget* form, const ListSearchBox& box) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    auto* search = new QLineEdit(page);
    search->setObjectName(QLatin1String(box.name));
    search->setMinimumWidth(240);
    search->setPlaceholderText(box.placeholder);
    l->addWidget(search, 0, Qt::AlignLeading); // where the page begins: the right, in Persian
    l->addWidget(form);
    // textEdited fires only on user typing, not on programmatic setText, so filling the box in
    // code starts no search.
    connect(search, &QLineEdit::textEdited, this, [this, box](const QString& text) {
        guarded([&] {
            searchList(box.operation, text, QLatin1String(box.codeColumn), QLatin1String(box.nameColumn),
                       box.lookupBox);
        });
    });
    return page;
}

// Drug searches run over list 1833 on its cs code and ns name columns, aimed at the given combo.
T_1063_behdasht_f::ListSearchBox T_1063_behdasht_f::drugSearch(const char* name, const char* lookupBox) {
    return {name, QStringLiteral("جستجوی  دارو  کد یا نام "), 1833, "cs", "ns", lookupBox};
}

QWidget* T_1063_behdasht_f::buildOrderedDrugsPage(OrderedDrugs& drugs, const QString& names,
                                                  const char* search, const char* grid,
                                                  const QList<const char*>& boxes, const char* insert,
                                                  const char* remove) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    // The binder edits drugs.entry, the single row where one drug is composed before being copied
    // into the list.
    drugs.binder = new FieldBinder(drugs.entry, this);
    drugs.search = new QLineEdit(page);
    drugs.search->setObjectName(QLatin1String(search));
    drugs.search->setPlaceholderText(QStringLiteral("جستجوی  دارو  کد یا نام "));
    // The first three box names become the combos' object names, which the search boxes below
    // target.
    const QList<RowLookup> lookups = orderedDrugLookups(boxes[0], boxes[1], boxes[2]);
    // The form shows the drug, frequency and route by name; the codes behind them are written by
    // the combos into cs, C_Frequency and C_Route.
    QWidget* form = buildEntryPage(names, drugs.entry, drugs.binder, drugs.lookups, lookups,
                                   {{"ns", QStringLiteral("دارو"), C::Lookup},
                                    {"N_Frequency", QStringLiteral("Frequency"), C::Lookup},
                                    {"N_Route", QStringLiteral("Route"), C::Lookup},
                                    {"TN", QStringLiteral("تعداد"), C::Edit},
                                    {"LT_M", QStringLiteral("LongTerm"), C::Edit},
                                    {"LT_U", QStringLiteral("واحد"), C::Units, ageUnits},
                                    {"DrugGenericName", QStringLiteral("DrugGenericName"), C::Edit},
                                    {"descr", QStringLiteral("Description"), C::Edit}});
    // The count box's default name ends in "_TN", for example "DBE_R_TN" with names "R_", and this
    // is how it is found to receive its tooltip.
    for (auto* e : form->findChildren<QLineEdit*>())
        if (e->objectName().endsWith(QLatin1String("_TN")))
            e->setToolTip(QStringLiteral("TotalNumber"));
    auto* searches = new QHBoxLayout;
    auto* searchFrequency = new QLineEdit(page);
    searchFrequency->setObjectName(QLatin1String(boxes[3]));
    searchFrequency->setPlaceholderText(QStringLiteral("میزان مصرف"));
    auto* searchRoute = new QLineEdit(page);
    searchRoute->setObjectName(QLatin1String(boxes[4]));
    searchRoute->setPlaceholderText(QStringLiteral("نحوه مصرف"));
    for (QLineEdit* e : {drugs.search, searchFrequency, searchRoute})
        searches->addWidget(e);
    l->addLayout(searches);
    l->addWidget(form);
    auto* row = new QHBoxLayout;
    auto* add = formButton(page, insert, QStringLiteral("Insert Add"));
    auto* del = formButton(page, remove, QStringLiteral("Delete"));
    row->addWidget(add);
    row->addWidget(del);
    row->addStretch(1);
    l->addLayout(row);
    // The grid shows drugs.rows, the list already ordered, not the entry row.
    drugs.grid = new DataGrid(drugs.rows, page);
    drugs.grid->setObjectName(QLatin1String(grid));
    l->addWidget(drugs.grid, 1);

    // The three combo names are copied into byte arrays, so each search handler owns its name
    // instead of pointing into the caller's list.
    const QByteArray drugBox(boxes[0]), frequencyBox(boxes[1]), routeBox(boxes[2]);
    // Drug, frequency and route searches filter lists 1833, 1837 and 1838 on their code and name
    // columns.
    connect(drugs.search, &QLineEdit::textEdited, this, [this, drugBox](const QString& text) {
        guarded([&] { searchList(1833, text, QStringLiteral("cs"), QStringLiteral("ns"), drugBox.constData()); });
    });
    connect(searchFrequency, &QLineEdit::textEdited, this, [this, frequencyBox](const QString& text) {
        guarded([&] {
            searchList(1837, text, QStringLiteral("C_Frequency"), QStringLiteral("N_Frequency"),
                       frequencyBox.constData());
        });
    });
    connect(searchRoute, &QLineEdit::textEdited, this, [this, routeBox](const QString& text) {
        guarded([&] {
            searchList(1838, text, QStringLiteral("C_Route"), QStringLiteral("N_Route"), routeBox.constData());
        });
    });
    // Insert and delete act on the same OrderedDrugs that built this page.
    connect(add, &QPushButton::clicked, this, [this, &drugs] { guarded([&] { insertOrderedDrug(drugs); }); });
    connect(del, &QPushButton::clicked, this, [this, &drugs] { guarded([&] { deleteOrderedDrug(drugs); }); });
    return page;
}

// Does its work at most once per dataset: columns and lookup fields are added, and the dataset
// opened, only while it is inactive. The list and the entry row get the same columns, so values
// copy across by name. The entry row is appended once and its A_Date and A_Time are stamped only
// then. resetOrderedDrugEntry never changes them, so every drug inserted later carries that first
// stamp.
void T_1063_behdasht_f::setupOrderedDrugs(OrderedDrugs& drugs) {
    const QList<RowLookup> lookups = orderedDrugLookups();
    if (!drugs.rows->isActive()) {
        addColumns(*drugs.rows, orderedDrugColumns);
        addLookupFields(*drugs.rows, lookups);
        drugs.rows->open();
        // The grid shows the drug and its use first.
        const QList<std::pair<const char*, QString>> shown{
            {"vo", "ردیف"},           {"ns", "نام"},         {"N_Frequency", "Frequency"},
            {"N_Route", "Route"},     {"TN", "تعداد"},       {"LT_U", "واحد"},
            {"LT_M", "LongTerm"},     {"DrugGenericName", "DrugGenericName"}, {"descr", "Description"}};
        // The grid shows the row number, the drug and its use in this order; columns not listed
        // here are left to showColumns.
        showColumns(*drugs.grid, *drugs.rows, shown);
    }
    if (!drugs.entry->isActive()) {
        addColumns(*drugs.entry, orderedDrugColumns);
        addLookupFields(*drugs.entry, lookups);
        drugs.entry->open();
        drugs.entry->append();
        setValue(*drugs.entry, "A_Date", programState().serverDate);
        setValue(*drugs.entry, "A_Time", now());
        resetOrderedDrugEntry(drugs);
    }
    // Runs on every call, so the combos show the entry row's current values even when nothing was
    // opened.
    refreshEntry(*drugs.binder, drugs.lookups);
}

// Puts the entry row into edit if it is browsing, then sets the defaults: no drug, count 1, long
// term 1 mo, and fixed frequency and route codes. The generic name gets its placeholder only when
// genericNameDefault is set, so a tab without it keeps whatever was last typed there. Combos are
// refreshed, so the cleared drug shows as empty.
void T_1063_behdasht_f::resetOrderedDrugEntry(OrderedDrugs& drugs) {
    DataSet& entry = *drugs.entry;
    if (entry.state() == DataSet::State::Browse)
        entry.edit();
    setValue(entry, "cs", QString());
    setValue(entry, "TN", QStringLiteral("1"));
    setValue(entry, "LT_U", QStringLiteral("mo"));
    setValue(entry, "LT_M", QStringLiteral("1"));
    setValue(entry, "C_Frequency", QStringLiteral("229798009"));
    setValue(entry, "C_Route", QStringLiteral("386359008"));
    if (drugs.genericNameDefault)
        setValue(entry, "DrugGenericName", QStringLiteral("DrugGenericName"));
    refreshEntry(*drugs.binder, drugs.lookups);
}

// Asks for confirmation with the chosen drug's name, then clears the three lists' filters and
// checks that drug, frequency and route are chosen. On a missing value, each message is shown in
// turn, focus returns to the drug search and nothing is added. The list is only touched after
// every check has run.
void T_1063_behdasht_f::insertOrderedDrug(OrderedDrugs& drugs) {
    DataSet& entry = *drugs.entry;
    if (!interaction().askYesNo(QStringLiteral(" اضافه قلم دارو انجام شود ؟ ") + br + br + br + entry.value(u"ns")))
        return;
    // Searches leave these lists filtered; clearing the filter lets lookups against them see every
    // entry again.
    for (int operation : {1833, 1837, 1838})
        m_lists.value(operation)->setFiltered(false);
    const QStringList missing =
        missingValues(entry, {{QStringLiteral("cs"), QStringLiteral(" دارو انتخاب نشده ")},
                              {QStringLiteral("C_Frequency"), QStringLiteral(" Frequency انتخاب نشده ")},
                              {QStringLiteral("C_Route"), QStringLiteral(" Route انتخاب نشده ")}});
    // All missing values are reported together, not just the first.
    if (!missing.isEmpty()) {
        for (const QString& message : missing)
            interaction().showMessage(message);
        drugs.search->setFocus();
        return;
    }
    // Numbers that would stop the send stay out of the list.
    entryNumber(entry.value(u"TN"), QStringLiteral("TotalNumber"));
    entryNumber(entry.value(u"LT_M"), QStringLiteral("LongTerm"));
    // The new row's vo comes from the rows already held, before the append.
    DataSet& rows = *drugs.rows;
    const int vo = nextRowNumber(rows);
    rows.append();
    setValue(rows, "vo", QString::number(vo));
    // Only codes and entered values are copied; ns, N_Frequency and N_Route are lookup fields that
    // the list resolves from the copied codes.
    for (const char* c : {"cs", "TN", "LT_M", "LT_U", "C_Frequency", "C_Route", "DrugGenericName", "descr", "A_Date",
                          "A_Time"})
        setValue(rows, c, entry.value(QString::fromLatin1(c)));
    // The row is posted before the entry is reset, so the reset cannot touch the new row.
    rows.post();
    resetOrderedDrugEntry(drugs);
    drugs.search->setFocus();
}

// Does nothing on an empty list. Otherwise it asks with the current row's drug name and deletes
// the row the grid points at. The remaining rows keep their vo numbers, so a gap can appear, for
// example 1, 3 after deleting 2.
void T_1063_behdasht_f::deleteOrderedDrug(OrderedDrugs& drugs) {
    if (!hasRows(*drugs.rows))
        return;
    if (!interaction().askYesNo(QStringLiteral(" حذف قلم دارو انجام شود  ؟ ") + br + drugs.rows->value(u"ns")))
        return;
    // Filters are cleared as on insert, so the grid's lookup names resolve against full lists.
    for (int operation : {1833, 1837, 1838})
        m_lists.value(operation)->setFiltered(false);
    drugs.rows->deleteRecord();
    drugs.grid->setFocus();
}

// Checks the given identity values in the order listed and returns the first non-empty refusal, or
// an empty string when all pass. For example, if FacilityID passes and ReferralSystemID is
// refused, only ReferralSystemID's message comes back and the later keys are not checked.
QString T_1063_behdasht_f::caseRefusal(std::initializer_list<std::pair<const char*, QString>> keys) {
    for (const auto& [key, value] : keys)
        if (const QString refusal = identityRefusal(QLatin1String(key), value); !refusal.isEmpty())
            return refusal;
    return {};
}

// ---- the referral tab

QWidget* T_1063_behdasht_f::buildReferralTab() {
    // The referral row, the drug entry row and the drug list are created empty here;
    // Active_CDS_And_Lookup_Referral gives them columns and opens them later.
    m_referral = new DataSet(QStringLiteral("CDS_Referr"), this);
    m_referralDrugs.entry = new DataSet(QStringLiteral("CDS_R_DrugeOrdered_UI"), this);
    m_referralDrugs.rows = new DataSet(QStringLiteral("CDS_R_DrugeOrdered"), this);
    m_referralBinder = new FieldBinder(m_referral, this);
    m_handOff = new ReferralHandOff(this);
    // Registers every coded list the referral lookups use, plus the frequency list, so m_lists
    // holds them before lookup fields are added or combos built.
    for (const RowLookup& l : referralLookups())
        codedList(l.operation, QLatin1String(l.table));
    codedList(1837, QStringLiteral("CDS_1837_Frequency"));
    // Service names are searched without regard to case.
    m_lists.value(1846)->setFilterCaseInsensitive(true);

    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    // The sending, recording and correction controls sit in one row above the pages.
    auto* send = formButton(tab, "BB_CIS_ReferPatientRecord", QStringLiteral("ثبت ارجاع"));
    auto* feedback = formButton(tab, "BB_CIS_ReferralFeedback", QStringLiteral("باز خورد ارجاع"));
    // The two correction boxes are read when a message is built: one for the referral, one for the
    // feedback.
    m_referralCorrection = new QCheckBox(QStringLiteral("اصلاحی ارجاع"), tab);
    m_referralCorrection->setObjectName(QStringLiteral("CB_ReferPatientRecord_Update_Paket"));
    m_feedbackCorrection = new QCheckBox(QStringLiteral("اصلاحی باز خورد ارجاع"), tab);
    m_feedbackCorrection->setObjectName(QStringLiteral("CB_SendFeedbackPatientRecord_Update_Paket"));
    auto* record = formButton(tab, "BB_Save_ReferPatientRecord", QStringLiteral("ذخیره"));
    record->setToolTip(QStringLiteral("ReferPatientRecord"));
    auto* recordFeedback =
        formButton(tab, "BB_Save_SendFeedbackPatientRecord", QStringLiteral("ذخیره باز خورد"));
    recordFeedback->setToolTip(QStringLiteral("SendFeedbackPatientRecord"));
    for (QWidget* w : std::initializer_list<QWidget*>{send, m_referralCorrection, feedback, m_feedbackCorrection,
                                                      record, recordFeedback})
        top->addWidget(w);
    top->addStretch(1);
    column->addLayout(top);
    // These four buttons are disabled together while a referral is being handed off; the
    // correction boxes stay usable.
    m_referralSends = {send, feedback, record, recordFeedback};

    m_referralPages = new QTabWidget(tab);
    m_referralPages->setObjectName(QStringLiteral("PageControl_2"));
    column->addWidget(m_referralPages, 1);
    // Each page is wrapped in a scrolled sheet named "TabSheet_P02_" plus its number, for example
    // TabSheet_P02_3 for the clinical findings.
    auto page = [this](QWidget* w, int number, const QString& caption) {
        m_referralPages->addTab(scrolledPage(w, QStringLiteral("TabSheet_P02_%1").arg(number)), caption);
    };
    // Every entry page binds to the single m_referral row through m_referralBinder and adds its
    // combos to m_referralLookups, with three controls per row unless told otherwise.
    auto entry = [this](const QList<EntryControl>& controls, int perRow = 3) {
        return buildEntryPage(QStringLiteral("Referr_"), m_referral, m_referralBinder, m_referralLookups, referralLookups(), controls, perRow);
    };
    auto group = [](const QString& caption, QWidget* inner) {
        auto* g = new QGroupBox(caption);
        auto* l = new QVBoxLayout(g);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(inner);
        return g;
    };

    // The referral info page; entries that give only a column and a label take the control's
    // default kind.
    page(entry({{"ReferralID", QStringLiteral("ReferralID")},
                {"ReferredDate", QStringLiteral("ReferredDate")},
                {"ReferredTime", QStringLiteral("ReferredTime")},
                {"N_ReferredReason", QStringLiteral("ReferredReason"), C::Lookup},
                {"N_ReferredType", QStringLiteral("ReferredType"), C::Lookup},
                {"ReferredFacility_Name", QStringLiteral("ReferredFacility Name")},
                // The facility's identifier has two boxes; each edits the whole value.
                {"ReferredFacility_ID", QStringLiteral("ReferredFacility ID")},
                {.column = "ReferredFacility_ID", .label = {}, .name = "DBE_Referr_ReferredFacility_ID_2"},
                {"ReferredFacility_N_Type_", QStringLiteral("ReferredFacility Type"), C::Lookup},
                {"ReferredProvider_FN", QStringLiteral("ReferredProvider FirstName")},
                {"ReferredProvider_LN", QStringLiteral("ReferredProvider LastName")},
                {"ReferredProvider_ID", QStringLiteral("ReferredProvider ID")},
                {"ReferredProvider_NR", QStringLiteral("ReferredProvider Role"), C::Lookup},
                {"ReferredProvider_NS", QStringLiteral("ReferredProvider Specialty"), C::Lookup},
                {"Referred_descr", QStringLiteral("Description")}}),
         0, QStringLiteral("[ ReferralInfo ]"));

    // The search box's target, "DBLCB_CareAction_N_ActionName", is the same name given to the
    // action combo, which links the two.
    page(searchedPage(
             entry({{"CareAction_N_ActionName",
                     QStringLiteral("ActionName"),
                     C::Lookup,
                     {},
                     "DBLCB_CareAction_N_ActionName"},
                    {"CareAction_descr", QStringLiteral("ActionDescription")},
                    {"CareAction_Sdate", QStringLiteral("StartDate")},
                    {"CareAction_Stime", QStringLiteral("StartTime")},
                    {"CareAction_Edate", QStringLiteral("EndDate")},
                    {"CareAction_Etime", QStringLiteral("EndTime")},
                    {"CareAction_TT_U",
                     QStringLiteral("TimeTaken Unit"),
                     C::Units,
                     {QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("mo")}},
                    {"CareAction_TT_M", QStringLiteral("TimeTaken")}}),
             {"E_Search_ActionName", QStringLiteral("جستجوی خدمت کد یا نام"), 1846, "cs", "ns",
              "DBLCB_CareAction_N_ActionName"}),
         1, QStringLiteral("[CareAction]"));

    {
        // The exams page is a grid: observation date and time across both columns, pulse spanning
        // rows 1 and 2 on the left, blood pressure and vital signs on the right, and waist/hip and
        // height/weight in row 3. Row 4 takes the spare height.
        auto* exams = new QWidget;
        auto* l = new QGridLayout(exams);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(entry({{"ObservationDate", QStringLiteral("ObservationDate")},
                            {"ObservationTime", QStringLiteral("ObservationTime")}}),
                     0, 0, 1, 2);
        l->addWidget(
            group(QStringLiteral("[Pulse]"),
                  entry({{"Pulse_Present", QStringLiteral("Present"), C::Check},
                         {"Pulse_Rate_Mag", QStringLiteral("PulseRate")},
                         {"Pulse_ClinicalDescription", QStringLiteral("ClinicalDescription")},
                         {"Pulse_Reg_N", QStringLiteral("Regularity"), C::Lookup, {}, "DBLCB_Pulse_Reg_N"},
                         {"Pulse_Vol_N", QStringLiteral("Volume"), C::Lookup, {}, "DBLCB_Pulse_Vol_N"},
                         {"Pulse_Char_N", QStringLiteral("Character"), C::Lookup, {}, "DBLCB_Pulse_Char_N"},
                         {"Pulse_LOM_N",
                          QStringLiteral("LocationOfMeasurement"),
                          C::Lookup,
                          {},
                          "DBLCB_Pulse_LOM_N"},
                         {"Pulse_Met_N", QStringLiteral("Method"), C::Lookup, {}, "DBLCB_Pulse_Met_N"}},
                        2)),
            1, 0, 2, 1);
        l->addWidget(group(QStringLiteral("[BloodPressure]"),
                           entry({{"BP_Pos_N", QStringLiteral("Position"), C::Lookup, {}, "DBLCB_BP_Pos_N"},
                                  {"BP_SBP_M", QStringLiteral("SystolicBP")},
                                  {"BP_DBP_M", QStringLiteral("DiastolicBP")}},
                                 2)),
                     1, 1);
        l->addWidget(
            group(QStringLiteral("[VitalSigns]"),
                  entry({{"VS_TL_N", QStringLiteral("TemperatureLocation"), C::Lookup, {}, "DBLCB_VS_TL_N"},
                         {"VS_RespiratoryRate_M", QStringLiteral("RespiratoryRate")},
                         {"VS_PulseRate_M", QStringLiteral("PulseRate")},
                         {"VS_Temp_M", QStringLiteral("Temperature")}},
                        2)),
            2, 1);
        l->addWidget(group(QStringLiteral("[WaistHip]"),
                           entry({{"WaistHip_WC_Mag", QStringLiteral("WaistCircumference")},
                                  {"WaistHip_HC_Mag", QStringLiteral("HipCircumference")}},
                                 2)),
                     3, 0);
        l->addWidget(group(QStringLiteral("[HeightWeight]"),
                           entry({{"HeightWeight_H_M", QStringLiteral("Height")},
                                  {"HeightWeight_W_M", QStringLiteral("Weight")}},
                                 2)),
                     3, 1);
        l->setRowStretch(4, 1);
        page(exams, 2, QStringLiteral("[ PhysicalExams ]"));
    }

    // Finding, severity, onset and resolution of one clinical finding, with the age units taken
    // from ageUnits.
    page(entry({{"ClinicalFinding_F_N", QStringLiteral("Finding"), C::Lookup},
                {"ClinicalFinding_F_descr", QStringLiteral("Description")},
                {"ClinicalFinding_N_Severity", QStringLiteral("Severity"), C::Lookup},
                {"ClinicalFinding_AOO_M", QStringLiteral("AgeOfOnset")},
                {"ClinicalFinding_AOO_U", QStringLiteral("AgeOfOnset Unit"), C::Units, ageUnits},
                {"ClinicalFinding_NSF", QStringLiteral("NillSignificant "), C::Check},
                {"ClinicalFinding_Date_O", QStringLiteral("DateofOnset")},
                {"ClinicalFinding_Time_O", QStringLiteral("TimeofOnset")},
                {"ClinicalFinding_R_Date", QStringLiteral("ResolutionDate")},
                {"ClinicalFinding_R_Time", QStringLiteral("ResolutionTime")},
                {"ClinicalFinding_AOP_M", QStringLiteral("OnsetDuration2Present")},
                {"ClinicalFinding_AOP_U", QStringLiteral("OnsetDuration2Present Unit"), C::Units, ageUnits}}),
         3, QStringLiteral("[ClinicalFinding]"));
    // The amount of abuse uses its own unit choices, starting with gr; the duration uses ageUnits.
    page(entry({{"AbuseHistory_ST_N", QStringLiteral("SubstanceType"), C::Lookup},
                {"AbuseHistory_S_Date", QStringLiteral("StartDate")},
                {"AbuseHistory_Q_Date", QStringLiteral("QuitDate")},
                {"AbuseHistory_AD_M", QStringLiteral("AbuseDuration")},
                {"AbuseHistory_AD_U", QStringLiteral("AbuseDuration Unit"), C::Units, ageUnits},
                {"AbuseHistory_AOA_M", QStringLiteral("AmountOfAbuse")},
                {"AbuseHistory_AOA_U", QStringLiteral("AmountOfAbuse Unit"), C::Units,
                 {QStringLiteral("gr"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("mo")}}}),
         4, QStringLiteral("[AbuseHistory]"));
    page(entry({{"PastMedicalHistory_C_N", QStringLiteral("Condition"), C::Lookup},
                {"PastMedicalHistory_descr", QStringLiteral("Description")},
                {"PastMedicalHistory_DO", QStringLiteral("DateofOnset")},
                {"PastMedicalHistory_ODT_M", QStringLiteral("OnsetDurationToPresent")},
                {"PastMedicalHistory_ODT_U", QStringLiteral("OnsetDurationToPresent Unit"), C::Units, ageUnits}}),
         5, QStringLiteral("[PastMedicalHistory]"));
    page(entry({{"FamilyHistory_C_N", QStringLiteral("Condition"), C::Lookup},
                {"FamilyHistory_descr", QStringLiteral("Description")},
                {"FamilyHistory_RP_N", QStringLiteral("RelatedPerson"), C::Lookup},
                {"FamilyHistory_ICD", QStringLiteral("Is_CauseofDeath"), C::Check}}),
         6, QStringLiteral("[FamilyHistory]"));
    // The drug order page uses the "R_" prefix, so its default names read like "DBE_R_TN". Its two
    // search boxes keep the names "Edit2" and "Edit1".
    page(buildOrderedDrugsPage(m_referralDrugs, QStringLiteral("R_"), "E_Search_Druge_DrugeOrdered",
                               "DBG_R_DrugeOrdered",
                               {"DBLCB_ns_DraugeOrder", "DBLCB_Frequency_DrugeOrder",
                                "DBLCB_Rote_Druge_Ordered", "Edit2", "Edit1"},
                               "BB_Insert_DrugeOrdered", "BB_Del_DrugeOrdered"),
         7, QStringLiteral("[DrugOrdered]"));
    // The drug-history search filters list 1833 into the medication combo named
    // "DBLCB_DrugHistory_NS".
    page(searchedPage(
             entry({{"DrugHistory_NS", QStringLiteral("Medication"), C::Lookup, {}, "DBLCB_DrugHistory_NS"},
                    {"DrugHistory_N_Rote", QStringLiteral("Routeofadministration"), C::Lookup}}),
             drugSearch("E_Search_Druge_DrugHistory", "DBLCB_DrugHistory_NS")),
         8, QStringLiteral("[DrugHistory]"));
    page(entry({{"N_Reaction", QStringLiteral("Reaction"), C::Lookup},
                {"N_ReactionCategory", QStringLiteral("ReactionCategory"), C::Lookup},
                {"N_CausativeAgent", QStringLiteral("CausativeAgent"), C::Lookup},
                {"N_CausativeAgentCategory", QStringLiteral("CausativeAgentCategory"), C::Lookup},
                {"Reaction_descr", QStringLiteral("Description")},
                {"N_Severity", QStringLiteral("Severity"), C::Lookup}}),
         9, QStringLiteral("[AdverseReaction]"));

    {
        // The follow-up page also holds the referring doctor and the identifier group that the
        // fetch buttons use.
        auto* followup = new QWidget;
        auto* fl = new QGridLayout(followup);
        fl->setContentsMargins(2, 2, 2, 2);
        fl->addWidget(entry({{"FollowupPlan_Type_N", QStringLiteral("Type"), C::Lookup},
                             {"FollowupPlan_NE_Date", QStringLiteral("NextEncounterDate")},
                             {"FollowupPlan_NE_Time", QStringLiteral("NextEncounterTime")},
                             {"FollowupPlan_NE_M", QStringLiteral("NextEncounter")},
                             {"FollowupPlan_NE_U", QStringLiteral("NextEncounter Unit"), C::Units, ageUnits},
                             {"FollowupPlan_descr", QStringLiteral("Description")}}),
                      0, 0, 1, 2);
        fl->addWidget(group(QStringLiteral("[ ReferringDoctor ]"),
                            entry({{"ReferringDoctor_FN", QStringLiteral("FirstName")},
                                   {"ReferringDoctor_LN", QStringLiteral("LastName")},
                                   {"ReferringDoctor_ID", QStringLiteral("ID")},
                                   {"ReferringDoctor_NS", QStringLiteral("Specialty"), C::Lookup},
                                   {"ReferringDoctor_NR", QStringLiteral("Role"), C::Lookup}},
                                  2)),
                      1, 0);

        // The four boxes hold the identifier type, value, assigner and issuer; only the value
        // starts empty. takeHidBoxes reads them before a person or feedback is fetched.
        auto* hidGroup = new QGroupBox(QStringLiteral("[ Get HID TEXT ]"), followup);
        hidGroup->setObjectName(QStringLiteral("GB_Get_HID_TEXT"));
        auto* gl = new QGridLayout(hidGroup);
        auto edit = [hidGroup](const char* name, const QString& text) {
            auto* e = new QLineEdit(text, hidGroup);
            e->setObjectName(QLatin1String(name));
            return e;
        };
        m_eType = edit("E_Type", QStringLiteral("HID"));
        m_eHid = edit("E_HID", {});
        m_eAssigner = edit("E_Assigner", QStringLiteral("TAMIN"));
        m_eIssuer = edit("E_Issuer", QStringLiteral("TAMIN"));
        const std::pair<const char*, QLineEdit*> boxes[] = {
            {"Type", m_eType}, {"HID", m_eHid}, {"Assigner", m_eAssigner}, {"Issuer", m_eIssuer}};
        int row = 0;
        for (const auto& [label, box] : boxes) {
            gl->addWidget(new QLabel(QLatin1String(label), hidGroup), row, 0);
            gl->addWidget(box, row, 1);
            ++row;
        }
        auto* urgent = formButton(hidGroup, "BB_CIS_GetHIDurgent", QStringLiteral("GetHIDurgent"));
        auto* eliminate = formButton(hidGroup, "BB_CIS_EliminateHID", QStringLiteral("EliminateHID"));
        auto* update = formButton(hidGroup, "BB_CIS_UpdateHID", QStringLiteral("UpdateHID"));
        auto* verify = formButton(hidGroup, "BB_CIS_VerifyHIDStatus", QStringLiteral("VerifyHIDStatus"));
        auto* batch = formButton(hidGroup, "BB_CIS_GenerateBatchHID", QStringLiteral("گرفتن چند HID  رزرو"));
        auto* person = formButton(hidGroup, "BB_GetReferralPatientRecord", QStringLiteral("Get person"));
        auto* fetch =
            formButton(hidGroup, "BB_GetFeedbackPatienRecord", QStringLiteral("GetFeedbackPatienRecord"));
        int n = 0;
        // Seven buttons in four rows: n % 4 picks the row and 2 + n / 4 the column. For example,
        // person (n = 5) goes to row 1, column 3.
        for (QPushButton* b : {urgent, eliminate, update, verify, batch, person, fetch}) {
            gl->addWidget(b, n % 4, 2 + n / 4);
            ++n;
        }
        fl->addWidget(hidGroup, 1, 1);
        fl->setRowStretch(2, 1);
        page(followup, 10, QStringLiteral("[FollowupPlan]"));
        connect(urgent, &QPushButton::clicked, this, [this] { guarded([this] { GetHIDurgent(); }); });
        connect(eliminate, &QPushButton::clicked, this, [this] { guarded([this] { BB_CIS_EliminateHIDClick(); }); });
        connect(update, &QPushButton::clicked, this, [this] { guarded([this] { BB_CIS_UpdateHIDClick(); }); });
        connect(verify, &QPushButton::clicked, this, [this] { guarded([this] { BB_CIS_VerifyHIDStatusClick(); }); });
        connect(batch, &QPushButton::clicked, this, [this] { guarded([this] { BB_CIS_GenerateBatchHIDClick(); }); });
        connect(person, &QPushButton::clicked, this,
                [this] { guarded([this] { BB_GetReferralPatientRecordClick(); }); });
        connect(fetch, &QPushButton::clicked, this, [this] { guarded([this] { BB_GetFeedbackPatienRecordClick(); }); });
    }

    // The send list is added straight to the tab widget, without a scroll wrapper. Its object
    // name, TabSheet_P02_12, is what showReferralSendList looks up.
    QWidget* sent = buildSentListPage(5488, QStringLiteral("CDS_5488_Referr_Hdr_List"), "DBG_5488",
                                      "BB_Refresh_CDS_5488_Referr_Hdr_List", 110);
    sent->setObjectName(QStringLiteral("TabSheet_P02_12"));
    m_referralPages->addTab(sent, QStringLiteral("[ Send List ]"));

    // Sending a referral asks for confirmation first; the feedback button sends at once.
    connect(send, &QPushButton::clicked, this, [this] { guarded([this] { BB_CIS_ReferPatientRecordClick(); }); });
    connect(feedback, &QPushButton::clicked, this, [this] { guarded([this] { Send_Referral_Feedback(); }); });
    // The feedback's record button records as the referral's does: the default IDs name the message.
    for (QPushButton* b : {record, recordFeedback})
        connect(b, &QPushButton::clicked, this, [this] { guarded([this] { BB_Save_ReferPatientRecordClick(); }); });
    // Each shown name field is paired with its code field on the referral row.
    hintNamesAndCodes(*tab, *m_referral,
                      {{"BP_Pos_N", "BP_Pos_C"},
                       {"Pulse_Char_N", "Pulse_Char_C"},
                       {"Pulse_LOM_N", "Pulse_LOM_C"},
                       {"Pulse_Met_N", "Pulse_Met_C"},
                       {"Pulse_Reg_N", "Pulse_Reg_C"},
                       {"Pulse_Vol_N", "Pulse_Vol_C"},
                       {"VS_TL_N", "VS_TL_C"}});
    return tab;
}

// Loads the referral's coded kinds as operation 1538000 plus the kind, for example 1538233 for
// 233, then the service, drug, frequency and route lists. It then sets up the ordered drugs and,
// once only, gives the referral row its columns and default values. Both send paths call this
// first, so sending works even if the tab was never shown.
void T_1063_behdasht_f::Active_CDS_And_Lookup_Referral() {
    for (int code : referralKinds)
        loadCodedList(1538000 + code);
    for (int operation : {1846, 1833, 1837, 1838})
        loadCodedList(operation);
    setupOrderedDrugs(m_referralDrugs);
    // Opened once with exactly one appended row; later calls keep whatever the user entered.
    if (!m_referral->isActive()) {
        addColumns(*m_referral, referralColumns);
        addLookupFields(*m_referral, referralLookups());
        m_referral->open();
        m_referral->append();
        // Every date field starts at the server's date and every time field at the current time,
        // taken once so all of them match.
        const QString today = programState().serverDate;
        const QString time = now();
        for (const char* c : {"ObservationDate", "ReferredDate", "CareAction_Sdate", "CareAction_Edate",
                              "ClinicalFinding_Date_O", "ClinicalFinding_R_Date", "AbuseHistory_S_Date",
                              "AbuseHistory_Q_Date", "PastMedicalHistory_DO", "FollowupPlan_NE_Date"})
            setValue(*m_referral, c, today);
        for (const char* c : {"ObservationTime", "ReferredTime", "CareAction_Stime", "CareAction_Etime",
                              "ClinicalFinding_Time_O", "ClinicalFinding_R_Time", "FollowupPlan_NE_Time"})
            setValue(*m_referral, c, time);
        // The clinical values are the user's to give; only the units start with the usual ones.
        setValue(*m_referral, "ReferralID", exchangeValues().taken_hid);
        setValue(*m_referral, "ReferredFacility_ID", readNationalIdentity().facilityId);
        for (const char* c : {"ClinicalFinding_AOO_U", "ClinicalFinding_AOP_U", "AbuseHistory_AD_U",
                              "PastMedicalHistory_ODT_U"})
            setValue(*m_referral, c, QStringLiteral("a"));
        setValue(*m_referral, "AbuseHistory_AOA_U", QStringLiteral("gr"));
        setValue(*m_referral, "FollowupPlan_NE_U", QStringLiteral("d"));
        // Booleans start as "0", that is unchecked.
        for (const char* c : {"Pulse_Present", "ClinicalFinding_NSF", "FamilyHistory_ICD"})
            setValue(*m_referral, c, QStringLiteral("0"));
    }
    // Asked for once, like the coded lists, even when it came back empty.
    if (!m_sentLists.value(5488)->isActive() && !m_listsAsked.contains(-5488)) {
        // The mark is stored as the negated operation number in m_listsAsked.
        m_listsAsked.insert(-5488);
        refreshSentList(5488);
    }
    // The combos are resynced on every call, so they show the row's current codes.
    refreshEntry(*m_referralBinder, m_referralLookups);
}

void T_1063_behdasht_f::setReferralSending(bool sending) {
    // One switch for all four send and record buttons, used to disable them while a hand-off runs
    // and to enable them again when it answers.
    for (QPushButton* b : m_referralSends)
        b->setEnabled(!sending);
}

void T_1063_behdasht_f::BB_CIS_ReferPatientRecordClick() {
    // A click while a hand-off is still running is ignored, so only one referral is in flight at a
    // time.
    if (m_handOff->running())
        return;
    if (interaction().askYesNo(QStringLiteral("   ثبت ارجاع انجام شود  ") + QStringLiteral("\n\r")))
        ReferPatientRecord();
}

// Checks the institution's identity and the configured sender program, prepares the send, and
// builds the referral case from the header, person, referral row and ordered drugs. It then hands
// the case's XML to the outside program. The answer arrives later in referralAnswered; the send
// buttons stay disabled until then.
void T_1063_behdasht_f::ReferPatientRecord() {
    Active_CDS_And_Lookup_Referral();
    const NationalIdentity identity = readNationalIdentity();
    const QString program = referralSenderProgram();
    // A refused identity value stops the send before anything is logged or built.
    if (const QString refusal = caseRefusal({{"FacilityID", identity.facilityId},
                                             {"ReferralSystemID", identity.referralSystemId},
                                             {"CommitterNationalCode", identity.committerNationalCode},
                                             {"InstituteName", identity.instituteName}});
        !refusal.isEmpty())
        return interaction().showMessage(refusal);
    // Without a configured sender program, the user is told which setting to fill.
    if (program.isEmpty())
        return interaction().showMessage(
            QStringLiteral(" برنامه ارسال ارجاع در فایل تنظیمات تعیین نشده است ") + br +
            QStringLiteral("[ReferralSender] Program"));
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("Begin ReferPatientRecord"));
    Write_Prog_Log(QString());
    // A false result from prepareSend ends the send here.
    if (!prepareSend(false))
        return;
    ExchangeValues& v = exchangeValues();
    QStringList log;
    // The correction box decides whether the message is built as a correction.
    MessageSources from{m_hdr, m_person, v, identity, programState().serverDate, QTime::currentTime(),
                        m_referralCorrection->isChecked(), &log};
    Held<RReferralCaseMessageVO> message;
    // Building fills log as it goes, and the lines are written to the program log even when the
    // message has no problem.
    buildLogged(log, [&] { buildReferralCaseMessage(*message, from, *m_referral, *m_referralDrugs.rows); });
    logLines(log);
    // The insurance's identifier names the referral from now on, whatever the sender answers.
    takeSentIdentifier(message->Composition.Insurance.SHEBAD);
    const QString document = referralCaseXml(*message);
    Write_Prog_Log(QStringLiteral("Send To server CIS_ReferPatientRecord ... "));
    // Buttons go off before start, so a click during the hand-off has nothing to press.
    setReferralSending(true);
    try {
        // If start throws, the buttons come back on and the error goes on to the caller's guard.
        m_handOff->start(program, document,
                         [this](const QString& answer, const QString& error) { referralAnswered(answer, error); });
    } catch (const Error&) {
        setReferralSending(false);
        throw;
    }
}

// Re-enables the send buttons first, so even a failure below leaves them usable. An error from the
// sender is logged and shown. Otherwise the answer is parsed into the exchange values, those
// values are logged, and the referral is recorded on the server. The send list is shown only when
// recording succeeds.
void T_1063_behdasht_f::referralAnswered(const QString& answer, const QString& error) {
    setReferralSending(false);
    guarded([&] {
        if (!error.isEmpty()) {
            Write_Prog_Log(error);
            interaction().showMessage(error);
        } else {
            Held<RResultVO> result;
            parseResultVO(answer, *result);
            takeResult(*result);
            const ExchangeValues& v = exchangeValues();
            Write_Prog_Log(QStringLiteral("CompositionUID = ") + v.default_composition_uid);
            Write_Prog_Log(QStringLiteral("MessageUID = ") + v.default_message_uid);
            Write_Prog_Log(QStringLiteral("PatientUID = ") + v.default_patient_uid);
            Write_Prog_Log(QStringLiteral("ErrorMessage = ") + v.last_result_error);
            // A result error is shown to the user but does not stop the recording.
            if (!v.last_result_error.isEmpty())
                interaction().showMessage(QStringLiteral("ErrorMessage") + br + v.last_result_error);
            if (Record_Referral_Message() > 0)
                showReferralSendList();
            else
                interaction().showMessage(QStringLiteral(" ارجاع به سرویس ملی فرستاده شد اما در سرور ثبت نشد "));
        }
        Write_Prog_Log(QString());
        Write_Prog_Log(QStringLiteral("End ReferPatientRecord"));
        Write_Prog_Log(QString());
    });
}

// Records the referral on the server with operation 5485, from the session, the server date and
// the current exchange values. A zero or negative result is turned into 0, for example -1 becomes
// 0, so callers can test for greater than zero.
int T_1063_behdasht_f::Record_Referral_Message() {
    const int result =
        execOperation(5485, referralRecordParam(Login_Session(), programState().serverDate, exchangeValues()));
    return result > 0 ? result : 0;
}

// Switches to the send list sheet and reloads its rows.
void T_1063_behdasht_f::showReferralSendList() {
    m_referralPages->setCurrentWidget(m_referralPages->findChild<QWidget*>(QStringLiteral("TabSheet_P02_12")));
    refreshSentList(5488);
}

// Records whatever the exchange values hold now, without sending anything first.
void T_1063_behdasht_f::BB_Save_ReferPatientRecordClick() {
    if (Record_Referral_Message() > 0)
        showReferralSendList();
}

// ---- the referred person

void T_1063_behdasht_f::BB_GetReferralPatientRecordClick() {
    // The identifier boxes are read before the question, so their values are taken even if the
    // user says no.
    takeHidBoxes();
    if (!interaction().askYesNo(QStringLiteral("  دریافت مشخصات شخص انجام شود ؟  ") + QStringLiteral("\n\r")))
        return;
    const ExchangeValues& v = exchangeValues();
    GetReferralPatientRecord(v.default_id_issuer, v.default_id_assigner, v.default_id_value, v.default_id_type);
}

// Asks the national service for the referral case of the given identifier and shows and logs the
// person it names. It then adds that person to the register through operation 3310. A service
// error stops before anything is shown, and a person that referredPersonParam rejects is reported
// and not added.
void T_1063_behdasht_f::GetReferralPatientRecord(const QString& issuer, const QString& assigner, const QString& id,
                                                 const QString& type) {
    Held<RDO_IDENTIFIER> referral;
    setIdentifier(*referral, assigner, id, issuer, type);
    Write_Prog_Log(QStringLiteral(" شروع دریافت مشخصات شخص "));
    Write_Prog_Log(QStringLiteral("Issuer : ") + issuer);
    Write_Prog_Log(QStringLiteral("Assigner : ") + assigner);
    Write_Prog_Log(QStringLiteral("ID : ") + id);
    Write_Prog_Log(QStringLiteral("Type_ : ") + type);
    Held<RReferralCaseMessageVO> message;
    const QString error = nationalService().getReferralPatientRecord(m_srv, *referral, *message);
    if (!error.isEmpty())
        return interaction().showMessage(error);
    const RPersonInfoVO& person = message->Person;
    // The summary includes the identifier value and the current time.
    m_kosorat->setPlainText(referredPersonSummary(person, id, QTime::currentTime()));
    interaction().showMessage(referredPersonMessage(person));
    Write_Prog_Log(QStringLiteral("Check to insert to DB ") + kvQString(person.FirstName) + QLatin1Char(' ') +
                   kvQString(person.LastName) + QLatin1Char(' ') + kvQString(person.Nationalcode));
    const auto param = referredPersonParam(Login_Session(), person, id);
    if (!param)
        return interaction().showMessage(referredPersonRefusal());
    Write_Prog_Log(QStringLiteral(" save to database "));
    const int cp = execOperation(3310, *param);
    // The register's answer is kept as selected_cp even when it is zero or less;
    // Send_Referral_Feedback later checks it.
    exchangeValues().selected_cp = cp;
    if (cp > 0)
        interaction().showMessage(QStringLiteral(" ثبت در دیتا بیس "));
}

// ---- the feedback

void T_1063_behdasht_f::Send_Referral_Feedback() {
    // Sends the feedback synchronously: unlike the referral, it waits for the service's answer
    // here and disables no buttons. It checks a shorter identity list, warns about the medical
    // record, builds the feedback, sends it and records it. Success is reported only when the
    // server records the message.
    Active_CDS_And_Lookup_Referral();
    const NationalIdentity identity = readNationalIdentity();
    // The feedback checks its own system ID and does not need the committer's national code.
    if (const QString refusal = caseRefusal({{"FacilityID", identity.facilityId},
                                             {"FeedbackSystemID", identity.feedbackSystemId},
                                             {"InstituteName", identity.instituteName}});
        !refusal.isEmpty())
        return interaction().showMessage(refusal);
    Write_Prog_Log(QStringLiteral("  "));
    Write_Prog_Log(QStringLiteral(" شروع بازخورد "));
    Write_Prog_Log(QStringLiteral("  "));
    if (!prepareSend(false))
        return;
    ExchangeValues& v = exchangeValues();
    // The medical-record warning is shown but does not stop the send.
    if (const QString warning = medicalRecordWarning(v.selected_cp); !warning.isEmpty())
        interaction().showMessage(warning);
    QStringList log;
    MessageSources from{m_hdr, m_person, v, identity, programState().serverDate, QTime::currentTime(),
                        m_feedbackCorrection->isChecked(), &log};
    Held<RReferralFeedbackMessageVO> message;
    buildLogged(log, [&] { buildReferralFeedbackMessage(*message, from, *m_referral, *m_referralDrugs.rows); });
    logLines(log);
    Write_Prog_Log(QStringLiteral("Send To server CIS_SendFeedbackPatientRecord ... "));
    Held<RResultVO> result;
    const QString error = nationalService().sendFeedbackPatientRecord(m_srv, *message, *result);
    // The result is taken into the exchange values before the error is checked, so any values the
    // service returned are kept.
    takeResult(*result);
    logResult(error);
    if (!v.last_result_error.isEmpty())
        Write_Prog_Log(QStringLiteral("ErrorMessage = ") + v.last_result_error);
    if (!error.isEmpty())
        return interaction().showMessage(error);
    // A feedback the server did not record is not reported as done.
    if (Record_Referral_Message() <= 0)
        return interaction().showMessage(
            QStringLiteral(" بازخورد به سرویس ملی فرستاده شد اما در سرور ثبت نشد "));
    showReferralSendList();
    // The summary lists the composition, message and patient UIDs and any result error, one per
    // line.
    interaction().showMessage(QStringList{QStringLiteral(" OK:)"), QStringLiteral("CompositionUID"),
                                          v.default_composition_uid, QStringLiteral("MessageUID"),
                                          v.default_message_uid, QStringLiteral("PatientUID"), v.default_patient_uid,
                                          QStringLiteral("ErrorMessage"), v.last_result_error}
                                  .join(br));
}

void T_1063_behdasht_f::BB_GetFeedbackPatienRecordClick() {
    // As with the person fetch, the boxes are read before the question is asked.
    takeHidBoxes();
    if (!interaction().askYesNo(QStringLiteral("  GetFeedbackPatienRecord ?  ") + QStringLiteral("\n\r")))
        return;
    const ExchangeValues& v = exchangeValues();
    Fetch_Feedback_Patient_Record(v.default_id_issuer, v.default_id_assigner, v.default_id_value, v.default_id_type);
}

// Fetches the feedback for the given identifier and shows the person's name, national code and the
// message's patient and composition UIDs. A service error is shown instead, and the end line is
// logged in both cases.
void T_1063_behdasht_f::Fetch_Feedback_Patient_Record(const QString& issuer, const QString& assigner,
                                                      const QString& id, const QString& type) {
    Held<RDO_IDENTIFIER> referral;
    setIdentifier(*referral, assigner, id, issuer, type);
    Write_Prog_Log(QStringLiteral("Begin  CIS_GetFeedbackPatienRecord "));
    Write_Prog_Log(QStringLiteral("Issuer : ") + issuer);
    Write_Prog_Log(QStringLiteral("Assigner : ") + assigner);
    Write_Prog_Log(QStringLiteral("ID : ") + id);
    Write_Prog_Log(QStringLiteral("Type_ : ") + type);
    Held<RReferralFeedbackMessageVO> message;
    const QString error = nationalService().getFeedbackPatienRecord(m_srv, *referral, *message);
    if (!error.isEmpty()) {
        interaction().showMessage(error);
    } else {
        interaction().showMessage(QStringList{QStringLiteral("CIS_GetFeedbackPatienRecord "),
                                              kvQString(message->Person.FirstName),
                                              kvQString(message->Person.LastName),
                                              kvQString(message->Person.Nationalcode),
                                              kvQString(message->MsgID.PatientUID),
                                              kvQString(message->MsgID.CompositionUID), QStringLiteral(" *")}
                                      .join(br));
    }
    Write_Prog_Log(QStringLiteral("End  CIS_GetFeedbackPatienRecord "));
}

} // namespace kv

// The dental tab of the exchange window: one treatment and one diagnosis on a tooth, the patient's
// histories and the drugs ordered, sent as one dental case and recorded on the application server.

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
#include "core/ui/windowparts.h"
#include "ehealth/internal/behdasht_f.h"
#include "ehealth/internal/behdashtrules.h"
#include "ehealth/internal/exchangehelpers.h"
#include "ehealth/internal/prescriptionrules.h"
#include "ehealth/internal/referralrules.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

using namespace exchange;

namespace {

// The lookups of CDS_Den, in the order they are added.
const QList<RowLookup>& dentalLookups() {
    // Each entry ties one coded list and its table to a code column and a name column of the
    // single CDS_Den record. Tooth name, part and segment appear twice, once over the treatment
    // (DT_) columns and once over the diagnosis (DD_) columns, so the two sides choose their tooth
    // independently. The brace-built entries name the list's own code and name columns as well as
    // the record's. Because codedList keeps one list per operation, repeated entries share one
    // list.
    static const QList<RowLookup> own{
        kind(331, "CDS_1538_CK331_DentalTreatment_ToothName", "DT_C_TN", "DT_N_TN"),
        kind(332, "CDS_1538_CK332_DentalTreatment_part", "DT_C_Part", "DT_N_Part"),
        kind(333, "CDS_1538_CK333_DentalTreatment_segment", "DT_C_Seg", "DT_N_Seg"),
        kind(335, "CDS_1538_CK335_Dental_Service", "DT_T_CS", "DT_T_NS"),
        {1847, "CDS_1847_Bill_ServiceType", "C_ServiceType", "N_ServiceType", "DT_T_C_ST", "DT_T_N_ST", nullptr},
        {1852, "CDS_1852_Specialty", "C_Specialty", "N_Specialty", "DT_T_SP_CS", "DT_T_SP_NS", nullptr},
        {1853, "CDS_1853_Role", "C_Role", "N_Role", "DT_T_SP_CR", "DT_T_SP_NR", nullptr},
        kind(331, "CDS_1538_CK331_DentalTreatment_ToothName", "DD_C_TN", "DD_N_TN"),
        kind(332, "CDS_1538_CK332_DentalTreatment_part", "DD_C_Part", "DD_N_Part"),
        kind(333, "CDS_1538_CK333_DentalTreatment_segment", "DD_C_Seg", "DD_N_Seg"),
        kind(337, "CDS_1538_CK337_Dental_Diagnosis", "DD_D_CD", "DD_D_ND"),
        {1842, "CDS_1842_Diagnosis_Severity", "C_Severity", "N_Severity", "DD_D_S_C_Sym", "DD_D_S_N_Sym", nullptr},
        {1843, "CDS_1843_Diagnosis_Status", "C_Status", "N_Status", "DD_D_CS", "DD_D_NS", nullptr},
        kind(314, "CDS_1538_CK314_SubstanceType", "AbuseHistory_ST_C", "AbuseHistory_ST_N"),
        kind(316, "CDS_1538_CK316_Condition", "FamilyHistory_C_C", "FamilyHistory_C_N"),
        kind(318, "CDS_1538_CK318_RelatedPerson", "FamilyHistory_RP_C", "FamilyHistory_RP_N"),
    };
    // Built once, on the first call, and returned by reference to a static, so every caller gets
    // the same list in the same order. The past-medical-history entry reuses the condition list
    // under its own pair of columns. It sits between the adverse-reaction and drug-history
    // entries.
    static const QList<RowLookup> lookups =
        own + adverseReactionLookups() +
        QList<RowLookup>{kind(316, "CDS_1538_CK316_Condition", "PastMedicalHistory_C_C", "PastMedicalHistory_C_N")} +
        drugHistoryLookups();
    return lookups;
}

// The plain text columns of CDS_Den. Active_CDS_And_Lookup_Dental sizes each one by its suffix: a
// name ending in "Date" or "_DO" gets 10 characters, one ending in "Time" gets 8, and any other
// gets 50. For example, "DT_T_SDate" gets 10, "DD_D_DTime" gets 8 and "DT_T_Comment" gets 50.
const char* const textColumns[] = {
    "DT_C_TN", "DT_C_Part", "DT_C_Seg", "DT_T_CS", "DT_T_SC_U", "DT_T_SDate", "DT_T_STime", "DT_T_EDate",
    "DT_T_ETime", "DT_T_C_ST", "DT_T_SP_FN", "DT_T_SP_LN", "DT_T_SP_ID", "DT_T_SP_CS", "DT_T_SP_CR", "DT_T_Comment",
    "DD_C_TN", "DD_C_Part", "DD_C_Seg", "DD_D_CD", "DD_D_CS", "DD_D_DDate", "DD_D_DTime", "DD_D_S_C_Sym",
    "DD_D_Comment", "DD_Coment", "AbuseHistory_ST_C", "AbuseHistory_AOA_U", "AbuseHistory_S_Date",
    "AbuseHistory_Q_Date", "AbuseHistory_AD_U", "PastMedicalHistory_C_C", "PastMedicalHistory_descr",
    "PastMedicalHistory_DO", "PastMedicalHistory_ODT_U", "FamilyHistory_C_C", "FamilyHistory_descr",
    "FamilyHistory_RP_C", "DrugHistory_CS", "DrugHistory_C_Rote", "C_Reaction", "C_ReactionCategory",
    "C_CausativeAgent", "C_CausativeAgentCategory", "C_Severity", "Reaction_descr"};

using C = T_1063_behdasht_f::EntryControl;

} // namespace

// Creates the dental data sets and registers their lists, but adds no fields and loads no data.
// Active_CDS_And_Lookup_Dental does that later, so it must run before the record is read or sent.
// The tab has an outer pair of pages, entry and sent list. The entry page holds sub-pages that all
// edit one m_dental record, plus a foot row of send controls.
QWidget* T_1063_behdasht_f::buildDentalTab() {
    m_dental = new DataSet(QStringLiteral("CDS_Den"), this);
    m_dentalHistory = new DataSet(QStringLiteral("CDS_Den_DH"), this);
    m_dentalDrugs.entry = new DataSet(QStringLiteral("CDS_Den_Drug_UI"), this);
    m_dentalDrugs.rows = new DataSet(QStringLiteral("CDS_Den_Drug"), this);
    m_dentalDrugs.genericNameDefault = true;
    m_dentalBinder = new FieldBinder(m_dental, this);
    // codedList only creates an empty list the first time an operation is seen. Operations
    // repeated in dentalLookups therefore end up sharing one data set.
    for (const RowLookup& l : dentalLookups())
        codedList(l.operation, QLatin1String(l.table));

    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    m_dentalPages = new QTabWidget(tab);
    m_dentalPages->setObjectName(QStringLiteral("PageControl_05_Dental"));
    column->addWidget(m_dentalPages);
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("TabSheet_P05_00"));
    m_dentalPages->addTab(entry, QStringLiteral("[ دندانپزشکی ]"));
    // The sent list is index 1 of m_dentalPages. Send_Dental_Case and the save button switch to
    // that index after a case is recorded.
    QWidget* sent = buildSentListPage(5578, QStringLiteral("CDS_5578_Dental_Send_List"), "DBG_5578",
                                      "BB_Refresh_CDS_5578_Dental_Send_List", 110);
    sent->setObjectName(QStringLiteral("TabSheet_P05_01"));
    m_dentalPages->addTab(sent, QStringLiteral("[ Send List ]"));

    auto* l = new QVBoxLayout(entry);
    l->setContentsMargins(2, 2, 2, 2);
    auto* sub = new QTabWidget(entry);
    sub->setObjectName(QStringLiteral("PageControl_06_Dental"));
    l->addWidget(sub, 1);
    // Every entry page is built over the same record, binder and lookup combos. Each page
    // therefore edits different columns of the one dental row, and the send takes all of them
    // together.
    auto form = [this](const QString& names, const QList<EntryControl>& controls) {
        return buildEntryPage(names, m_dental, m_dentalBinder, m_dentalLookups, dentalLookups(), controls);
    };
    // The pages scroll, so that the send controls at the foot keep their place on a short screen.
    auto page = [sub](QWidget* w, const char* name, const QString& caption) {
        sub->addTab(scrolledPage(w, QLatin1String(name)), caption);
    };
    // The search box is tied to the dental service list (1538000 + 335) and to the treatment
    // service combo DBLCB_DT_T_NS.
    page(searchedPage(
             form(QStringLiteral("Den_"),
                  {{"DT_N_TN", QStringLiteral("ToothName"), C::Lookup, {}, "DBLCB_DT_N_TN"},
                   {"DT_N_Part", QStringLiteral("Part"), C::Lookup, {}, "DBLCB_DT_N_Part"},
                   {"DT_N_Seg", QStringLiteral("Segment"), C::Lookup, {}, "DBLCB_DT_N_Seg"},
                   {"DT_IMT", QStringLiteral("IsMissingTooth"), C::Check},
                   {"DT_T_NS", QStringLiteral("Service"), C::Lookup, {}, "DBLCB_DT_T_NS"},
                   {"DT_T_N_ST", QStringLiteral("ServiceType"), C::Lookup, {}, "DBLCB_DT_T_N_ST"},
                   {"DT_T_SC_M", QStringLiteral("ServiceCount")},
                   {"DT_T_SC_U", QStringLiteral("ServiceCount Unit"), C::Units, {QStringLiteral("Each")}},
                   {"DT_T_SDate", QStringLiteral("StartDate")},
                   {"DT_T_STime", QStringLiteral("StartTime")},
                   {"DT_T_EDate", QStringLiteral("EndDate")},
                   {"DT_T_ETime", QStringLiteral("EndTime")},
                   {"DT_T_SP_FN", QStringLiteral("ServiceProvider FirstName")},
                   {"DT_T_SP_LN", QStringLiteral("ServiceProvider LastName")},
                   {"DT_T_SP_ID", QStringLiteral("ServiceProvider ID")},
                   {"DT_T_SP_NS",
                    QStringLiteral("ServiceProvider Specialty"),
                    C::Lookup,
                    {},
                    "DBLCB_DT_T_SP_NS"},
                   {"DT_T_SP_NR", QStringLiteral("ServiceProvider Role"), C::Lookup, {}, "DBLCB_DT_T_SP_CR"},
                   {"DT_T_Comment", QStringLiteral("Comment")},
                   {"BasicInsuranceContribution", QStringLiteral("BasicInsuranceContribution"), C::Money},
                   {"PatientContribution", QStringLiteral("PatientContribution"), C::Money},
                   {"TotalCharge", QStringLiteral("TotalCharge"), C::Money}}),
             {"E_Search_dental_Service", QStringLiteral("جستجوی خدمت کد یا نام"), 1538000 + 335, "rc",
              "n_combo", "DBLCB_DT_T_NS"}),
         "TabSheet_P06_00", QStringLiteral(" [ Treatment ] "));
    // The diagnosis page has its own tooth, part and segment combos over the DD_ columns, so the
    // diagnosed tooth need not match the treated one.
    page(form(QStringLiteral("Den_"),
              {{"DD_N_TN", QStringLiteral("ToothName"), C::Lookup, {}, "DBLCB_DD_N_TN"},
               {"DD_N_Part", QStringLiteral("Part"), C::Lookup, {}, "DBLCB_DD_N_Part"},
               {"DD_N_Seg", QStringLiteral("Segment"), C::Lookup, {}, "DBLCB_DD_N_Seg"},
               {"DD_IMT", QStringLiteral("IsMissingTooth"), C::Check},
               {"DD_D_ND", QStringLiteral("Diagnosis"), C::Lookup, {}, "DBLCB_DD_D_ND"},
               {"DD_D_NS", QStringLiteral("Status"), C::Lookup, {}, "DBLCB_DD_D_NS"},
               {"DD_D_S_N_Sym", QStringLiteral("Severity"), C::Lookup, {}, "DBLCB_DD_D_S_N_Sym"},
               {"DD_D_DDate", QStringLiteral("DiagnosisDate")},
               {"DD_D_DTime", QStringLiteral("DiagnosisTime")},
               {"DD_D_Comment", QStringLiteral("Diagnosis Comment")},
               {"DD_Coment", QStringLiteral("Comment")}}),
         "TabSheet_P06_01", QStringLiteral(" [ DentalDiagnosis ] "));
    // The amount-of-abuse unit offers gr, a, d and mo. The record starts with gr for the amount
    // and mo for the duration.
    page(form(QStringLiteral("Den_"),
              {{"AbuseHistory_ST_N", QStringLiteral("SubstanceType"), C::Lookup},
               {"AbuseHistory_AOA_M", QStringLiteral("AmountOfAbuse")},
               {"AbuseHistory_AOA_U", QStringLiteral("AmountOfAbuse Unit"), C::Units,
                {QStringLiteral("gr"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("mo")}},
               {"AbuseHistory_S_Date", QStringLiteral("StartDate")},
               {"AbuseHistory_Q_Date", QStringLiteral("QuitDate")},
               {"AbuseHistory_AD_M", QStringLiteral("AbuseDuration")},
               {"AbuseHistory_AD_U", QStringLiteral("AbuseDuration Unit"), C::Units, ageUnits}}),
         "TabSheet_P06_02", QStringLiteral("[ AbuseHistory ] "));
    // Besides family history, this page also edits the DrugHistory columns of m_dental. Its drug
    // search box Edit6 feeds the medication combo DBLookupComboBox15.
    page(searchedPage(form(QStringLiteral("Den_"),
                           {{"FamilyHistory_C_N", QStringLiteral("Condition"), C::Lookup},
                            {"FamilyHistory_descr", QStringLiteral("Description")},
                            {"FamilyHistory_RP_N", QStringLiteral("RelatedPerson"), C::Lookup},
                            {"FamilyHistory_ICD", QStringLiteral("Is_CauseofDeath"), C::Check},
                            {"DrugHistory_NS",
                             QStringLiteral("DrugHistory Medication"),
                             C::Lookup,
                             {},
                             "DBLookupComboBox15"},
                            {"DrugHistory_N_Rote", QStringLiteral("DrugHistory Route"), C::Lookup}}),
                      drugSearch("Edit6", "DBLookupComboBox15")),
         "TabSheet_P06_03", QStringLiteral(" [ FamilyHistory ]"));
    page(form(QStringLiteral("Den_"),
              {{"N_Reaction", QStringLiteral("Reaction"), C::Lookup},
               {"N_ReactionCategory", QStringLiteral("ReactionCategory"), C::Lookup},
               {"N_CausativeAgent", QStringLiteral("CausativeAgent"), C::Lookup},
               {"N_CausativeAgentCategory", QStringLiteral("CausativeAgentCategory"), C::Lookup},
               {"N_Severity", QStringLiteral("Severity"), C::Lookup},
               {"Reaction_descr", QStringLiteral("Description")}}),
         "TabSheet_P06_04", QStringLiteral("[ AdverseReaction ]"));
    page(form(QStringLiteral("Den_"),
              {{"PastMedicalHistory_C_N", QStringLiteral("Condition"), C::Lookup},
               {"PastMedicalHistory_descr", QStringLiteral("Description")},
               {"PastMedicalHistory_DO", QStringLiteral("DateofOnset")},
               {"PastMedicalHistory_ODT_M", QStringLiteral("OnsetDurationToPresent")},
               {"PastMedicalHistory_ODT_U", QStringLiteral("OnsetDurationToPresent Unit"), C::Units, ageUnits}}),
         "TabSheet_P06_05", QStringLiteral("  [ PastMedicalHistory ]"));
    // The ordered drugs are entered into m_dentalDrugs.entry and collected as rows in
    // m_dentalDrugs.rows. Send_Dental_Case passes those rows to the message builder.
    page(buildOrderedDrugsPage(m_dentalDrugs, QStringLiteral("dental_drug_"), "E_S_Drug_Dental",
                               "DBG_Den_Drug",
                               {"DBLCB_dental_drug_ns", "DBLCB_dental_drug_N_Frequency",
                                "DBLCB_dental_drug_N_Route", "Edit4", "Edit3"},
                               "BB_Insert_dental_druge", "BB_del_dental_druge"),
         "TabSheet_P06_06", QStringLiteral("[ DrugeOrdered ]"));
    {
        // The form edits the same DrugHistory columns of m_dental as the family-history page, but
        // under the prefix Den7_. The grid below shows the rows of the separate m_dentalHistory
        // data set.
        auto* history = new QWidget;
        auto* hl = new QVBoxLayout(history);
        hl->setContentsMargins(0, 0, 0, 0);
        // The same columns as the family-history page, under names of their own.
        hl->addWidget(searchedPage(form(QStringLiteral("Den7_"), {{"DrugHistory_NS",
                                                                   QStringLiteral("Medication"),
                                                                   C::Lookup,
                                                                   {},
                                                                   "DBLCB_Dental_DrugHistory_NS"},
                                                                  {"DrugHistory_N_Rote",
                                                                   QStringLiteral("Routeofadministration"),
                                                                   C::Lookup,
                                                                   {},
                                                                   "DBLCB_Dental_DrugHistory_N_Rote"}}),
                                   drugSearch("E_Search_drug_dental", "DBLCB_Dental_DrugHistory_NS")));
        auto* grid = new DataGrid(m_dentalHistory, history);
        grid->setObjectName(QStringLiteral("DBG_Den_DH"));
        hl->addWidget(grid, 1);
        page(history, "TabSheet_P06_07", QStringLiteral("[ DrugHistory ]"));
    }
    page(new QWidget, "TabSheet_P06_08", QStringLiteral("8"));
    page(new QWidget, "TabSheet_P06_09", QStringLiteral("9"));

    // The foot row sits outside the scrolled sub-pages, so it stays visible whichever page is
    // open.
    auto* foot = new QHBoxLayout;
    // Clicking send asks for confirmation and then runs the whole send. The save button only
    // records on the application server, reusing the identifiers of the last result.
    auto* send = formButton(entry, "BB_CIS_SaveDentalCase", QStringLiteral("ثبت نسخه دندانپزشکی"));
    m_dentalCorrection = new QCheckBox(QStringLiteral("اصلاحی دندانپزشکی"), entry);
    m_dentalCorrection->setObjectName(QStringLiteral("CB_SaveDentalCase_Update_Paket"));
    auto* record = formButton(entry, "BB_SavaDB_SaveDentalCase", QStringLiteral("ذخیره"));
    record->setToolTip(QStringLiteral("Save Dental"));
    foot->addWidget(send);
    foot->addWidget(m_dentalCorrection);
    foot->addWidget(record);
    foot->addStretch(1);
    l->addLayout(foot);
    connect(send, &QPushButton::clicked, this, [this] { guarded([this] { BB_CIS_SaveDentalCaseClick(); }); });
    connect(record, &QPushButton::clicked, this, [this] { guarded([this] { BB_SavaDB_SaveDentalCaseClick(); }); });
    // Pairs each tooth and service name column with its code column, for the treatment side only.
    hintNamesAndCodes(*tab, *m_dental,
                      {{"DT_N_TN", "DT_C_TN"},
                       {"DT_N_Part", "DT_C_Part"},
                       {"DT_N_Seg", "DT_C_Seg"},
                       {"DT_T_NS", "DT_T_CS"}});
    return tab;
}

// Loads the lists the dental pages use and defines the dental data sets. It is safe to call again:
// loadCodedList skips any list that is already open or was already asked for, and the fields are
// added only while a data set is inactive. Send_Dental_Case calls it first, so a send works even
// if the tab was never set up.
void T_1063_behdasht_f::Active_CDS_And_Lookup_Dental() {
    for (int code : {331, 332, 333, 335, 337})
        loadCodedList(1538000 + code);
    loadCodedList(1847);
    for (int code : {314, 316, 318, 291, 292, 293, 294})
        loadCodedList(1538000 + code);
    // The drug lists come with the medication or referral tab; a dental visit may come first.
    for (int operation : {1833, 1837, 1838})
        loadCodedList(operation);
    // Runs only the first time. Later calls keep whatever the user has entered in the record.
    if (!m_dental->isActive()) {
        m_dental->addField(QStringLiteral("id_itm"), FieldType::Integer);
        m_dental->addField(QStringLiteral("id_hdr"), FieldType::Integer);
        for (const char* c : textColumns)
            m_dental->addField(QLatin1String(c), FieldType::Text,
                               QByteArray(c).endsWith("Date") || QByteArray(c).endsWith("_DO") ? 10
                               : QByteArray(c).endsWith("Time")                                 ? 8
                                                                                                : 50);
        for (const char* c : {"DT_IMT", "DD_IMT", "FamilyHistory_ICD"})
            m_dental->addField(QLatin1String(c), FieldType::Boolean);
        for (const char* c : {"DT_T_SC_M", "AbuseHistory_AOA_M", "AbuseHistory_AD_M", "PastMedicalHistory_ODT_M"})
            m_dental->addField(QLatin1String(c), FieldType::Float);
        for (const char* c : {"BasicInsuranceContribution", "PatientContribution", "TotalCharge"})
            m_dental->addField(QLatin1String(c), FieldType::Money);
        addLookupFields(*m_dental, dentalLookups());
        m_dental->open();
        // The record gets exactly one row. Every entry page edits this row and the message is
        // built from it.
        m_dental->append();
        // Dates come from the server's date, while times come from the local clock.
        const QString today = programState().serverDate;
        const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        for (const char* c : {"DT_T_SDate", "DT_T_EDate", "DD_D_DDate", "AbuseHistory_S_Date", "AbuseHistory_Q_Date",
                              "PastMedicalHistory_DO"})
            setValue(*m_dental, c, today);
        for (const char* c : {"DT_T_STime", "DT_T_ETime", "DD_D_DTime"})
            setValue(*m_dental, c, now);
        // The clinical values are the user's to give; only units and the service count start filled.
        setValue(*m_dental, "DT_T_SC_U", QStringLiteral("Each"));
        setValue(*m_dental, "DT_T_SC_M", QStringLiteral("1"));
        setValue(*m_dental, "AbuseHistory_AD_U", QStringLiteral("mo"));
        setValue(*m_dental, "AbuseHistory_AOA_U", QStringLiteral("gr"));
        setValue(*m_dental, "PastMedicalHistory_ODT_U", QStringLiteral("a"));
        // The missing-tooth flags start as "0", so an untouched check box sends false rather than
        // an empty value.
        for (const char* c : {"DT_IMT", "DD_IMT"})
            setValue(*m_dental, c, QStringLiteral("0"));
    }
    // The ordered-drug tables are set up on every call. This keeps them ready even when the record
    // above already exists.
    setupOrderedDrugs(m_dentalDrugs);
    // The drug-history grid table carries a row number vo and the header and item keys, along with
    // the medication and route codes and their lookups.
    if (!m_dentalHistory->isActive()) {
        m_dentalHistory->addField(QStringLiteral("id_itm"), FieldType::Integer);
        m_dentalHistory->addField(QStringLiteral("id_hdr"), FieldType::Integer);
        m_dentalHistory->addField(QStringLiteral("vo"), FieldType::Integer);
        m_dentalHistory->addField(QStringLiteral("DrugHistory_CS"));
        m_dentalHistory->addField(QStringLiteral("DrugHistory_C_Rote"));
        addLookupFields(*m_dentalHistory, drugHistoryLookups());
        m_dentalHistory->open();
    }
    // Brings the bound widgets and lookup combos back in line with the record after it may have
    // been created or filled.
    refreshEntry(*m_dentalBinder, m_dentalLookups);
}

// Nothing is sent unless the user confirms.
void T_1063_behdasht_f::BB_CIS_SaveDentalCaseClick() {
    if (interaction().askYesNo(QStringLiteral("   ثبت نسخه دندانپزشکی در سرور انجام شود ؟   ") + br))
        Send_Dental_Case();
}

// The send runs in this order. It sets up the lists and the record, checks that the dental sender
// identity is complete, prepares the patient, builds and logs the message, keeps the sent
// identifier, sends, keeps the result, and finally records the case on the application server. Any
// failed check shows its message and stops before anything is sent.
void T_1063_behdasht_f::Send_Dental_Case() {
    Active_CDS_And_Lookup_Dental();
    const NationalIdentity identity = readNationalIdentity();
    // caseRefusal receives the facility ID, dental system ID and institute name. A non-empty
    // answer is shown to the user and ends the send.
    if (const QString refusal = caseRefusal({{"FacilityID", identity.facilityId},
                                             {"DentalSystemID", identity.dentalSystemId},
                                             {"InstituteName", identity.instituteName}});
        !refusal.isEmpty())
        return interaction().showMessage(refusal);
    // Passing false skips the sender check in prepareSend, since the dental identity was already
    // checked above. The insurance, health identifier and patient lookup still run.
    if (!prepareSend(false))
        return;
    ExchangeValues& v = exchangeValues();
    QStringList log;
    // The builder appends its trace to log. The flag records whether the correction box is ticked.
    MessageSources from{m_hdr, m_person, v, identity, programState().serverDate, QTime::currentTime(),
                        m_dentalCorrection->isChecked(), &log};
    Held<RDentalCareMessageVO> message;
    // If building throws an Error, buildLogged writes the collected trace before rethrowing, so a
    // failed build still leaves its steps in the program log.
    buildLogged(log, [&] { buildDentalMessage(*message, from, *m_dental, *m_dentalDrugs.rows); });
    Write_Prog_Log(QStringLiteral("  "));
    logLines(log);
    // The identifier sent is the one a correction of this case names.
    takeSentIdentifier(message->Composition.Insurance.Data[0].SHEBAD);

    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("Send server CIS_SaveDentalCase ... "));
    Write_Prog_Log(QString());
    Held<RResultVO> result;
    // The sepas check box is passed through with the server and message. The result is filled for
    // the takeResult call that follows.
    const QString error = nationalService().saveDentalCase(m_srv, *message, m_sepas->isChecked(), *result);
    // The result is taken before the error is checked. The stored UIDs are therefore overwritten
    // even when the send failed, and the save button then works with whatever came back.
    takeResult(*result);
    logResult(error);
    if (!error.isEmpty())
        return interaction().showMessage(error);
    // A case the server did not record is not reported as done: the user is told it is only sent.
    if (Record_Dental_Case() <= 0)
        return interaction().showMessage(
            QStringLiteral(" نسخه دندانپزشکی به سرویس ملی فرستاده شد اما در سرور ثبت نشد "));
    // Shows the sent list and reloads it, so the new case appears before the acceptance message.
    m_dentalPages->setCurrentIndex(1);
    refreshSentList(5578);
    interaction().showMessage(acceptedMessage(*result));
}

// Records the case under operation 5575, using the session, the server date and the identifiers
// kept in the exchange values. Any result of zero or less becomes 0, so callers only need to test
// for a positive value.
int T_1063_behdasht_f::Record_Dental_Case() {
    const int result =
        execOperation(5575, dentalRecordParam(Login_Session(), programState().serverDate, exchangeValues()));
    return result > 0 ? result : 0;
}

// Records without sending. It relies on the identifiers the last send or result left in the
// exchange values, and switches to the sent list only when the record succeeds.
void T_1063_behdasht_f::BB_SavaDB_SaveDentalCaseClick() {
    if (Record_Dental_Case() > 0) {
        m_dentalPages->setCurrentIndex(1);
        refreshSentList(5578);
    }
}

} // namespace kv

/*
 * Builds fixed sample e-health messages from one shared set of test tables. Sample fills small
 * in-memory DataSets for the encounter header, the patient, two drug rows and an empty item table,
 * then points a MessageSources at them. Each public sample function either fills its message
 * directly with the set* helpers and fill*Block builders, or hands those tables to a build*Message
 * builder, so the sample goes through the same code as a real export. The referral, feedback and
 * dental samples add one more one-row table made of the shared clinical columns plus their own.
 * Only the identity passed in and, for the medication sample, the given HID change from call to
 * call.
 */
#include "ehealth/internal/benchsamples.h"

#include "core/data/dataset.h"
#include "ehealth/internal/prescriptionrules.h"
#include "ehealth/internal/referralrules.h"

#include <QTime>

namespace kv {

namespace {

// Shared by the header, drug, history and service rows so every date in a sample agrees; the same
// literal is also the server date given to MessageSources.
const char* const sampleDate = "1403/05/09";
// Every time field in the samples uses this text; the QTime on from.now is built separately and
// has to be changed together with it.
const char* const sampleTime = "09:30:00";

// A one-row table of the given columns and values.
void row(DataSet& table, const QList<std::pair<const char*, QString>>& values) {
    // texts collects the values in the order the fields are added, which is the order appendRecord
    // fills them.
    QStringList texts;
    for (const auto& [column, value] : values) {
        table.addField(QLatin1String(column));
        texts << value;
    }
    // All fields are added before open(); the single record is then appended and the cursor put on
    // it, so readers see its values at once.
    table.open();
    table.appendRecord(texts);
    table.first();
}

// Everything a sample is built from: the test patient, a test doctor and an earlier test message.
struct Sample {
    // Each table gets one row from row(); drugs later gets a second, and items keeps its columns
    // but no rows.
    DataSet header, person, drugs, items;
    // from keeps the addresses of header and person, so it is valid only while this Sample exists.
    MessageSources from;

    // correction is passed through to from.correction; the death certificate sample passes false
    // and every other sample passes true.
    Sample(const NationalIdentity& identity, bool correction) {
        row(header, {{"C_Diagnosis", "R51"},
                     {"N_Diagnosis", "Headache"},
                     {"C_Severity", "2"},
                     {"N_Severity", "Moderate"},
                     {"C_Status", "1"},
                     {"N_Status", "Final"},
                     {"sdate", sampleDate},
                     {"stime", sampleTime},
                     {"C_AdmissionType", "1"},
                     {"N_AdmissionType", "Outpatient"},
                     {"C_ReasonForEncounter", "N01"},
                     {"N_ReasonForEncounter", "Headache"},
                     {"C_ArrivalMode", "1"},
                     {"N_ArrivalMode", "Walk-in"},
                     {"AttendingDoctor_FirstName", "Test"},
                     {"AttendingDoctor_LastName", "Doctor"},
                     {"AttendingDoctor_Identifier_ID", "12345"},
                     {"AttendingDoctor_C_Specialty", "15105"},
                     {"AttendingDoctor_N_Specialty", "General"},
                     {"AttendingDoctor_C_Role", "1.1"},
                     {"AttendingDoctor_N_Role", "Physician"},
                     {"ExpiryDate_Prescription", "1403/06/09"},
                     {"Repeats", "2"}});
        // The person row's cp and values.selected_cp below are both 1.
        row(person, {{"cp", "1"},
                     {"Person_FirstName", "Test"},
                     {"Person_LastName", "Patient"},
                     {"Person_NationalCode", "0000000000"},
                     {"BirthDate_Year", "1360"},
                     {"BirthDate_Month", "1"},
                     {"BirthDate_Day", "1"},
                     {"Father_FirstName", "Father"},
                     {"PostalCode", "1111111111"},
                     {"FullAddress", "Tehran"},
                     {"HomeTel", "02100000000"},
                     {"MobileNumber", "09000000000"}});
        // Only header and person are linked into from; drugs and items are handed to the builders
        // separately by the sample functions.
        from.header = &header;
        from.person = &person;
        from.identity = identity;
        from.serverDate = QLatin1String(sampleDate);
        // The same moment as sampleTime, 9:30, kept as a QTime.
        from.now = QTime(9, 30);
        from.correction = correction;
        ExchangeValues& v = from.values;
        v.selected_cp = 1;
        v.insurer_code = QStringLiteral("1");
        v.insurer_name = QStringLiteral("Social security");
        v.insurer_box_code = QStringLiteral("1");
        v.insurer_box_name = QStringLiteral("Workers");
        v.insured_number = QStringLiteral("1234567890");
        v.insurance_expiry_text = QStringLiteral("1403/12/29");
        // Both the taken HID and the default identifier value use benchHid(); sampleMedication
        // replaces only taken_hid with the caller's HID.
        v.taken_hid = benchHid();
        v.default_id_issuer = QStringLiteral("TAMIN");
        v.default_id_assigner = QStringLiteral("TAMIN");
        v.default_id_value = benchHid();
        v.default_id_type = QStringLiteral("HID");
        v.default_composition_uid = QStringLiteral("00000000-0000-0000-0000-000000000001");
        v.default_patient_uid = QStringLiteral("00000000-0000-0000-0000-000000000002");
        // This column order fixes the order of the positional values in every later appendRecord
        // on drugs: 23 values, vo first, PatientInstruction last.
        row(drugs, {{"vo", "1"},
                    {"A_Date", sampleDate},
                    {"A_Time", sampleTime},
                    {"cs", "60889"},
                    {"ns", "Acetaminophen"},
                    {"C_Frequency", "229798009"},
                    {"N_Frequency", "Daily"},
                    {"C_Route", "386359008"},
                    {"N_Route", "Oral"},
                    {"LT_U", "d"},
                    {"LT_M", "5"},
                    {"TN", "10"},
                    {"DrugGenericName", "acetaminophen"},
                    {"descr", "after meals"},
                    {"tedad", "10"},
                    {"unit_", "Each"},
                    {"C_asNeeded", ""},
                    {"C_Priority", ""},
                    {"C_ReasonCode", ""},
                    {"C_BodySite", ""},
                    {"C_Method", ""},
                    {"Description", "sample"},
                    {"PatientInstruction", "after meals"}});
        // Second drug row, vo 2, given by position in the 23 columns above; its descr,
        // Description, PatientInstruction and the optional coded columns are empty.
        drugs.appendRecord({"2", sampleDate, sampleTime, "8524", "Aspirin", "229798009", "Daily", "386359008", "Oral",
                            "d", "5", "10", "aspirin", "", "10", "Each", "", "", "", "", "", "", ""});
        // items goes through row() only to get its six columns; emptyDataSet then drops the
        // placeholder record, so builders see the expected columns and zero items.
        row(items, {{"id_hdr", "0"}, {"cs", ""}, {"tedad", "1"}, {"unit_", "mg"}, {"AmountMax", "100"}, {"C_Role", ""}});
        items.emptyDataSet();
        // Puts the cursor back on the first drug row after the append, so readers start from vo 1.
        drugs.first();
    }
};

// The clinical columns the referral, feedback and dental rows share.
QList<std::pair<const char*, QString>> historyColumns() {
    // Returned by value and joined in historyRow, so each history table gets these columns first
    // and its own after them.
    return {{"CareAction_Sdate", sampleDate},
            {"CareAction_Stime", sampleTime},
            {"CareAction_Edate", sampleDate},
            {"CareAction_Etime", sampleTime},
            {"CareAction_C_ActionName", "602335"},
            {"CareAction_N_ActionName", "Visit"},
            {"CareAction_descr", "sample"},
            {"CareAction_TT_U", "h"},
            {"CareAction_TT_M", "1"},
            {"ClinicalFinding_AOO_U", "a"},
            {"ClinicalFinding_AOO_M", "27"},
            {"ClinicalFinding_NSF", "0"},
            {"ClinicalFinding_AOP_U", "a"},
            {"ClinicalFinding_AOP_M", "2"},
            {"ClinicalFinding_F_C", "77386006"},
            {"ClinicalFinding_F_N", "Finding"},
            {"ClinicalFinding_F_descr", "sample"},
            {"ClinicalFinding_Date_O", sampleDate},
            {"ClinicalFinding_Time_O", sampleTime},
            {"ClinicalFinding_C_Severity", "1"},
            {"ClinicalFinding_N_Severity", "Mild"},
            {"ClinicalFinding_R_Date", sampleDate},
            {"ClinicalFinding_R_Time", sampleTime},
            {"AbuseHistory_AD_U", "a"},
            {"AbuseHistory_AD_M", "2"},
            {"AbuseHistory_ST_C", "21919007"},
            {"AbuseHistory_ST_N", "Tobacco"},
            {"AbuseHistory_AOA_U", "gr"},
            {"AbuseHistory_AOA_M", "100"},
            {"AbuseHistory_S_Date", "1390/01/01"},
            {"AbuseHistory_Q_Date", "1400/01/01"},
            {"PastMedicalHistory_C_C", "R76.0"},
            {"PastMedicalHistory_C_N", "Condition"},
            {"PastMedicalHistory_descr", "sample"},
            {"PastMedicalHistory_DO", "1395/01/01"},
            {"PastMedicalHistory_ODT_U", "a"},
            {"PastMedicalHistory_ODT_M", "1"},
            {"FamilyHistory_C_C", "B71"},
            {"FamilyHistory_C_N", "Condition"},
            {"FamilyHistory_descr", "father"},
            {"FamilyHistory_RP_C", "4"},
            {"FamilyHistory_RP_N", "Father"},
            {"FamilyHistory_ICD", "0"},
            {"DrugHistory_CS", "60889"},
            {"DrugHistory_NS", "Acetaminophen"},
            {"DrugHistory_C_Rote", "386359008"},
            {"DrugHistory_N_Rote", "Oral"},
            {"C_Reaction", "56018004"},
            {"N_Reaction", "Rash"},
            {"C_ReactionCategory", "418634005"},
            {"N_ReactionCategory", "Allergy"},
            {"C_CausativeAgent", "65870"},
            {"N_CausativeAgent", "Penicillin"},
            {"C_CausativeAgentCategory", "410942007"},
            {"N_CausativeAgentCategory", "Drug"},
            {"C_Severity", "2"},
            {"N_Severity", "Moderate"},
            {"Reaction_descr", "sample"}};
}

// A one-row table of the shared clinical columns and the row's own.
void historyRow(DataSet& table, const QList<std::pair<const char*, QString>>& own) {
    // QList operator+ puts own after the shared list, so the table's field order is shared
    // columns, then the row's own.
    row(table, historyColumns() + own);
}

// Every sample provider gets the same name and Med_Council identifier; only the role code varies,
// and every caller here passes 1.1.
void sampleDoctor(RHealthcareProviderVO& doctor, const QString& role) {
    setKvText(doctor.FirstName, QStringLiteral("Test"));
    setKvText(doctor.LastName, QStringLiteral("Doctor"));
    setKvText(doctor.FullName, QStringLiteral("Test Doctor"));
    setIdentifier(doctor.Identifier, QStringLiteral("Med_Council"), QStringLiteral("12345"),
                  QStringLiteral("Med_Council"), QStringLiteral("Med_ID"));
    setCodedText(doctor.Role, role, QStringLiteral("thritaEHR.healthcareProvider.role"), QStringLiteral("Physician"));
}

// Sets a date element from the sampleDate constant with the text sample.
void sampleDate3(RDO_DATE& date) {
    setTextDate(date, QLatin1String(sampleDate), QStringLiteral("sample"));
}

// Service prescription identifiers reuse benchHid() under TAMIN and HID, the same issuer and type
// as the default identifier in Sample.
void sampleServiceIdentifier(RDO_IDENTIFIER& id) {
    setIdentifier(id, QStringLiteral("TAMIN"), benchHid(), QStringLiteral("TAMIN"), QStringLiteral("HID"));
}

} // namespace

// Fixed drug code for the drug inquiry.
QString benchDrugIrc() {
    return QStringLiteral("1228071506479572");
}

// The same value is the sample HID in Sample's exchange values and in the service prescription
// identifiers.
QString benchHid() {
    return QStringLiteral("1000000000000001");
}

void sampleDeathCertificate(RDeathCertificateMessageVO& message, const NationalIdentity& identity) {
    // The message is cleared before filling; this is the only sample built with correction false,
    // both in Sample and in the header.
    Clear(message);
    Sample s(identity, false);
    fillPersonBlock(message.Person, s.person);
    fillMessageHeader(message.MsgID, s.from, false);
    auto& c = message.Composition;
    setCodedText(c.SourceOfNotification, QStringLiteral("1"), QStringLiteral("thritaEHR.sourceofDeathNotification"),
                 QStringLiteral("Hospital"));
    // The registering organisation takes the caller's institute name and facility id, so this part
    // of the sample changes with the installation.
    setKvText(c.OrganizationRegistrer.Name, identity.instituteName);
    setIdentifier(c.OrganizationRegistrer.ID, QStringLiteral("MOHME_IT"), identity.facilityId,
                  QStringLiteral("MOHME_IT"), QStringLiteral("System_ID"));
    setCodedText(c.OrganizationRegistrer.Type_, QStringLiteral("4"), QStringLiteral("thritaEHR.organizationType"),
                 QStringLiteral("Clinic"));
    sampleDate3(c.CertificateIssueDate);
    setCodedText(c.DeathArea.NationalAreaCode, QStringLiteral("IR"), QStringLiteral("ISO_3166-1"),
                 QStringLiteral("Iran, Islamic Republic of"));
    // All four country divisions get the same coded value.
    for (RDO_CODED_TEXT* division : {&c.DeathArea.Province, &c.DeathArea.City, &c.DeathArea.Town,
                                     &c.DeathArea.District})
        setCodedText(*division, QStringLiteral("1"), QStringLiteral("CountryDivisions"), QStringLiteral("Tehran"));
    sampleDoctor(c.IndividualRegistrer, QStringLiteral("1.1"));
    sampleDoctor(c.BurialAttesterDetails, QStringLiteral("1.1"));
    setKvText(c.CertificateSerialNumber, QStringLiteral("1001"));
    sampleDate3(c.DeathDate);
    setTextTime(c.DeathTime, QLatin1String(sampleTime), QStringLiteral("sample"));
    setCodedText(c.DeathLocation, QStringLiteral("1"), QStringLiteral("thritaEHR.DeathLocation"),
                 QStringLiteral("Hospital"));
    // Count is set to the number of entries filled below; the causes array and the loop bound have
    // to change with it.
    c.CauseOfDeath.Count = 3;
    const char* causes[] = {"I21.9", "I10", "E11"};
    for (int i = 0; i < 3; ++i) {
        setCodedText(c.CauseOfDeath.Data[i].Cause, QLatin1String(causes[i]), QStringLiteral("ICD10"),
                     QLatin1String(causes[i]));
        setCodedText(c.CauseOfDeath.Data[i].Status, QStringLiteral("1"), QStringLiteral("thritaEHR.deathCauseStatus"),
                     QStringLiteral("Direct"));
        // Durations run 1, 2 and 3, each in unit mo, for the three causes in order.
        c.CauseOfDeath.Data[i].Duration2Death.Magnitude = i + 1;
        setKvText(c.CauseOfDeath.Data[i].Duration2Death.Unit_, QStringLiteral("mo"));
    }
    setKvText(c.Mother.FirstName, QStringLiteral("Mother"));
    setKvText(c.Mother.LastName, QStringLiteral("Patient"));
    // Brace initialisation by position, so each value goes to the struct member in the same place
    // in its declaration.
    c.Mother.BirthDate = {1, 1, 1340, nullptr};
    setCodedText(c.Mother.Gender, QStringLiteral("2"), QStringLiteral("thritaEHR.Gender"), QStringLiteral("Female"));
}

void sampleLaboratory(RLaboratoryPrescriptionsMessageVO& message, const NationalIdentity& identity) {
    Clear(message);
    // Here and in the rest of the samples the correction flag is true for both Sample and
    // fillMessageHeader.
    Sample s(identity, true);
    fillPersonBlock(message.Person, s.person);
    fillMessageHeader(message.MsgID, s.from, true);
    auto& c = message.Composition;
    fillDiagnosisBlock(c.Diagnosis, s.from, 3);
    fillAdmissionBlock(c.Admission, s.from, false, false);
    fillInsuranceBlock(c.Insurance, s.from, false, false);
    auto& p = c.ServicePrescriptions;
    setKvText(p.Note, QStringLiteral("sample"));
    setCodedText(p.Intent, QStringLiteral("order"), QStringLiteral("thritaEHR"), QStringLiteral("Order"));
    setCodedText(p.Category.Coding, QStringLiteral("1"), QStringLiteral("thritaEHR"), QStringLiteral("Laboratory"));
    setCodedText(p.Priority, QStringLiteral("1"), QStringLiteral("thritaEHR"), QStringLiteral("Routine"));
    setCodedText(p.Specimen.SpecimenTissueType, QStringLiteral("119297000"), QStringLiteral("SNOMEDCT"),
                 QStringLiteral("Blood"));
    setCodedText(p.Specimen.AdequacyForTesting, QStringLiteral("1"), QStringLiteral("thritaEHR"),
                 QStringLiteral("Adequate"));
    setCodedText(p.Specimen.CollectionProcedure, QStringLiteral("1"), QStringLiteral("SNOMEDCT"),
                 QStringLiteral("Venipuncture"));
    sampleDate3(p.Specimen.DateofCollection);
    setTextTime(p.Specimen.TimeofCollection, QLatin1String(sampleTime), QStringLiteral("sample"));
    setKvText(p.Specimen.SpecimenIdentifier, QStringLiteral("S-1"));
    fillPrescriber(p.Prescriber, s.header);
    // Positional braces again, so the order follows the declaration of the struct's members.
    p.IssueDateTime = {9, 9, nullptr, 30, 5, 0, 1403};
    sampleServiceIdentifier(p.ePrescriptionID);
    // Count 4 matches the four test codes; each order also gets exactly one AsNeeded and one
    // ReasonCode entry with the same diagnosis.
    p.Orders.Count = 4;
    const char* tests[] = {"2345-7", "718-7", "2160-0", "2093-3"};
    for (int i = 0; i < 4; ++i) {
        auto& order = p.Orders.Data[i];
        setCodedText(order.Service, QLatin1String(tests[i]), QStringLiteral("LNC"), QLatin1String(tests[i]));
        order.ServiceAmount = 1;
        order.AsNeeded.Count = 1;
        setCodedText(order.AsNeeded.Data[0].Coding, QStringLiteral("R51"), QStringLiteral("ICD10"),
                     QStringLiteral("Headache"));
        order.ReasonCode.Count = 1;
        setCodedText(order.ReasonCode.Data[0].Coding, QStringLiteral("R51"), QStringLiteral("ICD10"),
                     QStringLiteral("Headache"));
        setKvText(order.Note, QStringLiteral("sample"));
        setKvText(order.PatientInstruction, QStringLiteral("fasting"));
    }
    setTextDate(p.ExpiryDate, QStringLiteral("1403/06/09"), QStringLiteral("sample"));
    // Set directly, to the same value as the Repeats column of the header row.
    p.Repeats = 2;
}

// Same frame as the laboratory sample, with one order, and admission and insurance filled before
// the diagnosis.
void sampleImaging(RImagingPrescriptionsMessageVO& message, const NationalIdentity& identity) {
    Clear(message);
    Sample s(identity, true);
    fillPersonBlock(message.Person, s.person);
    fillMessageHeader(message.MsgID, s.from, true);
    auto& c = message.Composition;
    fillAdmissionBlock(c.Admission, s.from, false, false);
    fillInsuranceBlock(c.Insurance, s.from, false, false);
    fillDiagnosisBlock(c.Diagnosis, s.from, 3);
    auto& p = c.ServicePrescriptions;
    setKvText(p.Note, QStringLiteral("sample"));
    setCodedText(p.Priority, QStringLiteral("1"), QStringLiteral("thritaEHR"), QStringLiteral("Routine"));
    fillPrescriber(p.Prescriber, s.header);
    p.IssueDateTime = {9, 9, nullptr, 30, 5, 0, 1403};
    sampleServiceIdentifier(p.ePrescriptionID);
    // One order, with one service detail and one anatomical location.
    p.Orders.Count = 1;
    auto& order = p.Orders.Data[0];
    setCodedText(order.Service, QStringLiteral("700525"), QStringLiteral("RVU3"), QStringLiteral("Chest X-ray"));
    order.ServiceDetail.Count = 1;
    setCodedText(order.ServiceDetail.Data[0].Coding, QStringLiteral("116152004"), QStringLiteral("SNOMEDCT"),
                 QStringLiteral("View"));
    order.AnatomicalLocation.Count = 1;
    setCodedText(order.AnatomicalLocation.Data[0].BodySite, QStringLiteral("3865001"), QStringLiteral("SNOMEDCT"),
                 QStringLiteral("Chest"));
    setCodedText(order.AnatomicalLocation.Data[0].Laterality, QStringLiteral("81654009"), QStringLiteral("SNOMEDCT"),
                 QStringLiteral("Both"));
    setKvText(order.Note, QStringLiteral("sample"));
    setKvText(order.PatientInstruction, QStringLiteral("sample"));
    setTextDate(p.ExpiryDate, QStringLiteral("1403/06/09"), QStringLiteral("sample"));
}

// The message is not cleared or filled here: buildMedicationMessage makes all of it from from, the
// two drug rows and the empty items table.
void sampleMedication(RMedicationPrescriptionsMessageVO& message, const NationalIdentity& identity,
                      const QString& takenHid) {
    Sample s(identity, true);
    // The caller's HID replaces benchHid() as the taken HID; the default identifier value still
    // uses benchHid().
    s.from.values.taken_hid = takenHid;
    buildMedicationMessage(message, s.from, s.drugs, s.items);
}

void samplePatientBill(RPatientBillMessageVO& message, const NationalIdentity& identity) {
    Clear(message);
    Sample s(identity, true);
    fillPersonBlock(message.Person, s.person);
    fillMessageHeader(message.MsgID, s.from, true);
    auto& c = message.Composition;
    // The last flag is true here, while the prescription samples pass false.
    fillAdmissionBlock(c.Admission, s.from, false, true);
    sampleDate3(c.Discharge.DischargeDate);
    setTextTime(c.Discharge.DischargeTime, QLatin1String(sampleTime), QStringLiteral("sample"));
    setCodedText(c.Discharge.ConditionOnDischarge, QStringLiteral("1"), QStringLiteral("thritaEHR"),
                 QStringLiteral("Improved"));
    auto& sum = c.BillSummary;
    setCodedText(sum.Insurer, QStringLiteral("1"), QStringLiteral("thritaEHR.Insurer"), QStringLiteral("Social security"));
    setCodedText(sum.InsurerBox, QStringLiteral("1"), QStringLiteral("thritaEHR.InsuranceBox"), QStringLiteral("Workers"));
    // Units are set first, then magnitudes; the totals add up as 1400 + 600 = 2000.
    for (RDO_QUANTITY* q : {&sum.TotalBasicInsuranceContribution, &sum.TotalPatientContribution, &sum.TotalCharge})
        setKvText(q->Unit_, QStringLiteral("Rial"));
    sum.TotalBasicInsuranceContribution.Magnitude = 1400;
    sum.TotalPatientContribution.Magnitude = 600;
    sum.TotalCharge.Magnitude = 2000;
    sum.HospitalAccreditation = 1;
    setCodedText(sum.MedicalRecordType, QStringLiteral("1"), QStringLiteral("thritaEHR"), QStringLiteral("Outpatient"));
    // Two summary groups and two bill services are filled in one loop, with index i pairing group
    // i and service i.
    sum.ServiceGroupRow.Count = 2;
    c.BillServices.Count = 2;
    for (int i = 0; i < 2; ++i) {
        auto& group = sum.ServiceGroupRow.Data[i];
        // Service type 20 for i = 0 and 21 for i = 1, used by both the group and its service.
        setCodedText(group.ServiceType, QString::number(20 + i), QStringLiteral("thritaEHR.serviceType"),
                     QStringLiteral("Service"));
        group.ServiceCount.Magnitude = 1;
        // Each group has 700 + 300 = 1000, and the two groups together give the summary's 1400,
        // 600 and 2000.
        group.TotalCharge.Magnitude = 1000;
        group.BasicInsuranceContribution.Magnitude = 700;
        group.PatientContribution.Magnitude = 300;
        auto& service = c.BillServices.Data[i];
        setCodedText(service.Service, QStringLiteral("602335"), QStringLiteral("RVU3"), QStringLiteral("Visit"));
        sampleDate3(service.StartDate);
        sampleDate3(service.EndDate);
        setTextTime(service.StartTime, QLatin1String(sampleTime), QStringLiteral("sample"));
        setTextTime(service.EndTime, QLatin1String(sampleTime), QStringLiteral("sample"));
        setCodedText(service.ServiceType, QString::number(20 + i), QStringLiteral("thritaEHR.serviceType"),
                     QStringLiteral("Service"));
        service.ServiceCount.Magnitude = 1;
        setKvText(service.ServiceCount.Unit_, QStringLiteral("Each"));
        for (RDO_QUANTITY* q : {&service.TotalCharge, &service.BasicInsuranceContribution, &service.PatientContribution})
            setKvText(q->Unit_, QStringLiteral("Rial"));
        service.TotalCharge.Magnitude = 1000;
        service.BasicInsuranceContribution.Magnitude = 700;
        service.PatientContribution.Magnitude = 300;
        sampleDoctor(service.ServiceProvider, QStringLiteral("1.1"));
    }
    // Insurance is a list in this message, with one entry filled with the flags true and false.
    c.Insurance.Count = 1;
    fillInsuranceBlock(c.Insurance.Data[0], s.from, true, false);
    fillDiagnosisBlock(c.Diagnosis, s.from, 3);
}

void sampleReferralCase(RReferralCaseMessageVO& message, const NationalIdentity& identity) {
    Sample s(identity, true);
    // A local table with one row: the shared history columns plus the referral's vitals and
    // referral fields; it exists only for this call.
    DataSet referral;
    historyRow(referral, {{"ObservationDate", sampleDate},
                          {"ObservationTime", sampleTime},
                          {"Pulse_Present", "1"},
                          {"Pulse_Rate_Mag", "95"},
                          {"Pulse_Reg_C", "275954009"},
                          {"Pulse_ClinicalDescription", "sample"},
                          {"WaistHip_WC_Mag", "110"},
                          {"WaistHip_HC_Mag", "65"},
                          {"HeightWeight_H_M", "175"},
                          {"HeightWeight_W_M", "93"},
                          {"VS_PulseRate_M", "95"},
                          {"VS_RespiratoryRate_M", "16"},
                          {"VS_Temp_M", "37"},
                          {"VS_TL_C", "164292006"},
                          {"BP_SBP_M", "120"},
                          {"BP_DBP_M", "80"},
                          {"BP_Pos_C", "163035008"},
                          {"ReferredDate", sampleDate},
                          {"ReferredTime", sampleTime},
                          {"Referred_descr", "sample"},
                          {"C_ReferredReason", "3"},
                          {"C_ReferredType", "1"},
                          {"ReferredFacility_Name", "Sample hospital"},
                          {"ReferredFacility_ID", identity.facilityId},
                          {"ReferredFacility_C_Type_", "4"},
                          {"ReferredProvider_FN", "Test"},
                          {"ReferredProvider_LN", "Doctor"},
                          {"ReferredProvider_ID", "12345"},
                          {"ReferredProvider_CS", "15105"},
                          {"ReferredProvider_CR", "1.1"}});
    // The builder reads the referral row together with the two drug rows of the Sample.
    buildReferralCaseMessage(message, s.from, referral, s.drugs);
}

void sampleReferralFeedback(RReferralFeedbackMessageVO& message, const NationalIdentity& identity) {
    Sample s(identity, true);
    DataSet referral;
    historyRow(referral, {{"FollowupPlan_Type_C", "1"},
                          {"FollowupPlan_NE_Date", "1403/05/14"},
                          {"FollowupPlan_NE_Time", sampleTime},
                          {"FollowupPlan_NE_U", "d"},
                          {"FollowupPlan_NE_M", "5"},
                          {"FollowupPlan_descr", "sample"},
                          {"ReferringDoctor_FN", "Test"},
                          {"ReferringDoctor_LN", "Doctor"},
                          {"ReferringDoctor_ID", "12345"},
                          {"ReferringDoctor_CS", "15105"}});
    // A third drug row, vo 3, added to the Sample's drugs; its generic name, descr and the
    // trailing optional fields are empty.
    s.drugs.appendRecord({"3", sampleDate, sampleTime, "60889", "Acetaminophen", "229798009", "Daily", "386359008",
                          "Oral", "d", "3", "6", "", "", "6", "Each", "", "", "", "", "", "", ""});
    buildReferralFeedbackMessage(message, s.from, referral, s.drugs);
}

void sampleDentalCase(RDentalCareMessageVO& message, const NationalIdentity& identity) {
    Sample s(identity, true);
    DataSet dental;
    // The DT_ and DD_ columns both name tooth 23 and segment MOD; the charges match one bill
    // service, 700 + 300 = 1000.
    historyRow(dental, {{"DT_C_TN", "23"},
                        {"DT_C_Part", "85077000"},
                        {"DT_C_Seg", "MOD"},
                        {"DT_IMT", "0"},
                        {"DT_T_CS", "D2140"},
                        {"DT_T_SC_U", "Each"},
                        {"DT_T_SC_M", "1"},
                        {"DT_T_SDate", sampleDate},
                        {"DT_T_STime", sampleTime},
                        {"DT_T_EDate", sampleDate},
                        {"DT_T_ETime", sampleTime},
                        {"DT_T_C_ST", "20"},
                        {"DT_T_SP_FN", "Test"},
                        {"DT_T_SP_LN", "Dentist"},
                        {"DT_T_SP_ID", "12345"},
                        {"DT_T_SP_CS", "151212"},
                        {"DT_T_SP_CR", "1.4"},
                        {"DT_T_Comment", "sample"},
                        {"BasicInsuranceContribution", "700"},
                        {"PatientContribution", "300"},
                        {"TotalCharge", "1000"},
                        {"DD_C_TN", "23"},
                        {"DD_C_Part", "75628001"},
                        {"DD_C_Seg", "MOD"},
                        {"DD_IMT", "0"},
                        {"DD_D_CD", "K02.3"},
                        {"DD_D_CS", "3"},
                        {"DD_D_DDate", sampleDate},
                        {"DD_D_DTime", sampleTime},
                        {"DD_D_S_C_Sym", "4"},
                        {"DD_D_Comment", "sample"},
                        {"DD_Coment", "sample"}});
    // As in the referral samples, the builder makes the whole message from from, the dental row
    // and the drug rows.
    buildDentalMessage(message, s.from, dental, s.drugs);
}

} // namespace kv

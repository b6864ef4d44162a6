/*
 * Tests the exchange helpers of the ehealth module. They read a sender's answer text into an
 * RResultVO, build SQL-style parameter texts for referral, dental and referred-person records, and
 * fill the feedback, dental and referral-case messages from DataSet rows plus a MessageSources.
 * The Feedback fixture fills header, person, referral and drug sets and the fixed identities and
 * exchange values. Dental and ReferralCase build on it and add their own columns. Further tests
 * send a built message through a FakeNationalService and compare the referral-case XML, byte for
 * byte, with a golden file.
 */
#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "ehealth/ehealth.h"
#include "ehealth/internal/prescriptionrules.h"
#include "ehealth/internal/referralrules.h"
#include "ehealth/internal/referralxml.h"
#include "tests/support/fakenationalservice.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The four text fields of an RResultVO as QStrings, so one case can be compared field by field.
struct Parsed {
    QString composition, error, message, patient;
};

// Parses into a fresh Held result and copies the fields out in the member order of Parsed, which
// the brace list must keep.
Parsed parsed(const QString& answer) {
    Held<RResultVO> result;
    parseResultVO(answer, *result);
    return {kvQString(result->CompositionUID), kvQString(result->ErrorMessage), kvQString(result->MessageUID),
            kvQString(result->PatientUID)};
}

} // namespace

// A line that starts with no known label continues the previous field, keeping its CR LF break.
// Only the lowercase label patientUID is recognised, so in the last case the "PatientUID:" line
// becomes part of MessageUID and the patient stays empty.
TEST(SenderAnswer, ReadsTheFourBlocks) {
    const struct {
        const char* name;
        QString answer;
        Parsed expected;
    } cases[] = {
        {"four one-line blocks",
         "CompositionUID: abc\r\nErrorMessage: \r\nMessageUID: def\r\npatientUID: ghi\r\n",
         {"abc", "", "def", "ghi"}},
        {"a two-line error keeps its break",
         "CompositionUID: abc\r\nErrorMessage: first line\r\nsecond line\r\nMessageUID: def\r\npatientUID: ghi\r\n",
         {"abc", "first line\r\nsecond line", "def", "ghi"}},
        {"lines before the first label are not read",
         "started\r\nCompositionUID: abc\r\nErrorMessage: x\r\nMessageUID: def\r\npatientUID: ghi",
         {"abc", "x", "def", "ghi"}},
        {"a missing label leaves only its own field empty",
         "CompositionUID: abc\r\nMessageUID: def\r\npatientUID: ghi\r\n",
         {"abc", "", "def", "ghi"}},
        {"an empty answer", "", {"", "", "", ""}},
        {"a patient label of another case is not taken",
         "CompositionUID: abc\r\nErrorMessage: \r\nMessageUID: def\r\nPatientUID: ghi\r\n",
         {"abc", "", "def\r\nPatientUID: ghi", ""}},
    };
    // SCOPED_TRACE tags each failure with the case name, since all cases run through the same four
    // EXPECT lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parsed(c.answer);
        EXPECT_EQ(p.composition, c.expected.composition);
        EXPECT_EQ(p.error, c.expected.error);
        EXPECT_EQ(p.message, c.expected.message);
        EXPECT_EQ(p.patient, c.expected.patient);
    }
}

// The earlier "old" text does not survive: an answer whose ErrorMessage line is empty leaves the
// field empty after parsing.
TEST(SenderAnswer, ReplacesWhatTheResultHeld) {
    Held<RResultVO> result;
    setKvText(result->ErrorMessage, "old");
    parseResultVO("CompositionUID: abc\r\nErrorMessage: \r\nMessageUID: def\r\npatientUID: ghi\r\n", *result);
    EXPECT_EQ(kvQString(result->ErrorMessage), "");
}

// The prefix comes first, then 'big_str', a run of '0' placeholders with the date third, the four
// default identifier parts and the three default UIDs. The referral and dental texts differ only
// in the sixth value after the prefix: '0' for the referral, selected_cp (41) for the dental.
TEST(ReferralRecords, ParameterTexts) {
    LoginSession s;
    s.sessionPrefix = "'TOK','12','1','2','PC','Machine#IP','mid'";
    ExchangeValues v;
    v.selected_cp = 41;
    v.default_id_issuer = "ISS";
    v.default_id_assigner = "ASG";
    v.default_id_type = "HID";
    v.default_id_value = "H1";
    v.default_composition_uid = "C1";
    v.default_message_uid = "M1";
    v.default_patient_uid = "P1";

    const QString referral = referralRecordParam(s, "1402/05/10", v);
    EXPECT_EQ(referral, s.sessionPrefix + ",'big_str','0','1402/05/10','0','0','0','0','0','ISS','ASG','HID','H1',"
                                          "'C1','M1','P1'");
    // Commas plus one gives 22 values, seven in the prefix and fifteen after it. The count is
    // right only while no value itself holds a comma.
    EXPECT_EQ(referral.count(u',') + 1, 22);

    const QString dental = dentalRecordParam(s, "1402/05/10", v);
    EXPECT_EQ(dental, s.sessionPrefix + ",'big_str','0','1402/05/10','0','0','41','0','0','ISS','ASG','HID','H1',"
                                        "'C1','M1','P1'");
    EXPECT_EQ(dental.count(u',') + 1, 22);
}

TEST(ReferralRecords, SixteenOrderedDrugsAtMost) {
    // The refusal text is empty from 0 up to and including 16 drugs, and non-empty from 17 on,
    // where it names the count it refused.
    EXPECT_TRUE(orderedDrugsRefusal(0).isEmpty());
    EXPECT_TRUE(orderedDrugsRefusal(16).isEmpty());
    EXPECT_FALSE(orderedDrugsRefusal(17).isEmpty());
    EXPECT_TRUE(orderedDrugsRefusal(17).contains("17"));
}

namespace {

// Adds the columns, opens the set, appends each row as strings, then goes back to the first
// record, so the record a builder reads as current is the first row.
void fill(DataSet& table, const QStringList& columns, const QList<QStringList>& rows) {
    for (const QString& c : columns)
        table.addField(c);
    table.open();
    for (const QStringList& row : rows)
        table.appendRecord(row);
    table.first();
}

// Returns Value, Terminology_id and Coded_string in that order, the order every expected coded
// list below is written in.
QStringList coded(const RDO_CODED_TEXT& c) {
    return {kvQString(c.Value), kvQString(c.Terminology_id), kvQString(c.Coded_string)};
}

// Returns Issuer, Assigner, ID and Type_ in that order. setIdentifier takes its arguments as
// Assigner, ID, Issuer and Type instead, as the dump and XML tests show.
QStringList identifier(const RDO_IDENTIFIER& i) {
    return {kvQString(i.Issuer), kvQString(i.Assigner), kvQString(i.ID), kvQString(i.Type_)};
}

// A fixture shared by the message builders. header holds the visit diagnosis and attending doctor,
// person holds the patient, referral holds one wide clinical row, and drugs holds two ordered
// items. sources points at header and person and carries the fixed server date, clock, identities
// and exchange values that every build reads.
class Feedback : public ::testing::Test {
protected:
    void SetUp() override {
        fill(header,
             {"C_Diagnosis", "N_Diagnosis", "C_Severity", "N_Severity", "C_Status", "N_Status", "sdate", "stime",
              "C_AdmissionType", "N_AdmissionType", "C_ReasonForEncounter", "N_ReasonForEncounter",
              "AttendingDoctor_FirstName", "AttendingDoctor_LastName", "AttendingDoctor_Identifier_ID",
              "AttendingDoctor_C_Specialty", "AttendingDoctor_N_Specialty", "AttendingDoctor_C_Role",
              "AttendingDoctor_N_Role"},
             {{"G44", "Headache", "2", "Moderate", "3", "Final", "1403/05/09", "14:30:45", "1", "Outpatient", "N01",
               "Headache", "Sara", "Karimi", "M-1", "S1", "Neurology", "R1", "Attending"}});
        fill(person, {"cp", "Person_FirstName", "Person_LastName", "Person_NationalCode", "BirthDate_Year",
                      "BirthDate_Month", "BirthDate_Day"},
             {{"41", "Ali", "Rezaei", "0012345678", "1360", "4", "12"}});
        // Kept as column/value pairs so each value sits beside its column name; the loop below
        // splits them into the two parallel lists that fill needs. ClinicalFinding_AOP_M is empty
        // on purpose: the build is expected to turn it into magnitude 0 rather than refuse it.
        const QList<std::pair<QString, QString>> row = {
            {"FollowupPlan_Type_C", "FP1"}, {"FollowupPlan_Type_N", "Visit"},
            {"FollowupPlan_NE_Date", "1403/06/01"}, {"FollowupPlan_NE_Time", "08:15:00"},
            {"FollowupPlan_NE_M", "2"}, {"FollowupPlan_NE_U", "wk"}, {"FollowupPlan_descr", "come back"},
            {"CareAction_Sdate", "1403/05/09"}, {"CareAction_Stime", "10:00:00"},
            {"CareAction_Edate", "1403/05/09"}, {"CareAction_Etime", "10:30:00"},
            {"CareAction_C_ActionName", "901"}, {"CareAction_N_ActionName", "Visit"},
            {"CareAction_descr", "examined"}, {"CareAction_TT_M", "30"}, {"CareAction_TT_U", "min"},
            {"ClinicalFinding_AOO_M", "40"}, {"ClinicalFinding_AOO_U", "a"}, {"ClinicalFinding_NSF", "1"},
            {"ClinicalFinding_AOP_M", ""}, {"ClinicalFinding_AOP_U", "d"},
            {"ClinicalFinding_F_C", "R51"}, {"ClinicalFinding_F_N", "Headache"},
            {"ClinicalFinding_F_descr", "typed finding"}, {"ClinicalFinding_Date_O", "1403/05/01"},
            {"ClinicalFinding_Time_O", "07:00:00"}, {"ClinicalFinding_C_Severity", "3"},
            {"ClinicalFinding_N_Severity", "Severe"},
            {"AbuseHistory_AD_M", "2"}, {"AbuseHistory_AD_U", "a"}, {"AbuseHistory_ST_C", "S9"},
            {"AbuseHistory_ST_N", "Tobacco"}, {"AbuseHistory_AOA_M", "1.5"}, {"AbuseHistory_AOA_U", "gr"},
            {"AbuseHistory_S_Date", "1390/01/01"}, {"AbuseHistory_Q_Date", "1400/01/01"},
            {"ReferringDoctor_FN", "Reza"}, {"ReferringDoctor_LN", "Ahmadi"}, {"ReferringDoctor_ID", "M-9"},
            {"ReferringDoctor_CS", "S2"}, {"ReferringDoctor_NS", "General"}, {"ReferringDoctor_CR", "R9"},
            {"PastMedicalHistory_C_C", "I10"}, {"PastMedicalHistory_C_N", "Hypertension"},
            {"PastMedicalHistory_descr", "since youth"}, {"PastMedicalHistory_DO", "1395/02/02"},
            {"PastMedicalHistory_ODT_M", "8"}, {"PastMedicalHistory_ODT_U", "a"},
            {"FamilyHistory_C_C", "E11"}, {"FamilyHistory_C_N", "Diabetes"}, {"FamilyHistory_descr", "father"},
            {"FamilyHistory_RP_C", "F"}, {"FamilyHistory_RP_N", "Father"}, {"FamilyHistory_ICD", "0"},
            {"DrugHistory_CS", "2001"}, {"DrugHistory_NS", "Aspirin"}, {"DrugHistory_C_Rote", "PO"},
            {"DrugHistory_N_Rote", "Oral"}};
        QStringList columns, values;
        for (const auto& [c, value] : row) {
            columns << c;
            values << value;
        }
        fill(referral, columns, {values});
        // TN holds 2.5 and 3.5, and the build is expected to give 2 and 4. The second drug leaves
        // DrugGenericName and descr empty.
        fill(drugs, {"vo", "A_Date", "A_Time", "cs", "ns", "C_Frequency", "N_Frequency", "C_Route", "N_Route", "LT_U",
                     "LT_M", "TN", "DrugGenericName", "descr"},
             {{"1", "1403/05/09", "11:00:00", "3001", "Propranolol", "F1", "Daily", "PO", "Oral", "d", "30", "2.5",
               "propranolol", "after meals"},
              {"2", "1403/05/09", "11:00:00", "3002", "Ibuprofen", "F2", "Twice", "PO", "Oral", "d", "5", "3.5", "", ""}});
        // header and person are handed over by pointer. Both are fixture members, so they outlive
        // every build in the test.
        sources.header = &header;
        sources.person = &person;
        sources.serverDate = "1403/05/09";
        // A fixed clock keeps the admission time steady: the feedback test expects hour 12 from
        // it, not the header's stime.
        sources.now = QTime(12, 5, 7);
        sources.identity.facilityId = "FAC";
        sources.identity.systemId = "SYS";
        sources.identity.feedbackSystemId = "FEEDBACK-SYS";
        sources.identity.committerNationalCode = "0099";
        sources.identity.instituteName = "Clinic";
        ExchangeValues& v = sources.values;
        v.selected_cp = 41;
        v.default_id_issuer = "TAMIN";
        v.default_id_assigner = "TAMIN-A";
        v.default_id_value = "REF-1";
        v.default_id_type = "HID";
        // The default composition and patient UIDs appear in a message only when
        // sources.correction is set; otherwise MsgID leaves both empty.
        v.default_composition_uid = "C-OLD";
        v.default_patient_uid = "P-OLD";
        // taken_hid feeds the insurance SHEBAD identifier, while the default_id_* values feed the
        // feedback ReferralID.
        v.taken_hid = "HID-NEW";
        v.insurer_code = "1";
        v.insurer_name = "Social security";
        // The expiry text is not zero-padded, and the build is expected to split it into separate
        // year, month and day numbers.
        v.insurance_expiry_text = "1403/5/9";
    }

    DataSet header, person, referral, drugs;
    MessageSources sources;
};

} // namespace

TEST_F(Feedback, AnswersTheReferralTheDefaultIdsName) {
    Held<RReferralFeedbackMessageVO> m;
    buildReferralFeedbackMessage(*m, sources, referral, drugs);
    // The assertions follow the build's order: message header, referral id, follow-up, care
    // action, finding, abuse, admission, histories, diagnosis, drugs and insurance.
    const auto& c = m->Composition;

    EXPECT_EQ(kvQString(m->xmlns), QLatin1String(kMinistryNamespace));
    EXPECT_EQ(kvQString(m->Person.FirstName), "Ali");
    EXPECT_TRUE(m->MsgID.IS_Queriable);
    EXPECT_EQ(identifier(m->MsgID.SystemID), QStringList({"MOHME_IT", "MOHME_IT", "FEEDBACK-SYS", "System_ID"}));
    EXPECT_EQ(identifier(m->MsgID.HealthCareFacilityID), QStringList({"MOHME_IT", "MOHME_IT", "FAC", "Org_ID"}));
    // Without a correction, the committer ID and both UIDs stay empty even though sources hold a
    // committer code and default UIDs.
    EXPECT_EQ(kvQString(m->MsgID.Committer.Identifier.ID), "");
    EXPECT_EQ(kvQString(m->MsgID.PatientUID), "");
    EXPECT_EQ(kvQString(m->MsgID.CompositionUID), "");

    // ReferralID takes the four default_id_* values, shown here in identifier order: issuer,
    // assigner, ID, type.
    EXPECT_EQ(identifier(c.ReferralID), QStringList({"TAMIN", "TAMIN-A", "REF-1", "HID"}));

    EXPECT_EQ(coded(c.FollowupPlan.Type_), QStringList({"Visit", "thritaEHR.FollowupPlanType", "FP1"}));
    EXPECT_EQ(c.FollowupPlan.NextEncounterTime.Hour, 8);
    EXPECT_EQ(c.FollowupPlan.NextEncounterTime.Minute, 15);
    EXPECT_EQ(c.FollowupPlan.NextEncounterTime.Second, 0);
    EXPECT_EQ(c.FollowupPlan.NextEncounter.Magnitude, 2);
    EXPECT_EQ(kvQString(c.FollowupPlan.NextEncounter.Unit_), "wk");

    ASSERT_EQ(c.CareAction.Count, 1);
    EXPECT_EQ(coded(c.CareAction.Data[0].ActionName), QStringList({"Visit", "RVU3", "901"}));
    EXPECT_EQ(c.CareAction.Data[0].EndTime.Minute, 30);

    ASSERT_EQ(c.ClinicalFinding.Count, 1);
    const auto& finding = c.ClinicalFinding.Data[0];
    EXPECT_EQ(coded(finding.Finding), QStringList({"Headache", "ICD10", "R51"}));
    EXPECT_EQ(kvQString(finding.Description), "typed finding");
    EXPECT_EQ(coded(finding.Severity.Symbol), QStringList({"Severe", "thritaEHR.OrdinalTerm", "3"}));
    EXPECT_EQ(finding.Severity.Value, 3);
    EXPECT_TRUE(finding.NillSignificant);
    EXPECT_EQ(finding.OnsetDuration2Present.Magnitude, 0); // an empty amount
    // The feedback row has no ClinicalFinding_R_Date column, so the resolution date stays all
    // zero.
    EXPECT_EQ(finding.ResolutionDate.Year, 0);

    ASSERT_EQ(c.AbuseHistory.Count, 1);
    EXPECT_EQ(coded(c.AbuseHistory.Data[0].SubstanceType), QStringList({"Tobacco", "snomedct", "S9"}));
    EXPECT_EQ(c.AbuseHistory.Data[0].AmountOfAbuse.Magnitude, 1.5);

    const auto& a = c.Admission;
    EXPECT_EQ(a.AdmissionDate.Year, 1403);
    // The admission time comes from sources.now, which is 12:05:07, while the header stime gives
    // only the diagnosis time.
    EXPECT_EQ(a.AdmissionTime.Hour, 12);
    // The medical record number is selected_cp (41) written as text.
    EXPECT_EQ(kvQString(a.MedicalRecordNumber), "41");
    EXPECT_EQ(coded(a.ReasonForEncounter), QStringList({"Headache", "ICPC2P", "N01"}));
    EXPECT_EQ(kvQString(a.ReferringDoctor.FullName), "Reza Ahmadi");
    EXPECT_EQ(identifier(a.ReferringDoctor.Identifier), QStringList({"Med_Council", "Med_Council", "M-9", "Med_ID"}));
    EXPECT_EQ(coded(a.ReferringDoctor.Specialty), QStringList({"General", "thritaEHR.specialty", "S2"}));
    EXPECT_EQ(kvQString(a.ReferringDoctor.Role.Coded_string), "");
    EXPECT_EQ(kvQString(a.AttendingDoctor.FullName), "Sara Karimi");
    EXPECT_EQ(kvQString(a.AttendingDoctor.Role.Coded_string), "");
    // No column of the rows holds this ward. The build supplies fixed text that is used both as
    // the ward name and as the Value of its coded type.
    EXPECT_EQ(kvQString(a.AdmissionWard.Name), "کلينيک درد");
    EXPECT_EQ(coded(a.AdmissionWard.Type_), QStringList({"کلينيک درد", "ThritaEHR.WardType", "524"}));
    EXPECT_EQ(kvQString(a.ArrivalMode.Coding.Coded_string), "");

    ASSERT_EQ(c.PastMedicalHistory.Count, 1);
    EXPECT_EQ(coded(c.PastMedicalHistory.Data[0].Condition), QStringList({"Hypertension", "ICD10", "I10"}));
    ASSERT_EQ(c.FamilyHistory.Count, 1);
    EXPECT_EQ(coded(c.FamilyHistory.Data[0].RelatedPerson),
              QStringList({"Father", "thritaEHR.RelatedPerson", "F"}));
    // FamilyHistory_ICD "0" gives false here; the dental row's "1" gives true.
    EXPECT_FALSE(c.FamilyHistory.Data[0].Is_CauseofDeath);

    ASSERT_EQ(c.Diagnosis.Count, 1);
    // The diagnosis comment is fixed text; none of the header columns holds it.
    EXPECT_EQ(kvQString(c.Diagnosis.Data[0].Comment), "تشخيص بازخوراند");
    EXPECT_EQ(c.Diagnosis.Data[0].Severity.Value, 3);
    // The header stime is 14:30:45, and the test expects hour 14, minute 30 and second 0 in the
    // diagnosis time.
    EXPECT_EQ(c.Diagnosis.Data[0].DiagnosisTime.Hour, 14);
    EXPECT_EQ(c.Diagnosis.Data[0].DiagnosisTime.Minute, 30);
    EXPECT_EQ(c.Diagnosis.Data[0].DiagnosisTime.Second, 0);

    // Both drug rows become entries, in row order.
    ASSERT_EQ(c.DrugOrdered.Count, 2);
    EXPECT_EQ(c.DrugOrdered.Data[0].TotalNumber, 2); // halves go to the even neighbour
    EXPECT_EQ(c.DrugOrdered.Data[1].TotalNumber, 4);
    EXPECT_EQ(coded(c.DrugOrdered.Data[0].DrugName), QStringList({"Propranolol", "eRx", "3001"}));
    EXPECT_EQ(coded(c.DrugOrdered.Data[1].Frequency), QStringList({"Twice", "snomedct", "F2"}));
    EXPECT_EQ(kvQString(c.DrugOrdered.Data[0].Description), "after meals");

    // Unlike ReferralID, SHEBAD uses taken_hid with fixed issuer and assigner parts rather than
    // the default_id_* values.
    EXPECT_EQ(identifier(c.Insurance.SHEBAD), QStringList({"TAMIN", "TAMIN", "HID-NEW", "HID"}));
    EXPECT_EQ(c.Insurance.InsuranceExpirationDate.Year, 1403);
    EXPECT_EQ(c.Insurance.InsuranceExpirationDate.Month, 5);
    EXPECT_EQ(c.Insurance.InsuranceExpirationDate.Day, 9);

    ASSERT_EQ(c.DrugHistory.Count, 1);
    EXPECT_EQ(coded(c.DrugHistory.Data[0].Routeofadministration), QStringList({"Oral", "snomedct", "PO"}));
}

TEST_F(Feedback, ACorrectionCarriesTheDefaultUids) {
    sources.correction = true;
    Held<RReferralFeedbackMessageVO> m;
    buildReferralFeedbackMessage(*m, sources, referral, drugs);
    EXPECT_EQ(kvQString(m->MsgID.PatientUID), "P-OLD");
    EXPECT_EQ(kvQString(m->MsgID.CompositionUID), "C-OLD");
}

// With no drug rows the ordered list is empty, while the care action, which is read from the
// referral row, is still built.
TEST_F(Feedback, NoDrugsGiveAnEmptyList) {
    DataSet none;
    fill(none, {"vo", "TN"}, {});
    Held<RReferralFeedbackMessageVO> m;
    buildReferralFeedbackMessage(*m, sources, referral, none);
    EXPECT_EQ(m->Composition.DrugOrdered.Count, 0);
    EXPECT_EQ(m->Composition.CareAction.Count, 1);
}

TEST_F(Feedback, RefusesWhatDoesNotFit) {
    DataSet many;
    QList<QStringList> rows;
    // Seventeen rows, one more than orderedDrugsRefusal allows, so the build is expected to throw
    // Error.
    for (int i = 1; i <= 17; ++i)
        rows << QStringList{QString::number(i), "1"};
    fill(many, {"vo", "TN"}, rows);
    Held<RReferralFeedbackMessageVO> m;
    EXPECT_THROW(buildReferralFeedbackMessage(*m, sources, referral, many), Error);

    // Each case changes one column of an otherwise valid row: an empty follow-up date, a time
    // containing letters, and an amount with a comma decimal mark. Each one on its own must make
    // the build throw.
    const struct {
        const char* column;
        const char* value;
    } bad[] = {{"FollowupPlan_NE_Date", ""}, {"CareAction_Stime", "10h"}, {"CareAction_TT_M", "3,5"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.column);
        DataSet row;
        QStringList columns, values;
        // Copies every column by name and value from the fixture row, so the named column is the
        // only difference.
        for (int i = 0; i < referral.fieldCount(); ++i) {
            const QString name = referral.field(i).name();
            columns << name;
            values << (name == QLatin1String(b.column) ? QString::fromLatin1(b.value) : referral.field(i).asString());
        }
        fill(row, columns, {values});
        EXPECT_THROW(buildReferralFeedbackMessage(*m, sources, row, drugs), Error);
    }
}

TEST(ReferralRecords, MedicalRecordWarning) {
    // A positive record number gives no warning. Zero gives the fixed text below, which ends with
    // the field name selected_cp after a \n\r break.
    EXPECT_TRUE(medicalRecordWarning(41).isEmpty());
    EXPECT_EQ(medicalRecordWarning(0), " شماره پرونده پزشکی معتبر نیست   \n\rselected_cp");
}

// A FakeNationalService is alive while the handle is loaded, so the fake answers the calls. The
// fake is told, per operation name, how to fill the answer record. last() returns the recorded
// call, whose sent values are read by dotted field path. load returns an empty text on success,
// and the handle is unloaded at the end.
TEST_F(Feedback, GoesToTheServiceAsBuilt) {
    test::FakeNationalService fake;
    NationalService::Handle srv = nullptr;
    ASSERT_TRUE(nationalService().load(srv).isEmpty());
    Held<RReferralFeedbackMessageVO> m;
    buildReferralFeedbackMessage(*m, sources, referral, drugs);
    // Registered before sending: the lambda fills the RResultVO that the service call hands back.
    fake.answer<RResultVO>("CIS_SendFeedbackPatientRecord", [](RResultVO& r) {
        setKvText(r.CompositionUID, "C-NEW");
        setKvText(r.ErrorMessage, "warned");
    });
    Held<RResultVO> result;
    // An empty return text means the call went through. The non-empty ErrorMessage in the answer
    // does not turn into a failure text.
    EXPECT_EQ(nationalService().sendFeedbackPatientRecord(srv, *m, *result), "");
    EXPECT_EQ(kvQString(result->CompositionUID), "C-NEW");
    EXPECT_EQ(kvQString(result->ErrorMessage), "warned");
    const auto* call = fake.last("CIS_SendFeedbackPatientRecord");
    ASSERT_TRUE(call);
    // The recorded call holds the sent message flattened into dotted paths, counts included, so
    // these checks show the built values reached the service as built.
    EXPECT_EQ(call->value("Message.Composition.ReferralID.ID"), "REF-1");
    EXPECT_EQ(call->value("Message.Composition.Admission.AdmissionWard.Type_.Coded_string"), "524");
    EXPECT_EQ(call->value("Message.Composition.DrugOrdered.Count"), "2");

    Held<RResultVO> none;
    // A null handle returns "CIS is not ready" and leaves the result record untouched and empty.
    EXPECT_EQ(nationalService().sendFeedbackPatientRecord(nullptr, *m, *none), "CIS is not ready");
    EXPECT_EQ(kvQString(none->CompositionUID), "");

    Held<RDO_IDENTIFIER> id;
    setIdentifier(*id, "TAMIN", "H-9", "TAMIN", "HID");
    // The fetch is registered under the same operation name that the getFeedbackPatienRecord call
    // uses.
    fake.answer<RReferralFeedbackMessageVO>("CIS_GetFeedbackPatienRecord", [](RReferralFeedbackMessageVO& r) {
        setKvText(r.Person.FirstName, "Ali");
    });
    Held<RReferralFeedbackMessageVO> fetched;
    EXPECT_EQ(nationalService().getFeedbackPatienRecord(srv, *id, *fetched), "");
    EXPECT_EQ(kvQString(fetched->Person.FirstName), "Ali");
    // The identifier goes out under the HID path, and its ID is the second argument given to
    // setIdentifier.
    EXPECT_EQ(fake.last("CIS_GetFeedbackPatienRecord")->value("HID.ID"), "H-9");
    nationalService().unload(srv);
}

namespace {

// Adds one dental row on top of the Feedback fixture. DT_ columns describe a treated tooth and its
// service, DD_ columns a diagnosed tooth, and the remaining columns give the histories and the
// adverse reaction. The province and district pairs are given as code, then name.
class Dental : public Feedback {
protected:
    void SetUp() override {
        // The base SetUp runs first, so header, person, drugs and sources are in place before the
        // dental data is added.
        Feedback::SetUp();
        const QList<std::pair<QString, QString>> row = {
            {"DT_C_TN", "23"}, {"DT_N_TN", "Canine"}, {"DT_C_Part", "85077000"}, {"DT_N_Part", "Crown"},
            {"DT_C_Seg", "MOD"}, {"DT_N_Seg", "Mesial"}, {"DT_IMT", "0"},
            {"DT_T_CS", "D2140"}, {"DT_T_NS", "Amalgam"}, {"DT_T_SC_U", "Each"}, {"DT_T_SC_M", "1"},
            {"DT_T_SDate", "1403/05/09"}, {"DT_T_STime", "09:45"}, {"DT_T_EDate", "1403/05/09"},
            {"DT_T_ETime", "10:15:30"}, {"DT_T_C_ST", "20"}, {"DT_T_N_ST", "Outpatient"},
            {"DT_T_SP_FN", "A"}, {"DT_T_SP_LN", "B"}, {"DT_T_SP_ID", "M-5"}, {"DT_T_SP_CS", "151212"},
            {"DT_T_SP_NS", "Dentist"}, {"DT_T_SP_CR", "1.4"}, {"DT_T_SP_NR", "Provider"},
            {"DT_T_Comment", "filled"}, {"BasicInsuranceContribution", "700"}, {"PatientContribution", "300"},
            {"TotalCharge", "1000"},
            {"DD_C_TN", "24"}, {"DD_N_TN", "Premolar"}, {"DD_C_Part", "75628001"}, {"DD_N_Part", "Root"},
            {"DD_C_Seg", "O"}, {"DD_N_Seg", "Occlusal"}, {"DD_IMT", "1"},
            {"DD_D_CD", "K02.3"}, {"DD_D_ND", "Caries"}, {"DD_D_CS", "3"}, {"DD_D_NS", "Final"},
            {"DD_D_DDate", "1403/05/09"}, {"DD_D_DTime", "09:40:00"}, {"DD_D_S_C_Sym", "4"},
            {"DD_D_S_N_Sym", "Mild"}, {"DD_D_Comment", "deep"}, {"DD_Coment", "tooth note"},
            {"AbuseHistory_ST_C", "21919007"}, {"AbuseHistory_ST_N", "Tobacco"}, {"AbuseHistory_AOA_U", "gr"},
            {"AbuseHistory_AOA_M", "1"}, {"AbuseHistory_S_Date", "1400/01/01"}, {"AbuseHistory_Q_Date", "1402/01/01"},
            {"AbuseHistory_AD_U", "mo"}, {"AbuseHistory_AD_M", "1"},
            {"PastMedicalHistory_C_C", "A00"}, {"PastMedicalHistory_C_N", "Cholera"},
            {"PastMedicalHistory_descr", "old"}, {"PastMedicalHistory_DO", "1390/01/01"},
            {"PastMedicalHistory_ODT_U", "a"}, {"PastMedicalHistory_ODT_M", "1"},
            {"FamilyHistory_C_C", "B71"}, {"FamilyHistory_C_N", "Worm"}, {"FamilyHistory_descr", "mother"},
            {"FamilyHistory_RP_C", "12"}, {"FamilyHistory_RP_N", "Mother"}, {"FamilyHistory_ICD", "1"},
            {"DrugHistory_CS", "8524"}, {"DrugHistory_NS", "Aspirin"}, {"DrugHistory_C_Rote", "386359008"},
            {"DrugHistory_N_Rote", "Oral"},
            {"C_Reaction", "B15"}, {"N_Reaction", "Rash"}, {"C_ReactionCategory", "M02"},
            {"N_ReactionCategory", "Allergy"}, {"C_CausativeAgent", "65870"}, {"N_CausativeAgent", "Penicillin"},
            {"C_CausativeAgentCategory", "410942007"}, {"N_CausativeAgentCategory", "Drug"}, {"C_Severity", "1"},
            {"N_Severity", "Mild"}, {"Reaction_descr", "itching"}};
        QStringList columns, values;
        for (const auto& [c, value] : row) {
            columns << c;
            values << value;
        }
        fill(dental, columns, {values});
        sources.identity.dentalSystemId = "DENTAL-SYS";
        sources.identity.province = {"07", "Fars"};
        sources.identity.district = {"0701", "Central"};
    }

    DataSet dental;
};

} // namespace

TEST_F(Dental, OneVisitOnOneTooth) {
    Held<RDentalCareMessageVO> m;
    buildDentalMessage(*m, sources, dental, drugs);
    // The dental builder names its own terminologies, sometimes in a different letter case from
    // the feedback builder, for example SNOMEDCT for the drug route and thritaEHR.ordinalTerm for
    // severities.
    const auto& c = m->Composition;

    EXPECT_EQ(kvQString(m->xmlns), QLatin1String(kMinistryNamespace));
    EXPECT_EQ(identifier(m->MsgID.SystemID), QStringList({"MOHME_IT", "MOHME_IT", "DENTAL-SYS", "System_ID"}));
    EXPECT_EQ(kvQString(m->MsgID.Committer.Identifier.ID), "");
    EXPECT_EQ(kvQString(m->MsgID.CompositionUID), "");

    ASSERT_EQ(c.DentalTreatment.Count, 1);
    const auto& treatment = c.DentalTreatment.Data[0];
    EXPECT_EQ(coded(treatment.Tooth.ToothName), QStringList({"Canine", "FDI", "23"}));
    EXPECT_EQ(coded(treatment.Tooth.Part), QStringList({"Crown", "SNOMEDCT", "85077000"}));
    EXPECT_EQ(coded(treatment.Tooth.Segment), QStringList({"Mesial", "ADA", "MOD"}));
    EXPECT_FALSE(treatment.Tooth.IsMissingTooth);
    ASSERT_EQ(treatment.Treatment.Count, 1);
    const auto& service = treatment.Treatment.Data[0];
    EXPECT_EQ(coded(service.Service), QStringList({"Amalgam", "CDT-FA", "D2140"}));
    EXPECT_EQ(service.StartTime.Hour, 9); // 09:45 is 9:45:00
    EXPECT_EQ(service.StartTime.Minute, 45);
    EXPECT_EQ(service.StartTime.Second, 0);
    EXPECT_EQ(service.EndTime.Second, 30);
    // TotalCharge is written as a quantity in Rial, while ServiceCount keeps the unit from
    // DT_T_SC_U.
    EXPECT_EQ(service.TotalCharge.Magnitude, 1000);
    EXPECT_EQ(kvQString(service.TotalCharge.Unit_), "Rial");
    EXPECT_EQ(kvQString(service.ServiceCount.Unit_), "Each");
    EXPECT_EQ(kvQString(service.ServiceProvider.FullName), "A B");
    EXPECT_EQ(coded(service.ServiceProvider.Role), QStringList({"Provider", "thritaEHR.healthcareProvider.role", "1.4"}));

    // The tooth diagnosis severity takes 4 from DD_D_S_C_Sym, separately from the
    // composition-level diagnosis checked below.
    const auto& diagnosis = c.DentalDiagnosis.Data[0];
    EXPECT_EQ(coded(diagnosis.Tooth.ToothName), QStringList({"Premolar", "FDI", "24"}));
    EXPECT_TRUE(diagnosis.Tooth.IsMissingTooth);
    EXPECT_EQ(kvQString(diagnosis.Comment), "tooth note");
    EXPECT_EQ(coded(diagnosis.Diagnosis.Data[0].Severity.Symbol), QStringList({"Mild", "thritaEHR.ordinalTerm", "4"}));
    EXPECT_EQ(diagnosis.Diagnosis.Data[0].Severity.Value, 4);
    EXPECT_EQ(c.Diagnosis.Data[0].Severity.Value, 2);
    EXPECT_EQ(kvQString(c.Diagnosis.Data[0].Comment), "تشخيص نهايي دندان 1");

    EXPECT_EQ(c.AbuseHistory.Data[0].AbuseDuration.Magnitude, 0); // not sent
    EXPECT_EQ(kvQString(c.Admission.MedicalRecordNumber), "41");
    EXPECT_EQ(kvQString(c.Admission.AttendingDoctor.FullName), "Sara Karimi");
    // The institute type and country are fixed values. Province and district come from
    // sources.identity, code into Coded_string and name into Value, under countryDivisions.
    EXPECT_EQ(coded(c.Admission.Institute.Type_), QStringList({"درمانگاه", "thritaEHR.organizationType", "32"}));
    EXPECT_EQ(coded(c.Admission.Institute.Location.Country),
              QStringList({"Iran, Islamic Republic of", "ISO_3166-1", "IR"}));
    EXPECT_EQ(coded(c.Admission.Institute.Location.Province), QStringList({"Fars", "countryDivisions", "07"}));
    EXPECT_EQ(coded(c.Admission.Institute.Location.District), QStringList({"Central", "countryDivisions", "0701"}));
    EXPECT_TRUE(c.FamilyHistory.Data[0].Is_CauseofDeath);
    ASSERT_EQ(c.DrugOrdered.Count, 2);
    // In the dental message, Insurance is a list with one entry, not a single record as in the
    // feedback message.
    ASSERT_EQ(c.Insurance.Count, 1);
    EXPECT_EQ(identifier(c.Insurance.Data[0].SHEBAD), QStringList({"TAMIN", "TAMIN", "HID-NEW", "HID"}));
    EXPECT_EQ(coded(c.DrugHistory.Data[0].Routeofadministration), QStringList({"Oral", "SNOMEDCT", "386359008"}));
    const auto& reaction = c.AdverseReaction.Data[0];
    EXPECT_EQ(coded(reaction.CausativeAgent), QStringList({"Penicillin", "eRx", "65870"}));
    EXPECT_EQ(coded(reaction.Severity.Symbol), QStringList({"Mild", "thritaEHR.ordinalTerm", "1"}));
    EXPECT_EQ(reaction.Severity.Value, 1);
}

// A correction brings in the default UIDs and switches the insurance SHEBAD from taken_hid to the
// default_id_* identifier. Blank first and last names still join with a space, giving " ".
TEST_F(Dental, ACorrectionNamesTheDefaultIds) {
    sources.correction = true;
    // edit() and post() bracket the change, so the blank names are stored in the current row
    // before the build reads it.
    dental.edit();
    dental.fieldByName(u"DT_T_SP_FN").setAsString("");
    dental.fieldByName(u"DT_T_SP_LN").setAsString("");
    dental.post();
    Held<RDentalCareMessageVO> m;
    buildDentalMessage(*m, sources, dental, drugs);
    EXPECT_EQ(kvQString(m->MsgID.CompositionUID), "C-OLD");
    EXPECT_EQ(kvQString(m->MsgID.PatientUID), "P-OLD");
    EXPECT_EQ(identifier(m->Composition.Insurance.Data[0].SHEBAD), QStringList({"TAMIN", "TAMIN-A", "REF-1", "HID"}));
    EXPECT_EQ(kvQString(m->Composition.DentalTreatment.Data[0].Treatment.Data[0].ServiceProvider.FullName), " ");
}

// The parameter is given only when the national code, ignoring surrounding spaces, has exactly ten
// characters: ten with spaces passes, while nine, eleven and empty do not. The birth date goes out
// as year/month/day without padding, and a quote in a name is doubled.
TEST(ReferredPerson, TakenOnlyWithAWholeNationalCode) {
    LoginSession s;
    s.sessionPrefix = "'TOK','12','1','2','PC','Machine#IP','mid'";
    Held<RPersonInfoVO> p;
    setKvText(p->FirstName, "Ali");
    setKvText(p->LastName, "O'Brien");
    setKvText(p->Father_FirstName, "Reza");
    setKvText(p->MobileNumber, "0912");
    setKvText(p->HomeTel, "021");
    setKvText(p->FullAddress, "Tehran, Azadi St.");
    p->BirthDate.Year = 1370;
    p->BirthDate.Month = 5;
    p->BirthDate.Day = 9;

    const struct {
        const char* code;
        bool taken;
    } cases[] = {{"0012345678", true}, {" 0012345678 ", true}, {"001234567", false}, {"00123456789", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        setKvText(p->Nationalcode, QString::fromLatin1(c.code));
        const auto param = referredPersonParam(s, *p, "H-9");
        ASSERT_EQ(param.has_value(), c.taken);
        if (!c.taken)
            continue;
        // The code goes as received; a quote from the service stays inside its value.
        EXPECT_EQ(*param, s.sessionPrefix + ",'Ali','O''Brien','Reza','" + QString::fromLatin1(c.code) +
                              "','0912','021','1370/5/9','unid','Tehran, Azadi St.',"
                              "'insert from sepas GetReferralPatientRecord hid H-9'");
    }
    // The refusal text for a rejected person is non-empty; its wording is not checked.
    EXPECT_FALSE(referredPersonRefusal().isEmpty());

    setKvText(p->Nationalcode, "0012345678");
    // Unlike the parameter text, the message keeps the apostrophe as it is. Each field is followed
    // by \n\r, including the last.
    EXPECT_EQ(referredPersonMessage(*p),
              "GetReferralPatientRecord \n\rAli\n\rO'Brien\n\rReza\n\r0012345678\n\r0912\n\r021\n\r");
    // The summary is the HID and the given time as hh:mm:ss, then a \n\r break, then the code,
    // names and birth year joined by " - ".
    EXPECT_EQ(referredPersonSummary(*p, "H-9", QTime(8, 5, 3)), "H-9 08:05:03\n\r0012345678 - Ali - O'Brien - 1370");
}

namespace {

// The referral row with every page of the tab filled, over the feedback's columns.
class ReferralCase : public Feedback {
protected:
    void SetUp() override {
        Feedback::SetUp();
        sources.identity.referralSystemId = "REFERRAL-SYS";
        // Some values cover edge cases: Pulse_Vol_N is empty, Pulse_Pos_C has a code with no name,
        // Referred_descr and ReferredFacility_Name carry XML special characters, and
        // C_CausativeAgentCategory has a code with an empty name.
        const QList<std::pair<QString, QString>> extra = {
            {"ObservationDate", "1403/05/09"}, {"ObservationTime", "09:05:00"},
            {"Pulse_Present", "1"}, {"Pulse_Rate_Mag", "95"}, {"Pulse_Reg_C", "275954009"}, {"Pulse_Reg_N", "Regular"},
            {"Pulse_Vol_C", "421014001"}, {"Pulse_Vol_N", ""}, {"Pulse_Char_C", ""}, {"Pulse_Char_N", ""},
            {"Pulse_ClinicalDescription", "نبض بیمار"}, {"Pulse_LOM_C", ""}, {"Pulse_LOM_N", ""},
            {"Pulse_Met_C", ""}, {"Pulse_Met_N", ""}, {"Pulse_Pos_C", "99"},
            {"WaistHip_WC_Mag", "110"}, {"WaistHip_HC_Mag", "65.5"},
            {"HeightWeight_H_M", "175"}, {"HeightWeight_W_M", "93"},
            {"VS_PulseRate_M", "95"}, {"VS_RespiratoryRate_M", "16"}, {"VS_Temp_M", "37.2"}, {"VS_TL_C", "164292006"},
            {"VS_TL_N", "Oral"}, {"BP_SBP_M", "180"}, {"BP_DBP_M", "130"}, {"BP_Pos_C", "163035008"},
            {"BP_Pos_N", "Sitting"},
            {"ReferredDate", "1403/05/09"}, {"ReferredTime", "09:10:00"}, {"Referred_descr", "A & B < C"},
            {"C_ReferredReason", "3"}, {"N_ReferredReason", "Specialist"}, {"C_ReferredType", "1"},
            {"N_ReferredType", "Outpatient"}, {"ReferredFacility_Name", "Hospital \"One\""},
            {"ReferredFacility_ID", "FAC-2"}, {"ReferredFacility_C_Type_", "4"}, {"ReferredFacility_N_Type_", "Hospital"},
            {"ReferredProvider_FN", "Maryam"}, {"ReferredProvider_LN", "Nouri"}, {"ReferredProvider_ID", "M-7"},
            {"ReferredProvider_CS", "15105"}, {"ReferredProvider_NS", "Cardiology"}, {"ReferredProvider_CR", "1.1"},
            {"ReferredProvider_NR", "Doctor"},
            {"ClinicalFinding_R_Date", "1403/05/08"}, {"ClinicalFinding_R_Time", "18:00:00"},
            {"C_Reaction", "56018004"}, {"N_Reaction", "Rash"}, {"C_ReactionCategory", "418634005"},
            {"N_ReactionCategory", "Allergy"}, {"C_CausativeAgent", "65870"}, {"N_CausativeAgent", "Penicillin"},
            {"C_CausativeAgentCategory", "X"}, {"N_CausativeAgentCategory", ""}, {"C_Severity", "2"},
            {"N_Severity", "Moderate"}, {"Reaction_descr", ""}};
        QStringList columns, values;
        // Copies the Feedback row column by column and then adds the extra columns, so the new row
        // holds both sets.
        for (int i = 0; i < referral.fieldCount(); ++i) {
            columns << referral.field(i).name();
            values << referral.field(i).asString();
        }
        for (const auto& [c, value] : extra) {
            columns << c;
            values << value;
        }
        // The old row and columns are dropped before fill declares the combined columns and opens
        // the set again.
        referral.close();
        referral.clearFields();
        fill(referral, columns, {values});
    }
};

} // namespace

TEST_F(ReferralCase, FillsEveryPageAsTheTabHoldsIt) {
    Held<RReferralCaseMessageVO> m;
    QStringList log;
    // sources.log collects progress lines during the build; only the "END PhysicalExams " entry is
    // checked.
    sources.log = &log;
    buildReferralCaseMessage(*m, sources, referral, drugs);
    const auto& c = m->Composition;

    EXPECT_EQ(identifier(m->MsgID.SystemID), QStringList({"MOHME_IT", "MOHME_IT", "REFERRAL-SYS", "System_ID"}));
    EXPECT_EQ(identifier(m->MsgID.Committer.Identifier),
              QStringList({"National_Org_Civil_Reg", "National_Org_Civil_Reg", "0099", "National_Code"}));
    EXPECT_EQ(kvQString(m->MsgID.PatientUID), "");

    // Pulse, waist-hip, height-weight, vital signs and blood pressure, in that order.
    ASSERT_EQ(c.PhysicalExams.Count, 5);
    // Each exam entry has a kind constant in Type_, and the test then reads the member that
    // matches that kind: PulseVO for entry 0, WaistHipVO for entry 1, and so on.
    const uint8_t kinds[] = {kPulseExam, kWaistHipExam, kHeightWeightExam, kVitalSignsExam, kBloodPressureExam};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.PhysicalExams.Data[i].Type_, kinds[i]) << i;
    const RPulseVO& pulse = c.PhysicalExams.Data[0].PulseVO;
    EXPECT_TRUE(pulse.Is_Pulse_Present);
    EXPECT_EQ(pulse.PulseRate.Magnitude, 95);
    EXPECT_EQ(kvQString(pulse.PulseRate.Unit_), "/min");
    EXPECT_EQ(coded(pulse.Regularity), QStringList({"Regular", "SNOMEDCT", "275954009"}));
    EXPECT_EQ(coded(pulse.Volume), QStringList({"", "SNOMEDCT", "421014001"})); // a code its list lacks
    // The position has the code 99 but no name, and the whole position is expected to be absent;
    // the XML test confirms this by finding no Position element.
    EXPECT_TRUE(IsAbsent(pulse.Position));
    EXPECT_EQ(pulse.ObservationTime.Minute, 5);
    EXPECT_EQ(kvQString(c.PhysicalExams.Data[1].WaistHipVO.HipCircumference.Unit_), "cm");
    EXPECT_EQ(kvQString(c.PhysicalExams.Data[2].HeightWeightVO.Weight.Unit_), "kg");
    EXPECT_EQ(kvQString(c.PhysicalExams.Data[3].VitalSignsVO.Temperature.Unit_), "C");
    EXPECT_EQ(kvQString(c.PhysicalExams.Data[4].BloodPressureVO.SystolicBP.Unit_), "mm Hg");

    // Unlike the feedback message, ReferralID here is built from taken_hid, with the same fixed
    // issuer and assigner parts as SHEBAD.
    EXPECT_EQ(identifier(c.ReferralID), QStringList({"TAMIN", "TAMIN", "HID-NEW", "HID"}));
    EXPECT_EQ(identifier(c.ReferralInfo.ReferredFacility.ID), QStringList({"MOHME_IT", "MOHME_IT", "FAC-2", "Org_ID"}));
    EXPECT_EQ(coded(c.ReferralInfo.ReferredReason), QStringList({"Specialist", "thritaEHR.ReferredReason", "3"}));
    EXPECT_EQ(coded(c.ReferralInfo.ReferredProvider.Role),
              QStringList({"Doctor", "thritaEHR.healthcareProvider.role", "1.1"}));

    const auto& finding = c.ClinicalFinding.Data[0];
    // These are the same finding columns as in the feedback test, but the terminology here is
    // SNOMEDCT instead of ICD10.
    EXPECT_EQ(coded(finding.Finding), QStringList({"Headache", "SNOMEDCT", "R51"}));
    EXPECT_EQ(kvQString(finding.Description), "typed finding");
    EXPECT_EQ(finding.Severity.Value, 1);
    // ResolutionTime comes from the ClinicalFinding_R_Time column that this fixture adds.
    EXPECT_EQ(finding.ResolutionTime.Hour, 18);
    // The terminologies go in the case each list is written with.
    EXPECT_EQ(kvQString(c.AbuseHistory.Data[0].SubstanceType.Terminology_id), "snomedct");
    EXPECT_EQ(coded(c.AdverseReaction.Data[0].Severity.Symbol),
              QStringList({"Moderate", "thritaEHR.ordinalTerm", "2"}));
    EXPECT_EQ(coded(c.AdverseReaction.Data[0].CausativeAgent), QStringList({"Penicillin", "eRx", "65870"}));

    EXPECT_EQ(kvQString(c.Admission.MedicalRecordNumber), "41");
    // Reason for encounter and arrival mode stay absent in this message, even though the header
    // has a reason code.
    EXPECT_TRUE(IsAbsent(c.Admission.ReasonForEncounter));
    EXPECT_TRUE(IsAbsent(c.Admission.ArrivalMode));
    EXPECT_EQ(identifier(c.Insurance.SHEBAD), QStringList({"TAMIN", "TAMIN", "HID-NEW", "HID"}));
    EXPECT_EQ(c.Insurance.InsuranceExpirationDate.Month, 5);

    ASSERT_EQ(c.Diagnosis.Count, 1);
    EXPECT_EQ(kvQString(c.Diagnosis.Data[0].Comment), "تشخیص نهایی ارجاع");
    EXPECT_EQ(c.Diagnosis.Data[0].Severity.Value, 2);
    EXPECT_EQ(c.DrugOrdered.Count, 2);
    EXPECT_TRUE(log.contains("END PhysicalExams "));
}

// A correction brings in the default UIDs here too, but SHEBAD keeps taken_hid, unlike the dental
// correction.
TEST_F(ReferralCase, ACorrectionNamesTheDefaultUidsButNotTheShebad) {
    sources.correction = true;
    Held<RReferralCaseMessageVO> m;
    buildReferralCaseMessage(*m, sources, referral, drugs);
    EXPECT_EQ(kvQString(m->MsgID.PatientUID), "P-OLD");
    EXPECT_EQ(kvQString(m->MsgID.CompositionUID), "C-OLD");
    EXPECT_EQ(identifier(m->Composition.Insurance.SHEBAD), QStringList({"TAMIN", "TAMIN", "HID-NEW", "HID"}));
}

// The document the outside sender reads, compared whole with the file kept beside this test.
TEST_F(ReferralCase, XmlDocumentMatchesTheGoldenFile) {
    // A comma-decimal locale must change nothing.
    const QLocale previous;
    // A comma-decimal default locale during build and conversion checks that values such as 65.5
    // are written with a dot. The locale is restored before any ASSERT can return early.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Held<RReferralCaseMessageVO> m;
    buildReferralCaseMessage(*m, sources, referral, drugs);
    // Two values are changed after the build to cover output cases: a zero drug total must still
    // be written as an element, and a bare \n in the address must come out as CR LF in the file
    // bytes.
    m->Composition.DrugOrdered.Data[1].TotalNumber = 0;
    setKvText(m->Person.FullAddress, "Tehran\nAzadi St.");
    const QString document = referralCaseXml(*m);
    QLocale::setDefault(previous);

    // xmlFileBytes turns the document into file bytes. The checks below fix the exact leading
    // bytes, the XML declaration and the CR LF line ends.
    const QByteArray bytes = xmlFileBytes(document);
    const QString golden = QStringLiteral(KV_SOURCE_DIR "/tests/ehealth/golden/referral_case.xml");
    // Any non-empty KV_UPDATE_GOLDEN rewrites the golden file from this run before the comparison,
    // which then passes by construction. Leave it unset for a real check.
    if (!qEnvironmentVariableIsEmpty("KV_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    // Compared as std::string so that a failure prints both byte sequences.
    EXPECT_EQ(bytes.toStdString(), in.readAll().toStdString());

    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<ReferralCaseMessageVO "
                                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n\t<Person "));
    EXPECT_TRUE(bytes.endsWith("\r\n</ReferralCaseMessageVO>\r\n"));
    // Person, MsgID and Composition each declare the ministry namespace on their own opening tag,
    // after their attributes.
    const QString ns = QStringLiteral(" xmlns=\"%1\">").arg(QLatin1String(kMinistryNamespace));
    for (const char* element : {"\t<Person FirstName=\"Ali\" LastName=\"Rezaei\" NationalCode=\"0012345678\"",
                                "\t<MsgID", "\t<Composition"})
        EXPECT_TRUE(document.contains(QLatin1String(element) + ns)) << element;
    EXPECT_TRUE(document.contains("<PhysicalExamVO xsi:type=\"Height_WeightVO\">"));
    EXPECT_TRUE(document.contains("<Magnitude>95</Magnitude>"));
    EXPECT_TRUE(document.contains("<Magnitude>65.5</Magnitude>"));
    EXPECT_TRUE(document.contains("<totalNumber>0</totalNumber>"));
    EXPECT_TRUE(document.contains("<Description>A &amp; B &lt; C</Description>"));
    EXPECT_TRUE(document.contains("<Name>Hospital \"One\"</Name>"));
    // An empty Value is still written as an empty attribute when the code is present.
    EXPECT_TRUE(document.contains("<CausativeAgentCategory Value=\"\" Terminology_id=\"SNOMEDCT\" Coded_string=\"X\" />"));
    EXPECT_TRUE(bytes.contains("Tehran\r\nAzadi St."));
    // Absent parts are left out: no UIDs without a correction, no position on the pulse.
    EXPECT_FALSE(document.contains("PatientUID"));
    EXPECT_FALSE(document.contains("CompositionUID"));
    EXPECT_FALSE(document.contains("<Position Value=\"\" Terminology_id=\"SNOMEDCT\" Coded_string=\"99\""));
}

TEST(ReferralXml, AbsentValuesAndLists) {
    Held<RFamilyHistoryVO> family;
    // xmlElement writes a record indented by the given number of tabs, starting with CR LF. A
    // record with nothing set gives an empty string, and setting only the boolean to false still
    // gives nothing.
    EXPECT_EQ(xmlElement(*family, "FamilyHistoryVO", 2), "");
    family->Is_CauseofDeath = false;
    EXPECT_EQ(xmlElement(*family, "FamilyHistoryVO", 2), "");
    setKvText(family->Description, "father");
    EXPECT_EQ(xmlElement(*family, "FamilyHistoryVO", 1),
              "\r\n\t<FamilyHistoryVO>\r\n\t\t<Description>father</Description>\r\n\t\t<Is_CauseofDeath>false"
              "</Is_CauseofDeath>\r\n\t</FamilyHistoryVO>");

    Held<RDO_CODED_TEXT> code;
    setKvText(code->Coded_string, "X");
    // A coded text is written as one self-closing element with all three attributes, empty ones
    // included.
    EXPECT_EQ(xmlElement(*code, "Finding", 1), "\r\n\t<Finding Value=\"\" Terminology_id=\"\" Coded_string=\"X\" />");

    Held<RHealthcareProviderVO> provider;
    setIdentifier(provider->Identifier, "Med_Council", "M-1", "Med_Council", "Med_ID");
    // Only the identifier is set, so the provider element holds just that child, and Type_ is
    // written as the attribute Type.
    EXPECT_EQ(xmlElement(*provider, "ReferredProvider", 0),
              "\r\n<ReferredProvider>\r\n\t<Identifier Assigner=\"Med_Council\" ID=\"M-1\" Issuer=\"Med_Council\" "
              "Type=\"Med_ID\" />\r\n</ReferredProvider>");

    Held<RReferralCompositionVO> composition;
    composition->Diagnosis.Count = 0;
    setKvText(composition->ReferralInfo.Description, "x");
    // A list with Count 0 writes no element at all, not even an empty wrapper.
    EXPECT_FALSE(xmlElement(*composition, "Composition", 1).contains("Diagnosis"));

    Held<RDO_DATE> date;
    date->Year = 1403;
    date->Month = 5;
    date->Day = 9;
    setKvText(date->ISOString, "1403-05-09");
    // A date puts ISOString in an attribute and its numbers in child elements. A time puts
    // ISOString in a child element first and writes an unset minute and second as 0.
    EXPECT_EQ(xmlElement(*date, "D", 0), "\r\n<D ISOString=\"1403-05-09\">\r\n\t<Year>1403</Year>\r\n\t<Month>5"
                                         "</Month>\r\n\t<Day>9</Day>\r\n</D>");
    Held<RDO_TIME> time;
    time->Hour = 9;
    setKvText(time->ISOString, "09:00");
    EXPECT_EQ(xmlElement(*time, "T", 0), "\r\n<T>\r\n\t<ISOString>09:00</ISOString>\r\n\t<Hour>9</Hour>\r\n\t"
                                         "<Minute>0</Minute>\r\n\t<Second>0</Second>\r\n</T>");
}

/*
 * Checks how medication, laboratory and imaging messages are built from DataSets and
 * MessageSources, plus parameter texts and number conversions. The fixture loads one prescription
 * into header, person, drugs and items, and points sources at header and person. sources also
 * carries the values for a new message, such as taken_hid, and the default_* values a correction
 * reuses. Tests build, set sources.correction, and build again into the same message to show which
 * ids switch over.
 */
#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "ehealth/ehealth.h"
#include "ehealth/internal/prescriptionrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// first() leaves the cursor on the first record, which the builders read header and person values
// from.
void fill(DataSet& table, const QStringList& columns, const QList<QStringList>& rows) {
    for (const QString& c : columns)
        table.addField(c);
    table.open();
    for (const QStringList& row : rows)
        table.appendRecord(row);
    table.first();
}

class Prescription : public ::testing::Test {
protected:
    // items link to drugs by id_hdr matching vo. Drug 1 gets two items and drug 2 only one, which
    // the orders test expects to form no compound. Drug 2 also has empty priority and frequency
    // names.
    void SetUp() override {
        fill(header,
             {"Diagnosis_comment", "C_Diagnosis", "N_Diagnosis", "C_Severity", "N_Severity", "C_Status", "N_Status",
              "sdate", "stime", "ExpiryDate_Prescription", "Repeats", "C_AdmissionType", "N_AdmissionType",
              "AttendingDoctor_FirstName", "AttendingDoctor_LastName", "AttendingDoctor_Identifier_ID"},
             {{"", "M54.52", "Low back pain", "3", "Severe", "3", "Final", "1402/05/10", "09:30:00", "1402/06/10", "2",
               "1", "Outpatient", "Sara", "Karimi", "M-1"}});
        fill(person, {"cp", "Person_FirstName", "Person_NationalCode", "BirthDate_Year", "BirthDate_Month", "BirthDate_Day"},
             {{"41", "Ali", "0012345678", "1360", "4", "12"}});
        fill(drugs, {"vo", "cs", "ns", "tedad", "unit_", "C_Priority", "N_Priority", "C_Frequency", "N_Frequency"},
             {{"1", "2001", "Amoxicillin", "2", "Each", "P1", "Routine", "F1", "Daily"},
              {"2", "1000000000", "Compound", "1", "Vial", "P2", "", "F1", ""}});
        fill(items, {"id_hdr", "vo", "cs", "ns", "tedad", "unit_", "C_Role", "N_Role", "AmountMax"},
             {{"1", "1", "3001", "Part A", "5", "mg", "R", "Active", "100"},
              {"1", "2", "3002", "Part B", "2.5", "mg", "R", "Active", "50"},
              {"2", "1", "3003", "Only", "1", "mg", "R", "Active", "100"}});
        // These point at fixture members, which live as long as each test.
        sources.header = &header;
        sources.person = &person;
        // taken_hid is expected as the insurance and prescription id of a new message, and the
        // default_* values replace it on a correction.
        sources.values.taken_hid = "HID-9";
        sources.values.insurance_expiry_text = "1402/7/1";
        sources.values.default_id_issuer = "ISS";
        sources.values.default_id_assigner = "ASG";
        sources.values.default_id_value = "HID-OLD";
        sources.values.default_id_type = "HID";
        sources.values.default_composition_uid = "C-OLD";
        sources.values.default_patient_uid = "P-OLD";
        sources.identity.facilityId = "facility";
        sources.identity.systemId = "system";
        sources.identity.committerNationalCode = "0012345678";
        sources.identity.instituteName = "Clinic";
        sources.serverDate = "1402/05/10";
        sources.now = QTime(9, 45, 1);
    }
    DataSet header, person, drugs, items;
    MessageSources sources;
};

} // namespace

// Drug 1 becomes a compound with both items coded under eRx, each carrying its amount and unit.
// Drug 2 has one item and gets no ingredients, and an empty name leaves priority and frequency
// absent.
TEST_F(Prescription, OrdersCarryCompoundsOnlyFromTwoItems) {
    Held<RMedicationPrescriptionsMessageVO> message;
    buildMedicationMessage(*message, sources, drugs, items);
    const RMedicationPrescriptionRowVOArray& orders = message->Composition.MedicationPrescriptions.Orders;
    ASSERT_EQ(orders.Count, 2);
    const RMedicationPrescriptionRowVO& first = orders.Data[0];
    ASSERT_EQ(first.Ingredient.Count, 2);
    EXPECT_EQ(kvQString(first.Ingredient.Data[0].Item.Coding.Coded_string), "3001");
    EXPECT_EQ(kvQString(first.Ingredient.Data[0].Item.Coding.Terminology_id), "eRx");
    EXPECT_EQ(kvQString(first.Ingredient.Data[0].Item.Coding.Value), "Part A");
    EXPECT_EQ(first.Ingredient.Data[1].Amount.Magnitude, 2.5);
    EXPECT_EQ(kvQString(first.Ingredient.Data[1].Amount.Unit_), "mg");
    EXPECT_EQ(kvQString(first.Ingredient.Data[1].AmountMax.Unit_), "mg");
    EXPECT_EQ(kvQString(first.ProductCode.Terminology_id), "eRx");
    EXPECT_EQ(kvQString(first.Priority.Coded_string), "P1");
    EXPECT_EQ(first.TotalNumber.Magnitude, 2);
    const RMedicationPrescriptionRowVO& second = orders.Data[1];
    EXPECT_EQ(second.Ingredient.Count, 0); // one item is no compound
    EXPECT_EQ(kvQString(second.ProductCode.Terminology_id), "thritaEHR");
    EXPECT_TRUE(IsAbsent(second.Priority)); // no name for its priority
    EXPECT_TRUE(IsAbsent(second.Frequency));
    EXPECT_EQ(kvQString(second.TotalNumber.Unit_), "Vial");
}

// "1402/7/1" is accepted with a one-digit month for the insurance expiry. A new message sets TAMIN
// as issuer and assigner and leaves CompositionUID and PatientUID empty.
TEST_F(Prescription, NewMessageAndCorrection) {
    Held<RMedicationPrescriptionsMessageVO> message;
    buildMedicationMessage(*message, sources, drugs, items);
    const RInsuranceVO& insurance = message->Composition.Insurance;
    EXPECT_EQ(insurance.InsuranceExpirationDate.Year, 1402);
    EXPECT_EQ(insurance.InsuranceExpirationDate.Month, 7);
    EXPECT_EQ(insurance.InsuranceExpirationDate.Day, 1);
    EXPECT_EQ(kvQString(insurance.SHEBAD.Assigner), "TAMIN");
    EXPECT_EQ(kvQString(insurance.SHEBAD.ID), "HID-9");
    EXPECT_EQ(kvQString(insurance.SHEBAD.Issuer), "TAMIN");
    EXPECT_EQ(kvQString(insurance.SHEBAD.Type_), "HID");
    EXPECT_TRUE(kvQString(message->MsgID.CompositionUID).isEmpty());
    EXPECT_TRUE(kvQString(message->MsgID.PatientUID).isEmpty());
    EXPECT_EQ(kvQString(message->Composition.MedicationPrescriptions.ePrescriptionID), "HID-9");
    EXPECT_EQ(message->Composition.MedicationPrescriptions.Repeats, 2);
    EXPECT_EQ(message->Composition.Diagnosis.Data[0].Severity.Value, 3);
    EXPECT_EQ(message->Composition.Diagnosis.Data[0].DiagnosisTime.Second, 0);
    EXPECT_EQ(kvQString(message->Composition.Admission.MedicalRecordNumber), "41");
    EXPECT_EQ(kvQString(message->MsgID.SystemID.ID), "system");
    EXPECT_EQ(message->Person.BirthDate.Year, 1360);

    // Rebuilding into the same message shows a correction overwrites the ids with the default_*
    // values.
    sources.correction = true;
    buildMedicationMessage(*message, sources, drugs, items);
    EXPECT_EQ(kvQString(message->MsgID.CompositionUID), "C-OLD");
    EXPECT_EQ(kvQString(message->MsgID.PatientUID), "P-OLD");
    EXPECT_EQ(kvQString(message->Composition.Insurance.SHEBAD.ID), "HID-OLD");
    EXPECT_EQ(kvQString(message->Composition.Insurance.SHEBAD.Issuer), "ISS");
    EXPECT_EQ(kvQString(message->Composition.Insurance.SHEBAD.Assigner), "ASG");
}

// A one-digit month in the prescription expiry stops the build, and the error text carries that
// field's label.
TEST_F(Prescription, ValuesThatDoNotFitStopTheBuildNamingThem) {
    Held<RMedicationPrescriptionsMessageVO> message;
    header.edit();
    header.setValue(header.fieldIndex(u"ExpiryDate_Prescription"), "1402/6/10");
    header.post();
    try {
        buildMedicationMessage(*message, sources, drugs, items);
        FAIL() << "built";
    } catch (const Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("تاریخ انتقضای نسخه")));
    }
    // Seventeen drug rows are refused by fillMedicationOrders before any item matters.
    DataSet many;
    QList<QStringList> rows;
    for (int i = 1; i <= 17; ++i)
        rows << QStringList{QString::number(i), "2001", "Drug", "1", "Each"};
    fill(many, {"vo", "cs", "ns", "tedad", "unit_"}, rows);
    Held<RMedicationPrescriptionRowVOArray> orders;
    EXPECT_THROW(fillMedicationOrders(*orders, many, items, nullptr), Error);
}

TEST(PrescriptionRecords, ParameterTextsAndRowNumbers) {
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
    // The prefix's seven values plus fifteen give 22, and an item text has 21.
    const QString header = medicationHeaderParam(s, "1402/05/10", v);
    EXPECT_EQ(header, s.sessionPrefix + ",'big_str','0','1402/05/10','0','0','41','0','0','ISS','ASG','HID','H1','C1',"
                                        "'M1','P1'");
    EXPECT_EQ(header.count(u',') + 1, 22);
    const QString item = medicationItemParam(s, 77, "2001", "Each", "2.5");
    EXPECT_EQ(item, s.sessionPrefix + ",'big_str','0','77','0','0','2001','Each','2.5','0','0','0','0','0','0'");
    EXPECT_EQ(item.count(u',') + 1, 21);
    // The national code is trimmed before it is quoted.
    EXPECT_EQ(personReadParam(s, " 0012345678 "), s.sessionPrefix + ",'0012345678','',''");

    DataSet list;
    fill(list, {"vo"}, {{"1"}, {"2"}});
    list.first();
    list.deleteRecord(); // the first of two goes
    // Only vo 2 is left after the delete, so the next number is 3, one past the highest vo, not
    // the count plus one. A comma decimal is refused.
    EXPECT_EQ(nextRowNumber(list), 3);
    EXPECT_EQ(entryNumber("2.5", "tedad"), 2.5);
    EXPECT_THROW(entryNumber("2,5", "tedad"), ConversionError);
}

TEST_F(Prescription, LaboratoryAmountsAndCorrection) {
    // These cases fit rounding halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // insertedQuantity turns 0.5 into "1" and keeps 0.6.
    EXPECT_EQ(serviceAmount(2.5), 2);
    EXPECT_EQ(serviceAmount(3.5), 4);
    EXPECT_EQ(serviceAmount(0.6), 1);
    EXPECT_EQ(insertedQuantity("0.5"), "1");
    EXPECT_EQ(insertedQuantity("0.6"), "0.6");
    for (const char* c : {"C_Intent", "N_Intent", "DateofCollection", "TimeofCollection", "SpecimenIdentifier"})
        header.addField(QLatin1String(c));
    header.edit();
    header.setValue(header.fieldIndex(u"DateofCollection"), "1402/05/10");
    header.setValue(header.fieldIndex(u"TimeofCollection"), "08:15:00");
    header.setValue(header.fieldIndex(u"SpecimenIdentifier"), "4412");
    header.post();
    DataSet rows;
    fill(rows, {"vo", "cs", "ns", "tedad", "C_asNeeded", "N_AsNeeded"}, {{"1", "L1", "CBC", "2.5", "", ""}});
    Held<RLaboratoryPrescriptionsMessageVO> lab;
    buildLaboratoryMessage(*lab, sources, rows);
    const RServicePrescriptionsVO& p = lab->Composition.ServicePrescriptions;
    EXPECT_EQ(p.Orders.Data[0].ServiceAmount, 2);
    // An empty as-needed pair still yields one entry, marked absent.
    EXPECT_EQ(p.Orders.Data[0].AsNeeded.Count, 1);
    EXPECT_TRUE(IsAbsent(p.Orders.Data[0].AsNeeded.Data[0]));
    EXPECT_EQ(kvQString(p.Orders.Data[0].Service.Terminology_id), "LNC");
    EXPECT_EQ(kvQString(p.Specimen.SpecimenIdentifier), "4412");
    EXPECT_EQ(p.Specimen.TimeofCollection.Hour, 8);
    EXPECT_EQ(kvQString(p.ePrescriptionID.ID), "HID-9");
    EXPECT_EQ(lab->Composition.Diagnosis.Data[0].Severity.Value, 1);
    // A lab correction takes HID-OLD for both the prescription and insurance ids, and C-OLD as
    // composition.
    sources.correction = true;
    buildLaboratoryMessage(*lab, sources, rows);
    EXPECT_EQ(kvQString(lab->Composition.ServicePrescriptions.ePrescriptionID.ID), "HID-OLD");
    EXPECT_EQ(kvQString(lab->Composition.Insurance.SHEBAD.ID), "HID-OLD");
    EXPECT_EQ(kvQString(lab->MsgID.CompositionUID), "C-OLD");
}

// Even with correction set, imaging keeps taken_hid and an empty CompositionUID, and leaves the
// insurance expiry absent. Empty laterality codes give an absent Laterality.
TEST_F(Prescription, ImagingIsAlwaysANewMessage) {
    DataSet rows;
    fill(rows, {"vo", "cs", "ns", "C_Laterality", "N_Laterality", "C_BodySite", "N_BodySite"},
         {{"1", "I1", "CT head", "", "", "B1", "Head"}});
    sources.correction = true;
    Held<RImagingPrescriptionsMessageVO> img;
    buildImagingMessage(*img, sources, rows);
    EXPECT_TRUE(kvQString(img->MsgID.CompositionUID).isEmpty());
    EXPECT_EQ(kvQString(img->Composition.Insurance.SHEBAD.ID), "HID-9");
    EXPECT_TRUE(IsAbsent(img->Composition.Insurance.InsuranceExpirationDate));
    const RImagingPrescriptionRowVO& order = img->Composition.ServicePrescriptions.Orders.Data[0];
    EXPECT_EQ(kvQString(order.Service.Terminology_id), "ThritaEHR");
    EXPECT_EQ(order.AnatomicalLocation.Count, 1);
    EXPECT_TRUE(IsAbsent(order.AnatomicalLocation.Data[0].Laterality));
    EXPECT_EQ(kvQString(order.AnatomicalLocation.Data[0].BodySite.Value), "Head");
}

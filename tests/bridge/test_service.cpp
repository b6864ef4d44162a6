#include "bridge/proxies/sdkservice.h"
#include "tests/bridge/schematable.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace kv;

// The facade against the stand-in service: every call is recorded by the stand-in's probe with the
// exact parameter types of the .NET overload that ran and a text of its whole argument graph.

namespace {

// Ten digits, so it passes the bill's national-code check; most tests use it as the person the
// seeded data knows.
const std::u16string person1 = u"0012345678"; // seeded: علی رضایی, born 1360, insurer 1
// Fixed code on which GetHID raises System.InvalidOperationException, whose text ends with the
// code itself, as FixedNationalCodesThrowOrAnswerNull checks.
const std::u16string throwing = u"0000000000";
// Fixed code for which GetHID, CallupInsurance and SavePatientBill answer null instead of a proxy.
const std::u16string answersNull = u"9999999999";

// Calls a static method of the probe's .NET class, choosing the overload by the exact parameter
// type names given. Both lists default to empty for parameterless probe methods such as Clear and
// Count. The tests' expected counts show that calls made here are not counted by Count.
ClrValue probe(const char* method, const std::vector<std::string>& types = {},
               const std::vector<ClrValue>& args = {}) {
    return ClrObject::invokeStatic("KvProbe.ServiceProbe", method, types, args);
}
// The default -1 is used right after a facade call and names that most recent call;
// EveryFacadeMethodReachesItsOwnOverload instead reads indices 0 up to Count - 1.
std::u16string signature(int index = -1) {
    return probe("Signature", {"System.Int32"}, {index}).toText();
}
// Same indexing as signature; the text lists arguments comma separated, proxies with their set
// properties, and null where nothing arrived.
std::u16string arguments(int index = -1) {
    return probe("Arguments", {"System.Int32"}, {index}).toText();
}
// The stand-in's text of an object's whole graph.
std::u16string graph(const ClrValue& object) {
    // Describe takes System.Object, so any proxy passed through AsVariant is accepted and compared
    // as text.
    return probe("Describe", {"System.Object"}, {object}).toText();
}
// Substring test for cases where only one part of a long graph or argument text matters.
bool has(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

// Only ID is set, so graph texts show it alone, e.g. DO_IDENTIFIER{ID="MC-1234"}.
IDO_IDENTIFIER identifier(const std::u16string& id) {
    const auto result = TDO_IDENTIFIER::Create();
    result->Set_ID(id);
    return result;
}
// The value defaults to empty. An empty text arrives as null, so the graph shows only the code, as
// in DO_CODED_TEXT{Coded_string="1"}.
IDO_CODED_TEXT coded(const std::u16string& code, const std::u16string& value = {}) {
    const auto result = TDO_CODED_TEXT::Create();
    result->Set_Coded_string(code);
    result->Set_Value(value);
    return result;
}
// Every amount gets the IRR unit; whole magnitudes print plainly, e.g. Magnitude=3200 in the
// death-certificate text.
IDO_QUANTITY amount(double magnitude) {
    const auto result = TDO_QUANTITY::Create();
    result->Set_Magnitude(magnitude);
    result->Set_Unit(u"IRR");
    return result;
}
// The three parts are set separately, and tests read parts back, e.g. the observation day 9.
IDO_DATE date(int32_t year, int32_t month, int32_t day) {
    const auto result = TDO_DATE::Create();
    result->Set_Year(year);
    result->Set_Month(month);
    result->Set_Day(day);
    return result;
}
// Only the national code varies. The fixed first name and job description let tests compare them
// after a round trip, and patient(u"12345") lets bill feed the ten-digit check.
IPersonInfoVO patient(const std::u16string& nationalCode) {
    const auto result = TPersonInfoVO::Create();
    result->Set_NationalCode(nationalCode);
    result->Set_FirstName(u"\u0639\u0644\u06CC");
    result->Set_JobDescribtion(u"\u06A9\u0627\u0631\u0645\u0646\u062F");
    return result;
}
// These fixed UIDs come back in save results, e.g. CompositionUID CMP-1. IS_Queriable false lets
// tests show that a false value still travels.
IMessageIdentifierVO header() {
    const auto result = TMessageIdentifierVO::Create();
    result->Set_CompositionUID(u"CMP-1");
    result->Set_PatientUID(u"PAT-1");
    result->Set_IS_Queriable(false);
    return result;
}

// A bill of two service rows, charged 1000 and 3000.
IPatientBillMessageVO bill(const std::u16string& nationalCode) {
    const auto message = TPatientBillMessageVO::Create();
    message->Set_MsgID(header());
    message->Set_Person(patient(nationalCode));
    message->Set_Composition(TBillPatientCompositionVO::Create());
    // Two rows: i = 0 gives service S1 charged 1000, and i = 1 gives S2 charged 1000 + 2000 =
    // 3000, so totals derived from a bill come to 4000.
    const auto rows = TServiceDetailsVOArray::Create(2);
    for (int32_t i = 0; i < 2; ++i) {
        const auto row = TServiceDetailsVO::Create();
        // char16_t(u'1' + i) makes a one-digit suffix, which holds only while fewer than ten rows
        // are built.
        row->Set_Service(coded(u"S" + std::u16string(1, char16_t(u'1' + i))));
        row->Set_TotalCharge(amount(1000 + 2000 * i));
        rows->SetValue(row, i);
    }
    // Rows are set through the getter after the composition is placed in the message, so they land
    // in the message's own composition.
    message->Get_Composition()->Set_BillServices(rows);
    return message;
}

class ServiceTest : public StandInSdkTest {
protected:
    void SetUp() override {
        StandInSdkTest::SetUp();
        // Clearing the probe makes Count, signature() and arguments() cover only this test's
        // calls.
        probe("Clear");
        // A new TService per test starts with an empty store, as EachServiceObjectKeepsItsOwnStore
        // shows, so numbered results start again from 0001.
        service = std::make_unique<TService>();
    }
    std::unique_ptr<TService> service;
};

} // namespace

// Each case calls one overload whose argument types single it out, then checks that the probe
// recorded exactly that .NET overload; text and identifier forms of the same method must not
// collide.
TEST_F(ServiceTest, OverloadsAreChosenByTheirExactParameterTypeNames) {
    const auto provider = identifier(u"MC-1234");
    const auto insurer = coded(u"1");
    struct Case {
        std::function<void()> call;
        std::u16string signature;
    };
    // Expected signatures are split over adjacent literals, which the compiler joins into one text
    // before comparison.
    const std::vector<Case> cases = {
        {[&] { service->GetHID(person1, provider, insurer, u"INQ-1", nullptr); },
         u"GetHID(System.String,SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_CODED_TEXT,System.String,SDK."
         u"DataModel.DO_IDENTIFIER)"},
        {[&] { service->GetHID(identifier(person1), provider, insurer, u"INQ-1", nullptr); },
         u"GetHID(SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_CODED_TEXT,System."
         u"String,SDK.DataModel.DO_IDENTIFIER)"},
        {[&] { service->GetHIDurgent(person1, provider, insurer, nullptr); },
         u"GetHIDurgent(System.String,SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_CODED_TEXT,SDK.DataModel."
         u"DO_"
         u"IDENTIFIER)"},
        {[&] { service->CallupInsurance(identifier(person1), provider); },
         u"CallupInsurance(SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_IDENTIFIER)"},
        {[&] { service->CallupInsurance(person1, provider); },
         u"CallupInsurance(System.String,SDK.DataModel.DO_IDENTIFIER)"},
        {[&] { service->UpdateHID(identifier(u"H"), person1, provider, insurer, nullptr); },
         u"UpdateHID(SDK.DataModel.DO_IDENTIFIER,System.String,SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_"
         u"CODED_TEXT,SDK.DataModel.DO_IDENTIFIER)"},
        {[&] { service->EliminateHID(identifier(person1), identifier(u"H"), nullptr, u""); },
         u"EliminateHID(SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_CODED_TEXT,"
         u"System.String)"},
        {[&] { service->GetPersonByBirth(person1, 1360); }, u"GetPersonByBirth(System.String,System.Int32)"},
        {[&] { service->GetFeedbackPatienRecord(identifier(u"H")); },
         u"GetFeedbackPatienRecord(SDK.DataModel.DO_IDENTIFIER)"},
        {[&] {
             // Latitude and longitude are plain doubles, matching the two System.Double parameters
             // in the expected signature.
             service->GetNearProviderScheduling(nullptr, nullptr, nullptr, nullptr, 35.7, 51.4, amount(5));
         },
         u"GetNearProviderScheduling(SDK.DataModel.DO_CODED_TEXT,SDK.DataModel.DO_DATE_TIME,SDK.DataModel.DO_"
         u"DATE_TIME,SDK.DataModel.DO_CODED_TEXT,System.Double,System.Double,SDK.DataModel.DO_QUANTITY)"},
    };
    // Cases run in order, each followed by its own signature check, so a failure points at one
    // call.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(signature(), c.signature);
    }
    // Arguments arrive in order; a nil proxy and an empty text arrive as null.
    service->GetHID(person1, provider, insurer, u"", nullptr);
    // The empty inquiry text and the nullptr identifier both show as null at the end of the list.
    EXPECT_EQ(arguments(),
              u"\"0012345678\", DO_IDENTIFIER{ID=\"MC-1234\"}, DO_CODED_TEXT{Coded_string=\"1\"}, "
              u"null, null");
    // 35.75 and -51.5 are exact binary fractions, so their text comes back without rounding
    // digits.
    service->GetNearProviderScheduling(nullptr, nullptr, nullptr, nullptr, 35.75, -51.5, nullptr);
    EXPECT_EQ(arguments(), u"null, null, null, null, 35.75, -51.5, null");
}

// The message goes in as a variant, so the .NET side receives it as System.Object.
TEST_F(ServiceTest, SepasValidatorReceivesTheMessageItselfAsAnObjectAndFillsEveryVerdict) {
    const auto message = bill(person1);
    const IValidationResultVO verdict = service->SepasValidator(message->AsVariant(), nullptr);
    EXPECT_EQ(signature(), u"SepasValidator(System.Object,SDK.DataModel.DO_CODED_TEXT)");
    // Argument(-1, 0) fetches the first argument of the last call; sameObject shows it is the
    // message's own .NET object, not a copy.
    EXPECT_TRUE(probe("Argument", {"System.Int32", "System.Int32"}, {-1, 0})
                    .toObject()
                    .sameObject(message->Get_DefaultInterface()));
    ASSERT_NE(verdict, nullptr);
    // A passing message gets critical flag 0, yet every other field is still filled, so an empty
    // field cannot be what signals success.
    EXPECT_EQ(verdict->Get_ErrorCategoryCritical(), u"0");
    for (const std::u16string& field :
         {verdict->Get_ErrorCategorySource(), verdict->Get_ErrorCategoryType(),
          verdict->Get_ErrorDescription(), verdict->Get_ErrorMessage(), verdict->Get_ErrorSolution(),
          verdict->Get_MessageID(), verdict->Get_NormalizedErrorMessage()})
        EXPECT_FALSE(field.empty());

    // Clearing the person makes the same message fail with flag 1 and a named reason.
    message->Set_Person(nullptr);
    const auto refused = service->SepasValidator(message->AsVariant(), nullptr);
    EXPECT_EQ(refused->Get_ErrorCategoryCritical(), u"1");
    EXPECT_EQ(refused->Get_ErrorMessage(), u"Person is missing");
}

// A valid bill gets the first message UID of a fresh store and echoes the header's composition and
// patient UIDs.
TEST_F(ServiceTest, SavedMessagesAreCheckedKeptAndAnsweredWithIdentifiers) {
    const IResultVO saved = service->SavePatientBill(bill(person1));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Get_ErrorMessage(), u"");
    EXPECT_EQ(saved->Get_MessageUID(), u"MSG-0001");
    EXPECT_EQ(saved->Get_CompositionUID(), u"CMP-1");
    EXPECT_EQ(saved->Get_patientUID(), u"PAT-1");

    // A five-digit code fails the ten-digit rule and gets an error with no UID.
    const IResultVO refused = service->SavePatientBill(bill(u"12345"));
    EXPECT_EQ(refused->Get_ErrorMessage(), u"NationalCode must have ten digits");
    EXPECT_EQ(refused->Get_MessageUID(), u"");

    // Empty provider, insurer and inquiry still issue an identifier for a seeded person.
    const IDO_IDENTIFIER hid = service->GetHID(person1, nullptr, nullptr, u"", nullptr);
    EXPECT_EQ(service->HIDUsedCount(hid), 1); // the one bill kept for the person
}

// Walks one identifier through issue, verification by text or by identifier, update, elimination
// and the refusals that follow elimination.
TEST_F(ServiceTest, HealthIdentifiersAreIssuedVerifiedUpdatedAndEliminated) {
    const IDO_IDENTIFIER hid = service->GetHID(person1, identifier(u"MC-1234"), coded(u"1"), u"", nullptr);
    ASSERT_NE(hid, nullptr);
    EXPECT_EQ(hid->Get_Type(), u"HID");
    EXPECT_EQ(service->VerifyHIDStatus(hid, person1)->Get_Value(), u"Valid");
    EXPECT_EQ(service->VerifyHIDStatus(hid, identifier(person1))->Get_Value(), u"Valid");
    // Another person with the same identifier reads as Unknown rather than Valid.
    EXPECT_EQ(service->VerifyHIDStatus(hid, u"0098765432")->Get_Value(), u"Unknown");
    EXPECT_TRUE(service->UpdateHID(hid, identifier(person1), nullptr, coded(u"2"), nullptr));

    // Eliminating for the wrong person fails and leaves the identifier valid for the next call.
    EXPECT_FALSE(service->EliminateHID(u"0098765432", hid, nullptr, u""));
    EXPECT_TRUE(service->EliminateHID(person1, hid, coded(u"R"), u"\u0627\u0634\u062A\u0628\u0627\u0647"));
    // A second elimination, by the identifier form of the same person, fails because the
    // identifier is already eliminated.
    EXPECT_FALSE(service->EliminateHID(identifier(person1), hid, nullptr, u""));
    EXPECT_EQ(service->VerifyHIDStatus(hid, person1)->Get_Value(), u"Eliminated");
    // Updating an eliminated identifier is refused.
    EXPECT_FALSE(service->UpdateHID(hid, person1, nullptr, nullptr, nullptr));

    // Urgent issue works for a code that plain GetHID rejects below, and marks the identifier's
    // type as urgent.
    EXPECT_EQ(service->GetHIDurgent(identifier(u"0098765432"), nullptr, nullptr, nullptr)->Get_Type(),
              u"urgent");
    // Asks for three reserved identifiers; the returned array length follows the requested count.
    const IReserveHIDlistVO batch = service->GenerateBatchHID(coded(u"1"), 3);
    EXPECT_EQ(batch->Get_HID()->GetLength_(), 3);
    EXPECT_EQ(batch->Get_ValidDate()->Get_Year(), 1403);
    // Plain GetHID for a person absent from the seeded data raises EClrException carrying the .NET
    // type name.
    try {
        service->GetHID(u"1112223334", nullptr, nullptr, u"", nullptr);
        FAIL() << "issued for an unknown person";
    } catch (const EClrException& e) {
        EXPECT_EQ(e.dotNetTypeName(), "System.ArgumentException");
    }
}

TEST_F(ServiceTest, PersonsAndInsuranceInquiriesComeFromSeededData) {
    // The birth year must match too: 1360 finds the person, while 1361 below answers null.
    const IPersonVO person = service->GetPersonByBirth(person1, 1360);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->Get_FirstName(), u"\u0639\u0644\u06CC");
    // DeathStatus is a Nullable<bool>; false must come back present and false, not absent.
    EXPECT_EQ(person->Get_DeathStatus(), Nullable<bool>(false));
    EXPECT_EQ(service->GetPersonByBirth(person1, 1361), nullptr);

    const IInsuranceInquiryVOArray inquiries = service->CallupInsurance(person1, identifier(u"MC-1234"));
    ASSERT_EQ(inquiries->GetLength_(), 1);
    EXPECT_EQ(inquiries->GetItem(0)->Get_Nationalcode(), person1);
    EXPECT_EQ(inquiries->GetItem(0)->Get_Insurer()->Get_Coded_string(), u"1");
    // The first extra property carries the birth year 1360 used above.
    EXPECT_EQ(inquiries->GetItem(0)->Get_ExtraProperties()->GetItem(0)->Get_Value(), u"1360");
    // An unknown person gets an empty array, not null.
    EXPECT_EQ(service->CallupInsurance(identifier(u"1112223334"), nullptr)->GetLength_(), 0);
}

TEST_F(ServiceTest, FixedNationalCodesThrowOrAnswerNull) {
    try {
        service->GetHID(throwing, nullptr, nullptr, u"", nullptr);
        FAIL() << "no exception";
    } catch (const EClrException& e) {
        // what() carries the .NET exception message, which ends with the refused code.
        EXPECT_STREQ(e.what(), "سرویس ملی این کد را نپذیرفت: 0000000000");
        EXPECT_EQ(e.dotNetTypeName(), "System.InvalidOperationException");
    }
    // The same code answers null from three different methods, queries and saves alike.
    EXPECT_EQ(service->CallupInsurance(answersNull, nullptr), nullptr);
    EXPECT_EQ(service->GetHID(answersNull, nullptr, nullptr, u"", nullptr), nullptr);
    EXPECT_EQ(service->SavePatientBill(bill(answersNull)), nullptr);
}

// ThrowOnNextCall and AnswerNullOnNextCall each arm only the next facade call, so the third drug
// lookup gets the ordinary answer again.
TEST_F(ServiceTest, TheProbeMakesTheNextCallThrowOrAnswerNull) {
    probe("ThrowOnNextCall", {"System.String"},
          {u"\u062E\u0637\u0627\u06CC \u0622\u0632\u0645\u0627\u06CC\u0634\u06CC"});
    try {
        service->GetDrugInfoByIRC(u"IRC-100");
        FAIL() << "no exception";
    } catch (const EClrException& e) {
        EXPECT_STREQ(e.what(), "خطای آزمایشی");
    }
    probe("AnswerNullOnNextCall");
    EXPECT_EQ(service->GetDrugInfoByIRC(u"IRC-100"), nullptr);
    // Arming is used up by one call, so it is repeated before GetTerminologies.
    probe("AnswerNullOnNextCall");
    EXPECT_EQ(service->GetTerminologies(TDO_DATE_TIME::Create()), nullptr);
    const IDrugInfoVO drug = service->GetDrugInfoByIRC(u"IRC-100");
    ASSERT_NE(drug, nullptr);
    EXPECT_EQ(drug->Get_DistributerPrice()->Get_Magnitude(), 100000.0);
    // Count is 4: two failed drug lookups, the null terminologies and the last lookup. The thrown
    // call is recorded too, and probe calls are not.
    EXPECT_EQ(probe("Count").toInteger(), 4);
}

TEST_F(ServiceTest, ReferralReadsBackEveryPropertySet) {
    const auto message = TReferralCaseMessageVO::Create();
    message->Set_MsgID(header());
    message->Set_Person(patient(person1));
    // The serializer namespaces object is itself a .NET object; its one added prefix should read
    // back as Count 1.
    const auto namespaces = TClrXmlSerializerNamespaces::Create();
    namespaces->Add(u"sdk", u"urn:sdk");
    message->Set_xmlns(namespaces);
    message->Set_Composition(TReferralCompositionVO::Create());
    const auto composition = message->Get_Composition();
    composition->Set_ReferralID(identifier(u"REF-1"));
    composition->Set_ReferralInfo(TReferralInfoVO::Create());
    composition->Get_ReferralInfo()->Set_Description(
        u"\u0627\u0631\u062C\u0627\u0639\u200C\u0634\u062F\u0647");
    composition->Get_ReferralInfo()->Set_ReferredDate(date(1403, 2, 10));
    const auto pressure = TBloodPressureVO::Create();
    pressure->Set_ObservationDate(date(1403, 2, 9));
    pressure->Set_SystolicBP(amount(120));
    // The array has two slots, but only slot 0 is filled, so slot 1 must come back null.
    const auto exams = TPhysicalExamVOArray::Create(2);
    // A blood-pressure object is stored in an array of general examinations.
    exams->SetItem(0, pressure);
    composition->Set_PhysicalExams(exams);
    const auto diagnoses = TDiagnosisVOArray::Create(1);
    const auto diagnosis = TDiagnosisVO::Create();
    diagnosis->Set_Diagnosis(coded(u"I10", u"\u0641\u0634\u0627\u0631 \u062E\u0648\u0646"));
    diagnosis->Set_Severity(TDO_ORDINAL::Create());
    // Severity 0 must survive the round trip rather than read as unset.
    diagnosis->Get_Severity()->Set_Value(0);
    diagnoses->SetItem(0, diagnosis);
    composition->Set_Diagnosis(diagnoses);

    // The referral is kept under its ReferralID, which GetReferralPatientRecord uses below.
    const IResultVO result = service->ReferPatientRecord(message);
    ASSERT_EQ(result->Get_ErrorMessage(), u"");
    const IReferralCaseMessageVO read = service->GetReferralPatientRecord(identifier(u"REF-1"));
    ASSERT_NE(read, nullptr);
    // The read message is a different object, yet its whole graph text must equal that of the sent
    // one.
    EXPECT_FALSE(read->Get_DefaultInterface().sameObject(message->Get_DefaultInterface()));
    EXPECT_EQ(graph(read->AsVariant()), graph(message->AsVariant()));
    // The person's job description is part of the compared graph, not dropped by the round trip.
    EXPECT_TRUE(has(graph(read->AsVariant()), u"JobDescribtion="));
    EXPECT_EQ(read->Get_Composition()->Get_ReferralInfo()->Get_Description(),
              u"\u0627\u0631\u062C\u0627\u0639\u200C\u0634\u062F\u0647");
    EXPECT_EQ(read->Get_Composition()->Get_Diagnosis()->GetItem(0)->Get_Severity()->Get_Value(), 0);
    EXPECT_EQ(read->Get_xmlns()->Count(), 1);

    // The blood-pressure examination reads back as the general examination, with its date.
    const IPhysicalExamVO exam = read->Get_Composition()->Get_PhysicalExams()->GetItem(0);
    ASSERT_NE(exam, nullptr);
    // The C++ proxy is the general type, so dynamic_pointer_cast fails, while IsType asks the .NET
    // object and Cast gives the derived view.
    EXPECT_EQ(std::dynamic_pointer_cast<TBloodPressureVO>(exam), nullptr);
    EXPECT_TRUE(exam->IsType<TBloodPressureVO>());
    EXPECT_EQ(exam->Get_ObservationDate()->Get_Day(), 9);
    EXPECT_EQ(exam->Cast<TBloodPressureVO>()->Get_SystolicBP()->Get_Magnitude(), 120.0);
    EXPECT_EQ(read->Get_Composition()->Get_PhysicalExams()->GetItem(1), nullptr);

    EXPECT_EQ(service->GetReferralPatientRecord(identifier(u"REF-404")), nullptr);   // no proxy for null
    EXPECT_EQ(service->GetActiveReferralIDByNationalCode(person1)->GetLength_(), 0); // no HID issued yet
}

// A child set new into its parent and then filled through a fresh getter is the parent's own.
TEST_F(ServiceTest, ChildrenFilledThroughFreshGettersArrive) {
    // The ward is created, set, and then filled only through Get_AdmissionWard. The graph shows
    // all four values, so each getter reaches the ward stored in the admission.
    const auto admission = TAdmissionVO::Create();
    admission->Set_AdmissionWard(THospitalWardVO::Create());
    admission->Get_AdmissionWard()->Set_Bed(u"12");
    admission->Get_AdmissionWard()->Set_Name(u"\u062C\u0631\u0627\u062D\u06CC");
    admission->Get_AdmissionWard()->Set_Room(u"3");
    admission->Get_AdmissionWard()->Set_Type(coded(u"W1"));
    EXPECT_EQ(graph(admission->Get_AdmissionWard()->AsVariant()),
              u"HospitalWardVO{Bed=\"12\", Name=\"\u062C\u0631\u0627\u062D\u06CC\", Room=\"3\", "
              u"Type=DO_CODED_TEXT{Coded_string=\"W1\"}}");

    // The laboratory message's thirteen prescription properties, each set through the getters.
    const auto lab = TLaboratoryPrescriptionsMessageVO::Create();
    lab->Set_MsgID(header());
    lab->Set_Person(patient(person1));
    lab->Set_Composition(TServicePrescriptionsCompositionVO::Create());
    lab->Get_Composition()->Set_Admission(admission);
    lab->Get_Composition()->Set_ServicePrescriptions(TServicePrescriptionsVO::Create());
    // The composition is fetched afresh on every use, never kept, so the test proves that setters
    // on a re-fetched child land in the message.
    auto prescription = [&] { return lab->Get_Composition()->Get_ServicePrescriptions(); };
    prescription()->Set_Category(TDO_CODEABLE_CONCEPT::Create());
    prescription()->Set_ePrescriptionID(identifier(u"EP-1"));
    prescription()->Set_ExpiryDate(date(1403, 3, 1));
    prescription()->Set_Intent(coded(u"order"));
    prescription()->Set_IssueDateTime(TDO_DATE_TIME::Create());
    prescription()->Set_LocationCode(TDO_CODEABLE_CONCEPT::Create());
    prescription()->Set_Note(u"\u0646\u0627\u0634\u062A\u0627");
    // Two empty slots, filled later through Get_Orders()->SetItem in the loop below.
    prescription()->Set_Orders(TServicePrescriptionRowVOArray::Create(2));
    prescription()->Set_Prescriber(TProviderInfoVO::Create());
    prescription()->Set_Priority(coded(u"routine"));
    // Repeats 0 must still appear as Repeats=0 in the sent text.
    prescription()->Set_Repeats(0);
    prescription()->Set_Specimen(TSpecimenDetailsVO::Create());
    prescription()->Set_Status(coded(u"active"));
    for (int32_t i = 0; i < 2; ++i) {
        const auto order = TServicePrescriptionRowVO::Create();
        // Orders get services L1 and L2 and methods M1 and M2, using the same digit suffix as
        // bill.
        order->Set_Service(coded(u"L" + std::u16string(1, char16_t(u'1' + i))));
        order->Set_DoNotPerform(false);
        order->Set_Method(coded(u"M" + std::u16string(1, char16_t(u'1' + i))));
        prescription()->Get_Orders()->SetItem(i, order);
    }
    ASSERT_EQ(service->SaveLaboratoryPrescriptions(lab)->Get_ErrorMessage(), u"");
    // The argument text of the save call is read once and then searched for each property.
    const std::u16string sent = arguments();
    // Each property prefix must occur in the sent text. On failure the prefix, which is ASCII, is
    // narrowed char by char into the message.
    for (const char16_t* property :
         {u"Category=", u"ePrescriptionID=", u"ExpiryDate=", u"Intent=", u"IssueDateTime=", u"LocationCode=",
          u"Note=", u"Orders=[", u"Prescriber=", u"Priority=", u"Repeats=0", u"Specimen=", u"Status=",
          u"AdmissionWard=HospitalWardVO{Bed=\"12\"", u"DoNotPerform=false"})
        EXPECT_TRUE(has(sent, property))
            << std::string(std::u16string_view(property).begin(), std::u16string_view(property).end());

    // The results are made from the prescription kept for the person.
    const IDO_IDENTIFIER hid = service->GetHID(person1, nullptr, nullptr, u"", nullptr);
    // Results are built from the two orders kept for the person, so item 1 carries method M2.
    const ILaboratoryResultMessageVO result = service->GetLaboratoryResult(hid);
    ASSERT_NE(result, nullptr);
    const ILabTestResultVOArray tests = result->Get_Composition()->Get_LabResult();
    ASSERT_EQ(tests->GetLength_(), 2);
    EXPECT_EQ(tests->GetItem(1)->Get_protocol()->Get_Method()->Get_Coded_string(), u"M2");
    // One active laboratory prescription exists for the person after the single save.
    EXPECT_EQ(service->GetActiveLaboratoryPrescriptionIDByPersonIdentifier(identifier(person1))->GetLength_(),
              1);

    // The infant-delivery details of a death certificate, likewise.
    const auto death = TDeathCertificateMessageVO::Create();
    death->Set_MsgID(header());
    death->Set_Person(patient(person1));
    death->Set_Composition(TDeathCertificateCompositionVO::Create());
    death->Get_Composition()->Set_InfantDeliveryInfo(TInfantDeliveryVO::Create());
    death->Get_Composition()->Get_InfantDeliveryInfo()->Set_DeliveryAgent(coded(u"A"));
    death->Get_Composition()->Get_InfantDeliveryInfo()->Set_DeliveryLocation(coded(u"B"));
    // DeliveryNumber 0 is kept and must show below as DeliveryNumber=0.
    death->Get_Composition()->Get_InfantDeliveryInfo()->Set_DeliveryNumber(0);
    death->Get_Composition()->Get_InfantDeliveryInfo()->Set_DeliveryPriority(2);
    death->Get_Composition()->Get_InfantDeliveryInfo()->Set_InfantWeight(amount(3200));
    ASSERT_EQ(service->SaveDeathCertificate(death)->Get_ErrorMessage(), u"");
    // arguments() reads the last call, the death-certificate save, whose text must hold the whole
    // nested delivery object.
    EXPECT_TRUE(has(arguments(),
                    u"InfantDeliveryInfo=InfantDeliveryVO{DeliveryAgent=DO_CODED_TEXT{Coded_string="
                    u"\"A\"}, DeliveryLocation=DO_CODED_TEXT{Coded_string=\"B\"}, DeliveryNumber=0, "
                    u"DeliveryPriority=2, InfantWeight=DO_QUANTITY{Magnitude=3200, Unit=\"IRR\"}}"));
}

TEST_F(ServiceTest, NullableZerosAndFalsesStayPresentAndAnUnsetDateTimeIsAbsent) {
    const auto message = bill(person1);
    const auto cost = TRelativeCostVO::Create();
    // A zero in a nullable double field must be sent, not dropped.
    cost->Set_KValue(0.0);
    const auto costs = TRelativeCostVOArray::Create(1);
    costs->SetItem(0, cost);
    message->Get_Composition()->Get_BillServices()->GetItem(0)->Set_RelativeCost(costs);
    service->SavePatientBill(message);
    EXPECT_TRUE(has(arguments(), u"RelativeCost=[RelativeCostVO{KValue=0}]"));
    EXPECT_TRUE(has(arguments(), u"IS_Queriable=false"));
    // The local proxy still reads back a present 0.0 after the call.
    EXPECT_EQ(cost->Get_KValue(), Nullable<double>(0.0));

    // A fresh signature object has no timestamp: an unset date-time reads as std::nullopt.
    EXPECT_EQ(TSignatureVO::Create()->Get_TimeStamp(), std::nullopt);
    // bill(u"1") fails the ten-digit rule, so the refused claim carries no response time.
    const IHealthInsuranceClaimIdentifierVO refused = service->SendHealthInsuranceClaim(bill(u"1"), nullptr);
    EXPECT_EQ(refused->Get_DateTimeForResponse(), std::nullopt);
    const IHealthInsuranceClaimIdentifierVO claim = service->SendHealthInsuranceClaim(bill(person1), nullptr);
    EXPECT_EQ(claim->Get_DateTimeForResponse(), Nullable<TDateTime>(45370.0 + 10.0 / 24)); // 2024-03-19 10:00
}

TEST_F(ServiceTest, CoverageAndReimbursementAreDerivedFromTheBill) {
    const IHealthInsuranceClaimIdentifierVO claim =
        service->SendHealthInsuranceClaim(bill(person1), coded(u"1"));
    // The claim ID keys the analysis lookup below.
    ASSERT_FALSE(claim->Get_ID().empty());
    const IInsuranceCoverageVO coverage = service->GetHealthInsuranceClaimAnalysis(claim->Get_ID());
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(coverage->Get_Services()->GetLength_(), 2);
    // 4000 is 1000 + 3000 from the two bill rows. The basic insurance part 2800 is 70% of that,
    // and the patient part 1200 is the remaining 30%, so the two add up to the total.
    EXPECT_EQ(coverage->Get_CoverageSummary()->Get_TotalCharge()->Get_Magnitude(), 4000.0);
    EXPECT_EQ(coverage->Get_CoverageSummary()->Get_TotalBasicInsuranceContribution()->Get_Magnitude(),
              2800.0);
    EXPECT_EQ(coverage->Get_CoverageSummary()->Get_TotalPatientContribution()->Get_Magnitude(), 1200.0);
    // An unknown claim ID answers null.
    EXPECT_EQ(service->GetHealthInsuranceClaimAnalysis(u"CLM-404"), nullptr);

    const IDO_IDENTIFIER hid = service->GetHID(person1, nullptr, nullptr, u"", nullptr);
    // Reimbursement is found by the identifier issued for the person, and its total comes from the
    // same saved bill.
    const IInsurerReimbursementMessageVO reimbursement = service->GetInsurerReimbursement(hid);
    ASSERT_NE(reimbursement, nullptr);
    EXPECT_EQ(
        reimbursement->Get_Composition()->Get_ReimbursementSummary()->Get_TotalCharge()->Get_Magnitude(),
        4000.0);
    EXPECT_EQ(reimbursement->Get_Person()->Get_NationalCode(), person1);
    const IDO_IDENTIFIERArray active = service->GetActiveInsurerReimbursementHIDByNationalCode(person1);
    ASSERT_EQ(active->GetLength_(), 1);
    // The one active entry is the identifier GetHID returned, matched by its ID text.
    EXPECT_EQ(active->GetItem(0)->Get_ID(), hid->Get_ID());
}

TEST_F(ServiceTest, SchedulingAndAppointmentsKeepASmallBook) {
    const auto provider = THealthcareProviderVO::Create();
    provider->Set_Identifier(identifier(u"MC-1234"));
    const auto unit = THealthOrganizationUnitVO::Create();
    unit->Set_Name(u"\u062F\u0631\u0645\u0627\u0646\u06AF\u0627\u0647");
    // The first schedule added to a fresh service gets tracking queue TQ-0001, which keys every
    // later call in this test.
    const std::u16string queue = service->AddProviderScheduling(
        provider, unit, TDO_DATE_TIME::Create(), 15, 7, coded(u"V"), coded(u"Q"), u"L-1", nullptr, nullptr);
    EXPECT_EQ(queue, u"TQ-0001");
    const IScheduleBlockVOArray blocks =
        service->GetProviderScheduling(provider, unit, nullptr, nullptr, nullptr);
    ASSERT_EQ(blocks->GetLength_(), 1);
    EXPECT_EQ(blocks->GetItem(0)->Get_TrackingQueueID(), queue);
    EXPECT_EQ(blocks->GetItem(0)->Get_Duration(), 15);
    EXPECT_EQ(blocks->GetItem(0)->Get_HealthcareFacillity()->Get_Name(), unit->Get_Name());
    // A search at these coordinates finds the one block added above.
    EXPECT_EQ(service->GetNearProviderScheduling(nullptr, nullptr, nullptr, nullptr, 35.7, 51.4, nullptr)
                  ->GetLength_(),
              1);

    // Booking the queue succeeds once.
    EXPECT_TRUE(service->SetAppointment(patient(person1), queue, identifier(u"H"), coded(u"A"), amount(0)));
    EXPECT_FALSE(service->SetAppointment(patient(person1), queue, nullptr, nullptr, nullptr)); // booked
    // An unknown queue is refused by a false result rather than an exception.
    EXPECT_FALSE(service->SetAppointment(patient(person1), u"TQ-404", nullptr, nullptr, nullptr));
    const IPersonAppointmentVO appointment = service->GetAppointmentByTQID(queue);
    ASSERT_NE(appointment, nullptr);
    EXPECT_EQ(appointment->Get_TrackingQeueID(), queue);
    EXPECT_EQ(appointment->Get_Person()->Get_NationalCode(), person1);
    EXPECT_EQ(service->GetAppointments(unit, provider, nullptr, nullptr, nullptr)->GetLength_(), 1);
    EXPECT_EQ(service->GetAppointmentStatus(queue)->Get_Value(), u"Booked");
    // The new status value comes from the coded text given, here Visited.
    EXPECT_TRUE(service->SetAppointmentStatus(queue, coded(u"2", u"Visited")));
    EXPECT_EQ(service->GetAppointmentStatus(queue)->Get_Value(), u"Visited");

    // Removing the appointment clears the lookup and lists its queue as removed.
    EXPECT_TRUE(service->RemoveAppointment(queue, identifier(person1), coded(u"R")));
    EXPECT_EQ(service->GetAppointmentByTQID(queue), nullptr);
    EXPECT_EQ(service->GetRemovedAppointmentList(nullptr, nullptr)->ToVector(),
              std::vector<std::u16string>{queue});
    // A schedule is removed only once; repeating the removal reports false.
    EXPECT_TRUE(service->RemoveProviderScheduling(queue, coded(u"R")));
    EXPECT_FALSE(service->RemoveProviderScheduling(queue, coded(u"R")));
    EXPECT_EQ(service->GetRemovedProviderSchedulingList(nullptr, nullptr, nullptr)->ToVector(),
              std::vector<std::u16string>{queue});

    // A null provider raises EClrArgumentNullException, whose text names Provider.
    try {
        service->AddProviderScheduling(nullptr, unit, nullptr, 15, 1, nullptr, nullptr, u"", nullptr,
                                       nullptr);
        FAIL() << "no exception";
    } catch (const EClrArgumentNullException& e) {
        EXPECT_NE(std::string(e.what()).find("Provider"), std::string::npos) << e.what();
    }
}

TEST_F(ServiceTest, LookUpsAnswerProxiesArraysAndTexts) {
    const IHealthcareProviderVO doctor = service->GetHealthCareProviderInfo(identifier(u"MC-1234"));
    ASSERT_NE(doctor, nullptr);
    // Credentials is a .NET list, read through Count and GetItem.
    ASSERT_EQ(doctor->Get_Credentials()->Count(), 1);
    EXPECT_EQ(doctor->Get_Credentials()->GetItem(0)->Get_Credential()->Get_Coded_string(), u"MD");
    // A null identifier answers null rather than throwing.
    EXPECT_EQ(service->GetHealthCareProviderInfo(nullptr), nullptr);
    EXPECT_EQ(service->GetEquipmentInfoByIRC(u"IRC-200")->Get_ProducerCountry()->Get_Coded_string(), u"IR");
    EXPECT_EQ(service->GetTerminologyValue(u"ICD10", u"I10"), u"ICD10/I10");
    EXPECT_TRUE(service->ValidateCode(coded(u"I10")));
    EXPECT_FALSE(service->ValidateCode(nullptr));
    // Item 2 of the seeded ICD search is D.
    EXPECT_EQ(service->SearchTerminology(u"ICD", nullptr)->GetItem(2)->Get_Coded_string(), u"D");
    // An unknown search term answers null, not an empty array.
    EXPECT_EQ(service->SearchTerminology(u"unknown", nullptr), nullptr);
    const IClrStringArray terminologies = service->GetTerminologies(TDO_DATE_TIME::Create());
    // The middle terminology reads back as an empty text between two named ones.
    EXPECT_EQ(terminologies->ToVector(), (std::vector<std::u16string>{u"ICD10", u"", u"LOINC"}));
    // A null date answers null.
    EXPECT_EQ(service->GetTerminologies(nullptr), nullptr);
    const IHIDPathVOArray path =
        service->GetReferralPath(service->GetHID(person1, nullptr, nullptr, u"", nullptr));
    EXPECT_EQ(path->GetLength_(), 1);
    EXPECT_EQ(service->GetReferralPath(identifier(u"HID-404")), nullptr);
}

// TServiceHelper reaches static .NET members; VersionInfo records a signature with no parameters.
TEST_F(ServiceTest, TheHelperReadsTheStaticMembers) {
    TServiceHelper helper;
    EXPECT_EQ(helper.VersionInfo(), u"Stand-in SDK 1.0");
    EXPECT_EQ(signature(), u"VersionInfo()");
    EXPECT_EQ(helper.GetFullVersion(), u"Stand-in SDK 1.0.4.2");
    EXPECT_EQ(helper.GetSDKType(), u"StandIn");
    EXPECT_EQ(helper.GetCertificateExpiryDay(), 365);
    // Four helper calls are counted; the signature() read in between is a probe call and adds
    // nothing.
    EXPECT_EQ(probe("Count").toInteger(), 4);
}

TEST_F(ServiceTest, EachServiceObjectKeepsItsOwnStore) {
    TService other;
    const IDO_IDENTIFIER hid = service->GetHID(person1, nullptr, nullptr, u"", nullptr);
    EXPECT_EQ(service->VerifyHIDStatus(hid, person1)->Get_Value(), u"Valid");
    // A second TService has its own empty store, so the same identifier is Unknown there.
    EXPECT_EQ(other.VerifyHIDStatus(hid, person1)->Get_Value(), u"Unknown");
    // Wrapping the first service's .NET object shares its store, so the identifier stays Valid.
    TService wrapped(service->Get_DefaultInterface());
    EXPECT_EQ(wrapped.VerifyHIDStatus(hid, person1)->Get_Value(), u"Valid");
}

// Every facade method, called with nothing in its arguments, reaches the .NET method of its schema
// row: the probe sees each schema signature once, and no other.
TEST_F(ServiceTest, EveryFacadeMethodReachesItsOwnOverload) {
    // Default-constructed proxies are null and none is empty, so each call passes nothing; empty
    // texts arrive as null.
    const IDO_IDENTIFIER id;
    const IDO_CODED_TEXT code;
    const IDO_DATE_TIME when;
    const IHealthcareProviderVO provider;
    const IHealthOrganizationUnitVO unit;
    const std::u16string none;
    TService& s = *service;
    TServiceHelper helper;
    // Each lambda calls one overload, so identifier and text forms of the same method are separate
    // entries, and the four helper members are included.
    const std::vector<std::function<void()>> calls = {
        [&] { s.AddProviderScheduling(provider, unit, when, 1, 1, code, code, none, when, when); },
        [&] { s.CallupInsurance(id, id); },
        [&] { s.CallupInsurance(none, id); },
        [&] { s.EliminateHID(none, id, code, none); },
        [&] { s.EliminateHID(id, id, code, none); },
        [&] { s.GenerateBatchHID(code, 0); },
        [&] { s.GetActiveInsurerReimbursementHIDByNationalCode(none); },
        [&] { s.GetActiveInsurerReimbursementHIDByPersonIdentifier(id); },
        [&] { s.GetActiveLaboratoryPrescriptionIDByNationalCode(none); },
        [&] { s.GetActiveLaboratoryPrescriptionIDByPersonIdentifier(id); },
        [&] { s.GetActiveReferralIDByNationalCode(none); },
        [&] { s.GetActiveReferralIDByPersonIdentifier(id); },
        [&] { s.GetAppointmentByTQID(none); },
        [&] { s.GetAppointments(unit, provider, when, when, code); },
        [&] { s.GetAppointmentStatus(none); },
        [&] { s.GetDrugInfoByIRC(none); },
        [&] { s.GetEquipmentInfoByIRC(none); },
        [&] { s.GetFeedbackPatienRecord(id); },
        [&] { s.GetHealthCareProviderInfo(id); },
        [&] { s.GetHealthInsuranceClaimAnalysis(none); },
        [&] { s.GetHID(none, id, code, none, id); },
        [&] { s.GetHID(id, id, code, none, id); },
        [&] { s.GetHIDurgent(none, id, code, id); },
        [&] { s.GetHIDurgent(id, id, code, id); },
        [&] { s.GetInsurerReimbursement(id); },
        [&] { s.GetLaboratoryResult(id); },
        [&] { s.GetNearProviderScheduling(code, when, when, code, 0.0, 0.0, nullptr); },
        [&] { s.GetPersonByBirth(none, 0); },
        [&] { s.GetProviderScheduling(provider, unit, when, when, code); },
        [&] { s.GetProviderSchedulingByLocation(provider, when, when, code, nullptr); },
        [&] { s.GetReferralPath(id); },
        [&] { s.GetReferralPatientRecord(id); },
        [&] { s.GetRemovedAppointmentList(when, when); },
        [&] { s.GetRemovedProviderSchedulingList(id, when, when); },
        [&] { s.GetTerminologies(when); },
        [&] { s.GetTerminologyValue(none, none); },
        [&] { s.HIDUsedCount(id); },
        [&] { s.ReferPatientRecord(nullptr); },
        [&] { s.RemoveAppointment(none, id, code); },
        [&] { s.RemoveProviderScheduling(none, code); },
        [&] { s.SaveDeathCertificate(nullptr); },
        [&] { s.SaveDentalCase(nullptr); },
        [&] { s.SaveLaboratoryPrescriptions(nullptr); },
        [&] { s.SaveMedicalImagingPrescriptions(nullptr); },
        [&] { s.SaveMedicationPrescription(nullptr); },
        [&] { s.SavePatientBill(nullptr); },
        [&] { s.SearchTerminology(u"X", when); },
        [&] { s.SendFeedbackPatientRecord(nullptr); },
        [&] { s.SendHealthInsuranceClaim(nullptr, code); },
        [&] { s.SepasValidator(ClrValue(), code); },
        [&] { s.SetAppointment(nullptr, none, id, code, nullptr); },
        [&] { s.SetAppointmentStatus(none, code); },
        [&] { s.UpdateHID(id, none, id, code, id); },
        [&] { s.UpdateHID(id, id, id, code, id); },
        [&] { s.ValidateCode(code); },
        [&] { s.VerifyHIDStatus(id, none); },
        [&] { s.VerifyHIDStatus(id, id); },
        [&] { helper.VersionInfo(); },
        [&] { helper.GetFullVersion(); },
        [&] { helper.GetSDKType(); },
        [&] { helper.GetCertificateExpiryDay(); },
    };
    // Calls that throw are still recorded, so every call adds one signature.
    for (const auto& call : calls) {
        try {
            call();
        } catch (const EClrException&) {
            // The stand-in refuses some nils; the call has reached it all the same.
        }
    }
    // A multiset also compares counts, so a duplicated or missing overload makes the two sets
    // differ.
    std::multiset<std::u16string> seen;
    const int32_t count = probe("Count").toInteger();
    // Indices 0 to Count - 1 read every recorded call, in order.
    for (int32_t i = 0; i < count; ++i)
        seen.insert(signature(i));
    std::multiset<std::u16string> expected;
    for (const SchemaMethod& m : schemaMethods()) {
        // Builds Name(Type1,Type2) with commas and no spaces, the format of the probe's
        // signatures.
        std::string text = m.name + "(";
        for (size_t i = 0; i < m.parameterTypes.size(); ++i)
            text += (i ? "," : "") + m.parameterTypes[i];
        // Widening char by char is correct only for ASCII method and type names.
        expected.insert(std::u16string(text.begin(), text.end()) + u")");
    }
    EXPECT_EQ(seen, expected);
}

// Each save method keeps a message of its kind and refuses one without a composition.
TEST_F(ServiceTest, EverySaveMethodKeepsItsMessageAndRefusesAnIncompleteOne) {
    // Each case pairs a kind label with a builder of a complete or incomplete message and the save
    // call for that kind.
    struct Case {
        const char* kind;
        std::function<ClrValue(bool complete)> message;
        std::function<IResultVO(const ClrValue&)> save;
    };
    // Generic over message and composition proxy types; when complete is false the message has a
    // header and person but no composition.
    auto fill = [](auto message, auto composition, bool complete) {
        message->Set_MsgID(header());
        message->Set_Person(patient(person1));
        if (complete)
            message->Set_Composition(composition);
        return message->AsVariant();
    };
    TService& s = *service;
    const std::vector<Case> cases = {
        {"DeathCertificate",
         [&](bool c) {
             return fill(TDeathCertificateMessageVO::Create(), TDeathCertificateCompositionVO::Create(), c);
         },
         [&](const ClrValue& m) {
             // The variant's object is wrapped again as the typed message proxy that the save
             // method takes.
             return s.SaveDeathCertificate(TDeathCertificateMessageVO::Create(m.toObject()));
         }},
        {"DentalCare",
         [&](bool c) { return fill(TDentalCareMessageVO::Create(), TDentalCompositionVO::Create(), c); },
         [&](const ClrValue& m) { return s.SaveDentalCase(TDentalCareMessageVO::Create(m.toObject())); }},
        {"ImagingPrescriptions",
         [&](bool c) {
             return fill(TImagingPrescriptionsMessageVO::Create(),
                         TImagingPrescriptionCompositionVO::Create(), c);
         },
         [&](const ClrValue& m) {
             return s.SaveMedicalImagingPrescriptions(TImagingPrescriptionsMessageVO::Create(m.toObject()));
         }},
        {"MedicationPrescriptions",
         [&](bool c) {
             return fill(TMedicationPrescriptionsMessageVO::Create(),
                         TMedicationPrescriptionsCompositionVO::Create(), c);
         },
         [&](const ClrValue& m) {
             return s.SaveMedicationPrescription(TMedicationPrescriptionsMessageVO::Create(m.toObject()));
         }},
        {"LaboratoryPrescriptions",
         [&](bool c) {
             return fill(TLaboratoryPrescriptionsMessageVO::Create(),
                         TServicePrescriptionsCompositionVO::Create(), c);
         },
         [&](const ClrValue& m) {
             return s.SaveLaboratoryPrescriptions(TLaboratoryPrescriptionsMessageVO::Create(m.toObject()));
         }},
        {"PatientBill",
         [&](bool c) {
             return fill(TPatientBillMessageVO::Create(), TBillPatientCompositionVO::Create(), c);
         },
         [&](const ClrValue& m) { return s.SavePatientBill(TPatientBillMessageVO::Create(m.toObject())); }},
        {"ReferralFeedback",
         [&](bool c) {
             return fill(TReferralFeedbackMessageVO::Create(), TReferralFeedbackCompositionVO::Create(), c);
         },
         [&](const ClrValue& m) {
             return s.SendFeedbackPatientRecord(TReferralFeedbackMessageVO::Create(m.toObject()));
         }},
    };
    // Each kind is saved complete, then incomplete; the trace names the kind in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const IResultVO kept = c.save(c.message(true));
        EXPECT_EQ(kept->Get_ErrorMessage(), u"");
        EXPECT_FALSE(kept->Get_MessageUID().empty());
        const IResultVO refused = c.save(c.message(false));
        // Incomplete messages get this error and no UID.
        EXPECT_EQ(refused->Get_ErrorMessage(), u"Composition is missing");
        EXPECT_EQ(refused->Get_MessageUID(), u"");
    }
    // A null message throws instead of returning a refusal.
    EXPECT_THROW(s.SavePatientBill(nullptr), EClrArgumentNullException); // no message at all
    const IDO_IDENTIFIER hid = service->GetHID(person1, nullptr, nullptr, u"", nullptr);
    // Seven complete saves, one per kind, are counted for the person; refused and thrown saves add
    // nothing.
    EXPECT_EQ(service->HIDUsedCount(hid), int32_t(cases.size()));
    // The feedback kept by SendFeedbackPatientRecord reads back with the patient's job
    // description.
    const IReferralFeedbackMessageVO feedback = service->GetFeedbackPatienRecord(hid);
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->Get_Person()->Get_JobDescribtion(), u"\u06A9\u0627\u0631\u0645\u0646\u062F");
}

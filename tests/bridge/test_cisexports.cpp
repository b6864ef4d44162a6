/*
 * Checks every CIS_ export of the bridge, and the record conversions, against the service that
 * KvProbe.ServiceProbe records calls for. everyExport builds a table with one row per export: the
 * export name, the .NET signature prefix the call must reach, the size of its Return, a typed call
 * wrapped behind void pointers, and a release. Table tests call each row twice, once without a
 * handle to check the not-ready answer and once with the fixture's handle to check the overload
 * reached. Later tests call single exports and read back the probe's recorded signature, arguments
 * or object graph as text. CisExportsTest loads one handle and calls the probe's Clear in SetUp,
 * and unloads the handle in TearDown.
 */
#include "bridge/cisconversions.h"
#include "bridge/cisexports.h"
#include "bridge/cisframe.h"
#include "tests/bridge/schematable.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace kv;

// Every export of the library against the stand-in service, and the two conversions between the
// shared records and the SDK's value objects.

namespace {

// Calls a static method of KvProbe.ServiceProbe by name. types holds the .NET parameter type names
// that pick the overload and args the values; both stay empty for parameterless calls such as
// Count and Clear.
ClrValue probe(const char* method, const std::vector<std::string>& types = {},
               const std::vector<ClrValue>& args = {}) {
    return ClrObject::invokeStatic("KvProbe.ServiceProbe", method, types, args);
}
// Returns the signature the probe recorded, with index -1 unless told otherwise. The tests use
// only the default, right after the call they check.
std::u16string signature(int index = -1) {
    return probe("Signature", {"System.Int32"}, {index}).toText();
}
// Returns the recorded argument list as printed text, for example "\"0012345678\", 1360" after the
// GetPersonByBirth call in the test below.
std::u16string arguments(int index = -1) {
    return probe("Arguments", {"System.Int32"}, {index}).toText();
}
// Has the probe print a .NET object graph such as DO_QUANTITY{Magnitude=0,
// MagnitudeStatus="exact"}, so a conversion result can be compared as a plain string.
std::u16string graph(const ClrObject& object) {
    return probe("Describe", {"System.Object"}, {ClrValue(object)}).toText();
}
bool has(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end()); // for failure messages only
}
// Takes the returned text into a KvOwnedText, which releases it, and copies out its units. The
// tests read an empty result as success and anything else as the export's error text.
std::u16string take(KvText text) {
    return KvOwnedText(text).str();
}
// Creates a text the caller owns. Stored in a record field, it is released by that record's Clear,
// as each test does at its end.
KvText text(std::u16string_view units) {
    return kvTextCreate(units);
}

// A text the caller keeps (inputs are borrowed by the exports).
struct Held {
    KvText value;
    // Takes one reference at construction. The destructor drops it when the scope ends, after
    // every export that borrowed it has returned.
    explicit Held(std::u16string_view units) : value(kvTextCreate(units)) {}
    ~Held() { kvTextRelease(value); }
    // Converts implicitly, so a Held can be passed wherever an export takes a KvText input.
    operator KvText() const { return value; }
};

// One export as a row of the table: how to call it with absent inputs into a Return of its type,
// how to release what it wrote, and the start of the .NET signature it must reach.
struct ExportCase {
    const char* name;
    // Prefix of the .NET signature. For overloads it runs through the parameter types that tell
    // them apart, for example GetHID(System.String, against GetHID(SDK.DataModel.DO_IDENTIFIER,.
    std::u16string reaches;
    // Byte size of the export's Return type. A test can then allocate a buffer for it without
    // naming the type.
    size_t returnSize;
    // Calls the export with the given handle and the buffer as its Return, and gives back the
    // export's error text.
    std::function<KvText(void* srv, void* ret)> call;
    // Frees whatever the export left in the buffer, using the releaseReturn chosen for the row's
    // type.
    std::function<void(void* ret)> release;
};

// Chosen at compile time by Return type. A KvText drops its reference, bool and int32_t hold
// nothing to free, and any other type goes through its own Clear overload. A record type without a
// Clear therefore fails to build rather than leak.
template <class R> void releaseReturn(void* ret) {
    if constexpr (std::is_same_v<R, KvText>)
        kvTextRelease(*static_cast<KvText*>(ret));
    else if constexpr (std::is_same_v<R, bool> || std::is_same_v<R, int32_t>)
        (void)ret;
    else
        Clear(*static_cast<R*>(ret));
}

// Turns a call typed on its Return type R into the type-erased ExportCase. The stored lambda casts
// the void buffer back to R*. sizeof(R) and releaseReturn<R> come from the same R, so buffer size,
// call and release cannot disagree.
template <class R>
ExportCase row(const char* name, std::u16string reaches, std::function<KvText(void*, R*)> call) {
    return {name, std::move(reaches), sizeof(R),
            [call](void* srv, void* ret) { return call(srv, static_cast<R*>(ret)); }, &releaseReturn<R>};
}

// Full .NET type names used to spell the signature prefixes of overloads that differ only in a
// parameter type.
const std::u16string S = u"System.String";
const std::u16string I = u"SDK.DataModel.DO_IDENTIFIER";

// Lists every export other than CIS_Load, CIS_Unload and CIS_Version. Each is called with null
// pointers, zero numbers and false flags, so every row tests only the path from export to service
// method.
std::vector<ExportCase> everyExport() {
    const Held none(u"");
    // A null text is how an absent or empty text is represented. The [=] lambdas copy nil, so the
    // returned table keeps no reference into this function.
    const KvText nil = nullptr;
    return {
        row<KvText>("CIS_AddProviderScheduling", u"AddProviderScheduling(", [=](void* s, KvText* r) {
            // The remaining rows follow the same shape; only the argument count and Return type
            // change.
            return CIS_AddProviderScheduling(s, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nil, nullptr, nullptr, r);
        }),
        row<bool>("CIS_RemoveProviderScheduling", u"RemoveProviderScheduling(",
                  [=](void* s, bool* r) { return CIS_RemoveProviderScheduling(s, nil, nullptr, r); }),
        row<RScheduleBlockVOArray>("CIS_GetProviderScheduling", u"GetProviderScheduling(", [=](void* s, auto* r) {
            return CIS_GetProviderScheduling(s, nullptr, nullptr, nullptr, nullptr, nullptr, r);
        }),
        row<RScheduleBlockVOArray>("CIS_GetProviderSchedulingByLocation", u"GetProviderSchedulingByLocation(",
                                   [=](void* s, auto* r) {
                                       return CIS_GetProviderSchedulingByLocation(s, nullptr, nullptr, nullptr, nullptr,
                                                                                  nullptr, r);
                                   }),
        row<RScheduleBlockVOArray>("CIS_GetNearProviderScheduling", u"GetNearProviderScheduling(", [=](void* s, auto* r) {
            return CIS_GetNearProviderScheduling(s, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, r);
        }),
        row<KvText>("CIS_GetRemovedProviderSchedulingList", u"GetRemovedProviderSchedulingList(",
                    [=](void* s, KvText* r) {
                        return CIS_GetRemovedProviderSchedulingList(s, nullptr, nullptr, nullptr, r);
                    }),
        row<RPersonAppointmentVOArray>("CIS_GetAppointments", u"GetAppointments(", [=](void* s, auto* r) {
            return CIS_GetAppointments(s, nullptr, nullptr, nullptr, nullptr, nullptr, r);
        }),
        row<RPersonAppointmentVO>("CIS_GetAppointmentByTQID", u"GetAppointmentByTQID(",
                                  [=](void* s, auto* r) { return CIS_GetAppointmentByTQID(s, nil, r); }),
        row<RDO_CODED_TEXT>("CIS_GetAppointmentStatus", u"GetAppointmentStatus(",
                            [=](void* s, auto* r) { return CIS_GetAppointmentStatus(s, nil, r); }),
        row<bool>("CIS_SetAppointment", u"SetAppointment(", [=](void* s, bool* r) {
            return CIS_SetAppointment(s, nullptr, nil, nullptr, nullptr, nullptr, r);
        }),
        row<bool>("CIS_SetAppointmentStatus", u"SetAppointmentStatus(",
                  [=](void* s, bool* r) { return CIS_SetAppointmentStatus(s, nil, nullptr, r); }),
        row<bool>("CIS_RemoveAppointment", u"RemoveAppointment(",
                  [=](void* s, bool* r) { return CIS_RemoveAppointment(s, nil, nullptr, nullptr, r); }),
        row<KvText>("CIS_GetRemovedAppointmentList", u"GetRemovedAppointmentList(",
                    [=](void* s, KvText* r) { return CIS_GetRemovedAppointmentList(s, nullptr, nullptr, r); }),
        row<RDO_IDENTIFIER>("CIS_GetHID", u"GetHID(" + S + u",", [=](void* s, auto* r) {
            // Passes a text as its first argument, where CIS_GetHID2 passes a record. Both reach
            // the .NET name GetHID, and only the reaches prefix tells the two overloads apart.
            return CIS_GetHID(s, nil, nullptr, nullptr, nil, nullptr, r);
        }),
        row<RDO_IDENTIFIER>("CIS_GetHID2", u"GetHID(" + I + u",", [=](void* s, auto* r) {
            return CIS_GetHID2(s, nullptr, nullptr, nullptr, nil, nullptr, r);
        }),
        row<RDO_IDENTIFIER>("CIS_GetHIDurgent", u"GetHIDurgent(" + S + u",",
                            [=](void* s, auto* r) { return CIS_GetHIDurgent(s, nil, nullptr, nullptr, nullptr, r); }),
        row<RDO_IDENTIFIER>("CIS_GetHIDurgent2", u"GetHIDurgent(" + I + u",", [=](void* s, auto* r) {
            return CIS_GetHIDurgent2(s, nullptr, nullptr, nullptr, nullptr, r);
        }),
        row<bool>("CIS_UpdateHID", u"UpdateHID(" + I + u"," + S + u",", [=](void* s, bool* r) {
            // The UpdateHID overloads share their first parameter type, so the prefix runs through
            // two types to reach the one that differs.
            return CIS_UpdateHID(s, nullptr, nil, nullptr, nullptr, nullptr, r);
        }),
        row<bool>("CIS_UpdateHID2", u"UpdateHID(" + I + u"," + I + u",", [=](void* s, bool* r) {
            return CIS_UpdateHID2(s, nullptr, nullptr, nullptr, nullptr, nullptr, r);
        }),
        row<bool>("CIS_EliminateHID", u"EliminateHID(" + S + u",",
                  [=](void* s, bool* r) { return CIS_EliminateHID(s, nil, nullptr, nullptr, nil, r); }),
        row<bool>("CIS_EliminateHID2", u"EliminateHID(" + I + u",",
                  [=](void* s, bool* r) { return CIS_EliminateHID2(s, nullptr, nullptr, nullptr, nil, r); }),
        row<RDO_CODED_TEXT>("CIS_VerifyHIDStatus", u"VerifyHIDStatus(" + I + u"," + S + u")",
                            [=](void* s, auto* r) { return CIS_VerifyHIDStatus(s, nullptr, nil, r); }),
        row<RDO_CODED_TEXT>("CIS_VerifyHIDStatus2", u"VerifyHIDStatus(" + I + u"," + I + u")",
                            [=](void* s, auto* r) { return CIS_VerifyHIDStatus2(s, nullptr, nullptr, r); }),
        row<int32_t>("CIS_HIDUsedCount", u"HIDUsedCount(",
                     [=](void* s, int32_t* r) { return CIS_HIDUsedCount(s, nullptr, r); }),
        row<RReserveHIDlistVO>("CIS_GenerateBatchHID", u"GenerateBatchHID(",
                               [=](void* s, auto* r) { return CIS_GenerateBatchHID(s, nullptr, 0, r); }),
        row<RPersonVO>("CIS_GetPersonByBirth", u"GetPersonByBirth(" + S + u",System.Int32)",
                       [=](void* s, auto* r) { return CIS_GetPersonByBirth(s, nil, 0, r); }),
        row<RInsuranceInquiryVOArray>("CIS_CallupInsurance", u"CallupInsurance(" + I + u"," + I + u")",
                                      [=](void* s, auto* r) { return CIS_CallupInsurance(s, nullptr, nullptr, r); }),
        row<RInsuranceInquiryVOArray>("CIS_CallupInsurance2", u"CallupInsurance(" + S + u"," + I + u")",
                                      [=](void* s, auto* r) { return CIS_CallupInsurance2(s, nil, nullptr, r); }),
        row<RDO_IDENTIFIERArray>("CIS_GetActiveInsurerReimbursementHIDByNationalCode",
                                 u"GetActiveInsurerReimbursementHIDByNationalCode(", [=](void* s, auto* r) {
                                     // By-national-code rows pass a text, and their
                                     // by-person-identifier partners pass a record pointer.
                                     return CIS_GetActiveInsurerReimbursementHIDByNationalCode(s, nil, r);
                                 }),
        row<RDO_IDENTIFIERArray>("CIS_GetActiveInsurerReimbursementHIDByPersonIdentifier",
                                 u"GetActiveInsurerReimbursementHIDByPersonIdentifier(", [=](void* s, auto* r) {
                                     return CIS_GetActiveInsurerReimbursementHIDByPersonIdentifier(s, nullptr, r);
                                 }),
        row<RInsurerReimbursementMessageVO>("CIS_GetInsurerReimbursement", u"GetInsurerReimbursement(",
                                            [=](void* s, auto* r) { return CIS_GetInsurerReimbursement(s, nullptr, r); }),
        row<RHealthInsuranceClaimIdentifierVO>("CIS_SendHealthInsuranceClaim", u"SendHealthInsuranceClaim(",
                                               [=](void* s, auto* r) {
                                                   return CIS_SendHealthInsuranceClaim(s, nullptr, nullptr, r);
                                               }),
        row<RInsuranceCoverageVO>("CIS_GetHealthInsuranceClaimAnalysis", u"GetHealthInsuranceClaimAnalysis(",
                                  [=](void* s, auto* r) { return CIS_GetHealthInsuranceClaimAnalysis(s, nil, r); }),
        row<RResultVO>("CIS_SaveMedicationPrescription", u"SaveMedicationPrescription(",
                       [=](void* s, auto* r) { return CIS_SaveMedicationPrescription(s, nullptr, false, r); }),
        row<RResultVO>("CIS_SaveLaboratoryPrescriptions", u"SaveLaboratoryPrescriptions(",
                       [=](void* s, auto* r) { return CIS_SaveLaboratoryPrescriptions(s, nullptr, false, r); }),
        row<RResultVO>("CIS_SaveMedicalImagingPrescriptions", u"SaveMedicalImagingPrescriptions(",
                       [=](void* s, auto* r) { return CIS_SaveMedicalImagingPrescriptions(s, nullptr, false, r); }),
        row<RResultVO>("CIS_SaveDentalCase", u"SaveDentalCase(",
                       [=](void* s, auto* r) { return CIS_SaveDentalCase(s, nullptr, false, r); }),
        row<RResultVO>("CIS_SavePatientBill", u"SavePatientBill(",
                       [=](void* s, auto* r) { return CIS_SavePatientBill(s, nullptr, false, r); }),
        row<RResultVO>("CIS_SaveDeathCertificate", u"SaveDeathCertificate(",
                       [=](void* s, auto* r) { return CIS_SaveDeathCertificate(s, nullptr, false, r); }),
        row<RResultVO>("CIS_ReferPatientRecord", u"ReferPatientRecord(",
                       [=](void* s, auto* r) { return CIS_ReferPatientRecord(s, nullptr, r); }),
        row<RResultVO>("CIS_SendFeedbackPatientRecord", u"SendFeedbackPatientRecord(",
                       [=](void* s, auto* r) { return CIS_SendFeedbackPatientRecord(s, nullptr, r); }),
        row<RReferralCaseMessageVO>("CIS_GetReferralPatientRecord", u"GetReferralPatientRecord(",
                                    [=](void* s, auto* r) { return CIS_GetReferralPatientRecord(s, nullptr, r); }),
        row<RReferralFeedbackMessageVO>("CIS_GetFeedbackPatienRecord", u"GetFeedbackPatienRecord(",
                                        [=](void* s, auto* r) { return CIS_GetFeedbackPatienRecord(s, nullptr, r); }),
        row<RLaboratoryResultMessageVO>("CIS_GetLaboratoryResult", u"GetLaboratoryResult(",
                                        [=](void* s, auto* r) { return CIS_GetLaboratoryResult(s, nullptr, r); }),
        row<RHIDPathVOArray>("CIS_GetReferralPath", u"GetReferralPath(",
                             [=](void* s, auto* r) { return CIS_GetReferralPath(s, nullptr, r); }),
        row<RDO_IDENTIFIERArray>("CIS_GetActiveLaboratoryPrescriptionIDByNationalCode",
                                 u"GetActiveLaboratoryPrescriptionIDByNationalCode(", [=](void* s, auto* r) {
                                     return CIS_GetActiveLaboratoryPrescriptionIDByNationalCode(s, nil, r);
                                 }),
        row<RDO_IDENTIFIERArray>("CIS_GetActiveLaboratoryPrescriptionIDByPersonIdentifier",
                                 u"GetActiveLaboratoryPrescriptionIDByPersonIdentifier(", [=](void* s, auto* r) {
                                     return CIS_GetActiveLaboratoryPrescriptionIDByPersonIdentifier(s, nullptr, r);
                                 }),
        row<RDO_IDENTIFIERArray>("CIS_GetActiveReferralIDByNationalCode", u"GetActiveReferralIDByNationalCode(",
                                 [=](void* s, auto* r) { return CIS_GetActiveReferralIDByNationalCode(s, nil, r); }),
        row<RDO_IDENTIFIERArray>("CIS_GetActiveReferralIDByPersonIdentifier",
                                 u"GetActiveReferralIDByPersonIdentifier(", [=](void* s, auto* r) {
                                     return CIS_GetActiveReferralIDByPersonIdentifier(s, nullptr, r);
                                 }),
        row<KvText>("CIS_GetTerminologies", u"GetTerminologies(",
                    [=](void* s, KvText* r) { return CIS_GetTerminologies(s, nullptr, r); }),
        row<KvText>("CIS_GetTerminologyValue", u"GetTerminologyValue(",
                    [=](void* s, KvText* r) { return CIS_GetTerminologyValue(s, nil, nil, r); }),
        row<RDO_CODED_TEXTArray>("CIS_SearchTerminology", u"SearchTerminology(",
                                 [=](void* s, auto* r) { return CIS_SearchTerminology(s, nil, nullptr, r); }),
        row<bool>("CIS_ValidateCode", u"ValidateCode(", [=](void* s, bool* r) { return CIS_ValidateCode(s, nullptr, r); }),
        row<RDrugInfoVO>("CIS_GetDrugInfoByIRC", u"GetDrugInfoByIRC(",
                         [=](void* s, auto* r) { return CIS_GetDrugInfoByIRC(s, nil, r); }),
        row<REquipmentInfoVO>("CIS_GetEquipmentInfoByIRC", u"GetEquipmentInfoByIRC(",
                              [=](void* s, auto* r) { return CIS_GetEquipmentInfoByIRC(s, nil, r); }),
        row<RHealthcareProviderVO>("CIS_GetHealthCareProviderInfo", u"GetHealthCareProviderInfo(",
                                   [=](void* s, auto* r) { return CIS_GetHealthCareProviderInfo(s, nullptr, r); }),
    };
}

// A service handle for one test.
class CisExportsTest : public StandInSdkTest {
protected:
    // Loads a fresh handle, then clears the probe. If CIS_Load fails, the ASSERT returns before
    // probe("Clear") runs and the test body is skipped.
    void SetUp() override {
        StandInSdkTest::SetUp();
        ASSERT_EQ(CIS_Load(&srv), nullptr);
        probe("Clear");
    }
    // Releases the handle loaded in SetUp. CIS_Unload writes null back through the pointer, as the
    // frame tests show.
    void TearDown() override { CIS_Unload(&srv); }
    // Opaque handle written by CIS_Load and passed first to every export.
    void* srv = nullptr;
};

} // namespace

// A std::set drops repeated names, so equal sizes mean no export has two rows.
TEST(CisExportsTableTest, EveryExportButTheHandleOnesIsListedOnce) {
    const auto cases = everyExport();
    std::set<std::string> names;
    for (const ExportCase& c : cases)
        names.insert(c.name);
    EXPECT_EQ(names.size(), cases.size());
    // A fixed total makes any export added to the table, or dropped from it, fail here.
    EXPECT_EQ(cases.size() + 3, 59u); // with CIS_Load, CIS_Unload and CIS_Version
}

// Each export gets a null handle and a buffer filled with 0xA5. The answer must be the not-ready
// text, and memcmp must find every byte unchanged, so an export that touched Return before
// checking the handle fails this test.
TEST(CisExportsTableTest, WithoutAHandleEveryExportAnswersNotReadyAndLeavesReturnAsItWas) {
    for (const ExportCase& c : everyExport()) {
        // Return holds a pattern no export would write; it is compared byte for byte and never read.
        std::vector<unsigned char> given(c.returnSize, 0xA5), seen(given);
        EXPECT_EQ(take(c.call(nullptr, seen.data())), u"CIS is not ready") << c.name;
        EXPECT_EQ(std::memcmp(given.data(), seen.data(), given.size()), 0) << c.name;
    }
}

// Passes null for the out-pointer itself, not for the handle it would hold. The three handle
// exports must report this as an exception text rather than write through it.
TEST_F(CisExportsTest, TheHandleAndVersionExportsAnswerANullPointerWithAnException) {
    const struct {
        const char* name;
        std::function<KvText()> call;
    } cases[] = {
        {"CIS_Load", [] { return CIS_Load(nullptr); }},
        {"CIS_Unload", [] { return CIS_Unload(nullptr); }},
        {"CIS_Version", [] { return CIS_Version(nullptr); }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(take(c.call()).starts_with(u"Exception: ")) << c.name;

    // The handle given in SetUp is still there and still answers.
    KvText version = nullptr;
    // With a valid out-pointer, CIS_Version answers null for success and writes a text that the
    // caller must release.
    EXPECT_EQ(CIS_Version(&version), nullptr);
    kvTextRelease(version);
}

// For each row, the probe's Count must grow by exactly one and the recorded signature must start
// with the row's prefix. All recorded signatures are then compared, as a multiset, with those
// built from the schema table.
TEST_F(CisExportsTest, EveryExportReachesItsOwnServiceMethodAndOverload) {
    std::multiset<std::u16string> seen;
    for (const ExportCase& c : everyExport()) {
        const int32_t before = probe("Count").toInteger();
        std::vector<unsigned char> ret(c.returnSize, 0); // an all-zero Return
        const std::u16string error = take(c.call(srv, ret.data()));
        // Release runs before the assertions, so a failing row does not leak what its export
        // wrote.
        c.release(ret.data());
        // ASSERT ends the test at the first export that did not reach the service, because the
        // signature read next would describe an earlier call.
        ASSERT_EQ(probe("Count").toInteger(), before + 1) << c.name << ": " << narrow(error);
        const std::u16string reached = signature();
        EXPECT_TRUE(reached.starts_with(c.reaches)) << c.name << " reached " << narrow(reached);
        // Absent inputs may be refused by the stand-in; a refusal is always reported as one.
        EXPECT_TRUE(error.empty() || error.starts_with(u"Exception: ")) << c.name << ": " << narrow(error);
        seen.insert(reached);
    }
    // Builds one expected signature per instance method in the schema, skipping static methods and
    // SepasValidator. SepasValidator is reached only by validation-only calls, as a later test
    // shows.
    std::multiset<std::u16string> expected;
    for (const SchemaMethod& m : schemaMethods()) {
        if (m.isStatic || m.name == "SepasValidator")
            continue;
        std::string text = m.name + "(";
        for (size_t i = 0; i < m.parameterTypes.size(); ++i)
            text += (i ? "," : "") + m.parameterTypes[i];
        expected.insert(std::u16string(text.begin(), text.end()) + u")");
    }
    // A multiset comparison catches both a schema overload that no row reaches and two rows that
    // reach the same overload.
    EXPECT_EQ(seen, expected);
}

// The code in throwing makes the service fail. The export must answer with an exception text and
// leave hid.ID as set here, which is why the test releases it with Clear.
TEST_F(CisExportsTest, AFailureIsExceptionAndTheMessageAndReturnStaysUntouched) {
    const Held throwing(u"0000000000");
    RDO_IDENTIFIER hid{};
    hid.ID = text(u"as the caller left it");
    EXPECT_TRUE(take(CIS_GetHID(srv, throwing, nullptr, nullptr, nullptr, nullptr, &hid)).starts_with(u"Exception: "));
    EXPECT_EQ(kvTextView(hid.ID), u"as the caller left it");
    Clear(hid);
}

// An unknown code makes the service answer null, which the export writes back as an all-zero
// person. The same record is then reused for the seeded code, which is found.
TEST_F(CisExportsTest, ANullAnswerGivesAnAbsentRecordAndAPersonIsFoundByBirthYear) {
    RPersonVO person{};
    person.FirstName = text(u"released by the answer");
    const Held nobody(u"9999999999");
    EXPECT_EQ(CIS_GetPersonByBirth(srv, nobody, 1360, &person), nullptr);
    EXPECT_TRUE(IsAbsent(person));

    const Held seeded(u"0012345678");
    EXPECT_EQ(CIS_GetPersonByBirth(srv, seeded, 1360, &person), nullptr);
    EXPECT_EQ(signature(), u"GetPersonByBirth(System.String,System.Int32)");
    EXPECT_EQ(arguments(), u"\"0012345678\", 1360"); // the 16-bit year as the SDK's Int32
    EXPECT_FALSE(IsAbsent(person));
    Clear(person);
}

// With the validation flag true, the export returns the printed verdict as its text, reaches
// SepasValidator instead of SaveMedicationPrescription, and writes nothing into result.
TEST_F(CisExportsTest, ValidationOnlyReturnsTheVerdictAndLeavesReturnUntouched) {
    RResultVO result{};
    result.ErrorMessage = text(u"as the caller left it");
    auto message = std::make_unique<RMedicationPrescriptionsMessageVO>();
    message->Person.Nationalcode = text(u"0012345678");
    const std::u16string verdict = take(CIS_SaveMedicationPrescription(srv, message.get(), true, &result));
    // The CR LF layout matches Print_ValidationResultVO, whose labels the frame tests spell out.
    EXPECT_TRUE(verdict.starts_with(u"{\r\nErrorCategoryCritical: ")) << narrow(verdict);
    EXPECT_TRUE(verdict.ends_with(u"}\r\n"));
    EXPECT_TRUE(signature().starts_with(u"SepasValidator("));
    EXPECT_EQ(kvTextView(result.ErrorMessage), u"as the caller left it");
    Clear(result);
    Clear(*message);
}

// An empty cause list, like an absent InfantDeliveryInfo, is left out of the sent object. Setting
// Count to 1 turns the cause list into a one-element array.
TEST_F(CisExportsTest, ADeathCertificateWithoutCausesHasNoCauseArray) {
    auto message = std::make_unique<RDeathCertificateMessageVO>();
    message->Composition.Comment = text(u"at home");
    RResultVO result{};
    take(CIS_SaveDeathCertificate(srv, message.get(), false, &result));
    const std::u16string sent = arguments();
    EXPECT_TRUE(has(sent, u"Comment=\"at home\"")) << narrow(sent);
    EXPECT_FALSE(has(sent, u"CauseOfDeath=")) << narrow(sent);
    EXPECT_FALSE(has(sent, u"InfantDeliveryInfo=")) << narrow(sent);

    message->Composition.CauseOfDeath.Count = 1; // one all-zero cause is still an element
    take(CIS_SaveDeathCertificate(srv, message.get(), false, &result));
    EXPECT_TRUE(has(arguments(), u"CauseOfDeath=[DeathCauseVO{")) << narrow(arguments());
    Clear(result);
    Clear(*message);
}

// The exam's Type_ chooses the SDK class the exam is sent as. The same message is sent twice with
// only Type_ changed.
TEST_F(CisExportsTest, APhysicalExaminationIsSentByItsKind) {
    auto message = std::make_unique<RReferralCaseMessageVO>();
    RPhysicalExamVO& exam = message->Composition.PhysicalExams.Data[0];
    exam.Type_ = 6; // blood pressure
    exam.BloodPressureVO.SystolicBP.Magnitude = 120;
    exam.BloodPressureVO.SystolicBP.Unit_ = text(u"mmHg");
    message->Composition.PhysicalExams.Count = 1;
    RResultVO result{};
    take(CIS_ReferPatientRecord(srv, message.get(), &result));
    const std::u16string sent = arguments();
    // Type 6 is sent as BloodPressureVO holding only SystolicBP. The Unit_ field appears under its
    // .NET name Unit, and the unset diastolic value does not appear.
    EXPECT_TRUE(has(sent, u"PhysicalExams=[BloodPressureVO{SystolicBP=DO_QUANTITY{Magnitude=120, Unit=\"mmHg\"}}]"))
        << narrow(sent);
    EXPECT_TRUE(has(sent, u"ReferralInfo=ReferralInfoVO{")) << narrow(sent); // made even when empty

    exam.Type_ = 2; // pulse oximetry: the SDK has no class for it
    // A kind the SDK cannot represent makes the whole export fail with an exception text instead
    // of sending the exam without it.
    EXPECT_TRUE(take(CIS_ReferPatientRecord(srv, message.get(), &result)).starts_with(u"Exception: "));
    Clear(result);
    Clear(*message);
}

TEST_F(CisExportsTest, AppointmentsAreAskedForWithAFacilityUnitEvenWhenItIsAbsent) {
    RPersonAppointmentVOArray appointments{};
    // Every filter is null, yet the first argument sent is still a built HealthOrganizationUnitVO.
    EXPECT_EQ(CIS_GetAppointments(srv, nullptr, nullptr, nullptr, nullptr, nullptr, &appointments), nullptr);
    EXPECT_TRUE(arguments().starts_with(u"HealthOrganizationUnitVO{")) << narrow(arguments());
    Clear(appointments);
}

// The conversions by themselves, over the stand-in's value classes.

TEST_F(CisExportsTest, AnAllZeroRecordIsNullAndAPresentZeroIsSentAsAValue) {
    // An all-zero record converts to a null .NET reference. This holds for a nested record such as
    // PersonInfoVO as well as for a small one.
    const RDO_QUANTITY zero{};
    EXPECT_EQ(Create_DO_QUANTITY(zero), nullptr);
    EXPECT_EQ(Create_PersonInfoVO(RPersonInfoVO{}), nullptr);

    RDO_QUANTITY quantity{};
    quantity.MagnitudeStatus = text(u"exact");
    // Setting only MagnitudeStatus makes the record present, and then even the zero Magnitude is
    // sent as a value.
    const IDO_QUANTITY sent = Create_DO_QUANTITY(quantity);
    ASSERT_NE(sent, nullptr);
    // The host hands .NET an empty text as null, as for every call.
    EXPECT_EQ(graph(sent->Get_DefaultInterface()), u"DO_QUANTITY{Magnitude=0, MagnitudeStatus=\"exact\"}");

    RMessageIdentifierVO header{};
    // A true flag alone makes the header present and is sent as true. With the flag false, another
    // field, here CompositionUID, has to be set for the header to be sent, and then false appears
    // explicitly.
    header.IS_Queriable = true;
    EXPECT_TRUE(has(graph(Create_MessageIdentifierVO(header)->Get_DefaultInterface()), u"IS_Queriable=true"));
    header.IS_Queriable = false;
    header.CompositionUID = text(u"CMP-1");
    EXPECT_TRUE(has(graph(Create_MessageIdentifierVO(header)->Get_DefaultInterface()), u"IS_Queriable=false"));
    Clear(quantity);
    Clear(header);
}

TEST_F(CisExportsTest, ListsAreSentByTheirForm) {
    RDO_IDENTIFIERArray ids{};
    EXPECT_EQ(Create_DO_IDENTIFIERArray(ids), nullptr); // Count 0, zero entries
    ids.Data[1].ID = text(u"B");
    ids.Count = 2; // entry 0 all-zero: a null element
    // The null keeps the place of entry 0, so entry 1 stays second in the array.
    EXPECT_EQ(graph(Create_DO_IDENTIFIERArray(ids)->GetDefaultInterface()), u"[null, DO_IDENTIFIER{ID=\"B\"}]");

    RElectronicContactVOArray contacts{};
    contacts.Data[0].MediumType.Value = text(u"phone");
    contacts.Count = 2; // inline: entry 1 is an element, and its medium type is not entry 0's
    EXPECT_EQ(graph(Create_ElectronicContactVOArray(contacts)->GetDefaultInterface()),
              u"[ElectronicContactVO{MediumType=DO_CODED_TEXT{Value=\"phone\"}}, ElectronicContactVO{}]");
    // A Count above the sixteen entries a list holds is refused with an EClrException instead of
    // being clamped.
    contacts.Count = 17;
    EXPECT_THROW(Create_ElectronicContactVOArray(contacts), EClrException);
    Clear(ids);
    Clear(contacts);
}

// Fills a 20-item .NET DO_IDENTIFIER array in which item i has ID "ID" plus the letter i places
// after A, and leaves item 3 null, to check that the read is cut to sixteen.
TEST_F(CisExportsTest, AnArrayOfTwentyIsReadAsSixteenAndReported) {
    const ClrObject array = ClrObject::createArray("SDK.DataModel.DO_IDENTIFIER", 20);
    for (int32_t i = 0; i < 20; ++i) {
        if (i == 3)
            continue; // a null item
        const auto id = TDO_IDENTIFIER::Create();
        // Index 2 gives IDC, index 4 gives IDE and index 15 gives IDP, the values checked below.
        id->Set_ID(u"ID" + std::u16string(1, char16_t(u'A' + i)));
        array.arraySet(i, id->Get_DefaultInterface());
    }
    RDO_IDENTIFIERArray ids{};
    KvReadReport report;
    // kvReadArray keeps the first sixteen items and adds one line to report.cut instead of
    // failing.
    kvReadArray(KvRecordTraits<RDO_IDENTIFIER>::info, array, &ids, report);
    EXPECT_EQ(ids.Count, 16);
    EXPECT_EQ(kvTextView(ids.Data[2].ID), u"IDC");
    EXPECT_TRUE(IsAbsent(ids.Data[3])); // the null item, not a repeat of entry 2
    EXPECT_EQ(kvTextView(ids.Data[4].ID), u"IDE");
    EXPECT_EQ(kvTextView(ids.Data[15].ID), u"IDP");
    ASSERT_EQ(report.cut.size(), 1u);
    EXPECT_EQ(report.cut[0], "DO_IDENTIFIER[]: 20 entries, 16 kept");

    // Handed back by an export: Return carries the sixteen, the error text says what was left out.
    RDO_IDENTIFIERArray returned{};
    // cisReturnRecord fills a work record and still hands the sixteen kept entries to returned.
    // The cut line in the report becomes the export's exception text.
    const std::u16string error = take(cisExport(srv, [&](TService&) {
        cisReturnRecord(&returned, [&](RDO_IDENTIFIERArray& work, KvReadReport& r) {
            kvReadArray(KvRecordTraits<RDO_IDENTIFIER>::info, array, &work, r);
        });
    }));
    // The text is a fixed lead-in with the report line in parentheses.
    EXPECT_EQ(error, u"Exception: the answer holds more entries than a record can carry (DO_IDENTIFIER[]: 20 entries, "
                     u"16 kept)");
    EXPECT_EQ(returned.Count, 16);
    Clear(ids);
    Clear(returned);
}

// A read DO_DATE keeps day, month, year and ISO string separately. A .NET DO_QUANTITY with nothing
// set, and a null object, both read as an absent record.
TEST_F(CisExportsTest, AReadDateKeepsItsPartsAndUnsetNumbersReadAsZero) {
    const auto date = TDO_DATE::Create();
    date->Set_Day(15);
    date->Set_Month(1);
    date->Set_Year(1403);
    date->Set_ISOString(u"1403-01-15");
    RDO_DATE read{};
    KvReadReport report;
    Record_DO_DATE(date, read, report);
    EXPECT_EQ(read.Day, 15);
    EXPECT_EQ(read.Month, 1);
    EXPECT_EQ(read.Year, 1403);
    EXPECT_EQ(kvTextView(read.ISOString), u"1403-01-15");

    RDO_QUANTITY quantity{};
    Record_DO_QUANTITY(TDO_QUANTITY::Create(), quantity, report); // nothing set
    EXPECT_TRUE(IsAbsent(quantity));
    // The same record is reused, so the null read must also leave it all zero.
    Record_DO_QUANTITY(nullptr, quantity, report);
    EXPECT_TRUE(IsAbsent(quantity));
    Clear(read);
}

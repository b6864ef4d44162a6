/*
 * Tests the frame beneath the exports. KvText values are reference counted, cisGuard turns any
 * thrown value into an error text, cisExport refuses a null handle before running its body, and
 * cisValidateOnly prints a verdict. Tests that need a service use the StandInSdkTest fixture and
 * load and unload their own handle.
 */
#include "bridge/cisexports.h"
#include "bridge/cisframe.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

using namespace kv;

// The library frame: texts across the boundary, the handle, the common body of the exports and the
// validation-only mode, against the stand-in SDK.

namespace {

std::u16string take(KvText text) {
    return KvOwnedText(text).str();
}

// The printout of an all-zero verdict: eight labels in fixed order, each with an empty value and
// CR LF, inside braces.
const std::u16string expectedLabels = u"{\r\nErrorCategoryCritical: \r\nErrorCategorySource: \r\nErrorCategoryType: "
                                      u"\r\nErrorDescription: \r\nErrorMessage: \r\nErrorSolution: \r\nMessageID: "
                                      u"\r\nNormalizedErrorMessage: \r\n}\r\n";

} // namespace

// A text is shared by count, not copied. kvTextAssign points copy at the same block and raises the
// count to two, and setting copy to empty drops the last reference and leaves null.
TEST(CisTextTest, EmptyIsNullAndReferencesAreCounted) {
    EXPECT_EQ(kvTextCreate(u""), nullptr);
    EXPECT_EQ(kvTextView(nullptr), u"");

    KvText held = nullptr;
    kvTextSet(held, u"\u0639\u0644\u06CC"); // one reference, ours
    KvText copy = nullptr;
    kvTextAssign(copy, held); // shared, two references
    EXPECT_EQ(copy, held);
    EXPECT_EQ(held->references.load(), 2);
    kvTextRelease(held); // the copy survives its source
    EXPECT_EQ(kvTextView(copy), u"\u0639\u0644\u06CC");
    // The three units are followed by a terminating zero in the data kvTextData returns.
    EXPECT_EQ(kvTextData(copy)[3], u'\0');
    kvTextSet(copy, u""); // releases the last reference (checked by the sanitizer builds)
    EXPECT_EQ(copy, nullptr);
}

// Every thrown value becomes text prefixed with "Exception: ". A missing message, or a thrown
// value that is not a std::exception, gets a fixed wording. A body that returns nothing, or
// returns an empty text, gives null; a returned text passes through unchanged.
TEST(CisFrameTest, EveryFailureBecomesExceptionAndTheMessage) {
    struct Case {
        const char* name;
        void (*raise)();
        std::u16string expected;
    };
    const Case cases[] = {
        {"runtime error", [] { throw std::runtime_error("boom"); }, u"Exception: boom"},
        {"host failure, UTF-8", [] { throw EClrException("\xD8\xB3\xD8\xB1\xD9\x88\xDB\x8C\xD8\xB3"); },
         u"Exception: \u0633\u0631\u0648\u06CC\u0633"},
        {"empty message", [] { throw std::runtime_error(""); }, u"Exception: the call failed without a message"},
        {"not a std::exception", [] { throw 42; }, u"Exception: the call failed without a message"},
        {"out of memory", [] { throw std::bad_alloc(); }, u"Exception: std::bad_alloc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(take(cisGuard(c.raise)), c.expected) << c.name;
    EXPECT_EQ(cisGuard([] {}), nullptr);
    EXPECT_EQ(take(cisGuard([] { return std::u16string(u"{report}"); })), u"{report}");
    EXPECT_EQ(cisGuard([] { return std::u16string(); }), nullptr);
}

TEST(CisFrameTest, WithoutAHandleNothingRuns) {
    bool ran = false;
    // The body is never entered, so a body that writes Return cannot run without a service.
    EXPECT_EQ(take(cisExport(nullptr, [&](TService&) { ran = true; })), u"CIS is not ready");
    EXPECT_FALSE(ran);
}

TEST(CisFrameTest, PrintingAnAbsentVerdictGivesTheLabelsAlone) {
    const RValidationResultVO absent{};
    EXPECT_EQ(Print_ValidationResultVO(absent), expectedLabels);
}

class CisExportTest : public StandInSdkTest {};

// CIS_Version runs without a loaded handle and reports the SDK's version text.
TEST_F(CisExportTest, VersionNeedsNoHandle) {
    KvText version = nullptr;
    EXPECT_EQ(CIS_Version(&version), nullptr);
    EXPECT_EQ(take(version), u"Stand-in SDK 1.0");
}

TEST_F(CisExportTest, LoadAndUnloadTwice) {
    void* srv = nullptr;
    ASSERT_EQ(CIS_Load(&srv), nullptr);
    ASSERT_NE(srv, nullptr);
    EXPECT_EQ(CIS_Unload(&srv), nullptr);
    EXPECT_EQ(srv, nullptr);
    EXPECT_EQ(CIS_Unload(&srv), nullptr); // harmless: the first call set it to null
    EXPECT_EQ(srv, nullptr);
}

// The body stops at the throwing GetHID call. The kvTextSet after it never runs, so returned keeps
// the caller's text.
TEST_F(CisExportTest, AServiceFailureBecomesTheErrorTextAndReturnStaysUntouched) {
    void* srv = nullptr;
    ASSERT_EQ(CIS_Load(&srv), nullptr);
    KvText returned = kvTextCreate(u"as the caller left it");
    const std::u16string error = take(cisExport(srv, [&](TService& service) {
        (void)service.GetHID(u"0000000000", nullptr, nullptr, u"", nullptr);
        kvTextSet(returned, u"written");
    }));
    EXPECT_EQ(error, u"Exception: \u0633\u0631\u0648\u06CC\u0633 \u0645\u0644\u06CC \u0627\u06CC\u0646 \u06A9\u062F "
                     u"\u0631\u0627 \u0646\u067E\u0630\u06CC\u0631\u0641\u062A: 0000000000");
    EXPECT_EQ(take(returned), u"as the caller left it");
    CIS_Unload(&srv);
}

TEST_F(CisExportTest, ValidationOnlyPrintsTheVerdict) {
    void* srv = nullptr;
    ASSERT_EQ(CIS_Load(&srv), nullptr);
    const auto message = TPatientBillMessageVO::Create(); // no header, no patient: the stand-in objects
    const std::u16string printed =
        take(cisExport(srv, [&](TService& service) { return cisValidateOnly(service, *message); }));
    ASSERT_TRUE(printed.starts_with(u"{\r\nErrorCategoryCritical: 1\r\nErrorCategorySource: StandIn\r\n"))
        << std::string(printed.begin(), printed.end());
    EXPECT_TRUE(printed.ends_with(u"\r\n}\r\n"));
    EXPECT_NE(printed.find(u"\r\nMessageID: PatientBillMessageVO#"), std::u16string::npos);
    CIS_Unload(&srv);
}

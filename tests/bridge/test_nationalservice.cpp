/*
 * Drives NationalService against libTolvane through a handle that SetUp loads and TearDown
 * unloads, so every test body runs with a live handle in srv. Each test fills Held records, calls
 * a service method with that handle and checks two things: the returned QString, which is empty on
 * success and carries error text otherwise, and the output records or flags. The scheduling and
 * appointment tests chain their calls. The tracking queue id from addProviderScheduling, and the
 * booking window it fills, become the inputs of the later calls.
 */
#include "ehealth/ehealth.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

using namespace kv;

// The client's national service bound to libTolvane, one family of exports at a time, over the
// stand-in SDK.

namespace {

class NationalServiceOverLibrary : public StandInSdkTest {
protected:
    void SetUp() override {
        StandInSdkTest::SetUp();
        // load reports failure as non-empty text and fills srv on success. A fatal failure here
        // keeps the test body from running with a null handle.
        ASSERT_TRUE(nationalService().load(srv).isEmpty());
        ASSERT_NE(srv, nullptr);
    }
    void TearDown() override {
        // unload takes the handle by reference and clears it, which the next line checks.
        nationalService().unload(srv);
        EXPECT_EQ(srv, nullptr);
    }
    NationalService::Handle srv = nullptr;
};

} // namespace

TEST_F(NationalServiceOverLibrary, HandleAndVersion) {
    QString version;
    EXPECT_TRUE(nationalService().version(version).isEmpty());
    EXPECT_FALSE(version.isEmpty());
    Held<RPersonVO> person;
    // With a null handle the call returns the error text shown instead of an empty string, while
    // version, which needs no handle, succeeds.
    EXPECT_EQ(nationalService().getPersonByBirth(nullptr, "0012345678", 1360, *person), "CIS is not ready");
}

TEST_F(NationalServiceOverLibrary, PersonsInsuranceAndHids) {
    NationalService& service = nationalService();
    Held<RPersonVO> person;
    // ASSERT, because the checks that follow read fields of the record this call fills.
    ASSERT_EQ(service.getPersonByBirth(srv, "0012345678", 1360, *person), QString());
    EXPECT_EQ(kvQString(person->FirstName), QStringLiteral("علی"));
    EXPECT_EQ(person->BirthDate.Year, 1360);

    // provider is an input; referral and hid are filled by getHID below.
    Held<RDO_IDENTIFIER> provider, referral, hid;
    Held<RDO_CODED_TEXT> insurer;
    setIdentifier(*provider, "Med_Council", "3fa85f64-5717-4562-b3fc-2c963f66afa6", "Med_Council", "Med_ID");
    setCodedText(*insurer, "1", "thritaEHR.Insurer", QStringLiteral("تامين اجتماعي"));
    Held<RInsuranceInquiryVOArray> insurance;
    EXPECT_EQ(service.callupInsurance2(srv, "0012345678", *provider, *insurance), QString());
    EXPECT_GE(insurance->Count, 1);
    // getHID takes the national code, provider, insurer and the shown number, and writes referral
    // and hid.
    EXPECT_EQ(service.getHID(srv, "0012345678", *provider, *insurer, "1234567", *referral, *hid), QString());
    EXPECT_FALSE(kvQString(hid->ID).isEmpty());

    Held<RReserveHIDlistVO> reserved;
    // The requested count of 3 comes back as three reserved entries.
    EXPECT_EQ(service.generateBatchHID(srv, *insurer, 3, *reserved), QString());
    EXPECT_EQ(reserved->HID.Count, 3);

    Held<RPersonVO> failing;
    // A code the service rejects yields error text with the "Exception: " prefix rather than an
    // empty result.
    EXPECT_TRUE(service.getPersonByBirth(srv, "0000000000", 1360, *failing).startsWith("Exception: "));
}

TEST_F(NationalServiceOverLibrary, SchedulingAndAppointments) {
    NationalService& service = nationalService();
    Held<RHealthcareProviderVO> provider;
    Held<RHealthOrganizationUnitVO> unit;
    Held<RDO_DATE_TIME> start, bookingStart, bookingEnd;
    Held<RDO_CODED_TEXT> code, quota, reason;
    setKvText(provider->FirstName, "Sara");
    setIdentifier(provider->Identifier, "Med_Council", "M-1", "Med_Council", "Med_ID");
    start->Year = 1402;
    start->Month = 5;
    start->Day = 11;
    setCodedText(*code, "970015", "RVU3", "visit");
    QString trackingQueueId;
    // ASSERT, because trackingQueueId and the booking window filled here drive every later call in
    // this test.
    ASSERT_EQ(service.addProviderScheduling(srv, *provider, *unit, *start, 12, 1, *code, *quota, "74", *bookingStart,
                                            *bookingEnd, trackingQueueId),
              QString());
    EXPECT_FALSE(trackingQueueId.isEmpty());
    Held<RScheduleBlockVOArray> blocks;
    // The window just returned by addProviderScheduling is used, so exactly the one block added
    // above is expected.
    EXPECT_EQ(service.getProviderScheduling(srv, *provider, *unit, *bookingStart, *bookingEnd, *code, *blocks), QString());
    EXPECT_EQ(blocks->Count, 1);
    EXPECT_EQ(kvQString(blocks->Data[0].TrackingQueueID), trackingQueueId);

    bool removed = false;
    setCodedText(*reason, "305", "HQS", "reason");
    // Success of the call and success of the removal are reported separately: the error text and
    // the removed flag.
    EXPECT_EQ(service.removeProviderScheduling(srv, trackingQueueId, *reason, removed), QString());
    EXPECT_TRUE(removed);
    Held<RDO_IDENTIFIER> facility;
    QString list;
    // facility is left empty; the result is a text list that must mention the removed id.
    EXPECT_EQ(service.getRemovedProviderSchedulingList(srv, *facility, *bookingStart, *bookingEnd, list), QString());
    EXPECT_TRUE(list.contains(trackingQueueId));
}

// The calls the appointment book and the kiosk make on a booked appointment, each once.
TEST_F(NationalServiceOverLibrary, BookedAppointmentStatusesListsAndCancellation) {
    NationalService& service = nationalService();
    Held<RHealthcareProviderVO> provider;
    Held<RHealthOrganizationUnitVO> unit;
    Held<RDO_DATE_TIME> start, end;
    Held<RDO_CODED_TEXT> code, quota;
    setIdentifier(provider->Identifier, "Med_Council", "M-9", "Med_Council", "Med_ID");
    start->Year = 1402;
    setCodedText(*code, "970015", "RVU3", "visit");
    QString trackingQueueId;
    // start is passed both as the scheduling start and as the booking-start output, so the call
    // overwrites it. end receives the booking end, and the two then serve as the query window
    // below.
    ASSERT_EQ(service.addProviderScheduling(srv, *provider, *unit, *start, 15, 2, *code, *quota, "74", *start, *end,
                                            trackingQueueId),
              QString());
    Held<RPersonInfoVO> person;
    setKvText(person->Nationalcode, "0012345678");
    setKvText(person->FirstName, "Ali");
    Held<RDO_IDENTIFIER> hid;
    Held<RDO_QUANTITY> deposit;
    bool booked = false;
    // Books the person into the slot named by trackingQueueId; booked reports whether it took.
    ASSERT_EQ(service.setAppointment(srv, *person, trackingQueueId, *hid, *code, *deposit, booked), QString());
    ASSERT_TRUE(booked);

    Held<RPersonAppointmentVOArray> appointments;
    EXPECT_EQ(service.getAppointments(srv, *unit, *provider, *start, *end, *code, *appointments), QString());
    ASSERT_EQ(appointments->Count, 1);
    // The appointment record spells the field TrackingQeueID, unlike the schedule block's
    // TrackingQueueID; both are the SDK's names.
    EXPECT_EQ(kvQString(appointments->Data[0].TrackingQeueID), trackingQueueId);
    EXPECT_EQ(kvQString(appointments->Data[0].Person.Nationalcode), "0012345678");

    Held<RDO_CODED_TEXT> status, newStatus;
    EXPECT_EQ(service.getAppointmentStatus(srv, trackingQueueId, *status), QString());
    // The status code right after booking is "1"; it changes to "3" after removal below.
    EXPECT_EQ(kvQString(status->Coded_string), "1");
    bool set = false;
    setCodedText(*newStatus, "5", "HQS", QStringLiteral("لغو شده توسط پزشک"));
    EXPECT_EQ(service.setAppointmentStatus(srv, trackingQueueId, *newStatus, set), QString());
    EXPECT_TRUE(set);

    Held<RDO_IDENTIFIER> someoneElse, patient;
    Held<RDO_CODED_TEXT> reason;
    setIdentifier(*someoneElse, "National_Org_Civil_Reg", "0098765432", "National_Org_Civil_Reg", "National_Code");
    setIdentifier(*patient, "National_Org_Civil_Reg", "0012345678", "National_Org_Civil_Reg", "National_Code");
    setCodedText(*reason, "301", "HQS", QStringLiteral("عدم امکان حضور بیمار"));
    // removed starts true, so the false answer below proves the call wrote it.
    bool removed = true;
    // Another person's code: the service answers false without an error text.
    EXPECT_EQ(service.removeAppointment(srv, trackingQueueId, *someoneElse, *reason, removed), QString());
    EXPECT_FALSE(removed);
    EXPECT_EQ(service.removeAppointment(srv, trackingQueueId, *patient, *reason, removed), QString());
    EXPECT_TRUE(removed);
    Held<RDO_CODED_TEXT> after;
    EXPECT_EQ(service.getAppointmentStatus(srv, trackingQueueId, *after), QString());
    // The status read after removal is "3", not the "5" set above, so removal overwrites it.
    EXPECT_EQ(kvQString(after->Coded_string), "3");
    QString list;
    EXPECT_EQ(service.getRemovedAppointmentList(srv, *start, *end, list), QString());
    EXPECT_TRUE(list.contains(trackingQueueId));
}

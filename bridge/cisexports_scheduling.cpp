// The appointment and provider-scheduling exports of libTolvane.

#include "bridge/cisconversions.h"
#include "bridge/cisexports.h"
#include "bridge/cisframe.h"

using namespace kv;

namespace {

// Exposes provider scheduling and appointment calls of the service as C functions: adding,
// removing and listing schedule blocks, listing removed entries, and reading, setting and removing
// appointments. Each export converts its C records through cisInput and the matching Create_
// function and its texts through text(), then calls one TService method inside cisExport with the
// handle Srv. Flags and single texts come back through the reference cisReturn gives, with texts
// written by kvTextSet. Schedule blocks and appointments are written through cisReturnRecord and a
// Record_ writer.
std::u16string text(KvText value) {
    return std::u16string(kvTextView(value));
}

} // namespace

extern "C" {

KvText CIS_AddProviderScheduling(void* Srv, const RHealthcareProviderVO* Provider,
                                 const RHealthOrganizationUnitVO* HealthcareFacilityUnit,
                                 const RDO_DATE_TIME* StartDateTime, int32_t DurationPerPatient, int32_t QueueNumber,
                                 const RDO_CODED_TEXT* Service, const RDO_CODED_TEXT* Quota, KvText LocalID,
                                 const RDO_DATE_TIME* BookingStartDate, const RDO_DATE_TIME* BookingExpiryDate,
                                 KvText* Return) {
    return cisExport(Srv, [&](TService& service) {
        // The target reference is taken before the ten arguments are converted and the service is
        // called; the returned id is held in a local until kvTextSet writes it.
        KvText& target = cisReturn(Return);
        // C++ leaves the order of these Create_ conversions unspecified, so none of them should
        // depend on another having run first. DurationPerPatient and QueueNumber are passed as
        // given, so zero or negative values reach the service unchanged.
        const std::u16string id = service.AddProviderScheduling(
            Create_HealthcareProviderVO(cisInput(Provider)), Create_HealthOrganizationUnitVO(cisInput(HealthcareFacilityUnit)),
            Create_DO_DATE_TIME(cisInput(StartDateTime)), DurationPerPatient, QueueNumber,
            Create_DO_CODED_TEXT(cisInput(Service)), Create_DO_CODED_TEXT(cisInput(Quota)), text(LocalID),
            Create_DO_DATE_TIME(cisInput(BookingStartDate)), Create_DO_DATE_TIME(cisInput(BookingExpiryDate)));
        kvTextSet(target, id);
    });
}

KvText CIS_RemoveProviderScheduling(void* Srv, KvText TrackingQueueID, const RDO_CODED_TEXT* Reason, bool* Return) {
    return cisExport(Srv, [&](TService& service) {
        bool& target = cisReturn(Return);
        // Reason is a coded-text record; the service's bool is assigned to target only after the
        // call returns.
        target = service.RemoveProviderScheduling(text(TrackingQueueID), Create_DO_CODED_TEXT(cisInput(Reason)));
    });
}

KvText CIS_GetProviderScheduling(void* Srv, const RHealthcareProviderVO* Provider,
                                 const RHealthOrganizationUnitVO* HealthcareFacilityUnit,
                                 const RDO_DATE_TIME* StartDateTime, const RDO_DATE_TIME* EndDateTime,
                                 const RDO_CODED_TEXT* Service, RScheduleBlockVOArray* Return) {
    // Provider, facility unit, time range and service are converted in the order the service takes
    // them. The unit is built without the trailing true flag that CIS_GetAppointments passes for
    // its unit.
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RScheduleBlockVOArray& work, KvReadReport& report) {
            Record_ScheduleBlockVOArray(
                service.GetProviderScheduling(Create_HealthcareProviderVO(cisInput(Provider)),
                                              Create_HealthOrganizationUnitVO(cisInput(HealthcareFacilityUnit)),
                                              Create_DO_DATE_TIME(cisInput(StartDateTime)),
                                              Create_DO_DATE_TIME(cisInput(EndDateTime)),
                                              Create_DO_CODED_TEXT(cisInput(Service))),
                work, report);
        });
    });
}

KvText CIS_GetProviderSchedulingByLocation(void* Srv, const RHealthcareProviderVO* Provider,
                                           const RDO_DATE_TIME* StartDateTime, const RDO_DATE_TIME* EndDateTime,
                                           const RDO_CODED_TEXT* Service, const RHighLevelAreaVO* Location,
                                           RScheduleBlockVOArray* Return) {
    // A Location record takes the place of the facility unit and is passed last instead of second.
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RScheduleBlockVOArray& work, KvReadReport& report) {
            Record_ScheduleBlockVOArray(
                service.GetProviderSchedulingByLocation(
                    Create_HealthcareProviderVO(cisInput(Provider)), Create_DO_DATE_TIME(cisInput(StartDateTime)),
                    Create_DO_DATE_TIME(cisInput(EndDateTime)), Create_DO_CODED_TEXT(cisInput(Service)),
                    Create_HighLevelAreaVO(cisInput(Location))),
                work, report);
        });
    });
}

KvText CIS_GetNearProviderScheduling(void* Srv, const RDO_CODED_TEXT* Specialty, const RDO_DATE_TIME* StartDateTime,
                                     const RDO_DATE_TIME* EndDateTime, const RDO_CODED_TEXT* Service, double Latitude,
                                     double Longitude, const RDO_QUANTITY* Distance, RScheduleBlockVOArray* Return) {
    // Latitude and Longitude are passed as plain doubles with no range check here; Distance is a
    // quantity record converted like the other records.
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RScheduleBlockVOArray& work, KvReadReport& report) {
            Record_ScheduleBlockVOArray(
                service.GetNearProviderScheduling(
                    Create_DO_CODED_TEXT(cisInput(Specialty)), Create_DO_DATE_TIME(cisInput(StartDateTime)),
                    Create_DO_DATE_TIME(cisInput(EndDateTime)), Create_DO_CODED_TEXT(cisInput(Service)), Latitude,
                    Longitude, Create_DO_QUANTITY(cisInput(Distance))),
                work, report);
        });
    });
}

KvText CIS_GetRemovedProviderSchedulingList(void* Srv, const RDO_IDENTIFIER* HealthCareFacilityID,
                                            const RDO_DATE_TIME* StartDateTime, const RDO_DATE_TIME* EndDateTime,
                                            KvText* Return) {
    return cisExport(Srv, [&](TService& service) {
        KvText& target = cisReturn(Return);
        // The removed entries come back as a string array, which Record_StringArray flattens into
        // one text before kvTextSet writes it. Both removed-list exports return text rather than a
        // record array.
        const std::u16string removed = Record_StringArray(service.GetRemovedProviderSchedulingList(
            Create_DO_IDENTIFIER(cisInput(HealthCareFacilityID)), Create_DO_DATE_TIME(cisInput(StartDateTime)),
            Create_DO_DATE_TIME(cisInput(EndDateTime))));
        kvTextSet(target, removed);
    });
}

KvText CIS_GetAppointments(void* Srv, const RHealthOrganizationUnitVO* HealthcareFacilityUnit,
                           const RHealthcareProviderVO* Provider, const RDO_DATE_TIME* StartDateTime,
                           const RDO_DATE_TIME* EndDateTime, const RDO_CODED_TEXT* Service,
                           RPersonAppointmentVOArray* Return) {
    // The facility unit comes before the provider here, the reverse of the order in
    // CIS_GetProviderScheduling.
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RPersonAppointmentVOArray& work, KvReadReport& report) {
            // The service always receives a facility unit, an empty one for an all-zero record.
            Record_PersonAppointmentVOArray(
                service.GetAppointments(Create_HealthOrganizationUnitVO(cisInput(HealthcareFacilityUnit), true),
                                        Create_HealthcareProviderVO(cisInput(Provider)),
                                        Create_DO_DATE_TIME(cisInput(StartDateTime)),
                                        Create_DO_DATE_TIME(cisInput(EndDateTime)),
                                        Create_DO_CODED_TEXT(cisInput(Service))),
                work, report);
        });
    });
}

// TQID is plain text copied by text(); the single appointment record is written by
// Record_PersonAppointmentVO.
KvText CIS_GetAppointmentByTQID(void* Srv, KvText TQID, RPersonAppointmentVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RPersonAppointmentVO& work, KvReadReport& report) {
            Record_PersonAppointmentVO(service.GetAppointmentByTQID(text(TQID)), work, report);
        });
    });
}

// The status comes back as a coded-text record, not as a flag.
KvText CIS_GetAppointmentStatus(void* Srv, KvText TrackingQID, RDO_CODED_TEXT* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RDO_CODED_TEXT& work, KvReadReport& report) {
            Record_DO_CODED_TEXT(service.GetAppointmentStatus(text(TrackingQID)), work, report);
        });
    });
}

KvText CIS_SetAppointment(void* Srv, const RPersonInfoVO* Person, KvText TrackingQueueID, const RDO_IDENTIFIER* HID,
                          const RDO_CODED_TEXT* AppointmentType, const RDO_QUANTITY* Deposit, bool* Return) {
    return cisExport(Srv, [&](TService& service) {
        bool& target = cisReturn(Return);
        // The person is a full person-info record, not an identifier. Deposit is a quantity record
        // converted like Distance in CIS_GetNearProviderScheduling, and only the service's bool
        // reaches Return.
        target = service.SetAppointment(Create_PersonInfoVO(cisInput(Person)), text(TrackingQueueID),
                                        Create_DO_IDENTIFIER(cisInput(HID)),
                                        Create_DO_CODED_TEXT(cisInput(AppointmentType)),
                                        Create_DO_QUANTITY(cisInput(Deposit)));
    });
}

KvText CIS_SetAppointmentStatus(void* Srv, KvText TrackingQueueID, const RDO_CODED_TEXT* Status, bool* Return) {
    return cisExport(Srv, [&](TService& service) {
        bool& target = cisReturn(Return);
        // The new status is a coded-text record, and the bool answer is assigned once the call
        // returns.
        target = service.SetAppointmentStatus(text(TrackingQueueID), Create_DO_CODED_TEXT(cisInput(Status)));
    });
}

KvText CIS_RemoveAppointment(void* Srv, KvText TrackingQueueID, const RDO_IDENTIFIER* PersonID,
                             const RDO_CODED_TEXT* Reason, bool* Return) {
    return cisExport(Srv, [&](TService& service) {
        bool& target = cisReturn(Return);
        // PersonID is an identifier record here, and Reason a coded text; the tracking queue id
        // stays plain text.
        target = service.RemoveAppointment(text(TrackingQueueID), Create_DO_IDENTIFIER(cisInput(PersonID)),
                                           Create_DO_CODED_TEXT(cisInput(Reason)));
    });
}

KvText CIS_GetRemovedAppointmentList(void* Srv, const RDO_DATE_TIME* StartDateTime, const RDO_DATE_TIME* EndDateTime,
                                     KvText* Return) {
    return cisExport(Srv, [&](TService& service) {
        KvText& target = cisReturn(Return);
        // Unlike CIS_GetRemovedProviderSchedulingList, no facility identifier is sent: only the
        // time range, with the same flattening into one text.
        const std::u16string removed = Record_StringArray(service.GetRemovedAppointmentList(
            Create_DO_DATE_TIME(cisInput(StartDateTime)), Create_DO_DATE_TIME(cisInput(EndDateTime))));
        kvTextSet(target, removed);
    });
}

} // extern "C"

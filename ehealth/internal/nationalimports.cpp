/*
 * Builds a table of the service's exported entry points, pairing each function's name with its
 * address, taken from the bridge's export header. Taking each function's address makes the link
 * step need every listed export. Without KV_HAVE_CLR_HOST the export header is not included and
 * the table is empty.
 */
#include "ehealth/internal/nationalimports.h"

#ifdef KV_HAVE_CLR_HOST
#include "bridge/cisexports.h"
#endif

namespace kv {

// #name turns the function into its name string. The address is cast to a plain const void* so
// that every entry has one type, whatever the function's signature.
#define KV_IMPORT(name)                                                                                      \
    NationalImport {                                                                                         \
#name, reinterpret_cast < const void*>(&name)                                                        \
    }

const std::vector<NationalImport>& nationalImports() {
#ifdef KV_HAVE_CLR_HOST
    // A function-local static, built once on the first call and then returned by reference for the
    // rest of the run.
    static const std::vector<NationalImport> imports{
        // The service handle and the version.
        KV_IMPORT(CIS_Load),
        KV_IMPORT(CIS_Unload),
        KV_IMPORT(CIS_Version),
        // Appointments and provider scheduling.
        KV_IMPORT(CIS_AddProviderScheduling),
        KV_IMPORT(CIS_RemoveProviderScheduling),
        KV_IMPORT(CIS_GetProviderScheduling),
        KV_IMPORT(CIS_GetRemovedProviderSchedulingList),
        KV_IMPORT(CIS_GetAppointments),
        KV_IMPORT(CIS_GetAppointmentStatus),
        KV_IMPORT(CIS_SetAppointment),
        KV_IMPORT(CIS_SetAppointmentStatus),
        KV_IMPORT(CIS_RemoveAppointment),
        KV_IMPORT(CIS_GetRemovedAppointmentList),
        // Health identifiers, persons and insurance.
        KV_IMPORT(CIS_GetHID),
        KV_IMPORT(CIS_GetHIDurgent),
        KV_IMPORT(CIS_UpdateHID),
        KV_IMPORT(CIS_EliminateHID),
        KV_IMPORT(CIS_VerifyHIDStatus),
        KV_IMPORT(CIS_GenerateBatchHID),
        KV_IMPORT(CIS_GetPersonByBirth),
        KV_IMPORT(CIS_CallupInsurance2),
        KV_IMPORT(CIS_GetInsurerReimbursement),
        // Clinical messages.
        KV_IMPORT(CIS_SaveMedicationPrescription),
        KV_IMPORT(CIS_SaveLaboratoryPrescriptions),
        KV_IMPORT(CIS_SaveMedicalImagingPrescriptions),
        KV_IMPORT(CIS_SaveDentalCase),
        KV_IMPORT(CIS_SavePatientBill),
        KV_IMPORT(CIS_SaveDeathCertificate),
        KV_IMPORT(CIS_GetReferralPatientRecord),
        KV_IMPORT(CIS_SendFeedbackPatientRecord),
        KV_IMPORT(CIS_GetFeedbackPatienRecord),
        // Look-ups.
        KV_IMPORT(CIS_GetDrugInfoByIRC),
    };
#else
    // Without the host, callers get the same reference type back but iterate over zero entries.
    static const std::vector<NationalImport> imports;
#endif
    return imports;
}

#undef KV_IMPORT

} // namespace kv

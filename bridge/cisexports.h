/*
 * Declares the C-linkage entry points of libTolvane, grouped by family. Each function returns a
 * KvText for the outcome and hands its answer back through a pointer in its last parameter: a
 * KvText, bool, int32_t, a single record or a list record. CIS_Load creates the opaque handle that
 * every other call except CIS_Version takes first, and CIS_Unload frees it, so a client loads
 * before calling and unloads last. Inputs are KvText values, plain numbers or pointers to const
 * records, and the answer is the only non-const record pointer.
 */
#pragma once

// The exported functions of libTolvane, as Kv_Client calls them (the conventions are described in
// bridge/cistext.h).

#include "bridge/cisrecords.h"
#include "bridge/tolvaneexport.h"

extern "C" {

// Makes a new service handle in *Srv (overwriting what it held; unload an old handle first).
// Returns null, or "Exception: " and the message when the service cannot be made (*Srv unchanged)
// or Srv itself is null.
TOLVANE_API KvText CIS_Load(void** Srv);
// Frees the service that *Srv refers to (nothing for null) and sets *Srv to null; returns null, or
// "Exception: " and the message when Srv itself is null.
TOLVANE_API KvText CIS_Unload(void** Srv);
// The SDK's version text into *Return; needs no handle. A null Return gives "Exception: " and the
// message.
TOLVANE_API KvText CIS_Version(KvText* Return);

// Every export below takes the service handle first and Return last; without a handle it answers
// "CIS is not ready" and leaves Return untouched. A record input given as null is absent.
// Appointments and provider scheduling.
TOLVANE_API KvText CIS_AddProviderScheduling(void* Srv, const kv::RHealthcareProviderVO* Provider,
                                             const kv::RHealthOrganizationUnitVO* HealthcareFacilityUnit,
                                             const kv::RDO_DATE_TIME* StartDateTime, int32_t DurationPerPatient,
                                             int32_t QueueNumber, const kv::RDO_CODED_TEXT* Service,
                                             const kv::RDO_CODED_TEXT* Quota, KvText LocalID,
                                             const kv::RDO_DATE_TIME* BookingStartDate,
                                             const kv::RDO_DATE_TIME* BookingExpiryDate, KvText* Return);
// The schedule is named by its TrackingQueueID as text, not as a record, and the removal's outcome
// comes back as a bool in *Return.
TOLVANE_API KvText CIS_RemoveProviderScheduling(void* Srv, KvText TrackingQueueID, const kv::RDO_CODED_TEXT* Reason,
                                                bool* Return);
// Queries by provider, facility unit, a start and end date-time and a service. The schedule blocks
// come back in one list record.
TOLVANE_API KvText CIS_GetProviderScheduling(void* Srv, const kv::RHealthcareProviderVO* Provider,
                                             const kv::RHealthOrganizationUnitVO* HealthcareFacilityUnit,
                                             const kv::RDO_DATE_TIME* StartDateTime, const kv::RDO_DATE_TIME* EndDateTime,
                                             const kv::RDO_CODED_TEXT* Service, kv::RScheduleBlockVOArray* Return);
// Takes the same inputs as CIS_GetProviderScheduling, except that the facility unit is dropped and
// a RHighLevelAreaVO location is added after the service.
TOLVANE_API KvText CIS_GetProviderSchedulingByLocation(void* Srv, const kv::RHealthcareProviderVO* Provider,
                                                       const kv::RDO_DATE_TIME* StartDateTime,
                                                       const kv::RDO_DATE_TIME* EndDateTime, const kv::RDO_CODED_TEXT* Service,
                                                       const kv::RHighLevelAreaVO* Location, kv::RScheduleBlockVOArray* Return);
// Searches by specialty instead of by provider, around a point given as plain Latitude and
// Longitude doubles, within a Distance passed as an RDO_QUANTITY record.
TOLVANE_API KvText CIS_GetNearProviderScheduling(void* Srv, const kv::RDO_CODED_TEXT* Specialty,
                                                 const kv::RDO_DATE_TIME* StartDateTime, const kv::RDO_DATE_TIME* EndDateTime,
                                                 const kv::RDO_CODED_TEXT* Service, double Latitude, double Longitude,
                                                 const kv::RDO_QUANTITY* Distance, kv::RScheduleBlockVOArray* Return);
// Takes a facility identifier and a date-time window. Unlike the other scheduling queries, its
// answer is a single text rather than a list record.
TOLVANE_API KvText CIS_GetRemovedProviderSchedulingList(void* Srv, const kv::RDO_IDENTIFIER* HealthCareFacilityID,
                                                        const kv::RDO_DATE_TIME* StartDateTime,
                                                        const kv::RDO_DATE_TIME* EndDateTime, KvText* Return);
// The facility unit comes before the provider here, the reverse of CIS_GetProviderScheduling. A
// caller binding both must not reuse one argument order.
TOLVANE_API KvText CIS_GetAppointments(void* Srv, const kv::RHealthOrganizationUnitVO* HealthcareFacilityUnit,
                                       const kv::RHealthcareProviderVO* Provider, const kv::RDO_DATE_TIME* StartDateTime,
                                       const kv::RDO_DATE_TIME* EndDateTime, const kv::RDO_CODED_TEXT* Service,
                                       kv::RPersonAppointmentVOArray* Return);
// Finds one appointment by its TQID text and fills a single RPersonAppointmentVO, not a list.
TOLVANE_API KvText CIS_GetAppointmentByTQID(void* Srv, KvText TQID, kv::RPersonAppointmentVO* Return);
// The status is looked up by the TrackingQID text and comes back as a coded text record.
TOLVANE_API KvText CIS_GetAppointmentStatus(void* Srv, KvText TrackingQID, kv::RDO_CODED_TEXT* Return);
// Books the person into the slot named by TrackingQueueID. The HID, appointment type and Deposit
// quantity go as records, and success comes back as a bool.
TOLVANE_API KvText CIS_SetAppointment(void* Srv, const kv::RPersonInfoVO* Person, KvText TrackingQueueID,
                                      const kv::RDO_IDENTIFIER* HID, const kv::RDO_CODED_TEXT* AppointmentType,
                                      const kv::RDO_QUANTITY* Deposit, bool* Return);
// The new status goes as a coded text record, and *Return gets the bool outcome.
TOLVANE_API KvText CIS_SetAppointmentStatus(void* Srv, KvText TrackingQueueID, const kv::RDO_CODED_TEXT* Status,
                                            bool* Return);
// Besides the TrackingQueueID and reason, this call needs the PersonID record of the person whose
// appointment is removed.
TOLVANE_API KvText CIS_RemoveAppointment(void* Srv, KvText TrackingQueueID, const kv::RDO_IDENTIFIER* PersonID,
                                         const kv::RDO_CODED_TEXT* Reason, bool* Return);
// Has no facility or provider input, only the window. The removed appointments come back as one
// text, like CIS_GetRemovedProviderSchedulingList.
TOLVANE_API KvText CIS_GetRemovedAppointmentList(void* Srv, const kv::RDO_DATE_TIME* StartDateTime,
                                                 const kv::RDO_DATE_TIME* EndDateTime, KvText* Return);

// Health identifiers, persons and insurance. A plain name takes the national code and "2" the
// person identifier, except the insurance inquiry: CIS_CallupInsurance takes the identifier.
TOLVANE_API KvText CIS_GetHID(void* Srv, KvText NationalCode, const kv::RDO_IDENTIFIER* HealthCareProvider,
                              const kv::RDO_CODED_TEXT* Insurer, KvText InquiryID, const kv::RDO_IDENTIFIER* ReferralID,
                              kv::RDO_IDENTIFIER* Return);
// Takes the same arguments in the same order as CIS_GetHID, with the person given by a PersonID
// record instead of the NationalCode text.
TOLVANE_API KvText CIS_GetHID2(void* Srv, const kv::RDO_IDENTIFIER* PersonID, const kv::RDO_IDENTIFIER* HealthCareProvider,
                               const kv::RDO_CODED_TEXT* Insurer, KvText InquiryID, const kv::RDO_IDENTIFIER* ReferralID,
                               kv::RDO_IDENTIFIER* Return);
// Like CIS_GetHID but without InquiryID; the other arguments keep the same order.
TOLVANE_API KvText CIS_GetHIDurgent(void* Srv, KvText NationalCode, const kv::RDO_IDENTIFIER* HealthCareProvider,
                                    const kv::RDO_CODED_TEXT* Insurer, const kv::RDO_IDENTIFIER* ReferralID,
                                    kv::RDO_IDENTIFIER* Return);
// The urgent request keyed by a PersonID record instead of the national code.
TOLVANE_API KvText CIS_GetHIDurgent2(void* Srv, const kv::RDO_IDENTIFIER* PersonID,
                                     const kv::RDO_IDENTIFIER* HealthCareProvider, const kv::RDO_CODED_TEXT* Insurer,
                                     const kv::RDO_IDENTIFIER* ReferralID, kv::RDO_IDENTIFIER* Return);
// The HID to update comes first, followed by the person and the same provider, insurer and
// referral inputs as CIS_GetHID, without InquiryID.
TOLVANE_API KvText CIS_UpdateHID(void* Srv, const kv::RDO_IDENTIFIER* HID, KvText NationalCode,
                                 const kv::RDO_IDENTIFIER* HealthCareProvider, const kv::RDO_CODED_TEXT* Insurer,
                                 const kv::RDO_IDENTIFIER* ReferralID, bool* Return);
// Matches CIS_UpdateHID, with a PersonID record in place of the NationalCode text.
TOLVANE_API KvText CIS_UpdateHID2(void* Srv, const kv::RDO_IDENTIFIER* HID, const kv::RDO_IDENTIFIER* PersonID,
                                  const kv::RDO_IDENTIFIER* HealthCareProvider, const kv::RDO_CODED_TEXT* Insurer,
                                  const kv::RDO_IDENTIFIER* ReferralID, bool* Return);
// A free Description text goes alongside the coded Reason, and *Return gets the bool outcome.
TOLVANE_API KvText CIS_EliminateHID(void* Srv, KvText NationalCode, const kv::RDO_IDENTIFIER* HID,
                                    const kv::RDO_CODED_TEXT* Reason, KvText Description, bool* Return);
// Matches CIS_EliminateHID, with the person given by a PersonID record.
TOLVANE_API KvText CIS_EliminateHID2(void* Srv, const kv::RDO_IDENTIFIER* PersonID, const kv::RDO_IDENTIFIER* HID,
                                     const kv::RDO_CODED_TEXT* Reason, KvText Description, bool* Return);
// The HID comes before the person here, and the status comes back as a coded text record.
TOLVANE_API KvText CIS_VerifyHIDStatus(void* Srv, const kv::RDO_IDENTIFIER* HID, KvText NationalCode,
                                       kv::RDO_CODED_TEXT* Return);
// Matches CIS_VerifyHIDStatus, with a PersonID record in place of the NationalCode text.
TOLVANE_API KvText CIS_VerifyHIDStatus2(void* Srv, const kv::RDO_IDENTIFIER* HID, const kv::RDO_IDENTIFIER* PersonID,
                                        kv::RDO_CODED_TEXT* Return);
// The count comes back as an int32_t in *Return.
TOLVANE_API KvText CIS_HIDUsedCount(void* Srv, const kv::RDO_IDENTIFIER* HID, int32_t* Return);
// Count is a plain int32_t. The reserved identifiers come back in one RReserveHIDlistVO record,
// not in a list record.
TOLVANE_API KvText CIS_GenerateBatchHID(void* Srv, const kv::RDO_CODED_TEXT* Insurer, int32_t Count,
                                        kv::RReserveHIDlistVO* Return);
// BirthYear is passed as a uint16_t beside the NationalCode text, and the person comes back as a
// single RPersonVO.
TOLVANE_API KvText CIS_GetPersonByBirth(void* Srv, KvText NationalCode, uint16_t BirthYear, kv::RPersonVO* Return);
// The provider goes as a ProviderID record, and the inquiries come back as entries of one list
// record.
TOLVANE_API KvText CIS_CallupInsurance(void* Srv, const kv::RDO_IDENTIFIER* PersonID, const kv::RDO_IDENTIFIER* ProviderID,
                                       kv::RInsuranceInquiryVOArray* Return);
// Matches CIS_CallupInsurance, with the person given by the NationalCode text.
TOLVANE_API KvText CIS_CallupInsurance2(void* Srv, KvText NationalCode, const kv::RDO_IDENTIFIER* ProviderID,
                                        kv::RInsuranceInquiryVOArray* Return);
// The identifiers come back as entries of an RDO_IDENTIFIERArray list record.
TOLVANE_API KvText CIS_GetActiveInsurerReimbursementHIDByNationalCode(void* Srv, KvText NationalCode,
                                                                      kv::RDO_IDENTIFIERArray* Return);
// Matches the national-code variant, keyed by a PersonIdentifier record instead.
TOLVANE_API KvText CIS_GetActiveInsurerReimbursementHIDByPersonIdentifier(void* Srv,
                                                                          const kv::RDO_IDENTIFIER* PersonIdentifier,
                                                                          kv::RDO_IDENTIFIERArray* Return);
// Keyed by one HID record; the answer is a single message record.
TOLVANE_API KvText CIS_GetInsurerReimbursement(void* Srv, const kv::RDO_IDENTIFIER* HID,
                                               kv::RInsurerReimbursementMessageVO* Return);
// Takes the same RPatientBillMessageVO type that CIS_SavePatientBill sends, plus a coded
// InquiryState. The claim identifier comes back in its own record.
TOLVANE_API KvText CIS_SendHealthInsuranceClaim(void* Srv, const kv::RPatientBillMessageVO* PatientBill,
                                                const kv::RDO_CODED_TEXT* InquiryState,
                                                kv::RHealthInsuranceClaimIdentifierVO* Return);
// The claim is named by an ID text, and one coverage record comes back.
TOLVANE_API KvText CIS_GetHealthInsuranceClaimAnalysis(void* Srv, KvText ID, kv::RInsuranceCoverageVO* Return);

// Clinical messages. With JustSepasValidation the message is only validated: the error text is the
// printed verdict and Return is untouched.
TOLVANE_API KvText CIS_SaveMedicationPrescription(void* Srv,
                                                  const kv::RMedicationPrescriptionsMessageVO* MedicationPrescriptionsMessage,
                                                  bool JustSepasValidation, kv::RResultVO* Return);
// Has the same shape as CIS_SaveMedicationPrescription: a message record, the JustSepasValidation
// flag and an RResultVO answer.
TOLVANE_API KvText CIS_SaveLaboratoryPrescriptions(void* Srv,
                                                   const kv::RLaboratoryPrescriptionsMessageVO* LaboratoryPrescriptionsMessage,
                                                   bool JustSepasValidation, kv::RResultVO* Return);
// Follows the same pattern as the other save calls, carrying an imaging prescriptions message.
TOLVANE_API KvText CIS_SaveMedicalImagingPrescriptions(void* Srv,
                                                       const kv::RImagingPrescriptionsMessageVO* ImagingPrescriptionsMessage,
                                                       bool JustSepasValidation, kv::RResultVO* Return);
// Follows the same pattern as the other save calls, carrying a dental care message.
TOLVANE_API KvText CIS_SaveDentalCase(void* Srv, const kv::RDentalCareMessageVO* DentalCareMessage,
                                      bool JustSepasValidation, kv::RResultVO* Return);
// Sends the same record type that CIS_SendHealthInsuranceClaim takes as PatientBill.
TOLVANE_API KvText CIS_SavePatientBill(void* Srv, const kv::RPatientBillMessageVO* PatientBillMessage,
                                       bool JustSepasValidation, kv::RResultVO* Return);
// Follows the same pattern as the other save calls, carrying a death certificate message.
TOLVANE_API KvText CIS_SaveDeathCertificate(void* Srv, const kv::RDeathCertificateMessageVO* DeathCertificateMessage,
                                            bool JustSepasValidation, kv::RResultVO* Return);
// Unlike the save calls, takes no JustSepasValidation flag, yet it still answers in an RResultVO.
TOLVANE_API KvText CIS_ReferPatientRecord(void* Srv, const kv::RReferralCaseMessageVO* ReferralCaseMessage,
                                          kv::RResultVO* Return);
// Like CIS_ReferPatientRecord, takes no JustSepasValidation flag and answers in an RResultVO.
TOLVANE_API KvText CIS_SendFeedbackPatientRecord(void* Srv, const kv::RReferralFeedbackMessageVO* ReferralFeedbackMessage,
                                                 kv::RResultVO* Return);
// Reads back the RReferralCaseMessageVO type that CIS_ReferPatientRecord sends, looked up by a
// ReferralID record.
TOLVANE_API KvText CIS_GetReferralPatientRecord(void* Srv, const kv::RDO_IDENTIFIER* ReferralID,
                                                kv::RReferralCaseMessageVO* Return);
// Keyed by HID, it fills the RReferralFeedbackMessageVO type that CIS_SendFeedbackPatientRecord
// sends.
TOLVANE_API KvText CIS_GetFeedbackPatienRecord(void* Srv, const kv::RDO_IDENTIFIER* HID,
                                               kv::RReferralFeedbackMessageVO* Return);
// Keyed by HID, it fills a single laboratory result message record.
TOLVANE_API KvText CIS_GetLaboratoryResult(void* Srv, const kv::RDO_IDENTIFIER* HID, kv::RLaboratoryResultMessageVO* Return);
// Keyed by HID, the path comes back as entries of a list record.
TOLVANE_API KvText CIS_GetReferralPath(void* Srv, const kv::RDO_IDENTIFIER* HID, kv::RHIDPathVOArray* Return);
// The prescription identifiers come back as entries of an RDO_IDENTIFIERArray list record.
TOLVANE_API KvText CIS_GetActiveLaboratoryPrescriptionIDByNationalCode(void* Srv, KvText NationalCode,
                                                                       kv::RDO_IDENTIFIERArray* Return);
// Matches the national-code variant, with the person given by a PersonIdentifier record.
TOLVANE_API KvText CIS_GetActiveLaboratoryPrescriptionIDByPersonIdentifier(void* Srv,
                                                                           const kv::RDO_IDENTIFIER* PersonIdentifier,
                                                                           kv::RDO_IDENTIFIERArray* Return);
// The referral identifiers come back as entries of an RDO_IDENTIFIERArray list record.
TOLVANE_API KvText CIS_GetActiveReferralIDByNationalCode(void* Srv, KvText NationalCode, kv::RDO_IDENTIFIERArray* Return);
// Matches CIS_GetActiveReferralIDByNationalCode, keyed by a PersonIdentifier record.
TOLVANE_API KvText CIS_GetActiveReferralIDByPersonIdentifier(void* Srv, const kv::RDO_IDENTIFIER* PersonIdentifier,
                                                             kv::RDO_IDENTIFIERArray* Return);

// Terminology, catalogue and look-ups.
TOLVANE_API KvText CIS_GetTerminologies(void* Srv, const kv::RDO_DATE_TIME* FromDate, KvText* Return);
// All three of the terminology name, the code and the answer are plain texts, with no records
// involved.
TOLVANE_API KvText CIS_GetTerminologyValue(void* Srv, KvText Terminology, KvText Code, KvText* Return);
// Unlike CIS_GetTerminologies, this takes a terminology name, and its answer is a list record of
// coded texts rather than one text.
TOLVANE_API KvText CIS_SearchTerminology(void* Srv, KvText Terminology, const kv::RDO_DATE_TIME* FromDate,
                                         kv::RDO_CODED_TEXTArray* Return);
// The coded text record under check is the only input, and the verdict comes back as a bool.
TOLVANE_API KvText CIS_ValidateCode(void* Srv, const kv::RDO_CODED_TEXT* CodedText, bool* Return);
// The drug is named by its IRC text, and one RDrugInfoVO record comes back.
TOLVANE_API KvText CIS_GetDrugInfoByIRC(void* Srv, KvText DrugIRC, kv::RDrugInfoVO* Return);
// The equipment is named by its IRC text, and one REquipmentInfoVO record comes back.
TOLVANE_API KvText CIS_GetEquipmentInfoByIRC(void* Srv, KvText EquipmentIRC, kv::REquipmentInfoVO* Return);
// Fills the same RHealthcareProviderVO type that the scheduling and appointment calls take as
// their Provider input.
TOLVANE_API KvText CIS_GetHealthCareProviderInfo(void* Srv, const kv::RDO_IDENTIFIER* ProviderID,
                                                 kv::RHealthcareProviderVO* Return);

} // extern "C"

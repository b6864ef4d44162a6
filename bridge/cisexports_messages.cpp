// The clinical message exports of libTolvane: the six saving ones (with their validation-only
// mode), the referral and its feedback, and the fetching ones.

#include "bridge/cisconversions.h"
#include "bridge/cisexports.h"
#include "bridge/cisframe.h"

using namespace kv;

namespace {

// Exposes the clinical message calls of the service as C functions: six save exports that can
// instead only validate, two referral exports that always send, and exports that fetch referral
// records, feedback, laboratory results, referral paths and active identifier lists. Every save or
// referral goes through sendMessage. It turns the caller's record into a message object with
// kvCreateObject, then either hands that object to cisValidateOnly or wraps it in the typed
// message class and sends it. The fetch exports convert one identifier or text, call one TService
// method inside cisExport, and write the answer through cisReturnRecord and a Record_ writer.
std::u16string text(KvText value) {
    return std::u16string(kvTextView(value));
}

// Sends one message: the message object is always made (an all-zero record still gives one, with
// whatever parts it has); its parts follow the conversion notes of their records. With
// `validateOnly` the service only checks it, the printed verdict becomes the error text and
// Return is untouched; otherwise the service's answer goes into Return.
template <class Message, class Send>
KvText sendMessage(void* Srv, const Message& message, bool validateOnly, RResultVO* Return, Send&& send) {
    // Unlike the other exports, this callback returns a std::u16string: it is empty after a send
    // and holds cisValidateOnly's text in validation mode.
    return cisExport(Srv, [&](TService& service) -> std::u16string {
        // cisReturn is applied to Return before any conversion work, and only in the sending mode,
        // which is the one mode that later writes into Return.
        if (!validateOnly)
            cisReturn(Return);
        // KvRecordTraits<Message>::info is chosen by the template argument, so one template serves
        // all eight message kinds. The trailing true is the same flag that
        // CIS_SendHealthInsuranceClaim passes when it builds its bill.
        const ClrObject object = kvCreateObject(KvRecordTraits<Message>::info, &message, true);
        if (validateOnly)
            return cisValidateOnly(service, TClrBaseObject(object));
        // send receives the untyped object, and each export's lambda wraps it in its own typed
        // message class before calling the service.
        const IResultVO answer = send(service, object);
        // The answer is kept in a local first and written only after send has returned, so Return
        // is filled from a complete answer.
        cisReturnRecord(Return, [&](RResultVO& work, KvReadReport& report) { Record_ResultVO(answer, work, report); });
        return {};
    });
}

// The identity exports have their own copy of this helper. Because both copies sit in an anonymous
// namespace, each stays local to its file and they do not clash at link time.
template <class Call> KvText identifierListAnswer(void* Srv, RDO_IDENTIFIERArray* Return, Call&& call) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RDO_IDENTIFIERArray& work, KvReadReport& report) {
            Record_DO_IDENTIFIERArray(call(service), work, report);
        });
    });
}

} // namespace

extern "C" {

KvText CIS_SaveMedicationPrescription(void* Srv, const RMedicationPrescriptionsMessageVO* MedicationPrescriptionsMessage,
                                      bool JustSepasValidation, RResultVO* Return) {
    // JustSepasValidation is passed straight through as validateOnly; when it is true this lambda
    // is never called and Return is left alone.
    return sendMessage(Srv, cisInput(MedicationPrescriptionsMessage), JustSepasValidation, Return,
                       [](TService& service, const ClrObject& message) {
                           // The lambda captures nothing; it only turns the generic object into
                           // the medication message type that the service method takes.
                           return service.SaveMedicationPrescription(TMedicationPrescriptionsMessageVO::Create(message));
                       });
}

KvText CIS_SaveLaboratoryPrescriptions(void* Srv, const RLaboratoryPrescriptionsMessageVO* LaboratoryPrescriptionsMessage,
                                       bool JustSepasValidation, RResultVO* Return) {
    return sendMessage(Srv, cisInput(LaboratoryPrescriptionsMessage), JustSepasValidation, Return,
                       [](TService& service, const ClrObject& message) {
                           return service.SaveLaboratoryPrescriptions(TLaboratoryPrescriptionsMessageVO::Create(message));
                       });
}

KvText CIS_SaveMedicalImagingPrescriptions(void* Srv, const RImagingPrescriptionsMessageVO* ImagingPrescriptionsMessage,
                                           bool JustSepasValidation, RResultVO* Return) {
    return sendMessage(Srv, cisInput(ImagingPrescriptionsMessage), JustSepasValidation, Return,
                       [](TService& service, const ClrObject& message) {
                           return service.SaveMedicalImagingPrescriptions(TImagingPrescriptionsMessageVO::Create(message));
                       });
}

KvText CIS_SaveDentalCase(void* Srv, const RDentalCareMessageVO* DentalCareMessage, bool JustSepasValidation,
                          RResultVO* Return) {
    return sendMessage(Srv, cisInput(DentalCareMessage), JustSepasValidation, Return,
                       [](TService& service, const ClrObject& message) {
                           return service.SaveDentalCase(TDentalCareMessageVO::Create(message));
                       });
}

KvText CIS_SavePatientBill(void* Srv, const RPatientBillMessageVO* PatientBillMessage, bool JustSepasValidation,
                           RResultVO* Return) {
    return sendMessage(Srv, cisInput(PatientBillMessage), JustSepasValidation, Return,
                       [](TService& service, const ClrObject& message) {
                           return service.SavePatientBill(TPatientBillMessageVO::Create(message));
                       });
}

KvText CIS_SaveDeathCertificate(void* Srv, const RDeathCertificateMessageVO* DeathCertificateMessage,
                                bool JustSepasValidation, RResultVO* Return) {
    return sendMessage(Srv, cisInput(DeathCertificateMessage), JustSepasValidation, Return,
                       [](TService& service, const ClrObject& message) {
                           return service.SaveDeathCertificate(TDeathCertificateMessageVO::Create(message));
                       });
}

KvText CIS_ReferPatientRecord(void* Srv, const RReferralCaseMessageVO* ReferralCaseMessage, RResultVO* Return) {
    // validateOnly is always false here: the referral has no validation-only mode, so cisReturn is
    // always applied and the answer is always written.
    return sendMessage(Srv, cisInput(ReferralCaseMessage), false, Return,
                       [](TService& service, const ClrObject& message) {
                           return service.ReferPatientRecord(TReferralCaseMessageVO::Create(message));
                       });
}

KvText CIS_SendFeedbackPatientRecord(void* Srv, const RReferralFeedbackMessageVO* ReferralFeedbackMessage,
                                     RResultVO* Return) {
    // Like the referral, the feedback is always sent and never only validated.
    return sendMessage(Srv, cisInput(ReferralFeedbackMessage), false, Return,
                       [](TService& service, const ClrObject& message) {
                           return service.SendFeedbackPatientRecord(TReferralFeedbackMessageVO::Create(message));
                       });
}

// The fetched referral uses the same record type that CIS_ReferPatientRecord sends, written here
// by Record_ReferralCaseMessageVO.
KvText CIS_GetReferralPatientRecord(void* Srv, const RDO_IDENTIFIER* ReferralID, RReferralCaseMessageVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RReferralCaseMessageVO& work, KvReadReport& report) {
            Record_ReferralCaseMessageVO(service.GetReferralPatientRecord(Create_DO_IDENTIFIER(cisInput(ReferralID))),
                                         work, report);
        });
    });
}

// The answer uses the same feedback record type that CIS_SendFeedbackPatientRecord sends.
KvText CIS_GetFeedbackPatienRecord(void* Srv, const RDO_IDENTIFIER* HID, RReferralFeedbackMessageVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RReferralFeedbackMessageVO& work, KvReadReport& report) {
            Record_ReferralFeedbackMessageVO(service.GetFeedbackPatienRecord(Create_DO_IDENTIFIER(cisInput(HID))), work,
                                             report);
        });
    });
}

KvText CIS_GetLaboratoryResult(void* Srv, const RDO_IDENTIFIER* HID, RLaboratoryResultMessageVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RLaboratoryResultMessageVO& work, KvReadReport& report) {
            Record_LaboratoryResultMessageVO(service.GetLaboratoryResult(Create_DO_IDENTIFIER(cisInput(HID))), work,
                                             report);
        });
    });
}

// Unlike the other fetches in this file, the answer is a list of path records, written by
// Record_HIDPathVOArray.
KvText CIS_GetReferralPath(void* Srv, const RDO_IDENTIFIER* HID, RHIDPathVOArray* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RHIDPathVOArray& work, KvReadReport& report) {
            Record_HIDPathVOArray(service.GetReferralPath(Create_DO_IDENTIFIER(cisInput(HID))), work, report);
        });
    });
}

KvText CIS_GetActiveLaboratoryPrescriptionIDByNationalCode(void* Srv, KvText NationalCode,
                                                           RDO_IDENTIFIERArray* Return) {
    // National code variant; the person-identifier variant below converts its record with
    // Create_DO_IDENTIFIER instead of text().
    return identifierListAnswer(Srv, Return, [&](TService& service) {
        return service.GetActiveLaboratoryPrescriptionIDByNationalCode(text(NationalCode));
    });
}

KvText CIS_GetActiveLaboratoryPrescriptionIDByPersonIdentifier(void* Srv, const RDO_IDENTIFIER* PersonIdentifier,
                                                               RDO_IDENTIFIERArray* Return) {
    return identifierListAnswer(Srv, Return, [&](TService& service) {
        return service.GetActiveLaboratoryPrescriptionIDByPersonIdentifier(
            Create_DO_IDENTIFIER(cisInput(PersonIdentifier)));
    });
}

// Same pattern as the laboratory lookups, for referral identifiers.
KvText CIS_GetActiveReferralIDByNationalCode(void* Srv, KvText NationalCode, RDO_IDENTIFIERArray* Return) {
    return identifierListAnswer(Srv, Return, [&](TService& service) {
        return service.GetActiveReferralIDByNationalCode(text(NationalCode));
    });
}

KvText CIS_GetActiveReferralIDByPersonIdentifier(void* Srv, const RDO_IDENTIFIER* PersonIdentifier,
                                                 RDO_IDENTIFIERArray* Return) {
    return identifierListAnswer(Srv, Return, [&](TService& service) {
        return service.GetActiveReferralIDByPersonIdentifier(Create_DO_IDENTIFIER(cisInput(PersonIdentifier)));
    });
}

} // extern "C"

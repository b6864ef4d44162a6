// The health-identifier, person and insurance exports of libTolvane.

#include "bridge/cisconversions.h"
#include "bridge/cisexports.h"
#include "bridge/cisframe.h"

using namespace kv;

namespace {

// Exposes health-identifier, person, insurance and claim calls of the service as C functions. Each
// export takes the service handle Srv, converts its C arguments into service objects, calls one
// TService method inside cisExport, writes the answer into the caller's Return and returns the
// KvText that cisExport gives back. Texts are copied by text(), while identifier and coded-text
// records go through identifier() and coded(), both built on cisInput. Record answers pass through
// cisReturnRecord, whose callback fills a working record and a read report with the matching
// Record_ function; flag and count answers are assigned through the reference cisReturn gives.
// Several exports come in pairs that differ only in naming the person by national code text or by
// identifier record, which picks a different TService overload.
std::u16string text(KvText value) {
    return std::u16string(kvTextView(value));
}

// Turns the caller's identifier record into the service's identifier object through cisInput, so
// every identifier argument in this file is converted the same way; it runs inside each export's
// cisExport callback, on every call.
IDO_IDENTIFIER identifier(const RDO_IDENTIFIER* given) {
    return Create_DO_IDENTIFIER(cisInput(given));
}

// The same conversion as identifier(), for coded-text arguments such as the insurer, the reason
// and the inquiry state.
IDO_CODED_TEXT coded(const RDO_CODED_TEXT* given) {
    return Create_DO_CODED_TEXT(cisInput(given));
}

// An identifier answer into Return.
template <class Call> KvText identifierAnswer(void* Srv, RDO_IDENTIFIER* Return, Call&& call) {
    // The service call runs inside the cisReturnRecord callback, so the answer is produced only
    // after cisReturnRecord has been entered with Return. Record_DO_IDENTIFIER then copies it into
    // the working record together with the read report.
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RDO_IDENTIFIER& work, KvReadReport& report) {
            Record_DO_IDENTIFIER(call(service), work, report);
        });
    });
}

// Same shape as identifierAnswer, for answers that are lists of identifiers; the two
// active-reimbursement lookups below use it.
template <class Call> KvText identifierListAnswer(void* Srv, RDO_IDENTIFIERArray* Return, Call&& call) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RDO_IDENTIFIERArray& work, KvReadReport& report) {
            Record_DO_IDENTIFIERArray(call(service), work, report);
        });
    });
}

// A flag answer has no record to fill. cisReturn gives a reference to the caller's bool before the
// service is called, and the result is assigned only after call(service) returns.
template <class Call> KvText flagAnswer(void* Srv, bool* Return, Call&& call) {
    return cisExport(Srv, [&](TService& service) {
        bool& target = cisReturn(Return);
        target = call(service);
    });
}

// Status answers come back as a coded text written by Record_DO_CODED_TEXT; both VerifyHIDStatus
// exports use this helper.
template <class Call> KvText statusAnswer(void* Srv, RDO_CODED_TEXT* Return, Call&& call) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RDO_CODED_TEXT& work, KvReadReport& report) {
            Record_DO_CODED_TEXT(call(service), work, report);
        });
    });
}

// Insurance inquiry answers are lists written by Record_InsuranceInquiryVOArray; both
// CallupInsurance exports use this helper.
template <class Call> KvText inquiryAnswer(void* Srv, RInsuranceInquiryVOArray* Return, Call&& call) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RInsuranceInquiryVOArray& work, KvReadReport& report) {
            Record_InsuranceInquiryVOArray(call(service), work, report);
        });
    });
}

} // namespace

extern "C" {

KvText CIS_GetHID(void* Srv, KvText NationalCode, const RDO_IDENTIFIER* HealthCareProvider,
                  const RDO_CODED_TEXT* Insurer, KvText InquiryID, const RDO_IDENTIFIER* ReferralID,
                  RDO_IDENTIFIER* Return) {
    // The person is named by national code text, and InquiryID is also plain text; the provider,
    // insurer and referral are converted records. The text first argument selects the GetHID
    // overload that takes a national code.
    return identifierAnswer(Srv, Return, [&](TService& service) {
        return service.GetHID(text(NationalCode), identifier(HealthCareProvider), coded(Insurer), text(InquiryID),
                              identifier(ReferralID));
    });
}

KvText CIS_GetHID2(void* Srv, const RDO_IDENTIFIER* PersonID, const RDO_IDENTIFIER* HealthCareProvider,
                   const RDO_CODED_TEXT* Insurer, KvText InquiryID, const RDO_IDENTIFIER* ReferralID,
                   RDO_IDENTIFIER* Return) {
    // Same as CIS_GetHID, except that the person is an identifier record, which selects the GetHID
    // overload whose first parameter is an identifier.
    return identifierAnswer(Srv, Return, [&](TService& service) {
        return service.GetHID(identifier(PersonID), identifier(HealthCareProvider), coded(Insurer), text(InquiryID),
                              identifier(ReferralID));
    });
}

KvText CIS_GetHIDurgent(void* Srv, KvText NationalCode, const RDO_IDENTIFIER* HealthCareProvider,
                        const RDO_CODED_TEXT* Insurer, const RDO_IDENTIFIER* ReferralID, RDO_IDENTIFIER* Return) {
    // Unlike CIS_GetHID there is no InquiryID; the remaining arguments are converted the same way
    // and in the same order.
    return identifierAnswer(Srv, Return, [&](TService& service) {
        return service.GetHIDurgent(text(NationalCode), identifier(HealthCareProvider), coded(Insurer),
                                    identifier(ReferralID));
    });
}

KvText CIS_GetHIDurgent2(void* Srv, const RDO_IDENTIFIER* PersonID, const RDO_IDENTIFIER* HealthCareProvider,
                         const RDO_CODED_TEXT* Insurer, const RDO_IDENTIFIER* ReferralID, RDO_IDENTIFIER* Return) {
    return identifierAnswer(Srv, Return, [&](TService& service) {
        return service.GetHIDurgent(identifier(PersonID), identifier(HealthCareProvider), coded(Insurer),
                                    identifier(ReferralID));
    });
}

KvText CIS_UpdateHID(void* Srv, const RDO_IDENTIFIER* HID, KvText NationalCode,
                     const RDO_IDENTIFIER* HealthCareProvider, const RDO_CODED_TEXT* Insurer,
                     const RDO_IDENTIFIER* ReferralID, bool* Return) {
    // The HID being updated comes first, followed by the person as national code text; the
    // service's bool goes to Return through flagAnswer.
    return flagAnswer(Srv, Return, [&](TService& service) {
        return service.UpdateHID(identifier(HID), text(NationalCode), identifier(HealthCareProvider), coded(Insurer),
                                 identifier(ReferralID));
    });
}

KvText CIS_UpdateHID2(void* Srv, const RDO_IDENTIFIER* HID, const RDO_IDENTIFIER* PersonID,
                      const RDO_IDENTIFIER* HealthCareProvider, const RDO_CODED_TEXT* Insurer,
                      const RDO_IDENTIFIER* ReferralID, bool* Return) {
    return flagAnswer(Srv, Return, [&](TService& service) {
        return service.UpdateHID(identifier(HID), identifier(PersonID), identifier(HealthCareProvider), coded(Insurer),
                                 identifier(ReferralID));
    });
}

KvText CIS_EliminateHID(void* Srv, KvText NationalCode, const RDO_IDENTIFIER* HID, const RDO_CODED_TEXT* Reason,
                        KvText Description, bool* Return) {
    // Here the national code comes before the HID. Reason is converted as a coded text, and
    // Description is copied as plain text with no check at this level.
    return flagAnswer(Srv, Return, [&](TService& service) {
        return service.EliminateHID(text(NationalCode), identifier(HID), coded(Reason), text(Description));
    });
}

KvText CIS_EliminateHID2(void* Srv, const RDO_IDENTIFIER* PersonID, const RDO_IDENTIFIER* HID,
                         const RDO_CODED_TEXT* Reason, KvText Description, bool* Return) {
    return flagAnswer(Srv, Return, [&](TService& service) {
        return service.EliminateHID(identifier(PersonID), identifier(HID), coded(Reason), text(Description));
    });
}

// The HID comes first and the national code second, the reverse of the order in CIS_EliminateHID.
KvText CIS_VerifyHIDStatus(void* Srv, const RDO_IDENTIFIER* HID, KvText NationalCode, RDO_CODED_TEXT* Return) {
    return statusAnswer(Srv, Return,
                        [&](TService& service) { return service.VerifyHIDStatus(identifier(HID), text(NationalCode)); });
}

KvText CIS_VerifyHIDStatus2(void* Srv, const RDO_IDENTIFIER* HID, const RDO_IDENTIFIER* PersonID,
                            RDO_CODED_TEXT* Return) {
    return statusAnswer(Srv, Return, [&](TService& service) {
        return service.VerifyHIDStatus(identifier(HID), identifier(PersonID));
    });
}

// Written without a helper: the int32_t reference comes from cisReturn first, and the service's
// count is assigned once the call returns.
KvText CIS_HIDUsedCount(void* Srv, const RDO_IDENTIFIER* HID, int32_t* Return) {
    return cisExport(Srv, [&](TService& service) {
        int32_t& target = cisReturn(Return);
        target = service.HIDUsedCount(identifier(HID));
    });
}

// Count is passed to the service as given, so zero or negative values are not checked here. The
// answer is a reserve list record written by Record_ReserveHIDlistVO.
KvText CIS_GenerateBatchHID(void* Srv, const RDO_CODED_TEXT* Insurer, int32_t Count, RReserveHIDlistVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RReserveHIDlistVO& work, KvReadReport& report) {
            Record_ReserveHIDlistVO(service.GenerateBatchHID(coded(Insurer), Count), work, report);
        });
    });
}

// BirthYear is a uint16_t, so every value from 0 to 65535 fits in int32_t and the cast never
// changes it.
KvText CIS_GetPersonByBirth(void* Srv, KvText NationalCode, uint16_t BirthYear, RPersonVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RPersonVO& work, KvReadReport& report) {
            // The 16-bit year widens to the SDK's System.Int32.
            Record_PersonVO(service.GetPersonByBirth(text(NationalCode), static_cast<int32_t>(BirthYear)), work,
                            report);
        });
    });
}

KvText CIS_CallupInsurance(void* Srv, const RDO_IDENTIFIER* PersonID, const RDO_IDENTIFIER* ProviderID,
                           RInsuranceInquiryVOArray* Return) {
    // PersonID comes first here, while CIS_CallupInsurance2 takes the national code text first;
    // ProviderID is converted the same way in both.
    return inquiryAnswer(Srv, Return, [&](TService& service) {
        return service.CallupInsurance(identifier(PersonID), identifier(ProviderID));
    });
}

KvText CIS_CallupInsurance2(void* Srv, KvText NationalCode, const RDO_IDENTIFIER* ProviderID,
                            RInsuranceInquiryVOArray* Return) {
    return inquiryAnswer(Srv, Return, [&](TService& service) {
        return service.CallupInsurance(text(NationalCode), identifier(ProviderID));
    });
}

KvText CIS_GetActiveInsurerReimbursementHIDByNationalCode(void* Srv, KvText NationalCode,
                                                          RDO_IDENTIFIERArray* Return) {
    // Only the national code text is sent, and the answer list is written through
    // identifierListAnswer.
    return identifierListAnswer(Srv, Return, [&](TService& service) {
        return service.GetActiveInsurerReimbursementHIDByNationalCode(text(NationalCode));
    });
}

KvText CIS_GetActiveInsurerReimbursementHIDByPersonIdentifier(void* Srv, const RDO_IDENTIFIER* PersonIdentifier,
                                                              RDO_IDENTIFIERArray* Return) {
    return identifierListAnswer(Srv, Return, [&](TService& service) {
        return service.GetActiveInsurerReimbursementHIDByPersonIdentifier(identifier(PersonIdentifier));
    });
}

// The HID is the only input; the reimbursement message record is written by
// Record_InsurerReimbursementMessageVO.
KvText CIS_GetInsurerReimbursement(void* Srv, const RDO_IDENTIFIER* HID, RInsurerReimbursementMessageVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RInsurerReimbursementMessageVO& work, KvReadReport& report) {
            Record_InsurerReimbursementMessageVO(service.GetInsurerReimbursement(identifier(HID)), work, report);
        });
    });
}

// Unlike CIS_SavePatientBill, this export has no validation-only mode. It returns a claim
// identifier record rather than a result record, and InquiryState goes to the service as a coded
// text.
KvText CIS_SendHealthInsuranceClaim(void* Srv, const RPatientBillMessageVO* PatientBill,
                                    const RDO_CODED_TEXT* InquiryState, RHealthInsuranceClaimIdentifierVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RHealthInsuranceClaimIdentifierVO& work, KvReadReport& report) {
            // The same message object that saving the bill sends.
            Record_HealthInsuranceClaimIdentifierVO(
                service.SendHealthInsuranceClaim(Create_PatientBillMessageVO(cisInput(PatientBill), true),
                                                 coded(InquiryState)),
                work, report);
        });
    });
}

// ID is plain text here, not an identifier record; the analysis comes back as an insurance
// coverage record.
KvText CIS_GetHealthInsuranceClaimAnalysis(void* Srv, KvText ID, RInsuranceCoverageVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RInsuranceCoverageVO& work, KvReadReport& report) {
            Record_InsuranceCoverageVO(service.GetHealthInsuranceClaimAnalysis(text(ID)), work, report);
        });
    });
}

} // extern "C"

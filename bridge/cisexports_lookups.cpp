// The terminology, catalogue and look-up exports of libTolvane.

#include "bridge/cisconversions.h"
#include "bridge/cisexports.h"
#include "bridge/cisframe.h"

using namespace kv;

namespace {

// Exposes terminology, code-validation, drug, equipment and provider look-ups of the service as C
// functions, each running one TService call inside cisExport with the caller's handle Srv. Records
// are converted through cisInput and the matching Create_ function, and texts are copied by
// text(). Text and flag answers go through the reference cisReturn gives, with texts written by
// kvTextSet; record answers go through cisReturnRecord and a Record_ writer.
std::u16string text(KvText value) {
    return std::u16string(kvTextView(value));
}

} // namespace

extern "C" {

// The service returns a string array, which Record_StringArray flattens into one string. That
// string is held in a local, so kvTextSet receives a finished value.
KvText CIS_GetTerminologies(void* Srv, const RDO_DATE_TIME* FromDate, KvText* Return) {
    return cisExport(Srv, [&](TService& service) {
        KvText& target = cisReturn(Return);
        const std::u16string terminologies =
            Record_StringArray(service.GetTerminologies(Create_DO_DATE_TIME(cisInput(FromDate))));
        kvTextSet(target, terminologies);
    });
}

KvText CIS_GetTerminologyValue(void* Srv, KvText Terminology, KvText Code, KvText* Return) {
    return cisExport(Srv, [&](TService& service) {
        KvText& target = cisReturn(Return);
        // Both texts are copied before the call, and the answer is held in a local string until
        // kvTextSet writes it to target.
        const std::u16string value = service.GetTerminologyValue(text(Terminology), text(Code));
        kvTextSet(target, value);
    });
}

KvText CIS_SearchTerminology(void* Srv, KvText Terminology, const RDO_DATE_TIME* FromDate,
                             RDO_CODED_TEXTArray* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RDO_CODED_TEXTArray& work, KvReadReport& report) {
            Record_DO_CODED_TEXTArray(
                service.SearchTerminology(text(Terminology), Create_DO_DATE_TIME(cisInput(FromDate))), work, report);
        });
    });
}

// The coded text is converted and checked by the service; only its bool verdict reaches Return.
KvText CIS_ValidateCode(void* Srv, const RDO_CODED_TEXT* CodedText, bool* Return) {
    return cisExport(Srv, [&](TService& service) {
        bool& target = cisReturn(Return);
        target = service.ValidateCode(Create_DO_CODED_TEXT(cisInput(CodedText)));
    });
}

KvText CIS_GetDrugInfoByIRC(void* Srv, KvText DrugIRC, RDrugInfoVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RDrugInfoVO& work, KvReadReport& report) {
            Record_DrugInfoVO(service.GetDrugInfoByIRC(text(DrugIRC)), work, report);
        });
    });
}

KvText CIS_GetEquipmentInfoByIRC(void* Srv, KvText EquipmentIRC, REquipmentInfoVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](REquipmentInfoVO& work, KvReadReport& report) {
            Record_EquipmentInfoVO(service.GetEquipmentInfoByIRC(text(EquipmentIRC)), work, report);
        });
    });
}

KvText CIS_GetHealthCareProviderInfo(void* Srv, const RDO_IDENTIFIER* ProviderID, RHealthcareProviderVO* Return) {
    return cisExport(Srv, [&](TService& service) {
        cisReturnRecord(Return, [&](RHealthcareProviderVO& work, KvReadReport& report) {
            // The provider is looked up by an identifier record, and the answer is the full
            // provider record written by Record_HealthcareProviderVO.
            Record_HealthcareProviderVO(service.GetHealthCareProviderInfo(Create_DO_IDENTIFIER(cisInput(ProviderID))),
                                        work, report);
        });
    });
}

} // extern "C"

#pragma once

// The text dumps of the shared value records that the exchange window shows: "{", one line
// "name: value" per printed field, "}", each line ended by CR LF; nested records and lists inside.

#include "bridge/cisrecords.h"

#include <QString>

namespace kv {

// The dump of one record (or list) described by `info`.
QString dumpRecord(const KvRecordInfo& info, const void* record);

template <class R> QString printRecord(const R& record) {
    return dumpRecord(KvRecordTraits<R>::info, &record);
}

// The number-to-text conversion of the dumps: shortest form, up to 15 significant digits, "." as mark.
QString dumpNumber(double value);

#define KV_PRINT(Name)                                                                                                 \
    inline QString Print_##Name(const R##Name& record) { return printRecord(record); }
KV_PRINT(DO_IDENTIFIER)
KV_PRINT(DO_IDENTIFIERArray)
KV_PRINT(DO_CODED_TEXT)
KV_PRINT(DO_ORDINAL)
KV_PRINT(DO_QUANTITY)
KV_PRINT(QuantitiesVOArray)
KV_PRINT(DO_DATE)
KV_PRINT(DO_TIME)
KV_PRINT(DO_DATE_TIME)
KV_PRINT(DO_CODEABLE_CONCEPT)
KV_PRINT(DateTimePointVO)
KV_PRINT(DateTimePointVOArray)
KV_PRINT(HighLevelAreaVO)
KV_PRINT(GeographicalCoordinatesVO)
KV_PRINT(LocationVO)
KV_PRINT(ElectronicContactVOArray)
KV_PRINT(HealthcareProviderVO)
KV_PRINT(ProviderInfoVO)
KV_PRINT(HealthcareProviderVOArray)
KV_PRINT(OrganizationVO)
KV_PRINT(PersonInfoVO)
KV_PRINT(MessageIdentifierVO)
KV_PRINT(AdmissionVO)
KV_PRINT(DiagnosisVO)
KV_PRINT(DiagnosisVOArray)
KV_PRINT(InsuranceVO)
KV_PRINT(InsuranceVOArray)
KV_PRINT(RelativeCostVOArray)
KV_PRINT(CauseVOArray)
KV_PRINT(BasicDeathDetailsVO)
KV_PRINT(DischargeVO)
KV_PRINT(HealthOrganizationUnitVO)
KV_PRINT(PersonVO)
KV_PRINT(ScheduleBlockVOArray)
KV_PRINT(InsuranceDeductionVO)
KV_PRINT(InsuranceDeductionVOArray)
KV_PRINT(ReimbursementServiceGroupRowVOArray)
KV_PRINT(PersonAppointmentVOArray)
KV_PRINT(ReimbursementServiceDetailsVOArray)
KV_PRINT(ReimbursementSummaryVO)
KV_PRINT(InsurerReimbursementCompositionVO)
KV_PRINT(InsurerReimbursementMessageVO)
KV_PRINT(InsuranceInquiryVOArray)
KV_PRINT(ReserveHIDlistVO)
KV_PRINT(ResultVO)
KV_PRINT(DrugInfoVO)
#undef KV_PRINT

} // namespace kv

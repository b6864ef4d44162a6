/*
 * Turns a record held in memory into readable text by walking its KvRecordInfo description: each
 * field's kind says how to read the bytes at its offset, and nested records and lists recurse.
 * dumpRecord is the entry point. It wraps the field lines from dumpFields in braces, or hands a
 * bare Array record straight to dumpList. dumpFields chooses which fields to print, in what order
 * and under what labels, from recordLayouts, looked up by the record's name without its leading R;
 * with no layout it prints every declared field. fieldValue, dumpFields, dumpList and dumpRecord
 * call one another, so the nesting depth of the text follows the record descriptions, and every
 * line break is CR LF.
 */
#include "ehealth/internal/recorddump.h"

#include "ehealth/ehealth.h"

#include <QHash>
#include <QLocale>

#include <cstring>
#include <vector>

namespace kv {

namespace {

// Each printed line starts with this rather than ending with it, so a record's first field appears
// on the line after its opening brace.
const QString crlf = QStringLiteral("\r\n");

// One printed line: a field (or a dotted path into an inline record) and its label when it is not
// the field's own name.
struct Printed {
    // Field names joined by '.', matched exactly and case-sensitively; each name after the first
    // is looked up in the record of the field named before it.
    const char* path;
    // Used verbatim, trailing ": " included; when null, the found field's own name followed by ":
    // " is printed instead.
    const char* label = nullptr;
};

// How each record is printed, by its name without the leading R; a record missing here prints
// every field in its declared order.
const QHash<QString, std::vector<Printed>>& recordLayouts() {
    // Built once, on first use. Within each entry the vector order is the printing order, which
    // need not match the record's declared field order.
    static const QHash<QString, std::vector<Printed>> layouts{
        {"DO_IDENTIFIER", {{"Assigner"}, {"ID"}, {"Issuer"}, {"Type_"}}},
        {"DO_CODED_TEXT", {{"Coded_string"}, {"Terminology_id"}, {"Value"}}},
        {"DO_ORDINAL", {{"Symbol"}, {"Value"}}},
        {"DO_QUANTITY", {{"Magnitude"}, {"MagnitudeStatus"}, {"Unit_"}}},
        {"DO_DATE", {{"Day"}, {"Month"}, {"Year"}, {"ISOString"}}},
        {"DO_TIME", {{"Hour"}, {"Minute"}, {"Second"}, {"ISOString"}}},
        {"DO_DATE_TIME", {{"Day"}, {"Hour"}, {"ISOString"}, {"Minute"}, {"Month"}, {"Second"}, {"Year"}}},
        {"DO_CODEABLE_CONCEPT", {{"Coding"}, {"Text"}}},
        {"DateTimePointVO", {{"Point"}, {"PointDate"}, {"PointTime"}}},
        {"HighLevelAreaVO",
         {{"City"}, {"Country"}, {"District"}, {"NationalAreaCode"}, {"Province"}, {"RuralArea"}, {"Town"}, {"Village"}}},
        {"GeographicalCoordinatesVO", {{"Latitude"}, {"Longitude"}}},
        {"LocationVO", {{"AreaAddress"}, {"Coordination"}, {"FullAddress"}, {"Name"}, {"Type_"}}},
        {"HealthcareProviderVO",
         {{"ContactPoint"}, {"FirstName"}, {"FullName"}, {"Identifier"}, {"LastName"}, {"Role"}, {"Specialty"}}},
        {"ProviderInfoVO", {{"ContactPoint"}, {"FirstName"}, {"FullName"}, {"Identifier"}, {"LastName"}}},
        {"OrganizationVO", {{"ID"}, {"Location"}, {"Name"}, {"PortablePosition"}, {"Type_"}}},
        {"PersonInfoVO",
         {{"BirthDate"},        {"BirthdateAccuracy"}, {"BirthPlaceArea"},  {"BirthTime"},
          {"EducationLevel"},   {"Gender"},            {"IDIssueArea"},     {"Job"},
          {"LivingPlaceArea"},  {"MaritalStatus"},     {"Nationality"},     {"OtherContacts"},
          {"OtherIdentifier"},  {"Religion"},          {"Father_FirstName"}, {"Father_LastName"},
          {"FirstName"},        {"FullAddress"},       {"FullName"},        {"HomeTel"},
          {"IDCardNumber"},     {"JobDescribtion"},    {"LastName"},        {"MobileNumber"},
          {"Mother_FirstName"}, {"Mother_LastName"},   {"Nationalcode", "NationalCode: "}, {"PostalCode"}}},
        {"MessageIdentifierVO",
         {{"Committer"},
          {"CompositionUID"},
          {"HealthCareFacilityID"},
          {"IS_Queriable"},
          {"PatientUID"},
          {"SystemID"},
          {"VersionLifecycleState"}}},
        {"AdmissionVO",
         {{"AdmissionDate"},
          {"AdmissionTime"},
          {"AdmissionType"},
          {"AdmissionWard.Bed", "AdmissionWard.Bed: "},
          {"AdmissionWard.Name", "AdmissionWard.Name: "},
          {"AdmissionWard.Room", "AdmissionWard.Room: "},
          {"AdmissionWard.Type_", "AdmissionWard.Type_: "},
          {"AdmittingDoctor"},
          {"ArrivalMode"},
          {"AttendingDoctor"},
          {"EMSID"},
          {"Institute"},
          {"MedicalRecordNumber"},
          {"OtherDateTime"},
          {"OtherParticipation"},
          {"PatientLocation"},
          {"ReasonForEncounter"},
          {"ReferringDoctor"}}},
        {"DiagnosisVO", {{"Comment"}, {"Diagnosis"}, {"DiagnosisDate"}, {"DiagnosisTime"}, {"Severity"}, {"Status"}}},
        {"InsuranceVO",
         {{"InsuranceBookletSerialNumber"},
          {"InsuranceBox"},
          {"InsuranceContribution"},
          {"InsuranceExpirationDate"},
          {"InsuranceOtherCosts"},
          {"InsuredNumber"},
          {"Insurer"},
          {"SHEBAD"}}},
        {"BasicDeathDetailsVO", {{"Cause"}, {"DeathDate"}, {"DeathLocation"}, {"DeathTime"}, {"HospitalWard"}}},
        {"DischargeVO", {{"ConditionOnDischarge"}, {"DischargeDate"}, {"DischargeTime"}}},
        {"HealthOrganizationUnitVO",
         {{"Address"},
          {"DepartmentName"},
          {"DepartmentType"},
          {"ID"},
          {"InternalAddress"},
          {"InternalID"},
          {"Latitude"},
          {"Location"},
          {"Longitude"},
          {"Name"},
          {"Type_"}}},
        {"PersonVO",
         {{"BirthDate"},
          {"DeathDate"},
          {"DeathStatus"},
          {"Father_FirstName"},
          {"FirstName"},
          {"Gender"},
          {"LastName"},
          {"Nationalcode"},
          {"Nationality"}}},
        {"InsuranceDeductionVO", {{"Deduction"}, {"DeductionDescription"}, {"DeductionType"}, {"RuleID"}}},
        {"ReimbursementSummaryVO",
         {{"GlobalPackage"},
          {"HospitalAccreditation"},
          {"Insurer"},
          {"InsurerBox"},
          {"MedicalRecordType"},
          {"ReimbursementServiceGroupRow"},
          {"TotalBasicInsuranceContribution"},
          {"TotalCharge"},
          {"TotalDeduction"},
          {"TotalOtherCosts"},
          {"TotalPatientContribution"}}},
        {"InsurerReimbursementCompositionVO",
         {{"Admission"},
          {"Death"},
          {"Diagnosis"},
          {"Discharge"},
          {"Insurance"},
          {"ReimbursementServices"},
          {"ReimbursementSummary"}}},
        {"InsurerReimbursementMessageVO", {{"Composition"}, {"MsgID"}, {"Person"}}},
        {"ReserveHIDlistVO", {{"HID"}, {"ValidDate"}}},
        {"ResultVO", {{"CompositionUID"}, {"ErrorMessage"}, {"MessageUID"}, {"PatientUID"}}},
        {"DrugInfoVO",
         {{"ConsumerPrice"},
          {"DistributerPrice"},
          {"DrugGenericName"},
          {"EnFullTradeName"},
          {"FaFullTradeName"},
          {"GTIN"},
          {"IRC"},
          {"LicenseOwnerCompanyID"},
          {"LicenseOwnerCompanyName"},
          {"PharmacyPrice"},
          {"ProducerCompanyID"},
          {"ProducerCompanyName"}}},
        // Entries of the lists whose entries are printed flattened (below).
        {"ElectronicContactVO",
         {{"Detail", "ElectronicContactVO.Detail: "}, {"MediumType", "ElectronicContactVO.MediumType: "}}},
        {"RelativeCostVO", {{"KType", "RelativeCostVO.KType: "}, {"KValue", "RelativeCostVO.KValue: "}}},
        {"CauseVO", {{"Cause", "CauseVO.Cause: "}, {"Status", "CauseVO.Status: "}}},
        {"ScheduleBlockVO",
         {{"BookingExpiryDate"},
          {"BookingStartDate"},
          {"DateTime"},
          {"Duration"},
          {"HealthcareFacillity"},
          {"LocalID"},
          {"Provider"},
          {"QueueNumber"},
          {"Quota"},
          {"Service"},
          {"TrackingQueueID"}}},
        {"ReimbursementServiceGroupRowVO",
         {{"BasicInsuranceContribution"},
          {"Deduction"},
          {"OtherCosts"},
          {"PatientContribution"},
          {"ServiceCount"},
          {"ServiceType"},
          {"TotalCharge"}}},
        {"PersonAppointmentVO",
         {{"DateTime"},
          {"Duration"},
          {"HealthcareFacillity"},
          {"HID"},
          {"Person"},
          {"Provider"},
          {"QueueNumber"},
          {"TrackingQeueID"}}},
        {"ReimbursementServiceDetailsVO",
         {{"BasicInsuranceContribution"},
          {"Bed"},
          {"Deduction"},
          {"EndDate"},
          {"EndTime"},
          {"ExtraLocation"},
          {"OtherCosts"},
          {"PatientContribution"},
          {"PKID"},
          {"ProvisionMethod"},
          {"RelativeCost"},
          {"Room"},
          {"Service"},
          {"ServiceCount"},
          {"ServiceProvider"},
          {"ServiceType"},
          {"StartDate"},
          {"StartTime"},
          {"TotalCharge"},
          {"WardName"},
          {"WardType"}}},
        {"InsuranceInquiryVO",
         {{"Address"},
          {"BirthDate"},
          {"ErrorMessage"},
          {"ExpirationDate"},
          {"FirstName"},
          {"Gender"},
          {"InquiryID"},
          {"InsuranceNumber"},
          {"Insurer"},
          {"InsurerBox"},
          {"LastName"},
          {"MaritalStatus"},
          {"Nationalcode"},
          {"PictureB64"},
          {"PostalCode"},
          {"RecommendationMessage"}}},
    };
    return layouts;
}

// The lists whose entries print their fields one after the other, without braces.
bool flattenedList(const QString& entry) {
    // Compared with the entry's short name. For these lists each entry prints as consecutive field
    // lines inside the list's single pair of braces, so two CauseVO entries give four lines,
    // CauseVO.Cause: and CauseVO.Status: twice.
    static const QStringList names{"ElectronicContactVO",       "RelativeCostVO",      "CauseVO",
                                   "ScheduleBlockVO",           "ReimbursementServiceGroupRowVO",
                                   "PersonAppointmentVO",       "ReimbursementServiceDetailsVO",
                                   "InsuranceInquiryVO"};
    return names.contains(entry);
}

// Drops a single leading R only: RDO_DATE becomes DO_DATE, and a name not starting with R is kept
// whole.
QString shortName(const KvRecordInfo& info) {
    QString name = QLatin1String(info.name);
    return name.startsWith(u'R') ? name.mid(1) : name;
}

// Linear search over the declared fields by exact name; null when the name is absent, which
// dumpFields treats as nothing to print.
const KvFieldInfo* findField(const KvRecordInfo& info, QStringView name) {
    for (size_t i = 0; i < info.fieldCount; ++i)
        if (name == QLatin1String(info.fields[i].name))
            return &info.fields[i];
    return nullptr;
}

// Declared ahead because fieldValue recurses into both of these and they call fieldValue back.
QString dumpList(const KvRecordInfo& entry, const unsigned char* data, size_t width, int count);
QString dumpFields(const KvRecordInfo& info, const unsigned char* base);

// `at` already points at the field itself, with the offset added by the caller. Multi-byte kinds
// are copied out with memcpy, so the bytes need no particular alignment.
QString fieldValue(const KvFieldInfo& field, const unsigned char* at) {
    switch (field.kind) {
    case KvFieldKind::Text: {
        KvText text;
        std::memcpy(&text, at, sizeof text);
        return kvQString(text);
    }
    // A single byte printed as its unsigned number; an enum shows its ordinal, not a name.
    case KvFieldKind::UInt8:
    case KvFieldKind::Enum8:
        return QString::number(*at);
    case KvFieldKind::UInt16: {
        uint16_t v;
        std::memcpy(&v, at, sizeof v);
        return QString::number(v);
    }
    case KvFieldKind::Int32: {
        int32_t v;
        std::memcpy(&v, at, sizeof v);
        return QString::number(v);
    }
    case KvFieldKind::Double: {
        double v;
        std::memcpy(&v, at, sizeof v);
        // A double goes through dumpNumber, so it prints the same way here as anywhere dumpNumber
        // is used.
        return dumpNumber(v);
    }
    // Any nonzero byte prints -1, and only zero prints 0.
    case KvFieldKind::Boolean:
        return *at ? QStringLiteral("-1") : QStringLiteral("0");
    // An inline record prints after the label as a braced block spanning several lines.
    case KvFieldKind::Record:
        return dumpRecord(*field.record, at);
    case KvFieldKind::List:
        // The entry count is read as one byte at countOffset from the field's start. The entries
        // begin at the field itself and are `width` bytes apart.
        return dumpList(*field.record, at, field.width, at[field.countOffset]);
    }
    // A kind the switch does not name prints as an empty value after its label.
    return {};
}

// The lines of a record's printed fields, each CR LF, label, value.
QString dumpFields(const KvRecordInfo& info, const unsigned char* base) {
    QString out;
    // The hash is looked up once and the iterator reused, so the static table is not searched
    // twice.
    const auto layout = recordLayouts().constFind(shortName(info));
    if (layout == recordLayouts().constEnd()) {
        // With no layout, every declared field is printed in declaration order, labelled by its
        // own name.
        for (size_t i = 0; i < info.fieldCount; ++i) {
            const KvFieldInfo& field = info.fields[i];
            out += crlf + QLatin1String(field.name) + QStringLiteral(": ") + fieldValue(field, base + field.offset);
        }
        return out;
    }
    for (const Printed& printed : *layout) {
        const KvRecordInfo* record = &info;
        const unsigned char* at = base;
        const KvFieldInfo* field = nullptr;
        // Worked path "AdmissionWard.Bed". The first part finds AdmissionWard in AdmissionVO. The
        // second part moves `at` to base plus AdmissionWard's offset, switches to that field's
        // record, and finds Bed there.
        const QStringList parts = QString::fromLatin1(printed.path).split(u'.');
        for (const QString& part : parts) {
            if (field) { // descend into the inline record named before
                record = field->record;
                at += field->offset;
            }
            field = findField(*record, part);
            if (!field)
                break;
        }
        if (!field)
            continue; // a layout names only fields the records declare; nothing to print otherwise
        // Layout labels are decoded as UTF-8; field names from the record info are read as
        // Latin-1.
        const QString label = printed.label ? QString::fromUtf8(printed.label)
                                            : QLatin1String(field->name) + QStringLiteral(": ");
        // `at` is the start of the innermost record on the path, so the found field's own offset
        // is added here exactly once.
        out += crlf + label + fieldValue(*field, at + field->offset);
    }
    return out;
}

QString dumpList(const KvRecordInfo& entry, const unsigned char* data, size_t width, int count) {
    // Clamped to 0..MAXLEN, so a count byte larger than MAXLEN still reads at most MAXLEN entries.
    const int used = qBound(0, count, MAXLEN);
    const QString name = shortName(entry);
    QString out = QStringLiteral("{");
    for (int i = 0; i < used; ++i) {
        // Entry i starts i × width bytes after data; for example, entry 3 of 40-byte entries
        // starts 120 bytes in.
        const unsigned char* at = data + size_t(i) * width;
        // A QuantitiesVO entry prints only its Name and Value records, each in its own braces and
        // without labels.
        if (name == QLatin1String("QuantitiesVO")) {
            const KvFieldInfo* label = findField(entry, u"Name");
            const KvFieldInfo* value = findField(entry, u"Value");
            out += crlf + dumpRecord(*label->record, at + label->offset);
            out += crlf + dumpRecord(*value->record, at + value->offset);
        } else if (flattenedList(name)) {
            // Flattened entries add their field lines straight into the list, with no braces per
            // entry.
            out += dumpFields(entry, at);
        } else {
            // Any other entry prints as a braced record starting on its own line.
            out += crlf + dumpRecord(entry, at);
        }
    }
    // An empty list prints "{", CR LF, "}", CR LF; the trailing CR LF also closes a list that is
    // printed as a field's value.
    return out + crlf + QStringLiteral("}") + crlf;
}

} // namespace

QString dumpNumber(double value) {
    // The C locale keeps the decimal mark as '.' whatever the system locale. Up to 15 significant
    // digits are kept and trailing zeros dropped, so 2.50 prints 2.5 and 1e20 prints 1e+20.
    return QLocale::c().toString(value, 'g', 15);
}

QString dumpRecord(const KvRecordInfo& info, const void* record) {
    // `record` must point at the start of the record's bytes; every field is read at its offset
    // from here.
    const auto* base = static_cast<const unsigned char*>(record);
    // A list record (R<Name>Array) holds one field, its entries.
    if (info.fieldCount == 1 && info.fields[0].kind == KvFieldKind::List && QLatin1String(info.name) == "Array") {
        const KvFieldInfo& data = info.fields[0];
        return dumpList(*data.record, base + data.offset, data.width, base[data.offset + data.countOffset]);
    }
    // Otherwise the field lines go between braces, with the closing brace on its own line and
    // followed by CR LF.
    return QStringLiteral("{") + dumpFields(info, base) + crlf + QStringLiteral("}") + crlf;
}

} // namespace kv

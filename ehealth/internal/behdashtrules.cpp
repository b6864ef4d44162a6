/*
 * Holds the exchange window's widget-free rules as free functions over Qt strings and the bridge's
 * record types. Fixed tables describe the header's coded lists, the order of their lookups and the
 * header's text columns. Other functions build parameter texts through the session's withPrefix,
 * turn typed search text into a Filter with a log line, and check the patient's boxes. Inquiry
 * answers become display lines through personRows and insuranceRows, which fillLines loads into a
 * one-column table. The schedule helpers parse editor text into date-time records, raising
 * ConversionError on bad input, and assemble the parameters that carry a tracking queue id.
 */
#include "ehealth/internal/behdashtrules.h"

#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/session/session.h"
#include "ehealth/ehealth.h"

#include <QRegularExpression>

namespace kv {

// Built once, on the first call, as a function-local static, so every caller shares one list by
// reference. Entries 1860 and 1861 leave their last four fields empty, so they have no lookup
// field, key field, default code or box. Entry 1835 sits after 1858, so the load order is not
// numeric.
const QList<CodedList>& headerCodedLists() {
    // The load order; the lookup fields are added in headerLookupOrder().
    static const QList<CodedList> lists{
        {1841, "CDS_1841_Diagnosis", "C_Diagnosis", "N_Diagnosis", "N_Diagnosis", "C_Diagnosis", "M54.52",
         "DBLCB_N_Diagnosis"},
        {1842, "CDS_1842_Diagnosis_Severity", "C_Severity", "N_Severity", "N_Severity", "C_Severity", "3",
         "DBLCB_N_Severity"},
        {1843, "CDS_1843_Diagnosis_Status", "C_Status", "N_Status", "N_Status", "C_Status", "3", "DBLCB_N_Status"},
        {1848, "CDS_1848_ArrivalMode", "C_ArrivalMode", "N_ArrivalMode", "N_ArrivalMode", "C_ArrivalMode", "1.5.2.4",
         "DBLCB_ArrivalMode"},
        {1849, "CDS_1849_AdmissionType", "C_AdmissionType", "N_AdmissionType", "N_AdmissionType", "C_AdmissionType",
         "1", "DBLCB_AdmissionType"},
        {1850, "CDS_1850_ReasonForEncounter", "C_ReasonForEncounter", "N_ReasonForEncounter", "N_ReasonForEncounter",
         "C_ReasonForEncounter", "N01001", "DBLCB_ReasonForEncounter"},
        {1851, "CDS_1851_AdmissionWard", "C_AdmissionWard", "N_AdmissionWard", "N_AdmissionWard", "C_AdmissionWard",
         "000", "DBLCB_AdmissionWard"},
        {1852, "CDS_1852_Specialty", "C_Specialty", "N_Specialty", "AttendingDoctor_N_Specialty",
         "AttendingDoctor_C_Specialty", "15105", "DBLCB_AttendingDoctor_N_Specialty"},
        {1853, "CDS_1853_Role", "C_Role", "N_Role", "AttendingDoctor_N_Role", "AttendingDoctor_C_Role", "1.1",
         "DBLCB_AttendingDoctor_N_Role"},
        {1854, "CDS_1854_Specimen_TissueType", "C_Specimen_TissueType", "N_Specimen_TissueType",
         "N_Specimen_TissueType", "C_Specimen_TissueType", "122552005", "DBLCB_N_Specimen_TissueType"},
        {1855, "CDS_1855_Category", "C_Category", "N_Category", "N_Category", "C_Category", "108252007",
         "DBLCB_N_Category"},
        {1856, "CDS_1856_Intent", "C_Intent", "N_Intent", "N_Intent", "C_Intent", "261004008", "DBLCB_N_Intent"},
        {1857, "CDS_1857_SpecimenAdequacy", "C_SpecimenAdequacy", "N_SpecimenAdequacy", "N_SpecimenAdequacy",
         "C_SpecimenAdequacy", "1", "DBLCB_N_SpecimenAdequacy"},
        {1858, "CDS_1858_CollectionProcedure", "C_CollectionProcedure", "N_CollectionProcedure",
         "N_CollectionProcedure", "C_CollectionProcedure", "32564009", "DBLCB_N_CollectionProcedure"},
        {1835, "CDS_1835_Priority", "C_Priority", "N_Priority", "N_Priority", "C_Priority", "50811001",
         "DBLCB_N_Priority_HDR"},
        {1860, "CDS_1860_ServiceDetail", "C_ServiceDetail", "N_ServiceDetail", {}, {}, {}, {}},
        {1861, "CDS_1861_Laterality", "C_Laterality", "N_Laterality", {}, {}, {}, {}},
        {1862, "CDS_1862_ConditionOnDischarge", "C_ConditionOnDischarge", "N_ConditionOnDischarge",
         "N_ConditionOnDischarge", "C_ConditionOnDischarge", "1", "DBLCB_N_ConditionOnDischarge"},
        {1863, "CDS_1863_MedicalRecordType", "C_MedicalRecordType", "N_MedicalRecordType", "N_MedicalRecordType",
         "C_MedicalRecordType", "2", "DBLCB_MedicalRecordType"},
    };
    return lists;
}

// Names the 17 non-empty lookupField values of headerCodedLists. The 1854 to 1858 group appears
// here in reverse, with the collection procedure first and the tissue type last.
QStringList headerLookupOrder() {
    return {"N_Diagnosis",           "N_Severity",          "N_Status",     "N_ArrivalMode",
            "N_AdmissionType",       "N_ReasonForEncounter", "N_AdmissionWard", "AttendingDoctor_N_Specialty",
            "AttendingDoctor_N_Role", "N_CollectionProcedure", "N_SpecimenAdequacy", "N_Intent",
            "N_Category",            "N_Specimen_TissueType", "N_Priority",   "N_ConditionOnDischarge",
            "N_MedicalRecordType"};
}

// Besides the keyField of each of the 17 lists that have a lookup, it holds the comment, date,
// time, prescription, doctor and specimen columns.
QStringList headerColumns() {
    return {"Diagnosis_comment",
            "C_Diagnosis",
            "C_Severity",
            "C_Status",
            "sdate",
            "stime",
            "ExpiryDate_Prescription",
            "Repeats",
            "C_ArrivalMode",
            "C_AdmissionType",
            "C_ReasonForEncounter",
            "C_AdmissionWard",
            "AttendingDoctor_FirstName",
            "AttendingDoctor_LastName",
            "AttendingDoctor_Identifier_ID",
            "AttendingDoctor_C_Specialty",
            "AttendingDoctor_C_Role",
            "C_Priority",
            "C_CollectionProcedure",
            "C_SpecimenAdequacy",
            "C_Intent",
            "C_Category",
            "C_Specimen_TissueType",
            "DateofCollection",
            "TimeofCollection",
            "SpecimenIdentifier",
            "C_ConditionOnDischarge",
            "C_MedicalRecordType"};
}

QString codedListParam(const LoginSession& session) {
    return session.withPrefix({QStringLiteral("01")});
}

ListSearch listSearch(const QString& typed, const QString& codeColumn, const QString& nameColumn, bool nameOrCode) {
    const QString text = typed.trimmed();
    // Whitespace-only text counts as empty and returns the default ListSearch, with all set to
    // true and the filter left default.
    if (text.isEmpty())
        return {};
    // Builds the SQL-like text only for the program log; the matching itself is done by the Filter
    // built next to it.
    auto logLike = [](const QString& column, const QString& word) {
        return column + QStringLiteral(" like '%") + word + QStringLiteral("%'");
    };
    ListSearch search;
    // Any non-empty text clears all, so the caller applies the filter.
    search.all = false;
    // Text that IsInteger accepts searches only the code column, whatever nameOrCode says. For
    // example, 1841 logs " codeColumn like '%1841%'" with the real column name.
    if (IsInteger(text)) {
        search.filter = Filter::contains(codeColumn, text);
        search.logText = QLatin1Char(' ') + logLike(codeColumn, text);
        return search;
    }
    // Only the first blank splits the text. 'back pain chronic' requires the name to contain both
    // 'back' and 'pain chronic'.
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0) {
        const QString first = text.left(blank).trimmed();
        const QString rest = text.mid(blank + 1).trimmed();
        search.filter = Filter::contains(nameColumn, first) && Filter::contains(nameColumn, rest);
        search.logText = QLatin1Char(' ') + logLike(nameColumn, first) + QStringLiteral(" AND ") + logLike(nameColumn, rest);
        return search;
    }
    // A single word matches the name, or also the code when nameOrCode is set. A code with
    // letters, such as M54.52, fails IsInteger, so it is found only this way.
    if (nameOrCode) {
        search.filter = Filter::contains(nameColumn, text) || Filter::contains(codeColumn, text);
        search.logText = QLatin1Char(' ') + logLike(nameColumn, text) + QStringLiteral(" OR ") + logLike(codeColumn, text);
        return search;
    }
    search.filter = Filter::contains(nameColumn, text);
    search.logText = QLatin1Char(' ') + logLike(nameColumn, text);
    return search;
}

QString sentListParam(const LoginSession& session, const QString& serverDate) {
    const QString zero = QStringLiteral("0");
    return session.withPrefix({zero, serverDate, zero, zero, zero, zero, zero});
}

QString defaultPersonParam(const LoginSession& session, const QString& serverDate) {
    return session.withPrefix({serverDate});
}

// Only the length is tested after trimming. ' 0012345678 ' yields '0012345678', while nine or
// eleven characters yield an empty string.
QString validNationalCode(const QString& typed) {
    const QString code = typed.trimmed();
    return code.size() == 10 ? code : QString();
}

std::optional<quint16> validBirthYear(const QString& typed) {
    // Static, so the pattern is compiled once. Anchoring at both ends rejects '13620' and '136a'.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4}$"));
    const QString year = typed.trimmed();
    if (!digits.match(year).hasMatch())
        return std::nullopt;
    // Four digits are at most 9999, so the value always fits quint16. ' 1362 ' gives 1362 because
    // the text is trimmed first.
    return quint16(year.toUShort());
}

DefaultIds defaultIdsOfSentRow(const DataSet& list) {
    // Reads each column of the list's current row by its Latin-1 name, so moving the cursor before
    // the call changes which row is read.
    auto value = [&](const char* column) { return list.value(QString::fromLatin1(column)); };
    DefaultIds ids;
    ids.issuer = value("HID_Isuuer");
    ids.assigner = ids.issuer; // the list keeps one column for both
    ids.value = value("HID_shebad");
    ids.type = value("HID_Type");
    ids.compositionUid = value("CompositionUID");
    ids.messageUid = value("MessageUID");
    ids.patientUid = value("PatientUID");
    return ids;
}

QString defaultIdsMessage(const DefaultIds& ids) {
    // Each label and its value are separated by this pair, and a doubled pair leaves a blank line
    // between fields.
    const QString br = QStringLiteral("\n\r");
    return QStringLiteral("Defult Update ID ") + br + br + QStringLiteral("Isuuer") + br + ids.issuer + br + br +
           QStringLiteral("Assigner") + br + ids.assigner + br + br + QStringLiteral("HID") + br + ids.value + br + br +
           QStringLiteral("Type") + br + ids.type + br + br + QStringLiteral("CompositionUID") + br + ids.compositionUid +
           br + br + QStringLiteral("MessageUID") + br + ids.messageUid + br + br + QStringLiteral("PatientUID") + br +
           ids.patientUid;
}

QString dateText(const RDO_DATE& date) {
    return QStringLiteral("%1/%2/%3").arg(date.Year).arg(date.Month).arg(date.Day);
}

QStringList personRows(const RPersonVO& person) {
    // Seven lines in all; the final empty string leaves a blank row after the national code once
    // fillLines loads them.
    return {QStringLiteral("نام : ") + kvQString(person.FirstName),
            QStringLiteral("فامیل : ") + kvQString(person.LastName),
            QStringLiteral("پدر : ") + kvQString(person.Father_FirstName),
            QStringLiteral("تولد : ") + dateText(person.BirthDate),
            QStringLiteral("جنس : ") + kvQString(person.Gender.Value),
            QStringLiteral("ملی : ") + kvQString(person.Nationalcode),
            QString()};
}

QStringList insuranceRows(const RInsuranceInquiryVOArray& answer) {
    // Only the first entry of the answer is shown. The insurer and insurer-box lines join each
    // value and its code with a space.
    const RInsuranceInquiryVO& row = answer.Data[0];
    return {kvQString(row.Address),
            kvQString(row.Insurer.Value) + QLatin1Char(' ') + kvQString(row.Insurer.Coded_string),
            kvQString(row.InsurerBox.Value) + QLatin1Char(' ') + kvQString(row.InsurerBox.Coded_string),
            QStringLiteral("شماره : ") + kvQString(row.InsuranceNumber.ID),
            QStringLiteral("اعتبار : ") + dateText(row.ExpirationDate),
            QStringLiteral("ملی : ") + kvQString(row.Nationalcode),
            QStringLiteral("نام : ") + kvQString(row.FirstName),
            QStringLiteral("فامیل : ") + kvQString(row.LastName)};
}

void setInquiryProvider(RDO_IDENTIFIER& provider, const QString& facilityId) {
    // The facility id is the only value the caller supplies; the other three arguments are fixed
    // texts.
    setIdentifier(provider, QStringLiteral("Med_Council"), facilityId, QStringLiteral("Med_Council"),
                  QStringLiteral("Med_ID"));
}

void setSocialSecurityInsurer(RDO_CODED_TEXT& insurer) {
    // Fills the insurer only from fixed texts, so every insurer set here is the same.
    setCodedText(insurer, QStringLiteral("1"), QStringLiteral("thritaEHR.Insurer"), QStringLiteral("تامين اجتماعي"));
}

QStringList reservedHidParams(const RReserveHIDlistVO& answer, const LoginSession& session) {
    QStringList params;
    // Every parameter shares the answer's single ValidDate ISO text.
    const QString validDate = kvQString(answer.ValidDate.ISOString);
    // Only indexes 0 to 2 are read. An ID that is empty or whitespace is skipped, so the result
    // holds zero to three texts in index order.
    for (int i = 0; i < 3; ++i) {
        const QString id = kvQString(answer.HID.Data[i].ID);
        if (!id.trimmed().isEmpty())
            params << session.withPrefix({QStringLiteral("0"), id, validDate});
    }
    return params;
}

namespace {

// Parses length characters starting at from; whole is the text quoted in the error. The size check
// catches a slice cut short at the end of the text. For example, part('1402/05/10', 5, 2, ...)
// reads '05' and returns 5.
int part(const QString& text, int from, int length, const QString& whole) {
    bool ok = false;
    const int value = text.mid(from, length).toInt(&ok);
    if (!ok || text.mid(from, length).size() != length)
        throw ConversionError(QStringLiteral("'%1' is not a valid date or time").arg(whole));
    return value;
}

} // namespace

void setEditorDateTime(RDO_DATE_TIME& target, const QString& date, const QString& time) {
    static const QRegularExpression dateForm(QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}$"));
    static const QRegularExpression timeForm(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    // Both forms are checked before any field is written, so a bad date or time leaves target
    // untouched.
    if (!dateForm.match(date).hasMatch())
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(date));
    if (!timeForm.match(time).hasMatch())
        throw ConversionError(QStringLiteral("'%1' is not a valid time").arg(time));
    // Two-digit parts are at most 99 and the year at most 9999, so the casts keep their values.
    // '09:30:00' sets Hour 9, Minute 30 and Second 0.
    target.Year = uint16_t(part(date, 0, 4, date));
    target.Month = uint8_t(part(date, 5, 2, date));
    target.Day = uint8_t(part(date, 8, 2, date));
    target.Hour = uint8_t(part(time, 0, 2, time));
    target.Minute = uint8_t(part(time, 3, 2, time));
    target.Second = uint8_t(part(time, 6, 2, time));
}

int editorWholeNumber(const QString& column, const QString& text) {
    bool ok = false;
    // Surrounding blanks are ignored. Empty text fails toInt as well, and the error quotes the
    // untrimmed text with its column.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("%1: '%2' is not a whole number").arg(column, text));
    return value;
}

QString slotTime(const QString& stime) {
    return stime + QStringLiteral(":00");
}

QString recordTimeSendParam(const LoginSession& session, const BlockTimes& t, const QString& trackingQueueId) {
    const QString zero = QStringLiteral("0");
    // The six BlockTimes values go in the struct's field order, sdate through betime. Changing the
    // number of leading zeros shifts every later position.
    return session.withPrefix({zero, zero, zero, zero, t.sdate, t.stime, t.bsdate, t.bstime, t.bedate, t.betime,
                               trackingQueueId, zero, QStringLiteral("decr")});
}

QString tieSlotParam(const LoginSession& session, int idTimeing, const QString& trackingQueueId) {
    // The slot id is sent as decimal text ahead of the tracking queue id.
    return session.withPrefix({QString::number(idTimeing), trackingQueueId});
}

QString timeListParam(const LoginSession& session, const QString& serverDate) {
    const QString zero = QStringLiteral("0");
    return session.withPrefix({zero, serverDate, zero, zero, zero, zero});
}

QString sendTimeListParam(const LoginSession& session, const QString& serverDate) {
    // Same shape as timeListParam, but with one zero fewer after the server date.
    const QString zero = QStringLiteral("0");
    return session.withPrefix({zero, serverDate, zero, zero, zero});
}

bool isTrackingQueueId(const QString& answer) {
    // Length alone decides: an answer of 11 characters counts and one of 10 does not, whatever its
    // content.
    return answer.size() > 10;
}

void fillLines(DataSet& table, const QStringList& lines) {
    // Opens the table only when it is not active, so an open table is reused. It is then emptied,
    // so no earlier lines remain.
    if (!table.isActive())
        table.open();
    table.emptyDataSet();
    // Each line becomes a one-field record, in list order; with no lines the table ends empty.
    for (const QString& line : lines)
        table.appendRecord({line});
    // Leaves the cursor on the first record for whatever shows the table.
    table.first();
}

} // namespace kv

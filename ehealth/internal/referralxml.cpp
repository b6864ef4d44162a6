/*
 * Writes the referral case message as XML text for the outside sender, driven by field tables that
 * give each field's name, kind and byte offset within a record. xmlElement writes one record: a
 * few record types get a fixed shape (values as attributes, a set child order, or a physical
 * exam's kind as xsi:type), and every other record writes its fields in table order through
 * fieldText, which recurses into nested records and lists. Empty text fields, empty lists and
 * absent records produce no text. referralCaseXml wraps Person, MsgID and Composition in the root
 * element, and xmlFileBytes turns the finished text into file bytes.
 */
#include "ehealth/internal/referralxml.h"

#include "ehealth/ehealth.h"
#include "ehealth/internal/referralrules.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstring>

namespace kv {

namespace {

// Every element starts on a new line ended CR LF; indent builds on this.
const QString crlf = QStringLiteral("\r\n");

template <class R> const KvRecordInfo* infoOf() {
    return &KvRecordTraits<R>::info;
}

// Only &, < and > are replaced in text; " is replaced too in attributes, whose values are quoted
// with ". Example: a"b<c becomes a&quot;b&lt;c as an attribute and a"b&lt;c as text.
QString escaped(const QString& value, bool attribute) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (attribute && c == u'"')
            out += QStringLiteral("&quot;");
        else
            out += c;
    }
    return out;
}

// indent(2) is CR LF and two tabs; the root's children are written at level 1.
QString indent(int level) {
    return crlf + QString(level, u'\t');
}

// Numbers always with "." and without a needless decimal part: the sender reads them the same
// whatever the clinic's regional settings.
QString number(double value) {
    // Fifteen significant digits: 2.5 gives "2.5", 3.0 gives "3", 0.1 gives "0.1"; very large
    // values such as 1e16 come out as "1e+16".
    return QString::number(value, 'g', 15);
}

QString leaf(const QString& tag, const QString& value, int level) {
    return indent(level) + u'<' + tag + u'>' + escaped(value, false) + QStringLiteral("</") + tag + u'>';
}

QString attribute(const QString& name, const QString& value) {
    return u' ' + name + QStringLiteral("=\"") + escaped(value, true) + u'"';
}

QString start(const QString& tag, const QString& attributes, int level) {
    return indent(level) + u'<' + tag + attributes + u'>';
}

QString end(const QString& tag, int level) {
    return indent(level) + QStringLiteral("</") + tag + u'>';
}

QString namespaceAttribute() {
    return attribute(QStringLiteral("xmlns"), QLatin1String(kMinistryNamespace));
}

const unsigned char* at(const void* record, const KvFieldInfo& field) {
    return static_cast<const unsigned char*>(record) + field.offset;
}

// Linear search by the C field name; it returns null for an unknown name and the callers
// dereference the result, so every name passed must be in the table.
const KvFieldInfo* fieldNamed(const KvRecordInfo& info, const char* name) {
    for (size_t i = 0; i < info.fieldCount; ++i)
        if (std::strcmp(info.fields[i].name, name) == 0)
            return &info.fields[i];
    return nullptr;
}

QString textOf(const KvRecordInfo& info, const void* record, const char* name) {
    KvText text;
    std::memcpy(&text, at(record, *fieldNamed(info, name)), sizeof text);
    return kvQString(text);
}

// The element a field is written as: the .NET property's name ("Type", "totalNumber").
QString tagOf(const KvFieldInfo& field) {
    return QLatin1String(*field.dotNetName ? field.dotNetName : field.name);
}

// A list item's tag is the entry record's dotNetName, or else its C name without the first
// character, e.g. RPulseVO gives PulseVO.
QString itemTag(const KvRecordInfo& entry) {
    return QLatin1String(*entry.dotNetName ? entry.dotNetName : entry.name + 1);
}

// Text fields are left out when empty; Boolean, integer and double fields are always written,
// false and zero included.
QString fieldText(const KvFieldInfo& field, const void* record, int level) {
    const unsigned char* p = at(record, field);
    const QString tag = tagOf(field);
    switch (field.kind) {
    case KvFieldKind::Text: {
        KvText text;
        std::memcpy(&text, p, sizeof text);
        const QString value = kvQString(text);
        return value.isEmpty() ? QString() : leaf(tag, value, level);
    }
    case KvFieldKind::Boolean:
        return leaf(tag, *p ? QStringLiteral("true") : QStringLiteral("false"), level);
    case KvFieldKind::UInt8:
        return leaf(tag, QString::number(*p), level);
    case KvFieldKind::UInt16: {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return leaf(tag, QString::number(v), level);
    }
    case KvFieldKind::Int32: {
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return leaf(tag, QString::number(v), level);
    }
    case KvFieldKind::Double: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return leaf(tag, number(v), level);
    }
    case KvFieldKind::Enum8:
        return {}; // the kind of a physical exam: written as its xsi:type
    case KvFieldKind::Record:
        return xmlElement(*field.record, p, tag, level);
    case KvFieldKind::List: {
        // The item count is one byte at countOffset; items lie `width` bytes apart, and no more
        // than MAXLEN are written whatever that byte holds.
        const int count = p[field.countOffset];
        if (count == 0)
            return {};
        QString out = start(tag, {}, level);
        for (int e = 0; e < count && e < MAXLEN; ++e)
            out += xmlElement(*field.record, p + size_t(e) * field.width, itemTag(*field.record), level + 1);
        return out + end(tag, level);
    }
    }
    return {};
}

// `skipped` holds C field names already written as attributes, so they are not repeated as
// children.
QString children(const KvRecordInfo& info, const void* record, int level, const QStringList& skipped = {}) {
    QString out;
    for (size_t i = 0; i < info.fieldCount; ++i)
        if (!skipped.contains(QLatin1String(info.fields[i].name)))
            out += fieldText(info.fields[i], record, level);
    return out;
}

// Writes just the named fields, in the given order; each name must be in the table.
QString childrenInOrder(const KvRecordInfo& info, const void* record, int level,
                        std::initializer_list<const char*> order) {
    QString out;
    for (const char* name : order)
        out += fieldText(*fieldNamed(info, name), record, level);
    return out;
}

// Picks the member that Type_ names out of the seven exam kinds; any other Type_ writes nothing
// for the exam. Only the chosen member's fields are written, inside an element whose xsi:type is
// that record's name, e.g. RHeight_WeightVO gives Height_WeightVO unless a dotNetName is set.
QString physicalExam(const RPhysicalExamVO& exam, const QString& tag, int level) {
    const KvRecordInfo* info = nullptr;
    const void* kind = nullptr;
    switch (exam.Type_) {
    case kPulseExam:
        info = infoOf<RPulseVO>(), kind = &exam.PulseVO;
        break;
    case kGeneralAssessmentExam:
        info = infoOf<RGeneralAssessmentVO>(), kind = &exam.GeneralAssessmentVO;
        break;
    case kPulseOximetryExam:
        info = infoOf<RPulseOximetryVO>(), kind = &exam.PulseOximetryVO;
        break;
    case kHeightWeightExam:
        info = infoOf<RHeight_WeightVO>(), kind = &exam.HeightWeightVO;
        break;
    case kWaistHipExam:
        info = infoOf<RWaist_HipVO>(), kind = &exam.WaistHipVO;
        break;
    case kVitalSignsExam:
        info = infoOf<RVitalSignsVO>(), kind = &exam.VitalSignsVO;
        break;
    case kBloodPressureExam:
        info = infoOf<RBloodPressureVO>(), kind = &exam.BloodPressureVO;
        break;
    default:
        return {};
    }
    const QString type = QLatin1String(*info->dotNetName ? info->dotNetName : info->name + 1);
    return start(tag, attribute(QStringLiteral("xsi:type"), type), level) + children(*info, kind, level + 1) +
           end(tag, level);
}

} // namespace

// Record types are told apart by the address of their field table, so only the table from
// KvRecordTraits matches a special shape below.
QString xmlElement(const KvRecordInfo& info, const void* record, const QString& tag, int level) {
    if (kvRecordIsAbsent(info, record))
        return {};
    const int inner = level + 1;
    auto text = [&](const char* name) { return textOf(info, record, name); };
    auto field = [&](const char* name) { return fieldText(*fieldNamed(info, name), record, inner); };

    // Coded texts and identifiers are self-closing elements carrying all their values as
    // attributes, even empty ones; the C field Type_ is written as Type.
    if (&info == infoOf<RDO_CODED_TEXT>())
        return indent(level) + u'<' + tag + attribute(QStringLiteral("Value"), text("Value")) +
               attribute(QStringLiteral("Terminology_id"), text("Terminology_id")) +
               attribute(QStringLiteral("Coded_string"), text("Coded_string")) + QStringLiteral(" />");
    if (&info == infoOf<RDO_IDENTIFIER>())
        return indent(level) + u'<' + tag + attribute(QStringLiteral("Assigner"), text("Assigner")) +
               attribute(QStringLiteral("ID"), text("ID")) + attribute(QStringLiteral("Issuer"), text("Issuer")) +
               attribute(QStringLiteral("Type"), text("Type_")) + QStringLiteral(" />");
    // The ISOString attribute appears only when set; Year, Month and Day follow as child elements.
    if (&info == infoOf<RDO_DATE>()) {
        const QString iso = text("ISOString");
        return start(tag, iso.isEmpty() ? QString() : attribute(QStringLiteral("ISOString"), iso), level) +
               field("Year") + field("Month") + field("Day") + end(tag, level);
    }
    if (&info == infoOf<RDO_TIME>())
        return start(tag, {}, level) + field("ISOString") + field("Hour") + field("Minute") + field("Second") +
               end(tag, level);
    if (&info == infoOf<RDO_QUANTITY>())
        return start(tag, attribute(QStringLiteral("Unit"), text("Unit_")), level) + field("Magnitude") +
               field("MagnitudeStatus") + end(tag, level);
    // The person's names and national code go into attributes along with the namespace, the C name
    // Nationalcode being written as NationalCode, and the remaining fields become children.
    if (&info == infoOf<RPersonInfoVO>())
        return start(tag,
                     attribute(QStringLiteral("FirstName"), text("FirstName")) +
                         attribute(QStringLiteral("LastName"), text("LastName")) +
                         attribute(QStringLiteral("NationalCode"), text("Nationalcode")) + namespaceAttribute(),
                     level) +
               children(info, record, inner, {"FirstName", "LastName", "Nationalcode"}) + end(tag, level);
    if (&info == infoOf<RMessageIdentifierVO>() || &info == infoOf<RReferralCompositionVO>())
        return start(tag, namespaceAttribute(), level) + children(info, record, inner) + end(tag, level);
    // Each of the three names becomes an attribute only when it is not empty, and never appears
    // again as a child.
    if (&info == infoOf<RProviderInfoVO>() || &info == infoOf<RHealthcareProviderVO>()) {
        QString names;
        for (const char* name : {"FirstName", "LastName", "FullName"})
            if (!text(name).isEmpty())
                names += attribute(QLatin1String(name), text(name));
        return start(tag, names, level) + children(info, record, inner, {"FirstName", "LastName", "FullName"}) +
               end(tag, level);
    }
    // The admission's children follow this fixed alphabetical list rather than the table's order.
    if (&info == infoOf<RAdmissionVO>())
        return start(tag, {}, level) +
               childrenInOrder(info, record, inner,
                               {"AdmissionDate", "AdmissionTime", "AdmissionType", "AdmissionWard", "AdmittingDoctor",
                                "ArrivalMode", "AttendingDoctor", "EMSID", "Institute", "MedicalRecordNumber",
                                "OtherDateTime", "OtherParticipation", "PatientLocation", "ReasonForEncounter",
                                "ReferringDoctor"}) +
               end(tag, level);
    if (&info == infoOf<RPhysicalExamVO>())
        return physicalExam(*static_cast<const RPhysicalExamVO*>(record), tag, level);
    return start(tag, {}, level) + children(info, record, inner) + end(tag, level);
}

// The XML declaration and the root stand on their own lines; the closing root tag follows a final
// CR LF.
QString referralCaseXml(const RReferralCaseMessageVO& message) {
    return QStringLiteral("<?xml version=\"1.0\"?>") + crlf +
           QStringLiteral("<ReferralCaseMessageVO xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">") +
           xmlElement(message.Person, QStringLiteral("Person"), 1) +
           xmlElement(message.MsgID, QStringLiteral("MsgID"), 1) +
           xmlElement(message.Composition, QStringLiteral("Composition"), 1) + crlf +
           QStringLiteral("</ReferralCaseMessageVO>");
}

// A UTF-8 byte-order mark, then every line ended by CR LF, the last one included. Example: "a\nb"
// gives the mark, "a\r\nb\r\n"; a text that already ends with a break gains one empty line.
QByteArray xmlFileBytes(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : text.split(lineBreak))
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace kv

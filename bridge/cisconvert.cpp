/*
 * Converts flat byte records to and from .NET objects, driven by each record's KvRecordInfo field
 * table. kvCreateObject reads every sent field at its byte offset by kind and sets it as a
 * property on a new object. Nested records recurse through kvCreateObject, and lists go through
 * createArray. kvReadObject walks the same table in reverse: it reads properties and writes bytes,
 * and through readArray it cuts lists to MAXLEN, noting each cut in the shared KvReadReport. A
 * record without a .NET class name is only convertible as the physical examination, which
 * entryObject sends by its Type_.
 */
#include "bridge/cisconvert.h"

#include "bridge/clrerrors.h"

#include <cstring>

namespace kv {

namespace {

// Prefix for every class name this file asks ClrObject for: record objects, list element types and
// physical examination kinds.
const std::string dataModel = "SDK.DataModel.";

// memcpy reads a value at any byte offset, so fields of a packed record need no alignment and no
// pointer cast.
template <class T> T load(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Writes through memcpy for the same reason as load, so misaligned field offsets are fine.
template <class T> void store(unsigned char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// Widths 1 and 2 are read unsigned and zero-extended: a byte 0xFF gives 255 and 0xFFFF gives
// 65535, never -1. Every other width is read as a signed four-byte value.
int32_t loadInteger(const KvFieldInfo& field, const unsigned char* at) {
    switch (field.width) {
    case 1:
        return at[0];
    case 2:
        return load<uint16_t>(at);
    default:
        return load<int32_t>(at);
    }
}

// Keeps the low bits that the field holds: a day of 300 stored in a byte keeps 300 mod 256.
void storeInteger(const KvFieldInfo& field, unsigned char* at, int32_t value) {
    // Picks the write width exactly as loadInteger picks the read width, so a value in range
    // survives a round trip. A width-2 field given 70000 keeps 4464.
    switch (field.width) {
    case 1:
        at[0] = static_cast<uint8_t>(value);
        break;
    case 2:
        store(at, static_cast<uint16_t>(value));
        break;
    // Every width other than 1 or 2 writes all four bytes, matching loadInteger's default case.
    default:
        store(at, value);
    }
}

// Records with a .NET class go straight to kvCreateObject. A record without one is recognised only
// by the address of its traits info, and only the physical examination is converted. On that path
// `always` is not used, and IsAbsent inside kvCreatePhysicalExam decides null.
ClrObject entryObject(const KvRecordInfo& entry, const unsigned char* at, bool always) {
    if (entry.dotNetName[0] == '\0') {
        if (&entry == &KvRecordTraits<RPhysicalExamVO>::info)
            return kvCreatePhysicalExam(*reinterpret_cast<const RPhysicalExamVO*>(at));
        // Any other classless record cannot be sent, so the whole conversion stops here rather
        // than skipping the field.
        throw EClrException(std::string("the record ") + entry.name + " has no .NET class to be sent as");
    }
    return kvCreateObject(entry, at, always);
}

// The description of the list record R<entry>Array: a list field's entry and count.
struct ListShape {
    // width is the stride in bytes between entries. countOffset is the byte offset of the one-byte
    // count from the start of the list record.
    size_t width, countOffset;
};

// Null only when the count byte is 0 and all MAXLEN entries are all-zero. A count of 0 with some
// non-zero entry still gives an empty array. Only the first count entries are sent.
ClrObject createArray(const KvRecordInfo& entry, const unsigned char* list, ListShape shape, bool inlineEntries) {
    // The count is one byte, so it ranges over 0 to 255, whatever MAXLEN is.
    bool absent = list[shape.countOffset] == 0;
    for (int i = 0; absent && i < MAXLEN; ++i)
        absent = kvRecordIsAbsent(entry, list + i * shape.width);
    if (absent)
        return {};
    const int count = list[shape.countOffset];
    if (count > MAXLEN)
        throw EClrException("a list of " + std::string(entry.name) + " counts " + std::to_string(count) +
                            " entries; it holds at most " + std::to_string(MAXLEN));
    // A classless entry takes its element type from its record name minus the first character. For
    // example, an entry named RPhysicalExamVO gives SDK.DataModel.PhysicalExamVO.
    const std::string elementType =
        dataModel + (entry.dotNetName[0] ? entry.dotNetName : entry.name + 1); // a record of our own: its class
    ClrObject array = ClrObject::createArray(elementType, count);
    for (int i = 0; i < count; ++i)
        array.arraySet(i, entryObject(entry, list + i * shape.width, inlineEntries));
    return array;
}

// Expects a zeroed list record. A null array returns at once, leaving count 0. Items past MAXLEN
// are dropped, but the cut is recorded in report instead.
void readArray(const KvRecordInfo& entry, const ClrObject& array, unsigned char* list, ListShape shape,
               KvReadReport& report) {
    if (array.isNull())
        return;
    const int32_t length = array.arrayLength();
    const int32_t count = length < MAXLEN ? length : MAXLEN;
    for (int32_t i = 0; i < count; ++i) {
        // Each item is fetched before the null test, so a null element inside the array only skips
        // its entry.
        const ClrObject item = array.arrayGet(i);
        if (!item.isNull()) // a null item stays an all-zero entry
            kvReadObject(entry, item, list + i * shape.width, report);
    }
    // Written after the entries, and also for an empty array, where it gives 0. count never
    // exceeds MAXLEN here.
    list[shape.countOffset] = static_cast<uint8_t>(count);
    if (length > MAXLEN)
        report.cut.push_back(std::string(entry.dotNetName) + "[]: " + std::to_string(length) + " entries, " +
                             std::to_string(MAXLEN) + " kept");
}

} // namespace

std::string KvReadReport::text() const {
    std::string out = "the answer holds more entries than a record can carry (";
    for (size_t i = 0; i < cut.size(); ++i)
        out += (i ? "; " : "") + cut[i];
    return out + ")";
}

// `always` applies only to this level. Nested records take their own from KvFieldAlways, so an
// all-zero nested record goes as null unless that flag is set.
ClrObject kvCreateObject(const KvRecordInfo& info, const void* record, bool always) {
    if (!always && kvRecordIsAbsent(info, record))
        return {};
    // No loop can arise: entryObject only calls back here for records with a class name, and this
    // branch handles those without one.
    if (info.dotNetName[0] == '\0')
        return entryObject(info, static_cast<const unsigned char*>(record), always);
    ClrObject object = ClrObject::create(dataModel + info.dotNetName);
    const auto* base = static_cast<const unsigned char*>(record);
    for (size_t i = 0; i < info.fieldCount; ++i) {
        const KvFieldInfo& field = info.fields[i];
        // Unsent fields leave their property unset on the new object; they are not set to null.
        if (field.flags & KvFieldUnsent)
            continue;
        const unsigned char* at = base + field.offset;
        ClrValue value;
        switch (field.kind) {
        case KvFieldKind::Text:
            value = ClrValue(std::u16string(kvTextView(load<KvText>(at))));
            break;
        case KvFieldKind::UInt8:
        case KvFieldKind::UInt16:
        case KvFieldKind::Int32:
        case KvFieldKind::Enum8:
            value = ClrValue(loadInteger(field, at));
            break;
        case KvFieldKind::Double:
            // The same eight stored bytes go either as a .NET date-time or as a plain double,
            // chosen by KvFieldDateTime alone.
            value = field.flags & KvFieldDateTime ? ClrValue::dateTime(load<double>(at)) : ClrValue(load<double>(at));
            break;
        case KvFieldKind::Boolean:
            value = ClrValue(at[0] != 0);
            break;
        case KvFieldKind::Record:
            value = ClrValue(kvCreateObject(*field.record, at, field.flags & KvFieldAlways));
            break;
        case KvFieldKind::List:
            // A list field's stride and count offset come from its field entry, whereas
            // kvCreateArray derives them from the entry size.
            value = ClrValue(createArray(*field.record, at, {field.width, field.countOffset}, field.flags & KvFieldInline));
            break;
        }
        object.setProperty(field.dotNetName, value);
    }
    return object;
}

// For a stand-alone list record the count sits right after the data. With 40-byte entries and a
// MAXLEN of 10, it is at byte 400.
ClrObject kvCreateArray(const KvRecordInfo& entry, const void* list, bool inlineEntries) {
    // R<entry>Array is KvArray<R<entry>>: Data (MAXLEN entries of entry.size bytes), then Count.
    return createArray(entry, static_cast<const unsigned char*>(list), {entry.size, entry.size * MAXLEN}, inlineEntries);
}

// Type_ selects which member record is sent. That member is sent with `always`, because a
// non-absent examination must give an object even if the chosen member is all-zero. Kinds 1 and 2
// and any unlisted kind throw.
ClrObject kvCreatePhysicalExam(const RPhysicalExamVO& exam) {
    if (IsAbsent(exam))
        return {};
    switch (exam.Type_) {
    case 0:
        return kvCreateObject(KvRecordTraits<RPulseVO>::info, &exam.PulseVO, true);
    case 3:
        return kvCreateObject(KvRecordTraits<RHeight_WeightVO>::info, &exam.HeightWeightVO, true);
    case 4:
        return kvCreateObject(KvRecordTraits<RWaist_HipVO>::info, &exam.WaistHipVO, true);
    case 5:
        return kvCreateObject(KvRecordTraits<RVitalSignsVO>::info, &exam.VitalSignsVO, true);
    case 6:
        return kvCreateObject(KvRecordTraits<RBloodPressureVO>::info, &exam.BloodPressureVO, true);
    case 1:
        throw EClrException("a general assessment examination cannot be sent: the SDK has no class for it");
    case 2:
        throw EClrException("a pulse oximetry examination cannot be sent: the SDK has no class for it");
    default:
        throw EClrException("a physical examination of unknown kind " + std::to_string(exam.Type_));
    }
}

// Expects `record` already zeroed, since fields marked KvFieldUnread and missing values are left
// as found. Nested records and lists share the same report, so cuts at any depth gather in one
// place.
void kvReadObject(const KvRecordInfo& info, const ClrObject& object, void* record, KvReadReport& report) {
    if (object.isNull())
        return;
    auto* base = static_cast<unsigned char*>(record);
    for (size_t i = 0; i < info.fieldCount; ++i) {
        const KvFieldInfo& field = info.fields[i];
        if (field.flags & KvFieldUnread)
            continue;
        unsigned char* at = base + field.offset;
        switch (field.kind) {
        case KvFieldKind::Text: {
            // KvText is stored by value inside the record, so it is loaded, replaced through
            // kvTextSet and written back in place.
            KvText text = load<KvText>(at);
            kvTextSet(text, object.getProperty(field.dotNetName).toText());
            store(at, text);
            break;
        }
        case KvFieldKind::UInt8:
        case KvFieldKind::UInt16:
        case KvFieldKind::Int32:
        case KvFieldKind::Enum8:
            // A null or missing number reads as 0, then gets cut to the field width by
            // storeInteger.
            storeInteger(field, at, object.getProperty(field.dotNetName).toNullableInteger().value_or(0));
            break;
        case KvFieldKind::Double: {
            const ClrValue value = object.getProperty(field.dotNetName);
            store(at, field.flags & KvFieldDateTime ? value.toNullableDateTime().value_or(0.0)
                                                    : value.toNullableDouble().value_or(0.0));
            break;
        }
        case KvFieldKind::Boolean:
            at[0] = object.getProperty(field.dotNetName).toNullableBoolean().value_or(false) ? 1 : 0;
            break;
        case KvFieldKind::Record:
            // A null nested object returns at once inside the recursion, leaving its bytes zero.
            kvReadObject(*field.record, object.getPropertyObject(field.dotNetName), at, report);
            break;
        case KvFieldKind::List:
            readArray(*field.record, object.getPropertyObject(field.dotNetName), at, {field.width, field.countOffset},
                      report);
            break;
        }
    }
}

// Uses the same layout as kvCreateArray: data first, then the count at entry.size * MAXLEN.
void kvReadArray(const KvRecordInfo& entry, const ClrObject& array, void* list, KvReadReport& report) {
    readArray(entry, array, static_cast<unsigned char*>(list), {entry.size, entry.size * MAXLEN}, report);
}

// Each string gets its own CR LF, the last one included: items a and b give "a\r\nb\r\n".
std::u16string Record_StringArray(const IClrStringArray& From) {
    std::u16string text;
    if (!From)
        return text;
    const int32_t length = From->GetLength();
    for (int32_t i = 0; i < length; ++i) {
        text += From->GetItem(i);
        text += u"\r\n";
    }
    return text;
}

} // namespace kv

#pragma once

// The one description of every shared value record, and the absent test, copy and clear written
// once over it. The records themselves and their descriptions are generated (cisrecords.h).

#include "bridge/cistext.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kv {

// The capacity of every list record.
inline constexpr int MAXLEN = 16;

enum class KvFieldKind : uint8_t { Text, UInt8, UInt16, Int32, Double, Boolean, Enum8, Record, List };

struct KvRecordInfo;

// How a field crosses to and from its .NET property (the conversions of libTolvane).
enum KvFieldFlag : uint8_t {
    KvFieldAlways = 1,   // the .NET object is made even when the record is all-zero
    KvFieldUnsent = 2,   // never set on the .NET object, which keeps its own value
    KvFieldUnread = 4,   // never read from the .NET object: stays all-zero in a received record
    KvFieldInline = 8,   // a list: an element for every entry below Count, an all-zero one included
    KvFieldDateTime = 16 // a double mirroring a .NET DateTime, as days since 30 December 1899
};

struct KvFieldInfo {
    const char* name;           // the field of the record ("Type_")
    const char* dotNetName;     // the property of the .NET class ("Type")
    KvFieldKind kind;
    size_t offset;              // of the field in its record
    size_t width;               // bytes of a scalar field; of one entry of a list
    const KvRecordInfo* record; // a nested record, or the entry of a list
    size_t countOffset;         // a list: its Count, from the field's start
    uint8_t flags;              // KvFieldFlag
};

struct KvRecordInfo {
    const char* name;       // "RDO_DATE"
    const char* dotNetName; // "DO_DATE"; empty for a record of our own that mirrors no .NET class
    size_t size;
    const KvFieldInfo* fields;
    size_t fieldCount;
};

// A list of at most MAXLEN entries: entries 0 .. Count-1 are used, the rest are all-zero.
template <class Entry> struct KvArray {
    Entry Data[MAXLEN];
    uint8_t Count;
};

// Specialised for every generated record: `static constexpr const KvRecordInfo& info`.
template <class Record> struct KvRecordTraits;

inline bool kvRecordIsAbsent(const KvRecordInfo& info, const void* record) {
    const auto* base = static_cast<const unsigned char*>(record);
    for (size_t i = 0; i < info.fieldCount; ++i) {
        const KvFieldInfo& field = info.fields[i];
        const unsigned char* at = base + field.offset;
        switch (field.kind) {
        case KvFieldKind::Text: {
            KvText text;
            std::memcpy(&text, at, sizeof text);
            if (text)
                return false;
            break;
        }
        case KvFieldKind::Record:
            if (!kvRecordIsAbsent(*field.record, at))
                return false;
            break;
        case KvFieldKind::List:
            if (at[field.countOffset] != 0)
                return false;
            for (int entry = 0; entry < MAXLEN; ++entry)
                if (!kvRecordIsAbsent(*field.record, at + entry * field.width))
                    return false;
            break;
        default: // a number, flag or ordinal: absent only when every byte is 0 (-0.0 is a value)
            for (size_t b = 0; b < field.width; ++b)
                if (at[b] != 0)
                    return false;
        }
    }
    return true;
}

// Releases every text of the record and zeroes it.
inline void kvRecordClear(const KvRecordInfo& info, void* record) {
    auto* base = static_cast<unsigned char*>(record);
    for (size_t i = 0; i < info.fieldCount; ++i) {
        const KvFieldInfo& field = info.fields[i];
        unsigned char* at = base + field.offset;
        if (field.kind == KvFieldKind::Text) {
            KvText text;
            std::memcpy(&text, at, sizeof text);
            kvTextRelease(text);
        } else if (field.kind == KvFieldKind::Record) {
            kvRecordClear(*field.record, at);
        } else if (field.kind == KvFieldKind::List) {
            for (int entry = 0; entry < MAXLEN; ++entry)
                kvRecordClear(*field.record, at + entry * field.width);
        }
    }
    std::memset(record, 0, info.size);
}

// Makes `target` a copy of `source`: every text shared (one more reference), every list entry
// copied, unused ones included; the texts `target` held before are released.
inline void kvRecordCopy(const KvRecordInfo& info, void* target, const void* source) {
    if (target == source)
        return;
    auto* to = static_cast<unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < info.fieldCount; ++i) {
        const KvFieldInfo& field = info.fields[i];
        switch (field.kind) {
        case KvFieldKind::Text: {
            KvText held, given;
            std::memcpy(&held, to + field.offset, sizeof held);
            std::memcpy(&given, from + field.offset, sizeof given);
            kvTextAssign(held, given);
            std::memcpy(to + field.offset, &held, sizeof held);
            break;
        }
        case KvFieldKind::Record:
            kvRecordCopy(*field.record, to + field.offset, from + field.offset);
            break;
        case KvFieldKind::List:
            for (int entry = 0; entry < MAXLEN; ++entry)
                kvRecordCopy(*field.record, to + field.offset + entry * field.width,
                             from + field.offset + entry * field.width);
            to[field.offset + field.countOffset] = from[field.offset + field.countOffset];
            break;
        default:
            std::memcpy(to + field.offset, from + field.offset, field.width);
        }
    }
}

template <class Record> bool IsAbsent(const Record& record) {
    return kvRecordIsAbsent(KvRecordTraits<Record>::info, &record);
}
template <class Record> void Clear(Record& record) {
    kvRecordClear(KvRecordTraits<Record>::info, &record);
}
template <class Record> void Copy(Record& target, const Record& source) {
    kvRecordCopy(KvRecordTraits<Record>::info, &target, &source);
}

// The description of a list record R<Name>Array: its Data entries and its Count.
template <class Entry> struct KvRecordTraits<KvArray<Entry>> {
    static constexpr KvFieldInfo fields[] = {{"Data", "", KvFieldKind::List, offsetof(KvArray<Entry>, Data),
                                              sizeof(Entry), &KvRecordTraits<Entry>::info,
                                              offsetof(KvArray<Entry>, Count) - offsetof(KvArray<Entry>, Data), 0}};
    static constexpr KvRecordInfo info{"Array", "", sizeof(KvArray<Entry>), fields, 1};
};

} // namespace kv

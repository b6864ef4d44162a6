#pragma once

// The two conversions between the shared value records and the SDK's value objects, written once
// over each record's description (bridge/cisrecord.h): record to object before a call, object to
// record after it. The typed members Create_<Name> and Record_<Name> over these are generated
// (bridge/cisconversions.h).

#include "bridge/cisrecords.h"
#include "bridge/clrvalue.h"
#include "bridge/clrwrappers.h"
#include "bridge/tolvaneexport.h"

#include <string>
#include <vector>

namespace kv {

// Record to object. An all-zero record gives no object (null); `always` makes the object anyway.
// A text is set as it is, except the empty text, which is an absent value and goes as null; every
// number, flag and ordinal is set as a value (0 and false included), a nested record or list by its
// own conversion. A list with more than MAXLEN entries cannot come from a well-formed record and is
// refused (EClrException).
TOLVANE_API ClrObject kvCreateObject(const KvRecordInfo& info, const void* record, bool always = false);
// A list record as a .NET array of Count elements, or null when the whole list is all-zero.
// Inline: an element for every entry; otherwise an all-zero entry gives a null element.
TOLVANE_API ClrObject kvCreateArray(const KvRecordInfo& entry, const void* list, bool inlineEntries);
// A physical examination by its kind: the .NET object of the kind that `Type_` names, filled from
// that kind's record; null for an all-zero entry. A kind the SDK has no class for is refused.
TOLVANE_API ClrObject kvCreatePhysicalExam(const RPhysicalExamVO& exam);

// Object to record. What a list had beyond the MAXLEN entries a record holds: one line per list
// that was cut ("PersonAppointmentVO[]: 20 entries, 16 kept"), never dropped silently.
struct TOLVANE_API KvReadReport {
    std::vector<std::string> cut;
    bool empty() const { return cut.empty(); }
    std::string text() const;
};

// Fills the all-zero `record` from `object` (nothing for a null object): a null text reads as
// the empty text, an unset number, flag or date as 0, a null nested object or list as all-zero.
TOLVANE_API void kvReadObject(const KvRecordInfo& info, const ClrObject& object, void* record, KvReadReport& report);
// Fills the all-zero list record from a .NET array (nothing for null): the first MAXLEN items,
// a null item as an all-zero entry; more items are reported.
TOLVANE_API void kvReadArray(const KvRecordInfo& entry, const ClrObject& array, void* list, KvReadReport& report);
// Every string of the array followed by CR LF; the empty text for null or no strings. No limit.
TOLVANE_API std::u16string Record_StringArray(const IClrStringArray& From);

} // namespace kv

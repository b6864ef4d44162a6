/*
 * Wraps three kinds of .NET object: byte arrays, string arrays and XML serializer namespace sets.
 * Each is kept as one ClrObject whose GC handle keeps it alive. Constructors pass the object they
 * are handed through checked, which demands an exact type name, while each Create builds a fresh
 * .NET object and holds it. Array accessors first go through arrayOf, which attaches the thread
 * before exposing the raw MonoArray, and single-element reads and writes then go through
 * checkIndex. The namespaces wrapper mostly uses ClrObject's own property and method calls.
 */
#include "bridge/clrwrappers.h"

#include "bridge/clrerrors.h"
#include "bridge/monoglue.h"

#include <cstring>

namespace kv {
namespace {

constexpr const char* namespacesType = "System.Xml.Serialization.XmlSerializerNamespaces";

// Refuses null with the argument-null kind under the parameter name "AIntf", then demands the
// exact type name, so an object of a derived type is refused as well as an unrelated one.
ClrObject checked(const ClrObject& object, const char* typeName) {
    if (object.isNull())
        throw EClrArgumentNullException::forParameter("AIntf");
    if (object.typeName() != typeName)
        throw EClrInvalidCastException("'" + object.typeName() + "' is not a " + typeName,
                                       "System.InvalidCastException");
    return object;
}

// enter() runs first so the calling thread is attached before the raw array is read; the pointer
// is meant only for the caller's locals, where the collector scans for it.
MonoArray* arrayOf(const ClrObject& object) {
    mono::enter();
    return reinterpret_cast<MonoArray*>(ClrAccess::target(object));
}

// The sign test comes first so a negative index is refused before the cast to uintptr_t; with
// length 4, index 3 passes while 4 and -1 throw.
void checkIndex(MonoArray* array, int32_t index) {
    if (index < 0 || uintptr_t(index) >= mono_array_length(array))
        throw EClrArgumentOutOfRangeException();
}

} // namespace

TClrByteArray::TClrByteArray(const ClrObject& AIntf) : m_array(checked(AIntf, "System.Byte[]")) {}

std::shared_ptr<TClrByteArray> TClrByteArray::Create(const std::vector<uint8_t>& bytes) {
    // The element size is 1, so the whole vector is copied with one memcpy, and an empty vector
    // skips the copy; hold turns the local array into a handle-held object before it leaves the
    // function.
    MonoArray* array = mono_array_new(mono::enter(), mono_get_byte_class(), bytes.size());
    if (!bytes.empty())
        std::memcpy(mono_array_addr_with_size(array, 1, 0), bytes.data(), bytes.size());
    return std::make_shared<TClrByteArray>(ClrAccess::hold(reinterpret_cast<MonoObject*>(array)));
}

int32_t TClrByteArray::GetLength() const {
    return int32_t(mono_array_length(arrayOf(m_array)));
}

uint8_t TClrByteArray::GetItem(int32_t index) const {
    MonoArray* array = arrayOf(m_array);
    checkIndex(array, index);
    return mono_array_get(array, uint8_t, uintptr_t(index));
}

void TClrByteArray::SetItem(int32_t index, uint8_t value) {
    MonoArray* array = arrayOf(m_array);
    checkIndex(array, index);
    mono_array_set(array, uint8_t, uintptr_t(index), value);
}

std::vector<uint8_t> TClrByteArray::ToBytes() const {
    MonoArray* array = arrayOf(m_array);
    std::vector<uint8_t> bytes(mono_array_length(array));
    if (!bytes.empty())
        std::memcpy(bytes.data(), mono_array_addr_with_size(array, 1, 0), bytes.size());
    return bytes;
}

TClrStringArray::TClrStringArray(const ClrObject& AIntf) : m_array(checked(AIntf, "System.String[]")) {}

std::shared_ptr<TClrStringArray> TClrStringArray::Create(const std::vector<std::u16string>& items) {
    MonoArray* array = mono_array_new(mono::enter(), mono_get_string_class(), items.size());
    // Each text becomes a new managed string, stored through mono_array_setref, the Mono macro for
    // writing object references into an array.
    for (size_t i = 0; i < items.size(); ++i)
        mono_array_setref(array, i, reinterpret_cast<MonoObject*>(mono::newString(items[i])));
    return std::make_shared<TClrStringArray>(ClrAccess::hold(reinterpret_cast<MonoObject*>(array)));
}

int32_t TClrStringArray::GetLength() const {
    return int32_t(mono_array_length(arrayOf(m_array)));
}

std::u16string TClrStringArray::GetItem(int32_t index) const {
    MonoArray* array = arrayOf(m_array);
    checkIndex(array, index);
    return mono::text(mono_array_get(array, MonoString*, uintptr_t(index)));
}

std::vector<std::u16string> TClrStringArray::ToVector() const {
    MonoArray* array = arrayOf(m_array);
    std::vector<std::u16string> items;
    // The length is read from the .NET array on each pass; the result is a copy that later changes
    // to the array do not reach.
    for (uintptr_t i = 0; i < mono_array_length(array); ++i)
        items.push_back(mono::text(mono_array_get(array, MonoString*, i)));
    return items;
}

TClrXmlSerializerNamespaces::TClrXmlSerializerNamespaces(const ClrObject& AIntf)
    : m_namespaces(checked(AIntf, namespacesType)) {}

std::shared_ptr<TClrXmlSerializerNamespaces> TClrXmlSerializerNamespaces::Create() {
    return std::make_shared<TClrXmlSerializerNamespaces>(ClrObject::create(namespacesType));
}

void TClrXmlSerializerNamespaces::Add(const std::u16string& prefix, const std::u16string& ns) {
    mono::enter();
    MonoObject* self = ClrAccess::target(m_namespaces);
    // The Add(String, String) instance overload is looked up on the object's runtime class on
    // every call.
    MonoMethod* add =
        mono::findMethod(mono_object_get_class(self), "Add", {"System.String", "System.String"}, false);
    // Passed by hand: the host's text conversion would turn the default namespace's empty prefix into null.
    void* arguments[] = {mono::newString(prefix), mono::newString(ns)};
    mono::callRaw(add, self, arguments);
}

int32_t TClrXmlSerializerNamespaces::Count() const {
    // Read from .NET on every call; nothing is cached in the wrapper.
    return m_namespaces.getProperty("Count").toInteger();
}

std::vector<std::pair<std::u16string, std::u16string>> TClrXmlSerializerNamespaces::ToArray() const {
    // ToArray yields XmlQualifiedName elements whose Name is the prefix and Namespace the
    // namespace; a null in either reads as the empty text through toText.
    const ClrObject names = m_namespaces.invoke("ToArray").toObject();
    std::vector<std::pair<std::u16string, std::u16string>> result;
    for (int32_t i = 0; i < names.arrayLength(); ++i) {
        const ClrObject name = names.arrayGet(i);
        result.emplace_back(name.getProperty("Name").toText(), name.getProperty("Namespace").toText());
    }
    return result;
}

} // namespace kv

/*
 * Implements the array wrapper over a one-dimensional .NET array. Reads and writes go straight to
 * arrayGet and arraySet on the held object, and searches compare elements by identity. Removal
 * never shrinks the .NET array in place: replaceWithout builds a new array of the same element
 * type and swaps it into m_array, leaving the old one as it was. Sort orders elements by a key of
 * null-first, then identity hash. binarySearchObject relies on exactly that order, so BinarySearch
 * gives meaningful results only after Sort and before any SetItem or Reverse.
 */
#include "bridge/proxies/clrobjectarray.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace kv {
namespace {

// Shared by the constructors and arrayOfType. A null object throws argument-null naming the given
// parameter, and a non-array throws invalid-cast. The object is returned unchanged so the call can
// sit in a member initialiser.
ClrObject wrappedArray(const ClrObject& object, const char* parameter) {
    if (object.isNull())
        throw EClrArgumentNullException::forParameter(parameter);
    if (!object.isArray())
        throw EClrInvalidCastException("'" + object.typeName() + "' is not an array of objects",
                                       "System.InvalidCastException");
    return object;
}

// Nulls first, then by the runtime's identity hash.
std::pair<int, int32_t> orderKey(const ClrObject& element) {
    // Pairs compare lexicographically, so (0,0) for any null sorts before every (1,hash). Two
    // distinct objects with the same hash get equal keys.
    return element.isNull() ? std::pair(0, 0) : std::pair(1, element.identityHash());
}

} // namespace

TClrObjectArray::TClrObjectArray(const ClrObject& AIntf) : m_array(wrappedArray(AIntf, "AIntf")) {}

TClrObjectArray::TClrObjectArray(std::string_view elementTypeName, int32_t Length)
    : m_array(ClrObject::createArray(elementTypeName, Length)) {}

// A null value becomes a null ClrObject, so wrappedArray reports it as argument-null under
// "ArrObj" instead of toObject being called on it.
TClrObjectArray::TClrObjectArray(const ClrValue& ArrObj)
    : m_array(wrappedArray(ArrObj.isNull() ? ClrObject() : ArrObj.toObject(), "ArrObj")) {}

TClrObjectArray::~TClrObjectArray() = default;

int32_t TClrObjectArray::GetLength_() const {
    return m_array.arrayLength();
}

std::string TClrObjectArray::ElementTypeName() const {
    return m_array.arrayElementTypeName();
}

std::shared_ptr<TClrBaseObject> TClrObjectArray::GetItem(int32_t AIndex) const {
    return TClrBaseObject::CreateInstance<TClrBaseObject>(itemObject(AIndex));
}

void TClrObjectArray::SetItem(int32_t AIndex, const std::shared_ptr<TClrBaseObject>& AValue) {
    storeObject(AIndex, defaultIntf(AValue.get()));
}

int32_t TClrObjectArray::IndexOf(const std::shared_ptr<TClrBaseObject>& AValue) const {
    return indexOfObject(defaultIntf(AValue.get()));
}

int32_t TClrObjectArray::LastIndexOf(const std::shared_ptr<TClrBaseObject>& AValue) const {
    return lastIndexOfObject(defaultIntf(AValue.get()));
}

int32_t TClrObjectArray::Remove(const std::shared_ptr<TClrBaseObject>& AValue) {
    return removeObject(defaultIntf(AValue.get()));
}

bool TClrObjectArray::BinarySearch(const std::shared_ptr<TClrBaseObject>& AValue, int32_t& AIndex) const {
    return binarySearchObject(defaultIntf(AValue.get()), AIndex);
}

std::shared_ptr<TClrBaseObject> TClrObjectArray::First() const {
    return GetItem(0);
}

std::shared_ptr<TClrBaseObject> TClrObjectArray::Last() const {
    return GetItem(GetLength_() - 1);
}

void TClrObjectArray::Delete(int32_t AIndex) {
    // The index is checked here because replaceWithout does not check it. With length 4, index 4
    // throws.
    if (AIndex < 0 || AIndex >= GetLength_())
        throw EClrArgumentOutOfRangeException();
    replaceWithout(AIndex, false);
}

void TClrObjectArray::Clear() {
    // Clear builds a zero-length array rather than nulling the elements, so the length becomes 0
    // and any previous holder of the old array keeps its elements.
    replaceWithout(-1, true);
}

void TClrObjectArray::Reverse() {
    const int32_t length = GetLength_();
    // The two indices meet in the middle. For length 5 this swaps (0,4) and (1,3) and leaves 2
    // alone; for length 0 or 1 the loop does nothing.
    for (int32_t i = 0, j = length - 1; i < j; ++i, --j) {
        const ClrObject a = m_array.arrayGet(i);
        m_array.arraySet(i, m_array.arrayGet(j));
        m_array.arraySet(j, a);
    }
}

void TClrObjectArray::Sort() {
    // Elements are copied out, sorted on the C++ side and written back. stable_sort keeps the
    // original relative order of elements with equal keys, such as nulls or hash collisions.
    std::vector<ClrObject> elements;
    for (int32_t i = 0; i < GetLength_(); ++i)
        elements.push_back(m_array.arrayGet(i));
    std::stable_sort(elements.begin(), elements.end(),
                     [](const ClrObject& a, const ClrObject& b) { return orderKey(a) < orderKey(b); });
    for (size_t i = 0; i < elements.size(); ++i)
        m_array.arraySet(int32_t(i), elements[i]);
}

ClrObject TClrObjectArray::itemObject(int32_t AIndex) const {
    return m_array.arrayGet(AIndex);
}

void TClrObjectArray::storeObject(int32_t AIndex, const ClrObject& value) {
    m_array.arraySet(AIndex, value);
}

// Finds the first identity match from the front. lastIndexOfObject is the same scan from the back.
int32_t TClrObjectArray::indexOfObject(const ClrObject& value) const {
    const int32_t length = GetLength_();
    for (int32_t i = 0; i < length; ++i)
        if (m_array.arrayGet(i).sameObject(value))
            return i;
    return -1;
}

int32_t TClrObjectArray::lastIndexOfObject(const ClrObject& value) const {
    for (int32_t i = GetLength_() - 1; i >= 0; --i)
        if (m_array.arrayGet(i).sameObject(value))
            return i;
    return -1;
}

int32_t TClrObjectArray::removeObject(const ClrObject& value) {
    const int32_t index = indexOfObject(value);
    // Nothing found: the array stays the one a parent may hold.
    if (index >= 0)
        replaceWithout(index, false);
    return index;
}

// Lower-bound search on orderKey, giving the first position whose key is not less than the
// value's. Example: keys [(0,0),(1,5),(1,9)] and value key (1,9): low=0, high=3; middle 1 has
// (1,5) < (1,9), so low=2; middle 2 is equal, so high=2; the search stops at 2.
bool TClrObjectArray::binarySearchObject(const ClrObject& value, int32_t& AIndex) const {
    const auto key = orderKey(value);
    int32_t low = 0;
    int32_t high = GetLength_();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (orderKey(m_array.arrayGet(middle)) < key)
            low = middle + 1;
        else
            high = middle;
    }
    // Distinct objects may share a hash: look through the run of equal keys.
    for (int32_t i = low; i < GetLength_(); ++i) {
        const ClrObject element = m_array.arrayGet(i);
        if (orderKey(element) != key)
            break;
        if (element.sameObject(value)) {
            AIndex = i;
            return true;
        }
    }
    // When not found, AIndex is the lower bound, the position where the value would go to keep the
    // sorted order.
    AIndex = low;
    return false;
}

ClrObject TClrObjectArray::elementOfType(const ClrObject& element, std::string_view typeName) {
    // Null elements pass unchecked; any other element must pass isInstanceOf for the type or the
    // cast error is thrown.
    if (!element.isNull() && !element.isInstanceOf(typeName))
        throw EClrInvalidCastException("Unable to cast object of type '" + element.typeName() +
                                           "' to type '" + std::string(typeName) + "'",
                                       "System.InvalidCastException");
    return element;
}

ClrObject TClrObjectArray::arrayOfType(const ClrObject& array, std::string_view elementTypeName,
                                       const char* parameter) {
    // Null and non-array objects are refused by wrappedArray first. Then the element type must
    // satisfy isArrayOf, and the message shows the expected type with "[]".
    const ClrObject checked = wrappedArray(array, parameter);
    if (!checked.isArrayOf(elementTypeName))
        throw EClrInvalidCastException("Unable to cast object of type '" + checked.typeName() +
                                           "' to type '" + std::string(elementTypeName) + "[]'",
                                       "System.InvalidCastException");
    return checked;
}

void TClrObjectArray::replaceWithout(int32_t index, bool all) {
    const int32_t length = GetLength_();
    // The element type is read from the current array, so the replacement keeps it. With all set,
    // the new length is 0 and the copy loop below is skipped.
    const ClrObject fresh = ClrObject::createArray(ElementTypeName(), all ? 0 : length - 1);
    // Copies every element except the one at index, closing the gap. Example: length 4, index 1
    // gives a new length of 3, with positions 0, 2 and 3 copied to 0, 1 and 2.
    if (!all)
        for (int32_t from = 0, to = 0; from < length; ++from)
            if (from != index)
                fresh.arraySet(to++, m_array.arrayGet(from));
    m_array = fresh;
}

} // namespace kv

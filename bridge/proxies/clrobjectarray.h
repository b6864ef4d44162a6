#pragma once

#include "bridge/proxies/clrbaseobject.h"

#include <memory>
#include <string>
#include <string_view>

namespace kv {

// The host's wrapper of a one-dimensional .NET array of value objects. It holds the array and
// nothing else: every read goes to the .NET array, and searches compare the .NET objects
// themselves (the same object, not an equal one). An index is checked before anything is touched.
// Remove, Delete and Clear replace the held array by a new, shorter one and leave the old one as
// it was, so a parent that holds the old array keeps its elements.
class TOLVANE_API TClrObjectArray {
public:
    // Wraps an existing .NET array; a nil object is refused (argument-null, "AIntf").
    explicit TClrObjectArray(const ClrObject& AIntf);
    // A new .NET array of `Length` null elements of the named element type.
    TClrObjectArray(std::string_view elementTypeName, int32_t Length);
    // Wraps the array that the value holds.
    explicit TClrObjectArray(const ClrValue& ArrObj);
    virtual ~TClrObjectArray();

    TClrObjectArray(const TClrObjectArray&) = delete;
    TClrObjectArray& operator=(const TClrObjectArray&) = delete;

    ClrObject GetDefaultInterface() const { return m_array; }
    ClrValue Unwrap() const { return ClrValue(m_array); }
    int32_t GetLength_() const;
    int64_t GetLongLength_() const { return GetLength_(); }
    int32_t GetRank() const { return 1; }
    std::string ElementTypeName() const;

    // The untyped forms: elements as plain base proxies.
    std::shared_ptr<TClrBaseObject> GetItem(int32_t AIndex) const;
    std::shared_ptr<TClrBaseObject> GetValue(int32_t AIndex) const { return GetItem(AIndex); }
    void SetItem(int32_t AIndex, const std::shared_ptr<TClrBaseObject>& AValue);
    void SetValue(const std::shared_ptr<TClrBaseObject>& AValue, int32_t AIndex) { SetItem(AIndex, AValue); }
    int32_t IndexOf(const std::shared_ptr<TClrBaseObject>& AValue) const;
    int32_t LastIndexOf(const std::shared_ptr<TClrBaseObject>& AValue) const;
    bool Contains(const std::shared_ptr<TClrBaseObject>& AValue) const { return IndexOf(AValue) >= 0; }
    int32_t Remove(const std::shared_ptr<TClrBaseObject>& AValue);
    bool BinarySearch(const std::shared_ptr<TClrBaseObject>& AValue, int32_t& AIndex) const;
    std::shared_ptr<TClrBaseObject> First() const;
    std::shared_ptr<TClrBaseObject> Last() const;

    // Removes the element at AIndex, or every element.
    void Delete(int32_t AIndex);
    void Clear();
    // Reorder the held array in place: reversed, or by the runtime's identity hash of the elements
    // (nulls first), the order that BinarySearch relies on.
    void Reverse();
    void Sort();

protected:
    ClrObject itemObject(int32_t AIndex) const;
    void storeObject(int32_t AIndex, const ClrObject& value);
    int32_t indexOfObject(const ClrObject& value) const;
    int32_t lastIndexOfObject(const ClrObject& value) const;
    int32_t removeObject(const ClrObject& value);
    bool binarySearchObject(const ClrObject& value, int32_t& AIndex) const;
    // The object of an element, checked to be of the element proxy's .NET type.
    static ClrObject elementOfType(const ClrObject& element, std::string_view typeName);
    static ClrObject arrayOfType(const ClrObject& array, std::string_view elementTypeName,
                                 const char* parameter = "AIntf");

private:
    void replaceWithout(int32_t index, bool all);

    ClrObject m_array;
};

// A typed array proxy over an array of the value objects of proxy class T.
template <class T> class TClrTypedObjectArray : public TClrObjectArray {
public:
    using Element = std::shared_ptr<T>;

    explicit TClrTypedObjectArray(const ClrObject& AIntf)
        : TClrObjectArray(arrayOfType(AIntf, T::DotNetTypeName)) {}
    explicit TClrTypedObjectArray(int32_t Length) : TClrObjectArray(T::DotNetTypeName, Length) {}
    explicit TClrTypedObjectArray(const ClrValue& ArrObj)
        : TClrObjectArray(
              arrayOfType(ArrObj.isNull() ? ClrObject() : ArrObj.toObject(), T::DotNetTypeName, "ArrObj")) {}

    // A new element proxy of class T each time (also for an element of a type derived from T's).
    Element GetItem(int32_t AIndex) const {
        return TClrBaseObject::CreateInstance<T>(elementOfType(itemObject(AIndex), T::DotNetTypeName));
    }
    Element GetValue(int32_t AIndex) const { return GetItem(AIndex); }
    void SetItem(int32_t AIndex, const Element& AValue) { storeObject(AIndex, defaultIntf(AValue.get())); }
    void SetValue(const Element& AValue, int32_t AIndex) { SetItem(AIndex, AValue); }
    int32_t IndexOf(const Element& AValue) const { return indexOfObject(defaultIntf(AValue.get())); }
    int32_t LastIndexOf(const Element& AValue) const { return lastIndexOfObject(defaultIntf(AValue.get())); }
    bool Contains(const Element& AValue) const { return IndexOf(AValue) >= 0; }
    int32_t Remove(const Element& AValue) { return removeObject(defaultIntf(AValue.get())); }
    bool BinarySearch(const Element& AValue, int32_t& AIndex) const {
        return binarySearchObject(defaultIntf(AValue.get()), AIndex);
    }
};

} // namespace kv

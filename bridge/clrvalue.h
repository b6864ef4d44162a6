#pragma once

#include "bridge/tolvaneexport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kv {

// A date and time as an OLE Automation date: days since 30 December 1899, the fraction being the
// time of day. The host converts with .NET's own DateTime.FromOADate / ToOADate.
using TDateTime = double;

// A value of a .NET nullable property: a value of the base type, or none.
template <class T> using Nullable = std::optional<T>;

class ClrValue;
struct ClrGcHandle;

// One strong reference to a .NET object, held through a GC handle so that the collector may move
// the object. Copies share the handle; the last copy frees it. A default-made ClrObject is null.
class TOLVANE_API ClrObject {
public:
    ClrObject() = default;

    // A new object of the named type, made by its public parameterless constructor (a throwing
    // constructor, an abstract type or a missing constructor is an EClrException).
    static ClrObject create(std::string_view typeName);
    // A new, empty System.Collections.Generic.List<elementType>.
    static ClrObject createGenericList(std::string_view elementTypeName);
    // The System.Type object of the named type, through which its static members are reached; a
    // type that cannot be found is an EClrException.
    static ClrObject typeObject(std::string_view typeName);
    // A new one-dimensional array of `length` null elements of the named reference type.
    static ClrObject createArray(std::string_view elementTypeName, int32_t length);

    bool isNull() const { return !m_handle; }
    explicit operator bool() const { return !isNull(); }

    // The full .NET type name of the object ("SDK.DataModel.DO_DATE", "SDK.DataModel.DO_DATE[]").
    std::string typeName() const;
    // Whether the object is of the named type or of a type derived from it.
    bool isInstanceOf(std::string_view typeName) const;
    // Whether both refer to the very same .NET object (two nulls are the same).
    bool sameObject(const ClrObject& other) const;
    // The runtime's identity hash of the object; stable for the object's life.
    int32_t identityHash() const;

    // Properties by exact, case-sensitive name, base classes included.
    ClrValue getProperty(std::string_view name) const;
    ClrObject getPropertyObject(std::string_view name) const;
    void setProperty(std::string_view name, const ClrValue& value) const;
    // The same for a text, without a value or an argument list made for it; an
    // empty text reaches .NET as null, as it does through setProperty.
    void setTextProperty(std::string_view name, std::u16string_view text) const;

    // Methods by name; the .NET type names of the parameters pick the overload
    // ("System.String", "System.Int32", "System.Double", "System.Object", "SDK.DataModel.X").
    ClrValue invoke(std::string_view method, const std::vector<std::string>& parameterTypes = {},
                    const std::vector<ClrValue>& arguments = {}) const;
    static ClrValue invokeStatic(std::string_view typeName, std::string_view method,
                                 const std::vector<std::string>& parameterTypes = {},
                                 const std::vector<ClrValue>& arguments = {});

    // The element type of a System.Collections.Generic.List<T>; anything else is a type error.
    std::string genericListElementTypeName() const;

    // .NET's ToString() of the object.
    std::u16string toString() const;

    // One-dimensional arrays of reference types. Indexes are checked before anything is touched.
    bool isArray() const;
    // Whether this is such an array whose element type is the named type or derived from it.
    bool isArrayOf(std::string_view elementTypeName) const;
    int32_t arrayLength() const;
    std::string arrayElementTypeName() const;
    ClrObject arrayGet(int32_t index) const;
    // Stores `value` (null for a null ClrObject); an object that is not of the element type is an
    // EClrInvalidCastException.
    void arraySet(int32_t index, const ClrObject& value) const;

private:
    std::shared_ptr<const ClrGcHandle> m_handle;
    friend struct ClrAccess;
};

// A value crossing between C++ and .NET: nothing (a .NET null), a Boolean, a 32-bit integer, a
// floating-point number, a date-time, a text or an object. Values read from .NET come back in
// the kind of their .NET type (System.Boolean, Int32, Double, DateTime, String); any other
// non-null value comes back as an object.
class TOLVANE_API ClrValue {
public:
    enum class Kind { Null, Boolean, Integer, Double, DateTime, Text, Object };

    ClrValue() = default;
    ClrValue(bool value) : m_kind(Kind::Boolean), m_value(value) {}
    ClrValue(int32_t value) : m_kind(Kind::Integer), m_value(value) {}
    ClrValue(double value) : m_kind(Kind::Double), m_value(value) {}
    ClrValue(std::u16string value) : m_kind(Kind::Text), m_value(std::move(value)) {}
    ClrValue(const char16_t* value) : ClrValue(std::u16string(value)) {}
    ClrValue(const char*) = delete; // texts are UTF-16; a char pointer would silently become a Boolean
    ClrValue(ClrObject value);
    static ClrValue dateTime(TDateTime value);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Conversions; a value of another kind is an EClrInvalidCastException.
    bool toBoolean() const;
    int32_t toInteger() const;
    double toDouble() const; // an integer widens
    TDateTime toDateTime() const;
    std::u16string toText() const; // null gives the empty text
    // The same without a copy; valid while the value lives.
    std::u16string_view textView() const;
    ClrObject toObject() const; // null gives a null object

    Nullable<int32_t> toNullableInteger() const;
    Nullable<bool> toNullableBoolean() const;
    Nullable<double> toNullableDouble() const;
    Nullable<TDateTime> toNullableDateTime() const;

private:
    Kind m_kind = Kind::Null;
    std::variant<std::monostate, bool, int32_t, double, std::u16string, ClrObject> m_value;
};

} // namespace kv

#pragma once

#include "bridge/clrerrors.h"
#include "bridge/clrvalue.h"
#include "bridge/clrwrappers.h"

#include <memory>
#include <string>
#include <string_view>

namespace kv {

class TClrObjectArray;
template <class Intf> class TClrGenericList;

// The .NET type that a derived proxy class has its base create (a physical-exam kind makes an
// object of its own type, not of its base's).
struct ClrTypeName {
    std::string_view name;
};

// A list property's value: the host's list object over a .NET generic list of value objects.
template <class Intf> using IList = std::shared_ptr<TClrGenericList<Intf>>;

// The base of every value-object proxy: one counted reference to one .NET object, through which
// every accessor reads and writes the object's properties by name. A proxy holds no data of its
// own and never changes to another .NET object; dropping it releases only its hold.
class TOLVANE_API TClrBaseObject {
public:
    // Creates a new .NET object of the named type with its parameterless constructor.
    explicit TClrBaseObject(std::string_view typeName);
    // Wraps an object that the host handed over; a nil object is refused (argument-null, "AIntf").
    explicit TClrBaseObject(const ClrObject& AIntf);
    // Wraps the object that the value holds.
    explicit TClrBaseObject(const ClrValue& dotNetObject);
    virtual ~TClrBaseObject();

    TClrBaseObject(const TClrBaseObject&) = delete;
    TClrBaseObject& operator=(const TClrBaseObject&) = delete;

    ClrObject Get_DefaultInterface() const { return m_clrObject; }
    // The wrapped object as a value (how a message is handed to the validator).
    ClrValue AsVariant() const { return ClrValue(m_clrObject); }
    ClrValue Unwrap() const { return AsVariant(); }
    // The .NET type of the wrapped object.
    std::string GetType() const { return m_clrObject.typeName(); }
    std::u16string ToString() const { return m_clrObject.toString(); }
    int32_t GetHashCode() const { return m_clrObject.identityHash(); }

    // Whether the wrapped object is of proxy class T's .NET type (or derived from it).
    template <class T> bool IsType() const { return m_clrObject.isInstanceOf(T::DotNetTypeName); }
    // The same .NET object under proxy class T: nullptr, or for Cast an error, when it is not of T's type.
    template <class T> std::shared_ptr<T> TryCast() const {
        return IsType<T>() ? std::make_shared<T>(m_clrObject) : nullptr;
    }
    template <class T> std::shared_ptr<T> Cast() const {
        if (!IsType<T>())
            throw EClrInvalidCastException("Unable to cast object of type '" + GetType() + "' to type '" +
                                               std::string(T::DotNetTypeName) + "'",
                                           "System.InvalidCastException");
        return std::make_shared<T>(m_clrObject);
    }

    // The host's CreateInstance<T>: nil for a null object, otherwise a new proxy of class T.
    template <class T> static std::shared_ptr<T> CreateInstance(const ClrObject& object) {
        return object.isNull() ? nullptr : std::make_shared<T>(object);
    }

protected:
    // The accessors of the nine property kinds, by .NET name. Each is one call into .NET.
    std::u16string getText(std::string_view name) const;
    void setText(std::string_view name, const std::u16string& value);
    int32_t getInteger(std::string_view name) const;
    void setInteger(std::string_view name, int32_t value);
    TDateTime getDateTime(std::string_view name) const;
    void setDateTime(std::string_view name, TDateTime value);
    Nullable<int32_t> getNullableInteger(std::string_view name) const;
    void setNullableInteger(std::string_view name, const Nullable<int32_t>& value);
    Nullable<bool> getNullableBoolean(std::string_view name) const;
    void setNullableBoolean(std::string_view name, const Nullable<bool>& value);
    Nullable<double> getNullableDouble(std::string_view name) const;
    void setNullableDouble(std::string_view name, const Nullable<double>& value);
    Nullable<TDateTime> getNullableDateTime(std::string_view name) const;
    void setNullableDateTime(std::string_view name, const Nullable<TDateTime>& value);
    IClrByteArray getByteArray(std::string_view name) const;
    void setByteArray(std::string_view name, const IClrByteArray& value);
    IClrXmlSerializerNamespaces getNamespaces(std::string_view name) const;
    void setNamespaces(std::string_view name, const IClrXmlSerializerNamespaces& value);

    // Object properties give a new proxy of the declared class over the very object the parent holds.
    template <class T> std::shared_ptr<T> getObject(std::string_view name) const {
        return CreateInstance<T>(m_clrObject.getPropertyObject(name));
    }
    void setObject(std::string_view name, const TClrBaseObject* value);

    template <class A> std::shared_ptr<A> getArray(std::string_view name) const {
        const ClrObject array = m_clrObject.getPropertyObject(name);
        return array.isNull() ? nullptr : std::make_shared<A>(array);
    }
    void setArray(std::string_view name, const TClrObjectArray* value);

    template <class Intf> IList<Intf> getList(std::string_view name) const {
        const ClrObject list = m_clrObject.getPropertyObject(name);
        return list.isNull() ? nullptr : std::make_shared<TClrGenericList<Intf>>(list);
    }
    template <class Intf> void setList(std::string_view name, const IList<Intf>& value) {
        setListObject(name, value ? value->ToGenericList() : ClrObject());
    }
    void setListObject(std::string_view name, const ClrObject& list);

private:
    ClrObject m_clrObject;
};

// The host's GetDefaultIntf: the .NET object behind a proxy, null for nil.
inline ClrObject defaultIntf(const TClrBaseObject* proxy) {
    return proxy ? proxy->Get_DefaultInterface() : ClrObject();
}

} // namespace kv

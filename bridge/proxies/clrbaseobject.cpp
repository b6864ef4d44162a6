/*
 * Implements the value-object proxy base. Each proxy keeps one ClrObject, and every typed accessor
 * becomes a single getProperty, getPropertyObject or setProperty call by name on it. Getters
 * convert the returned ClrValue to the requested kind, so a property of another kind raises an
 * invalid-cast error. Setters build a ClrValue of the matching kind, using a null value for an
 * empty optional or a nil wrapper. Byte-array, namespaces, array and list getters give nullptr for
 * a null property rather than an empty wrapper.
 */
#include "bridge/proxies/clrbaseobject.h"

#include "bridge/proxies/clrobjectarray.h"

namespace kv {
namespace {

// Shared by both wrapping constructors so the argument-null error names the parameter actually
// passed, "AIntf" or "dotNetObject".
ClrObject wrapped(const ClrObject& object, const char* parameter) {
    if (object.isNull())
        throw EClrArgumentNullException::forParameter(parameter);
    return object;
}

} // namespace

TClrBaseObject::TClrBaseObject(std::string_view typeName) : m_clrObject(ClrObject::create(typeName)) {}

TClrBaseObject::TClrBaseObject(const ClrObject& AIntf) : m_clrObject(wrapped(AIntf, "AIntf")) {}

// toObject gives a null object for a null value, which wrapped then refuses; a value of any other
// non-object kind fails inside toObject with an invalid cast.
TClrBaseObject::TClrBaseObject(const ClrValue& dotNetObject)
    : m_clrObject(wrapped(dotNetObject.toObject(), "dotNetObject")) {}

// Dropping m_clrObject releases only this proxy's share of the GC handle; the handle is freed when
// its last copy goes.
TClrBaseObject::~TClrBaseObject() = default;

std::u16string TClrBaseObject::getText(std::string_view name) const {
    return m_clrObject.getProperty(name).toText();
}

// Goes through setTextProperty, so an empty text reaches .NET as null.
void TClrBaseObject::setText(std::string_view name, const std::u16string& value) {
    m_clrObject.setTextProperty(name, value);
}

int32_t TClrBaseObject::getInteger(std::string_view name) const {
    return m_clrObject.getProperty(name).toInteger();
}

void TClrBaseObject::setInteger(std::string_view name, int32_t value) {
    m_clrObject.setProperty(name, ClrValue(value));
}

TDateTime TClrBaseObject::getDateTime(std::string_view name) const {
    return m_clrObject.getProperty(name).toDateTime();
}

// ClrValue::dateTime is needed here because TDateTime is a double, and ClrValue(value) would make
// a Double kind rather than a DateTime.
void TClrBaseObject::setDateTime(std::string_view name, TDateTime value) {
    m_clrObject.setProperty(name, ClrValue::dateTime(value));
}

Nullable<int32_t> TClrBaseObject::getNullableInteger(std::string_view name) const {
    return m_clrObject.getProperty(name).toNullableInteger();
}

void TClrBaseObject::setNullableInteger(std::string_view name, const Nullable<int32_t>& value) {
    // An empty optional becomes a null ClrValue, so the .NET nullable property is set to null.
    m_clrObject.setProperty(name, value ? ClrValue(*value) : ClrValue());
}

Nullable<bool> TClrBaseObject::getNullableBoolean(std::string_view name) const {
    return m_clrObject.getProperty(name).toNullableBoolean();
}

void TClrBaseObject::setNullableBoolean(std::string_view name, const Nullable<bool>& value) {
    m_clrObject.setProperty(name, value ? ClrValue(*value) : ClrValue());
}

Nullable<double> TClrBaseObject::getNullableDouble(std::string_view name) const {
    return m_clrObject.getProperty(name).toNullableDouble();
}

void TClrBaseObject::setNullableDouble(std::string_view name, const Nullable<double>& value) {
    m_clrObject.setProperty(name, value ? ClrValue(*value) : ClrValue());
}

Nullable<TDateTime> TClrBaseObject::getNullableDateTime(std::string_view name) const {
    return m_clrObject.getProperty(name).toNullableDateTime();
}

void TClrBaseObject::setNullableDateTime(std::string_view name, const Nullable<TDateTime>& value) {
    m_clrObject.setProperty(name, value ? ClrValue::dateTime(*value) : ClrValue());
}

IClrByteArray TClrBaseObject::getByteArray(std::string_view name) const {
    const ClrObject bytes = m_clrObject.getPropertyObject(name);
    // A null property yields nullptr; a non-null object that is not exactly System.Byte[] makes
    // the TClrByteArray constructor throw.
    return bytes.isNull() ? nullptr : std::make_shared<TClrByteArray>(bytes);
}

void TClrBaseObject::setByteArray(std::string_view name, const IClrByteArray& value) {
    m_clrObject.setProperty(name, value ? ClrValue(value->GetDefaultInterface()) : ClrValue());
}

IClrXmlSerializerNamespaces TClrBaseObject::getNamespaces(std::string_view name) const {
    const ClrObject namespaces = m_clrObject.getPropertyObject(name);
    return namespaces.isNull() ? nullptr : std::make_shared<TClrXmlSerializerNamespaces>(namespaces);
}

void TClrBaseObject::setNamespaces(std::string_view name, const IClrXmlSerializerNamespaces& value) {
    m_clrObject.setProperty(name, value ? ClrValue(value->GetDefaultInterface()) : ClrValue());
}

// defaultIntf turns a nullptr proxy into a null ClrObject, which is what the property then
// receives.
void TClrBaseObject::setObject(std::string_view name, const TClrBaseObject* value) {
    m_clrObject.setProperty(name, ClrValue(defaultIntf(value)));
}

void TClrBaseObject::setArray(std::string_view name, const TClrObjectArray* value) {
    m_clrObject.setProperty(name, value ? ClrValue(value->GetDefaultInterface()) : ClrValue());
}

// setList reaches here with a null ClrObject when it was given no list.
void TClrBaseObject::setListObject(std::string_view name, const ClrObject& list) {
    m_clrObject.setProperty(name, ClrValue(list));
}

} // namespace kv

/*
 * Implements ClrObject and ClrValue over the Mono embedding API. Objects are kept through
 * ClrAccess, and properties are read and written by calling their accessor methods. Those
 * accessors are found once and cached, both per thread and for the whole process. Values go into
 * managed form through toManaged, which converts against each declared parameter type, and come
 * back through fromManaged. mono::call checks the argument count, converts every argument and
 * keeps the boxes reachable for the duration of the call. Failures are thrown as EClrException
 * subclasses carrying a .NET exception type name, and each entry point enters the runtime before
 * touching an object.
 */
#include "bridge/clrerrors.h"
#include "bridge/monoglue.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace kv {
namespace {

// The raw target of a ClrObject, possibly null. Unlike require, it neither enters the runtime nor
// checks for null.
MonoObject* targetOf(const ClrObject& object) {
    return ClrAccess::target(object);
}

// The object of a non-null ClrObject, with the runtime entered; a null one is the caller's error.
MonoObject* require(const ClrObject& object) {
    // The runtime is entered before the target is read, as every public member here does first.
    mono::enter();
    MonoObject* target = targetOf(object);
    if (!target)
        throw EClrArgumentNullException::forParameter("this");
    return target;
}

bool isPublicInstance(MonoMethod* method) {
    if (!method)
        return false;
    // A property counts only if its getter or its setter is both public and not static.
    const uint32_t flags = mono_method_get_flags(method, nullptr);
    return (flags & MONO_METHOD_ATTR_ACCESS_MASK) == MONO_METHOD_ATTR_PUBLIC &&
           !(flags & MONO_METHOD_ATTR_STATIC);
}

// A public instance property by exact name, the most derived one first.
MonoProperty* findProperty(MonoClass* klass, std::string_view name) {
    // Walks from the class up through its bases, so a property redeclared in a derived class wins
    // over the base one. Finding nothing in any class raises MissingMemberException.
    for (MonoClass* k = klass; k; k = mono_class_get_parent(k)) {
        void* iterator = nullptr;
        while (MonoProperty* property = mono_class_get_properties(k, &iterator))
            if (name == mono_property_get_name(property) &&
                (isPublicInstance(mono_property_get_get_method(property)) ||
                 isPublicInstance(mono_property_get_set_method(property))))
                return property;
    }
    throw EClrException("Property '" + std::string(name) + "' not found on type '" + mono::className(klass) +
                            "'",
                        "System.MissingMemberException");
}

// The public getter (or setter) of a property, which takes no index.
MonoMethod* resolveAccessor(MonoClass* klass, std::string_view name, bool setter) {
    MonoProperty* property = findProperty(klass, name);
    MonoMethod* method =
        setter ? mono_property_get_set_method(property) : mono_property_get_get_method(property);
    // The parameter-count test keeps indexers out: their getter takes parameters and their setter
    // takes more than one. A property found through its other accessor fails here with
    // MissingMethodException, for example a read-only property asked for its setter.
    if (!isPublicInstance(method) ||
        mono_signature_get_param_count(mono_method_signature(method)) != (setter ? 1 : 0))
        throw EClrException("Property '" + std::string(name) + "' of type '" + mono::className(klass) +
                                (setter ? "' cannot be written" : "' cannot be read"),
                            "System.MissingMethodException");
    return method;
}

// Accessors resolved once per class, property and direction: a lookup by name walks every
// property of the class and its bases, which cost more than the call itself. A class is
// never unloaded while the runtime runs, so its accessors stay valid.
struct AccessorKey {
    MonoClass* klass;
    bool setter;
    std::string name;
    // Defaulted equality compares class, direction and name, the same three parts the hash below
    // mixes, so equal keys always hash alike.
    bool operator==(const AccessorKey&) const = default;
};

struct AccessorKeyHash {
    size_t operator()(const AccessorKey& key) const {
        // XORs the name hash, the class pointer hash shifted by one and the direction bit. A
        // collision only lengthens a bucket, since lookups still compare every field.
        return std::hash<std::string_view>()(key.name) ^ (std::hash<const void*>()(key.klass) << 1) ^
               size_t(key.setter);
    }
};

// Declared ahead because the per-thread cache below falls back to it.
MonoMethod* sharedAccessor(MonoClass* klass, std::string_view name, bool setter);

// Each thread keeps the accessors it used last in a small table of its own, found
// without a lock or a hash of the name: a proxy sets the same few properties again and again.
MonoMethod* accessor(MonoClass* klass, std::string_view name, bool setter) {
    struct Recent {
        MonoClass* klass = nullptr;
        bool setter = false;
        std::string name;
        MonoMethod* method = nullptr;
    };
    // 64 slots per thread; being thread_local they need no lock. A slot is simply overwritten by
    // the next key that maps to it.
    thread_local Recent recent[64];
    // The slot comes from the class pointer (low 4 bits dropped), the name's address and length,
    // and the direction, masked to 0..63. The address only chooses the slot. The same text in
    // another buffer may land in another slot and miss, then is served from the shared cache.
    const size_t slot = ((reinterpret_cast<uintptr_t>(klass) >> 4) ^ reinterpret_cast<uintptr_t>(name.data()) ^
                         name.size() ^ size_t(setter)) &
                        63;
    Recent& r = recent[slot];
    // A hit requires the same class, the same direction and the same name text; the name is
    // compared by content, not by address.
    if (r.klass == klass && r.setter == setter && r.name == name)
        return r.method;
    // On a miss the slot is refilled from the shared cache. If resolution throws, the slot keeps
    // its previous entry.
    MonoMethod* method = sharedAccessor(klass, name, setter);
    r.klass = klass;
    r.setter = setter;
    r.name.assign(name);
    r.method = method;
    return method;
}

MonoMethod* sharedAccessor(MonoClass* klass, std::string_view name, bool setter) {
    static std::mutex mutex;
    static std::unordered_map<AccessorKey, MonoMethod*, AccessorKeyHash> resolved;
    // The probe key is reused per thread, so looking up an existing entry allocates nothing;
    // emplace copies it into the map only for a new entry.
    thread_local AccessorKey probe{nullptr, false, {}};
    probe.klass = klass;
    probe.setter = setter;
    probe.name.assign(name); // reuses this thread's buffer: no allocation once it is large enough
    {
        // The lock covers only the lookup, and resolution runs unlocked. Two threads may therefore
        // resolve the same accessor at once, and emplace then keeps whichever entry came first.
        std::lock_guard lock(mutex);
        if (const auto it = resolved.find(probe); it != resolved.end())
            return it->second;
    }
    MonoMethod* method = resolveAccessor(klass, name, setter); // throws for a missing one: never kept
    std::lock_guard lock(mutex);
    resolved.emplace(probe, method);
    return method;
}

MonoObject* boxed(MonoClass* klass, const void* value) {
    // mono_value_box copies the bytes at `value` into a new box, so passing the address of a local
    // is enough.
    return mono_value_box(mono::enter(), klass, const_cast<void*>(value));
}

MonoClass* dateTimeClass() {
    // Looked up once; the initialisation of a function-local static is thread-safe in C++.
    static MonoClass* klass = mono::corlibClass("System", "DateTime");
    return klass;
}

MonoObject* fromOleDate(TDateTime value) {
    // FromOADate is static, so it gets a null `this`. The double is passed by address, the form
    // the runtime takes for value-type arguments.
    static MonoMethod* method = mono_class_get_method_from_name(dateTimeClass(), "FromOADate", 1);
    void* arguments[] = {&value};
    MonoObject* exception = nullptr;
    // The result is already a boxed DateTime, which is the form toManaged returns.
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    // Any managed exception is handed to mono::check before the result is used.
    mono::check(exception);
    return result;
}

TDateTime toOleDate(MonoObject* dateTime) {
    static MonoMethod* method = mono_class_get_method_from_name(dateTimeClass(), "ToOADate", 0);
    MonoObject* exception = nullptr;
    // An instance method of a value type receives the unboxed data as its `this`, hence
    // mono_object_unbox on the DateTime.
    MonoObject* result = mono_runtime_invoke(method, mono_object_unbox(dateTime), nullptr, &exception);
    mono::check(exception);
    // ToOADate returns a boxed double, which is read here by unboxing.
    return *static_cast<double*>(mono_object_unbox(result));
}

// Names used only in conversion error messages. The final return covers a Kind value outside the
// listed enumerators.
const char* kindName(ClrValue::Kind kind) {
    switch (kind) {
    case ClrValue::Kind::Null:
        return "null";
    case ClrValue::Kind::Boolean:
        return "System.Boolean";
    case ClrValue::Kind::Integer:
        return "System.Int32";
    case ClrValue::Kind::Double:
        return "System.Double";
    case ClrValue::Kind::DateTime:
        return "System.DateTime";
    case ClrValue::Kind::Text:
        return "System.String";
    case ClrValue::Kind::Object:
        return "an object";
    }
    return "?";
}

[[noreturn]] void cannotConvert(const std::string& from, const std::string& to,
                                const mono::MemberName& member) {
    const std::string what = member.text();
    // The member part is optional. With a member name the message ends in " for " and that name;
    // with an empty name it stops after the target type.
    throw EClrInvalidCastException("Cannot convert " + from + " to " + to + (what.empty() ? "" : " for ") +
                                       what,
                                   "System.InvalidCastException");
}

// A value boxed as its own .NET type, for a parameter of type System.Object.
MonoObject* boxAsItself(const ClrValue& value) {
    // Text, objects and null give null here. toManaged deals with those kinds itself and calls
    // this only for Booleans, integers, doubles and dates.
    switch (value.kind()) {
    case ClrValue::Kind::Boolean: {
        const uint8_t byte = value.toBoolean() ? 1 : 0; // System.Boolean is one byte
        return boxed(mono_get_boolean_class(), &byte);
    }
    case ClrValue::Kind::Integer: {
        const int32_t i = value.toInteger();
        return boxed(mono_get_int32_class(), &i);
    }
    case ClrValue::Kind::Double: {
        const double d = value.toDouble();
        return boxed(mono_get_double_class(), &d);
    }
    case ClrValue::Kind::DateTime:
        // A DateTime is converted through FromOADate, which already yields the box.
        return fromOleDate(value.toDateTime());
    default:
        return nullptr;
    }
}

// Only the class's own methods are scanned, and the first public .ctor without parameters is
// returned, whatever other constructors exist. Gives null when there is none.
MonoMethod* parameterlessConstructor(MonoClass* klass) {
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        if (std::string_view(mono_method_get_name(method)) == ".ctor" &&
            (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_ACCESS_MASK) ==
                MONO_METHOD_ATTR_PUBLIC &&
            mono_signature_get_param_count(mono_method_signature(method)) == 0)
            return method;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Calls and conversions

MonoObject* mono::call(MonoMethod* method, MonoObject* self, const std::vector<ClrValue>& arguments,
                       const MemberName& what) {
    // A fixed cap, so that the parameter pointers fit in a stack array.
    constexpr size_t maxArguments = 32;
    MonoDomain* domain = enter();
    MonoMethodSignature* signature = mono_method_signature(method);
    const size_t count = mono_signature_get_param_count(signature);
    // The count must match exactly; default and params arguments are not filled in.
    if (arguments.size() != count)
        throw EClrException("Wrong number of arguments for " + what.text(), "System.ArgumentException");
    if (count > maxArguments)
        throw EClrException("Too many parameters for " + what.text(), "System.ArgumentException");
    // The boxed arguments stay referenced from a managed array, and the pointers into them stay on
    // this stack, where the collector sees them, until the call returns.
    MonoArray* keep = count ? mono_array_new(domain, mono_get_object_class(), count) : nullptr;
    // One slot per parameter, filled in signature order.
    void* parameters[maxArguments];
    void* iterator = nullptr;
    for (size_t i = 0; i < count; ++i) {
        // Each argument is converted against its declared parameter type. A Double parameter
        // therefore also accepts an Integer, and a nullable one accepts null.
        MonoType* type = mono_signature_get_params(signature, &iterator);
        MonoClass* klass = mono_class_from_mono_type(type);
        MonoObject* boxed = toManaged(arguments[i], type, what);
        mono_array_setref(keep, i, boxed);
        // The runtime takes a value type as a pointer to its data, but a nullable as its boxed
        // value or null.
        if (mono_class_is_valuetype(klass) && !mono_class_is_nullable(klass))
            parameters[i] = mono_object_unbox(boxed);
        else
            parameters[i] = boxed;
    }
    // A call with no parameters passes null instead of the array.
    MonoObject* result = callRaw(method, self, count ? parameters : nullptr);
    (void)keep;
    return result;
}

std::string mono::MemberName::text() const {
    // Uses the runtime's class name when a class is known, otherwise the type name given; with
    // neither, only the member. Example: type "A.B" and member "Run" give "A.B.Run".
    const std::string type = m_class ? className(m_class) : std::string(m_typeName);
    if (type.empty())
        return std::string(m_member);
    return type + "." + std::string(m_member);
}

MonoObject* mono::toManaged(const ClrValue& value, MonoType* target, const MemberName& what) {
    enter();
    MonoClass* klass = mono_class_from_mono_type(target);
    // A nullable target maps null to null and otherwise converts against its underlying type.
    // Example: 5 aimed at Nullable<Int32> is converted against Int32 and returned as a boxed
    // Int32.
    if (mono_class_is_nullable(klass)) {
        if (value.isNull())
            return nullptr;
        return toManaged(value, mono_class_get_type(mono_class_get_nullable_param(klass)), what);
    }
    // Reference-type targets: null always passes, and an object must be an instance of the target.
    // Text may go only to String or Object; Booleans, numbers and dates may go only to Object,
    // boxed as their own types.
    if (!mono_class_is_valuetype(klass)) {
        switch (value.kind()) {
        case ClrValue::Kind::Null:
            return nullptr;
        case ClrValue::Kind::Object: {
            MonoObject* object = targetOf(value.toObject());
            // The type is checked here, so a mismatch names the object's real type instead of
            // failing inside the call.
            if (!mono_object_isinst(object, klass))
                cannotConvert("an object of type '" + className(mono_object_get_class(object)) + "'",
                              "type '" + className(klass) + "'", what);
            return object;
        }
        case ClrValue::Kind::Text:
            if (klass == mono_get_string_class() || klass == mono_get_object_class()) {
                // An empty text is an absent value: .NET receives null.
                const std::u16string_view text = value.textView();
                return text.empty() ? nullptr : reinterpret_cast<MonoObject*>(newString(text));
            }
            break;
        default:
            if (klass == mono_get_object_class())
                return boxAsItself(value);
            break;
        }
        // Every other kind and target pairing ends in the cast error.
        cannotConvert(kindName(value.kind()), "type '" + className(klass) + "'", what);
    }
    // Value-type targets need an exact kind, except that Double also takes an Integer. An object
    // passes only when its class is exactly the target, and null for a non-nullable value type
    // fails.
    if (klass == mono_get_boolean_class() && value.kind() == ClrValue::Kind::Boolean)
        return boxAsItself(value);
    if (klass == mono_get_int32_class() && value.kind() == ClrValue::Kind::Integer)
        return boxAsItself(value);
    if (klass == mono_get_double_class() &&
        (value.kind() == ClrValue::Kind::Double || value.kind() == ClrValue::Kind::Integer)) {
        const double d = value.toDouble();
        return boxed(mono_get_double_class(), &d);
    }
    if (klass == dateTimeClass() && value.kind() == ClrValue::Kind::DateTime)
        return fromOleDate(value.toDateTime());
    if (value.kind() == ClrValue::Kind::Object) {
        MonoObject* object = targetOf(value.toObject());
        if (mono_object_get_class(object) == klass)
            return object;
    }
    cannotConvert(kindName(value.kind()), "type '" + className(klass) + "'", what);
}

ClrValue mono::fromManaged(MonoObject* object) {
    // A null reference comes back as the default ClrValue.
    if (!object)
        return {};
    // Exact class tests. Strings, Booleans, Int32, Double and DateTime become plain values;
    // anything else, including other numeric types and enums, is held as an object.
    MonoClass* klass = mono_object_get_class(object);
    if (klass == mono_get_string_class())
        return ClrValue(text(reinterpret_cast<MonoString*>(object)));
    if (klass == mono_get_boolean_class())
        return ClrValue(*static_cast<uint8_t*>(mono_object_unbox(object)) != 0);
    if (klass == mono_get_int32_class())
        return ClrValue(*static_cast<int32_t*>(mono_object_unbox(object)));
    if (klass == mono_get_double_class())
        return ClrValue(*static_cast<double*>(mono_object_unbox(object)));
    // A DateTime comes back as its OLE date, a count of days held in a double.
    if (klass == dateTimeClass())
        return ClrValue::dateTime(toOleDate(object));
    return ClrValue(ClrAccess::hold(object));
}

// ---------------------------------------------------------------------------------------------
// ClrObject

ClrObject ClrObject::create(std::string_view typeName) {
    MonoDomain* domain = mono::enter();
    MonoClass* klass = mono::findClass(typeName);
    // Abstract classes, interfaces, array classes and value types are refused before anything is
    // allocated.
    if ((mono_class_get_flags(klass) & (MONO_TYPE_ATTR_ABSTRACT | MONO_TYPE_ATTR_INTERFACE)) ||
        mono_class_get_rank(klass) != 0 || mono_class_is_valuetype(klass))
        throw EClrException("Cannot create an instance of the type '" + std::string(typeName) + "'",
                            "System.MissingMethodException");
    MonoMethod* constructor = parameterlessConstructor(klass);
    if (!constructor)
        throw EClrException("No parameterless constructor defined for type '" + std::string(typeName) + "'",
                            "System.MissingMethodException");
    // Allocates without running any constructor. The constructor is invoked separately so that its
    // exception can be checked.
    MonoObject* object = mono_object_new(domain, klass);
    if (!object)
        throw EClrException("Cannot create an instance of type '" + std::string(typeName) + "'");
    MonoObject* exception = nullptr;
    mono_runtime_invoke(constructor, object, nullptr, &exception);
    mono::check(exception);
    // The object is held only once its constructor has succeeded.
    return ClrAccess::hold(object);
}

// Builds the closed List type by calling MakeGenericType on the open List`1 with the element type,
// then allocates and constructs an instance of it.
ClrObject ClrObject::createGenericList(std::string_view elementTypeName) {
    MonoDomain* domain = mono::enter();
    MonoClass* element = mono::findClass(elementTypeName);
    MonoClass* typeClass = mono::corlibClass("System", "Type");
    MonoClass* openList = mono::corlibClass("System.Collections.Generic", "List`1");
    // Resolved once on System.Type; the virtual lookup at the call picks the override of the
    // runtime type object.
    static MonoMethod* makeGeneric = mono_class_get_method_from_name(typeClass, "MakeGenericType", 1);
    auto* openType =
        reinterpret_cast<MonoObject*>(mono_type_get_object(domain, mono_class_get_type(openList)));
    MonoArray* typeArguments = mono_array_new(domain, typeClass, 1);
    mono_array_setref(
        typeArguments, 0,
        reinterpret_cast<MonoObject*>(mono_type_get_object(domain, mono_class_get_type(element))));
    void* arguments[] = {typeArguments};
    MonoObject* exception = nullptr;
    MonoObject* closedType = mono_runtime_invoke(mono_object_get_virtual_method(openType, makeGeneric),
                                                 openType, arguments, &exception);
    mono::check(exception);
    // The returned System.Type is turned back into a MonoClass so the list can be allocated.
    MonoClass* listClass = mono_class_from_mono_type(
        mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(closedType)));
    MonoObject* list = mono_object_new(domain, listClass);
    // Runs the closed list's parameterless .ctor, and its exception goes through the same check.
    mono_runtime_invoke(mono_class_get_method_from_name(listClass, ".ctor", 0), list, nullptr, &exception);
    mono::check(exception);
    return ClrAccess::hold(list);
}

ClrObject ClrObject::typeObject(std::string_view typeName) {
    MonoDomain* domain = mono::enter();
    MonoClass* klass = mono::findClass(typeName);
    // Gives the System.Type object of the named type, for use as a reflection argument.
    return ClrAccess::hold(
        reinterpret_cast<MonoObject*>(mono_type_get_object(domain, mono_class_get_type(klass))));
}

ClrObject ClrObject::createArray(std::string_view elementTypeName, int32_t length) {
    MonoDomain* domain = mono::enter();
    MonoClass* element = mono::findClass(elementTypeName);
    // Only reference-type elements are allowed, matching the test in requireArray below. A
    // negative length is out of range, while 0 gives an empty array.
    if (mono_class_is_valuetype(element))
        throw EClrInvalidCastException("Arrays of the value type '" + std::string(elementTypeName) +
                                       "' are not supported");
    if (length < 0)
        throw EClrArgumentOutOfRangeException();
    return ClrAccess::hold(reinterpret_cast<MonoObject*>(mono_array_new(domain, element, uintptr_t(length))));
}

std::string ClrObject::typeName() const {
    // require throws ArgumentNullException for a null object, naming the parameter "this".
    return mono::className(mono_object_get_class(require(*this)));
}

bool ClrObject::isInstanceOf(std::string_view typeName) const {
    MonoObject* object = require(*this);
    return mono_object_isinst(object, mono::findClass(typeName)) != nullptr;
}

bool ClrObject::sameObject(const ClrObject& other) const {
    mono::enter();
    // Compares raw targets without require, so two null objects count as the same and a null never
    // throws.
    return targetOf(*this) == targetOf(other);
}

int32_t ClrObject::identityHash() const {
    // The runtime's own hash of the object, not a call to the object's GetHashCode.
    return mono_object_hash(require(*this));
}

ClrValue ClrObject::getProperty(std::string_view name) const {
    MonoObject* object = require(*this);
    // The getter is called with no arguments, and fromManaged converts its result, so strings and
    // numbers come back as plain values.
    return mono::fromManaged(
        mono::callRaw(accessor(mono_object_get_class(object), name, false), object, nullptr));
}

ClrObject ClrObject::getPropertyObject(std::string_view name) const {
    MonoObject* object = require(*this);
    // Holds whatever the getter returned as an object, a boxed number included, without converting
    // it.
    return ClrAccess::hold(
        mono::callRaw(accessor(mono_object_get_class(object), name, false), object, nullptr));
}

void ClrObject::setProperty(std::string_view name, const ClrValue& value) const {
    MonoObject* object = require(*this);
    MonoClass* klass = mono_object_get_class(object);
    // The MemberName carries the class and property into any conversion error message.
    mono::call(accessor(klass, name, true), object, {value}, mono::MemberName(klass, name));
}

// A shortcut for string properties that skips ClrValue and toManaged. A property of any other type
// goes through setProperty, which converts the value or reports the mismatch.
void ClrObject::setTextProperty(std::string_view name, std::u16string_view text) const {
    MonoObject* object = require(*this);
    MonoClass* klass = mono_object_get_class(object);
    MonoMethod* setter = accessor(klass, name, true);
    MonoMethodSignature* signature = mono_method_signature(setter);
    void* iterator = nullptr;
    // accessor already requires one parameter for a setter; the check only keeps `type` null
    // otherwise.
    MonoType* type = mono_signature_get_param_count(signature) == 1 ? mono_signature_get_params(signature, &iterator)
                                                                     : nullptr;
    MonoClass* target = type ? mono_class_from_mono_type(type) : nullptr;
    if (target != mono_get_string_class()) {
        setProperty(name, ClrValue(std::u16string(text))); // the general road says what does not fit
        return;
    }
    // The string is referenced from this stack, which the collector scans, until the call returns.
    void* arguments[] = {text.empty() ? nullptr : mono::newString(text)};
    if (mono_method_get_flags(setter, nullptr) & MONO_METHOD_ATTR_VIRTUAL) {
        mono::callRaw(setter, object, arguments); // an override of the object's own class
        return;
    }
    // A non-virtual setter is invoked directly, and its exception is checked here.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setter, object, arguments, &exception);
    mono::check(exception);
}

ClrValue ClrObject::invoke(std::string_view method, const std::vector<std::string>& parameterTypes,
                           const std::vector<ClrValue>& arguments) const {
    MonoObject* object = require(*this);
    MonoClass* klass = mono_object_get_class(object);
    // Found by name and parameter type names. The flag is false here for an instance method and
    // true in invokeStatic.
    MonoMethod* found = mono::findMethod(klass, method, parameterTypes, false);
    return mono::fromManaged(mono::call(found, object, arguments, mono::MemberName(klass, method)));
}

ClrValue ClrObject::invokeStatic(std::string_view typeName, std::string_view method,
                                 const std::vector<std::string>& parameterTypes,
                                 const std::vector<ClrValue>& arguments) {
    MonoClass* klass = mono::findClass(typeName);
    MonoMethod* found = mono::findMethod(klass, method, parameterTypes, true);
    // With no instance, null is passed as `this`, and error messages name the type as the caller
    // gave it.
    return mono::fromManaged(mono::call(found, nullptr, arguments, mono::MemberName(typeName, method)));
}

std::string ClrObject::genericListElementTypeName() const {
    MonoObject* object = require(*this);
    MonoClass* klass = mono_object_get_class(object);
    const std::string name = mono::className(klass);
    constexpr std::string_view prefix = "System.Collections.Generic.List<";
    // A list is recognised by its runtime class name first. The element type then comes from the
    // parameter of the first one-parameter Add method found.
    if (!name.starts_with(prefix) || !name.ends_with(">"))
        throw EClrInvalidCastException("'" + name + "' is not a generic list", "System.InvalidCastException");
    void* iterator = nullptr;
    MonoMethod* add = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        if (std::string_view(mono_method_get_name(method)) == "Add" &&
            mono_signature_get_param_count(mono_method_signature(method)) == 1) {
            add = method;
            break;
        }
    if (!add)
        throw EClrInvalidCastException("'" + name + "' is not a generic list", "System.InvalidCastException");
    void* parameters = nullptr;
    return mono::typeName(mono_signature_get_params(mono_method_signature(add), &parameters));
}

std::u16string ClrObject::toString() const {
    MonoObject* object = require(*this);
    // Resolved once from System.Object and shared by every object.
    static MonoMethod* method = mono_class_get_method_from_name(mono_get_object_class(), "ToString", 0);
    return mono::text(reinterpret_cast<MonoString*>(mono::callRaw(method, object, nullptr)));
}

bool ClrObject::isArray() const {
    // Only one-dimensional arrays whose elements are reference types count, the same test
    // requireArray applies.
    MonoObject* object = require(*this);
    return mono_class_get_rank(mono_object_get_class(object)) == 1 &&
           !mono_class_is_valuetype(mono_class_get_element_class(mono_object_get_class(object)));
}

bool ClrObject::isArrayOf(std::string_view elementTypeName) const {
    if (!isArray())
        return false;
    MonoClass* element = mono_class_get_element_class(mono_object_get_class(targetOf(*this)));
    // Tests assignability, not equality, so an array of a derived class counts as an array of its
    // base.
    return mono_class_is_assignable_from(mono::findClass(elementTypeName), element);
}

namespace {
MonoArray* requireArray(const ClrObject& object) {
    MonoObject* target = require(object);
    MonoClass* klass = mono_object_get_class(target);
    if (mono_class_get_rank(klass) != 1 || mono_class_is_valuetype(mono_class_get_element_class(klass)))
        throw EClrInvalidCastException("'" + mono::className(klass) + "' is not an array of objects",
                                       "System.InvalidCastException");
    return reinterpret_cast<MonoArray*>(target);
}

void checkIndex(MonoArray* array, int32_t index) {
    // The index must lie in 0..length-1. The unsigned cast happens only after the negative test
    // has passed.
    if (index < 0 || uintptr_t(index) >= mono_array_length(array))
        throw EClrArgumentOutOfRangeException();
}
} // namespace

int32_t ClrObject::arrayLength() const {
    return int32_t(mono_array_length(requireArray(*this)));
}

std::string ClrObject::arrayElementTypeName() const {
    MonoArray* array = requireArray(*this);
    return mono::className(
        mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array))));
}

ClrObject ClrObject::arrayGet(int32_t index) const {
    MonoArray* array = requireArray(*this);
    checkIndex(array, index);
    // The slot is read as an object reference and held as it is.
    return ClrAccess::hold(mono_array_get(array, MonoObject*, uintptr_t(index)));
}

void ClrObject::arraySet(int32_t index, const ClrObject& value) const {
    MonoArray* array = requireArray(*this);
    checkIndex(array, index);
    MonoObject* object = targetOf(value);
    MonoClass* element =
        mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    // A null value clears the slot. A non-null one must be an instance of the element type,
    // otherwise ArrayTypeMismatchException is thrown.
    if (object && !mono_object_isinst(object, element))
        throw EClrInvalidCastException(
            "An object of type '" + mono::className(mono_object_get_class(object)) +
                "' cannot be stored in an array of '" + mono::className(element) + "'",
            "System.ArrayTypeMismatchException");
    // mono_array_setref stores the reference so that the collector tracks it.
    mono_array_setref(array, uintptr_t(index), object);
}

// ---------------------------------------------------------------------------------------------
// ClrValue

ClrValue::ClrValue(ClrObject value) {
    // A null object leaves the value of kind Null, so a null object and no value read alike.
    if (!value.isNull()) {
        m_kind = Kind::Object;
        m_value = std::move(value);
    }
}

ClrValue ClrValue::dateTime(TDateTime value) {
    // Constructed as a double and then relabelled, so it shares the double storage that toDateTime
    // reads.
    ClrValue result(value);
    result.m_kind = Kind::DateTime;
    return result;
}

namespace {
[[noreturn]] void wrongKind(ClrValue::Kind from, const char* to) {
    throw EClrInvalidCastException(std::string("Cannot convert ") + kindName(from) + " to " + to,
                                   "System.InvalidCastException");
}
} // namespace

bool ClrValue::toBoolean() const {
    if (m_kind != Kind::Boolean)
        wrongKind(m_kind, "System.Boolean");
    return std::get<bool>(m_value);
}

int32_t ClrValue::toInteger() const {
    if (m_kind != Kind::Integer)
        wrongKind(m_kind, "System.Int32");
    return std::get<int32_t>(m_value);
}

double ClrValue::toDouble() const {
    // Double also accepts an Integer, widened; any other kind throws.
    if (m_kind == Kind::Integer)
        return std::get<int32_t>(m_value);
    if (m_kind != Kind::Double)
        wrongKind(m_kind, "System.Double");
    return std::get<double>(m_value);
}

TDateTime ClrValue::toDateTime() const {
    if (m_kind != Kind::DateTime)
        wrongKind(m_kind, "System.DateTime");
    return std::get<double>(m_value);
}

std::u16string_view ClrValue::textView() const {
    // Null reads as the empty text, just as toManaged sends an empty text to .NET as null.
    if (m_kind == Kind::Null)
        return {};
    if (m_kind != Kind::Text)
        wrongKind(m_kind, "System.String");
    return std::get<std::u16string>(m_value);
}

std::u16string ClrValue::toText() const {
    if (m_kind == Kind::Null)
        return {};
    if (m_kind != Kind::Text)
        wrongKind(m_kind, "System.String");
    return std::get<std::u16string>(m_value);
}

ClrObject ClrValue::toObject() const {
    if (m_kind == Kind::Null)
        return {};
    if (m_kind != Kind::Object)
        wrongKind(m_kind, "an object");
    return std::get<ClrObject>(m_value);
}

Nullable<int32_t> ClrValue::toNullableInteger() const {
    // Null gives an empty Nullable; any other kind must match exactly or the conversion throws.
    return isNull() ? Nullable<int32_t>() : toInteger();
}

Nullable<bool> ClrValue::toNullableBoolean() const {
    return isNull() ? Nullable<bool>() : toBoolean();
}

Nullable<double> ClrValue::toNullableDouble() const {
    return isNull() ? Nullable<double>() : toDouble();
}

Nullable<TDateTime> ClrValue::toNullableDateTime() const {
    return isNull() ? Nullable<TDateTime>() : toDateTime();
}

} // namespace kv

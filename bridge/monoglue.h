#pragma once

// Private to the host: the Mono embedding API and the few helpers that every host source shares.
// Raw MonoObject pointers live only in locals of the calling thread, whose stack the collector
// scans; anything kept longer is held through a GC handle.

#include "bridge/clrvalue.h"

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <string>
#include <string_view>

namespace kv {

struct ClrGcHandle {
    explicit ClrGcHandle(MonoObject* object);
    ~ClrGcHandle();
    ClrGcHandle(const ClrGcHandle&) = delete;
    ClrGcHandle& operator=(const ClrGcHandle&) = delete;
    uint32_t handle;
};

// The friend of ClrObject that moves between handles and raw objects.
struct ClrAccess {
    static MonoObject* target(const ClrObject& object);
    static ClrObject hold(MonoObject* object);
};

namespace mono {

// Starts the runtime when needed and attaches the calling thread; every host entry calls it.
MonoDomain* enter();

// A class by full .NET name ("SDK.DataModel.DO_DATE", "System.String", "SDK.DataModel.X[]"),
// searched in the SDK assembly, the core library and System.Xml; a missing one is an error.
MonoClass* findClass(std::string_view fullName);
MonoClass* corlibClass(const char* nameSpace, const char* name);

std::string typeName(MonoType* type);
std::string className(MonoClass* klass);

// Turns a managed exception into an EClrException (or one of its kinds) and throws it.
[[noreturn]] void throwManaged(MonoObject* exception);
inline void check(MonoObject* exception) {
    if (exception)
        throwManaged(exception);
}

std::u16string text(MonoString* string);
MonoString* newString(std::u16string_view text);
std::string utf8(std::u16string_view text);

// Names a member in error texts as "Type.member". The text is made only when an error needs it:
// building it for every call cost more than a property set.
class MemberName {
public:
    MemberName(std::string_view typeName, std::string_view member) : m_typeName(typeName), m_member(member) {}
    MemberName(MonoClass* klass, std::string_view member) : m_class(klass), m_member(member) {}
    std::string text() const;

private:
    MonoClass* m_class = nullptr;
    std::string_view m_typeName;
    std::string_view m_member;
};

// A value converted to what a parameter or property of `target` type takes, boxed where it is a
// value type (a nullable takes its boxed base value or null). `what` names the member in errors.
MonoObject* toManaged(const ClrValue& value, MonoType* target, const MemberName& what);
ClrValue fromManaged(MonoObject* object);

// Calls `method` (virtual dispatch on `self` when it is an instance method) with the arguments
// converted to its parameter types; a managed exception is thrown as an EClrException. The result
// is boxed when it is a value type (a nullable result is its boxed value or null).
MonoObject* call(MonoMethod* method, MonoObject* self, const std::vector<ClrValue>& arguments,
                 const MemberName& what);
// The same with arguments as mono_runtime_invoke takes them (objects, or pointers to value data).
MonoObject* callRaw(MonoMethod* method, MonoObject* self, void** arguments);

// The first method of `klass` or its bases with this name and parameter type names.
MonoMethod* findMethod(MonoClass* klass, std::string_view name,
                       const std::vector<std::string>& parameterTypes, bool isStatic);

} // namespace mono
} // namespace kv

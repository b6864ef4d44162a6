/*
 * Hosts an embedded Mono runtime for the rest of the bridge. One process-wide Runtime record,
 * guarded by a recursive mutex, holds the domain, the loaded SDK and System.Xml images and a cache
 * of resolved classes. mono::enter starts the runtime lazily and attaches each calling thread
 * once, so nearly every entry point calls it first. findClass picks corlib, System.Xml or the SDK
 * image by the type's name, loading the latter two on demand, and throwManaged turns managed
 * exceptions into C++ exception types. ClrHost's setters must run before the runtime starts or the
 * SDK loads, or they must name the same location again.
 */
#include "bridge/clrerrors.h"
#include "bridge/clrhost.h"
#include "bridge/monoglue.h"

#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/threads.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#ifndef KV_MONO_LIBDIR
// Default folder for the runtime's assemblies; startRuntime expects mono/4.5/mscorlib.dll beneath
// it.
#define KV_MONO_LIBDIR "/usr/lib"
#endif
#ifndef KV_MONO_CONFDIR
#define KV_MONO_CONFDIR "/etc"
#endif

namespace kv {
namespace {

// Shared state of the one embedded runtime; every field except domain is read and written only
// under mutex.
struct Runtime {
    // Recursive because sdkImage and xmlImage call mono::enter, which may call startRuntime, while
    // already holding it, and findClass recurses for array types and loads images under the lock.
    std::recursive_mutex mutex;
    std::filesystem::path assemblies = KV_MONO_LIBDIR;
    std::filesystem::path sdkPath; // configured; empty means beside the library
    std::filesystem::path loadedSdkPath;
    // Atomic so that enter and isStarted can test it without the mutex; it is stored only once,
    // under the lock, after the runtime started successfully.
    std::atomic<MonoDomain*> domain{nullptr};
    // Compared in enter to decide whether a thread's attachment is undone when that thread ends.
    std::thread::id startingThread;
    MonoImage* sdkImage = nullptr;
    MonoImage* xmlImage = nullptr;
    // Keyed by the exact name string given to findClass; only successful lookups are stored, so an
    // unknown name is searched again on every call.
    std::unordered_map<std::string, MonoClass*> classes;
};

// Never destroyed: proxies in static storage may still release their handles while the
// process ends, and the runtime is never shut down anyway.
Runtime& runtime() {
    static Runtime* instance = new Runtime;
    return *instance;
}

// Detaches, when the thread ends, a thread that the host attached. The thread that started the
// runtime stays the runtime's own.
struct ThreadAttachment {
    bool attached = false;
    bool detachOnExit = false;
    // Runs when the thread_local in enter is destroyed, that is, when its thread ends.
    ~ThreadAttachment() {
        if (detachOnExit)
            mono_thread_detach(mono_thread_current());
    }
};

// Sets an environment variable for one scope and puts back what was there before.
class ScopedEnvironment {
public:
    // The old value is copied into a string, because the pointer getenv returned may no longer be
    // valid once setenv has replaced the variable. name is kept as a raw pointer, so it must
    // outlive this object.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_previous = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (m_previous)
            setenv(m_name, m_previous->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

// Called by enter only after a lock-free check, so two threads may both arrive here; the check
// under the lock makes the second one return the first one's domain instead of starting again.
MonoDomain* startRuntime() {
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    if (MonoDomain* domain = rt.domain.load())
        return domain;
    // Mono aborts the whole process when it cannot find its core library, so look first.
    const std::filesystem::path corlib = rt.assemblies / "mono" / "4.5" / "mscorlib.dll";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(corlib, ec))
        throw EClrException("The .NET runtime is not installed: " + corlib.string() + " is missing");
    // Tells Mono where the assemblies and the configuration folder are; this must come before the
    // runtime is initialised.
    mono_set_dirs(rt.assemblies.c_str(), KV_MONO_CONFDIR);
    // A null file name makes Mono read its default configuration file.
    mono_config_parse(nullptr);
    // Leave the host program's own signal and crash handlers in place behind Mono's.
    mono_set_signal_chaining(true);
    mono_set_crash_chaining(true);
    MonoDomain* domain = nullptr;
    {
        // Preemptive suspend: the collector stops attached threads by signal wherever they are.
        // Under the default hybrid suspend, a thread that entered the runtime through the embedding
        // API and idles in native code holds a full collection up until it returns, and a
        // collection started by an allocation on the starting thread aborts the process. The
        // runtime reads the policy once, while it starts; the caller's own setting comes back after.
        ScopedEnvironment policy("MONO_THREADS_SUSPEND", "preemptive");
        domain = mono_jit_init_version("Tolvane", "v4.0.30319");
    }
    if (!domain)
        throw EClrException("The .NET runtime could not be started");
    // Recorded before the domain is published, so a thread that loads the non-null domain in enter
    // also sees this id.
    rt.startingThread = std::this_thread::get_id();
    rt.domain.store(domain);
    return domain;
}

// Loads the SDK assembly once and caches its image. If any step throws, sdkImage stays null and
// the next call tries again, possibly with a path changed by setSdkAssemblyPath in between.
MonoImage* sdkImage() {
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    if (rt.sdkImage)
        return rt.sdkImage;
    MonoDomain* domain = mono::enter();
    const std::filesystem::path path = ClrHost::sdkAssemblyPath();
    std::error_code ec;
    if (!path.is_absolute() || !std::filesystem::is_regular_file(path, ec))
        throw EClrException("The SDK assembly " + path.string() + " is missing");
    // The SDK's own references are probed in its folder, never in the current one.
    mono_domain_set_config(domain, path.parent_path().c_str(), (path.string() + ".config").c_str());
    MonoAssembly* assembly = mono_domain_assembly_open(domain, path.c_str());
    if (!assembly)
        throw EClrException("The SDK assembly " + path.string() + " cannot be loaded");
    rt.sdkImage = mono_assembly_get_image(assembly);
    // Kept so that setSdkAssemblyPath can refuse any other path once this image exists.
    rt.loadedSdkPath = path;
    return rt.sdkImage;
}

// Loads System.Xml once through the runtime's own resolution instead of a file path, and caches
// its image; a failure leaves the cache empty so a later call retries.
MonoImage* xmlImage() {
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    if (rt.xmlImage)
        return rt.xmlImage;
    mono::enter();
    // By its full name, so that it is the very assembly the SDK's references resolve to.
    MonoAssemblyName* name = mono_assembly_name_new(
        "System.Xml, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089");
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // If the display name could not be parsed, name is null and the load is skipped, ending in the
    // throw below.
    MonoAssembly* assembly = name ? mono_assembly_load(name, nullptr, &status) : nullptr;
    if (name)
        mono_assembly_name_free(name);
    if (!assembly)
        throw EClrException("The runtime's System.Xml assembly cannot be loaded");
    rt.xmlImage = mono_assembly_get_image(assembly);
    return rt.xmlImage;
}

// A null image yields a null class, which findClass reports as a TypeLoadException.
MonoClass* classIn(MonoImage* image, const std::string& nameSpace, const std::string& name) {
    return image ? mono_class_from_name(image, nameSpace.c_str(), name.c_str()) : nullptr;
}

// Copies the runtime-allocated text and then frees it; a null pointer gives an empty string.
std::string freeAfter(char* text) {
    std::string result = text ? text : "";
    mono_free(text);
    return result;
}

// Encodes one code point as one to four UTF-8 bytes. Example: U+00E9 takes the two-byte branch,
// giving 0xC3 (0xC0 | 0xE9 >> 6) and 0xA9 (0x80 | 0x29). utf8 never passes a value above U+10FFFF,
// so four bytes always suffice.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A null method counts as not public, which lets describeType pass a property's missing getter or
// setter here directly.
bool isPublic(MonoMethod* method) {
    return method &&
           (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_ACCESS_MASK) == MONO_METHOD_ATTR_PUBLIC;
}

// Unlike isPublic, this does not accept null; every caller passes a method it already holds.
bool isStaticMethod(MonoMethod* method) {
    return (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_STATIC) != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GC handles

ClrGcHandle::ClrGcHandle(MonoObject* object) : handle(mono_gchandle_new(object, false)) {}

// Frees the handle once the last ClrObject sharing this ClrGcHandle is gone, letting the collector
// reclaim the object.
ClrGcHandle::~ClrGcHandle() {
    mono_gchandle_free(handle);
}

// An empty ClrObject, or one whose handle no longer has a target, gives null.
MonoObject* ClrAccess::target(const ClrObject& object) {
    return object.m_handle ? mono_gchandle_get_target(object.m_handle->handle) : nullptr;
}

// Each non-null object gets a fresh strong, unpinned handle, shared by all copies of the returned
// ClrObject; null gives an empty ClrObject with no handle.
ClrObject ClrAccess::hold(MonoObject* object) {
    ClrObject result;
    if (object)
        result.m_handle = std::make_shared<const ClrGcHandle>(object);
    return result;
}

namespace mono {

// The fast path reads the domain without locking; only the first call in the process reaches
// startRuntime. Each thread attaches itself exactly once and keeps that attachment until it ends.
MonoDomain* enter() {
    MonoDomain* domain = runtime().domain.load();
    if (!domain)
        domain = startRuntime();
    thread_local ThreadAttachment attachment;
    if (!attachment.attached) {
        mono_thread_attach(domain);
        attachment.attached = true;
        // The starting thread is never detached, so the runtime's own thread stays attached for
        // the life of the process.
        attachment.detachOnExit = std::this_thread::get_id() != runtime().startingThread;
    }
    return domain;
}

// Not cached, unlike findClass; a missing class gives null rather than an exception.
MonoClass* corlibClass(const char* nameSpace, const char* name) {
    enter();
    return mono_class_from_name(mono_get_corlib(), nameSpace, name);
}

// Resolves a full type name to a class and caches it. Example: "System.Xml.XmlDocument[]" strips
// "[]" and recurses on "System.Xml.XmlDocument", which splits at the last dot into namespace
// "System.Xml" and name "XmlDocument", is not found in corlib and is then looked up in System.Xml;
// the result is wrapped as a one-dimensional array class. A name with no dot gets an empty
// namespace.
MonoClass* findClass(std::string_view fullName) {
    enter();
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    const std::string key(fullName);
    if (auto found = rt.classes.find(key); found != rt.classes.end())
        return found->second;

    MonoClass* klass = nullptr;
    if (key.size() > 2 && key.ends_with("[]")) {
        klass = mono_array_class_get(findClass(std::string_view(key).substr(0, key.size() - 2)), 1);
    } else {
        const auto dot = key.rfind('.');
        const std::string nameSpace = dot == std::string::npos ? std::string() : key.substr(0, dot);
        const std::string name = dot == std::string::npos ? key : key.substr(dot + 1);
        // Only names beginning with "System." search corlib; all others, including "System" alone,
        // are looked up in the SDK assembly, which is loaded here on first need.
        if (key.starts_with("System.")) {
            klass = classIn(mono_get_corlib(), nameSpace, name);
            if (!klass && nameSpace.starts_with("System.Xml"))
                klass = classIn(xmlImage(), nameSpace, name);
        } else {
            klass = classIn(sdkImage(), nameSpace, name);
        }
    }
    if (!klass)
        throw EClrException("Could not find type '" + key + "'", "System.TypeLoadException");
    // Stored under the full key; an array's element type was already cached under its own name by
    // the recursive call.
    rt.classes.emplace(key, klass);
    return klass;
}

// mono_type_get_name returns an allocated string, so freeAfter copies and releases it.
std::string typeName(MonoType* type) {
    return freeAfter(mono_type_get_name(type));
}

std::string className(MonoClass* klass) {
    return typeName(mono_class_get_type(klass));
}

// Copies the UTF-16 code units out of the managed string; null gives an empty string.
std::u16string text(MonoString* string) {
    if (!string)
        return {};
    const auto* chars = reinterpret_cast<const char16_t*>(mono_string_chars(string));
    return std::u16string(chars, size_t(mono_string_length(string)));
}

// enter also attaches the calling thread before a managed object is allocated on it.
MonoString* newString(std::u16string_view text) {
    return mono_string_new_utf16(enter(), reinterpret_cast<const mono_unichar2*>(text.data()),
                                 int32_t(text.size()));
}

// Converts UTF-16 to UTF-8, joining surrogate pairs. Example: 0xD83D 0xDE00 gives 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600, written as four bytes. A surrogate without its partner becomes U+FFFD.
// The reserve is only a lower bound, since a unit may need up to three bytes.
std::string utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Unwraps only one level of wrapper exception. If the inner exception cannot be read, or its
// getter throws, the wrapper itself is reported. The message falls back to the type name when
// get_Message fails or returns null, and four groups of managed types map to narrower C++
// exception classes.
[[noreturn]] void throwManaged(MonoObject* exception) {
    std::string type = className(mono_object_get_class(exception));
    // A reflection call wraps what the callee threw; the callee's own exception is the one to tell.
    if (type == "System.Reflection.TargetInvocationException" ||
        type == "System.TypeInitializationException") {
        MonoMethod* getter =
            mono_class_get_method_from_name(mono_get_exception_class(), "get_InnerException", 0);
        MonoObject* failure = nullptr;
        MonoObject* inner = getter ? mono_runtime_invoke(getter, exception, nullptr, &failure) : nullptr;
        if (inner && !failure) {
            exception = inner;
            type = className(mono_object_get_class(exception));
        }
    }
    std::string message = type;
    if (MonoMethod* getter = mono_class_get_method_from_name(mono_get_exception_class(), "get_Message", 0)) {
        MonoObject* failure = nullptr;
        auto* text = reinterpret_cast<MonoString*>(mono_runtime_invoke(
            mono_object_get_virtual_method(exception, getter), exception, nullptr, &failure));
        if (!failure && text)
            message = utf8(mono::text(text));
    }
    if (type == "System.ArgumentNullException")
        throw EClrArgumentNullException(message, type);
    if (type == "System.ArgumentOutOfRangeException" || type == "System.IndexOutOfRangeException")
        throw EClrArgumentOutOfRangeException(message, type);
    if (type == "System.InvalidCastException" || type == "System.ArrayTypeMismatchException")
        throw EClrInvalidCastException(message, type);
    throw EClrException(message, type);
}

// With an instance, the method is resolved to its override on the object's class; if that lookup
// fails, the given method is called as it is. A static call passes a null self.
MonoObject* callRaw(MonoMethod* method, MonoObject* self, void** arguments) {
    MonoMethod* target = self ? mono_object_get_virtual_method(self, method) : method;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(target ? target : method, self, arguments, &exception);
    check(exception);
    return result;
}

// Searches the class first and then each base class, so a matching method of a derived class wins
// over one it inherits. Parameter types are compared as exact runtime type-name strings, in order,
// and the static flag must match too.
MonoMethod* findMethod(MonoClass* klass, std::string_view name,
                       const std::vector<std::string>& parameterTypes, bool isStatic) {
    for (MonoClass* k = klass; k; k = mono_class_get_parent(k)) {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(k, &iterator)) {
            if (name != mono_method_get_name(method) || isStaticMethod(method) != isStatic)
                continue;
            MonoMethodSignature* signature = mono_method_signature(method);
            if (mono_signature_get_param_count(signature) != parameterTypes.size())
                continue;
            void* parameters = nullptr;
            bool same = true;
            for (const std::string& expected : parameterTypes)
                if (typeName(mono_signature_get_params(signature, &parameters)) != expected) {
                    same = false;
                    break;
                }
            if (same)
                return method;
        }
    }
    // Lists the wanted parameter types separated by ", " for the error message, for example
    // "System.Int32, System.String".
    std::string wanted;
    for (const std::string& type : parameterTypes)
        wanted += (wanted.empty() ? "" : ", ") + type;
    throw EClrException("Method '" + className(klass) + "." + std::string(name) + "(" + wanted +
                            ")' not found",
                        "System.MissingMethodException");
}

} // namespace mono

// ---------------------------------------------------------------------------------------------
// ClrHost

void ClrHost::setRuntimeDirectory(const std::filesystem::path& folder) {
    // Before the runtime starts any folder is accepted; after it starts, only the folder already
    // in use is accepted, which changes nothing.
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    if (rt.domain.load() && folder != rt.assemblies)
        throw EClrException("The .NET runtime has already started from " + rt.assemblies.string());
    rt.assemblies = folder;
}

std::filesystem::path ClrHost::runtimeDirectory() {
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    return rt.assemblies;
}

// Only an absolute path is stored; once the SDK is loaded, only the path it was loaded from is
// accepted again.
void ClrHost::setSdkAssemblyPath(const std::filesystem::path& absolutePath) {
    if (!absolutePath.is_absolute())
        throw EClrException("The SDK assembly must be given by an absolute path: " + absolutePath.string());
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    if (rt.sdkImage && absolutePath != rt.loadedSdkPath)
        throw EClrException("The SDK assembly has already been loaded from " + rt.loadedSdkPath.string());
    rt.sdkPath = absolutePath;
}

std::filesystem::path ClrHost::sdkAssemblyPath() {
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    // An empty configured path means the default one beside the library.
    return rt.sdkPath.empty() ? defaultSdkAssemblyPath() : rt.sdkPath;
}

// dladdr on one of this library's own functions yields the file it was loaded from. The path is
// resolved with weakly_canonical where possible and with absolute when that fails, and CIS.dll is
// expected in the same folder.
std::filesystem::path ClrHost::defaultSdkAssemblyPath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ClrHost::defaultSdkAssemblyPath), &info) || !info.dli_fname)
        throw EClrException("The folder of the companion library cannot be found");
    std::error_code ec;
    const std::filesystem::path library = std::filesystem::weakly_canonical(info.dli_fname, ec);
    return (ec ? std::filesystem::absolute(info.dli_fname) : library).parent_path() / "CIS.dll";
}

// Starts the runtime if needed and attaches the calling thread.
void ClrHost::start() {
    mono::enter();
}

bool ClrHost::isStarted() {
    return runtime().domain.load() != nullptr;
}

// Starts the runtime first if needed; a failure throws and leaves the SDK unloaded.
void ClrHost::loadSdkAssembly() {
    sdkImage();
}

bool ClrHost::isSdkAssemblyLoaded() {
    Runtime& rt = runtime();
    std::lock_guard lock(rt.mutex);
    return rt.sdkImage != nullptr;
}

// Looks the type up through findClass, so an unknown name throws a TypeLoadException. Three passes
// over the class's own members, not its base classes, fill in constructors, methods and
// properties.
ClrTypeInfo ClrHost::describeType(std::string_view typeName) {
    MonoClass* klass = mono::findClass(typeName);
    ClrTypeInfo info;
    info.fullName = mono::className(klass);
    if (MonoClass* parent = mono_class_get_parent(klass))
        info.baseTypeName = mono::className(parent);
    info.isAbstract = (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        if (std::string_view(mono_method_get_name(method)) == ".ctor" && isPublic(method) &&
            mono_signature_get_param_count(mono_method_signature(method)) == 0)
            info.hasPublicParameterlessConstructor = true;
    iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator)) {
        const uint32_t flags = mono_method_get_flags(method, nullptr);
        // Public methods only; methods with the special-name flag, such as property accessors, are
        // left out so they are not listed as ordinary methods.
        if (!isPublic(method) || (flags & MONO_METHOD_ATTR_SPECIAL_NAME))
            continue;
        ClrMethodInfo m;
        m.name = mono_method_get_name(method);
        MonoMethodSignature* signature = mono_method_signature(method);
        void* parameters = nullptr;
        while (MonoType* type = mono_signature_get_params(signature, &parameters))
            m.parameterTypes.push_back(mono::typeName(type));
        m.returnType = mono::typeName(mono_signature_get_return_type(signature));
        m.isStatic = isStaticMethod(method);
        info.methods.push_back(std::move(m));
    }
    iterator = nullptr;
    while (MonoProperty* property = mono_class_get_properties(klass, &iterator)) {
        MonoMethod* getter = mono_property_get_get_method(property);
        MonoMethod* setter = mono_property_get_set_method(property);
        MonoMethod* any = getter ? getter : setter;
        // Static properties are skipped; a property is listed when at least one of its accessors
        // is public. A property with only a setter takes its type from the setter's first
        // parameter.
        if (!any || isStaticMethod(any) || (!isPublic(getter) && !isPublic(setter)))
            continue;
        ClrPropertyInfo p;
        p.name = mono_property_get_name(property);
        if (getter) {
            p.typeName = mono::typeName(mono_signature_get_return_type(mono_method_signature(getter)));
        } else {
            void* parameters = nullptr;
            p.typeName =
                mono::typeName(mono_signature_get_params(mono_method_signature(setter), &parameters));
        }
        // A non-public accessor counts as absent, so a property with a private setter is reported
        // as read-only.
        p.canRead = isPublic(getter);
        p.canWrite = isPublic(setter);
        info.properties.push_back(std::move(p));
    }
    return info;
}

// Both names go through findClass, so either being unknown throws a TypeLoadException instead of
// returning false.
bool ClrHost::isAssignable(std::string_view toType, std::string_view fromType) {
    return mono_class_is_assignable_from(mono::findClass(toType), mono::findClass(fromType));
}

// Collects the oldest generation, which covers all younger ones; enter first ensures the runtime
// runs and this thread is attached.
void ClrHost::collectGarbage() {
    mono::enter();
    mono_gc_collect(mono_gc_max_generation());
}

} // namespace kv

#pragma once

#include "bridge/tolvaneexport.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// What the host can tell of a .NET type by reflection.
struct ClrPropertyInfo {
    std::string name;
    std::string typeName;  // as the runtime names it: "System.Nullable<System.Int32>", "SDK.DataModel.X[]"
    bool canRead = false;  // a public getter
    bool canWrite = false; // a public setter
};

struct ClrMethodInfo {
    std::string name;
    std::vector<std::string> parameterTypes; // as the runtime names them, in order
    std::string returnType;                  // "System.Void" for none
    bool isStatic = false;
};

struct ClrTypeInfo {
    std::string fullName;
    std::string baseTypeName; // empty for System.Object
    bool isAbstract = false;
    bool hasPublicParameterlessConstructor = false;
    std::vector<ClrPropertyInfo> properties; // public instance properties declared by the type itself
    std::vector<ClrMethodInfo> methods;      // public methods declared by the type itself, accessors and
                                             // constructors left out
};

// The process's one .NET runtime (Mono), started lazily on first use and never shut down, and the
// SDK assembly that it loads by absolute path. Every entry into the host attaches the calling
// thread to the runtime.
class TOLVANE_API ClrHost {
public:
    // The folder of the runtime's assemblies, under which its core library lies
    // (<folder>/mono/4.5/mscorlib.dll). Another folder once the runtime has started is an error.
    static void setRuntimeDirectory(const std::filesystem::path& folder);
    static std::filesystem::path runtimeDirectory();

    // Where the SDK assembly is loaded from: the configured absolute path, else CIS.dll beside
    // this library. A relative path is refused: the assembly is never looked for in the current
    // folder. Another path once the assembly has been loaded is an error.
    static void setSdkAssemblyPath(const std::filesystem::path& absolutePath);
    static std::filesystem::path sdkAssemblyPath();
    static std::filesystem::path defaultSdkAssemblyPath();

    // Starts the runtime now (otherwise the first use does). A missing core library is an
    // EClrException, and the runtime stays unstarted so that a later call may try again.
    static void start();
    static bool isStarted();

    // Loads the SDK assembly now (otherwise the first look-up of one of its types does).
    static void loadSdkAssembly();
    static bool isSdkAssemblyLoaded();

    static ClrTypeInfo describeType(std::string_view typeName);
    // Whether a value of type `fromType` may stand where `toType` is expected.
    static bool isAssignable(std::string_view toType, std::string_view fromType);

    // A full collection; lets a caller check that nothing depends on objects staying in place.
    static void collectGarbage();
};

} // namespace kv

#pragma once

// The exports of libTolvane that the program calls, bound when the program is loaded: the
// program cannot start without a library that offers every one of them.

#include <string_view>
#include <vector>

namespace kv {

struct NationalImport {
    std::string_view name;
    const void* address;
};

// Every export of libTolvane that the program imports, by name; empty when Tolvane was built
// without the .NET host (and so without its exports).
const std::vector<NationalImport>& nationalImports();

} // namespace kv

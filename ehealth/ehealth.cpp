#include "ehealth/ehealth.h"

#include "core/ui/openers.h"
#include "ehealth/internal/nationalimports.h"

namespace kv {

// The exports of libTolvane that the program calls are bound with the program when it loads.
[[gnu::used]] static const auto bindNationalImports = &nationalImports;

void registerEHealthForms(FormRegistry& /*forms*/) {
    // No window of this module is built yet: the catalogue shows stand-ins for them.
}

} // namespace kv

#include "finance/finance.h"

#include "core/ui/openers.h"

namespace kv {

void registerFinanceForms(FormRegistry& /*forms*/) {
    // No window of this module is built yet: the catalogue shows stand-ins for them.
}

} // namespace kv

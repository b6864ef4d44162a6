#include "receptionforms/receptionforms.h"

#include "core/ui/openers.h"

namespace kv {

void registerReceptionFormsForms(FormRegistry& /*forms*/) {
    // No window of this module is built yet: the catalogue shows stand-ins for them.
}

} // namespace kv

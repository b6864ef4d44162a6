#include "persons/persons.h"

#include "core/ui/openers.h"

namespace kv {

void registerPersonsForms(FormRegistry& /*forms*/) {
    // No window of this module is built yet: the catalogue shows stand-ins for them.
}

} // namespace kv

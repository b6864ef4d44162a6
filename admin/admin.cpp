#include "admin/admin.h"

#include "core/ui/openers.h"

namespace kv {

void registerAdminForms(FormRegistry& /*forms*/) {
    // No window of this module is built yet: the catalogue shows stand-ins for them.
}

} // namespace kv

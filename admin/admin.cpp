#include "admin/admin.h"

#include "admin/internal/newuser_f.h"
#include "core/ui/openers.h"

namespace kv {

void registerAdminForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tnew_user_f"),
              [](QWidget* parent) -> QWidget* { return new Tnew_user_f(parent); });
}

} // namespace kv

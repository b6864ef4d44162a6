#include "admin/admin.h"

#include "admin/internal/applicationsettings_f.h"

#include "core/ui/openers.h"

namespace kv {

void registerAdminForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tapplication_settings_f"),
              [](QWidget* parent) -> QWidget* { return new Tapplication_settings_f(parent); });
}

} // namespace kv

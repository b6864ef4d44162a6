/*
 * Registers each of the module's seven dialog classes with the form registry under a string key
 * equal to its class name. Each key is paired with a factory that builds a new instance parented
 * to the given widget, so a window can be opened by its key alone.
 */
#include "admin/admin.h"

#include "admin/internal/applicationsettings_f.h"
#include "admin/internal/combobox_f.h"
#include "admin/internal/newuser_f.h"
#include "admin/internal/secondpassword_f.h"
#include "admin/internal/userpermission_f.h"
#include "admin/internal/users_f.h"
#include "admin/internal/userschangepassword_f.h"
#include "core/ui/openers.h"

namespace kv {

// Keys are plain strings rather than anything taken from the class, so renaming a class leaves its
// key as it was.
void registerAdminForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tusers_f"), [](QWidget* parent) -> QWidget* { return new Tusers_f(parent); });
    forms.add(QStringLiteral("Tnew_user_f"),
              [](QWidget* parent) -> QWidget* { return new Tnew_user_f(parent); });
    forms.add(QStringLiteral("Tusers_change_password_f"),
              [](QWidget* parent) -> QWidget* { return new Tusers_change_password_f(parent); });
    forms.add(QStringLiteral("Tsecond_password_f"),
              [](QWidget* parent) -> QWidget* { return new Tsecond_password_f(parent); });
    forms.add(QStringLiteral("Tapplication_settings_f"),
              [](QWidget* parent) -> QWidget* { return new Tapplication_settings_f(parent); });
    forms.add(QStringLiteral("Tcombobox_f"),
              [](QWidget* parent) -> QWidget* { return new Tcombobox_f(parent); });
    forms.add(QStringLiteral("Tuser_permission_f"),
              [](QWidget* parent) -> QWidget* { return new Tuser_permission_f(parent); });
}

} // namespace kv

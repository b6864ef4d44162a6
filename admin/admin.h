#pragma once

// The module's only public header: users, roles and permissions, passwords, application settings and base
// tables.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerAdminForms(FormRegistry& forms);

} // namespace kv

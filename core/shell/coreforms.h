#pragma once

namespace kv {

class FormRegistry;

// Registers the windows that the core itself builds: the launcher, the
// dashboard, the form builder, the log window, the configuration editor, the
// confirmation dialog, the profile page, the About box, the ticket window and
// the shared pickers.
void registerCoreForms(FormRegistry& forms);

} // namespace kv

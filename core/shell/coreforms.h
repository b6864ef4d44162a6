#pragma once

namespace kv {

class FormRegistry;

// Registers the windows that the core itself builds: the launcher, the
// dashboard, the form builder, the log window, the configuration editor and
// the confirmation dialog.
void registerCoreForms(FormRegistry& forms);

} // namespace kv

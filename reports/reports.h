#pragma once

// The module's only public header: the report window and batch operations.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerReportsForms(FormRegistry& forms);

} // namespace kv

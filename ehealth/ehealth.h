#pragma once

// The module's only public header: the exchange with the national e-health service and the insurers.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerEHealthForms(FormRegistry& forms);

} // namespace kv

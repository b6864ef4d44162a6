#pragma once

// The module's only public header: the person list and search, the person record and registration, person
// sub-sets.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerPersonsForms(FormRegistry& forms);

} // namespace kv

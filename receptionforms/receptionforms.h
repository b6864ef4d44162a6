#pragma once

// The module's only public header: the other reception windows.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerReceptionFormsForms(FormRegistry& forms);

} // namespace kv

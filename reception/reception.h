#pragma once

// The module's only public header: the reception editor: rows, pricing, shares, checks and saving.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerReceptionForms(FormRegistry& forms);

} // namespace kv

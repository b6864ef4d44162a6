#pragma once

// The module's only public header: the reception desk and its lists.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerDeskForms(FormRegistry& forms);

} // namespace kv

#pragma once

// The module's only public header: the dental chart, treatment plans, the dental laboratory and the examinations.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerDentalForms(FormRegistry& forms);

} // namespace kv

#pragma once

// The module's only public header: electronic prescriptions.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerEPrescriptionForms(FormRegistry& forms);

} // namespace kv

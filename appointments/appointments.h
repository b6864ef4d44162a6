#pragma once

// The module's only public header: the appointment book and its dialogs.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerAppointmentsForms(FormRegistry& forms);

} // namespace kv

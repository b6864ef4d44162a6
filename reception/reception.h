#pragma once

// The module's only public header: the reception editor: rows, pricing, shares, checks and saving.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerReceptionForms(FormRegistry& forms);

// What a window hands the reception editor just before it opens it.
struct ReceptionHandOff {
    // The stored reception to open; 0 opens a new reception of the chosen
    // person. The editor sets it back to 0 when it saves and when it closes.
    int id_hdr_to_edit = 0;
};
ReceptionHandOff& receptionHandOff();

} // namespace kv

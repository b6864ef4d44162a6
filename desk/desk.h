#pragma once

#include "core/base/money.h"

#include <QString>

// The module's only public header: the reception desk, its row dialogs and the
// values it hands the windows it opens.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerDeskForms(FormRegistry& forms);

// The desk's current person and the cash box's remembered keys. They belong to
// the program run, not to the window: closing and opening the desk keeps them.
struct DeskState {
    int desk_cp = 0;     // the person shown on the desk; 0 or less: none
    QString desk_np;     // that person's display name; empty: none
    int selected_num = 0; // file number of the person last chosen in a desk grid
    int desk_id_deposit = 0;
    int desk_id_hdr = 0;       // the current visit (also the report tabs' id_hdr)
    int desk_id_reception = 0; // the current reception row (also the report tabs' id_reception)
    int desk_ref_row = 0;      // the reception reference of the receptions grid's row, taken when a page shows
};
DeskState& deskState();

// What the desk hands the row dialogs (and the cash box and the laboratory edit)
// just before it opens them: the reception row and its values.
struct DeskHandOff {
    int selected_id_hdr = 0;
    int selected_id_reception = 0;
    int selected_id_deposit = 0; // the cash box's deposit of the last return or settlement record
    int selected_cp_den_lab = 0; // the laboratory of the row
    Money selected_a_lab;        // the row's laboratory amount
    double selected_expert_perc = 0;
    double selected_expert_ser_perc = 0;
    double selected_technician_perc = 0;
    double selected_technician_ser_perc = 0;
};
DeskHandOff& deskHandOff();

} // namespace kv

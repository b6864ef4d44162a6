#include "dental/dental.h"

#include "core/base/interaction.h"
#include "core/session/permissions.h"
#include "core/ui/openers.h"
#include "dental/internal/den_lab_f.h"
#include "dental/internal/den_lab_update_f.h"
#include "dental/internal/dental_chart_f.h"
#include "dental/internal/tooth_number_f.h"
#include "dental/internal/tplan_f.h"
#include "desk/desk.h"

namespace kv {

void registerDentalForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tdental_chart_f"),
              [](QWidget* parent) -> QWidget* { return new Tdental_chart_f(parent); });
    forms.add(QStringLiteral("Tden_lab_f"),
              [](QWidget* parent) -> QWidget* { return new Tden_lab_f(parent); });
    // The desk's row dialog: the row, its laboratory and amount as the desk handed them over.
    forms.add(QStringLiteral("Tden_lab_update_f"), [](QWidget* parent) -> QWidget* {
        const DeskHandOff& h = deskHandOff();
        LabEditRow row;
        row.cp = deskState().desk_cp;
        row.id_hdr = h.selected_id_hdr;
        row.id_reception = h.selected_id_reception;
        row.cp_den_lab = h.selected_cp_den_lab;
        row.a_lab = h.selected_a_lab;
        return new Tden_lab_update_f(row, parent);
    });
    forms.add(QStringLiteral("Ttooth_number_f"),
              [](QWidget* parent) -> QWidget* { return new Ttooth_number_f(parent); });
    // The plans open only for holders of their code, whichever window asks for them.
    forms.add(QStringLiteral("Ttplan_f"), [](QWidget* parent) -> QWidget* {
        if (!hasPermission(1062)) {
            interaction().showMessage(noPermissionMessage(1062));
            return nullptr;
        }
        return new Ttplan_f(parent);
    });
}

} // namespace kv

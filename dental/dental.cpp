#include "dental/dental.h"

#include "core/base/interaction.h"
#include "core/session/permissions.h"
#include "core/ui/openers.h"
#include "dental/internal/checkup_f.h"
#include "dental/internal/den_lab_f.h"
#include "dental/internal/den_lab_update_f.h"
#include "dental/internal/exam_2_f.h"
#include "dental/internal/exam_a_f.h"
#include "dental/internal/examiniation_1_f.h"
#include "dental/internal/dental_chart_f.h"
#include "dental/internal/tooth_number_f.h"
#include "dental/internal/tplan_f.h"
#include "desk/desk.h"

namespace kv {

void registerDentalForms(FormRegistry& forms) {
    // The check-up opens only for holders of its code, whichever window asks for it.
    forms.add(QStringLiteral("Tcheckup_f"), [](QWidget* parent) -> QWidget* {
        if (!hasPermission(1031)) {
            interaction().showMessage(noPermissionMessage(1031));
            return nullptr;
        }
        return new Tcheckup_f(parent);
    });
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
    forms.add(QStringLiteral("Texam_2_f"), [](QWidget* parent) -> QWidget* { return new Texam_2_f(parent); });
    // The questionnaire opens only for holders of its code, whichever window asks for it.
    forms.add(QStringLiteral("Texam_a_f"), [](QWidget* parent) -> QWidget* {
        if (!hasPermission(1061)) {
            interaction().showMessage(noPermissionMessage(1061));
            return nullptr;
        }
        return new Texam_a_f(parent);
    });
    forms.add(QStringLiteral("TExaminiation_1_F"),
              [](QWidget* parent) -> QWidget* { return new TExaminiation_1_F(parent); });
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

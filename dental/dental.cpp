#include "dental/dental.h"

#include "core/base/interaction.h"
#include "core/session/permissions.h"
#include "core/ui/openers.h"
#include "dental/internal/den_lab_f.h"
#include "dental/internal/dental_chart_f.h"
#include "dental/internal/tooth_number_f.h"
#include "dental/internal/tplan_f.h"

namespace kv {

void registerDentalForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tdental_chart_f"),
              [](QWidget* parent) -> QWidget* { return new Tdental_chart_f(parent); });
    forms.add(QStringLiteral("Tden_lab_f"), [](QWidget* parent) -> QWidget* { return new Tden_lab_f(parent); });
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

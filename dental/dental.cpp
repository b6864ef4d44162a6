#include "dental/dental.h"

#include "core/ui/openers.h"
#include "dental/internal/dental_chart_f.h"
#include "dental/internal/tooth_number_f.h"

namespace kv {

void registerDentalForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tdental_chart_f"),
              [](QWidget* parent) -> QWidget* { return new Tdental_chart_f(parent); });
    forms.add(QStringLiteral("Ttooth_number_f"),
              [](QWidget* parent) -> QWidget* { return new Ttooth_number_f(parent); });
}

} // namespace kv

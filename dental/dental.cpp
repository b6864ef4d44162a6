#include "dental/dental.h"

#include "core/ui/openers.h"
#include "dental/internal/dental_chart_f.h"

namespace kv {

void registerDentalForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tdental_chart_f"),
              [](QWidget* parent) -> QWidget* { return new Tdental_chart_f(parent); });
}

} // namespace kv

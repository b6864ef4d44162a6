#include "appointments/appointments.h"

#include "appointments/internal/timeing_cansel_f.h"
#include "appointments/internal/timeing_f.h"
#include "appointments/internal/timeing_insert_edit_f.h"
#include "core/ui/openers.h"

namespace kv {

void registerAppointmentsForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Ttimeing_f"), [](QWidget* parent) -> QWidget* { return new Ttimeing_f(parent); });
    forms.add(QStringLiteral("Ttimeing_insert_edit_f"),
              [](QWidget* parent) -> QWidget* { return new Ttimeing_insert_edit_f(parent); });
    forms.add(QStringLiteral("Ttimeing_cansel_f"),
              [](QWidget* parent) -> QWidget* { return new Ttimeing_cansel_f(parent); });
}

} // namespace kv

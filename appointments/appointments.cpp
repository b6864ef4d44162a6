/*
 * Adds the module's five windows to the form registry, each under its class name with a factory
 * that creates it under the parent it is given.
 */
#include "appointments/appointments.h"

#include "appointments/internal/all_time_f.h"
#include "appointments/internal/timeing_cansel_f.h"
#include "appointments/internal/timeing_expert_restriction_f.h"
#include "appointments/internal/timeing_f.h"
#include "appointments/internal/timeing_insert_edit_f.h"
#include "core/ui/openers.h"

namespace kv {

void registerAppointmentsForms(FormRegistry& forms) {
    // The explicit QWidget* return type gives every factory lambda the same signature, whatever
    // class it builds.
    forms.add(QStringLiteral("Ttimeing_f"), [](QWidget* parent) -> QWidget* { return new Ttimeing_f(parent); });
    forms.add(QStringLiteral("Ttimeing_insert_edit_f"),
              [](QWidget* parent) -> QWidget* { return new Ttimeing_insert_edit_f(parent); });
    // The registered name must match the class name exactly as spelled, since windows are opened
    // by this text.
    forms.add(QStringLiteral("Ttimeing_cansel_f"),
              [](QWidget* parent) -> QWidget* { return new Ttimeing_cansel_f(parent); });
    forms.add(QStringLiteral("Ttimeing_expert_restriction_f"),
              [](QWidget* parent) -> QWidget* { return new Ttimeing_expert_restriction_f(parent); });
    forms.add(QStringLiteral("Tall_time_f"), [](QWidget* parent) -> QWidget* { return new Tall_time_f(parent); });
}

} // namespace kv

/*
 * Holds the process-wide ReceptionHandOff in a function-local static and registers the reception
 * editor's form factory under its class name.
 */
#include "reception/reception.h"

#include "core/ui/openers.h"
#include "reception/internal/reception_0_ui_f.h"

namespace kv {

ReceptionHandOff& receptionHandOff() {
    static ReceptionHandOff handOff;
    return handOff;
}

void registerReceptionForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Treception_0_ui_f"),
              [](QWidget* parent) -> QWidget* { return new Treception_0_ui_f(parent); });
}

} // namespace kv

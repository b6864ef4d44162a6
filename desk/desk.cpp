/*
 * Keeps the desk's run-wide state and hand-off values as function-local statics, built on first
 * use and shared by every caller of these accessors. Also registers the five desk windows with the
 * form registry under their class names; each factory creates a new window over the given parent.
 */
#include "desk/desk.h"

#include "core/ui/openers.h"
#include "desk/internal/deposit_reception_f.h"
#include "desk/internal/reception_0_f.h"
#include "desk/internal/rowdialogs.h"

namespace kv {

DeskState& deskState() {
    static DeskState state;
    return state;
}

DeskHandOff& deskHandOff() {
    static DeskHandOff handOff;
    return handOff;
}

void registerDeskForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Treception_0_f"),
              [](QWidget* parent) -> QWidget* { return new Treception_0_f(parent); });
    forms.add(QStringLiteral("Tdeposit_reception_f"),
              [](QWidget* parent) -> QWidget* { return new Tdeposit_reception_f(parent); });
    forms.add(QStringLiteral("Tdiscount_f"),
              [](QWidget* parent) -> QWidget* { return new Tdiscount_f(parent); });
    forms.add(QStringLiteral("Tdiffer_f"), [](QWidget* parent) -> QWidget* { return new Tdiffer_f(parent); });
    forms.add(QStringLiteral("Tupdate_percentage_reception_f"),
              [](QWidget* parent) -> QWidget* { return new Tupdate_percentage_reception_f(parent); });
}

} // namespace kv

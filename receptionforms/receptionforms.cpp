/*
 * Registers the reception module's three windows with the form registry. Each entry pairs the name
 * that callers open the window by with a factory that creates a new window under the given parent.
 */
#include "receptionforms/receptionforms.h"

#include "core/ui/openers.h"
#include "receptionforms/internal/reception_1_f.h"
#include "receptionforms/internal/reception_2_f.h"
#include "receptionforms/internal/reception_all_f.h"

namespace kv {

void registerReceptionFormsForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Treception_all_f"),
              [](QWidget* parent) -> QWidget* { return new Treception_all_f(parent); });
    forms.add(QStringLiteral("TReception_1_F"),
              [](QWidget* parent) -> QWidget* { return new TReception_1_F(parent); });
    forms.add(QStringLiteral("Treception_2_f"),
              [](QWidget* parent) -> QWidget* { return new Treception_2_f(parent); });
}

} // namespace kv

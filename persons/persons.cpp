#include "persons/persons.h"

#include "core/ui/openers.h"
#include "persons/internal/personregister_f.h"

namespace kv {

void registerPersonsForms(FormRegistry& forms) {
    forms.add(QStringLiteral("TPerson_Register_F"),
              [](QWidget* parent) -> QWidget* { return new TPerson_Register_F(parent); });
}

} // namespace kv

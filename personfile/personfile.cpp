#include "personfile/personfile.h"

#include "core/ui/openers.h"
#include "personfile/internal/person_file_f.h"

namespace kv {

void registerPersonFileForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tperson_file_f"),
              [](QWidget* parent) -> QWidget* { return new Tperson_file_f(parent); });
}

} // namespace kv

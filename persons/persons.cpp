/*
 * Makes the person windows available by name: each window's class name is registered with a
 * factory that creates a new instance under the parent it receives. The registry's callers then
 * open these windows by these names without depending on the window headers.
 */
#include "persons/persons.h"

#include "core/ui/openers.h"
#include "persons/internal/per_f.h"
#include "persons/internal/per_ui_fast_f.h"
#include "persons/internal/per_sub_f.h"
#include "persons/internal/perdescr_f.h"
#include "persons/internal/perinsertedit_f.h"
#include "persons/internal/pernumbranch_f.h"
#include "persons/internal/personregister_f.h"

namespace kv {

void registerPersonsForms(FormRegistry& forms) {
    forms.add(QStringLiteral("TPer_F"), [](QWidget* parent) -> QWidget* { return new TPer_F(parent); });
    forms.add(QStringLiteral("Tper_insert_edit_f"),
              [](QWidget* parent) -> QWidget* { return new Tper_insert_edit_f(parent); });
    forms.add(QStringLiteral("Tper_descr_f"), [](QWidget* parent) -> QWidget* { return new Tper_descr_f(parent); });
    forms.add(QStringLiteral("Tper_num_branch_f"),
              [](QWidget* parent) -> QWidget* { return new Tper_num_branch_f(parent); });
    forms.add(QStringLiteral("TPerson_Register_F"),
              [](QWidget* parent) -> QWidget* { return new TPerson_Register_F(parent); });
    forms.add(QStringLiteral("Tper_ui_fast_f"),
              [](QWidget* parent) -> QWidget* { return new Tper_ui_fast_f(parent); });
    forms.add(QStringLiteral("Tper_sub_f"), [](QWidget* parent) -> QWidget* { return new Tper_sub_f(parent); });
}

} // namespace kv

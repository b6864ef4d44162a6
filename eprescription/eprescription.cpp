/*
 * Adds the module's two windows to the form registry, each under its name string with a factory
 * that builds it on the parent it is given.
 */
#include "eprescription/eprescription.h"

#include "core/ui/openers.h"
#include "eprescription/internal/tamin_f.h"
#include "eprescription/internal/test_f.h"

namespace kv {

void registerEPrescriptionForms(FormRegistry& forms) {
    forms.add(QStringLiteral("T_1060_tamin_f"), [](QWidget* parent) -> QWidget* { return new T_1060_tamin_f(parent); });
    forms.add(QStringLiteral("Ttest_f"), [](QWidget* parent) -> QWidget* { return new Ttest_f(parent); });
}

} // namespace kv

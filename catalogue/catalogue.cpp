#include "catalogue/catalogue.h"

#include "catalogue/internal/insura_ceiling_f.h"
#include "catalogue/internal/insura_f.h"
#include "catalogue/internal/ser_c_f.h"
#include "catalogue/internal/service_cost_f.h"
#include "catalogue/internal/service_f.h"
#include "core/ui/openers.h"

namespace kv {

void registerCatalogueForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tservice_f"),
              [](QWidget* parent) -> QWidget* { return new Tservice_f(parent); });
    forms.add(QStringLiteral("Tinsura_ceiling_f"),
              [](QWidget* parent) -> QWidget* { return new Tinsura_ceiling_f(parent); });
    forms.add(QStringLiteral("Tservice_cost_f"),
              [](QWidget* parent) -> QWidget* { return new Tservice_cost_f(parent); });
    forms.add(QStringLiteral("Tinsura_f"), [](QWidget* parent) -> QWidget* { return new Tinsura_f(parent); });
    forms.add(QStringLiteral("Tser_c_f"), [](QWidget* parent) -> QWidget* { return new Tser_c_f(parent); });
}

} // namespace kv

/*
 * Registers each catalogue window class with the form registry under its class name, each entry a
 * factory lambda that builds the window with the given parent. It also exposes the goods code that
 * the warehouse hand-off state last stored. Registration has to run before any of these windows
 * can be opened by name through the registry.
 */
#include "catalogue/catalogue.h"

#include "catalogue/internal/consumption_formula_f.h"
#include "catalogue/internal/insura_ceiling_f.h"
#include "catalogue/internal/insura_f.h"
#include "catalogue/internal/insura_introduction_letter_f.h"
#include "catalogue/internal/ser_c_f.h"
#include "catalogue/internal/ser_restriction_f.h"
#include "catalogue/internal/service_cost_f.h"
#include "catalogue/internal/service_f.h"
#include "catalogue/internal/warehouserules.h"
#include "catalogue/internal/warehouses_f.h"
#include "catalogue/internal/warehouses_ui_f.h"
#include "core/ui/openers.h"

namespace kv {

// Each factory returns a new window as a plain QWidget pointer parented to the given widget. With
// a non-null parent, Qt's parent ownership deletes the window along with its parent.
void registerCatalogueForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tservice_f"),
              [](QWidget* parent) -> QWidget* { return new Tservice_f(parent); });
    forms.add(QStringLiteral("Tinsura_ceiling_f"),
              [](QWidget* parent) -> QWidget* { return new Tinsura_ceiling_f(parent); });
    forms.add(QStringLiteral("Tinsura_introduction_letter_f"),
              [](QWidget* parent) -> QWidget* { return new Tinsura_introduction_letter_f(parent); });
    forms.add(QStringLiteral("Tser_restriction_f"),
              [](QWidget* parent) -> QWidget* { return new Tser_restriction_f(parent); });
    forms.add(QStringLiteral("T_1053_consumption_formula_f"),
              [](QWidget* parent) -> QWidget* { return new T_1053_consumption_formula_f(parent); });
    forms.add(QStringLiteral("Twarehouses_f"),
              [](QWidget* parent) -> QWidget* { return new Twarehouses_f(parent); });
    forms.add(QStringLiteral("Twarehouses_ui_f"),
              [](QWidget* parent) -> QWidget* { return new Twarehouses_ui_f(parent); });
    forms.add(QStringLiteral("Tservice_cost_f"),
              [](QWidget* parent) -> QWidget* { return new Tservice_cost_f(parent); });
    forms.add(QStringLiteral("Tinsura_f"), [](QWidget* parent) -> QWidget* { return new Tinsura_f(parent); });
    forms.add(QStringLiteral("Tser_c_f"), [](QWidget* parent) -> QWidget* { return new Tser_c_f(parent); });
}

// Reads one field of the shared hand-off state that the warehouse window fills, returning whatever
// was stored there last.
int warehouseSelectedCs() {
    return warehouseHandOff().selected_cs;
}

} // namespace kv

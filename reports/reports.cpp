/*
 * Adds the report window and the batch operations window to the form registry under their class
 * names, each created with the parent it is given.
 */
#include "reports/reports.h"

#include "core/ui/openers.h"
#include "reports/internal/do_operation_f.h"
#include "reports/internal/report_1_f.h"

namespace kv {

void registerReportsForms(FormRegistry& forms) {
    forms.add(QStringLiteral("TReport_1_F"), [](QWidget* parent) -> QWidget* { return new TReport_1_F(parent); });
    forms.add(QStringLiteral("Tdo_operation_f"),
              [](QWidget* parent) -> QWidget* { return new Tdo_operation_f(parent); });
}

} // namespace kv

#include "core/shell/coreforms.h"

#include "core/shell/buttonlauncher.h"
#include "core/shell/configform.h"
#include "core/shell/dashboard.h"
#include "core/shell/formbuilder.h"
#include "core/shell/proglogform.h"
#include "core/ui/confirmdialog.h"
#include "core/ui/openers.h"

#include <QMdiArea>

namespace kv {

void registerCoreForms(FormRegistry& forms) {
    // The module windows below place themselves in the frame they are given.
    forms.add(QStringLiteral("Tbutton_f"),
              [](QWidget* parent) -> QWidget* { return new Tbutton_f(qobject_cast<QMdiArea*>(parent)); });
    forms.add(QStringLiteral("Tdashboard_f"),
              [](QWidget* parent) -> QWidget* { return new Tdashboard_f(qobject_cast<QMdiArea*>(parent)); });
    forms.add(QStringLiteral("Tprog_log_f"),
              [](QWidget* parent) -> QWidget* { return new Tprog_log_f(qobject_cast<QMdiArea*>(parent)); });
    forms.add(QStringLiteral("Tform_builder_f"),
              [](QWidget* parent) -> QWidget* { return new Tform_builder_f(parent); });
    forms.add(QStringLiteral("Tconfig_f"), &makeConfigForm);
    forms.add(QStringLiteral("Tconfirm_showmessage_f"),
              [](QWidget* parent) -> QWidget* { return new Tconfirm_showmessage_f(QString(), parent); });
}

} // namespace kv

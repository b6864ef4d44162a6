/*
 * Maps each core window's class name to a factory that builds it on a given parent widget. Module
 * windows take the parent as an MDI area through qobject_cast, so a parent that is not an area, or
 * no parent, gives nullptr and the window is built without a child-window frame. Dialogs and
 * pickers take the parent as it is.
 */
#include "core/shell/coreforms.h"

#include "core/shell/aboutform.h"
#include "core/shell/buttonlauncher.h"
#include "core/shell/configform.h"
#include "core/shell/dashboard.h"
#include "core/shell/formbuilder.h"
#include "core/shell/profileform.h"
#include "core/shell/proglogform.h"
#include "core/shell/ticketingform.h"
#include "core/ui/branchshiftpicker.h"
#include "core/ui/confirmdialog.h"
#include "core/ui/markingpicker.h"
#include "core/ui/openers.h"
#include "core/ui/userpicker.h"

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
    // The configuration editor goes through makeConfigForm, so this entry yields nullptr when the
    // configuration file is missing, after the program has been told to end.
    forms.add(QStringLiteral("Tconfig_f"), &makeConfigForm);
    forms.add(QStringLiteral("Tconfirm_showmessage_f"),
              [](QWidget* parent) -> QWidget* { return new Tconfirm_showmessage_f(QString(), parent); });
    forms.add(QStringLiteral("TProfile_F"),
              [](QWidget* parent) -> QWidget* { return new TProfile_F(qobject_cast<QMdiArea*>(parent)); });
    forms.add(QStringLiteral("Tabout_f"), [](QWidget* parent) -> QWidget* { return new Tabout_f(parent); });
    forms.add(QStringLiteral("Tticketing_f"),
              [](QWidget* parent) -> QWidget* { return new Tticketing_f(parent); });
    // The shared pickers.
    forms.add(QStringLiteral("Texpert_f"), [](QWidget* parent) -> QWidget* { return new Texpert_f(parent); });
    forms.add(QStringLiteral("Tservice_select_f"),
              [](QWidget* parent) -> QWidget* { return new Tservice_select_f(parent); });
    forms.add(QStringLiteral("Tuser_select_f"),
              [](QWidget* parent) -> QWidget* { return new Tuser_select_f(parent); });
    forms.add(QStringLiteral("Tbranch_shift_select_f"),
              [](QWidget* parent) -> QWidget* { return new Tbranch_shift_select_f(parent); });
}

} // namespace kv

#pragma once

#include "core/base/money.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QCloseEvent;
class QMdiArea;
class QWidget;

namespace kv {

// ---- Where windows open and what is open

// The main window's child-window frame. Module windows open inside it; with no
// host they open as windows of their own. Dialogs centre on the host's window.
void setFormHost(QMdiArea* area);
QMdiArea* formHost();

// A form's open flag: on from its creation until it closes.
bool isFormOpen(const QString& formClass);
// The form's current instance, through which other windows reach its controls
// and tables; nullptr while it is not open.
QWidget* formInstance(const QString& formClass);

// ---- The catalogue of windows (forms.def)

enum class FormKind { ModuleWindow, Dialog };

struct OpenerEntry {
    QString opener;    // Show_...
    QString formClass; // T...
    FormKind kind;
    int code;         // the permission code that offers the window; 0: none
    bool opensByCode; // Open_Form_By_Permission_Code opens it for its code
    QString caption;  // the form's own caption
    void (*open)();   // the opener; nullptr for an opener that needs arguments
};

// Every row of the catalogue, in its order.
const QList<OpenerEntry>& openerTable();
const OpenerEntry* findOpener(const QString& openerName);
const OpenerEntry* findOpenerOfForm(const QString& formClass);

// ---- Windows that are built register how they are made

// Makes the form with the given parent (the child-window frame for a module
// window, the host's window or the caller for a dialog). A module window may
// place itself in the frame; a dialog should be a QDialog. A factory that
// returns nullptr opens nothing (it has told the user why).
using FormFactory = std::function<QWidget*(QWidget* parent)>;

// The factories of the windows that are built. A catalogue row without one
// opens as a stand-in of its kind.
class FormRegistry {
public:
    // Raises kv::Error for a window the catalogue lacks, one registered
    // already, or an empty factory: a mistake in a module's registration.
    void add(const QString& formClass, FormFactory factory);
    bool contains(const QString& formClass) const { return m_factories.contains(formClass); }
    FormFactory factory(const QString& formClass) const { return m_factories.value(formClass); }
    // Puts another factory in place of a window's (tests); an empty one leaves
    // the stand-in. Returns the factory it replaced.
    FormFactory replace(const QString& formClass, FormFactory factory);

private:
    QHash<QString, FormFactory> m_factories;
};

FormRegistry& formRegistry();
bool isFormRegistered(const QString& formClass);

// The two ways a form opens. A module window that is open already is only
// brought to the front; otherwise it is made, placed in the host and shown. A
// dialog is made, shown modally and freed; `parent` overrides the host's window.
void openModuleWindow(const QString& formClass);
void openDialog(const QString& formClass, QWidget* parent = nullptr,
                const std::function<void(QWidget*)>& beforeShow = {});

// Moves a window whose place lies off every screen (or, for a child window,
// outside the main window's frame) back onto it, keeping its size where it fits.
// A window whose title strip can still be reached stays where it is.
void keepOnScreen(QWidget* window);

// The close of a module window, called from its closeEvent: keeps its options
// through `keepOptions` (not while the program is ending), accepts the close,
// closes the MDI frame around it when the window closed itself, and reports a
// file that could not be written once the window is on its way out.
void closeModuleWindow(QWidget* window, QCloseEvent* event, const std::function<void()>& keepOptions = {});

// What a caller hands the deposit and cheque windows for a new record. The
// window takes it once: it starts one record, and later records start empty.
struct PaymentHandOff {
    int cp = 0;    // the person the record is for
    Money amount;  // the new record's amount, used when above 0
    int c_pay = 0; // payment kind (deposit only), used when above 0
    int c_bnk = 0; // bank account (deposit only), used when above 0
};

// The arguments of the openers that take any, kept for their windows to read.
struct OpenerArguments {
    int perInsertEditCp = 0;     // Show_per_insert_edit_f: the person, 0 or less a new one
    int timeingInsertEditId = 0; // Show_timeing_insert_edit_f: the slot key
    Money sendPosAmount;    // Show_send_pos_f: the amount to charge; the window zeroes it once it has tried
    // Show_deposit_f, Show_cheque_f: the hand-off not yet taken by its window.
    std::optional<PaymentHandOff> depositPayment;
    std::optional<PaymentHandOff> chequePayment;
};
OpenerArguments& openerArguments();
// The deposit or cheque window takes its waiting hand-off: nothing when there is none.
std::optional<PaymentHandOff> takePaymentHandOff(const QString& formClass);

// Tells a deposit or cheque window that is open already that a hand-off waits
// for it (a window that opens takes it while it is shown).
class HandOffNotice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void handedOff(const QString& formClass);
};
HandOffNotice& handOffNotice();

// The teeth the tooth picker's OK took: trimmed texts, the count 0 when empty.
struct ToothNumbers {
    QString LNUM, UL, UR, LR, LL;
    int onum = 0;
};

// A cancellation reason: `code` is the row's c_combo (above 0), `rc` its
// national reason code (may be empty), `name` its n_combo.
struct CancelReason {
    int code = 0;
    QString rc;
    QString name;
};

// What the pickers hand back: each dialog writes its slot just before it closes
// with OK. Its opener empties the slot before it opens the dialog, so a stand-in
// or a dialog closed any other way answers nothing.
struct OpenerResults {
    std::optional<ToothNumbers> toothNumbers; // Show_tooth_number_f
    std::optional<CancelReason> cancelReason; // Show_timeing_cansel_f
};
OpenerResults& openerResults();

// ---- Permission codes

// " no permission    <code>  for user  "
QString noPermissionMessage(int code);
// The opener of a code that opens its window by code; nullptr for any other code.
using Opener = void (*)();
Opener openerOfPermissionCode(int code);
// The codes that open a window, in ascending order.
QList<int> permissionFormCodes();
// Opens the window of a code for the logged-in user: a code the user does not
// hold shows the no-permission message; a held code that opens no window does nothing.
void Open_Form_By_Permission_Code(int code);

// ---- The openers made from the catalogue

#define KV_FORM(opener, formClass, kind, code, byCode, caption) void opener();
#define KV_FORM_BY_HAND(opener, formClass, kind, code, byCode, caption)
#include "core/ui/forms.def"
#undef KV_FORM
#undef KV_FORM_BY_HAND

// ---- The openers written by hand (Show_Confirm_Message is in core/ui/confirmdialog.h)

// Asks for the second password first when the user has one; a wrong or
// cancelled one opens nothing.
void Show_Report_1_F();
// The configuration editor; with the configuration file missing it says so and ends the program.
void Show_config_f(QWidget* parent = nullptr);
// The legacy person editor at the top left corner; `flag` is not used.
void Show_per_insert_edit_f(int cp, bool flag);
// The one-slot editor reads the slot from the appointment book's values; `flag` is not used.
void Show_timeing_insert_edit_f(int id, bool flag);
void Show_ticketing_f(QWidget* parent = nullptr);

// The deposit and cheque windows. With a hand-off they keep it for the window,
// which starts one record with it; an open window is told through handOffNotice().
void Show_deposit_f();
void Show_deposit_f(const PaymentHandOff& handOff);
void Show_cheque_f();
void Show_cheque_f(const PaymentHandOff& handOff);
// The card-terminal window, which charges `amount` at once when it is set.
void Show_send_pos_f(Money amount = {});
// True when the picker closed with OK; the teeth are in openerResults().toothNumbers.
bool Show_tooth_number_f();
// The reason chosen; nothing when the picker closed without one.
std::optional<CancelReason> Show_timeing_cansel_f();

} // namespace kv

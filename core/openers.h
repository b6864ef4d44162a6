#pragma once

#include <QList>
#include <QString>
#include <functional>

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

// ---- Windows that are built register how they are made

// Makes the form with the given parent (the child-window frame for a module
// window, the host's window or the caller for a dialog). A module window may
// place itself in the frame; a dialog should be a QDialog.
using FormFactory = std::function<QWidget*(QWidget* parent)>;
// A registered form takes the place of its stand-in; an empty factory takes the
// registration back.
void registerForm(const QString& formClass, FormFactory factory);
bool isFormRegistered(const QString& formClass);

// Registers from a window's own .cpp at start-up:
//   static const kv::FormRegistrar registrar(QStringLiteral("Tcheque_f"), [](QWidget* p) { ... });
// The linker keeps such a file out of a program that uses nothing else of it.
struct FormRegistrar {
    FormRegistrar(const QString& formClass, FormFactory factory);
};

// ---- The openers and their kinds, in the order they are declared

enum class FormKind { ModuleWindow, Dialog };

struct OpenerEntry {
    QString opener;    // Show_...
    QString formClass; // T...
    FormKind kind;
    QString caption; // the form's own caption
    void (*open)();  // the opener; nullptr for the three that take arguments
};

const QList<OpenerEntry>& openerTable();
const OpenerEntry* findOpener(const QString& openerName);
const OpenerEntry* findOpenerOfForm(const QString& formClass);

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

// The arguments of the openers that take any, kept for their dialogs to read.
struct OpenerArguments {
    int perInsertEditCp = 0;     // Show_per_insert_edit_f: the person, 0 or less a new one
    int timeingInsertEditId = 0; // Show_timeing_insert_edit_f: the slot key
};
OpenerArguments& openerArguments();

// ---- Module windows

void Show_dental_chart_f();
void Show_Per_F();
void Show_Profile_F();
void Show_financial_f();
void Show_reception_0_f();
void Show_Reception_1_F();
void Show_reception_2_f();
void Show_deposit_f();
void Show_mes_f();
void Show_calls_f();
void Show_attendance_f();
void Show_finger_face_detect_f();
void Show_cheque_f();
void Show_Examiniation_1_F();
// Asks for the second password first when the user has one; a wrong or
// cancelled one opens nothing.
void Show_Report_1_F();
void Show_test_f();
void Show_exam_a_f();
void Show_tplan_f();
void Show_1060_tamin_f();
void Show_1063_behdasht_f();
void Show_1066_scan_identity_doc_f();
void Show_images_f();
void Show_MyDoc_F();
void Show_warehouses_f();
void Show_timeing_f();
void Show_do_operation_f();
void Show_reception_all_f();
void Show_dashboard_f();
void Show_checkup_f();
void Show_references_f();
void Show_person_file_f();
void Show_button_f();
void Show_exam_2_f();
void Show_prog_log_f();

// ---- Dialogs (Show_config_f is in core/configform.h, Show_Confirm_Message in core/confirmdialog.h)

void Show_per_descr_f();
void Show_application_settings_f();
void Show_1053_consumption_formula_f();
void Show_ser_restriction_f();
void Show_user_permission_f();
void Show_self_select_payment_f();
void Show_self_button_select_payment_f();
// The legacy person editor at the top left corner; `flag` is not used.
void Show_per_insert_edit_f(int cp, bool flag);
// The one-slot editor reads the slot from the appointment book's values; `flag` is not used.
void Show_timeing_insert_edit_f(int id, bool flag);
void Show_Person_Register_F();
void Show_second_password_f();
void Show_tooth_number_f();
void Show_images_show_two_picture_f();
void Show_timeing_cansel_f();
void Show_per_num_branch_f();
void Show_deposit_reception_f();
void Show_users_f();
void Show_ticketing_f(QWidget* parent = nullptr);
void Show_per_ui_fast_f();
void Show_reception_0_ui_f();
void Show_form_builder_f();
void Show_wallet_f();
void Show_warehouses_ui_f();
void Show_installments_f();
void Show_timeing_expert_restriction_f();
void Show_branch_shift_select_f();
void Show_expert_f();
void Show_financial_codeing_f();
void Show_insura_f();
void Show_Saman_Kish_Send_To_Web_MyKV_F();
void Show_user_select_f();
void Show_service_select_f();
void Show_ser_c_f();
void Show_all_time_f();
void Show_per_sub_f();
void Show_service_cost_f();
void Show_service_f();
void Show_new_user_f();
void Show_combined_medicine_f();
void Show_send_pos_f();
void Show_users_change_password_f();
void Show_insura_ceiling_f();
void Show_insura_introduction_letter_f();
void Show_sms_send_f();
void Show_about_f();
void Show_den_lab_update_f();
void Show_discount_f();
void Show_update_percentage_reception_f();
void Show_differ_f();
void Show_combobox_f();
void Show_den_lab_f();

} // namespace kv

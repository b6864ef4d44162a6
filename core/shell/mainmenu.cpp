/*
 * Builds, once, the fixed list of every main-menu and popup item, and decides which items show
 * after the permission set arrives. Three helpers fill a MenuItemSpec: top() for a drop-down head,
 * item() for a plain command and form() for an entry that opens a catalogue window. form() takes
 * its permission code from the window's catalogue row, so the menu and the catalogue cannot
 * disagree on it. The main window reads the list in order: it builds its menus from it, later
 * passes each item to menuItemVisible(), and shows menuNoPermissionMessage() when a guarded
 * command is refused.
 */
#include "core/shell/mainmenu.h"

#include "core/base/errors.h"
#include "core/session/permissions.h"
#include "core/ui/openers.h"

namespace kv {

namespace {

// A top item has no parent and no command, and it always starts visible. Only "MN_File" is marked
// for translation, so a call such as top("MN_Report", …) keeps its Persian caption untranslated.
// Passing Code with a number, as the warehouse, financial, settings and other-operation heads do,
// hides the whole drop-down when that permission is missing.
MenuItemSpec top(const char* name, const QString& caption, MenuShown shown = MenuShown::Always,
                 int code = 0) {
    MenuItemSpec s;
    s.name = QLatin1String(name);
    s.caption = caption;
    s.shown = shown;
    s.code = code;
    s.designVisible = true;
    s.translated = QLatin1String(name) == QLatin1String("MN_File");
    return s;
}

// Stores every argument as given. The code is kept whatever the rule is, so a caller that pairs
// Code with an explicit number, such as 1049 or 1099, needs no catalogue row.
MenuItemSpec item(const char* parent, const char* name, const QString& caption, MenuShown shown, int code,
                  bool designVisible, bool translated, const char* command, const char* shortcut = "",
                  bool separatorBefore = false) {
    MenuItemSpec s;
    s.parent = QLatin1String(parent);
    s.name = QLatin1String(name);
    s.caption = caption;
    s.shown = shown;
    s.code = code;
    s.designVisible = designVisible;
    s.translated = translated;
    s.command = QLatin1String(command);
    s.shortcut = QLatin1String(shortcut);
    s.separatorBefore = separatorBefore;
    return s;
}

// An item that opens a window: shown by the code of the window's catalogue row.
MenuItemSpec form(const char* parent, const char* name, const QString& caption, MenuShown shown,
                  bool designVisible, bool translated, const char* opener, const char* shortcut = "",
                  bool separatorBefore = false) {
    // A name missing from the catalogue throws here. Because the table is built inside a
    // function-local static, the throw leaves it unbuilt, and the next call to mainMenuSpecs()
    // tries again and throws again.
    const OpenerEntry* row = findOpener(QLatin1String(opener));
    if (!row)
        throw Error(
            QStringLiteral("The menu names %1, which the catalogue lacks").arg(QLatin1String(opener)));
    // The catalogue code is copied only for the Code rule; Always, SupportMode and Never items get
    // 0. The opener name also becomes the command, which is how the main window's command table
    // finds the window.
    return item(parent, name, caption, shown, shown == MenuShown::Code ? row->code : 0, designVisible,
                translated, opener, shortcut, separatorBefore);
}

// Short aliases, so each row of the table reads as columns.
constexpr MenuShown Code = MenuShown::Code;
constexpr MenuShown Always = MenuShown::Always;
constexpr MenuShown Support = MenuShown::SupportMode;
constexpr MenuShown Never = MenuShown::Never;

} // namespace

// The lambda runs on the first call only; C++ guarantees that a function-local static is
// initialised once. Order matters: a top item must come before its children, because the main
// window looks up a parent among the drop-downs it has already created. Each child must also
// follow its own head.
const QList<MenuItemSpec>& mainMenuSpecs() {
    static const QList<MenuItemSpec> specs = [] {
        QList<MenuItemSpec> m;
        // Padding blanks in the captions are kept exactly, so the menu-bar spacing matches the
        // design.
        const char* F = "MN_File";
        m << top(F, QStringLiteral("     File            "));
        // Change password goes through item() with the fixed code 1049 rather than through a
        // catalogue window, because its command is handled by the main window itself.
        m << form(F, "_1002_Profile_MN", QStringLiteral("Profile"), Code, false, true, "Show_Profile_F")
          << item(F, "_1049_Change_Password_MN", QStringLiteral("Change password"), Code, 1049, true, true,
                  "change_password")
          << form(F, "_1003_person_MN", QStringLiteral("persons"), Code, false, true, "Show_Per_F")
          << form(F, "MN_1043_do_operation", QStringLiteral("do operation"), Code, true, true,
                  "Show_do_operation_f")
          << form(F, "MN_1030_Person_File", QStringLiteral("person file"), Code, true, true,
                  "Show_person_file_f")
          << form(F, "MN_1038_MyDoc", QStringLiteral("اسناد"), Code, true, false, "Show_MyDoc_F")
          << form(F, "MN_1031_checkup", QStringLiteral("checkup"), Code, true, true, "Show_checkup_f")
          << form(F, "MN_1032_references", QStringLiteral("references"), Code, true, true,
                  "Show_references_f")
          << form(F, "MN_1026_wallet", QStringLiteral("wallet"), Code, true, true, "Show_wallet_f")
          << form(F, "MN_1027_installments", QStringLiteral("installments"), Code, true, true,
                  "Show_installments_f")
          << form(F, "MN_mes", QStringLiteral("mes"), Code, false, true, "Show_mes_f")
          << form(F, "MN_atten", QStringLiteral("Attendance"), Code, false, true, "Show_attendance_f")
          << form(F, "MN_Calls", QStringLiteral("Calls"), Code, false, true, "Show_calls_f")
          << form(F, "MN_Den_Lab", QStringLiteral("Dent Lab"), Code, false, true, "Show_den_lab_f")
          << form(F, "MN_1028_images", QStringLiteral("images"), Code, true, true, "Show_images_f")
          << form(F, "MN_Examiniation_1", QStringLiteral("Examiniation"), Code, false, true,
                  "Show_Examiniation_1_F")
          << form(F, "MN_Exam_2", QStringLiteral("Exam 2"), Code, false, true, "Show_exam_2_f")
          << form(F, "MN_Dental_Chart", QStringLiteral("Dental Chart"), Code, true, true,
                  "Show_dental_chart_f")
          << form(F, "MN_1046_self_select_payment", QStringLiteral("self select payment"), Code, true, true,
                  "Show_self_select_payment_f")
          << form(F, "MN_1047_self_button_select_payment", QStringLiteral("self button select payment"), Code,
                  true, true, "Show_self_button_select_payment_f")
          << form(F, "_1060_tamin_MN", QStringLiteral("تامین اجتماعی"), Code, true, false,
                  "Show_1060_tamin_f")
          << form(F, "_1063_behdasht_MN", QStringLiteral("سپاس  وزارت بهداشت"), Code, true, false,
                  "Show_1063_behdasht_f")
          << form(F, "MN_1061_Exam", QStringLiteral("معاینه A"), Code, true, false, "Show_exam_a_f")
          << form(F, "MN_1062_tplan", QStringLiteral("طرح درمان دندانپزشکی"), Code, true, false,
                  "Show_tplan_f")
          << form(F, "_1066_scan_identity_doc_f_MN", QStringLiteral("اسکن مدارک هویتی"), Code, true, false,
                  "Show_1066_scan_identity_doc_f")
          << item(F, "MN_Exit", QStringLiteral("Exit"), Always, 0, true, true, "exit");

        // Reception windows. Items with designVisible false stay hidden until a permission set
        // with rows arrives.
        const char* R = "MN_Reception";
        m << top(R, QStringLiteral("     پذیرش        "));
        m << form(R, "MN_1033_Reception_0", QStringLiteral("Reception  0"), Code, true, true,
                  "Show_reception_0_f")
          << form(R, "MN_Reception_1", QStringLiteral("Reception  1"), Code, false, true,
                  "Show_Reception_1_F")
          << form(R, "MN_1035_Reception_01", QStringLiteral("Reception  -1"), Code, false, true,
                  "Show_reception_0_ui_f")
          << form(R, "MN_Reception_2", QStringLiteral("Reception  2"), Code, false, true,
                  "Show_reception_2_f")
          << form(R, "MN_1044_Reception_all", QStringLiteral("Reception All"), Code, true, true,
                  "Show_reception_all_f");

        const char* T = "MN_Time";
        m << top(T, QStringLiteral("     نوبت دهی     "));
        m << form(T, "MN_Timeing", QStringLiteral("Timeing"), Code, false, true, "Show_timeing_f")
          << form(T, "MN_all_times", QStringLiteral("All times"), Code, true, true, "Show_all_time_f");

        // The head carries 1041 while its single item is Always, so the whole warehouse entry
        // depends on that one permission.
        const char* W = "MN_1041_warehouses";
        m << top(W, QStringLiteral("      انبار          "), Code, 1041);
        m << form(W, "MN_warehouses_input_output", QStringLiteral(" انبار"), Always, true, false,
                  "Show_warehouses_f");

        // The head needs 1034, and each item under it is also checked against its own catalogue
        // code.
        const char* Fi = "MN_1034_Financial_Main";
        m << top(Fi, QStringLiteral("     امور مالی       "), Code, 1034);
        m << form(Fi, "MN_1034_Financial", QStringLiteral("Financial"), Code, true, true, "Show_financial_f")
          << form(Fi, "MN_deposit", QStringLiteral("Deposit / Peyment"), Code, false, true, "Show_deposit_f")
          << form(Fi, "MN_cheque", QStringLiteral("cheque"), Code, false, true, "Show_cheque_f");

        const char* Re = "MN_Report";
        m << top(Re, QStringLiteral("     گزارشات     "));
        m << form(Re, "MN_Report_1", QStringLiteral("Report"), Code, false, true, "Show_Report_1_F")
          << form(Re, "MN_1036_dashboard", QStringLiteral("dashboard"), Code, true, true, "Show_dashboard_f");

        // Settings. These items carry shortcuts such as Ctrl+U, Ctrl+P and Ctrl+T. Application
        // settings follows support mode rather than a code.
        const char* S = "_1054_Setting_MN";
        m << top(S, QStringLiteral("     تنظیمات     "), Code, 1054);
        m << form(S, "MN_Sevice", QStringLiteral("Sevice"), Code, false, true, "Show_service_f")
          << form(S, "MN_ComboBox", QStringLiteral("ComboBox"), Code, false, true, "Show_combobox_f")
          << form(S, "MN_User", QStringLiteral("Users"), Code, false, true, "Show_users_f", "Ctrl+U")
          << form(S, "MN_Person_Sub", QStringLiteral("Person Sub"), Code, false, true, "Show_per_sub_f",
                  "Ctrl+P")
          << form(S, "_1053_consumption_formula_MN", QStringLiteral(" فرمول مصرف"), Code, true, false,
                  "Show_1053_consumption_formula_f")
          << form(S, "MN_send_to_pos", QStringLiteral("ارسال به پوز"), Always, true, false, "Show_send_pos_f")
          << form(S, "MN_1048_ser_restriction", QStringLiteral("محدودیت سرویس ها"), Always, true, false,
                  "Show_ser_restriction_f")
          << form(S, "MN_1045_Application_settings", QStringLiteral("Application settings"), Support, true,
                  true, "Show_application_settings_f", "Ctrl+T");

        const char* O = "_1055_other_operation_MN";
        m << top(O, QStringLiteral("     سایر عملیات     "), Code, 1055);
        // The true at the end of backup and form builder puts a separator above each. MN_Prog_Log
        // is Never with designVisible false, so it is hidden with or without rows. Both it and
        // MN_show_Prog_Log run log_window.
        m << item(O, "MN_Main_Refresh", QStringLiteral("بروز رسانی اصلی"), Always, 0, true, false,
                  "main_refresh")
          << item(O, "MN_backup", QStringLiteral("پشتیبانی"), Always, 0, true, false, "backup", "", true)
          << form(O, "MN_1029_form_builder", QStringLiteral("form builder"), Code, true, true,
                  "Show_form_builder_f", "", true)
          << form(O, "MN_finger_face_detect", QStringLiteral("Face and Figer Detect"), Code, false, true,
                  "Show_finger_face_detect_f")
          << form(O, "MN_Button", QStringLiteral("Buttons"), Code, false, true, "Show_button_f")
          << form(O, "MN_Test", QStringLiteral("Test"), Code, false, true, "Show_test_f")
          << item(O, "MN_Prog_Log", QStringLiteral("prog_log"), Never, 0, false, false, "log_window",
                  "Ctrl+L")
          << item(O, "MN_ConfigFile", QStringLiteral("فایل تنظیمات"), Always, 0, true, false, "option_file")
          << item(O, "MN_DisableAutoLogin", QStringLiteral("غیر فعال کردن ورود اتوماتیک"), Always, 0, true,
                  false, "disable_auto_login")
          << item(O, "MN_show_Prog_Log", QStringLiteral("لوگ فایل"), Always, 0, true, false, "log_window");

        // The ticket item is preceded by a separator and shown by its catalogue code.
        const char* H = "MN_Help";
        m << top(H, QStringLiteral("        راهنما       "));
        m << form(H, "MN_About", QStringLiteral("  درباره   "), Always, true, false, "Show_about_f")
          << form(H, "_1056_ticketing_f_MN", QStringLiteral("تیکت"), Code, true, false, "Show_ticketing_f",
                  "", true);

        // "Main_PM" sends these rows to the popup menu. Each caption holds the English and Persian
        // text apart by a run of blanks, which the main window splits into two columns. None is
        // marked for translation.
        const char* P = "Main_PM";
        m << form(P, "_1002_Main_PM_Profile",
                  QStringLiteral("Profile                                    پروفایل"), Code, false, false,
                  "Show_Profile_F")
          << item(P, "Main_PM_Backup", QStringLiteral("Backup                                    پشتیبانی"),
                  Code, 1099, true, false, "backup", "", true)
          << form(P, "Main_PM_Users", QStringLiteral("Users                                        کاربران"),
                  Code, true, false, "Show_users_f", "", true)
          << item(P, "_1049_Change_Password_PM", QStringLiteral("Change password                تغییر رمز"),
                  Code, 1049, true, false, "change_password", "", true)
          << item(P, "_Main_Form_Open_Config_PM", QStringLiteral("Main form config   تنظیمات فرم اصلی"),
                  Support, 0, true, false, "option_file", "", true)
          << item(P, "_Program_Log_PM", QStringLiteral("Program Log                    لوگ برنامه"), Support,
                  0, true, false, "log_window", "", true)
          << form(P, "Main_PM_About", QStringLiteral("About                                        درباره"),
                  Always, true, false, "Show_about_f", "", true)
          << item(P, "Exit1", QStringLiteral("Exit                                     خروج"), Always, 0,
                  true, false, "exit", "", true);
        return m;
    }();
    return specs;
}

// Without permission rows the design flag decides everything. With rows, Code asks hasPermission,
// SupportMode follows the flag passed in, and Never and Always keep the design flag. For example,
// MN_User (Code, designVisible false) is hidden until rows arrive and then shows only if its
// catalogue code is granted.
bool menuItemVisible(const MenuItemSpec& item, bool permissionSetHasRows, bool supportMode) {
    if (!permissionSetHasRows)
        return item.designVisible;
    switch (item.shown) {
    case MenuShown::Code:
        return hasPermission(item.code);
    case MenuShown::SupportMode:
        return supportMode;
    case MenuShown::Never:
        return item.designVisible;
    case MenuShown::Always:
        return item.designVisible;
    }
    // Reached only for a value outside the four enumerators.
    return item.designVisible;
}

// Code 1049 gives " no permission 1049 for user ". Code 1008 gets two blanks before the number.
QString menuNoPermissionMessage(int code) {
    if (code == 1008)
        return QStringLiteral(" no permission  1008 for user ");
    return QStringLiteral(" no permission %1 for user ").arg(code);
}

} // namespace kv

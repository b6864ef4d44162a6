/*
 * Builds, once, a fixed table of menu entries and decides whether each one shows. The table holds
 * top-level menus, each followed by its items, plus entries whose parent is "Main_PM". Each entry
 * carries a parent name, caption, show rule, permission code, design visibility, translation flag,
 * command name, optional shortcut and a separator flag, and entries keep the order in which they
 * are listed. menuItemVisible judges one entry from whether the permission set has rows and
 * whether support mode is on. menuNoPermissionMessage gives the text for a refused code.
 */
#include "core/mainmenu.h"

#include "core/permissions.h"

namespace kv {

namespace {

// A top-level entry has no parent, command or shortcut and is always visible by design. Only
// "MN_File" is flagged as translated, so every other top keeps its caption as given. The rule
// defaults to Always with code 0; the warehouses top, for example, passes Code and 1041.
MenuItemSpec top(const char* name, const QString& caption, MenuShown shown = MenuShown::Always, int code = 0) {
    MenuItemSpec s;
    s.name = QLatin1String(name);
    s.caption = caption;
    s.shown = shown;
    s.code = code;
    s.designVisible = true;
    s.translated = QLatin1String(name) == QLatin1String("MN_File");
    return s;
}

// Copies each argument into the spec unchanged. The shortcut defaults to an empty text and the
// separator flag to false.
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

// Short aliases so that each row of the table below fits on a line.
constexpr MenuShown Code = MenuShown::Code;
constexpr MenuShown Always = MenuShown::Always;
constexpr MenuShown Support = MenuShown::SupportMode;
constexpr MenuShown Never = MenuShown::Never;

} // namespace

// The lambda runs on the first call only, under C++'s thread-safe static initialisation. The
// returned reference stays valid until the program ends.
const QList<MenuItemSpec>& mainMenuSpecs() {
    static const QList<MenuItemSpec> specs = [] {
        QList<MenuItemSpec> m;
        const char* F = "MN_File";
        // Captions, spaces included, are stored exactly as written.
        m << top(F, QStringLiteral("     File            "));
        // The item arguments are parent, name, caption, show rule, permission code, designVisible,
        // translated and command. An entry with designVisible false, such as "_1002_Profile_MN",
        // shows only when the permission set has rows and the user holds its code.
        m << item(F, "_1002_Profile_MN", QStringLiteral("Profile"), Code, 1002, false, true, "Show_Profile_F")
          << item(F, "_1049_Change_Password_MN", QStringLiteral("Change password"), Code, 1049, true, true, "change_password")
          << item(F, "_1003_person_MN", QStringLiteral("persons"), Code, 1003, false, true, "Show_Per_F")
          << item(F, "MN_1043_do_operation", QStringLiteral("do operation"), Code, 1043, true, true, "Show_do_operation_f")
          << item(F, "MN_1030_Person_File", QStringLiteral("person file"), Code, 1030, true, true, "Show_person_file_f")
          << item(F, "MN_1038_MyDoc", QStringLiteral("اسناد"), Code, 1038, true, false, "Show_MyDoc_F")
          << item(F, "MN_1031_checkup", QStringLiteral("checkup"), Code, 1031, true, true, "Show_checkup_f")
          << item(F, "MN_1032_references", QStringLiteral("references"), Code, 1032, true, true, "Show_references_f")
          << item(F, "MN_1026_wallet", QStringLiteral("wallet"), Code, 1026, true, true, "Show_wallet_f")
          << item(F, "MN_1027_installments", QStringLiteral("installments"), Code, 1027, true, true, "Show_installments_f")
          << item(F, "MN_mes", QStringLiteral("mes"), Code, 1011, false, true, "Show_mes_f")
          << item(F, "MN_atten", QStringLiteral("Attendance"), Code, 1015, false, true, "Show_attendance_f")
          << item(F, "MN_Calls", QStringLiteral("Calls"), Code, 1014, false, true, "Show_calls_f")
          << item(F, "MN_Den_Lab", QStringLiteral("Dent Lab"), Code, 1021, false, true, "Show_den_lab_f")
          << item(F, "MN_1028_images", QStringLiteral("images"), Code, 1028, true, true, "Show_images_f")
          << item(F, "MN_Examiniation_1", QStringLiteral("Examiniation"), Code, 1006, false, true, "Show_Examiniation_1_F")
          << item(F, "MN_Exam_2", QStringLiteral("Exam 2"), Code, 1010, false, true, "Show_exam_2_f")
          << item(F, "MN_Dental_Chart", QStringLiteral("Dental Chart"), Code, 1024, true, true, "Show_dental_chart_f")
          << item(F, "MN_1046_self_select_payment", QStringLiteral("self select payment"), Code, 1046, true, true,
                  "Show_self_select_payment_f")
          << item(F, "MN_1047_self_button_select_payment", QStringLiteral("self button select payment"), Code, 1047,
                  true, true, "Show_self_button_select_payment_f")
          << item(F, "_1060_tamin_MN", QStringLiteral("تامین اجتماعی"), Code, 1060, true, false, "Show_1060_tamin_f")
          << item(F, "_1063_behdasht_MN", QStringLiteral("سپاس  وزارت بهداشت"), Code, 1063, true, false,
                  "Show_1063_behdasht_f")
          << item(F, "MN_1061_Exam", QStringLiteral("معاینه A"), Code, 1061, true, false, "Show_exam_a_f")
          << item(F, "MN_1062_tplan", QStringLiteral("طرح درمان دندانپزشکی"), Code, 1062, true, false, "Show_tplan_f")
          << item(F, "_1066_scan_identity_doc_f_MN", QStringLiteral("اسکن مدارک هویتی"), Code, 1066, true, false,
                  "Show_1066_scan_identity_doc_f")
          << item(F, "MN_Exit", QStringLiteral("Exit"), Always, 0, true, true, "exit");

        // Each top is appended just before its own items, so a menu's items follow it in the list.
        const char* R = "MN_Reception";
        m << top(R, QStringLiteral("     پذیرش        "));
        m << item(R, "MN_1033_Reception_0", QStringLiteral("Reception  0"), Code, 1033, true, true, "Show_reception_0_f")
          << item(R, "MN_Reception_1", QStringLiteral("Reception  1"), Code, 1005, false, true, "Show_Reception_1_F")
          << item(R, "MN_1035_Reception_01", QStringLiteral("Reception  -1"), Code, 1035, false, true,
                  "Show_reception_0_ui_f")
          << item(R, "MN_Reception_2", QStringLiteral("Reception  2"), Code, 1017, false, true, "Show_reception_2_f")
          << item(R, "MN_1044_Reception_all", QStringLiteral("Reception All"), Code, 1044, true, true,
                  "Show_reception_all_f");

        const char* T = "MN_Time";
        m << top(T, QStringLiteral("     نوبت دهی     "));
        m << item(T, "MN_Timeing", QStringLiteral("Timeing"), Code, 1004, false, true, "Show_timeing_f")
          << item(T, "MN_all_times", QStringLiteral("All times"), Code, 1023, true, true, "Show_all_time_f");

        const char* W = "MN_1041_warehouses";
        // The top needs code 1041, while its single item is Always. menuItemVisible judges each
        // entry alone, so the item's own result depends only on its designVisible once permission
        // rows exist.
        m << top(W, QStringLiteral("      انبار          "), Code, 1041);
        m << item(W, "MN_warehouses_input_output", QStringLiteral(" انبار"), Always, 0, true, false, "Show_warehouses_f");

        const char* Fi = "MN_1034_Financial_Main";
        m << top(Fi, QStringLiteral("     امور مالی       "), Code, 1034);
        // The top and its first item share code 1034, so with permission rows both follow the same
        // permission.
        m << item(Fi, "MN_1034_Financial", QStringLiteral("Financial"), Code, 1034, true, true, "Show_financial_f")
          << item(Fi, "MN_deposit", QStringLiteral("Deposit / Peyment"), Code, 1012, false, true, "Show_deposit_f")
          << item(Fi, "MN_cheque", QStringLiteral("cheque"), Code, 1013, false, true, "Show_cheque_f");

        const char* Re = "MN_Report";
        m << top(Re, QStringLiteral("     گزارشات     "));
        m << item(Re, "MN_Report_1", QStringLiteral("Report"), Code, 1007, false, true, "Show_Report_1_F")
          << item(Re, "MN_1036_dashboard", QStringLiteral("dashboard"), Code, 1036, true, true, "Show_dashboard_f");

        const char* S = "_1054_Setting_MN";
        m << top(S, QStringLiteral("     تنظیمات     "), Code, 1054);
        m << item(S, "MN_Sevice", QStringLiteral("Sevice"), Code, 1019, false, true, "Show_service_f")
          << item(S, "MN_ComboBox", QStringLiteral("ComboBox"), Code, 1020, false, true, "Show_combobox_f")
          << item(S, "MN_User", QStringLiteral("Users"), Code, 1008, false, true, "guarded_1008", "Ctrl+U")
          << item(S, "MN_Person_Sub", QStringLiteral("Person Sub"), Code, 1018, false, true, "Show_per_sub_f", "Ctrl+P")
          << item(S, "_1053_consumption_formula_MN", QStringLiteral(" فرمول مصرف"), Code, 1053, true, false,
                  "guarded_1053")
          << item(S, "MN_send_to_pos", QStringLiteral("ارسال به پوز"), Always, 0, true, false, "Show_send_pos_f")
          << item(S, "MN_1048_ser_restriction", QStringLiteral("محدودیت سرویس ها"), Always, 0, true, false,
                  "Show_ser_restriction_f")
          << item(S, "MN_1045_Application_settings", QStringLiteral("Application settings"), Support, 0, true, true,
                  "guarded_1045", "Ctrl+T");

        const char* O = "_1055_other_operation_MN";
        m << top(O, QStringLiteral("     سایر عملیات     "), Code, 1055);
        m << item(O, "MN_Main_Refresh", QStringLiteral("بروز رسانی اصلی"), Always, 0, true, false, "main_refresh")
          << item(O, "MN_backup", QStringLiteral("پشتیبانی"), Always, 0, true, false, "backup", "", true)
          << item(O, "MN_1029_form_builder", QStringLiteral("form builder"), Code, 1029, true, true,
                  "Show_form_builder_f", "", true)
          << item(O, "MN_finger_face_detect", QStringLiteral("Face and Figer Detect"), Code, 1016, false, true,
                  "Show_finger_face_detect_f")
          << item(O, "MN_Button", QStringLiteral("Buttons"), Code, 1022, false, true, "Show_button_f")
          << item(O, "MN_Test", QStringLiteral("Test"), Code, 1009, false, true, "Show_test_f")
          << item(O, "MN_Prog_Log", QStringLiteral("prog_log"), Never, 0, false, false, "log_window", "Ctrl+L")
          << item(O, "MN_ConfigFile", QStringLiteral("فایل تنظیمات"), Always, 0, true, false, "option_file")
          << item(O, "MN_DisableAutoLogin", QStringLiteral("غیر فعال کردن ورود اتوماتیک"), Always, 0, true, false,
                  "disable_auto_login")
          << item(O, "MN_show_Prog_Log", QStringLiteral("لوگ فایل"), Always, 0, true, false, "log_window");

        const char* H = "MN_Help";
        m << top(H, QStringLiteral("        راهنما       "));
        m << item(H, "MN_About", QStringLiteral("  درباره   "), Always, 0, true, false, "Show_about_f")
          << item(H, "_1056_ticketing_f_MN", QStringLiteral("تیکت"), Code, 1056, true, false, "Show_ticketing_f", "",
                  true);

        // No top entry named "Main_PM" is added; these entries only name it as their parent. Each
        // caption holds two labels separated by spaces. Backup here needs code 1099, while
        // "MN_backup" above is Always.
        const char* P = "Main_PM";
        m << item(P, "_1002_Main_PM_Profile", QStringLiteral("Profile                                    پروفایل"), Code,
                  1002, false, false, "Show_Profile_F")
          << item(P, "Main_PM_Backup", QStringLiteral("Backup                                    پشتیبانی"), Code, 1099,
                  true, false, "backup", "", true)
          << item(P, "Main_PM_Users", QStringLiteral("Users                                        کاربران"), Code,
                  1008, true, false, "guarded_1008", "", true)
          << item(P, "_1049_Change_Password_PM", QStringLiteral("Change password                تغییر رمز"), Code, 1049,
                  true, false, "change_password", "", true)
          << item(P, "_Main_Form_Open_Config_PM", QStringLiteral("Main form config   تنظیمات فرم اصلی"), Support, 0,
                  true, false, "option_file", "", true)
          << item(P, "_Program_Log_PM", QStringLiteral("Program Log                    لوگ برنامه"), Support, 0, true,
                  false, "log_window", "", true)
          << item(P, "Main_PM_About", QStringLiteral("About                                        درباره"), Always, 0,
                  true, false, "Show_about_f", "", true)
          << item(P, "Exit1", QStringLiteral("Exit                                     خروج"), Always, 0, true, false,
                  "exit", "", true);
        return m;
    }();
    return specs;
}

// Without permission rows, only the design flag decides. For example, "MN_User" (false) is hidden
// and "MN_Exit" (true) shows. With rows, "MN_User" shows only if hasPermission(1008), and
// "MN_1045_Application_settings" shows only when supportMode is true.
bool menuItemVisible(const MenuItemSpec& item, bool permissionSetHasRows, bool supportMode) {
    if (!permissionSetHasRows)
        return item.designVisible;
    switch (item.shown) {
    case MenuShown::Code: return hasPermission(item.code);
    case MenuShown::SupportMode: return supportMode;
    // Never and Always both fall back to designVisible, so in this table they differ only through
    // the designVisible values of their entries.
    case MenuShown::Never: return item.designVisible;
    case MenuShown::Always: return item.designVisible;
    }
    // Reached only when shown holds a value outside the four listed enumerators.
    return item.designVisible;
}

// Code 1008 gives " no permission  1008 for user " with two spaces before the number. Any other
// code, for example 1041, gives " no permission 1041 for user " with one; both texts begin and end
// with a space.
QString menuNoPermissionMessage(int code) {
    if (code == 1008)
        return QStringLiteral(" no permission  1008 for user ");
    return QStringLiteral(" no permission %1 for user ").arg(code);
}

} // namespace kv

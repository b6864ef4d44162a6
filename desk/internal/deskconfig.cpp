/*
 * Holds the reception desk's settings for the whole run and moves them between INI files and a
 * DeskSettings value. applyDeskPresets sets a fixed group of fields, readDeskConfig then overlays
 * the config file, and writeDeskOptions writes a part of the result into the option file. Almost
 * every read passes the field's current value as the fallback, so a key the file lacks keeps
 * whatever the presets or an earlier read left there. The second server's password is not part of
 * the settings: otherServerPassword reads it from the config file each time it is asked for.
 */
#include "desk/internal/deskconfig.h"

#include "core/base/inifile.h"
#include "core/session/credentialstore.h"
#include "core/session/optionfiles.h"
#include "core/ui/formoptions.h"

namespace kv {

namespace {

// The section that holds the flat keys. The grid, person-list and tab switches each sit in a
// section of their own.
const QString formSection = QStringLiteral("Form");

// Reading and writing both build tab section names here, so the two files agree. For example,
// index 3 gives Show_TabSheet_3_reception_0_f.
QString tabSection(int index) {
    return QStringLiteral("Show_TabSheet_%1_reception_0_f").arg(index);
}

// Reads one picture root. The path sits under key itself and is read only when withPath is set.
// Four kind flags and four size values sit under key plus a suffix; for MyImage_Path these are
// MyImage_Path_all_jpg, MyImage_Path_all_jpg_size, and so on. Each field is passed in as its own
// fallback, so a missing key keeps the root's current value.
void readRoot(const IniFile& ini, const QString& key, DeskImageRoot& root, bool withPath) {
    if (withPath)
        root.path = optionText(ini, formSection, key, root.path);
    auto flag = [&](const char* suffix, bool& value) {
        value = optionBoolean(ini, formSection, key + QLatin1String(suffix), value);
    };
    auto size = [&](const char* suffix, int& value) {
        value = optionInteger(ini, formSection, key + QLatin1String(suffix), value);
    };
    flag("_all_jpg", root.jpg);
    flag("_all_png", root.png);
    flag("_all_pdf", root.pdf);
    flag("_all_dcm", root.dcm);
    size("_all_jpg_size", root.jpgSize);
    size("_all_png_size", root.pngSize);
    size("_all_pdf_size", root.pdfSize);
    size("_all_dcm_size", root.dcmSize);
}

} // namespace

// A function-local static, built on the first call. Every caller gets and changes the same
// instance, so values carry over from one opening of the desk to the next.
DeskSettings& deskSettings() {
    static DeskSettings settings;
    return settings;
}

// Twelve captions, one per tab. applyDeskPresets copies them into the tabs, and each tab's Caption
// key in the config file may then replace them.
const std::array<QString, 12>& deskTabDesignCaptions() {
    static const std::array<QString, 12> captions = {
        QStringLiteral("   [  پذیرش ]     "), QStringLiteral("  [ تصاویر ]     "), QStringLiteral("  [ صندوق   ]  "),
        QStringLiteral("   [ 3 ]    "),      QStringLiteral("   [ 4  ]   "),      QStringLiteral("  [  5  ]  "),
        QStringLiteral("  [ 6 ]  "),         QStringLiteral(" [  7  ]  "),       QStringLiteral("[ 8 ] "),
        QStringLiteral("[ 9 ]"),             QStringLiteral("[ 10 ]"),           QStringLiteral("[ 11 ]")};
    return captions;
}

// Both the folder and the option path are keyed by the form name reception_0_f. deskConfigPath
// builds its file name onto deskFolder.
QString deskFolder() {
    return windowTempFolder(QStringLiteral("reception_0_f"));
}

QString deskOptionPath() {
    return windowOptionFilePath(QStringLiteral("reception_0_f"));
}

QString deskConfigPath() {
    return deskFolder() + QStringLiteral("/_1033_reception_0_f_Config.ini");
}

// Resets only the fields it names. The scanner, webcam and local-image fields, the picture roots,
// Save_Images_Path and the three image-view flags keep the values from the previous read. Every
// tab is enabled again with its design caption, so a tab with no section in the file shows as
// designed.
void applyDeskPresets(DeskSettings& s) {
    s.timer = QStringLiteral("600");
    s.Auto_Print_3602_After_Insert_Deposit = false;
    s.use_print_01_reception_on_deposit = false;
    s.Act_Other_Server_to_Recive_File_With_Port_06P = false;
    s.act_select_payment_mode = false;
    s.Show_BB_prepayment = false;
    s.Show_BB_return_to_person = false;
    s.Show_BB_Min_Max = false;
    s.Show_RadioGroup_Return = false;
    s.Other_Server_UserName.clear();
    s.showPerFormToEdit = true;
    for (int i = 0; i < 12; ++i)
        s.tabs[size_t(i)] = {true, deskTabDesignCaptions()[size_t(i)]};
    s.showDefaultPersonList = false;
    s.searchPerOnChange = true;
    s.loadDetailOnShow = false;
    s.gridsLeftToRight = false;
    // A file name only. BB_open_withClick looks for it under the program folder.
    s.special_program_to_open_Images = QStringLiteral("ApixiaViewer_cmd.exe");
}

// Accepts a whole number of at least 60 once spaces are trimmed, and returns it reformatted. For
// example, " 0120 " gives "120", while "59", "" and "abc" all give "600".
QString deskTimerText(const QString& configured) {
    bool ok = false;
    const int seconds = configured.trimmed().toInt(&ok);
    return ok && seconds >= 60 ? QString::number(seconds) : QStringLiteral("600");
}

// Every key except Timer passes the current field as its fallback. Keys are read in a fixed order:
// flat Form keys, then the picture roots, then the sectioned switches, then the tabs.
void readDeskConfig(const IniFile& ini, DeskSettings& s) {
    auto text = [&](const char* key, QString& value) { value = optionText(ini, formSection, QLatin1String(key), value); };
    auto flag = [&](const QString& section, const char* key, bool& value) {
        value = optionBoolean(ini, section, QLatin1String(key), value);
    };
    auto formFlag = [&](const char* key, bool& value) { flag(formSection, key, value); };

    // Timer does not follow the keep-on-missing rule. Whatever readString returns is checked, so
    // any text that is not a number of 60 or more becomes "600".
    s.timer = deskTimerText(ini.readString(formSection, QStringLiteral("Timer")));
    formFlag("Act_Auto_Download_Images_From_Wan_Server_To_Lan", s.Act_Auto_Download_Images_From_Wan_Server_To_Lan);
    text("scanner_default", s.scanner_default);
    text("scanner_format_save", s.scanner_format_save);
    formFlag("scanner_exit_after_save", s.scanner_exit_after_save);
    formFlag("scanner_need_dental_number", s.scanner_need_dental_number);
    text("webcam_format_save", s.webcam_format_save);
    formFlag("webcam_exit_after_save", s.webcam_exit_after_save);
    formFlag("webcam_need_dental_number", s.webcam_need_dental_number);
    text("image_local_format_save", s.image_local_format_save);
    formFlag("image_local_need_dental_number", s.image_local_need_dental_number);
    formFlag("Auto_Print_3602_After_Insert_Deposit", s.Auto_Print_3602_After_Insert_Deposit);
    formFlag("use_print_01_reception_on_deposit", s.use_print_01_reception_on_deposit);
    formFlag("act_select_payment_mode", s.act_select_payment_mode);
    formFlag("Show_BB_prepayment", s.Show_BB_prepayment);
    formFlag("Show_BB_return_to_person", s.Show_BB_return_to_person);
    formFlag("Show_BB_Min_Max", s.Show_BB_Min_Max);
    formFlag("Show_RadioGroup_Return", s.Show_RadioGroup_Return);
    formFlag("Act_Other_Server_to_Recive_File_With_Port_06P", s.Act_Other_Server_to_Recive_File_With_Port_06P);
    text("Other_Server_UserName", s.Other_Server_UserName);
    readRoot(ini, QStringLiteral("MyImage_Path"), s.MyImage_Path, true);
    // The key order matches the quenzoscanora array: _a goes to index 0 and _d to index 3.
    // writeDeskOptions keeps the same list.
    const char* const cameraKeys[] = {"quenzoscanora_path_a", "quenzoscanora_path_b", "quenzoscanora_path_c",
                                      "quenzoscanora_path_d"};
    for (size_t i = 0; i < 4; ++i)
        readRoot(ini, QLatin1String(cameraKeys[i]), s.quenzoscanora[i], true);
    text("Save_Images_Path", s.Save_Images_Path);
    text("special_program_to_open_Images", s.special_program_to_open_Images);
    // Each of these switches sits in its own section under one key, spelled Enabeld or Checked.
    // writeDeskOptions uses the same section and key pairs, so the values read back as they were
    // written.
    flag(QStringLiteral("DBGrid_LeftToRight_reception_0_f"), "Enabeld", s.gridsLeftToRight);
    flag(QStringLiteral("Show_Default_Person_List"), "Checked", s.showDefaultPersonList);
    flag(QStringLiteral("Search_Per_On_Change_reception_0_f"), "Checked", s.searchPerOnChange);
    flag(QStringLiteral("Load_CDS_Detail_On_Form_Show_reception_0_f"), "Checked", s.loadDetailOnShow);
    flag(QStringLiteral("Show_Per_Form_To_Edit_reception_0_f"), "Enabeld", s.showPerFormToEdit);
    flag(QStringLiteral("Load_Images_Direct_From_Folder"), "Enabeld", s.loadImagesDirectFromFolder);
    flag(QStringLiteral("Show_Images_AfterScroll_CDS_images"), "Enabeld", s.showImagesAfterScroll);
    flag(QStringLiteral("Open_Images_with_default_Windows_program"), "Enabeld", s.openImagesWithDefaultProgram);
    // tab.caption already holds the design caption from applyDeskPresets, so that caption serves
    // as the fallback here.
    for (int i = 0; i < 12; ++i) {
        DeskTab& tab = s.tabs[size_t(i)];
        // A missing caption keeps the design caption; an empty one is taken as written.
        tab.caption = optionText(ini, tabSection(i), QStringLiteral("Caption"), tab.caption);
        tab.enabled = optionBoolean(ini, tabSection(i), QStringLiteral("Enabled"), tab.enabled);
    }
}

// Writes the Timer, each root's path (but not its kind flags or sizes), the save folder, the
// viewer program, the sectioned switches and every tab. The flat Form switches such as scanner
// formats and the Show_BB_* keys are not written here.
void writeDeskOptions(IniFile& ini, const DeskSettings& s) {
    // The Timer is written trimmed but not checked. deskTimerText checks it again the next time it
    // is read.
    ini.writeString(formSection, QStringLiteral("Timer"), s.timer.trimmed());
    ini.writeString(formSection, QStringLiteral("MyImage_Path"), s.MyImage_Path.path);
    const char* const cameraKeys[] = {"quenzoscanora_path_a", "quenzoscanora_path_b", "quenzoscanora_path_c",
                                      "quenzoscanora_path_d"};
    for (size_t i = 0; i < 4; ++i)
        ini.writeString(formSection, QLatin1String(cameraKeys[i]), s.quenzoscanora[i].path);
    ini.writeString(formSection, QStringLiteral("Save_Images_Path"), s.Save_Images_Path);
    ini.writeString(formSection, QStringLiteral("special_program_to_open_Images"), s.special_program_to_open_Images);
    auto flag = [&](const char* section, const char* key, bool value) {
        ini.writeBool(QLatin1String(section), QLatin1String(key), value);
    };
    flag("DBGrid_LeftToRight_reception_0_f", "Enabeld", s.gridsLeftToRight);
    flag("Show_Default_Person_List", "Checked", s.showDefaultPersonList);
    flag("Search_Per_On_Change_reception_0_f", "Checked", s.searchPerOnChange);
    flag("Show_Per_Form_To_Edit_reception_0_f", "Enabeld", s.showPerFormToEdit);
    flag("Load_CDS_Detail_On_Form_Show_reception_0_f", "Checked", s.loadDetailOnShow);
    flag("Load_Images_Direct_From_Folder", "Enabeld", s.loadImagesDirectFromFolder);
    flag("Show_Images_AfterScroll_CDS_images", "Enabeld", s.showImagesAfterScroll);
    flag("Open_Images_with_default_Windows_program", "Enabeld", s.openImagesWithDefaultProgram);
    // Writes Enabled and Caption for all twelve tabs in the sections tabSection gives, matching
    // what readDeskConfig reads.
    for (int i = 0; i < 12; ++i) {
        ini.writeBool(tabSection(i), QStringLiteral("Enabled"), s.tabs[size_t(i)].enabled);
        ini.writeString(tabSection(i), QStringLiteral("Caption"), s.tabs[size_t(i)].caption);
    }
}

// Opens the config file again on every call and asks configPassword for Other_Server_Password in
// the Form section. The password never enters DeskSettings.
QString otherServerPassword() {
    IniFile ini(deskConfigPath());
    return configPassword(ini, QStringLiteral("Form"), QStringLiteral("Other_Server_Password"));
}

} // namespace kv

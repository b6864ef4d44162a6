#pragma once

#include <QString>
#include <array>

namespace kv {

class IniFile;

// A picture root and which of its file kinds take part (with their minimum sizes).
struct DeskImageRoot {
    QString path;
    bool jpg = false, png = false, pdf = false, dcm = false;
    int jpgSize = 0, pngSize = 0, pdfSize = 0, dcmSize = 0;
};

struct DeskTab {
    bool enabled = true;
    QString caption;
};

// The desk's switches and folders, as its config file sets them. They hold for
// the program run: each opening of the desk applies the presets and reads the
// file again, and a key the file lacks keeps its earlier value.
struct DeskSettings {
    QString timer = QStringLiteral("600"); // seconds between reloads of the default person list
    bool Act_Auto_Download_Images_From_Wan_Server_To_Lan = false;
    QString scanner_default, scanner_format_save;
    bool scanner_exit_after_save = false, scanner_need_dental_number = false;
    QString webcam_format_save;
    bool webcam_exit_after_save = false, webcam_need_dental_number = false;
    QString image_local_format_save;
    bool image_local_need_dental_number = false;
    bool Auto_Print_3602_After_Insert_Deposit = false;
    bool use_print_01_reception_on_deposit = false;
    bool act_select_payment_mode = false;
    bool Show_BB_prepayment = false;
    bool Show_BB_return_to_person = false;
    bool Show_BB_Min_Max = false;
    bool Show_RadioGroup_Return = false;
    bool Act_Other_Server_to_Recive_File_With_Port_06P = false;
    QString Other_Server_UserName;
    DeskImageRoot MyImage_Path;
    std::array<DeskImageRoot, 4> quenzoscanora; // quenzoscanora_path_a … _d
    QString Save_Images_Path;
    QString special_program_to_open_Images;
    bool gridsLeftToRight = false;       // DBGrid_LeftToRight_reception_0_f
    bool showDefaultPersonList = false;  // Show_Default_Person_List
    bool searchPerOnChange = true;       // Search_Per_On_Change_reception_0_f
    bool loadDetailOnShow = false;       // Load_CDS_Detail_On_Form_Show_reception_0_f
    bool showPerFormToEdit = true;       // Show_Per_Form_To_Edit_reception_0_f
    bool loadImagesDirectFromFolder = false;
    bool showImagesAfterScroll = false;
    bool openImagesWithDefaultProgram = false;
    std::array<DeskTab, 12> tabs;
};

// The settings of this program run.
DeskSettings& deskSettings();

// The pages' design captions, index 0 to 11.
const std::array<QString, 12>& deskTabDesignCaptions();

// The file names under the desk's Temp folder.
QString deskFolder();
QString deskOptionPath(); // reception_0_f_option.ini: place and a copy of the switches
QString deskConfigPath(); // _1033_reception_0_f_Config.ini: the switches the site sets

// The presets every opening starts from (the rest keep their earlier values).
void applyDeskPresets(DeskSettings& s);

// "600" unless the text is a whole number of 60 or more.
QString deskTimerText(const QString& configured);

// Reads the config file into the settings, key by key in the file's order. A
// key that is missing or does not convert keeps its value (the program log
// names it) and the reading goes on with the next key.
void readDeskConfig(const IniFile& ini, DeskSettings& s);

// The second image server's password (Other_Server_Password). It lives in the
// credential store: a password found in the config file moves there and the
// key is blanked. Raises kv::Error when the file cannot be blanked.
QString otherServerPassword();

// The option file's full copy of the settings (without the place, which the
// window writes in the same update).
void writeDeskOptions(IniFile& ini, const DeskSettings& s);

} // namespace kv

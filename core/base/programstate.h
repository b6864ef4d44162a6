#pragma once

#include <QString>
#include <functional>

namespace kv {

class DataSet;

// Switches and values that the whole program shares at run time and that do
// not belong to the configuration file or to the session.
// The rights that hold for the whole run, fixed once when the user's
// permission set first arrives: a later reload of the rights changes none.
struct RunRights {
    bool fixed = false;
    bool print = false;               // 1091
    bool design = false;              // 1092
    bool exportData = false;          // 1093
    bool showPersonNotesAuto = false; // 1112
};

struct ProgramState {
    bool logOn = false;         // the program log switch
    bool terminating = false;   // the program has been told to end
    bool restartAsked = false;  // a fresh copy has been started: this one posts nothing more
    bool confirmSwitch = false; // next refusal of Server_Exec_Operation goes to the confirmation dialog
    QString serverDate;         // 1399/12/12, kept since start-up
    DataSet* permissionCatalogue = nullptr; // CDS_users_permission_itm, when loaded
    DataSet* permissionSet = nullptr;       // the user's permitted codes (c_permission), when loaded
    DataSet* translationTable = nullptr;    // CDS_Translate, when loaded
    // Hand-off values other windows read when they open.
    QString selected_nu; // the user name a password dialog works on
    int selected_cp = 0; // the person (or user) a window works on
    QString selected_np; // that person's display name
    int person_cp_to_edit = 0; // the person a registration dialog opens; 0: a new one
    // What a caller types ahead for a new person in the quick registration; the
    // caller fills them before it opens the window and empties them after.
    QString fast_per_fname;
    QString fast_per_lname;
    QString fast_per_father;
    QString fast_per_nid;
    QString fast_per_insura_num;
    int descr_cp = 0;          // the person whose notes the notes dialog shows
    QString descr_np;          // and that person's name
    QString sms_mobile;        // the number the SMS window proposes
    QString sms_text;          // and its message
    QString patient_nid;       // the national code of the last identity-card scan or search
    int per_sub_c_kind = 0;    // the kind the person sub-sets dialog opens on (0: none); never reset
    // The pickers' results. A caller may fill the code lists before it opens the
    // expert or service picker to have that choice marked again; the codes come
    // back comma-separated in list order and the names joined by LF CR.
    QString expert_select_codes;
    QString expert_select_names;
    int selected_cp_expert = 0; // the expert under the cursor at OK; 0 from the picker's opening
    QString service_select_codes;
    QString service_select_names;
    QString insura_select_codes; // the insurer picker's and the tariff-operations window's marks
    QString insura_select_names;
    QString ser_c_select_codes; // the category picker's marks
    QString ser_c_select_names;
    int user_select_code = 0; // the user under the cursor at OK; 0 from the picker's opening
    // Cleared after each login so that the first card payment initiates the terminal service again.
    bool Iran_Kish_Initiate_OK = false;
    // The user's second password as the server sent it (empty: none) and what its
    // prompt last accepted; kept in memory only, never logged or shown.
    QString stored_second_password;
    QString typed_second_password;
    RunRights rights;
    // While the log window is open it receives every log line (on the main thread).
    std::function<void(const QString&)> logWindowSink;
    // The two pictures the two-picture viewer shows side by side: each file's full path and
    // its description, set by the caller just before it opens the viewer.
    QString two_picture_file_1;
    QString two_picture_descr_1;
    QString two_picture_file_2;
    QString two_picture_descr_2;
    // The insurer-ceiling dialog: the insurer and sub-insurer its callers propose
    // for a new record (used when above 0), and the letter number it hands back.
    int ceiling_c_insura = 0;
    int ceiling_c_insura_sub = 0;
    QString selected_insura_ceiling_num;
};

ProgramState& programState();

} // namespace kv

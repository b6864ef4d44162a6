#pragma once

#include <QString>
#include <functional>

namespace kv {

class DataSet;

// Switches and values that the whole program shares at run time and that do
// not belong to the configuration file or to the session.
struct ProgramState {
    bool logOn = false;           // the program log switch
    bool terminating = false;     // the program has been told to end
    bool confirmSwitch = false;   // next refusal of Server_Exec_Operation goes to the confirmation dialog
    QString serverDate;           // 1399/12/12, kept since start-up
    DataSet* permissionCatalogue = nullptr; // CDS_users_permission_itm, when loaded
    DataSet* permissionSet = nullptr;       // the user's permitted codes (c_permission), when loaded
    DataSet* translationTable = nullptr;    // CDS_Translate, when loaded
    // While the log window is open it receives every log line (on the main thread).
    std::function<void(const QString&)> logWindowSink;
};

ProgramState& programState();

// Puts the configuration and the program state back to their start values (tests).
void resetProgramWideState();

} // namespace kv

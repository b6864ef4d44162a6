#pragma once

#include <QString>

namespace kv {

// The main window's option folder, Temp/mf under the program folder (no final '/'),
// and its option file there, which the automatic login and the login form's
// Config File command share with the main window.
QString mainOptionFolder();
QString mainOptionFilePath();

} // namespace kv

#pragma once

#include <QString>

namespace kv {

// The main window's option folder, Temp/mf under the program folder (no final '/'),
// and its option file there, which the automatic login and the login form's
// Config File command share with the main window.
QString mainOptionFolder();
QString mainOptionFilePath();

// A window's own folder under Temp (no final '/'), and the option and location-size
// files it keeps there, named after the window.
QString windowTempFolder(const QString& form);
QString windowOptionFilePath(const QString& form);
QString windowLocationSizePath(const QString& form);

} // namespace kv

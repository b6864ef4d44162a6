#pragma once

namespace kv {

// Reads Config/Client_Config.ini under the program folder, fixes the restart
// code and logs the user in: automatically with the stored credentials when
// the main window's option file asks for it (autoLoginOptions()), through
// the login form otherwise or when that fails. Returns true with a logged-in
// user; otherwise the program has been told to end.
bool Load_Client_Config_And_Login();

} // namespace kv

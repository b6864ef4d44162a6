#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kv {

class IniFile;

// Operation 1112 on Port_01: returns the user code (0 or less: refused) and
// gives out the token, the server's message and the display name. When no
// verdict of the server arrived (no connection, a certificate that was not
// accepted, an HTTP error, an answer that cannot be read) it returns 0 and
// Login_Session().loginFailure says what failed; it is empty after a verdict.
// After a failed exchange the token, message and name stay as they were.
int login_user_get_token(const QString& userName, const QString& password, QString& token, QString& message,
                         QString& displayName);

QString Get_Computer_Name();
// A stable text that identifies this computer (/etc/machine-id).
QString machineIdentifier();

// The session values every login prepares: user code 0, language 1, no shift
// or branch, and the computer values.
void prepareLoginSession();
// Logs in with the trimmed name and password and, on success, sets the
// session values of a logged-in user. Returns the user code.
int performLogin(const QString& userName, const QString& password);
// The message for a login that did not succeed: what failed, when the server
// gave no verdict (Login_Session().loginFailure); for a refusal by the
// server, its message and the default account.
QString refusedLoginMessage(const QString& serverMessage, int breaksBeforeAccount);
// Support mode: user code 1 with the support word in both name and password.
bool supportModeFor(int userCode, const QString& userName, const QString& password);
// Whether a typed user name reveals the support commands (Config, the log).
bool revealsSupportCommands(const QString& userName);

// The message for a clock set before 2022, or empty when the clock is fine.
QString clockTooEarlyMessage(const QDateTime& now);
// The background picture for the given second: WP/LP/LP (<s>).jpg, else LP (0).jpg, else empty.
QString loginBackgroundPath(int second);

// Remembered credentials: Temp/username_password.txt keeps the user name and
// the flag; the password goes to the credential store.
struct RememberedCredentials {
    QString userName;
    QString password;
    bool exists = false;
};
RememberedCredentials readRememberedCredentials();
// Returns the message to show.
QString saveRememberedCredentials(const QString& userName, const QString& password);
// Returns the message to show (empty when there was nothing to delete).
QString deleteRememberedCredentials();

// The automatic login of start-up, kept in the main window's option file
// (Temp/mf/mf_option.ini, section Hide_Login_Form_On_Start); its password
// lives in the credential store and the file's key stays empty.
struct AutoLoginOptions {
    bool enabled = false;
    QString userName;
    QString password;
    // Whether start-up may log in with these: switched on, with a name and a
    // password that could be read (else the login form opens).
    bool usable() const { return enabled && !userName.trimmed().isEmpty() && !password.isEmpty(); }
};
AutoLoginOptions& autoLoginOptions();
AutoLoginOptions readAutoLoginOptions();
// The keys in one replacement of the file, then the password to the store.
void writeAutoLoginOptions(const AutoLoginOptions& options);
// The keys into an option file the caller is updating (one replacement with its own keys), then
// the password to the store.
void writeAutoLoginOptions(IniFile& ini, const AutoLoginOptions& options);

// The names of the alternative configuration files in Config/server_list.
QStringList serverListFiles();
// Copies a server file over Config/Client_Config.ini; false when the copy failed.
bool applyServerFile(const QString& fileName);

// The remembered-user list: Temp/login_f/user_list.txt.
QString userListPath();

} // namespace kv

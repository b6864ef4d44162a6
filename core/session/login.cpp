/*
 * Runs the login exchange with the server and keeps the session and remembered-login state around
 * it. performLogin resets the session's outside tokens, trims the input and calls
 * login_user_get_token. That call posts the credentials through TJsonToTable and either reads the
 * answer's last row or records a failure text in the session. Only a positive user code fills the
 * session's user fields and registers the token as a log secret. Remembered and auto-login
 * passwords live in the credential store; only user names and flags stay in files.
 */
#include "core/session/login.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/jsontotable.h"
#include "core/net/wirecoding.h"
#include "core/session/credentialstore.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

namespace kv {

namespace {

// The separator placed between message lines, a line feed followed by a carriage return.
const QString LfCr = QStringLiteral("\n\r");

// Paths are built by appending straight to this, so it must end with a separator.
QString folder() {
    return clientConfig().programFolder;
}

// An empty word never matches, so an unset support or log word cannot turn anything on.
bool containsWord(const QString& text, const QString& word) {
    return !word.isEmpty() && text.contains(word);
}

// Creates the parent folder first and ends each line with CRLF. QSaveFile replaces the file only
// when commit succeeds; any failure raises kv::Error.
void writeLines(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
    if (!file.commit())
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// A missing or unreadable file gives an empty list. Dropping the empty entry left by a final line
// break makes a file from writeLines read back as the same lines.
QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString rememberedPath() {
    return folder() + QStringLiteral("Temp/username_password.txt");
}
const QString autoSection = QStringLiteral("Hide_Login_Form_On_Start");

} // namespace

QString Get_Computer_Name() {
    return QSysInfo::machineHostName();
}

// Tries the two machine-id files in order and returns the first non-empty, trimmed content.
// Otherwise it falls back to QSysInfo::machineUniqueId, which may itself be empty.
QString machineIdentifier() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QString id = QString::fromLatin1(file.readAll()).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    return QString::fromLatin1(QSysInfo::machineUniqueId());
}

namespace {

// What the user is told when the exchange itself failed.
QString exchangeFailureText(const HttpError& e) {
    // A positive status means the server answered with an HTTP error; zero means no answer
    // arrived.
    if (e.status() > 0)
        return QStringLiteral("The server answered the login with an error.") + LfCr + LfCr + e.message();
    // A request that got no answer already says what failed and what to check.
    return e.message();
}

QString unreadableAnswerText(const QString& detail) {
    return QStringLiteral("The server's answer to the login could not be read.") + LfCr + LfCr + detail;
}

} // namespace

int login_user_get_token(const QString& userName, const QString& password, QString& token, QString& message,
                         QString& displayName) {
    // Cleared first so that loginFailure describes only this call.
    LoginSession& session = Login_Session();
    session.loginFailure.clear();
    DataSet table;
    TJsonToTable loader;
    loader.Url = clientConfig().port(QStringLiteral("Port_01"));
    loader.Parametrs = {QStringLiteral("id=1112"), QStringLiteral("username=") + userName,
                        QStringLiteral("password=") + password};
    loader.ClientDataSet = &table;
    // An HttpError returns 0 at once, leaving token, message and displayName as they came in. An
    // AnswerError closes the table and goes on, so the request text is still recorded and the
    // closed table then counts as unusable.
    try {
        loader.OpenNoThread();
    } catch (const HttpError& e) {
        session.loginFailure = exchangeFailureText(e);
        return 0;
    } catch (const AnswerError& e) {
        table.close();
        session.loginFailure = unreadableAnswerText(e.message());
    }

    // The request as a URL, for the log and for testing by hand; never the password.
    session.loginRequestText = loader.Url + QStringLiteral("?id=1112&username=") + userName +
                               QStringLiteral("&password=") +
                               (password.isEmpty() ? QString() : QStringLiteral("***"));
    if (programState().logOn) {
        Write_Prog_Log(QStringLiteral("login_user_get_token     لاگین و گرفتن توکن  "));
        if (clientConfig().codingMode > 0)
            Write_Prog_Log(QStringLiteral("برنامه در حالت کدینگ است و ارسال ها بعد از ای پی باید کد شد ارسال "
                                          " و بعد از دریافت دی کد شوند  "));
        // Logs the name of the first catalogue row whose code starts with "1112". It does nothing
        // when the catalogue is inactive or has no c_permission column.
        if (DataSet* catalogue = programState().permissionCatalogue; catalogue && catalogue->isActive()) {
            const int code = catalogue->fieldIndex(u"c_permission");
            const int name = catalogue->fieldIndex(u"n_permission");
            for (int row = 0; code >= 0 && row < catalogue->recordCount(); ++row)
                if (catalogue->valueAt(row, code).startsWith(QLatin1String("1112"))) {
                    Write_Prog_Log(QStringLiteral("1112  ") +
                                   (name >= 0 ? catalogue->valueAt(row, name) : QString()));
                    break;
                }
        }
        Write_Prog_Log(session.loginRequestText);
    }

    // All four login columns and at least one row are required; a table missing any of them counts
    // as no verdict.
    const bool usable = table.isActive() && !table.isEmpty() && table.hasField(u"user_login_cp") &&
                        table.hasField(u"user_login_token") && table.hasField(u"user_login_np") &&
                        table.hasField(u"user_login_message");
    // With no failure recorded yet, an active table without a login row reads as an unreadable
    // answer. An inactive table is reported as the server's "error" answer.
    if (!usable) {
        token.clear();
        message.clear();
        displayName.clear();
        // Only a login row is the server's verdict; anything else failed on the way.
        if (session.loginFailure.isEmpty())
            session.loginFailure = table.isActive()
                                       ? unreadableAnswerText(QStringLiteral("It holds no login row."))
                                       : QStringLiteral("The server could not process the login (it answered "
                                                        "\"error\").");
        if (programState().logOn)
            Write_Prog_Log(session.loginFailure);
        return 0;
    }
    // When the answer holds several rows, the last one is used.
    table.last();
    token = table.value(u"user_login_token");
    message = table.value(u"user_login_message");
    displayName = table.value(u"user_login_np");
    bool ok = false;
    // A code that is not a number yields 0: " 17 " gives 17, "abc" gives 0.
    const int code = table.value(u"user_login_cp").trimmed().toInt(&ok);
    return ok ? code : 0;
}

// Resets the per-user fields to their defaults and records the machine's name and identifier.
void prepareLoginSession() {
    LoginSession& s = Login_Session();
    s.computerName = Get_Computer_Name();
    s.machineIpPlaceholder = QStringLiteral("Machine#IP");
    s.machineId = machineIdentifier();
    s.userCode = 0;
    s.languageCode = 1;
    s.shiftCode = 0;
    s.branchCode = 0;
    s.shiftName.clear();
    s.branchName.clear();
}

// Support mode requires user code 1 and the support word inside both the name and the password.
bool supportModeFor(int userCode, const QString& userName, const QString& password) {
    const QString& word = clientConfig().supportWord;
    return userCode == 1 && containsWord(userName, word) && containsWord(password, word);
}

bool revealsSupportCommands(const QString& userName) {
    return containsWord(userName, clientConfig().supportWord) ||
           containsWord(userName, clientConfig().logWord);
}

// The session's previous token, message and name go in as the starting values. After a failed
// exchange they come back unchanged; after an unusable answer they come back empty. Either way
// they are written back to the session.
int performLogin(const QString& userName, const QString& password) {
    LoginSession& s = Login_Session();
    s.userCode = 0;
    s.relayToken.clear();
    s.ticketingToken.clear();
    s.relayUserCode = QStringLiteral("0");
    s.ticketingUserCode = QStringLiteral("0");
    const QString user = trimmedText(userName);
    // The password is not made a log secret: only the request carries it, and
    // its log line masks the field.
    const QString pass = trimmedText(password);
    QString token = s.loginToken, message = s.loginMessage, name = s.displayName;
    const int code = login_user_get_token(user, pass, token, message, name);
    s.userCode = code;
    s.loginToken = token;
    s.loginMessage = message;
    s.displayName = name;
    // A code of zero or less leaves the user name, password, session token and support mode as
    // they were.
    if (code <= 0)
        return code;
    s.loginUserName = user;
    s.loginPassword = pass;
    s.userCodeText = QString::number(code);
    s.sessionToken = token;
    s.supportMode = supportModeFor(code, user, pass);
    // From here on the token is masked in log lines.
    addLogSecret(token);
    return code;
}

// Appends breaksBeforeAccount extra separators before the configured default user name and
// password; with 2, two more LfCr follow "Password".
QString refusedLoginMessage(const QString& serverMessage, int breaksBeforeAccount) {
    // The default account only helps with a refusal by the server.
    if (!Login_Session().loginFailure.isEmpty())
        return Login_Session().loginFailure;
    QString text = serverMessage + LfCr + LfCr + QStringLiteral("Default ") + LfCr +
                   QStringLiteral("Username") + LfCr + QStringLiteral("Password");
    for (int i = 0; i < breaksBeforeAccount; ++i)
        text += LfCr;
    return text + clientConfig().defaultUserName + LfCr + clientConfig().defaultPassword + LfCr;
}

// Empty when the clock's year is at or past the threshold; otherwise the warning followed by the
// current time.
QString clockTooEarlyMessage(const QDateTime& now) {
    if (now.date().year() >= 2022)
        return {};
    return QStringLiteral(". تاریخ سال میلادی سیستم نمی تواند کوچکتر از 2022 باشد ") + LfCr + LfCr + LfCr +
           now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// Tries "LP (<second>).jpg", then "LP (0).jpg", then gives an empty path; second 17 looks for
// "WP/LP/LP (17).jpg".
QString loginBackgroundPath(int second) {
    const QString base = folder() + QStringLiteral("WP/LP/LP (%1).jpg");
    if (QFileInfo::exists(base.arg(second)))
        return base.arg(second);
    if (QFileInfo::exists(base.arg(0)))
        return base.arg(0);
    return {};
}

// The file holds the user name on line one and a password on line two, normally blank. When the
// file is missing, exists stays false and the fields stay empty.
RememberedCredentials readRememberedCredentials() {
    RememberedCredentials c;
    const QString path = rememberedPath();
    if (!QFileInfo::exists(path))
        return c;
    c.exists = true;
    QStringList lines = readLines(path);
    c.userName = lines.value(0);
    const QString key = credentialKey(QStringLiteral("remembered"));
    // A non-empty second line is returned as the password; it is blanked in the file only after
    // the store has taken it.
    if (!lines.value(1).isEmpty()) {
        // A password written in clear by an older version moves to the store;
        // it leaves the file only once the store has taken it.
        c.password = lines.value(1);
        if (credentialStore().write(key, c.password)) {
            lines[1].clear();
            writeLines(path, lines);
        }
        return c;
    }
    // A blank second line means the password comes from the store, or is empty.
    c.password = credentialStore().read(key).value_or(QString());
    return c;
}

QString saveRememberedCredentials(const QString& userName, const QString& password) {
    const QString user = trimmedText(userName);
    const QString pass = trimmedText(password);
    // An empty name or password saves nothing and returns the message instead.
    if (user.isEmpty() || pass.isEmpty())
        return QStringLiteral("No condition  user or  pass lenghth is =0");
    // The file gets the user name, a blank password line and "0"; the password goes only to the
    // store.
    writeLines(rememberedPath(), {user, QString(), QStringLiteral("0")});
    credentialStore().write(credentialKey(QStringLiteral("remembered")), pass);
    return QStringLiteral(":) Save done");
}

// The store entry is removed first, whether or not the file exists. The result is empty unless the
// file existed and was removed.
QString deleteRememberedCredentials() {
    credentialStore().remove(credentialKey(QStringLiteral("remembered")));
    const QString path = rememberedPath();
    if (QFileInfo::exists(path) && QFile::remove(path))
        return QStringLiteral(":) Delete done");
    return {};
}

// One process-wide instance, created on first use.
AutoLoginOptions& autoLoginOptions() {
    static AutoLoginOptions options;
    return options;
}

// A missing option file gives the defaults. Reading can also write the file, because
// configPassword blanks a password it moves to the store.
AutoLoginOptions readAutoLoginOptions() {
    AutoLoginOptions o;
    if (!QFileInfo::exists(mainOptionFilePath()))
        return o;
    IniFile ini(mainOptionFilePath());
    o.enabled = ini.readBool(autoSection, QStringLiteral("Enabled"), false);
    o.userName = ini.readString(autoSection, QStringLiteral("Auto_Login_Username"));
    // A password left in the file moves to the store.
    o.password =
        configPassword(ini, autoSection, QStringLiteral("Auto_Login_Password"), QStringLiteral("auto_login"));
    return o;
}

void writeAutoLoginOptions(const AutoLoginOptions& options) {
    IniFile ini(mainOptionFilePath());
    // The four writes run inside one update that is committed only after all of them; an exception
    // from the inner call skips the commit.
    IniFile::Update update(ini);
    writeAutoLoginOptions(ini, options);
    update.commit();
}

void writeAutoLoginOptions(IniFile& ini, const AutoLoginOptions& options) {
    ini.writeBool(autoSection, QStringLiteral("Enabled"), options.enabled);
    ini.writeString(autoSection, QStringLiteral("Auto_Login_Username"), options.userName);
    // The file's password key is always blanked. An empty password removes the store entry; any
    // other is written to the store.
    ini.writeString(autoSection, QStringLiteral("Auto_Login_Password"), QString());
    const QString key = credentialKey(QStringLiteral("auto_login"));
    if (options.password.isEmpty())
        credentialStore().remove(key);
    else
        credentialStore().write(key, options.password);
}

// Creates the folder so the listing works on a first run; returns file names only, sorted by name.
QStringList serverListFiles() {
    const QString dir = folder() + QStringLiteral("Config/server_list");
    QDir().mkpath(dir);
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Names containing a slash or backslash, and "." or "..", are refused. The chosen file's bytes
// then replace Client_Config.ini through QSaveFile, so any read, write or commit failure leaves
// the old configuration and returns false.
bool applyServerFile(const QString& fileName) {
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QLatin1String("..") || fileName == QLatin1String("."))
        return false;
    QFile source(folder() + QStringLiteral("Config/server_list/") + fileName);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = source.readAll();
    QSaveFile target(folder() + QStringLiteral("Config/Client_Config.ini"));
    if (!target.open(QIODevice::WriteOnly) || target.write(content) != content.size())
        return false;
    return target.commit();
}

QString userListPath() {
    return folder() + QStringLiteral("Temp/login_f/user_list.txt");
}

} // namespace kv

/*
 * Reads the installation's configuration file into the program-wide ClientConfig and writes the
 * edited part back, with two text-to-boolean helpers that the ini reader also uses. Loading fills
 * the shared instance key by key and stops at the first value that does not convert, returning a
 * status and a message for the user. Fields read before that point keep their new values. Values
 * come from IniFile already trimmed, and absent keys read as empty. Writing groups its keys in one
 * IniFile update, so the file is saved once.
 */
#include "core/base/clientconfig.h"

#include "core/base/inifile.h"
#include "core/base/text.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kv {

namespace {

const QString configSection = QStringLiteral("config");

// Line break inside message texts: line feed, then carriage return.
const QString messageBreak = QStringLiteral("\n\r");

// A key missing from the file reads as empty and gets the missing-value wording. Any other text is
// quoted with its expected kind, e.g. 'abc' is not a valid integer value for Coding_Mode, and the
// file path follows on the next line.
QString badValueMessage(const QString& key, const QString& value, const char* kind, const QString& path) {
    if (value.isEmpty())
        return QStringLiteral("Missing value for %1").arg(key) + messageBreak + path;
    return QStringLiteral("'%1' is not a valid %2 value for %3").arg(value, QLatin1String(kind), key) +
           messageBreak + path;
}

} // namespace

// The number branch never converts the text. "0.00" and "-0" give false, while "-1" and "0.5" give
// true because a digit from 1 to 9 appears. A bare "." or "1e3" fails the pattern and sets ok to
// false.
bool parseBoolText(const QString& text, bool& ok) {
    const QString t = trimmedText(text);
    ok = true;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // A number of any size: only whether it is zero matters.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (number.match(t).hasMatch()) {
        for (QChar c : t)
            if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
                return true;
        return false;
    }
    ok = false;
    return false;
}

bool isFlagSet(const QString& text) {
    if (text.isEmpty())
        return false;
    // Only the first character counts, so "Yes" and "True" are set while "1" and an empty text are
    // not.
    const QChar c = text.front();
    return c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('Y') || c == QLatin1Char('y');
}

ClientConfigLoad loadClientConfig(const QString& programFolder) {
    ClientConfig& config = clientConfig();
    config.programFolder = programFolder;
    if (!config.programFolder.endsWith(QLatin1Char('/')))
        config.programFolder += QLatin1Char('/');
    config.configFilePath = config.programFolder + QStringLiteral("Config/Client_Config.ini");

    ClientConfigLoad result;
    // A missing file stops the load before any key is read; programFolder and configFilePath are
    // already set for the caller.
    if (!QFileInfo(config.configFilePath).isFile()) {
        result.status = ClientConfigLoad::Status::MissingFile;
        result.message = QStringLiteral("Not FileExists ") + messageBreak + config.configFilePath;
        return result;
    }

    const IniFile ini(config.configFilePath);
    auto read = [&](const char* key) { return ini.readString(configSection, QLatin1String(key)); };

    config.programName = read("Program_Name");
    // A file picked from the server list replaces the whole configuration: no port survives from before.
    config.ports.clear();
    for (const QString& key : portKeys())
        config.ports.insert(key, ini.readString(configSection, key));
    config.ticketingServer = read("ticketing_remot_server_ip_port");
    config.ticketingUsername = read("ticketing_remot_server_username");
    config.ticketingPassword = read("ticketing_remot_server_password");
    auto setting = [&](const char* key, QString& value) {
        if (ini.valueExists(configSection, QLatin1String(key)))
            value = read(key);
    };
    // The four words go back to their built-in defaults first, so a key dropped from a newly
    // chosen file cannot keep a value from an earlier load. The lambda then overrides only the
    // keys the file holds.
    config.supportWord = ClientConfig().supportWord;
    config.logWord = ClientConfig().logWord;
    config.defaultUserName = ClientConfig().defaultUserName;
    config.defaultPassword = ClientConfig().defaultPassword;
    setting("support_word", config.supportWord);
    setting("log_word", config.logWord);
    setting("default_account_username", config.defaultUserName);
    setting("default_account_password", config.defaultPassword);

    const QString codingText = read("Coding_Mode");
    bool ok = false;
    const qint16 codingMode = codingText.toShort(&ok, 10);
    // Only the modes 0, 1 and 2 exist; any other would post every request empty.
    if (!ok || codingMode < 0 || codingMode > 2) {
        result.status = ClientConfigLoad::Status::BadValue;
        result.key = QStringLiteral("Coding_Mode");
        // ok means the text converted. An out-of-range number such as "3" gets the range wording,
        // while "x" or an empty value gets the integer wording.
        result.message = ok ? QStringLiteral("'%1' is not a valid value for Coding_Mode (0, 1 or 2)")
                                      .arg(trimmedText(codingText)) +
                                  messageBreak + config.configFilePath
                            : badValueMessage(result.key, codingText, "integer", config.configFilePath);
        return result;
    }
    config.codingMode = codingMode;

    const QString ticketingText = read("act_ticketing_befor_login");
    // A missing act_ticketing_befor_login reads as empty, which parseBoolText refuses, so this key
    // is required.
    const bool ticketing = parseBoolText(ticketingText, ok);
    if (!ok) {
        result.status = ClientConfigLoad::Status::BadValue;
        result.key = QStringLiteral("act_ticketing_befor_login");
        result.message = badValueMessage(result.key, ticketingText, "boolean", config.configFilePath);
        return result;
    }
    config.actTicketingBeforLogin = ticketing;

    // The request limits are optional: a file without them keeps the defaults.
    const ClientConfig defaults;
    // Each entry binds a reference to its config field, so one loop reads, checks and stores both
    // limits.
    const struct {
        const char* key;
        int& value;
        int fallback;
    } limits[] = {{"request_timeout_seconds", config.requestTimeoutSeconds, defaults.requestTimeoutSeconds},
                  {"request_stall_seconds", config.requestStallSeconds, defaults.requestStallSeconds}};
    for (const auto& limit : limits) {
        // The default is restored first, so an absent key never keeps a value from an earlier
        // load.
        limit.value = limit.fallback;
        if (!ini.valueExists(configSection, QLatin1String(limit.key)))
            continue;
        const QString text = read(limit.key);
        // The text is trimmed before toInt. "-5" or "ten" stops the load with BadValue; 0 is
        // accepted.
        const int seconds = trimmedText(text).toInt(&ok, 10);
        if (!ok || seconds < 0) {
            result.status = ClientConfigLoad::Status::BadValue;
            result.key = QLatin1String(limit.key);
            result.message = badValueMessage(result.key, text, "integer", config.configFilePath);
            return result;
        }
        limit.value = seconds;
    }
    return result;
}

void writeClientConfig(const QString& filePath, const ClientConfig& values) {
    IniFile ini(filePath);
    // The update reloads the file and holds the writes in memory until commit. Keys not written
    // here keep their lines and comments.
    IniFile::Update update(ini);
    ini.writeString(configSection, QStringLiteral("Program_Name"), values.programName);
    ini.writeInteger(configSection, QStringLiteral("Coding_Mode"), values.codingMode);
    // A key that ports does not hold is written with an empty value.
    for (const QString& key : portKeys())
        ini.writeString(configSection, key, values.port(key));
    update.commit();
}

} // namespace kv

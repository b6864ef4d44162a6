#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace kv {

// The installation's configuration, read once at start-up from
// Config/Client_Config.ini under the program folder (section `config`).
struct ClientConfig {
    QString programFolder;               // ends with '/'
    QString configFilePath;              // programFolder + "Config/Client_Config.ini"
    QString programName;                 // Program_Name
    qint16 codingMode = 0;               // Coding_Mode
    QMap<QString, QString> ports;        // Port_01 … Port_12, Port_06P, keyed by their exact names
    bool actTicketingBeforLogin = false; // act_ticketing_befor_login
    QString ticketingServer;             // ticketing_remot_server_ip_port
    QString ticketingUsername;           // ticketing_remot_server_username
    // ticketing_remot_server_password: what the file holds; the start-up then moves a password
    // found there to the credential store and takes it from there.
    QString ticketingPassword;
    QString restartCode;                 // "-1111" once start-up has fixed it
    // A request ends with a failure when its whole exchange takes longer than
    // this (request_timeout_seconds), or when less than 10 bytes a second have
    // moved for this long (request_stall_seconds). 0 switches a limit off.
    int requestTimeoutSeconds = 600;
    int requestStallSeconds = 60;
    // Words that unlock support features when typed into the login form, and
    // the initial account that the refused-login message names.
    QString supportWord = QStringLiteral("korvalin");  // support_word
    QString logWord = QStringLiteral("velqa");         // log_word
    QString defaultUserName = QStringLiteral("admin"); // default_account_username
    QString defaultPassword = QStringLiteral("admin"); // default_account_password

    QString port(const QString& key) const { return ports.value(key); }
    void setPort(const QString& key, const QString& url) { ports[key] = url; }
};

// The one program-wide instance.
ClientConfig& clientConfig();

// The port keys of the configuration file, in the order the editor shows them.
const QStringList& portKeys();

// What reading the configuration file came to. The caller shows `message`
// and ends the program unless the status is Ok.
struct ClientConfigLoad {
    enum class Status { Ok, MissingFile, BadValue };
    Status status = Status::Ok;
    QString key;     // the key whose value did not convert (BadValue)
    QString message; // the text for the user (MissingFile, BadValue)
    bool ok() const { return status == Status::Ok; }
};

// Sets programFolder (a '/' is added when missing) and configFilePath, then
// reads section `config` of the file into clientConfig(). Keys that are
// missing read as empty texts; Coding_Mode must be 0, 1 or 2 and
// act_ticketing_befor_login a boolean text.
ClientConfigLoad loadClientConfig(const QString& programFolder);

// Writes what the configuration editor edits (Program_Name, Coding_Mode and
// the port keys) to the file; other keys of the file stay as they are.
void writeClientConfig(const QString& filePath, const ClientConfig& values);

// "true"/"false" in any letter case, or a number: 0 false, any other true.
// `ok` is false for any other text (then the result is false).
bool parseBoolText(const QString& text, bool& ok);

// A flag column of a result table counts as set when its text begins with T, t, Y or y.
bool isFlagSet(const QString& text);

} // namespace kv

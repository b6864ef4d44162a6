#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// The logged-in session that every request draws on.
struct LoginSession {
    int userCode = 0;      // 0 until a login succeeds
    QString userCodeText;  // the user code as decimal text, after a login
    QString loginToken;    // user_login_token of every login answer
    QString sessionToken;  // a copy of the login token after a successful login
    QString displayName;   // user_login_np
    QString loginMessage;  // user_login_message
    QString loginFailure;  // why the last login got no verdict from the server; empty after one
    QString loginUserName; // as typed, trimmed, after a successful login
    QString loginPassword; // kept in memory only; never logged or shown
    bool supportMode = false;
    qint16 languageCode = 1;
    int shiftCode = 0;
    int branchCode = 0;
    QString shiftCodeText;
    QString branchCodeText;
    QString shiftName;
    QString branchName;
    QString computerName;
    QString machineIpPlaceholder; // the literal "Machine#IP"
    QString machineId;
    QString sessionPrefix;    // built once by the main window after start-up
    QString loginRequestText; // the login request as a URL, for the log (password masked)
    // Remote sessions on the relay and support-ticket servers.
    QString relayToken;
    QString relayUserCode = QStringLiteral("0");
    QString ticketingToken;
    QString ticketingUserCode = QStringLiteral("0");
    QString ticketingServer, ticketingUserName,
        ticketingPassword;                             // from the configuration, then operation 1698
    QString relayServer, relayUserName, relayPassword; // operation 1699
    bool actTicketingRemoteServer = false;             // act_ticketing_remot_server (operation 1500)
    bool actInsuranceTamin = false;                    // act_insurance_tamin (operation 1500)

    // The seven values that begin the parameter text of newer operations.
    QString buildSessionPrefix() const;
    // Session-prefix layout: the prefix, then the operation's own values.
    QString withPrefix(const QStringList& values) const;
    // User-last layout: the operation's own values, then the user code.
    QString userLast(const QStringList& values) const;
    // Lookup-list layout: machine identifier, shift-code text, branch-code text, user code.
    QString lookupList() const;
};

LoginSession& Login_Session();

} // namespace kv

/*
 * Logs in to the support-ticket and relay servers, sending one operation 1401 request to each
 * server's own address and storing the returned token and user code in the shared LoginSession.
 * The ticketing path is taken only when act_ticketing_remot_server is set, and it first refreshes
 * server, user name and password through operation 1698 on the normal connection. The relay path
 * copies the ticketing token when both name the same server and user, so calling it after the
 * ticketing path is what lets the two share one remote session. The before-login path takes its
 * credentials from the client configuration and shows a failure to the user instead of logging it.
 */
#include "core/session/remotesessions.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "core/session/session.h"

namespace kv {

namespace {

// Renders a flag as the log shows it: -1 when set, 0 when clear.
QString flagText(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

// Chooses whether a failed remote login writes its failure text to the program log or shows it to
// the user.
enum class OnFailure { Log, Show };

// Step A: one login with operation 1401 on a remote server.
void remoteLogin(const QString& server, const QString& userName, const QString& password, QString& token,
                 QString& userCode, const QString& okLine, const QString& failureText, OnFailure onFailure) {
    const LoginSession& s = Login_Session();
    // The password rides in the parameters of this one request.
    const ScopedLogSecret typed(password);
    try {
        DataSet table;
        // Parameter order: branch code text, computer name, the literal Machine#IP, machine
        // identifier, then the user name and password being tried.
        const QString param = spParam({s.branchCodeText, s.computerName, QStringLiteral("Machine#IP"),
                                       s.machineId, userName, password});
        // Only this request goes to the remote server; Port_01 is never repointed.
        Server_Open_DataSet(table, 1401, param, QStringLiteral("0"), QStringLiteral("0"),
                            ServerAddress::named(server));
        // An answer counts only when it is active, has a row, has more than three fields and
        // carries both the token and the user-code columns. Otherwise token and userCode keep
        // whatever they held before, and neither the OK line nor the failure text is written,
        // since no error was raised.
        if (table.isActive() && !table.isEmpty() && table.fieldCount() > 3 &&
            table.hasField(u"user_login_token") && table.hasField(u"user_login_cp")) {
            token = table.value(u"user_login_token");
            userCode = table.value(u"user_login_cp");
            // The new token is registered as a log secret before the OK line is written.
            addLogSecret(token);
            Write_Prog_Log(okLine);
        }
    } catch (const Error&) {
        // Only Error is caught here; an exception of any other type leaves this function.
        if (onFailure == OnFailure::Log)
            Write_Prog_Log(failureText);
        else
            interaction().showMessage(failureText);
    }
}

// Address and user go to the log as they are; the password appears as *** when set and as an empty
// line when not.
void logServer(const QString& address, const QString& user, const QString& password) {
    Write_Prog_Log(address);
    Write_Prog_Log(user);
    Write_Prog_Log(password.isEmpty() ? QString() : QStringLiteral("***"));
}

} // namespace

void take_token_ticketing_remot_server() {
    LoginSession& s = Login_Session();
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("act_ticketing_remot_server= ") + flagText(s.actTicketingRemoteServer));
    if (!s.actTicketingRemoteServer)
        return;
    Write_Prog_Log(QStringLiteral("Begin take_token_ticketing_remot_server ...  "));
    DataSet settings;
    // Operation 1698 uses the session prefix, session token and user-code text, so it needs a
    // completed main login.
    Server_Open_DataSet(settings, 1698, s.sessionPrefix, s.sessionToken, s.userCodeText);
    // Each of the three columns present overrides the configured value; a missing column keeps the
    // value the session already had.
    if (settings.isActive() && !settings.isEmpty() && settings.fieldCount() > 3) {
        if (settings.hasField(u"ticketing_remot_server_ip_port"))
            s.ticketingServer = settings.value(u"ticketing_remot_server_ip_port");
        if (settings.hasField(u"ticketing_remot_server_username"))
            s.ticketingUserName = settings.value(u"ticketing_remot_server_username");
        if (settings.hasField(u"ticketing_remot_server_password"))
            s.ticketingPassword = settings.value(u"ticketing_remot_server_password");
    }
    logServer(s.ticketingServer, s.ticketingUserName, s.ticketingPassword);
    // All three values must be non-empty for a login to be tried; otherwise only the End line
    // follows.
    if (!s.ticketingServer.isEmpty() && !s.ticketingUserName.isEmpty() && !s.ticketingPassword.isEmpty())
        remoteLogin(s.ticketingServer, s.ticketingUserName, s.ticketingPassword, s.ticketingToken,
                    s.ticketingUserCode, QStringLiteral("OK take_token_ticketing_remot_server   "),
                    QStringLiteral("Error take_token_ticketing_remot_server   "), OnFailure::Log);
    Write_Prog_Log(QStringLiteral("End take_token_ticketing_remot_server   "));
}

void take_token_tamin_remot_server() {
    LoginSession& s = Login_Session();
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("act_insurance_tamin= ") + flagText(s.actInsuranceTamin));
    // The server keeps one token per server and user: a second login would end the first session.
    if (s.relayServer == s.ticketingServer && s.relayUserName == s.ticketingUserName) {
        // This copy happens before the act_insurance_tamin check, so it runs even when that flag
        // is clear. Empty fields compare equal too: with neither server nor user set on either
        // side, the empty ticketing values are copied and nothing else happens.
        s.relayToken = s.ticketingToken;
        s.relayUserCode = s.ticketingUserCode;
        Write_Prog_Log(
            QStringLiteral(" take_token_tamin_remot_server  USE  take_token_ticketing_remot_server  "));
        return;
    }
    // Past this point the relay server differs from the ticketing one, so a separate login is
    // needed and only made when the flag is set.
    if (!s.actInsuranceTamin)
        return;
    Write_Prog_Log(QStringLiteral("Begin take_token_tamin_remot_server ...  "));
    logServer(s.relayServer, s.relayUserName, s.relayPassword);
    if (!s.relayServer.isEmpty() && !s.relayUserName.isEmpty() && !s.relayPassword.isEmpty())
        remoteLogin(s.relayServer, s.relayUserName, s.relayPassword, s.relayToken, s.relayUserCode,
                    QStringLiteral("OK take_token_tamin_remot_server   "),
                    QStringLiteral("Error take_token_tamin_remot_server   "), OnFailure::Log);
    Write_Prog_Log(QStringLiteral("End take_token_tamin_remot_server   "));
}

// The token and user code land in the same session fields the after-login ticketing path fills, so
// a later call of that path overwrites them.
void take_token_ticketing_remot_server_befor_login() {
    LoginSession& s = Login_Session();
    const ClientConfig& config = clientConfig();
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("Begin take_token_ticketing_remot_server_befor_login   "));
    // The Begin line is written even when the flag is clear, unlike the after-login paths.
    Write_Prog_Log(QStringLiteral("act_ticketing_befor_login= ") + flagText(config.actTicketingBeforLogin));
    if (!config.actTicketingBeforLogin)
        return;
    logServer(config.ticketingServer, config.ticketingUsername, config.ticketingPassword);
    if (!config.ticketingServer.isEmpty() && !config.ticketingUsername.isEmpty() &&
        !config.ticketingPassword.isEmpty())
        remoteLogin(config.ticketingServer, config.ticketingUsername, config.ticketingPassword,
                    s.ticketingToken, s.ticketingUserCode,
                    QStringLiteral("OK take_token_ticketing_remot_server   "),
                    QStringLiteral("Error   take_token_ticketing_remot_server_befor_login"), OnFailure::Show);
    Write_Prog_Log(QStringLiteral("End take_token_ticketing_remot_server_befor_login   "));
}

} // namespace kv

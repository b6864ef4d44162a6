#include "core/shell/startup.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/net/wirecoding.h"
#include "core/session/credentialstore.h"
#include "core/session/login.h"
#include "core/session/session.h"
#include "core/shell/loginform.h"

#include <QApplication>

namespace kv {

namespace {

// The ticketing password leaves the configuration file for the credential store. A file that
// cannot be blanked keeps it, and the start-up goes on with the password the file holds.
void takeTicketingPassword() {
    try {
        IniFile ini(clientConfig().configFilePath);
        clientConfig().ticketingPassword =
            configPassword(ini, QStringLiteral("config"), QStringLiteral("ticketing_remot_server_password"));
    } catch (const Error& e) {
        Write_Prog_Log(e.message());
    }
}

} // namespace

bool Load_Client_Config_And_Login() {
    const ClientConfigLoad config = loadClientConfig(clientConfig().programFolder);
    if (!config.ok()) {
        interaction().showMessage(config.message);
        endProgram();
        return false;
    }
    takeTicketingPassword();
    LoginSession& session = Login_Session();
    session.userCode = 0;
    clientConfig().restartCode = QStringLiteral("-1111");
    session.ticketingServer = clientConfig().ticketingServer;
    session.ticketingUserName = clientConfig().ticketingUsername;
    session.ticketingPassword = clientConfig().ticketingPassword;

    const AutoLoginOptions& automatic = autoLoginOptions();
    // Without a password that could be read (no credential store) the form opens.
    bool showForm = !automatic.usable();
    if (!showForm) {
        prepareLoginSession();
        if (performLogin(trimmedText(automatic.userName), trimmedText(automatic.password)) <= 0) {
            interaction().showMessage(refusedLoginMessage(session.loginMessage, 1));
            showForm = true;
        }
    }
    if (showForm && !programState().terminating) {
        Tlogin_f form(QApplication::activeWindow());
        form.exec();
    }
    if (session.userCode <= 0 || programState().terminating) {
        endProgram();
        return false;
    }
    return true;
}

} // namespace kv

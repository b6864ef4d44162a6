/*
 * Loads the client configuration and logs the user in. A configuration that fails to load shows
 * its message and ends the program. Otherwise the session's user code is reset, the restart code
 * set, and the ticketing settings copied into the session. An automatic login is tried when
 * enabled; the login form opens when it is disabled or refused. The call returns true only with a
 * positive user code.
 */
#include "core/startup.h"

#include "core/clientconfig.h"
#include "core/interaction.h"
#include "core/login.h"
#include "core/programstate.h"
#include "core/loginform.h"
#include "core/session.h"
#include "core/wirecoding.h"

#include <QApplication>

namespace kv {

bool Load_Client_Config_And_Login() {
    const ClientConfigLoad config = loadClientConfig(clientConfig().programFolder);
    if (!config.ok()) {
        interaction().showMessage(config.message);
        endProgram();
        return false;
    }
    LoginSession& session = Login_Session();
    session.userCode = 0;
    clientConfig().restartCode = QStringLiteral("-1111");
    session.ticketingServer = clientConfig().ticketingServer;
    session.ticketingUserName = clientConfig().ticketingUsername;
    session.ticketingPassword = clientConfig().ticketingPassword;

    const AutoLoginOptions& automatic = autoLoginOptions();
    // With automatic login disabled, the form opens directly.
    bool showForm = !automatic.enabled;
    if (automatic.enabled) {
        prepareLoginSession();
        if (performLogin(trimmedText(automatic.userName), trimmedText(automatic.password)) <= 0) {
            interaction().showMessage(refusedLoginMessage(session.loginMessage, 1));
            showForm = true;
        }
    }
    // A program already terminating skips the form, leaving the user code at 0.
    if (showForm && !programState().terminating) {
        Tlogin_f form(QApplication::activeWindow());
        form.exec();
    }
    // Cancelling the form or a refused login leaves userCode at 0 or below, which ends the
    // program.
    if (session.userCode <= 0) {
        endProgram();
        return false;
    }
    return true;
}

} // namespace kv

/*
 * Replaces the configuration, program state, session and openers' arguments with
 * default-constructed values and clears the log secrets and report state, so a later test sees
 * start values.
 */
#include "core/ui/programreset.h"

#include "core/base/clientconfig.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/report/reportsources.h"
#include "core/session/session.h"
#include "core/ui/openers.h"

namespace kv {

void resetProgramWideState() {
    clientConfig() = ClientConfig{};
    programState() = ProgramState{};
    Login_Session() = LoginSession{};
    clearLogSecrets();
    resetReportState();
    openerArguments() = OpenerArguments{};
}

} // namespace kv

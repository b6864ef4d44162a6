/*
 * Keeps the one process-wide LoginSession and builds the parameter texts of its four layouts from
 * its fields: the seven-value session prefix, prefix then values, values then user code, and the
 * lookup list.
 */
#include "core/session/session.h"

#include "core/net/spparam.h"

namespace kv {

LoginSession& Login_Session() {
    static LoginSession session;
    return session;
}

QString LoginSession::buildSessionPrefix() const {
    return spParam({sessionToken, userCodeText, shiftCodeText, branchCodeText, computerName,
                    machineIpPlaceholder, machineId});
}

QString LoginSession::withPrefix(const QStringList& values) const {
    // Uses the stored sessionPrefix, not a fresh build; an empty list gives the prefix alone, with
    // no trailing comma.
    if (values.isEmpty())
        return sessionPrefix;
    return sessionPrefix + QLatin1Char(',') + spParam(values);
}

QString LoginSession::userLast(const QStringList& values) const {
    return spParam(values + QStringList{QString::number(userCode)});
}

QString LoginSession::lookupList() const {
    return spParam({machineId, shiftCodeText, branchCodeText, QString::number(userCode)});
}

} // namespace kv

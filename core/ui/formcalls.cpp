/*
 * Wraps the gateway's server calls with the logged-in session's token and user code, and adds
 * small read helpers over a DataSet. Only kv::Error is caught and shown; any other exception
 * passes through to the caller.
 */
#include "core/ui/formcalls.h"

#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/application.h"

namespace kv {

qint64 openTable(DataSet& table, const OpNumber& id, const QString& sp_param) {
    const LoginSession& session = Login_Session();
    try {
        return Server_Open_DataSet(table, id, sp_param, session.sessionToken, session.userCodeText);
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return 0;
    }
}

qint64 execOperation(const OpNumber& id, const QString& sp_param) {
    const LoginSession& session = Login_Session();
    try {
        return Server_Exec_Operation(id, sp_param, session.sessionToken, session.userCodeText);
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return 0;
    }
}

bool hasRows(const DataSet& table) {
    return table.isActive() && !table.isEmpty();
}

QString currentText(const DataSet& table, QStringView field) {
    const int column = table.fieldIndex(field);
    // hasRows is tested first, so an open but empty table gives an empty string instead of reading
    // a current row that does not exist.
    return hasRows(table) && column >= 0 ? table.value(column) : QString();
}

} // namespace kv

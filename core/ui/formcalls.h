#pragma once

#include "core/net/gateway.h"

#include <QString>
#include <QStringView>

namespace kv {

class DataSet;

// A window's requests with the session's token and user code. A failed
// exchange or an unreadable answer is shown in the error box and ends the
// call as "nothing came back" (0): the window's command stops there.
qint64 openTable(DataSet& table, const OpNumber& id, const QString& sp_param);
qint64 execOperation(const OpNumber& id, const QString& sp_param);

// The table is open and holds at least one row (as filtered).
bool hasRows(const DataSet& table);
// A column of the current row; empty when the table has no row or no such column.
QString currentText(const DataSet& table, QStringView field);

} // namespace kv

#pragma once

#include "core/net/gateway.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

// The rows under an already written header, posted one request per row in
// row order. A row counts as written once its answer carries a key above 0
// in the key field; that key is kept, so posting again after a refusal sends
// only the rows still without one and never inserts a row twice.
class MultiRowSave {
public:
    // The sp_param of one row (0-based), built when that row is posted.
    using RowParam = std::function<QString(int row)>;

    MultiRowSave(const OpNumber& operation, RowParam rowParam, const QString& keyField);

    // Posts, in order, every row of 0 … rowCount - 1 that has no key yet and
    // stops at the first one the server refuses (the gateway has shown its
    // message). Returns that row, or -1 when every row is written. A failed
    // exchange raises as the gateway does; the rows before it keep their keys.
    int post(int rowCount, const QString& token, const QString& userCode);

    // The row the last post stopped at, -1 when it wrote them all.
    int refusedRow() const { return m_refusedRow; }
    bool isWritten(int row) const { return !key(row).isEmpty(); }
    // The key the server returned for the row; empty until it is written.
    QString key(int row) const { return m_keys.value(row); }
    const QStringList& keys() const { return m_keys; }

private:
    OpNumber m_operation;
    RowParam m_rowParam;
    QString m_keyField;
    QStringList m_keys;
    int m_refusedRow = -1;
};

} // namespace kv

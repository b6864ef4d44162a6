#pragma once

#include "core/net/gateway.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

class HttpError;

// The rows under an already written header, posted one request per row in
// row order. A row counts as written once its answer carries a key above 0
// in the key field; that key is kept, so posting again after a refusal sends
// only the rows still without one and never inserts a row twice.
//
// The save stops at the first row that is not written and says so once, in
// the user's words: which row, the server's message when it refused the row,
// that its answer could not be read, that the server answered it with an
// error status or that no answer came, and that the rows after it were not
// written.
class MultiRowSave {
public:
    // The sp_param of one row (0-based), built when that row is posted.
    using RowParam = std::function<QString(int row)>;
    // The operation of one row, for saves whose rows go by different ones.
    using RowOperation = std::function<OpNumber(int row)>;
    // How the messages name a row.
    using RowName = std::function<QString(int row)>;

    MultiRowSave(const OpNumber& operation, RowParam rowParam, const QString& keyField);
    MultiRowSave(RowOperation rowOperation, RowParam rowParam, const QString& keyField);

    // By default a row is named "ردیف " and its 1-based number.
    void setRowName(RowName rowName);
    // Rows that this save does not post come after its own (a second group
    // posted only once this one is written): a stop leaves them unwritten too.
    void setMoreRowsFollow(bool more) { m_moreRowsFollow = more; }
    // A row an earlier save wrote: it is not posted again.
    void keepKey(int row, const QString& key);

    // Posts, in order, every row of 0 … rowCount - 1 that has no key yet and
    // stops at the first one that is not written, with its message shown.
    // Returns that row, or -1 when every row is written; the rows before it
    // keep their keys.
    int post(int rowCount, const QString& token, const QString& userCode);

    // The row the last post stopped at, -1 when it wrote them all.
    int refusedRow() const { return m_refusedRow; }
    // The last post stopped because the server's answer could not be read or
    // did not come (rather than because the server refused the row): whether
    // the server wrote that row is not known.
    bool answerUnreadable() const { return m_unreadable; }
    bool isWritten(int row) const { return !key(row).isEmpty(); }
    // The key the server returned for the row; empty until it is written.
    QString key(int row) const { return m_keys.value(row); }
    const QStringList& keys() const { return m_keys; }

    // The messages of a stopped save.
    static QString refusedRowMessage(const QString& rowName, const QString& serverMessage, bool rowsAfter);
    static QString unreadableRowMessage(const QString& rowName, bool rowsAfter);
    static QString failedExchangeRowMessage(const QString& rowName, const HttpError& failure, bool rowsAfter);

private:
    QString rowName(int row) const;
    bool unwrittenAfter(int row, int rowCount) const;

    RowOperation m_rowOperation;
    RowParam m_rowParam;
    RowName m_rowName;
    QString m_keyField;
    QStringList m_keys;
    int m_refusedRow = -1;
    bool m_unreadable = false;
    bool m_moreRowsFollow = false;
};

} // namespace kv

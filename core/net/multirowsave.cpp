#include "core/net/multirowsave.h"

#include "core/data/dataset.h"

#include <utility>

namespace kv {

namespace {

// The key of the answer's first row, or empty when the answer gives none:
// a refusal answers with a status row of s_result 0 or less and no key.
QString answerKey(DataSet& answer, const QString& keyField) {
    if (!answer.isActive() || answer.isEmpty())
        return {};
    const int column = answer.fieldIndex(keyField);
    if (column < 0)
        return {};
    const QString key = answer.valueAt(0, column).trimmed();
    bool ok = false;
    const qint64 value = key.toLongLong(&ok);
    return ok && value > 0 ? key : QString();
}

} // namespace

MultiRowSave::MultiRowSave(const OpNumber& operation, RowParam rowParam, const QString& keyField)
    : m_operation(operation), m_rowParam(std::move(rowParam)), m_keyField(keyField) {}

int MultiRowSave::post(int rowCount, const QString& token, const QString& userCode) {
    while (m_keys.size() < rowCount)
        m_keys.append(QString());
    m_refusedRow = -1;
    for (int row = 0; row < rowCount; ++row) {
        if (isWritten(row))
            continue;
        DataSet answer;
        Server_Open_DataSet(answer, m_operation, m_rowParam(row), token, userCode);
        const QString key = answerKey(answer, m_keyField);
        if (key.isEmpty()) {
            m_refusedRow = row;
            return row;
        }
        m_keys[row] = key;
    }
    return -1;
}

} // namespace kv

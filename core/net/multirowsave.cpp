/*
 * Posts the rows one request each and sorts every answer into written, refused or unreadable. Keys
 * are kept in m_keys by row index, and an empty entry means the row is unwritten. Each post call
 * clears the last stop, skips rows that already have a key, and at the first row not written
 * records it and shows one message. That message is chosen by whether the exchange failed, the
 * answer was unreadable or the server refused.
 */
#include "core/net/multirowsave.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"

#include <optional>
#include <utility>

namespace kv {

namespace {

enum class RowVerdict { Written, Refused, Unreadable };

// Reads the answer to one row: its key (written), a refusal with the server's
// message, or an answer that says neither (no row, no key column, a key that
// is no whole number, a status row without the key).
RowVerdict readAnswer(DataSet& answer, const QString& keyField, QString& key, QString& serverMessage) {
    // Only the first answer row is read, so an inactive or empty answer has nothing to judge.
    if (!answer.isActive() || answer.isEmpty())
        return RowVerdict::Unreadable;
    const int message = answer.fieldIndex(u"s_message");
    // Without an s_message column the message is empty, so a refusal shows only the row name.
    serverMessage = message >= 0 ? answer.valueAt(0, message) : QString();
    const int column = answer.fieldIndex(keyField);
    if (column >= 0) {
        const QString text = answer.valueAt(0, column).trimmed();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        // A key text such as "12a" or "" does not parse, so it counts as unreadable rather than
        // refused.
        if (!ok)
            return RowVerdict::Unreadable;
        // "0" or "-5" is a refusal; " 42 " writes the row with the trimmed key "42".
        if (value <= 0)
            return RowVerdict::Refused;
        key = text;
        return RowVerdict::Written;
    }
    const int result = answer.fieldIndex(u"s_result");
    bool ok = false;
    // With no key column, a refusal needs an s_result that parses to 0 or less; "abc" parses to 0
    // with ok false and stays unreadable.
    if (result >= 0 && answer.valueAt(0, result).trimmed().toLongLong(&ok) <= 0 && ok)
        return RowVerdict::Refused;
    return RowVerdict::Unreadable;
}

// Line feed then carriage return, used to separate the lines of a message.
const QString LfCr = QStringLiteral("\n\r");

QString rowsAfterLine(bool rowsAfter) {
    return rowsAfter ? LfCr + QStringLiteral(" ردیف های بعد از آن ثبت نشد ") : QString();
}

} // namespace

// A single operation is wrapped as a per-row function that ignores the row.
MultiRowSave::MultiRowSave(const OpNumber& operation, RowParam rowParam, const QString& keyField)
    : MultiRowSave([operation](int) { return operation; }, std::move(rowParam), keyField) {}

MultiRowSave::MultiRowSave(RowOperation rowOperation, RowParam rowParam, const QString& keyField)
    : m_rowOperation(std::move(rowOperation)), m_rowParam(std::move(rowParam)), m_keyField(keyField) {}

void MultiRowSave::setRowName(RowName rowName) {
    m_rowName = std::move(rowName);
}

void MultiRowSave::keepKey(int row, const QString& key) {
    // Grows the list with empty entries so any row index can be set; an empty key leaves that row
    // unwritten.
    while (m_keys.size() <= row)
        m_keys.append(QString());
    m_keys[row] = key;
}

QString MultiRowSave::rowName(int row) const {
    return m_rowName ? m_rowName(row) : QStringLiteral("ردیف ") + QString::number(row + 1);
}

bool MultiRowSave::unwrittenAfter(int row, int rowCount) const {
    // With more rows following, even the last row reports rows left after it.
    if (m_moreRowsFollow)
        return true;
    for (int later = row + 1; later < rowCount; ++later)
        if (!isWritten(later))
            return true;
    return false;
}

QString MultiRowSave::refusedRowMessage(const QString& rowName, const QString& serverMessage, bool rowsAfter) {
    return QStringLiteral(" سرور ") + rowName + QStringLiteral(" را ثبت نکرد : ") + serverMessage.trimmed() +
           rowsAfterLine(rowsAfter);
}

QString MultiRowSave::unreadableRowMessage(const QString& rowName, bool rowsAfter) {
    return QStringLiteral(" پاسخ سرور به ") + rowName + QStringLiteral(" خوانده نشد ") + rowsAfterLine(rowsAfter);
}

QString MultiRowSave::failedExchangeRowMessage(const QString& rowName, const HttpError& failure,
                                               bool rowsAfter) {
    // A status above 0 means the server did answer, but with an error status; otherwise no answer
    // came.
    if (failure.status() > 0)
        return QStringLiteral(" سرور به ") + rowName + QStringLiteral(" با خطا پاسخ داد : ") +
               failure.message().trimmed() + rowsAfterLine(rowsAfter);
    // A request that got no answer says what failed and what to check, below the row.
    return QStringLiteral(" پاسخی از سرور برای ") + rowName + QStringLiteral(" نرسید ") +
           rowsAfterLine(rowsAfter) + LfCr + LfCr + failure.message();
}

int MultiRowSave::post(int rowCount, const QString& token, const QString& userCode) {
    // Pads the keys so every index up to rowCount - 1 can be assigned below.
    while (m_keys.size() < rowCount)
        m_keys.append(QString());
    // Reset on each call so refusedRow and answerUnreadable describe this post only.
    m_refusedRow = -1;
    m_unreadable = false;
    for (int row = 0; row < rowCount; ++row) {
        if (isWritten(row))
            continue;
        DataSet answer;
        QString key, serverMessage;
        RowVerdict verdict = RowVerdict::Unreadable;
        std::optional<HttpError> failure;
        // AnswerError and ConversionError leave the verdict Unreadable with no failure, so they
        // get the unreadable message.
        try {
            Server_Open_DataSet_Unshown(answer, m_rowOperation(row), m_rowParam(row), token, userCode);
            verdict = readAnswer(answer, m_keyField, key, serverMessage);
        } catch (const HttpError& e) {
            failure = e;
        } catch (const AnswerError&) {
        } catch (const ConversionError&) {
        }
        if (verdict == RowVerdict::Written) {
            m_keys[row] = key;
            continue;
        }
        m_refusedRow = row;
        // An exchange failure also leaves the verdict Unreadable, so it too marks whether the row
        // was written as not known.
        m_unreadable = verdict == RowVerdict::Unreadable;
        const bool after = unwrittenAfter(row, rowCount);
        interaction().showMessage(failure        ? failedExchangeRowMessage(rowName(row), *failure, after)
                                  : m_unreadable ? unreadableRowMessage(rowName(row), after)
                                                 : refusedRowMessage(rowName(row), serverMessage, after));
        // Later rows are not attempted, and the rows before keep their keys for the next post.
        return row;
    }
    return -1;
}

} // namespace kv

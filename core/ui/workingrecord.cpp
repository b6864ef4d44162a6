/*
 * Helpers for a one-row in-memory record. putValue opens the record and starts an edit when
 * needed. valueOf reads a field without changing the record's state. dropRecord empties the record
 * so the next edit starts a blank row.
 */
#include "core/ui/workingrecord.h"

#include "core/data/dataset.h"

namespace kv {

void startRecordEdit(DataSet& record) {
    if (!record.isActive())
        record.open();
    // A record already in insert or edit state is left as it is, so several putValue calls build
    // up the same pending change.
    if (record.isEmpty())
        record.append();
    else if (record.state() == DataSet::State::Browse)
        record.edit();
}

void dropRecord(DataSet& record) {
    if (!record.isActive())
        return;
    // The pending edit is cancelled first, so emptying the record never posts a half-filled row.
    record.cancel();
    record.emptyDataSet();
}

void putValue(DataSet& record, const QString& field, const QString& value) {
    const int column = record.fieldIndex(field);
    // An unknown field writes nothing and does not open the record or start an edit.
    if (column < 0)
        return;
    startRecordEdit(record);
    record.setValue(column, value);
}

QString valueOf(const DataSet& record, const QString& field) {
    const int column = record.fieldIndex(field);
    if (column < 0 || !record.isActive() || record.isEmpty())
        return QString();
    return record.value(column);
}

QStringList valuesOf(const DataSet& record, const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields)
        out << valueOf(record, f);
    return out;
}

} // namespace kv

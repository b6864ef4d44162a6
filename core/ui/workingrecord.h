#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// A window's working record: an in-memory table of one row that its editors are
// bound to, read field by field when a write is sent and never stored.

// Opens the record when needed and puts it where a value can be set: an empty
// record gets its row, a browsed one goes into edit.
void startRecordEdit(DataSet& record);
// Drops whatever the record holds: the next start begins a blank row.
void dropRecord(DataSet& record);
void putValue(DataSet& record, const QString& field, const QString& value);
// One value of the record; empty without a row or such a field.
QString valueOf(const DataSet& record, const QString& field);
// The values of the listed fields, in order.
QStringList valuesOf(const DataSet& record, const QStringList& fields);

} // namespace kv

#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

namespace receptionkit {

// The five yes/no fields of a reception item row, false for a new item, in
// the order the server's item operations take them.
const QStringList& receptionItemFlagFields();

// A key column as a number: 0 when empty or not a number.
qint64 keyOf(const QString& text);

// The current row's text of a field; empty when the field is missing or the
// table holds no row.
QString textOf(const DataSet& ds, const QString& field);

// Sets the current row's field from text.
void setText(DataSet& ds, const QString& field, const QString& value);

// An amount or count as the server reads it: the decimal mark is always ".".
QString amountParam(const QString& text);

// A yes/no field as the server reads it: "-1" for yes ("-1", "1", or a word
// starting with t or y, as a check box or a typed value gives it), "0" for
// anything else.
QString flagParam(const QString& text);

} // namespace receptionkit
} // namespace kv

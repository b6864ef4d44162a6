#pragma once

#include <QString>
#include <QStringList>

class QTableView;

namespace kv {

class DataSet;

// A grid's saved column set, `Temp/<form>/<grid>.txt` under the program
// folder: one line per column in display order, the column's field name,
// width, visibility (1 or 0) and title separated by tabs, in UTF-8. A hidden
// column's width is stored as 0.
QString gridLayoutFilePath(const QString& form, const QString& grid);

// Writes the columns of a grid over a DataSetModel to the file, making its
// folders first. False when the file cannot be written.
bool saveGridLayout(const QTableView& grid, const QString& filePath);

// Applies the file to a grid over a DataSetModel: the stored columns in their
// order with their widths, visibility and titles; a field without a stored
// column is hidden. Without the file (or without one usable line) the design
// layout stays and the result is false. A stored column whose field the table
// lacks is ignored; a malformed line is skipped and written to the program log.
// Whatever the file holds, the money fields show money text (the rule of
// Money_Field_GetText).
bool loadGridLayout(QTableView& grid, const QString& filePath, const QStringList& moneyFields = {});

// Shows the named fields of the table (those it has) as money text.
void attachMoneyFields(DataSet& table, const QStringList& moneyFields);

} // namespace kv

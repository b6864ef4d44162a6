#pragma once

#include <QList>
#include <QString>

namespace kv {

class DataSet;

// One cell of a sheet as the workbook stores it.
struct SheetCell {
    enum class Kind { Empty, Number, Text, Boolean, Date, DateTime, Time };
    Kind kind = Kind::Empty;
    QString text; // the value as text: numbers with "." and no grouping, dates as ISO text
    double number = 0;

    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.isEmpty()); }
};

// The cells of a sheet by row and column (0-based), the rows as long as their last cell.
using SheetRows = QList<QList<SheetCell>>;

// The first sheet of an Excel 97-2003 (.xls, through libfreexl) or Excel
// 2007 (.xlsx) workbook, chosen by the file's extension in any letter case.
// Raises kv::Error with the reader's reason when the file cannot be read.
SheetRows readFirstSheet(const QString& path);
SheetRows readXlsSheet(const QString& path);
SheetRows readXlsxSheet(const QString& path);

// The sheet's used cells as a table: with `header` the first used row names
// the columns (an empty cell gives F<n>), otherwise the columns are F1, F2, …
// A column whose cells are all numbers is a number column, all dates a date
// column; any other column is text. Rows without any value are left out.
void sheetToDataSet(const SheetRows& rows, bool header, DataSet& table);

// The first sheet of the workbook as a JSON array text (Table_To_Json), one
// object per row; empty when the file does not exist or cannot be read (the
// reason is shown as "Excel Error: …").
QString Import_Excel_To_Json(const QString& fileName, bool header);

} // namespace kv

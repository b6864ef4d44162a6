#pragma once

#include <QString>

class QWidget;

namespace kv {

class DataSet;

// The wait window shown while a workbook is written: borderless, 150 x 60,
// grey, "منتظر بمانید" in white at the top and a moving bar along the bottom.
QWidget* makeExportWaitWindow();

// Needs the export right (1093). Writes the table to
// <export folder>/<prefix><time stamp>.xlsx (row 1 the fields' titles) while
// the wait window shows, says where the file is and opens the folder. Under
// the Persian interface the sheet reads from the right, as in the .xls.
void Export_DataSet_To_Excel(DataSet& table, const QString& root, const QString& folderName,
                             const QString& prefix, const QString& subFolder);

// Needs the export right (1093). Writes the table to an Excel 97-2003
// workbook <export folder>/<prefix><time stamp>.xls (row 1 the fields'
// titles) while the wait window shows, says where the file is and opens it.
// True when the export finished.
bool Export_DataSet_To_Excel_Xls(DataSet& table, const QString& root, const QString& folderName,
                                 const QString& prefix, const QString& subFolder);

} // namespace kv

#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace kv {

class DataSet;

// The day's export folder: root + folder name + "/" + sub-folder + "/" + Date_Stamp_Text.
QString excelExportFolder(const QString& root, const QString& folderName, const QString& subFolder,
                          const QDateTime& at);
// The export file: the prefix, Time_Stamp_Text and the extension (".xlsx" or ".xls") in the folder.
QString excelExportFile(const QString& folder, const QString& prefix, const QDateTime& at,
                        const QString& extension);

// The clock that names the exports; tests fix it. Null restores the system clock.
void setExcelExportClock(std::function<QDateTime()> clock);

// The wait window shown while a workbook is written: borderless, 150 x 60,
// grey, "منتظر بمانید" in white at the top and a moving bar along the bottom.
QWidget* makeExportWaitWindow();

// Writes the table to a new .xlsx file: row 1 the field names, then every
// record's field texts in the table's order. The table is left after its
// last record. False when the file could not be written.
bool Write_DataSet_To_Xlsx(DataSet& table, const QString& fileName);

// Needs the export right (1093). Writes the table to
// <export folder>/<prefix><time stamp>.xlsx and opens the folder.
void Export_DataSet_To_Excel(DataSet& table, const QString& root, const QString& folderName,
                             const QString& prefix, const QString& subFolder);

// Needs the export right (1093). Writes the table to an Excel 97-2003
// workbook <export folder>/<prefix><time stamp>.xls (row 1 the display
// labels) and opens it. True when the export finished.
bool Export_DataSet_To_Excel_Xls(DataSet& table, const QString& root, const QString& folderName,
                                 const QString& prefix, const QString& subFolder);

} // namespace kv

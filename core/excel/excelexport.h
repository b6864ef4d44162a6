#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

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
// The time by that clock.
QDateTime excelExportNow();
// Makes the export folder, each level on its own as the installation's folders are.
void makeExportFolder(const QString& root, const QString& folderName, const QString& subFolder,
                      const QString& folder);

// Writes the table to a new .xlsx file: row 1 the fields' titles (as the
// grid shows them), then every record's field texts in the table's order.
// The table is left after its last record. False when the file could not be
// written. `keepAlive` is called about every tenth of a second while rows are
// written; `rightToLeft` lays the sheet out from the right.
bool Write_DataSet_To_Xlsx(DataSet& table, const QString& fileName,
                           const std::function<void()>& keepAlive = {}, bool rightToLeft = false);

} // namespace kv

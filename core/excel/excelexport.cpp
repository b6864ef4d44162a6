/*
 * Names and writes Excel exports. Folder and file names come from date and time stamps taken from
 * a replaceable clock. Write_DataSet_To_Xlsx streams a DataSet into an .xlsx file with
 * libxlsxwriter. The workbook is built under a temporary name in the target folder, closed, and
 * then renamed to the target name, so a failed export leaves no partial file under the final name.
 * XlsxWorkbook closes the workbook on any early return; the success path takes the pointer out of
 * it so that the close's own result can be checked.
 */
#include "core/excel/excelexport.h"

#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <memory>
#include <vector>

#include <xlsxwriter.h>

namespace kv {

namespace {

std::function<QDateTime()>& exportClock() {
    // Empty by default, which excelExportNow reads as the system clock.
    static std::function<QDateTime()> clock;
    return clock;
}

struct XlsxWorkbook {
    lxw_workbook* workbook = nullptr;
    ~XlsxWorkbook() {
        // Closing writes the file; a workbook given up on is still closed to free it.
        if (workbook)
            workbook_close(workbook);
    }
};

} // namespace

QString excelExportFolder(const QString& root, const QString& folderName, const QString& subFolder,
                          const QDateTime& at) {
    return root + folderName + QLatin1Char('/') + subFolder + QLatin1Char('/') + Date_Stamp_Text(at);
}

QString excelExportFile(const QString& folder, const QString& prefix, const QDateTime& at,
                        const QString& extension) {
    return folder + QLatin1Char('/') + prefix + Time_Stamp_Text(at) + extension;
}

QDateTime excelExportNow() {
    return exportClock() ? exportClock()() : QDateTime::currentDateTime();
}

void makeExportFolder(const QString& root, const QString& folderName, const QString& subFolder,
                      const QString& folder) {
    // An existing folder returns at once; otherwise each level is made in turn, and a level that
    // already exists only makes its mkdir return false.
    if (QFileInfo(folder).isDir())
        return;
    QDir dir;
    dir.mkdir(root + folderName);
    dir.mkdir(root + folderName + QLatin1Char('/') + subFolder);
    dir.mkdir(folder);
}

void setExcelExportClock(std::function<QDateTime()> clock) {
    exportClock() = std::move(clock);
}

bool Write_DataSet_To_Xlsx(DataSet& table, const QString& fileName, const std::function<void()>& keepAlive,
                           bool rightToLeft) {
    try {
        // Written under a temporary name in the same folder, moved into place when complete.
        QTemporaryFile temp(QFileInfo(fileName).absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
        // The open only reserves a unique name. The file is closed at once so that libxlsxwriter
        // can write to that path.
        if (!temp.open())
            return false;
        temp.close();
        const QByteArray tempPath = QFile::encodeName(temp.fileName());

        lxw_workbook_options options{};
        // In constant-memory mode each row is flushed as it is finished, so rows must be written
        // strictly downward, with the header first.
        options.constant_memory = LXW_TRUE;
        XlsxWorkbook book;
        book.workbook = workbook_new_opt(tempPath.constData(), &options);
        if (!book.workbook)
            return false;
        lxw_worksheet* sheet = workbook_add_worksheet(book.workbook, nullptr);
        if (!sheet)
            return false;
        if (rightToLeft)
            worksheet_right_to_left(sheet);
        const int columns = table.fieldCount();
        // Row 0 holds each field's label, and data rows start at row 1.
        for (int c = 0; c < columns; ++c)
            if (worksheet_write_string(sheet, 0, lxw_col_t(c), table.fieldDef(c).label().toUtf8().constData(),
                                       nullptr) != LXW_NO_ERROR)
                return false;
        {
            ControlsDisabled detached(table);
            const int rows = table.recordCount();
            QElapsedTimer sinceEvents;
            sinceEvents.start();
            // One buffer for every cell's UTF-8 text: a million cells need not cost a million allocations.
            QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            std::vector<char> utf8(256);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const QString text = table.displayTextAt(r, c);
                    // An empty text is skipped, so the cell stays blank instead of holding an
                    // empty string.
                    if (text.isEmpty())
                        continue;
                    // requiredSpace gives the encoder's worst case, plus one byte for the
                    // terminator. The buffer only grows, so later shorter cells reuse it.
                    const size_t needed = size_t(toUtf8.requiredSpace(text.size())) + 1;
                    if (utf8.size() < needed)
                        utf8.resize(needed);
                    *toUtf8.appendToBuffer(utf8.data(), text) = '\0';
                    if (worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), utf8.data(), nullptr) !=
                        LXW_NO_ERROR)
                        return false;
                }
                // A wait window keeps moving while a long table is written.
                if (keepAlive && sinceEvents.elapsed() >= 100) {
                    // Called only between rows, and at most about once every 100 ms.
                    keepAlive();
                    sinceEvents.restart();
                }
            }
        }
        if (table.recordCount() > 0) {
            // Leaves the table past its last record, the position the header promises.
            table.last();
            table.next();
        }
        lxw_workbook* workbook = book.workbook;
        // The pointer is taken out of the guard so that the close runs once and its result can be
        // checked.
        book.workbook = nullptr;
        if (workbook_close(workbook) != LXW_NO_ERROR)
            return false;
        // The rename stays within the folder, which puts the complete file in place under its
        // final name.
        if (!temp.rename(fileName))
            return false;
        // Auto-removal is turned off after the rename, so the QTemporaryFile destructor leaves the
        // export in place.
        temp.setAutoRemove(false);
        // A temporary file is private to its owner; the export is an ordinary document.
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return true;
    } catch (const std::exception& e) {
        // An exception is logged and reported as false, and the temporary file is removed when
        // temp goes out of scope.
        Write_Prog_Log(QStringLiteral("Write_DataSet_To_Xlsx: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace kv

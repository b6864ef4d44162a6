/*
 * Exports a DataSet to Excel in two forms. Export_DataSet_To_Excel writes .xlsx through
 * Write_DataSet_To_Xlsx and libxlsxwriter. Export_DataSet_To_Excel_Xls collects the rows as texts
 * and hands them to XlsWriter. Both check the export right, take one time from now(), build the
 * dated folder and the time-stamped file name from that time, and report through interaction().
 * now() reads a replaceable clock so tests can fix the names, and both exports read cells by row
 * index under a ControlsDisabled guard and move the cursor afterwards.
 */
#include "core/excelexport.h"

#include "core/dataset.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "core/permissions.h"
#include "core/proglog.h"
#include "core/xlswriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include <xlsxwriter.h>

namespace kv {

namespace {

// The permission number that both exports check with hasPermission.
constexpr int exportRight = 1093;

// A function-local static that holds the test clock; when it is empty, the system clock is used.
std::function<QDateTime()>& exportClock() {
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now() {
    return exportClock() ? exportClock()() : QDateTime::currentDateTime();
}

// Each level is made on its own, as the installation's folders are.
void makeExportFolder(const QString& root, const QString& folderName, const QString& subFolder,
                      const QString& folder) {
    // Nothing is done when the day's folder already exists. Otherwise each level is tried in turn:
    // mkdir on an existing level simply fails, and a level whose parent is missing is not made.
    if (QFileInfo(folder).isDir())
        return;
    QDir dir;
    dir.mkdir(root + folderName);
    dir.mkdir(root + folderName + QLatin1Char('/') + subFolder);
    dir.mkdir(folder);
}

// Owns an open libxlsxwriter workbook, so every early return still closes and frees it. Code that
// closes the workbook itself must clear the pointer first, or it would be closed twice.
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

void setExcelExportClock(std::function<QDateTime()> clock) {
    exportClock() = std::move(clock);
}

QWidget* makeExportWaitWindow() {
    // The caller owns the window; closing it does not delete it.
    auto* window = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("WaitWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setFixedSize(150, 60);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(81, 81, 81));
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 10, 0, 0);
    auto* label = new QLabel(QStringLiteral("منتظر بمانید"), window);
    label->setObjectName(QStringLiteral("L_Wait"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(labelPalette);
    auto* bar = new QProgressBar(window);
    bar->setObjectName(QStringLiteral("PB_Wait"));
    bar->setRange(0, 0); // a marquee
    bar->setTextVisible(false);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(bar);
    // Centred on the primary screen: half of 150 × 60 is taken off the centre point.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - QPoint(75, 30));
    return window;
}

bool Write_DataSet_To_Xlsx(DataSet& table, const QString& fileName) {
    // The window is deleted on every return; processEvents lets it paint before the blocking work
    // starts.
    std::unique_ptr<QWidget> wait(makeExportWaitWindow());
    wait->show();
    QCoreApplication::processEvents();
    try {
        // Written under a temporary name in the same folder, moved into place when complete.
        QTemporaryFile temp(QFileInfo(fileName).absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
        // Opening creates the unique name, and closing it again leaves the path free for
        // libxlsxwriter. When any later step returns false, the QTemporaryFile removes the partial
        // file as it is destroyed.
        if (!temp.open())
            return false;
        temp.close();
        const QByteArray tempPath = QFile::encodeName(temp.fileName());

        lxw_workbook_options options{};
        // In constant-memory mode libxlsxwriter flushes each row as it goes, so rows must be
        // written in ascending order: the field names go to row 0 and record r to row r + 1.
        options.constant_memory = LXW_TRUE;
        XlsxWorkbook book;
        book.workbook = workbook_new_opt(tempPath.constData(), &options);
        if (!book.workbook)
            return false;
        lxw_worksheet* sheet = workbook_add_worksheet(book.workbook, nullptr);
        if (!sheet)
            return false;
        const int columns = table.fieldCount();
        for (int c = 0; c < columns; ++c)
            if (worksheet_write_string(sheet, 0, lxw_col_t(c), table.fieldDef(c).name.toUtf8().constData(),
                                       nullptr) != LXW_NO_ERROR)
                return false;
        {
            // The guard lasts only for the write loop and ends before the cursor is moved below.
            ControlsDisabled detached(table);
            const int rows = table.recordCount();
            QElapsedTimer sinceEvents;
            sinceEvents.start();
            // One buffer for every cell's UTF-8 text: a million cells need not cost a million allocations.
            QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            // The buffer grows only when a cell needs more room. requiredSpace gives an upper
            // bound on the UTF-8 bytes for the text, and one more byte holds the terminating zero
            // that worksheet_write_string reads up to.
            std::vector<char> utf8(256);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const QString text = table.displayTextAt(r, c);
                    // Empty texts are skipped, which leaves those cells blank.
                    if (text.isEmpty())
                        continue;
                    const size_t needed = size_t(toUtf8.requiredSpace(text.size())) + 1;
                    if (utf8.size() < needed)
                        utf8.resize(needed);
                    *toUtf8.appendToBuffer(utf8.data(), text) = '\0';
                    if (worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), utf8.data(), nullptr) !=
                        LXW_NO_ERROR)
                        return false;
                }
                // The wait window keeps moving while a long table is written.
                if (sinceEvents.elapsed() >= 100) {
                    // Events are processed at most once every 100 ms, so the marquee keeps moving
                    // without slowing the loop.
                    QCoreApplication::processEvents();
                    sinceEvents.restart();
                }
            }
        }
        // last() then next() leaves the cursor past the final record, as the header states; an
        // empty table is not moved.
        if (table.recordCount() > 0) {
            table.last();
            table.next();
        }
        // The pointer is taken out of the guard so that a failed close is not repeated by the
        // guard's destructor. Closing is the step that writes the file.
        lxw_workbook* workbook = book.workbook;
        book.workbook = nullptr;
        if (workbook_close(workbook) != LXW_NO_ERROR)
            return false;
        if (!temp.rename(fileName))
            return false;
        // After the move, the file must outlive the QTemporaryFile object.
        temp.setAutoRemove(false);
        // A temporary file is private to its owner; the export is an ordinary document.
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return true;
    } catch (const std::exception& e) {
        // Exceptions are logged and reported as a failed export; the temporary file is removed as
        // the stack unwinds.
        Write_Prog_Log(QStringLiteral("Write_DataSet_To_Xlsx: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void Export_DataSet_To_Excel(DataSet& table, const QString& root, const QString& folderName,
                             const QString& prefix, const QString& subFolder) {
    if (!hasPermission(exportRight)) {
        interaction().showMessage(QStringLiteral("No Export_To_Excel_Permission "));
        return;
    }
    // One time stamp names both the folder and the file, so the two agree even when the export
    // runs across midnight or a second boundary.
    const QDateTime at = now();
    const QString folder = excelExportFolder(root, folderName, subFolder, at);
    makeExportFolder(root, folderName, subFolder, folder);
    const QString file = excelExportFile(folder, prefix, at, QStringLiteral(".xlsx"));
    interaction().showMessage(QStringLiteral("  Please Wait to Export ...  "));
    if (Write_DataSet_To_Xlsx(table, file))
        interaction().openPath(folder);
    else
        interaction().showMessage(QStringLiteral("Can not create xlsx file"));
}

bool Export_DataSet_To_Excel_Xls(DataSet& table, const QString& root, const QString& folderName,
                                 const QString& prefix, const QString& subFolder) {
    if (!hasPermission(exportRight)) {
        interaction().showMessage(QStringLiteral("No Export_To_Excel_Permission "));
        return false;
    }
    const QDateTime at = now();
    const QString folder = excelExportFolder(root, folderName, subFolder, at);
    makeExportFolder(root, folderName, subFolder, folder);
    const QString file = excelExportFile(folder, prefix, at, QStringLiteral(".xls"));
    interaction().showMessage(QStringLiteral("  Please Wait to Export ...  \n\r") + folderName +
                              QLatin1Char('\\') + subFolder + QLatin1Char('\\') + Date_Stamp_Text(at) +
                              QLatin1Char('\\'));

    // Unlike the .xlsx export, row 1 holds the fields' display labels. Every record is rendered to
    // text in memory first, because XlsWriter takes the whole table at once.
    QList<QStringList> rows;
    QStringList labels;
    const int columns = table.fieldCount();
    for (int c = 0; c < columns; ++c)
        labels.append(table.fieldDef(c).label());
    rows.append(labels);
    {
        ControlsDisabled detached(table);
        const int count = table.recordCount();
        rows.reserve(count + 1);
        for (int r = 0; r < count; ++r) {
            QStringList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(table.displayTextAt(r, c));
            rows.append(row);
        }
    }
    try {
        // Raises kv::Error when the table has more than 65536 rows or 256 columns, when a cell has
        // more than 32767 characters, or when the file cannot be written. The message is then
        // shown and nothing is opened.
        XlsWriter::writeFile(file, rows);
    } catch (const Error& e) {
        interaction().showError(e.message());
        return false;
    }
    // The cursor goes back to the first record, and the file itself, not its folder, is opened.
    if (table.recordCount() > 0)
        table.first();
    interaction().openPath(file);
    return true;
}

} // namespace kv

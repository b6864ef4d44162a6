/*
 * Exports a DataSet to an Excel file under a dated folder, in two forms. The .xlsx form goes
 * through Write_DataSet_To_Xlsx. The .xls form first collects the header labels and each row's
 * display text into string lists for XlsWriter. Both check the export permission first, take the
 * folder and file name from one time stamp, and run the work while a frameless wait window with a
 * marquee bar is shown. They then report the file's path and open the folder or the file.
 */
#include "core/ui/excelcommands.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/excel/excelexport.h"
#include "core/excel/xlswriter.h"
#include "core/session/permissions.h"
#include "core/session/session.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace kv {

QWidget* makeExportWaitWindow() {
    // A frameless tool window that stays on top. Delete-on-close is off, so the caller owns the
    // window and deletes it.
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
    // A range of 0 to 0 makes the bar an endless busy indicator.
    bar->setRange(0, 0); // a marquee
    bar->setTextVisible(false);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(bar);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - QPoint(75, 30));
    return window;
}

namespace {

// The sheet reads from the right under the Persian interface.
bool persianSheet() {
    return Login_Session().languageCode == 1;
}

// Runs the export while the wait window shows; nothing waits for a click first.
template <class Work> auto whileWaiting(Work&& work) {
    // The unique_ptr deletes the window when this function returns or work throws.
    std::unique_ptr<QWidget> wait(makeExportWaitWindow());
    wait->show();
    // One pass of the event loop lets the window paint before the long work holds the thread.
    QCoreApplication::processEvents();
    return work();
}

// Where the finished export is, the path as the system writes it.
void tellWhereTheFileIs(const QString& file) {
    interaction().showMessage(QStringLiteral(" فایل اکسل ذخیره شد \n\r") + file);
}

} // namespace

void Export_DataSet_To_Excel(DataSet& table, const QString& root, const QString& folderName,
                             const QString& prefix, const QString& subFolder) {
    if (!runRights().exportData) {
        interaction().showMessage(QStringLiteral("No Export_To_Excel_Permission "));
        return;
    }
    // One time stamp names both the folder and the file, so the two agree.
    const QDateTime at = excelExportNow();
    const QString folder = excelExportFolder(root, folderName, subFolder, at);
    makeExportFolder(root, folderName, subFolder, folder);
    const QString file = excelExportFile(folder, prefix, at, QStringLiteral(".xlsx"));
    const bool written = whileWaiting([&] {
        return Write_DataSet_To_Xlsx(
            table, file, [] { QCoreApplication::processEvents(); }, persianSheet());
    });
    // When the write fails, the failure is reported and nothing is opened.
    if (!written) {
        interaction().showMessage(QStringLiteral("Can not create xlsx file"));
        return;
    }
    tellWhereTheFileIs(file);
    // Here the folder is opened, not the file.
    interaction().openPath(folder);
}

bool Export_DataSet_To_Excel_Xls(DataSet& table, const QString& root, const QString& folderName,
                                 const QString& prefix, const QString& subFolder) {
    if (!runRights().exportData) {
        interaction().showMessage(QStringLiteral("No Export_To_Excel_Permission "));
        return false;
    }
    const QDateTime at = excelExportNow();
    const QString folder = excelExportFolder(root, folderName, subFolder, at);
    makeExportFolder(root, folderName, subFolder, folder);
    const QString file = excelExportFile(folder, prefix, at, QStringLiteral(".xls"));

    try {
        whileWaiting([&] {
            QList<QStringList> rows;
            QStringList labels;
            const int columns = table.fieldCount();
            for (int c = 0; c < columns; ++c)
                labels.append(table.fieldDef(c).label());
            rows.append(labels);
            {
                // The ControlsDisabled guard is held only for the row loop and is released before
                // the file is written.
                ControlsDisabled detached(table);
                const int count = table.recordCount();
                // Room for the header row plus one row per record.
                rows.reserve(count + 1);
                for (int r = 0; r < count; ++r) {
                    QStringList row;
                    row.reserve(columns);
                    for (int c = 0; c < columns; ++c)
                        row.append(table.displayTextAt(r, c));
                    rows.append(row);
                }
            }
            XlsWriter::writeFile(file, rows, persianSheet());
        });
    } catch (const Error& e) {
        interaction().showError(e.message());
        return false;
    }
    // After the export the table goes back to its first record, when it has one.
    if (table.recordCount() > 0)
        table.first();
    tellWhereTheFileIs(file);
    // Unlike the xlsx export, the file itself is opened, not its folder.
    interaction().openPath(file);
    return true;
}

} // namespace kv

/*
 * Sends a report request from a template folder to a preview window, a printer, the designer or a
 * folder view, through a replaceable ReportOutput. Print_Report builds the paths, creates missing
 * folders and a missing template, and loads the template into the shared FR_All report. It then
 * runs the caller's fill callback, checks the run rights and dispatches by mode to reportOutput().
 * The output in use is a static pointer that setReportOutput swaps and resetReportState clears;
 * while it is null, the window-backed output is used. Errors thrown while loading or dispatching
 * become error messages through interaction().
 */
#include "core/ui/reportprint.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/net/gateway.h"
#include "core/report/reportengine.h"
#include "core/report/reportpainter.h"
#include "core/report/reportsources.h"
#include "core/report/ui/reportdesigner.h"
#include "core/report/ui/reportpreview.h"
#include "core/session/permissions.h"
#include "core/session/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

namespace kv {

namespace {

// Dialogs take whichever window is active at that moment as parent; this can be null when no
// window of the application has focus, and Qt then shows the dialog as a top-level window.
QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// Each action prepares the report afresh and runs a modal dialog, so the call returns only when
// the user closes it.
class WindowReportOutput : public ReportOutput {
public:
    void preview(Report& report) override {
        report.prepare();
        ReportPreviewDialog dialog(report.prepared(), dialogParent());
        dialog.exec();
    }

    // The order is prepare, confirm the notes, then choose a printer. Declining the confirmation
    // or cancelling the printer dialog returns without printing. Without the dialog, a missing
    // default printer throws Error, which Print_Report turns into an error message.
    void print(Report& report, bool selectPrinter) override {
        report.prepare();
        // What the layer left out is told before anything else is asked.
        if (!confirmPrintingWithNotes(report.prepared()))
            return;
        QPrinter printer(QPrinter::HighResolution);
        if (selectPrinter) {
            QPrintDialog dialog(&printer, dialogParent());
            if (dialog.exec() != QDialog::Accepted)
                return;
        } else if (QPrinterInfo::defaultPrinter().isNull()) {
            throw Error(QStringLiteral("No printer is installed."));
        }
        printPreparedReport(report.prepared(), printer, false);
    }

    void design(const QString& templatePath) override {
        ReportDesigner designer(templatePath, dialogParent());
        designer.exec();
    }
};

// Created on the first call rather than at program start.
WindowReportOutput& windowOutput() {
    static WindowReportOutput output;
    return output;
}

// Returns a reference so that setReportOutput and resetReportState can overwrite the one stored
// pointer; nullptr selects the window output.
ReportOutput*& currentOutput() {
    static ReportOutput* output = nullptr;
    return output;
}

QString usePrintFileText(const QString& fileName) {
    return QStringLiteral(" Use Print File : \n\r\n\r") + fileName + QStringLiteral("\n\r");
}

} // namespace

ReportOutput& reportOutput() {
    ReportOutput* output = currentOutput();
    return output ? *output : windowOutput();
}

// Only the raw pointer is stored and nothing is deleted, so the caller keeps ownership and the
// object must outlive its use or be replaced first.
ReportOutput* setReportOutput(ReportOutput* output) {
    ReportOutput* previous = currentOutput();
    currentOutput() = output;
    return previous;
}

// Empties the shared report's data sets, settings and loaded template and drops any installed
// output, so the next Print_Report starts from defaults.
void resetReportState() {
    reportDataSets().clear();
    reportSettings() = ReportSettings{};
    FR_All().loadTemplate(ReportTemplate());
    currentOutput() = nullptr;
}

// Root and folder are joined without a separator, so root must end with one. For root "C:/App/",
// folder "FR", sub-folder "Lab" and file "a.fr3": folder is "C:/App/FR/Lab", file is
// "C:/App/FR/Lab/a.fr3" and blank is "C:/App/FR/Lab/Empty.fr3".
ReportTemplatePaths reportTemplatePaths(const QString& root, const QString& folder, const QString& subFolder,
                                        const QString& fileName) {
    ReportTemplatePaths paths;
    paths.folder = root + folder + QLatin1Char('/') + subFolder;
    paths.file = paths.folder + QLatin1Char('/') + fileName;
    paths.blank = paths.folder + QStringLiteral("/Empty.fr3");
    return paths;
}

void Print_Report(const QString& root, const QString& folder, const QString& subFolder, int mode,
                  const QString& fileName, const std::function<void(Report&)>& fill) {
    const ReportTemplatePaths paths = reportTemplatePaths(root, folder, subFolder, fileName);
    // Only two levels are made, root+folder and then the sub-folder, and the results of mkdir are
    // not checked.
    if (!QFileInfo(paths.folder).isDir()) {
        QDir dir;
        dir.mkdir(root + folder);
        dir.mkdir(paths.folder);
    }

    if (!QFileInfo::exists(paths.file)) {
        // The first use of a template makes it from the folder's blank one; nothing is shown this time.
        if (copyFileNoReplace(paths.blank, paths.file))
            return;
        interaction().showMessage(QStringLiteral(" No File : ") + paths.file);
        interaction().openPath(paths.folder);
        interaction().showMessage(usePrintFileText(fileName));
        return;
    }

    // A load failure stops here, before fill runs or any right is checked.
    try {
        FR_All().loadFromFile(paths.file);
    } catch (const Error& e) {
        interaction().showError(e.message());
        return;
    }
    // fill runs for every mode, including opening the folder and unknown modes.
    if (fill)
        fill(FR_All());
    // Read after fill, so a change that fill makes to the settings applies to this call.
    const bool selectPrinter = reportSettings().allowSelectPrinter;

    try {
        // Preview and print need the print right and design needs the design right; opening the
        // folder needs no right. Any other mode does nothing.
        switch (mode) {
        case ReportPreview:
            if (runRights().print)
                reportOutput().preview(FR_All());
            else
                interaction().showMessage(QStringLiteral("No Print_Permission "));
            break;
        case ReportDesign:
            if (runRights().design)
                reportOutput().design(paths.file);
            else
                interaction().showMessage(QStringLiteral("No Desgin_Print_Permission "));
            break;
        case ReportPrint:
            if (runRights().print)
                reportOutput().print(FR_All(), selectPrinter);
            else
                interaction().showMessage(QStringLiteral("No Print_Permission "));
            break;
        case ReportOpenFolder:
            interaction().openPath(paths.folder);
            interaction().showMessage(usePrintFileText(fileName));
            break;
        default:
            break;
        }
    } catch (const Error& e) {
        interaction().showError(e.message());
    }
}

// The record id, kind and file name are sent with the session's prefix, token and user code. A
// result above zero counts as allowed; zero or below counts as refused.
bool Reception_Print_Allowed(int recordId, int kind, const QString& fileName) {
    const LoginSession& session = Login_Session();
    const QString sp = session.withPrefix({QString::number(recordId), QString::number(kind), fileName});
    return Server_Exec_Operation(2647, sp, session.sessionToken, session.userCodeText) > 0;
}

} // namespace kv

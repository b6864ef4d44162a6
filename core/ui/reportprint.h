#pragma once

#include <QString>
#include <functional>

namespace kv {

class Report;

// Where a report goes once Print_Report has found its template and checked
// the right. The running program shows the preview window, the printer and
// the designer; tests install a recorder.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // Mode 1: a fresh preparation in the preview window (with export to PDF).
    virtual void preview(Report& report) = 0;
    // Mode 3: a fresh preparation sent to the printer; the printer dialog
    // first when `selectPrinter`, else the default printer.
    virtual void print(Report& report, bool selectPrinter) = 0;
    // Mode 2: the designer on the template file, modally.
    virtual void design(const QString& templatePath) = 0;
};

ReportOutput& reportOutput();
// Installs another output and returns the previous one; nullptr restores the windows.
ReportOutput* setReportOutput(ReportOutput* output);

// The template folder and files of a Print_Report call.
struct ReportTemplatePaths {
    QString folder; // root + folder + "/" + sub-folder
    QString file;   // the template
    QString blank;  // Empty.fr3 in the same folder
};
ReportTemplatePaths reportTemplatePaths(const QString& root, const QString& folder, const QString& subFolder,
                                        const QString& fileName);

enum ReportMode { ReportPreview = 1, ReportDesign = 2, ReportPrint = 3, ReportOpenFolder = 4 };

// Finds the template FR/<sub-folder>/<file> under the root (every caller
// passes the program folder and "FR"), makes a missing template from the
// folder's Empty.fr3 (and stops there, silently), checks the print right
// (1091) or the design right (1092) and then previews, designs, prints or
// opens the template's folder. Messages go through the interaction seam.
// `fill`, when given, sets what code puts into the loaded template (pictures, texts) before
// it is shown, designed or its folder opened.
void Print_Report(const QString& root, const QString& folder, const QString& subFolder, int mode,
                  const QString& fileName, const std::function<void(Report&)>& fill = {});

// Asks the server (operation 2647) whether the reception document may be printed.
bool Reception_Print_Allowed(int recordId, int kind, const QString& fileName);

} // namespace kv

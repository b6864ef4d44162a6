#pragma once

#include "core/report/reportengine.h"

#include <QPrintPreviewDialog>

class QAction;
class QPrinter;

namespace kv {

// Sends every page to the printer, each with its own paper size and
// orientation. Raises kv::Error when the printer cannot be started.
void printPreparedReport(const PreparedReport& report, QPrinter& printer);

// The preview window of a prepared report: the platform's print preview
// with one more tool, "Export to PDF".
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(const PreparedReport& report, QWidget* parent = nullptr);

    QAction* exportPdfAction() const { return m_exportPdf; }
    // Asks for a file name (through the interaction seam) and writes the pages there.
    void exportPdf();

private:
    PreparedReport m_report;
    QAction* m_exportPdf = nullptr;
};

} // namespace kv

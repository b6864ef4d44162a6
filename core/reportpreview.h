#pragma once

#include "core/reportengine.h"

#include <QPrintPreviewDialog>

class QAction;

namespace kv {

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

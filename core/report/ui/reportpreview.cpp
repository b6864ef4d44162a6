#include "core/report/ui/reportpreview.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/report/reportpainter.h"

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>

namespace kv {

void printPreparedReport(const PreparedReport& report, QPrinter& printer) {
    if (report.pages.isEmpty())
        return;
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(report.pages.first()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("The printer %1 cannot be started.").arg(printer.printerName()));
    paintPreparedPages(painter, printer, report, printer.resolution());
    painter.end();
}

ReportPreviewDialog::ReportPreviewDialog(const PreparedReport& report, QWidget* parent)
    : QPrintPreviewDialog(parent), m_report(report) {
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        try {
            printPreparedReport(m_report, *printer);
        } catch (const Error& e) {
            interaction().showError(e.message());
        }
    });
    m_exportPdf = new QAction(QStringLiteral("Export to PDF"), this);
    m_exportPdf->setObjectName(QStringLiteral("A_Export_PDF"));
    connect(m_exportPdf, &QAction::triggered, this, &ReportPreviewDialog::exportPdf);
    if (QToolBar* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(m_exportPdf);
    } else {
        addAction(m_exportPdf);
    }
}

void ReportPreviewDialog::exportPdf() {
    const QString path = interaction().chooseSaveFile(QStringLiteral("Export to PDF"), QDir::homePath(),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        writeReportPdf(m_report, path);
    } catch (const Error& e) {
        interaction().showError(e.message());
    }
}

} // namespace kv

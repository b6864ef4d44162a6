#pragma once

#include "core/report/reportengine.h"

#include <QDialog>
#include <QWidget>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;

namespace kv {

// Sends every page to the printer, each with its own paper size and
// orientation; false when nothing was printed. When the preparation left
// something out and `askAboutNotes`, asks first (confirmPrintingWithNotes).
// Raises kv::Error when the printer cannot be started.
bool printPreparedReport(const PreparedReport& report, QPrinter& printer, bool askAboutNotes = true);

// Before a report goes straight to the printer: when its preparation left
// something out, shows what (naming the template) and asks whether to print
// anyway. True when there is nothing to tell or the user says yes.
bool confirmPrintingWithNotes(const PreparedReport& report);

// One prepared page drawn on the screen by the same painter code that draws
// the printer's and the PDF's pages, at the zoom given.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    void setPage(const PreparedPage* page);
    void setZoom(double zoom); // screen pixels per template unit
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreparedPage* m_page = nullptr;
    double m_zoom = 1.0;
};

// The preview window of a prepared report: its pages, page by page, with
// zoom, page navigation, printing and "Export to PDF"; a notice above the
// pages says what of the template was not read.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(const PreparedReport& report, QWidget* parent = nullptr);

    QAction* exportPdfAction() const { return m_exportPdf; }
    QAction* printAction() const { return m_print; }
    // Asks for a file name (through the interaction seam) and writes the pages there.
    void exportPdf();
    // The printer dialog, then the pages to the printer.
    void print();

    int pageIndex() const { return m_pageIndex; }
    void showPage(int index);
    ReportPageView* pageView() const { return m_view; }
    // The notice shown above the pages; empty when nothing was left out.
    QString notice() const;

private:
    PreparedReport m_report;
    int m_pageIndex = 0;
    ReportPageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_notice = nullptr;
    QAction* m_exportPdf = nullptr;
    QAction* m_print = nullptr;

    void zoomBy(double factor);
    void fitWidth();
};

} // namespace kv

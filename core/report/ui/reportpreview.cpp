/*
 * Previews, prints and exports prepared reports. printPreparedReport sets the printer to the first
 * page's layout, can first ask the user to confirm a report that carries a notice, and paints the
 * pages at the printer's resolution. ReportPageView paints one prepared page scaled by its zoom
 * and resizes itself to that scaled size, which gives the scroll area of ReportPreviewDialog its
 * scroll range. The dialog tracks the current page index and routes its toolbar actions to
 * showPage, zoomBy, fitWidth, print and exportPdf. Print and export failures of kv::Error are
 * shown to the user instead of leaving the dialog.
 */
#include "core/report/ui/reportpreview.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/report/reportpainter.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace kv {

bool printPreparedReport(const PreparedReport& report, QPrinter& printer, bool askAboutNotes) {
    // An empty report returns false before any question is asked or the printer is touched.
    if (report.pages.isEmpty())
        return false;
    if (askAboutNotes && !confirmPrintingWithNotes(report))
        return false;
    // Full-page mode places the painter's origin at the paper edge, not at the printable margin;
    // the layout comes from the first page only.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(report.pages.first()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("The printer %1 cannot be started.").arg(printer.printerName()));
    paintPreparedPages(painter, printer, report, printer.resolution());
    painter.end();
    return true;
}

bool confirmPrintingWithNotes(const PreparedReport& report) {
    const QString notice = reportNotice(report);
    // With no notice there is nothing to confirm; with one, only an explicit Yes lets printing go
    // on.
    if (notice.isEmpty())
        return true;
    return interaction().ask(notice + QStringLiteral("\n\nPrint it anyway?"), QStringLiteral("Print")) ==
           Interaction::Answer::Yes;
}

// ---------------------------------------------------------------- the page

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReportPageView"));
    // paintEvent fills its whole rectangle with white itself, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setPage(const PreparedPage* page) {
    m_page = page;
    // The scroll area takes its scroll range from this widget's own size, so every change of page
    // or zoom must resize it.
    resize(sizeHint());
    update();
}

void ReportPageView::setZoom(double zoom) {
    // Repeated zooming stops at the bounds: 8.0 zoomed in by 1.25 stays 8.0.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    resize(sizeHint());
    update();
}

QSize ReportPageView::sizeHint() const {
    if (!m_page)
        return QSize(100, 100);
    const QSizeF size = m_page->sizeUnits() * m_zoom;
    // Rounded up so a fractional scaled page is never cut off, e.g. 595.3 units at zoom 1.25 gives
    // 744.125, so 745 pixels.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void ReportPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without a page this still paints white, so an empty report shows a blank 100 by 100 square.
    painter.fillRect(rect(), Qt::white);
    if (m_page)
        paintPreparedPage(painter, *m_page, m_zoom);
}

// ---------------------------------------------------------------- the window

ReportPreviewDialog::ReportPreviewDialog(const PreparedReport& report, QWidget* parent)
    : QDialog(parent), m_report(report) {
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(m_report.templateName.isEmpty() ? QStringLiteral("Preview")
                                                   : QStringLiteral("Preview - ") + m_report.templateName);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // A page-shaped window, no larger than the screen it opens on leaves room for.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Keeps 40 by 60 pixels of the available area free; 900 by 1000 is the fallback when no screen
    // is known.
    const QSize room = screen ? screen->availableGeometry().size() - QSize(40, 60) : QSize(900, 1000);
    resize(QSize(900, 1000).boundedTo(room));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("TB_Preview"));
    // Builds a toolbar action with an object name, a shortcut and a slot; the object name lets the
    // action be found by name.
    auto action = [&](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_print = action("A_Print", QStringLiteral("Print"), QKeySequence::Print, [this] { print(); });
    m_exportPdf = action("A_Export_PDF", QStringLiteral("Export to PDF"), QKeySequence(), [this] { exportPdf(); });
    bar->addSeparator();
    action("A_First_Page", QStringLiteral("|<"), QKeySequence(Qt::Key_Home), [this] { showPage(0); });
    // At the first or last page this index goes out of range, and showPage clamps it back.
    action("A_Prior_Page", QStringLiteral("<"), QKeySequence(Qt::Key_PageUp), [this] { showPage(m_pageIndex - 1); });
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("L_Page"));
    bar->addWidget(m_pageLabel);
    action("A_Next_Page", QStringLiteral(">"), QKeySequence(Qt::Key_PageDown), [this] { showPage(m_pageIndex + 1); });
    action("A_Last_Page", QStringLiteral(">|"), QKeySequence(Qt::Key_End),
           [this] { showPage(int(m_report.pages.size()) - 1); });
    bar->addSeparator();
    action("A_Zoom_In", QStringLiteral("+"), QKeySequence::ZoomIn, [this] { zoomBy(1.25); });
    action("A_Zoom_Out", QStringLiteral("-"), QKeySequence::ZoomOut, [this] { zoomBy(0.8); });
    action("A_Zoom_Width", QStringLiteral("Page width"), QKeySequence(), [this] { fitWidth(); });

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("L_Report_Notice"));
    m_notice->setWordWrap(true);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setStyleSheet(QStringLiteral("background:#fff4c2; color:#5a4300; padding:6px;"));
    m_notice->setText(reportNotice(m_report));
    // The notice bar is hidden when the report has no notice.
    m_notice->setVisible(!m_notice->text().isEmpty());

    // Created without a parent; setWidget below makes the scroll area its owner.
    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SA_Pages"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_notice);
    layout->addWidget(m_scroll, 1);
    showPage(0);
}

QString ReportPreviewDialog::notice() const {
    return m_notice->text();
}

void ReportPreviewDialog::showPage(int index) {
    if (m_report.pages.isEmpty()) {
        m_view->setPage(nullptr);
        m_pageLabel->setText(QStringLiteral(" 0 / 0 "));
        return;
    }
    // For example, with 5 pages an index of 5 becomes 4 and -1 becomes 0.
    m_pageIndex = std::clamp(index, 0, int(m_report.pages.size()) - 1);
    m_view->setPage(&m_report.pages[m_pageIndex]);
    m_pageLabel->setText(QStringLiteral(" %1 / %2 ").arg(m_pageIndex + 1).arg(m_report.pages.size()));
    // Each newly shown page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreviewDialog::zoomBy(double factor) {
    m_view->setZoom(m_view->zoom() * factor);
}

void ReportPreviewDialog::fitWidth() {
    if (m_report.pages.isEmpty())
        return;
    const double width = m_report.pages[m_pageIndex].sizeUnits().width();
    // Fits the current page to the viewport less 4 pixels, e.g. an 804-pixel viewport and an
    // 800-unit page give zoom 1.0; setZoom still clamps the result.
    m_view->setZoom((m_scroll->viewport()->width() - 4) / width);
}

void ReportPreviewDialog::print() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A failed print is reported to the user and the preview stays open.
    try {
        printPreparedReport(m_report, printer, false); // the notice is on the screen already
    } catch (const Error& e) {
        interaction().showError(e.message());
    }
}

void ReportPreviewDialog::exportPdf() {
    const QString path = interaction().chooseSaveFile(QStringLiteral("Export to PDF"), QDir::homePath(),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means the file choice was cancelled.
    if (path.isEmpty())
        return;
    try {
        writeReportPdf(m_report, path);
    } catch (const Error& e) {
        interaction().showError(e.message());
    }
}

} // namespace kv

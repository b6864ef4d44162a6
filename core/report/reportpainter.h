#pragma once

#include "core/report/reportengine.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRawFont>
#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace kv {

// The font of a prepared text, sized in template units.
QFont reportFont(const ReportFontSpec& spec);

// The height in template units that an item's text takes at the item's
// width, its gaps included.
double reportTextHeight(const PreparedItem& item);

// Splits an item's text where its lines no longer fit in `height` (gaps
// included): the lines that fit and the rest, line breaks as CR LF.
void splitReportText(const PreparedItem& item, double height, QString& head, QString& tail);

// One run of glyphs as the painter drew it, in template units: what tests
// compare between the preview, the printer and the PDF.
struct PaintedTextRun {
    QString item;
    QString font;
    QRawFont rawFont; // the font the glyph numbers belong to
    QList<quint32> glyphs;
    QList<QPointF> positions;
    bool rightToLeft = false;
};
using ReportTextRunObserver = std::function<void(const PaintedTextRun&)>;
// Calls the observer for every run of glyphs drawn from now on (tests); an empty function stops it.
void setReportTextRunObserver(ReportTextRunObserver observer);

// Draws one item; the painter's coordinates are template units.
void paintPreparedItem(QPainter& painter, const PreparedItem& item);

// Draws a page with the paper's top-left corner at the painter's origin,
// `scale` device pixels to one template unit.
void paintPreparedPage(QPainter& painter, const PreparedPage& page, double scale);

// The page as a picture at the given resolution (a white sheet).
QImage renderPreparedPage(const PreparedPage& page, double dotsPerInch = 96);

// The paper size and orientation of a prepared page, without margins.
QPageLayout pageLayoutOf(const PreparedPage& page);
// Draws every page on a device whose pages begin at the paper's corner, each
// with its own paper size and orientation.
void paintPreparedPages(QPainter& painter, QPagedPaintDevice& device, const PreparedReport& report,
                        double dpi);

// Writes the pages as a PDF file: to a temporary file first, moved into
// place when complete. Raises kv::Error when the file cannot be written.
void writeReportPdf(const PreparedReport& report, const QString& path);

} // namespace kv

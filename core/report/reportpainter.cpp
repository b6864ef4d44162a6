#include "core/report/reportpainter.h"

#include "core/base/errors.h"

#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace kv {

namespace {

// Memo texts break lines at CR LF; the layout wants its own separator.
QString layoutText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return t;
}

// Lays the item's text out in template units; returns the height of the lines.
double layOut(QTextLayout& layout, const PreparedItem& item) {
    QTextOption option;
    option.setWrapMode(item.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // The template's left and right mean the paper's left and right, whatever the reading order.
    option.setAlignment((item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    // The reading order is the template's (its right-to-left switch), as the Windows designer drew it.
    option.setTextDirection(item.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const double width = std::max(1.0, item.rect.width() - 2 * item.gapX);
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QPen framePen(const PreparedItem& item) {
    QPen pen(item.frameColor.isValid() ? item.frameColor : QColor(0, 0, 0));
    pen.setWidthF(std::max(0.1, item.frameWidth));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void paintFrame(QPainter& painter, const PreparedItem& item) {
    if (!item.frameSides)
        return;
    painter.setPen(framePen(item));
    painter.setBrush(Qt::NoBrush);
    const QRectF r = item.rect;
    if (item.frameSides & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frameSides & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.frameSides & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.frameSides & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintText(QPainter& painter, const PreparedItem& item) {
    if (item.text.isEmpty())
        return;
    QTextLayout layout(layoutText(item.text), reportFont(item.font));
    const double height = layOut(layout, item);
    const QRectF inner = item.rect.adjusted(item.gapX, item.gapY, -item.gapX, -item.gapY);
    double top = inner.top();
    if (item.alignment & Qt::AlignVCenter)
        top = inner.top() + (inner.height() - height) / 2;
    else if (item.alignment & Qt::AlignBottom)
        top = inner.bottom() - height;
    painter.save();
    painter.setClipRect(item.rect, Qt::IntersectClip);
    painter.setPen(item.textColor.isValid() ? item.textColor : QColor(0, 0, 0));
    // Drawn as the laid-out glyph runs rather than as text: the print preview
    // records its pages as pictures, and a picture lays recorded text out
    // again, losing the reading order of Persian mixed with digits.
    const QPointF origin(inner.left(), top);
    for (const QGlyphRun& run : layout.glyphRuns())
        painter.drawGlyphRun(origin, run);
    painter.restore();
}

void paintPicture(QPainter& painter, const PreparedItem& item) {
    if (item.image.isNull())
        return;
    const QRectF r = item.rect;
    QSizeF size = item.image.size(); // one picture pixel to one template unit when not stretched
    if (item.stretched) {
        size = r.size();
        if (item.keepAspectRatio)
            size = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
    }
    QPointF origin = r.topLeft();
    if (item.center || (item.stretched && item.keepAspectRatio))
        origin =
            QPointF(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2);
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(origin, size), item.image);
    painter.restore();
}

} // namespace

QFont reportFont(const ReportFontSpec& spec) {
    QFont font(spec.family);
    font.setPixelSize(std::max(1, int(std::lround(spec.pixelSize))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    // Measured once at template size and drawn at any scale: hinting would move the lines apart.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

double reportTextHeight(const PreparedItem& item) {
    if (item.text.isEmpty())
        return 2 * item.gapY;
    QTextLayout layout(layoutText(item.text), reportFont(item.font));
    return layOut(layout, item) + 2 * item.gapY;
}

void paintPreparedItem(QPainter& painter, const PreparedItem& item) {
    switch (item.kind) {
    case PreparedItem::Kind::Line: {
        painter.setPen(framePen(item));
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        return;
    }
    case PreparedItem::Kind::Rectangle:
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        painter.setPen(framePen(item));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.rect);
        return;
    case PreparedItem::Kind::Picture:
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        paintPicture(painter, item);
        paintFrame(painter, item);
        return;
    case PreparedItem::Kind::Text:
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        paintText(painter, item);
        paintFrame(painter, item);
        return;
    }
}

void paintPreparedPage(QPainter& painter, const PreparedPage& page, double scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    for (const PreparedItem& item : page.items)
        paintPreparedItem(painter, item);
    painter.restore();
}

QImage renderPreparedPage(const PreparedPage& page, double dotsPerInch) {
    const double scale = dotsPerInch / 96.0;
    const QSizeF size = page.sizeUnits() * scale;
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), QImage::Format_ARGB32);
    image.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPreparedPage(painter, page, scale);
    return image;
}

QPageLayout pageLayoutOf(const PreparedPage& page) {
    const QSizeF mm = page.paperMm;
    const QSizeF portrait(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       page.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintPreparedPages(QPainter& painter, QPagedPaintDevice& device, const PreparedReport& report,
                        double dpi) {
    const double scale = dpi / 96.0;
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(pageLayoutOf(report.pages[i]));
            device.newPage();
        }
        paintPreparedPage(painter, report.pages[i], scale);
    }
}

void writeReportPdf(const PreparedReport& report, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Kv_Client"));
        if (!report.pages.isEmpty())
            writer.setPageLayout(pageLayoutOf(report.pages.first()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Cannot write %1.").arg(path));
        paintPreparedPages(painter, writer, report, writer.resolution());
        painter.end();
    }
    if (!file.commit())
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace kv

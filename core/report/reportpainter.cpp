#include "core/report/reportpainter.h"

#include "core/base/errors.h"

#include <QGlyphRun>
#include <QRawFont>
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

ReportTextRunObserver& textRunObserver() {
    static ReportTextRunObserver observer;
    return observer;
}

QPen framePen(const PreparedItem& item) {
    QPen pen(item.frameColor.isValid() ? item.frameColor : QColor(0, 0, 0));
    pen.setWidthF(std::max(0.1, item.frameWidth));
    pen.setCapStyle(item.frameStyle == Qt::SolidLine ? Qt::SquareCap : Qt::FlatCap);
    pen.setStyle(item.frameStyle);
    return pen;
}

// One side of a frame; a double line is two thin lines, a line's width apart.
void frameLine(QPainter& painter, const PreparedItem& item, QPointF a, QPointF b, QPointF inward) {
    if (!item.frameDouble) {
        painter.drawLine(a, b);
        return;
    }
    const double w = std::max(0.5, item.frameWidth);
    painter.drawLine(a, b);
    painter.drawLine(a + inward * (2 * w), b + inward * (2 * w));
}

void paintFrame(QPainter& painter, const PreparedItem& item) {
    if (!item.frameSides)
        return;
    QPen pen = framePen(item);
    if (item.frameDouble)
        pen.setWidthF(std::max(0.5, item.frameWidth / 2));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF r = item.rect;
    if (item.frameSides & FrameLeft)
        frameLine(painter, item, r.topLeft(), r.bottomLeft(), QPointF(1, 0));
    if (item.frameSides & FrameRight)
        frameLine(painter, item, r.topRight(), r.bottomRight(), QPointF(-1, 0));
    if (item.frameSides & FrameTop)
        frameLine(painter, item, r.topLeft(), r.topRight(), QPointF(0, 1));
    if (item.frameSides & FrameBottom)
        frameLine(painter, item, r.bottomLeft(), r.bottomRight(), QPointF(0, -1));
}

void paintShape(QPainter& painter, const PreparedItem& item) {
    const QRectF r = item.rect;
    painter.setPen(framePen(item));
    painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
    const QString& shape = item.shape;
    if (shape == QLatin1String("skEllipse")) {
        painter.drawEllipse(r);
    } else if (shape == QLatin1String("skRoundRectangle")) {
        const double radius = std::min(r.width(), r.height()) / 8;
        painter.drawRoundedRect(r, radius, radius);
    } else if (shape == QLatin1String("skTriangle")) {
        painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
    } else if (shape == QLatin1String("skDiamond")) {
        painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                       QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
    } else if (shape == QLatin1String("skDiagonal1")) {
        painter.drawLine(r.bottomLeft(), r.topRight());
    } else if (shape == QLatin1String("skDiagonal2")) {
        painter.drawLine(r.topLeft(), r.bottomRight());
    } else {
        painter.drawRect(r);
    }
}

void paintBars(QPainter& painter, const PreparedItem& item) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(item.barColor.isValid() ? item.barColor : QColor(0, 0, 0));
    for (const QRectF& bar : item.bars)
        painter.drawRect(bar.translated(item.rect.topLeft()));
    painter.restore();
}

void paintCheck(QPainter& painter, const PreparedItem& item) {
    if (!item.checked)
        return;
    const QRectF r = item.rect.adjusted(item.rect.width() * 0.2, item.rect.height() * 0.2,
                                        -item.rect.width() * 0.2, -item.rect.height() * 0.2);
    QPen pen(item.textColor.isValid() ? item.textColor : QColor(0, 0, 0));
    pen.setWidthF(std::max(1.0, std::min(r.width(), r.height()) / 6));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QString& style = item.checkStyle;
    if (style == QLatin1String("csCross") || style == QLatin1String("csLineCross")) {
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.bottomLeft(), r.topRight());
    } else if (style == QLatin1String("csPlus")) {
        painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    } else {
        painter.drawPolyline(QPolygonF({QPointF(r.left(), r.center().y()),
                                        QPointF(r.left() + r.width() * 0.4, r.bottom()), r.topRight()}));
    }
}

// A turned text is laid out in the turned rectangle, its width along the text.
QRectF turnedRect(const PreparedItem& item) {
    if (item.rotation == 90 || item.rotation == 270)
        return QRectF(0, 0, item.rect.height(), item.rect.width());
    return QRectF(0, 0, item.rect.width(), item.rect.height());
}

void paintText(QPainter& painter, const PreparedItem& item) {
    if (item.text.isEmpty())
        return;
    PreparedItem laid = item;
    if (item.rotation != 0) {
        painter.save();
        painter.setClipRect(item.rect, Qt::IntersectClip);
        // Turned counter-clockwise about the rectangle, as the designer turns it.
        switch (item.rotation) {
        case 90:
            painter.translate(item.rect.bottomLeft());
            painter.rotate(-90);
            break;
        case 180:
            painter.translate(item.rect.bottomRight());
            painter.rotate(180);
            break;
        default:
            painter.translate(item.rect.topRight());
            painter.rotate(90);
        }
        laid.rect = turnedRect(item);
        laid.rotation = 0;
        paintText(painter, laid);
        painter.restore();
        return;
    }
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
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        painter.drawGlyphRun(origin, run);
        if (const ReportTextRunObserver& observer = textRunObserver()) {
            PaintedTextRun painted;
            painted.item = item.name;
            painted.font = run.rawFont().familyName();
            painted.rawFont = run.rawFont();
            painted.glyphs = run.glyphIndexes();
            for (const QPointF& p : run.positions())
                painted.positions.append(p + origin);
            painted.rightToLeft = run.isRightToLeft();
            observer(painted);
        }
    }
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
    PreparedItem laid = item;
    laid.rect = turnedRect(item);
    QTextLayout layout(layoutText(item.text), reportFont(item.font));
    return layOut(layout, laid) + 2 * item.gapY;
}

void splitReportText(const PreparedItem& item, double height, QString& head, QString& tail) {
    const QString text = layoutText(item.text);
    QTextLayout layout(text, reportFont(item.font));
    layOut(layout, item);
    const double room = height - 2 * item.gapY;
    int cut = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.y() + line.height() > room + 0.01)
            break;
        cut = line.textStart() + line.textLength();
    }
    auto plain = [](QString t) {
        t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        return t;
    };
    head = plain(text.left(cut));
    while (head.endsWith(QLatin1Char('\n')) || head.endsWith(QLatin1Char('\r')))
        head.chop(1);
    tail = plain(text.mid(cut));
}

void setReportTextRunObserver(ReportTextRunObserver observer) {
    textRunObserver() = std::move(observer);
}

void paintPreparedItem(QPainter& painter, const PreparedItem& item) {
    switch (item.kind) {
    case PreparedItem::Kind::Line: {
        QPen pen = framePen(item);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        return;
    }
    case PreparedItem::Kind::Rectangle:
        paintShape(painter, item);
        return;
    case PreparedItem::Kind::Bars:
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        paintBars(painter, item);
        paintFrame(painter, item);
        return;
    case PreparedItem::Kind::CheckBox:
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        paintCheck(painter, item);
        paintFrame(painter, item);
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

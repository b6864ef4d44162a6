/*
 * Paints prepared report pages onto a QPainter: texts, frames, shapes, bar sets, check marks and
 * pictures. Positions are in template units, scaled by dots per inch over 96. Text is laid out
 * with QTextLayout and drawn as glyph runs, and a shared observer, when set, is handed each run.
 * reportTextHeight and splitReportText use the same layout as painting, so measured heights and
 * splits agree with what is drawn. writeReportPdf builds the PDF in memory, rewrites its
 * uncompressed ToUnicode maps so Persian presentation forms read back as base letters, shifts the
 * cross-reference offsets to match, and commits through QSaveFile.
 */
#include "core/report/reportpainter.h"

#include "core/base/errors.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

namespace kv {

namespace {

// Memo texts break lines at CR LF; the layout wants its own separator.
QString layoutText(const QString& text) {
    QString t = text;
    // CR LF must be replaced before lone LF and CR; otherwise one CR LF break would become two
    // separators and add an empty line.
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
    // The floor of 1 keeps the layout from getting a zero or negative width when the gaps are
    // wider than the item; for example, width 10 with gapX 6 gives -2, which becomes 1.
    const double width = std::max(1.0, item.rect.width() - 2 * item.gapX);
    double y = 0;
    layout.beginLayout();
    // Lines are created until the text is used up, each placed directly under the previous one, so
    // the final y is the total height of all lines.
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
    // A function-local static, so every paint call shares one observer; it is empty until
    // setReportTextRunObserver assigns one, and paintText tests it before each run.
    static ReportTextRunObserver observer;
    return observer;
}

QPen framePen(const PreparedItem& item) {
    // An invalid frame colour falls back to black. Square caps on solid lines reach half a pen
    // width past each end so the corners of a frame close; flat caps keep dashes from growing.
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
    // The second line is offset inward by twice w, with w at least 0.5. For frameWidth 2,
    // paintFrame sets the pen to 1 and the second line lies 4 units inside the first.
    const double w = std::max(0.5, item.frameWidth);
    painter.drawLine(a, b);
    painter.drawLine(a + inward * (2 * w), b + inward * (2 * w));
}

void paintFrame(QPainter& painter, const PreparedItem& item) {
    if (!item.frameSides)
        return;
    QPen pen = framePen(item);
    // Each of the two lines of a double frame gets half the frame width, but never less than 0.5.
    if (item.frameDouble)
        pen.setWidthF(std::max(0.5, item.frameWidth / 2));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF r = item.rect;
    // Sides are drawn one by one so any subset can be framed; the inward vector points into the
    // rectangle, so a double side's second line falls inside the item.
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
    // Shape names are compared exactly; any other value, including an empty one, draws a plain
    // rectangle.
    if (shape == QLatin1String("skEllipse")) {
        painter.drawEllipse(r);
    } else if (shape == QLatin1String("skRoundRectangle")) {
        // The corner radius is an eighth of the shorter side; for example, 80 by 40 gives a radius
        // of 5.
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
    // Antialiasing is off so that adjacent bars keep hard edges and do not blur into each other;
    // save and restore return the caller's hints, pen and brush.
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
    // The mark is inset by 20% on every side; a 20 by 20 box leaves 12 by 12. The pen is then a
    // sixth of the shorter side, here 2, and never thinner than 1.
    const QRectF r = item.rect.adjusted(item.rect.width() * 0.2, item.rect.height() * 0.2,
                                        -item.rect.width() * 0.2, -item.rect.height() * 0.2);
    QPen pen(item.textColor.isValid() ? item.textColor : QColor(0, 0, 0));
    pen.setWidthF(std::max(1.0, std::min(r.width(), r.height()) / 6));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QString& style = item.checkStyle;
    // csCross and csLineCross draw the same cross, csPlus draws a plus, and every other style
    // draws a tick.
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
    // Only 90 and 270 swap the sides; any other rotation keeps the item's own width and height.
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
        // The clip is set before the transform, so it stays on the item's rectangle on the page.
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
        // This case takes 270 and any other nonzero rotation.
        default:
            painter.translate(item.rect.topRight());
            painter.rotate(90);
        }
        // The copy is laid out at the turned origin with rotation 0, so the recursive call takes
        // the unrotated path once.
        laid.rect = turnedRect(item);
        laid.rotation = 0;
        paintText(painter, laid);
        painter.restore();
        return;
    }
    QTextLayout layout(layoutText(item.text), reportFont(item.font));
    // Layout happens in template units; the painter's scale then enlarges the result, which is why
    // the font is built without hinting.
    const double height = layOut(layout, item);
    const QRectF inner = item.rect.adjusted(item.gapX, item.gapY, -item.gapX, -item.gapY);
    double top = inner.top();
    // Text taller than the inner area gets a negative offset when centred or bottom-aligned; the
    // clip below hides whatever spills past the item. For example, inner height 30 and text height
    // 20 centred gives top plus 5.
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
        // The observer gets glyph positions shifted by the origin, so they are in the painter's
        // current coordinates; for turned text these are the rotated coordinates.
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
    // An unstretched picture is drawn at its pixel size in template units, so a 200 by 100 image
    // covers 200 by 100 units and is clipped to the item.
    QSizeF size = item.image.size(); // one picture pixel to one template unit when not stretched
    if (item.stretched) {
        size = r.size();
        if (item.keepAspectRatio)
            size = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
    }
    QPointF origin = r.topLeft();
    // Keeping the aspect ratio always centres the picture. For example, a 200 by 200 image in a
    // 100 by 50 rectangle becomes 50 by 50, placed 25 units in from the left.
    if (item.center || (item.stretched && item.keepAspectRatio))
        origin =
            QPointF(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2);
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(origin, size), item.image);
    painter.restore();
}

// ---------------------------------------------------------------- searchable PDF text

// The writer draws glyphs and tells a reader which characters each glyph stands for through the
// font's ToUnicode map, built backwards from the font's character map: the joined forms of a
// Persian letter come back as Arabic presentation forms (U+FB50-U+FDFF, U+FE70-U+FEFF), which no
// search or copy matches against the letters a user types. Each such entry is replaced by the
// letters it stands for; the pages themselves stay byte for byte as drawn.

bool isPresentationForm(char16_t unit) {
    // The two ranges of Arabic presentation forms A and B.
    return (unit >= 0xFB50 && unit <= 0xFDFF) || (unit >= 0xFE70 && unit <= 0xFEFF);
}

QByteArray hexUnit(uint value) {
    // Pads to four uppercase hex digits, so 0x644 becomes "0644".
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

QByteArray hexUnits(const QString& text) {
    QByteArray out;
    for (const QChar c : text)
        out += hexUnit(c.unicode());
    return out;
}

// A destination of the map (hex UTF-16) with every presentation form as its letters.
// A ligature (lam-alef) stands for several letters; they are given left to right, the order in
// which the page's glyphs are written, so that a reader that turns the run into reading order gets
// "لا" and not "ال".
QByteArray plainLetters(const QByteArray& hex) {
    QString text;
    // The hex string is read in groups of four digits; a trailing group shorter than four is
    // dropped.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
        const QChar unit(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
        // A presentation form whose decomposition is empty, and any other unit, are kept
        // unchanged. The lam-alef ligature FEFB decomposes to 0644 0627, and the reversal writes
        // it as 0627 0644.
        QString letters = isPresentationForm(unit.unicode()) ? unit.decomposition() : QString();
        std::reverse(letters.begin(), letters.end());
        text += letters.isEmpty() ? QString(unit) : letters;
    }
    return hexUnits(text);
}

// Every match of `pattern` between each `begin` and its `end` replaced by what `rewrite` makes of it.
QString rewriteSections(const QString& text, const QString& begin, const QString& end,
                        const QRegularExpression& pattern,
                        const std::function<QString(const QRegularExpressionMatch&)>& rewrite) {
    // Text up to and including each begin marker is copied unchanged, only the body is rewritten,
    // and copying resumes at the end marker. A begin marker with no end after it stops the loop,
    // and the rest is copied as it stands.
    QString out;
    qsizetype at = 0;
    for (;;) {
        const qsizetype from = text.indexOf(begin, at);
        const qsizetype to = from < 0 ? -1 : text.indexOf(end, from);
        if (to < 0)
            break;
        const qsizetype bodyAt = from + begin.size();
        out += text.mid(at, bodyAt - at);
        const QString body = text.mid(bodyAt, to - bodyAt);
        qsizetype done = 0;
        auto it = pattern.globalMatch(body);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += body.mid(done, m.capturedStart() - done) + rewrite(m);
            done = m.capturedEnd();
        }
        out += body.mid(done);
        at = to;
    }
    return out + text.mid(at);
}

// One range of the map, "<first> <last> [<target> ...]" or "<first> <last> <target counting up>",
// with its targets as plain letters (spelled out one by one when any of them changes).
QString plainLetterRange(const QRegularExpressionMatch& m) {
    // Matches each hex string in an array form such as "[<0644> <0627>]".
    static const QRegularExpression hexString(QStringLiteral(R"(<([0-9A-Fa-f]*)>)"));
    QByteArrayList targets;
    const QString given = m.captured(3);
    if (given.startsWith(QLatin1Char('['))) {
        for (auto each = hexString.globalMatch(given); each.hasNext();)
            targets << each.next().captured(1).toLatin1();
    } else {
        // The counting form is expanded into one target per code, so a range can be rewritten
        // entry by entry.
        const uint low = m.captured(1).toUInt(nullptr, 16);
        const uint high = m.captured(2).toUInt(nullptr, 16);
        const QByteArray first = given.mid(1, given.size() - 2).toLatin1();
        // Reversed ranges, ranges longer than 256 codes and targets shorter than four digits are
        // returned exactly as found.
        if (high < low || high - low > 255 || first.size() < 4)
            return m.captured(0);
        // Only the last four digits count up, and any leading units are kept as a prefix; <0003>
        // <0005> <0644> expands to 0644, 0645 and 0646.
        const uint start = first.right(4).toUInt(nullptr, 16);
        for (uint code = low; code <= high; ++code)
            targets << first.left(first.size() - 4) + hexUnit(start + (code - low));
    }
    QString plain;
    bool differs = false;
    for (const QByteArray& target : targets) {
        const QByteArray letters = plainLetters(target);
        // Compared case-insensitively because hexUnit writes uppercase and the file may use
        // lowercase digits; when nothing differs the entry is returned as written.
        differs |= letters.compare(target, Qt::CaseInsensitive) != 0;
        plain += QLatin1Char('<') + QString::fromLatin1(letters) + QStringLiteral("> ");
    }
    return differs ? QStringLiteral("<%1> <%2> [%3]").arg(m.captured(1), m.captured(2), plain)
                   : m.captured(0);
}

// One single entry of the map, "<code> <target>", with its target as plain letters.
QString plainLetterChar(const QRegularExpressionMatch& m) {
    const QByteArray given = m.captured(2).toLatin1();
    const QByteArray letters = plainLetters(given);
    if (letters.compare(given, Qt::CaseInsensitive) == 0)
        return m.captured(0);
    return QStringLiteral("<%1> <%2>").arg(m.captured(1), QString::fromLatin1(letters));
}

// The CMap with its ranges and single entries mapped to plain letters.
QByteArray plainLetterCMap(const QByteArray& cmap) {
    // A range is two codes followed by either a bracketed array or one hex target; each pattern is
    // applied only inside its own section, ranges first, then single entries.
    static const QRegularExpression range(
        QStringLiteral(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(\[[^\]]*\]|<[0-9A-Fa-f]*>))"));
    static const QRegularExpression single(QStringLiteral(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]*)>)"));
    const QString ranges = rewriteSections(QString::fromLatin1(cmap), QStringLiteral("beginbfrange"),
                                           QStringLiteral("endbfrange"), range, plainLetterRange);
    return rewriteSections(ranges, QStringLiteral("beginbfchar"), QStringLiteral("endbfchar"), single,
                           plainLetterChar)
        .toLatin1();
}

// The file with its ToUnicode maps rewritten and its cross-reference table moved to match. A
// file whose layout is not the one expected is left as it is.
QByteArray withPlainLetterText(const QByteArray& pdf) {
    // The cross-reference table: where each object starts.
    const qsizetype xrefAt = pdf.lastIndexOf("\nxref\n");
    // Only a classic cross-reference table is handled; a file with no "xref" line before its last
    // "startxref" is returned unchanged.
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (xrefAt < 0 || startxrefAt < xrefAt)
        return pdf;
    // The first subsection header must start at object 0. The entries are then read in order, so
    // the list index is taken as the object number and each value as that object's offset.
    static const QRegularExpression section(QStringLiteral(R"((\d+) (\d+)\s*\n)"));
    static const QRegularExpression entry(QStringLiteral(R"((\d{10}) (\d{5}) ([nf]))"));
    const QString table = QString::fromLatin1(pdf.mid(xrefAt + 1, startxrefAt - xrefAt - 1));
    const QRegularExpressionMatch first = section.match(table);
    if (!first.hasMatch() || first.captured(1) != QLatin1String("0"))
        return pdf;
    QList<qsizetype> objectAt;
    for (auto it = entry.globalMatch(table, first.capturedEnd()); it.hasNext();)
        objectAt.append(it.next().captured(1).toLongLong());

    struct Edit {
        qsizetype at;
        qsizetype length;
        QByteArray replacement;
    };
    QList<Edit> edits;
    QSet<int> seen;
    static const QRegularExpression lengthKey(QStringLiteral(R"(/Length\s+\d+)"));
    // Every "/ToUnicode " reference before the table is visited; the object number is read just
    // after it, 11 being the length of "/ToUnicode ".
    for (qsizetype ref = pdf.indexOf("/ToUnicode "); ref >= 0 && ref < xrefAt;
         ref = pdf.indexOf("/ToUnicode ", ref + 1)) {
        qsizetype digits = ref + 11;
        while (digits < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf[digits])))
            ++digits;
        const int object = pdf.mid(ref + 11, digits - ref - 11).toInt();
        // The seen set makes an object shared by several fonts rewritten once; object 0 and
        // numbers past the table are skipped.
        if (object <= 0 || object >= objectAt.size() || seen.contains(object))
            continue;
        seen.insert(object);
        const qsizetype at = objectAt[object];
        const QByteArray header = QByteArray::number(object) + " 0 obj";
        // The edit is made only if the recorded offset really starts with "N 0 obj".
        if (at < 0 || at + header.size() > pdf.size() ||
            QByteArrayView(pdf.constData() + at, header.size()) != header)
            continue;
        const qsizetype streamAt = pdf.indexOf("stream\n", at);
        const qsizetype endAt = streamAt < 0 ? -1 : pdf.indexOf("\nendstream", streamAt);
        if (endAt < 0)
            continue;
        QString dictionary = QString::fromLatin1(pdf.mid(at, streamAt - at));
        if (dictionary.contains(QLatin1String("/Filter")) || !dictionary.contains(lengthKey))
            continue; // a compressed map is left as it is
        // "stream\n" is 7 bytes long, so the body starts right after it and ends before
        // "\nendstream".
        const qsizetype bodyAt = streamAt + 7;
        const QByteArray given = pdf.mid(bodyAt, endAt - bodyAt);
        const QByteArray body = plainLetterCMap(given);
        if (body == given)
            continue;
        // The /Length is set to the new body size because the rewritten map usually differs in
        // length.
        dictionary.replace(lengthKey, QStringLiteral("/Length %1").arg(body.size()));
        // The edit runs from the object's start up to the newline before "endstream", so endstream
        // and endobj are copied unchanged.
        edits.append({at, endAt - at, dictionary.toLatin1() + "stream\n" + body});
    }
    if (edits.isEmpty())
        return pdf;

    // Every offset behind an edit moves by what the edits before it added; an edited object keeps
    // its own start.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    // An offset moves by the growth of each edit that ends at or before it. An edit at 1000, 300
    // bytes long and replaced by 340, moves offset 2000 to 2040 but leaves 1000 in place.
    auto moved = [&](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit& e : edits)
            if (e.at + e.length <= offset)
                shift += e.replacement.size() - e.length;
        return offset + shift;
    };
    QByteArray out;
    qsizetype copied = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(copied, e.at - copied);
        out += e.replacement;
        copied = e.at + e.length;
    }
    // Everything after the last edit is copied, up to and including the newline before "xref".
    out += pdf.mid(copied, xrefAt + 1 - copied);
    QString fixed;
    qsizetype done = 0;
    for (auto it = entry.globalMatch(table, first.capturedEnd()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        fixed += table.mid(done, m.capturedStart() - done);
        done = m.capturedEnd();
        const qsizetype offset = m.captured(1).toLongLong();
        // Only in-use entries ('n') are offsets; free entries hold object numbers and keep their
        // values. Each offset is written back padded to 10 digits.
        const qsizetype now = m.captured(3) == QLatin1String("n") ? moved(offset) : offset;
        fixed +=
            QStringLiteral("%1 %2 %3").arg(now, 10, 10, QLatin1Char('0')).arg(m.captured(2), m.captured(3));
    }
    // The rest of the table slice, including the trailer dictionary, is copied unchanged.
    fixed += table.mid(done);
    out += fixed.toLatin1();
    // The old startxref value and end marker are replaced by the moved position of the table.
    out += "startxref\n" + QByteArray::number(moved(xrefAt + 1)) + " \n%%EOF\n";
    return out;
}

} // namespace

QFont reportFont(const ReportFontSpec& spec) {
    QFont font(spec.family);
    // The pixel size is rounded and never below 1; 10.4 becomes 10 and 0.3 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(spec.pixelSize))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    // Measured once at template size and drawn at any scale: hinting would move the lines apart.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Prefers outline fonts, which scale smoothly with the painter.
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

double reportTextHeight(const PreparedItem& item) {
    // Empty text measures as the two vertical gaps alone.
    if (item.text.isEmpty())
        return 2 * item.gapY;
    PreparedItem laid = item;
    // Measured in the turned rectangle, so a text turned 90 or 270 wraps along the item's height.
    laid.rect = turnedRect(item);
    QTextLayout layout(layoutText(item.text), reportFont(item.font));
    return layOut(layout, laid) + 2 * item.gapY;
}

void splitReportText(const PreparedItem& item, double height, QString& head, QString& tail) {
    const QString text = layoutText(item.text);
    QTextLayout layout(text, reportFont(item.font));
    layOut(layout, item);
    // The lines are laid out at the item's width; whole lines are kept while their bottom fits the
    // room, with 0.01 of slack for rounding.
    const double room = height - 2 * item.gapY;
    int cut = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.y() + line.height() > room + 0.01)
            break;
        // The cut is the end of the last fitting line; if even the first line does not fit, head
        // is empty and tail holds the whole text.
        cut = line.textStart() + line.textLength();
    }
    auto plain = [](QString t) {
        t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        return t;
    };
    head = plain(text.left(cut));
    // A kept line that ended at a break carries it as a separator, which becomes CR LF; trimming
    // stops the head from ending in an empty line.
    while (head.endsWith(QLatin1Char('\n')) || head.endsWith(QLatin1Char('\r')))
        head.chop(1);
    tail = plain(text.mid(cut));
}

void setReportTextRunObserver(ReportTextRunObserver observer) {
    // Replaces the shared observer for all later painting; an observer that tests false stops the
    // callbacks.
    textRunObserver() = std::move(observer);
}

// Each kind paints its fill first, then its content, then its frame, so the frame stays on top.
void paintPreparedItem(QPainter& painter, const PreparedItem& item) {
    switch (item.kind) {
    case PreparedItem::Kind::Line: {
        QPen pen = framePen(item);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // A line runs from the rectangle's top-left to its bottom-right, so a zero-height
        // rectangle gives a horizontal line; flat caps end it exactly at those points.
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
    // Saving and restoring keeps the scale from building up across pages painted with one painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    for (const PreparedItem& item : page.items)
        paintPreparedItem(painter, item);
    painter.restore();
}

QImage renderPreparedPage(const PreparedPage& page, double dotsPerInch) {
    // Template units are 96 per inch, so 300 dpi gives a scale of 3.125; the image size is rounded
    // up to whole pixels.
    const double scale = dotsPerInch / 96.0;
    const QSizeF size = page.sizeUnits() * scale;
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), QImage::Format_ARGB32);
    // Dots per metre is dpi over 0.0254; 96 dpi gives 3780.
    image.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPreparedPage(painter, page, scale);
    return image;
}

QPageLayout pageLayoutOf(const PreparedPage& page) {
    const QSizeF mm = page.paperMm;
    // The paper size is given short side first, and the orientation comes from the page; 297 by
    // 210 with landscape set gives a landscape A4 page.
    const QSizeF portrait(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       page.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintPreparedPages(QPainter& painter, QPagedPaintDevice& device, const PreparedReport& report,
                        double dpi) {
    const double scale = dpi / 96.0;
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        // The caller sets the first page's layout before painting begins; each later page gets its
        // own layout before newPage so pages can differ in size.
        if (i > 0) {
            device.setPageLayout(pageLayoutOf(report.pages[i]));
            device.newPage();
        }
        paintPreparedPage(painter, report.pages[i], scale);
    }
}

void writeReportPdf(const PreparedReport& report, const QString& path) {
    // QSaveFile replaces the target only on commit, so a throw before that leaves any existing
    // file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 600 dpi the painting scale is 6.25 template units to a device unit.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Kv_Client"));
        // An empty report keeps the writer's default page layout.
        if (!report.pages.isEmpty())
            writer.setPageLayout(pageLayoutOf(report.pages.first()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Cannot write %1.").arg(path));
        paintPreparedPages(painter, writer, report, writer.resolution());
        painter.end();
    }
    // Persian text is found and copied as the letters that were typed.
    file.write(withPlainLetterText(pdf));
    if (!file.commit())
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace kv

/*
 * Turns the objects of one template band into prepared items ready for painting: texts, barcodes
 * with their captions, check boxes, pictures, lines and shapes. bandItems is the entry point; it
 * sends each visible child to the builder for its kind, and they share commonItem for place, frame
 * and fill. Texts, links, highlight conditions and barcode data are evaluated through
 * m_expressions against the object they belong to, while pictures set by code come from m_inputs.
 * Anything that changes what prints but cannot be read here is reported through m_notes instead of
 * failing.
 */
#include "core/report/reportitems.h"

#include "core/report/reportbarcode.h"
#include "core/report/reportexpressions.h"
#include "core/report/reportpainter.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>

namespace kv {

// Hex text from the template is decoded first; a string that is too short or holds no known
// signature yields a null image, which callers treat as nothing read.
QImage embeddedPicture(const QString& propData) {
    const QByteArray bytes = QByteArray::fromHex(propData.trimmed().toLatin1());
    if (bytes.size() < 2)
        return {};
    // A class name (one length byte and its letters) comes before the picture's own bytes.
    const int nameLength = quint8(bytes[0]);
    // The length byte says how many name bytes to skip, so the picture's own data starts at 1 +
    // nameLength.
    const QByteArray rest = bytes.mid(1 + nameLength);
    static const QList<QByteArray> signatures = {QByteArray("\xFF\xD8\xFF", 3), QByteArray("\x89PNG"),
                                                 QByteArray("BM"), QByteArray("GIF8")};
    qsizetype start = -1;
    for (const QByteArray& s : signatures) {
        const qsizetype at = rest.indexOf(s);
        // Only a signature within the first nine bytes of the rest counts, and the earliest one
        // found wins, so a signature's bytes appearing deeper in the data are not mistaken for the
        // start.
        if (at >= 0 && at <= 8 && (start < 0 || at < start))
            start = at;
    }
    QImage image;
    if (start >= 0)
        image.loadFromData(rest.mid(start));
    return image;
}

namespace {

// Each font property goes through inherited(), so a text with no font of its own uses the font of
// an object around it, and Arial 13 px when none has one.
ReportFontSpec fontOf(const ReportNode& node) {
    ReportFontSpec font;
    font.family = node.inherited(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
    bool ok = false;
    const double height = node.inherited(QStringLiteral("Font.Height"), QStringLiteral("-13"))
                              .replace(QLatin1Char(','), QLatin1Char('.'))
                              .toDouble(&ok);
    // The height is usually negative, e.g. "-13" becomes 13 px; "0" or text that does not parse
    // also falls back to 13.
    font.pixelSize = ok && height != 0 ? std::fabs(height) : 13;
    const QString style = node.inherited(QStringLiteral("Font.Style"), QStringLiteral("0"));
    // The style may be a bit set or a list of names: "5" gives bold and underline, while
    // "[fsBold,fsItalic]" fails toInt and is read by its names.
    const int bits = style.toInt(&ok);
    if (ok) {
        font.bold = bits & 1;
        font.italic = bits & 2;
        font.underline = bits & 4;
        font.strikeOut = bits & 8;
    } else {
        font.bold = style.contains(QLatin1String("fsBold"));
        font.italic = style.contains(QLatin1String("fsItalic"));
        font.underline = style.contains(QLatin1String("fsUnderline"));
        font.strikeOut = style.contains(QLatin1String("fsStrikeOut"));
    }
    return font;
}

Qt::Alignment alignmentOf(const ReportNode& node) {
    Qt::Alignment align;
    const QString h = node.attribute(QStringLiteral("HAlign"), QStringLiteral("haLeft"));
    // Any HAlign other than the three named values, the default included, aligns left.
    align |= h == QLatin1String("haRight")    ? Qt::AlignRight
             : h == QLatin1String("haCenter") ? Qt::AlignHCenter
             : h == QLatin1String("haBlock")  ? Qt::AlignJustify
                                              : Qt::AlignLeft;
    const QString v = node.attribute(QStringLiteral("VAlign"), QStringLiteral("vaTop"));
    align |= v == QLatin1String("vaBottom")   ? Qt::AlignBottom
             : v == QLatin1String("vaCenter") ? Qt::AlignVCenter
                                              : Qt::AlignTop;
    return align;
}

int frameSidesOf(const ReportNode& node) {
    const QString typ = node.attribute(QStringLiteral("Frame.Typ"));
    bool ok = false;
    const int bits = typ.toInt(&ok);
    // A numeric Frame.Typ keeps only its four low bits, one per side; otherwise sides are picked
    // out of the names it contains.
    if (ok)
        return bits & 15;
    int sides = 0;
    if (typ.contains(QLatin1String("ftLeft")))
        sides |= FrameLeft;
    if (typ.contains(QLatin1String("ftRight")))
        sides |= FrameRight;
    if (typ.contains(QLatin1String("ftTop")))
        sides |= FrameTop;
    if (typ.contains(QLatin1String("ftBottom")))
        sides |= FrameBottom;
    return sides;
}

Qt::PenStyle frameStyleOf(const ReportNode& node, bool& isDouble) {
    const QString style = node.attribute(QStringLiteral("Frame.Style"), QStringLiteral("fsSolid"));
    // A double frame is reported through isDouble and still drawn with a solid pen style.
    isDouble = style == QLatin1String("fsDouble");
    if (style == QLatin1String("fsDash"))
        return Qt::DashLine;
    if (style == QLatin1String("fsDot"))
        return Qt::DotLine;
    if (style == QLatin1String("fsDashDot"))
        return Qt::DashDotLine;
    if (style == QLatin1String("fsDashDotDot"))
        return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

QColor fillOf(const ReportNode& node) {
    // bsClear yields an invalid colour, meaning no fill; Fill.BackColor, when present, wins over
    // the plain Color attribute.
    if (node.attribute(QStringLiteral("Fill.Style")) == QLatin1String("bsClear"))
        return {};
    if (node.hasAttribute(QStringLiteral("Fill.BackColor")))
        return reportColor(node.attribute(QStringLiteral("Fill.BackColor")), QColor());
    return reportColor(node.attribute(QStringLiteral("Color")), QColor());
}

// An item of the object's kind with what every kind reads: name, place, frame and fill.
PreparedItem commonItem(PreparedItem::Kind kind, const ReportNode& node) {
    // The rect is the object's Left, Top, Width and Height as written in the template, relative to
    // the band; growth and shifts are applied later by the band code.
    PreparedItem item;
    item.kind = kind;
    item.name = node.name();
    item.rect = QRectF(node.number(QStringLiteral("Left")), node.number(QStringLiteral("Top")),
                       node.number(QStringLiteral("Width")), node.number(QStringLiteral("Height")));
    item.frameSides = frameSidesOf(node);
    item.frameWidth = node.number(QStringLiteral("Frame.Width"), 1);
    item.frameColor = reportColor(node.attribute(QStringLiteral("Frame.Color")), QColor(0, 0, 0));
    item.fill = fillOf(node);
    item.frameStyle = frameStyleOf(node, item.frameDouble);
    return item;
}

PreparedItem lineItem(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::Line, node);
    // A line never carries a fill, whatever its fill attributes say.
    item.fill = QColor();
    return item;
}

PreparedItem shapeItem(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::Rectangle, node);
    // A shape always draws all four sides, whatever its Frame.Typ says.
    item.frameSides = FrameLeft | FrameRight | FrameTop | FrameBottom;
    item.shape = node.attribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
    return item;
}

bool isBarcode(const ReportNode& node) {
    return node.tag() == QLatin1String("TfrxBarCodeView") || node.tag() == QLatin1String("TfrxBarcode2DView");
}

bool isCheckBox(const ReportNode& node) {
    return node.tag() == QLatin1String("TfrxCheckBoxView");
}

// Properties of a text that change what prints and that this layer does not
// read, with the values that change nothing.
struct UnreadProperty {
    const char* name;
    const char* harmless;
};
// An attribute missing from a text, or equal to its listed value (compared without case), causes
// no note.
const UnreadProperty unreadMemoProperties[] = {
    {"SuppressRepeated", "False"}, {"Duplicates", "dmShow"}, {"FlowTo", ""},
    {"AutoWidth", "False"},        {"Columns", "0"},         {"CharSpacing", "0"}, {"Underlines", "False"},
};

} // namespace

QList<PreparedItem> ReportItems::bandItems(const ReportNode& band, double& height) {
    QList<PreparedItem> items;
    // Starts at the designed height; it only grows, and only when the band is stretched.
    height = band.number(QStringLiteral("Height"));
    const bool stretched = band.flag(QStringLiteral("Stretched"), false);
    // Indexes of smMaxHeight texts; they are recorded right after each append, so they stay valid
    // as more items follow.
    QList<int> fillToBottom;
    for (const auto& child : band.children()) {
        const ReportNode& node = *child;
        if (!node.flag(QStringLiteral("Visible"), true))
            continue;
        if (ReportTemplate::isMemo(node)) {
            bool fillsBand = false;
            items.append(stretchedMemoItem(node, stretched, fillsBand));
            // A barcode may add two items (bars and caption), so the index must be taken at this
            // point rather than counted.
            if (fillsBand)
                fillToBottom.append(int(items.size()) - 1);
        } else if (isBarcode(node)) {
            items.append(barcodeItems(node));
        } else if (std::optional<PreparedItem> item = otherItem(node)) {
            items.append(*item);
        }
    }
    // Shifting must happen before the height is taken, so that moved objects are counted in the
    // band's new bottom.
    if (stretched) {
        shiftBelowStretched(band, items);
        for (const PreparedItem& item : items)
            height = std::max(height, item.rect.bottom());
    }
    // Filling to the bottom waits until the final height is known, after all growth and shifts.
    for (int i : fillToBottom)
        items[i].rect.setBottom(height);
    const QString bandName = band.name();
    for (PreparedItem& item : items)
        item.band = bandName;
    return items;
}

// Objects below a text that grew move down with it (ShiftMode), as long as
// they stand under it.
void ReportItems::shiftBelowStretched(const ReportNode& band, QList<PreparedItem>& items) {
    // One record per text that grew: its designed bottom, its horizontal span and how much it
    // grew.
    struct Growth {
        double bottom; // where the text ended in the template
        double left;
        double right;
        double by;
    };
    // Items are matched to template children by name, so a barcode's caption finds the barcode
    // node that shares its name.
    auto childNamed = [&band](const QString& name) -> const ReportNode* {
        for (const auto& c : band.children())
            if (c->name() == name)
                return c.get();
        return nullptr;
    };
    QList<Growth> grown;
    for (const PreparedItem& item : items) {
        const ReportNode* node = childNamed(item.name);
        if (!node)
            continue;
        const double designed = node->number(QStringLiteral("Top")) + node->number(QStringLiteral("Height"));
        // Growth is measured against the designed bottom with a 0.01 tolerance; e.g. Top 10 and
        // Height 20 give 30, and a text now ending at 50 grew by 20.
        if (item.rect.bottom() > designed + 0.01)
            grown.append({designed, item.rect.left(), item.rect.right(), item.rect.bottom() - designed});
    }
    if (grown.isEmpty())
        return;
    // Every shift is worked out from the original places, so one move never feeds into another; an
    // item under several grown texts moves by the largest growth.
    for (PreparedItem& item : items) {
        const ReportNode* node = childNamed(item.name);
        const QString mode =
            node ? node->attribute(QStringLiteral("ShiftMode"), QStringLiteral("smAlways")) : QString();
        if (!node || mode == QLatin1String("smDontShift"))
            continue;
        double by = 0;
        for (const Growth& g : grown) {
            // An item counts as under a grown text when its top is at or below that text's
            // designed bottom, so the grown text itself is not moved.
            const bool under = item.rect.top() >= g.bottom - 0.01;
            const bool overlaps = item.rect.left() < g.right && item.rect.right() > g.left;
            // smWhenOverlapped moves only what the grown text now reaches: with a bottom of 30
            // grown by 20, an item at top 35 moves to 55, one at top 60 stays.
            const bool reached = mode != QLatin1String("smWhenOverlapped") || g.bottom + g.by > item.rect.top();
            if (under && overlaps && reached)
                by = std::max(by, g.by);
        }
        item.rect.translate(0, by);
    }
}

PreparedItem ReportItems::stretchedMemoItem(const ReportNode& node, bool bandStretched, bool& fillsBand) {
    PreparedItem item = memoItem(node);
    const QString mode = node.attribute(QStringLiteral("StretchMode"), QStringLiteral("smDontStretch"));
    // Texts grow only in a stretched band and when not turned, and never shrink below their
    // designed height; fillsBand keeps the caller's value otherwise.
    if (bandStretched && mode != QLatin1String("smDontStretch") && item.rotation == 0) {
        const double needed = reportTextHeight(item);
        if (needed > item.rect.height())
            item.rect.setHeight(needed);
        fillsBand = mode == QLatin1String("smMaxHeight");
    }
    return item;
}

// Returns nothing for an object that cannot be read, after leaving a note; bandItems then simply
// drops it.
std::optional<PreparedItem> ReportItems::otherItem(const ReportNode& node) {
    if (ReportTemplate::isPicture(node))
        return pictureItem(node);
    if (ReportTemplate::isLine(node))
        return lineItem(node);
    if (ReportTemplate::isShape(node)) {
        // Any shape name outside this list is reported and left out instead of printed as a
        // rectangle.
        static const QStringList shapes = {
            QStringLiteral("skRectangle"), QStringLiteral("skRoundRectangle"), QStringLiteral("skEllipse"),
            QStringLiteral("skTriangle"),  QStringLiteral("skDiamond"),        QStringLiteral("skDiagonal1"),
            QStringLiteral("skDiagonal2")};
        const QString shape = node.attribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
        if (shapes.contains(shape))
            return shapeItem(node);
        m_notes.add(QStringLiteral("The shape %1 (%2) is not read.").arg(node.name(), shape));
        return std::nullopt;
    }
    if (isCheckBox(node))
        return checkBoxItem(node);
    m_notes.add(QStringLiteral("The object %1 (%2) is not read.").arg(node.name(), node.tag()));
    return std::nullopt;
}

PreparedItem ReportItems::memoItem(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::Text, node);
    item.text = m_expressions.memoText(node);
    item.font = fontOf(node);
    item.textColor =
        reportColor(node.inherited(QStringLiteral("Font.Color"), QStringLiteral("0")), QColor(0, 0, 0));
    item.alignment = alignmentOf(node);
    item.rightToLeft = node.flag(QStringLiteral("RTLReading"), false);
    item.wordWrap = node.flag(QStringLiteral("WordWrap"), true);
    item.gapX = node.number(QStringLiteral("GapX"), 2);
    item.gapY = node.number(QStringLiteral("GapY"), 1);
    // C++ % keeps the sign, so -90 stays -90 and becomes 270 below, and 450 becomes 90; any other
    // angle prints unturned with a note.
    const int rotation = int(node.number(QStringLiteral("Rotation"), 0)) % 360;
    if (rotation == 90 || rotation == 180 || rotation == 270 || rotation == -90 || rotation == -180 ||
        rotation == -270)
        item.rotation = (rotation + 360) % 360;
    else if (rotation != 0)
        m_notes.add(QStringLiteral("The text %1 is turned by %2 degrees, which is not read; it prints unturned.")
                        .arg(node.name())
                        .arg(rotation));
    // Each listed property that differs from its listed value adds its own note, so one text may
    // add several.
    for (const UnreadProperty& p : unreadMemoProperties) {
        const QString name = QString::fromLatin1(p.name);
        if (node.hasAttribute(name) &&
            node.attribute(name).compare(QLatin1String(p.harmless), Qt::CaseInsensitive) != 0)
            m_notes.add(QStringLiteral("The property %1 of %2 is not read.").arg(name, node.name()));
    }
    // Highlights come last so that they override the colours, fill and style read above.
    applyHighlights(node, item);
    return item;
}

// A highlight whose condition holds changes the text's colour, fill, font style or visibility.
void ReportItems::applyHighlights(const ReportNode& node, PreparedItem& item) {
    // The condition is always evaluated against the text node, even when the highlight's
    // attributes come from a child node.
    auto apply = [&](const ReportNode& from, const QString& prefix) {
        const QString condition = from.attribute(prefix + QStringLiteral("Condition")).trimmed();
        if (condition.isEmpty() || !from.flag(prefix + QStringLiteral("Active"), true))
            return;
        if (!m_expressions.condition(condition, node))
            return;
        // A highlight that hides the text clears its text, frame and fill and skips the rest of
        // that highlight.
        if (!from.flag(prefix + QStringLiteral("Visible"), true)) {
            item.text.clear();
            item.frameSides = 0;
            item.fill = QColor();
            return;
        }
        if (from.flag(prefix + QStringLiteral("ApplyFont"), true)) {
            if (from.hasAttribute(prefix + QStringLiteral("Font.Color")))
                item.textColor = reportColor(from.attribute(prefix + QStringLiteral("Font.Color")), item.textColor);
            const QString style = from.attribute(prefix + QStringLiteral("Font.Style"));
            bool ok = false;
            // A style given by name rather than as a number is ignored here, unlike in fontOf.
            const int bits = style.toInt(&ok);
            if (ok) {
                item.font.bold = bits & 1;
                item.font.italic = bits & 2;
                item.font.underline = bits & 4;
                item.font.strikeOut = bits & 8;
            }
        }
        // Fill.BackColor wins over Color; with neither the fill stays as it was.
        if (from.flag(prefix + QStringLiteral("ApplyFill"), true)) {
            if (from.hasAttribute(prefix + QStringLiteral("Fill.BackColor")))
                item.fill = reportColor(from.attribute(prefix + QStringLiteral("Fill.BackColor")), item.fill);
            else if (from.hasAttribute(prefix + QStringLiteral("Color")))
                item.fill = reportColor(from.attribute(prefix + QStringLiteral("Color")), item.fill);
        }
    };
    // Highlights are applied in order, the text's own first and then each nested one as the walk
    // finds it, so the last matching one wins where they overlap.
    apply(node, QStringLiteral("Highlight."));
    std::function<void(const ReportNode&)> walk = [&](const ReportNode& n) {
        for (const auto& c : n.children()) {
            // A node counts as a highlight by its own tag or by sitting directly under a
            // Highlights node; the walk goes on into every child whether or not it matched.
            if (c->tag() == QLatin1String("TfrxHighlight") || (c->parent() && c->parent()->tag() == QLatin1String("Highlights")))
                apply(*c, QString());
            walk(*c);
        }
    };
    walk(node);
}

// The text a barcode or check box carries: its data field, its expression or its own text.
ReportValue ReportItems::objectValue(const ReportNode& node, const QString& textAttribute) {
    const QString field = node.attribute(QStringLiteral("DataField"));
    const QString dataName = m_expressions.dataSetUserName(node);
    // A data field needs a known data set name; e.g. data set "Patients" and field "Code" give the
    // expression <Patients."Code">.
    if (!field.isEmpty() && !dataName.isEmpty())
        return m_expressions.value(QLatin1Char('<') + dataName + QStringLiteral(".\"") + field + QStringLiteral("\">"),
                                   node);
    const QString expression = node.attribute(QStringLiteral("Expression")).trimmed();
    if (!expression.isEmpty())
        return m_expressions.value(expression, node);
    // Without a field or expression, the object's own text attribute is expanded for any embedded
    // expressions and returned as text.
    return ReportValue::ofText(m_expressions.expandText(node.attribute(textAttribute), node));
}

QList<PreparedItem> ReportItems::barcodeItems(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::Bars, node);
    item.fill = fillOf(node);
    item.barColor = reportColor(node.attribute(QStringLiteral("Color"), QStringLiteral("0")), QColor(0, 0, 0));
    // The classic barcode view always prints black bars; only the 2D view uses its Color.
    if (node.tag() == QLatin1String("TfrxBarCodeView"))
        item.barColor = QColor(0, 0, 0);
    const QString text = objectValue(node, QStringLiteral("Text")).text;
    const QString type = node.attribute(QStringLiteral("BarType"));
    QList<PreparedItem> out;
    const int rotation = int(node.number(QStringLiteral("Rotation"), 0));
    if (rotation != 0)
        m_notes.add(QStringLiteral("The barcode %1 is turned, which is not read; it prints unturned.").arg(node.name()));
    if (type == QLatin1String("bcCodeQR")) {
        int size = 0;
        const QList<bool> modules =
            qrModules(text, node.attribute(QStringLiteral("BarProperties.ErrorLevels"), QStringLiteral("ecM")), size);
        // A size of 0 means the text did not fit; the item is still returned so its frame and fill
        // print, with no bars.
        if (size == 0) {
            if (!text.isEmpty())
                m_notes.add(QStringLiteral("The QR code %1 cannot hold its text.").arg(node.name()));
            out.append(item);
            return out;
        }
        // The QR code is square, so it takes the shorter side of the rect.
        const double side = std::min(item.rect.width(), item.rect.height());
        item.bars = qrBars(modules, size, side);
        out.append(item);
        return out;
    }
    static const QStringList code128 = {QStringLiteral("bcCode128"), QStringLiteral("bcCode128A"),
                                        QStringLiteral("bcCode128B"), QStringLiteral("bcCode128C")};
    // Unsupported barcode types return an empty list, so nothing of the object prints, not even
    // its frame.
    if (!code128.contains(type)) {
        m_notes.add(QStringLiteral("The barcode %1 (%2) is not read.").arg(node.name(), type));
        return out;
    }
    // Only the lettered types are ten characters long, so "bcCode128B" gives 'B' and plain
    // "bcCode128" gives a null QChar.
    const QChar set = type.size() == 10 ? type.back() : QChar();
    const QList<int> widths = code128Widths(text, set);
    if (widths.isEmpty() && !text.isEmpty())
        m_notes.add(QStringLiteral("The barcode %1 cannot carry \"%2\" in %3.").arg(node.name(), text, type));
    const bool showText = node.flag(QStringLiteral("ShowText"), true);
    PreparedItem caption = commonItem(PreparedItem::Kind::Text, node);
    caption.frameSides = 0;
    caption.fill = QColor();
    caption.text = text;
    caption.font = fontOf(node);
    caption.alignment = Qt::AlignHCenter | Qt::AlignTop;
    caption.wordWrap = false;
    caption.gapX = 0;
    caption.gapY = 0;
    // The caption's height is measured first, since the bars only take what is left of the rect.
    const double textHeight = showText ? reportTextHeight(caption) : 0;
    // E.g. a rect 40 high with a 14 high caption leaves 26 for the bars; the bars always get at
    // least 1.
    const double barHeight = std::max(1.0, item.rect.height() - textHeight);
    item.bars = code128Bars(widths, item.rect.width(), barHeight);
    out.append(item);
    if (showText && !text.isEmpty()) {
        caption.name = node.name();
        // The caption sits directly under the bars, across the full width of the barcode.
        caption.rect = QRectF(item.rect.left(), item.rect.top() + barHeight, item.rect.width(), textHeight);
        out.append(caption);
    }
    return out;
}

PreparedItem ReportItems::checkBoxItem(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::CheckBox, node);
    // A DataField attribute counts as a source even when empty; objectValue then falls back to the
    // expression or the Checked text.
    const bool hasSource = node.hasAttribute(QStringLiteral("DataField")) ||
                           !node.attribute(QStringLiteral("Expression")).trimmed().isEmpty();
    if (hasSource) {
        const ReportValue v = objectValue(node, QStringLiteral("Checked"));
        // A boolean is taken as is, a number is checked when not zero, and any other text only
        // when it is "true" in any case.
        item.checked = v.type == ReportValue::Type::Boolean
                           ? v.boolean
                           : (v.isNumber ? v.number != 0
                                         : v.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    } else {
        item.checked = node.flag(QStringLiteral("Checked"), true);
    }
    item.checkStyle = node.attribute(QStringLiteral("CheckStyle"), QStringLiteral("csCheck"));
    item.textColor = reportColor(node.attribute(QStringLiteral("CheckColor"), QStringLiteral("0")), QColor(0, 0, 0));
    // An unchecked box with an UncheckStyle is drawn as checked using the uncheck mark and colour,
    // so the painter only ever draws the mark of a checked box.
    if (!item.checked && node.hasAttribute(QStringLiteral("UncheckStyle"))) {
        item.checked = true;
        item.checkStyle = node.attribute(QStringLiteral("UncheckStyle"));
        item.textColor = reportColor(node.attribute(QStringLiteral("UncheckColor"), QStringLiteral("0")), QColor(0, 0, 0));
    }
    return item;
}

// A picture set by code comes first, then a linked file, then the one kept in the template.
PreparedItem ReportItems::pictureItem(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::Picture, node);
    item.stretched = node.flag(QStringLiteral("Stretched"), true);
    item.keepAspectRatio = node.flag(QStringLiteral("KeepAspectRatio"), true);
    item.center = node.flag(QStringLiteral("Center"), false);
    // Pictures set by code are looked up by the object's name and override anything in the
    // template.
    const auto set = m_inputs.pictures.constFind(item.name);
    if (set != m_inputs.pictures.constEnd()) {
        item.image = *set;
        return item;
    }
    const QString link = node.attribute(QStringLiteral("FileLink")).trimmed();
    if (!link.isEmpty()) {
        loadLinkedPicture(item, node, link);
        return item;
    }
    const QString data = node.attribute(QStringLiteral("Picture.PropData"));
    if (!data.isEmpty()) {
        item.image = embeddedPicture(data);
        if (item.image.isNull())
            m_notes.add(
                QStringLiteral("The picture kept in %1 is of a kind that is not read.").arg(item.name));
    }
    return item;
}

// The link may be an expression, and is relative to the template's folder.
void ReportItems::loadLinkedPicture(PreparedItem& item, const ReportNode& node, QString link) {
    // A link starting with '[' is an expression whose value is the path.
    if (link.startsWith(QLatin1Char('[')))
        link = m_expressions.valueText(link, node).trimmed();
    link.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString templateFile = m_inputs.reportTemplate.fileName();
    // Relative paths are resolved against the template file's folder; with no file name they stay
    // relative to the working folder.
    if (QFileInfo(link).isRelative() && !templateFile.isEmpty())
        link = QFileInfo(templateFile).absolutePath() + QLatin1Char('/') + link;
    // An empty path, e.g. an expression that evaluated to nothing, leaves the item without an
    // image and adds no note.
    if (!link.isEmpty() && !item.image.load(link))
        m_notes.add(QStringLiteral("The picture file %1 of %2 cannot be read.").arg(link, item.name));
}

} // namespace kv

#include "core/report/reportitems.h"

#include "core/report/reportexpressions.h"
#include "core/report/reportpainter.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace kv {

QImage embeddedPicture(const QString& propData) {
    const QByteArray bytes = QByteArray::fromHex(propData.trimmed().toLatin1());
    if (bytes.size() < 2)
        return {};
    // A class name (one length byte and its letters) comes before the picture's own bytes.
    const int nameLength = quint8(bytes[0]);
    const QByteArray rest = bytes.mid(1 + nameLength);
    static const QList<QByteArray> signatures = {QByteArray("\xFF\xD8\xFF", 3), QByteArray("\x89PNG"),
                                                 QByteArray("BM"), QByteArray("GIF8")};
    qsizetype start = -1;
    for (const QByteArray& s : signatures) {
        const qsizetype at = rest.indexOf(s);
        if (at >= 0 && at <= 8 && (start < 0 || at < start))
            start = at;
    }
    QImage image;
    if (start >= 0)
        image.loadFromData(rest.mid(start));
    return image;
}

namespace {

ReportFontSpec fontOf(const ReportNode& node) {
    ReportFontSpec font;
    font.family = node.inherited(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
    bool ok = false;
    const double height = node.inherited(QStringLiteral("Font.Height"), QStringLiteral("-13"))
                              .replace(QLatin1Char(','), QLatin1Char('.'))
                              .toDouble(&ok);
    font.pixelSize = ok && height != 0 ? std::fabs(height) : 13;
    const QString style = node.inherited(QStringLiteral("Font.Style"), QStringLiteral("0"));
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

QColor fillOf(const ReportNode& node) {
    if (node.attribute(QStringLiteral("Fill.Style")) == QLatin1String("bsClear"))
        return {};
    if (node.hasAttribute(QStringLiteral("Fill.BackColor")))
        return reportColor(node.attribute(QStringLiteral("Fill.BackColor")), QColor());
    return reportColor(node.attribute(QStringLiteral("Color")), QColor());
}

// An item of the object's kind with what every kind reads: name, place, frame and fill.
PreparedItem commonItem(PreparedItem::Kind kind, const ReportNode& node) {
    PreparedItem item;
    item.kind = kind;
    item.name = node.name();
    item.rect = QRectF(node.number(QStringLiteral("Left")), node.number(QStringLiteral("Top")),
                       node.number(QStringLiteral("Width")), node.number(QStringLiteral("Height")));
    item.frameSides = frameSidesOf(node);
    item.frameWidth = node.number(QStringLiteral("Frame.Width"), 1);
    item.frameColor = reportColor(node.attribute(QStringLiteral("Frame.Color")), QColor(0, 0, 0));
    item.fill = fillOf(node);
    return item;
}

PreparedItem lineItem(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::Line, node);
    item.fill = QColor();
    return item;
}

PreparedItem shapeItem(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::Rectangle, node);
    item.frameSides = FrameLeft | FrameRight | FrameTop | FrameBottom;
    return item;
}

} // namespace

QList<PreparedItem> ReportItems::bandItems(const ReportNode& band, double& height) {
    QList<PreparedItem> items;
    height = band.number(QStringLiteral("Height"));
    const bool stretched = band.flag(QStringLiteral("Stretched"), false);
    QList<int> fillToBottom;
    for (const auto& child : band.children()) {
        const ReportNode& node = *child;
        if (!node.flag(QStringLiteral("Visible"), true))
            continue;
        if (ReportTemplate::isMemo(node)) {
            bool fillsBand = false;
            items.append(stretchedMemoItem(node, stretched, fillsBand));
            if (fillsBand)
                fillToBottom.append(int(items.size()) - 1);
        } else if (std::optional<PreparedItem> item = otherItem(node)) {
            items.append(*item);
        }
    }
    if (stretched)
        for (const PreparedItem& item : items)
            height = std::max(height, item.rect.bottom());
    for (int i : fillToBottom)
        items[i].rect.setBottom(height);
    const QString bandName = band.name();
    for (PreparedItem& item : items)
        item.band = bandName;
    return items;
}

PreparedItem ReportItems::stretchedMemoItem(const ReportNode& node, bool bandStretched, bool& fillsBand) {
    if (node.number(QStringLiteral("Rotation"), 0) != 0)
        m_notes.add(QStringLiteral("The text %1 is printed unrotated.").arg(node.name()));
    PreparedItem item = memoItem(node);
    const QString mode = node.attribute(QStringLiteral("StretchMode"), QStringLiteral("smDontStretch"));
    if (bandStretched && mode != QLatin1String("smDontStretch")) {
        const double needed = reportTextHeight(item);
        if (needed > item.rect.height())
            item.rect.setHeight(needed);
        fillsBand = mode == QLatin1String("smMaxHeight");
    }
    return item;
}

std::optional<PreparedItem> ReportItems::otherItem(const ReportNode& node) {
    if (ReportTemplate::isPicture(node))
        return pictureItem(node);
    if (ReportTemplate::isLine(node))
        return lineItem(node);
    if (ReportTemplate::isShape(node)) {
        const QString shape = node.attribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
        if (shape == QLatin1String("skRectangle"))
            return shapeItem(node);
        m_notes.add(QStringLiteral("The shape %1 (%2) is not read.").arg(node.name(), shape));
        return std::nullopt;
    }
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
    return item;
}

// A picture set by code comes first, then a linked file, then the one kept in the template.
PreparedItem ReportItems::pictureItem(const ReportNode& node) {
    PreparedItem item = commonItem(PreparedItem::Kind::Picture, node);
    item.stretched = node.flag(QStringLiteral("Stretched"), true);
    item.keepAspectRatio = node.flag(QStringLiteral("KeepAspectRatio"), true);
    item.center = node.flag(QStringLiteral("Center"), false);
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
    if (link.startsWith(QLatin1Char('[')))
        link = m_expressions.valueText(link, node).trimmed();
    link.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString templateFile = m_inputs.reportTemplate.fileName();
    if (QFileInfo(link).isRelative() && !templateFile.isEmpty())
        link = QFileInfo(templateFile).absolutePath() + QLatin1Char('/') + link;
    if (!link.isEmpty() && !item.image.load(link))
        m_notes.add(QStringLiteral("The picture file %1 of %2 cannot be read.").arg(link, item.name));
}

} // namespace kv

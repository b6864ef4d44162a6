/*
 * Draws tooth-notation texts in grids and edit boxes. With the notation font installed the text is
 * drawn in that font unchanged. Without it, or when forced, toothTokens splits the text into
 * positions with quadrant numbers, and paintToothText draws each position with one vertical and
 * one horizontal bar. toothTextWidth measures along the same branches that painting takes, so
 * sizeHint matches the painted width. ToothTextDelegate lets the style paint the item with its
 * text cleared and then draws the tooth text; ToothTextEdit does the same for its frame, but only
 * while it lacks focus.
 */
#include "core/ui/toothdelegate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyle>

#include <algorithm>

namespace kv {

const QString toothNotationFamily = QStringLiteral("Vararov2");

namespace {

constexpr int bracketPad = 3;   // between the position and its bars
constexpr int bracketWidth = 1; // the bars' pen

// Own drawing is used when forced or when the font database does not list the notation family; the
// database is queried on each call.
bool useOwnDrawing(bool force) {
    return force || !toothNotationFontInstalled();
}

// A marked token whose text is 10 pixels wide takes 10 + 2*3 + 1 = 17 pixels; an unmarked token
// takes only its text width.
int tokenWidth(const ToothToken& t, const QFontMetrics& fm) {
    const int w = fm.horizontalAdvance(t.text);
    return t.quadrant == 0 ? w : w + 2 * bracketPad + bracketWidth;
}

// The sum of the token widths plus one space between neighbours: two marked 10-pixel tokens with a
// 4-pixel space give 17 + 4 + 17 = 38.
int ownWidth(const QList<ToothToken>& tokens, const QFontMetrics& fm) {
    int w = 0;
    for (int i = 0; i < tokens.size(); ++i)
        w += tokenWidth(tokens[i], fm) + (i > 0 ? fm.horizontalAdvance(QLatin1Char(' ')) : 0);
    return w;
}

} // namespace

bool toothNotationFontInstalled() {
    return QFontDatabase::families().contains(toothNotationFamily, Qt::CaseInsensitive);
}

QList<ToothToken> toothTokens(const QString& text) {
    static const QChar q1(0x00E7), q2(0x00E9), q3(0x00E8), q4(0x00EA);
    QList<ToothToken> out;
    QString part;
    // A two-character part counts as marked only when its mark is on the expected side, after the
    // position for quadrants 1 and 4 and before it for 2 and 3. So "1ç" gives {"1",1} and "é1"
    // gives {"1",2}. Any other part, including a longer one, is kept whole with quadrant 0. Empty
    // parts, such as the one between ",,", are dropped.
    auto flush = [&] {
        const QString t = part.trimmed();
        part.clear();
        if (t.isEmpty())
            return;
        if (t.size() == 2) {
            if (t[1] == q1)
                return out.append({t.left(1), 1});
            if (t[0] == q2)
                return out.append({t.right(1), 2});
            if (t[0] == q3)
                return out.append({t.right(1), 3});
            if (t[1] == q4)
                return out.append({t.left(1), 4});
        }
        out.append({t, 0});
    };
    for (QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('-'))
            flush();
        else
            part += c;
    }
    // The last part has no separator after it, so it is flushed here.
    flush();
    return out;
}

int toothTextWidth(const QString& text, const QFont& font, bool forceOwnDrawing) {
    if (!useOwnDrawing(forceOwnDrawing)) {
        QFont f(toothNotationFamily);
        // Falls back to 9 points when the given font has no point size; Qt reports -1 for
        // pixel-sized fonts.
        f.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 9);
        return QFontMetrics(f).horizontalAdvance(text);
    }
    const QList<ToothToken> tokens = toothTokens(text);
    const QFontMetrics fm(font);
    // When no token is marked, the plain text width is returned, because paintToothText then draws
    // the text unchanged with its separators.
    if (std::none_of(tokens.cbegin(), tokens.cend(), [](const ToothToken& t) { return t.quadrant != 0; }))
        return fm.horizontalAdvance(text);
    return ownWidth(tokens, fm);
}

int paintToothText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                   const QColor& color, Qt::Alignment alignment, bool forceOwnDrawing) {
    // The painter state is saved here and restored before each of the three returns, so the
    // caller's pen and font come back unchanged.
    painter.save();
    painter.setPen(color);
    if (!useOwnDrawing(forceOwnDrawing)) {
        QFont f(toothNotationFamily);
        f.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 9);
        painter.setFont(f);
        painter.drawText(rect, int(alignment), text);
        const int w = QFontMetrics(f).horizontalAdvance(text);
        painter.restore();
        return w;
    }

    painter.setFont(font);
    const QFontMetrics fm(font);
    const QList<ToothToken> tokens = toothTokens(text);
    if (std::none_of(tokens.cbegin(), tokens.cend(), [](const ToothToken& t) { return t.quadrant != 0; })) {
        // Typed labels, not tooth tokens: shown as they are.
        painter.drawText(rect, int(alignment), text);
        const int w = fm.horizontalAdvance(text);
        painter.restore();
        return w;
    }
    const int total = ownWidth(tokens, fm);
    // Right alignment makes the run end at rect.right(). Centring splits the spare width: a
    // 100-pixel rect with a total of 38 starts at left + 31.
    int x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - total;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - total) / 2;
    // The box is one font line high and centred vertically; the bars lie on its edges, with
    // boxBottom as its last pixel row.
    const int boxTop = rect.top() + (rect.height() - fm.height()) / 2;
    const int boxBottom = boxTop + fm.height() - 1;
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    QPen pen(color, bracketWidth);
    painter.setPen(pen);
    for (int i = 0; i < tokens.size(); ++i) {
        if (i > 0)
            x += space;
        const ToothToken& t = tokens[i];
        const int w = tokenWidth(t, fm);
        if (t.quadrant == 0) {
            painter.drawText(QRect(x, boxTop, w, fm.height()), Qt::AlignCenter, t.text);
            x += w;
            continue;
        }
        // The bracket stands on the midline side (right for quadrants 1 and 4,
        // left for 2 and 3) and toward the other jaw (below the upper teeth,
        // above the lower ones), as the chart shows them from the dentist's side.
        const bool barRight = t.quadrant == 1 || t.quadrant == 4;
        const bool barBelow = t.quadrant == 1 || t.quadrant == 2;
        const int left = x;
        const int right = x + w - 1;
        // The text cell is the token width less one bar and one pad and sits on the side away from
        // the vertical bar, so the glyph keeps a pad between itself and the bar.
        painter.drawText(QRect(barRight ? left : left + bracketWidth + bracketPad, boxTop,
                               w - bracketWidth - bracketPad, fm.height()),
                         Qt::AlignCenter, t.text);
        const int vx = barRight ? right : left;
        painter.drawLine(vx, boxTop, vx, boxBottom);
        const int hy = barBelow ? boxBottom : boxTop;
        // The horizontal bar spans the whole token width, meeting the vertical bar at the corner.
        painter.drawLine(left, hy, right, hy);
        x += w;
    }
    painter.restore();
    return total;
}

ToothTextDelegate::ToothTextDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ToothTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The text is cleared before the style draws, so the style paints the background, selection
    // and focus without its own text, and the tooth text is then drawn into the style's text
    // rectangle.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The colour follows the enabled and selected state, so selected rows use the highlighted-text
    // colour.
    const QColor color = opt.palette.color(
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
        opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    paintToothText(*painter, textRect, text, opt.font, color, opt.displayAlignment, m_force);
}

ToothTextEdit::ToothTextEdit(QWidget* parent) : QLineEdit(parent) {}

void ToothTextEdit::setForceOwnDrawing(bool on) {
    m_force = on;
    // The edit repaints at once, because the drawing mode decides which painting branch runs.
    update();
}

QRect ToothTextEdit::toothTextRect() const {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QMargins margins = textMargins();
    // QLineEdit keeps two pixels between the frame's contents and its text.
    return style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

void ToothTextEdit::paintEvent(QPaintEvent* event) {
    const QList<ToothToken> tokens = toothTokens(text());
    const bool marked =
        std::any_of(tokens.cbegin(), tokens.cend(), [](const ToothToken& t) { return t.quadrant != 0; });
    // Normal QLineEdit painting is used while the edit has focus, so the user edits the raw marks.
    // It is also used when no token is marked, when the font draws the marks, and for any echo
    // mode other than Normal.
    if (hasFocus() || !marked || !useOwnDrawing(m_force) || echoMode() != QLineEdit::Normal) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &painter, this);
    const QColor color = palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text);
    // The alignment is mirrored for the layout direction, and its vertical flag is replaced by
    // AlignVCenter; only the horizontal part positions the run.
    paintToothText(painter, toothTextRect(), text(), font(), color,
                   (QStyle::visualAlignment(layoutDirection(), alignment()) & ~Qt::AlignVertical_Mask) |
                       Qt::AlignVCenter,
                   m_force);
}

QSize ToothTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The 8 pixels leave a margin around the tooth text; the default hint is kept when it is
    // wider.
    size.setWidth(qMax(size.width(), toothTextWidth(opt.text, opt.font, m_force) + 8));
    return size;
}

} // namespace kv

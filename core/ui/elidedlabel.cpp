/*
 * Implements ElidedLabel by drawing a shortened text without storing it. shownText elides the full
 * text to the present contents width, paintEvent draws that result, and the tooltip handler adds
 * the full text only while the two differ. The size hints ask only for the width of an ellipsis,
 * so the layout decides how wide the label is.
 */
#include "core/ui/elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace kv {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Plain text, so no markup is interpreted; the drawing path draws the string as it is.
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::shownText() const {
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    QString shown = metrics.elidedText(text(), Qt::ElideRight, room);
    // The joiner kept before the ellipsis can shape the cut text a pixel wider than measured.
    for (int less = room - 1; less > 0 && shown != text() && metrics.horizontalAdvance(shown) > room; --less)
        shown = metrics.elidedText(text(), Qt::ElideRight, less);
    return shown;
}

QSize ElidedLabel::sizeHint() const {
    return minimumSizeHint();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    // The width is one ellipsis (U+2026) plus the left and right margins; the height follows
    // QLabel's.
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + m.left() + m.right(),
            QLabel::minimumSizeHint().height()};
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && isElided()) {
        const QString hint = toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           hint.isEmpty() ? text() : hint + u'\n' + text(), this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The frame is drawn here because QLabel's own paintEvent, which would draw the full text, is
    // never called.
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace kv

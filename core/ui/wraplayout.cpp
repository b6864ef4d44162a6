/*
 * A flow layout. Items are placed one after another and wrap onto a new line when the width runs
 * out; in a right-to-left window each line is mirrored. setGeometry and heightForWidth both use
 * arrange: the first places the items, the second only measures. Because the layout reports
 * height-for-width, the height of its parent follows the number of lines. sizeHint assumes
 * everything fits on one line, and minimumSize is the widest single item.
 */
#include "core/ui/wraplayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace kv {

namespace {

QSize itemSize(const QLayoutItem* item) {
    // Each dimension takes the larger of the hint and the minimum, so an item is never laid out
    // below its minimum.
    return item->sizeHint().expandedTo(item->minimumSize());
}

} // namespace

WrapLayout::WrapLayout(QWidget* parent) : QLayout(parent) {}

WrapLayout::~WrapLayout() {
    // The layout owns its items. Deleting a widget item does not delete the widget, which belongs
    // to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

int WrapLayout::count() const {
    return int(m_items.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    // QList::value returns nullptr past the end, which is what QLayout expects from itemAt once
    // the index runs out.
    return m_items.value(index);
}

QLayoutItem* WrapLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations WrapLayout::expandingDirections() const {
    // The layout never asks for more space than its lines need in either direction.
    return {};
}

bool WrapLayout::hasHeightForWidth() const {
    // This tells Qt to ask heightForWidth, so the parent grows taller as the items wrap.
    return true;
}

int WrapLayout::heightForWidth(int width) const {
    // The rect's height is 0 and apply is false: the arrange pass only measures and moves nothing.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const {
    // The widest single item: narrower than that the row cannot go.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(itemSize(item));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = itemSize(item);
        // The gap goes only between items. For example, widths 40, 50 and 30 with a gap of 6 give
        // 40+6+50+6+30 = 132.
        width += s.width() + (shown++ > 0 ? gap() : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::gap() const {
    // An explicit spacing wins. Otherwise the style's horizontal spacing for the parent is used,
    // and 6 when neither gives a value.
    if (spacing() >= 0)
        return spacing();
    const QWidget* parent = parentWidget();
    const int fromStyle = parent ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent)
                                 : -1;
    return fromStyle >= 0 ? fromStyle : 6;
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int space = gap();
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    QList<QPair<QLayoutItem*, QRect>> line;
    const auto place = [&] {
        // Items of a line share its height and are centred in it.
        for (auto& [item, r] : line) {
            r.moveTop(r.top() + (lineHeight - r.height()) / 2);
            if (apply)
                item->setGeometry(QStyle::visualRect(parentWidget() ? parentWidget()->layoutDirection()
                                                                    : Qt::LeftToRight,
                                                     rect, r));
        }
        line.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = itemSize(item);
        // A single item wider than the area is narrowed to the area's width instead of pushing
        // past it.
        const int width = std::min(s.width(), area.width());
        // A line that is still empty always takes the next item, so an over-wide first item gets a
        // line of its own rather than looping. For example, with an area 100 wide and a gap of 6,
        // widths 40 and 50 fit (46+50 = 96), and a third item of 30 starts at 102 and wraps.
        if (!line.isEmpty() && x + width > area.x() + area.width()) {
            place();
            x = area.x();
            y += lineHeight + space;
            lineHeight = 0;
        }
        line.append({item, QRect(x, y, width, s.height())});
        // x moves past the item and the gap, so the wrap test above already counts the gap in
        // front of the next item.
        x += width + space;
        lineHeight = std::max(lineHeight, s.height());
    }
    // The last line is not closed by the loop, so it is placed here.
    place();
    const QMargins m = contentsMargins();
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace kv

/*
 * Lays out one push button per tooth label in four chart rows, split by a vertical midline, and
 * keeps a ToothSelection in step with those buttons. A click passes the optional gate, then flips
 * the label in the selection, restyles that button and emits toothClicked. The public
 * selection-changing methods restyle the affected buttons afterwards. paintEvent draws the midline
 * and the jaw lines between the buttons. quantityFromTeeth is a separate helper that decides how a
 * tooth count becomes the row quantity.
 */
#include "reception/internal/toothchart.h"

#include "core/base/text.h"
#include "core/ui/windowparts.h"

#include <QPainter>
#include <QPushButton>

namespace kv {

namespace {

// Places on the chart.
constexpr int buttonWidth = 37;
// Sizes are in pixels. With these values, halfWidth() is 8*37 + 7*2 = 310.
constexpr int buttonHeight = 30;
constexpr int spacing = 2;
constexpr int midlineGap = 12;
constexpr int jawGap = 8;
constexpr int blockGap = 16;
constexpr int margin = 4;

int halfWidth() {
    return 8 * buttonWidth + 7 * spacing;
}

// Gives 4 + 310 + 6 = 320, the x of the vertical midline.
int midlineX() {
    return margin + halfWidth() + midlineGap / 2;
}

// Rows 0 and 1 hold permanent teeth and rows 2 and 3 hold primary teeth, so the wider blockGap
// separates the two blocks. The tops are 4, 42, 88 and 126.
int rowY(int chartRow) { // 0..3
    int y = margin + chartRow * buttonHeight;
    if (chartRow >= 1)
        y += jawGap;
    if (chartRow >= 2)
        y += blockGap;
    if (chartRow >= 3)
        y += jawGap;
    return y;
}

} // namespace

QuantityFromTeeth quantityFromTeeth(int selectedCount, const QString& serviceCodeText,
                                    bool noChangeBeforeMoneyFields) {
    QuantityFromTeeth out;
    // With no teeth selected, the edit shows "1", but onum stays empty, so the row keeps its
    // quantity and is not repriced.
    if (selectedCount == 0) {
        out.onumText = QStringLiteral("1");
        return out;
    }
    out.onumText = QString::number(selectedCount);
    out.onum = double(selectedCount);
    // Repricing needs a non-blank service code, and no pending change before the money fields.
    out.reprice = !trimmedText(serviceCodeText).isEmpty() && !noChangeBeforeMoneyFields;
    return out;
}

// ---- the chart widget

ToothChartWidget::ToothChartWidget(QWidget* parent) : QWidget(parent) {
    // Chart rows top to bottom; each the left half (patient's right), then the right half.
    const QList<QPair<QStringList, QStringList>> rows = {
        {permanentToothRow(1, true), permanentToothRow(2, false)},
        {permanentToothRow(4, true), permanentToothRow(3, false)},
        {primaryToothRow(1, true), primaryToothRow(2, false)},
        {primaryToothRow(4, true), primaryToothRow(3, false)},
    };
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& left = rows[r].first;
        const QStringList& right = rows[r].second;
        const int y = rowY(r);
        // Each half hugs the midline.
        for (int i = 0; i < left.size(); ++i) {
            // For the tooth next to the midline, fromMid is 1, so x = 320 - 6 - 37 = 277 and its
            // right edge sits 6 pixels left of the midline. For the eighth tooth out, x = 320 - 6
            // - 296 - 14 = 4, which is the margin.
            const int fromMid = int(left.size()) - i; // 1 next to the midline
            const int x = midlineX() - midlineGap / 2 - fromMid * buttonWidth - (fromMid - 1) * spacing;
            auto* b = new QPushButton(this);
            b->setObjectName(QStringLiteral("BB_") + left[i]);
            b->setGeometry(x, y, buttonWidth, buttonHeight);
            m_buttons.insert(left[i], b);
        }
        for (int i = 0; i < right.size(); ++i) {
            // The first right-hand tooth starts at x = 326, 6 pixels right of the midline.
            const int x = midlineX() + midlineGap / 2 + i * (buttonWidth + spacing);
            auto* b = new QPushButton(this);
            b->setObjectName(QStringLiteral("BB_") + right[i]);
            b->setGeometry(x, y, buttonWidth, buttonHeight);
            m_buttons.insert(right[i], b);
        }
    }
    // Styling and click handlers come after every button exists; each lambda holds its own copy of
    // the label.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString label = it.key();
        QPushButton* b = it.value();
        b->setToolTip(label);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, label] {
            // Without a gate, every click flips its tooth; with one, a false answer leaves both
            // selection and looks untouched.
            if (m_gate && !m_gate())
                return;
            m_selection.toggle(label);
            refreshLook(label);
            emit toothClicked(label);
        });
    }
    // The size is 8 + 620 + 12 = 640 wide and 126 + 30 + 4 = 160 high.
    setFixedSize(2 * margin + 2 * halfWidth() + midlineGap, rowY(3) + buttonHeight + margin);
    refreshLooks();
}

ToothChartWidget::~ToothChartWidget() {
    disconnectForDeletion(this);
}

void ToothChartWidget::clear() {
    m_selection.clear();
    refreshLooks();
}

void ToothChartWidget::selectFromLabels(const QString& text) {
    m_selection.selectFromLabels(text);
    refreshLooks();
}

void ToothChartWidget::selectFromLnum(const QString& text) {
    m_selection.selectFromLnum(text);
    refreshLooks();
}

void ToothChartWidget::setSelected(const QString& label, bool selected) {
    m_selection.setSelected(label, selected);
    refreshLook(label);
}

QPushButton* ToothChartWidget::button(const QString& label) const {
    // Returns nullptr for a label with no button.
    return m_buttons.value(label);
}

void ToothChartWidget::refreshLooks() {
    for (const QString& label : toothLabels())
        refreshLook(label);
}

void ToothChartWidget::refreshLook(const QString& label) {
    QPushButton* b = m_buttons.value(label);
    // Labels from toothLabels() that have no button are skipped.
    if (!b)
        return;
    const bool selected = m_selection.isSelected(label);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPointSize(selected ? 14 : 8);
    b->setFont(f);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, selected ? QColor(0, 128, 0) : QColor(Qt::black));
    b->setPalette(pal);
    // An unselected tooth shows toothPosition(label) instead of its label.
    b->setText(selected ? label : toothPosition(label));
}

void ToothChartWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    const int x = midlineX();
    const int left = margin;
    const int right = width() - margin;
    // Block 0 covers rows 0 and 1, and block 1 covers rows 2 and 3. For block 0, the vertical line
    // runs from y 4 to 72 and the horizontal line sits mid-jawGap at y 38.
    for (int block = 0; block < 2; ++block) {
        const int top = rowY(2 * block);
        const int bottom = rowY(2 * block + 1) + buttonHeight;
        p.drawLine(x, top, x, bottom);
        const int y = rowY(2 * block) + buttonHeight + jawGap / 2;
        p.drawLine(left, y, right, y);
    }
}

} // namespace kv

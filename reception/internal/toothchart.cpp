#include "reception/internal/toothchart.h"

#include "core/base/text.h"

#include <QPainter>
#include <QPushButton>

namespace kv {

namespace {

const QChar markQuadrant1(0x00E7); // ç, after the position
const QChar markQuadrant2(0x00E9); // é, before
const QChar markQuadrant3(0x00E8); // è, before
const QChar markQuadrant4(0x00EA); // ê, after

int indexOfLabel(const QString& label) {
    return int(toothLabels().indexOf(label));
}

bool isWholeNumber(const QString& token) {
    bool ok = false;
    token.toInt(&ok);
    return ok;
}

// The labels of one chart row half, left to right on the screen.
QStringList permanentRow(int quadrant, bool descending) {
    QStringList out;
    for (int i = 1; i <= 8; ++i)
        out << QString::number(quadrant) + QString::number(descending ? 9 - i : i);
    return out;
}

QStringList primaryRow(int quadrant, bool descending) {
    QStringList out;
    for (int i = 0; i < 5; ++i)
        out << QString::number(quadrant) + QChar(u'A' + (descending ? 4 - i : i));
    return out;
}

// Places on the chart.
constexpr int buttonWidth = 37;
constexpr int buttonHeight = 30;
constexpr int spacing = 2;
constexpr int midlineGap = 12;
constexpr int jawGap = 8;
constexpr int blockGap = 16;
constexpr int margin = 4;

int halfWidth() {
    return 8 * buttonWidth + 7 * spacing;
}

int midlineX() {
    return margin + halfWidth() + midlineGap / 2;
}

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

const QStringList& toothLabels() {
    static const QStringList labels = [] {
        QStringList out = permanentRow(1, true);
        out += permanentRow(2, false);
        out += permanentRow(3, false);
        out += permanentRow(4, false);
        for (int q = 1; q <= 4; ++q)
            out += primaryRow(q, false);
        return out;
    }();
    return labels;
}

int toothQuadrant(const QString& label) {
    return indexOfLabel(label) < 0 ? 0 : label.at(0).digitValue();
}

QString toothPosition(const QString& label) {
    return label.size() == 2 ? label.mid(1, 1) : QString();
}

QString lnumToken(const QString& label) {
    const QString p = toothPosition(label);
    switch (toothQuadrant(label)) {
    case 1:
        return p + markQuadrant1;
    case 2:
        return markQuadrant2 + p;
    case 3:
        return markQuadrant3 + p;
    case 4:
        return p + markQuadrant4;
    default:
        return {};
    }
}

QString labelOfLnumToken(const QString& token) {
    for (const QString& label : toothLabels())
        if (lnumToken(label) == token)
            return label;
    return {};
}

bool ToothSelection::isSelected(const QString& label) const {
    const int i = indexOfLabel(label);
    return i >= 0 && m_selected[size_t(i)];
}

void ToothSelection::setSelected(const QString& label, bool selected) {
    const int i = indexOfLabel(label);
    if (i >= 0)
        m_selected[size_t(i)] = selected;
}

bool ToothSelection::toggle(const QString& label) {
    const int i = indexOfLabel(label);
    if (i < 0)
        return false;
    m_selected[size_t(i)] = !m_selected[size_t(i)];
    return true;
}

void ToothSelection::clear() {
    m_selected = {};
}

int ToothSelection::count() const {
    int n = 0;
    for (bool s : m_selected)
        n += s ? 1 : 0;
    return n;
}

QStringList ToothSelection::selectedLabels() const {
    QStringList out;
    for (int i = 0; i < toothCount; ++i)
        if (m_selected[size_t(i)])
            out << toothLabels().at(i);
    return out;
}

ToothTexts ToothSelection::texts() const {
    QStringList lnum;
    QStringList quadrants[5];
    for (const QString& label : selectedLabels()) {
        lnum << lnumToken(label);
        quadrants[toothQuadrant(label)] << toothPosition(label);
    }
    const QString comma = QStringLiteral(",");
    return ToothTexts{lnum.join(comma), quadrants[1].join(comma), quadrants[2].join(comma),
                      quadrants[3].join(comma), quadrants[4].join(comma)};
}

void ToothSelection::selectFromLabels(const QString& text) {
    clear();
    const QString t = trimmedText(text);
    const int n = int(t.size());
    // One to fourteen labels, each but the last followed by one separator.
    if (n < 2 || n > 41 || (n + 1) % 3 != 0)
        return;
    for (int pos = 0; pos < n; pos += 3) {
        const QString token = t.mid(pos, 2);
        if (isWholeNumber(token)) {
            setSelected(token, true);
        } else {
            const int i = indexOfLabel(token); // primary teeth: the exact upper-case label
            if (i >= 0)
                m_selected[size_t(i)] = true;
        }
    }
}

void ToothSelection::selectFromLnum(const QString& text) {
    clear();
    for (int pos = 0; pos + 2 <= text.size(); pos += 3) {
        const QString label = labelOfLnumToken(text.mid(pos, 2));
        if (!label.isEmpty())
            setSelected(label, true);
    }
}

QuantityFromTeeth quantityFromTeeth(int selectedCount, const QString& serviceCodeText,
                                    bool noChangeBeforeMoneyFields) {
    QuantityFromTeeth out;
    if (selectedCount == 0) {
        out.onumText = QStringLiteral("1");
        return out;
    }
    out.onumText = QString::number(selectedCount);
    out.onum = double(selectedCount);
    out.reprice = !trimmedText(serviceCodeText).isEmpty() && !noChangeBeforeMoneyFields;
    return out;
}

// ---- the chart widget

ToothChartWidget::ToothChartWidget(QWidget* parent) : QWidget(parent) {
    // Chart rows top to bottom; each the left half (patient's right), then the right half.
    const QList<QPair<QStringList, QStringList>> rows = {
        {permanentRow(1, true), permanentRow(2, false)},
        {permanentRow(4, true), permanentRow(3, false)},
        {primaryRow(1, true), primaryRow(2, false)},
        {primaryRow(4, true), primaryRow(3, false)},
    };
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& left = rows[r].first;
        const QStringList& right = rows[r].second;
        const int y = rowY(r);
        // Each half hugs the midline.
        for (int i = 0; i < left.size(); ++i) {
            const int fromMid = int(left.size()) - i; // 1 next to the midline
            const int x = midlineX() - midlineGap / 2 - fromMid * buttonWidth - (fromMid - 1) * spacing;
            auto* b = new QPushButton(this);
            b->setObjectName(QStringLiteral("BB_") + left[i]);
            b->setGeometry(x, y, buttonWidth, buttonHeight);
            m_buttons.insert(left[i], b);
        }
        for (int i = 0; i < right.size(); ++i) {
            const int x = midlineX() + midlineGap / 2 + i * (buttonWidth + spacing);
            auto* b = new QPushButton(this);
            b->setObjectName(QStringLiteral("BB_") + right[i]);
            b->setGeometry(x, y, buttonWidth, buttonHeight);
            m_buttons.insert(right[i], b);
        }
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString label = it.key();
        QPushButton* b = it.value();
        b->setToolTip(label);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, label] {
            if (m_gate && !m_gate())
                return;
            m_selection.toggle(label);
            refreshLook(label);
            emit toothClicked(label);
        });
    }
    setFixedSize(2 * margin + 2 * halfWidth() + midlineGap, rowY(3) + buttonHeight + margin);
    refreshLooks();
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
    return m_buttons.value(label);
}

void ToothChartWidget::refreshLooks() {
    for (const QString& label : toothLabels())
        refreshLook(label);
}

void ToothChartWidget::refreshLook(const QString& label) {
    QPushButton* b = m_buttons.value(label);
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
    b->setText(selected ? label : toothPosition(label));
}

void ToothChartWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    const int x = midlineX();
    const int left = margin;
    const int right = width() - margin;
    for (int block = 0; block < 2; ++block) {
        const int top = rowY(2 * block);
        const int bottom = rowY(2 * block + 1) + buttonHeight;
        p.drawLine(x, top, x, bottom);
        const int y = rowY(2 * block) + buttonHeight + jawGap / 2;
        p.drawLine(left, y, right, y);
    }
}

} // namespace kv

/*
 * Shows a tooth chart with one button per permanent and primary tooth, set in four rows around a
 * drawn midline, and keeps the marked teeth in a ToothSelection. Each click toggles one tooth,
 * restyles its button and rewrites the count, the notation box and the four quadrant boxes from
 * the whole selection. OK reads the six boxes as they stand, so corrections typed into them count,
 * and stores the result in openerResults before accepting. A count that is not an integer keeps
 * the dialog open. ToothNotationEdit draws the notation as tooth text itself while it is not being
 * edited and the notation font is missing.
 */
#include "dental/internal/tooth_number_f.h"

#include "core/base/interaction.h"
#include "core/ui/openers.h"
#include "core/ui/toothdelegate.h"
#include "core/ui/windowparts.h"
#include "dental/internal/toothpickerrules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace kv {

namespace {

// Chart geometry in pixels. midlineX, rowTop, the button placement in buildChart and the panel
// size are all worked out from these values.
constexpr int buttonWidth = 37;
constexpr int buttonHeight = 30;
constexpr int gap = 2;
constexpr int midGap = 14; // around the midline
constexpr int jawGap = 10; // between the upper and the lower row of a block
constexpr int blockGap = 18; // between the permanent and the primary teeth
constexpr int edge = 6;

const QColor markedColour(0, 128, 0);

// Eight buttons with their gaps, plus half the midline gap: 6 + 8 × (37 + 2) + 7 = 325. The panel
// is twice this, 650, so the right half mirrors the left.
int midlineX() {
    return edge + 8 * (buttonWidth + gap) + midGap / 2;
}

// The chart row's top: rows 0 and 1 the permanent teeth, 2 and 3 the primary ones.
int rowTop(int row) {
    // Odd rows add the jaw gap, and rows 2 and 3 also add the block gap and one more jaw gap. Rows
    // 0 to 3 start at 6, 46, 94 and 134.
    return edge + row * buttonHeight + (row % 2) * jawGap + (row / 2) * (blockGap + jawGap);
}

// The lines of the chart: the midline and one between the jaws of each block.
class ToothPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The midline runs from y 6 to the bottom of row 3, 134 + 30 = 164. Each jaw line sits in the
    // middle of its block's jaw gap: y 41 for the permanent block and 129 for the primary one.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 2));
        p.drawLine(midlineX(), edge, midlineX(), rowTop(3) + buttonHeight);
        for (int block = 0; block < 2; ++block) {
            const int y = rowTop(2 * block) + buttonHeight + jawGap / 2;
            p.drawLine(edge, y, width() - edge, y);
        }
    }
};

} // namespace

// Stock painting is used while the box has focus, is empty, or the notation font is installed.
// Otherwise the frame is drawn as usual and paintToothText renders the text in the contents
// rectangle, inset 2 px on each side.
void ToothNotationEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus() || text().isEmpty() || toothNotationFontInstalled()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).adjusted(2, 0, -2, 0);
    paintToothText(p, area, text(), font(), palette().color(QPalette::Text), Qt::AlignCenter);
}

// The layout built here holds the chart on top and, below it, a row with the notation, the count,
// the 2×2 quadrant boxes and OK.
Ttooth_number_f::Ttooth_number_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("tooth_number_f"));
    setWindowTitle(QStringLiteral("Tooth Number"));
    // Only a close box: no minimise, no maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The chart is laid out as the dentist faces the mouth.
    setLayoutDirection(Qt::LeftToRight);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    m_notation = new ToothNotationEdit(bottom);
    m_notation->setObjectName(QStringLiteral("E_tooth_number"));
    m_notation->setAlignment(Qt::AlignCenter);
    QFont notationFont(toothNotationFamily);
    // The text is 29 px when the notation font renders it and 18 px when ToothNotationEdit paints
    // the teeth itself.
    notationFont.setPixelSize(toothNotationFontInstalled() ? 29 : 18);
    m_notation->setFont(notationFont);
    m_notation->setFixedHeight(36);
    m_count = new QLineEdit(bottom);
    m_count->setObjectName(QStringLiteral("E_Onum"));
    m_count->setToolTip(QStringLiteral("تعداد"));
    QFont countFont(QStringLiteral("Tahoma"));
    countFont.setPixelSize(29);
    m_count->setFont(countFont);
    m_count->setFixedSize(60, 36);
    m_count->setAlignment(Qt::AlignCenter);
    // Each quadrant box is 150 px wide and carries its quadrant code as object name suffix and
    // tooltip.
    auto quadrantBox = [bottom](const char* name, const char* hint) {
        auto* box = new QLineEdit(bottom);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(QLatin1String(hint));
        box->setFixedWidth(150);
        return box;
    };
    m_ul = quadrantBox("E_UL", "UL");
    m_ur = quadrantBox("E_UR", "UR");
    m_ll = quadrantBox("E_LL", "LL");
    m_lr = quadrantBox("E_LR", "LR");
    auto* ok = formButton(bottom, "BB_OK", QStringLiteral("OK"));
    ok->setFixedHeight(36);
    // OK does not simply accept the dialog: BB_OKClick validates the count first.
    connect(ok, &QPushButton::clicked, this, &Ttooth_number_f::BB_OKClick);

    auto* quadrants = new QGridLayout;
    quadrants->setSpacing(2);
    quadrants->addWidget(m_ul, 0, 0);
    quadrants->addWidget(m_ur, 0, 1);
    quadrants->addWidget(m_ll, 1, 0);
    quadrants->addWidget(m_lr, 1, 1);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(edge, 4, edge, 4);
    bottomRow->addWidget(m_notation, 1);
    bottomRow->addWidget(m_count);
    bottomRow->addLayout(quadrants);
    bottomRow->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildChart(), 0, Qt::AlignHCenter);
    layout->addWidget(bottom);
    // This runs after both parts are in the layout, so the fixed size matches the full content and
    // the dialog cannot be resized.
    setFixedSize(sizeHint());
    // The marks come first: the boxes are for corrections after the clicks.
    ok->setFocus();
}

Ttooth_number_f::~Ttooth_number_f() {
    disconnectForDeletion(this);
}

// The buttons are placed by absolute geometry on a ToothPanel, which draws the midline and jaw
// lines underneath them. Each button is registered in m_buttons under its label so that showLook
// can find it.
QWidget* Ttooth_number_f::buildChart() {
    auto* panel = new ToothPanel(this);
    panel->setObjectName(QStringLiteral("Panel_tooth_number"));
    // Each row half from the outer edge to the midline, then from the midline outwards.
    const QList<QPair<QStringList, QStringList>> rows = {
        {permanentToothRow(1, true), permanentToothRow(2, false)},
        {permanentToothRow(4, true), permanentToothRow(3, false)},
        {primaryToothRow(1, true), primaryToothRow(2, false)},
        {primaryToothRow(4, true), primaryToothRow(3, false)},
    };
    // A button has no focus, so a click leaves focus on OK. The label is captured by value for the
    // click handler and also forms the object name "BB_" + label.
    auto place = [this, panel](const QString& label, int x, int y) {
        auto* b = formButton(panel, qPrintable(QStringLiteral("BB_") + label), QString(), label);
        b->setGeometry(x, y, buttonWidth, buttonHeight);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, label] { toothClicked(label); });
        m_buttons.insert(label, b);
        showLook(label);
    };
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& left = rows[row].first;
        const QStringList& right = rows[row].second;
        for (int i = 0; i < left.size(); ++i) {
            // Left halves are counted back from the midline. With 8 teeth, i = 0 gives fromMidline
            // 8 and x = 325 − 7 − 312 + 2 = 8, and i = 7 gives x = 281, ending at 318, 7 px short
            // of the midline.
            const int fromMidline = int(left.size()) - i;
            place(left[i], midlineX() - midGap / 2 - fromMidline * (buttonWidth + gap) + gap, rowTop(row));
        }
        // Right halves start 7 px past the midline at x 332. With 8 teeth the eighth starts at 605
        // and ends at 642, matching the left edge of 8.
        for (int i = 0; i < right.size(); ++i)
            place(right[i], midlineX() + midGap / 2 + i * (buttonWidth + gap), rowTop(row));
    }
    // 650 × 170: the bottom of row 3 (164) plus the edge margin.
    panel->setFixedSize(2 * midlineX(), rowTop(3) + buttonHeight + edge);
    return panel;
}

// A marked tooth shows its label in bold 14 pt green. An unmarked one shows toothPosition(label)
// in bold 8 pt black. The look follows m_selection, so it must be called after each toggle.
void Ttooth_number_f::showLook(const QString& label) {
    QPushButton* b = m_buttons.value(label);
    const bool marked = m_selection.isSelected(label);
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPointSize(marked ? 14 : 8);
    b->setFont(font);
    QPalette palette = b->palette();
    palette.setColor(QPalette::ButtonText, marked ? markedColour : QColor(Qt::black));
    b->setPalette(palette);
    b->setText(marked ? label : toothPosition(label));
}

// The notation and all four quadrant boxes are rebuilt from the whole selection on every click.
// Anything typed into them by hand is replaced by the next click.
void Ttooth_number_f::toothClicked(const QString& label) {
    m_selection.toggle(label);
    showLook(label);
    // With nothing marked, the count box shows "1", not "0".
    m_count->setText(toothCountText(m_selection.count()));
    const ToothTexts texts = Build_Tooth_Lists(m_selection);
    m_notation->setText(texts.LNUM);
    m_ul->setText(texts.UL);
    m_ur->setText(texts.UR);
    m_lr->setText(texts.LR);
    m_ll->setText(texts.LL);
}

// The boxes are read as they stand, not the selection, so hand corrections are what get handed
// over.
void Ttooth_number_f::BB_OKClick() {
    const ToothPickerOutcome outcome =
        toothNumbersFromBoxes({m_ul->text(), m_ur->text(), m_lr->text(), m_ll->text(), m_notation->text(), m_count->text()});
    if (!outcome.numbers) {
        // The picker stays open for the count to be put right; nothing is handed over.
        interaction().showMessage(outcome.refusal);
        m_count->setFocus();
        return;
    }
    // The caller's pickTeeth reads this value once the dialog has been accepted.
    openerResults().toothNumbers = *outcome.numbers;
    accept();
}

} // namespace kv

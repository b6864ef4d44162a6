#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QPushButton;

namespace kv {

// The teeth of a dental reception row: 32 permanent teeth in two-digit FDI
// numbering (11-48) and 20 primary teeth as quadrant digit and letter (1A-4E).
// A row keeps them as the LNUM text, one two-character token per tooth with a
// quadrant mark (quadrant 1 "ç" after the position, 2 "é" before, 3 "è" before,
// 4 "ê" after), and as the four quadrant lists UL (quadrant 1), UR (2), LR (3)
// and LL (4) of position characters.

constexpr int toothCount = 52;

// The 52 labels in the canonical order of every text: quadrant 1 permanent 8
// down to 1, quadrants 2, 3, 4 permanent 1 to 8, then the primary teeth of
// quadrants 1, 2, 3, 4 A to E.
const QStringList& toothLabels();
// The LNUM token of a label ("11" → "1ç", "21" → "é1", "1A" → "Aç"); empty for no label.
QString lnumToken(const QString& label);
// The label an LNUM token stands for; empty for none.
QString labelOfLnumToken(const QString& token);
// The quadrant (1-4) of a label; 0 for none.
int toothQuadrant(const QString& label);
// The position character: the label's second character.
QString toothPosition(const QString& label);

// The five texts written into the row editor.
struct ToothTexts {
    QString LNUM, UL, UR, LR, LL;
    bool operator==(const ToothTexts&) const = default;
};

// The selection of the chart, without a window.
class ToothSelection {
public:
    bool isSelected(const QString& label) const;
    void setSelected(const QString& label, bool selected);
    // Flips one tooth; false for an unknown label.
    bool toggle(const QString& label);
    void clear(); // Clear_Tooth_Buttons
    int count() const; // Count_Selected_Teeth
    QStringList selectedLabels() const; // canonical order
    // Build_Tooth_Texts
    ToothTexts texts() const;
    // Select_Teeth_From_Labels: clears, then for a trimmed text of 2, 5, 8 … 41
    // characters (one to fourteen labels) selects each two-character token that
    // names a tooth (permanent teeth by number, primary teeth by their exact
    // upper-case label); the character after each token is not looked at.
    void selectFromLabels(const QString& text);
    // Select_Teeth_From_LNUM: clears, then selects each two-character token
    // (at positions 1, 4, 7 …) that is an LNUM token; others are skipped.
    void selectFromLnum(const QString& text);

private:
    std::array<bool, toothCount> m_selected{};
};

// Update_Quantity_From_Teeth as a decision: what the quantity edit shows, the
// quantity the row takes (nothing: the row keeps its quantity) and whether the
// row is priced again.
struct QuantityFromTeeth {
    QString onumText;
    std::optional<double> onum;
    bool reprice = false;
};
QuantityFromTeeth quantityFromTeeth(int selectedCount, const QString& serviceCodeText,
                                    bool noChangeBeforeMoneyFields);

// The chart of 52 buttons (BB_11 … BB_48, BB_1A … BB_4E), drawn from the
// dentist's side: quadrants 1 and 4 on the left. A selected button shows its
// label in green at size 14, another its position character in black at size 8.
class ToothChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ToothChartWidget(QWidget* parent = nullptr);

    const ToothSelection& selection() const { return m_selection; }
    // A click flips its tooth only while the gate says yes (the row editor is
    // being edited or inserted); without a gate every click flips.
    void setClickGate(std::function<bool()> gate) { m_gate = std::move(gate); }

    void clear();
    void selectFromLabels(const QString& text);
    void selectFromLnum(const QString& text);
    void setSelected(const QString& label, bool selected);
    QPushButton* button(const QString& label) const;

signals:
    // A click flipped a tooth (after the looks changed).
    void toothClicked(const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshLooks();
    void refreshLook(const QString& label);

    ToothSelection m_selection;
    std::function<bool()> m_gate;
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace kv

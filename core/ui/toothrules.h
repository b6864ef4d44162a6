#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace kv {

// The teeth of a dental row: 32 permanent teeth in two-digit FDI numbering
// (11-48) and 20 primary teeth as quadrant digit and letter (1A-4E). A row keeps
// them as the LNUM text, one two-character token per tooth with a quadrant mark
// (quadrant 1 "ç" after the position, 2 "é" before, 3 "è" before, 4 "ê" after),
// and as the four quadrant lists UL (quadrant 1), UR (2), LR (3) and LL (4) of
// position characters.

constexpr int toothCount = 52;

// The 52 labels in the canonical order of every text: quadrant 1 permanent 8
// down to 1, quadrants 2, 3, 4 permanent 1 to 8, then the primary teeth of
// quadrants 1, 2, 3, 4 A to E.
const QStringList& toothLabels();
// The labels of one quadrant's permanent (1-8) or primary (A-E) teeth, from the
// midline outwards, or the other way round when descending: a chart row half.
QStringList permanentToothRow(int quadrant, bool descending);
QStringList primaryToothRow(int quadrant, bool descending);
// The LNUM token of a label ("11" → "1ç", "21" → "é1", "1A" → "Aç"); empty for no label.
QString lnumToken(const QString& label);
// The label an LNUM token stands for; empty for none.
QString labelOfLnumToken(const QString& token);
// The quadrant (1-4) of a label; 0 for none.
int toothQuadrant(const QString& label);
// The position character: the label's second character.
QString toothPosition(const QString& label);

// The five texts written into a row.
struct ToothTexts {
    QString LNUM, UL, UR, LR, LL;
    bool operator==(const ToothTexts&) const = default;
};

// A selection of teeth, without a window.
class ToothSelection {
public:
    bool isSelected(const QString& label) const;
    void setSelected(const QString& label, bool selected);
    // Flips one tooth; false for an unknown label.
    bool toggle(const QString& label);
    void clear();                       // Clear_Tooth_Buttons
    int count() const;                  // Count_Selected_Teeth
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

} // namespace kv

/*
 * Maps between tooth labels, their LNUM tokens and the quadrant lists, and keeps a selection as
 * one flag per label. Every lookup goes through the fixed toothLabels order: a label's index there
 * is its flag's index in ToothSelection. selectedLabels, texts and the LNUM text therefore follow
 * that order whatever order the teeth were selected in. selectFromLabels and selectFromLnum clear
 * the selection first, then parse stored texts back into flags, skipping tokens that name no
 * tooth.
 */
#include "core/ui/toothrules.h"

#include "core/base/text.h"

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

} // namespace

// Quadrant 2 ascending gives 21 to 28; descending gives 28 down to 21.
QStringList permanentToothRow(int quadrant, bool descending) {
    QStringList out;
    for (int i = 1; i <= 8; ++i)
        out << QString::number(quadrant) + QString::number(descending ? 9 - i : i);
    return out;
}

// Quadrant 3 descending gives 3E, 3D, 3C, 3B, 3A.
QStringList primaryToothRow(int quadrant, bool descending) {
    QStringList out;
    for (int i = 0; i < 5; ++i)
        out << QString::number(quadrant) + QChar(u'A' + (descending ? 4 - i : i));
    return out;
}

const QStringList& toothLabels() {
    // Built once, on the first call. This order is the flag order of every ToothSelection and the
    // order of every text built from one.
    static const QStringList labels = [] {
        QStringList out = permanentToothRow(1, true);
        out += permanentToothRow(2, false);
        out += permanentToothRow(3, false);
        out += permanentToothRow(4, false);
        for (int q = 1; q <= 4; ++q)
            out += primaryToothRow(q, false);
        return out;
    }();
    return labels;
}

int toothQuadrant(const QString& label) {
    // Only a known label gets a quadrant, read from its first digit; "19" and "5A" both give 0.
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
    // Compares the generated token of each of the 52 labels. A token matches at most one label
    // because the marks differ per quadrant and digits never equal letters.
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
    // Five lists, so that the quadrant numbers 1 to 4 index them directly. Selecting 11 and 21
    // gives LNUM "1ç,é1", UL "1" and UR "1".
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
        // setSelected ignores numbers that are not labels, such as "19". Other tokens must match a
        // primary label exactly, so "1a" is skipped.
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
    // Tokens are read every three characters without checking the separators, and an incomplete
    // last token is not read: in "1ç,é1" the tokens sit at 0 and 3.
    for (int pos = 0; pos + 2 <= text.size(); pos += 3) {
        const QString label = labelOfLnumToken(text.mid(pos, 2));
        if (!label.isEmpty())
            setSelected(label, true);
    }
}

} // namespace kv

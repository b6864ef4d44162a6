#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QWidget;

namespace kv {

// ---- the money edit mask, as plain rules

// The preview's display mask for a trimmed amount text of `length`
// characters: 4 "9,999;0;", 5 "99,999;0;" … 18 "999,999,999,999,999,999;0;";
// every other length has none (empty).
QString moneyEditMask(int length);
// The text as the mask shows it: its characters fill the mask's "9" places in
// order, the literals stand between them. Without a mask the text unchanged.
QString moneyMaskedText(const QString& text, const QString& mask);
// What a masked text holds: the characters in the mask's "9" places (";0"
// keeps no literals). Without a mask the text unchanged.
QString moneyMaskValue(const QString& shown, const QString& mask);
// Whether the preview shows after a change of the amount edit.
bool moneyPreviewShown(bool editHasFocus, const QString& text);
// Where the preview goes: 30 pixels above and 80 pixels left of the edit.
inline QPoint moneyPreviewPlace(const QPoint& editTopLeft) {
    return editTopLeft + QPoint(-80, -30);
}

// The grouped preview `ME_Mablagh` that a window's amount edits show while an
// amount is typed. The preview is made hidden and read-only in the given
// parent; each amount edit the window names is added with addAmountEdit.
class MoneyEditMask : public QObject {
    Q_OBJECT
public:
    explicit MoneyEditMask(QWidget* previewParent);

    void addAmountEdit(QLineEdit* edit);

    QLineEdit* preview() const { return m_preview; }
    // The mask the preview shows now (empty when none).
    const QString& mask() const { return m_mask; }
    // The amount the preview holds, without the mask's literals.
    QString previewValue() const;

private:
    void amountChanged(QLineEdit* edit);

    QPointer<QLineEdit> m_preview;
    QString m_mask;
};

// ---- grouped amount boxes

// "###,###,###,###,###,0": the amount rounded to a whole number with "," between the thousands. An
// empty text stays empty; a text that is no number is shown as it is.
QString moneyGroupedText(const QString& value);

// An amount box bound to a money field: it shows the amount grouped while the user works elsewhere
// and as the field keeps it while the user types in it. A "," typed or pasted is dropped, so the
// field is given a plain number.
void groupMoneyEdit(QLineEdit* edit);

} // namespace kv

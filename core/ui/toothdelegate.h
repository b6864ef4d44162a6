#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

class QPainter;
class QRect;

namespace kv {

// Tooth texts (LNUM) keep each tooth as a position character with a quadrant
// mark: "ç" after it for quadrant 1, "é" before it for 2, "è" before it for 3,
// "ê" after it for 4, tokens joined by ",". A tooth-notation font draws the
// marks as the quadrant bracket of the position; where that font is not
// installed we draw the brackets ourselves.

extern const QString toothNotationFamily; // "Vararov2"
bool toothNotationFontInstalled();

struct ToothToken {
    QString text;     // the position character, or the whole token when it has no mark
    int quadrant = 0; // 1-4; 0 for a token without a quadrant mark
    bool operator==(const ToothToken&) const = default;
};
// The tokens of a tooth text, split at "," (and at "-", the all-rows form).
QList<ToothToken> toothTokens(const QString& text);

// Draws a tooth text in `rect`: with the tooth-notation font when installed,
// otherwise each token as its position with the quadrant's bracket (a bar on
// the side toward the midline and one toward the other jaw), tokens apart by
// a space; a text without any quadrant mark (typed labels) as it is.
// Returns the width used.
int paintToothText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                   const QColor& color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                   bool forceOwnDrawing = false);
// The width paintToothText takes for the text.
int toothTextWidth(const QString& text, const QFont& font, bool forceOwnDrawing = false);

// A grid delegate for tooth-text columns (LNUM of the reception grids).
class ToothTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ToothTextDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Draw the brackets ourselves even when the font is installed (tests, pictures).
    void setForceOwnDrawing(bool on) { m_force = on; }

private:
    bool m_force = false;
};

// An edit box for a tooth text. Where the tooth-notation font is missing it
// draws the text as the grids do (positions with their quadrant brackets)
// while the user is not typing in it; in the box the marks show as they are.
class ToothTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ToothTextEdit(QWidget* parent = nullptr);
    void setForceOwnDrawing(bool on);
    // Where the drawn tooth text goes.
    QRect toothTextRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_force = false;
};

} // namespace kv

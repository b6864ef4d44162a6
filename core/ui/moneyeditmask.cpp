/*
 * Supports money entry in line edits in two ways. The first is a read-only preview box placed by
 * the edit being typed in, showing the typed digits through a grouping mask. The second is a
 * helper that shows an amount with commas while the box is left alone and without them while the
 * user edits it. The mask functions are plain text helpers: the preview builds its text with them,
 * and previewValue reads the digits back.
 */
#include "core/ui/moneyeditmask.h"

#include "core/base/errors.h"
#include "core/base/money.h"
#include "core/report/reportformula.h"

#include <QEvent>
#include <QLineEdit>
#include <QValidator>
#include <QWidget>

namespace kv {

// A comma goes before each group of three digits counted from the right. For length 7, commas come
// before positions 1 and 4, giving 9,999,999;0;. Lengths outside 4 to 18 give an empty mask, which
// the other helpers treat as no mask.
QString moneyEditMask(int length) {
    if (length < 4 || length > 18)
        return {};
    QString digits;
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            digits += QLatin1Char(',');
        digits += QLatin1Char('9');
    }
    return digits + QLatin1String(";0;");
}

namespace {

// The mask's picture: the part before its first ";".
QStringView picture(const QString& mask) {
    const qsizetype end = mask.indexOf(QLatin1Char(';'));
    return end < 0 ? QStringView(mask) : QStringView(mask).left(end);
}

} // namespace

QString moneyMaskedText(const QString& text, const QString& mask) {
    if (mask.isEmpty())
        return text;
    QString out;
    qsizetype next = 0;
    // Each 9 takes the next character of the text, or a space once the text runs out; other
    // characters are copied. With text 1234 and picture 9,999, the result is 1,234.
    for (const QChar c : picture(mask)) {
        if (c == QLatin1Char('9'))
            out += next < text.size() ? text.at(next++) : QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

QString moneyMaskValue(const QString& shown, const QString& mask) {
    if (mask.isEmpty())
        return shown;
    const QStringView pic = picture(mask);
    QString out;
    // The characters under the 9s are read position by position, so 1,234 with picture 9,999 gives
    // 1234. Trimming drops the spaces that pad a short text.
    for (qsizetype i = 0; i < pic.size() && i < shown.size(); ++i) {
        if (pic.at(i) == QLatin1Char('9'))
            out += shown.at(i);
    }
    return out.trimmed();
}

bool moneyPreviewShown(bool editHasFocus, const QString& text) {
    // More than three non-blank characters are needed, so the preview appears from four digits,
    // the shortest length that gets a mask.
    return editHasFocus && text.trimmed().size() > 3;
}

MoneyEditMask::MoneyEditMask(QWidget* previewParent) : QObject(previewParent) {
    m_preview = new QLineEdit(previewParent);
    m_preview->setObjectName(QStringLiteral("ME_Mablagh"));
    m_preview->setReadOnly(true);
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_preview->hide();
}

void MoneyEditMask::addAmountEdit(QLineEdit* edit) {
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { amountChanged(edit); });
}

QString MoneyEditMask::previewValue() const {
    return m_preview ? moneyMaskValue(m_preview->text(), m_mask) : QString();
}

void MoneyEditMask::amountChanged(QLineEdit* edit) {
    if (!m_preview)
        return;
    const QString text = edit->text();
    if (!moneyPreviewShown(edit->hasFocus(), text)) {
        m_preview->hide();
        return;
    }
    // The edit and the preview may sit in different panels of the window.
    QWidget* previewParent = m_preview->parentWidget();
    const QPoint editTopLeft = previewParent ? previewParent->mapFromGlobal(edit->mapToGlobal(QPoint(0, 0)))
                                             : edit->mapToGlobal(QPoint(0, 0));
    m_preview->move(moneyPreviewPlace(editTopLeft));
    const QString trimmed = text.trimmed();
    // The mask is rebuilt for each new length, so previewValue reads with the mask the preview was
    // last drawn with.
    m_mask = moneyEditMask(int(trimmed.size()));
    m_preview->setText(moneyMaskedText(trimmed, m_mask));
    m_preview->show();
    m_preview->raise();
    m_preview->update();
}

QString moneyGroupedText(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    try {
        return formatReportFloat(Money::fromText(text).toDouble(), QStringLiteral("###,###,###,###,###,0"));
    } catch (const ConversionError&) {
        // Text that Money cannot read is returned as given, not cleared.
        return value;
    }
}

namespace {

QString withoutGroupMarks(QString text) {
    return text.remove(QLatin1Char(','));
}

// Drops the group marks of what the user types or pastes. Qt passes a text set from elsewhere through
// the validator too: the grouped amount shown while the box is left alone keeps its marks.
class NoGroupMarks : public QValidator {
public:
    explicit NoGroupMarks(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int& pos) const override {
        if (!m_edit->hasFocus())
            return Acceptable;
        const QString plain = withoutGroupMarks(input);
        // The caret moves left by the commas before it, so it stays beside the same digit once
        // they are removed.
        pos -= int(input.left(pos).count(QLatin1Char(',')));
        input = plain;
        return Acceptable;
    }

private:
    QLineEdit* m_edit;
};

class MoneyGrouping : public QObject {
public:
    explicit MoneyGrouping(QLineEdit* edit) : QObject(edit), m_edit(edit) {
        edit->setValidator(new NoGroupMarks(edit));
        edit->installEventFilter(this);
        // A value put in the box from elsewhere (its record moved or changed) is shown grouped.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            // m_busy stops the helper's own setText from starting another round of grouping.
            if (!m_busy && !m_edit->hasFocus())
                showGrouped(text);
        });
        showGrouped(edit->text());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Focus in restores the plain amount for editing; focus out groups what was typed.
        if (event->type() == QEvent::FocusIn)
            setText(m_plain);
        else if (event->type() == QEvent::FocusOut)
            showGrouped(m_edit->text());
        return QObject::eventFilter(watched, event);
    }

private:
    void showGrouped(const QString& text) {
        m_plain = withoutGroupMarks(text);
        setText(moneyGroupedText(m_plain));
    }
    void setText(const QString& text) {
        // Returning early on an unchanged text avoids a textChanged signal.
        if (m_edit->text() == text)
            return;
        m_busy = true;
        m_edit->setText(text);
        m_busy = false;
    }

    QLineEdit* m_edit;
    QString m_plain; // the amount as the field keeps it
    bool m_busy = false;
};

} // namespace

void groupMoneyEdit(QLineEdit* edit) {
    // The helper is parented to the edit, so it lives as long as the edit does.
    new MoneyGrouping(edit);
}

} // namespace kv

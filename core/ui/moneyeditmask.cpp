#include "core/ui/moneyeditmask.h"

#include <QLineEdit>
#include <QWidget>

namespace kv {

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
    for (qsizetype i = 0; i < pic.size() && i < shown.size(); ++i) {
        if (pic.at(i) == QLatin1Char('9'))
            out += shown.at(i);
    }
    return out.trimmed();
}

bool moneyPreviewShown(bool editHasFocus, const QString& text) {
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
    m_mask = moneyEditMask(int(trimmed.size()));
    m_preview->setText(moneyMaskedText(trimmed, m_mask));
    m_preview->show();
    m_preview->raise();
    m_preview->update();
}

} // namespace kv

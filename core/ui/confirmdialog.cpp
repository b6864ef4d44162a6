/*
 * Builds the modal confirmation dialog and its closing rules. OK is enabled only while the tick
 * box is ticked. Pressing OK clears the program's confirm switch, marks the dialog confirmed and
 * accepts it. Until then reject and closeEvent refuse to close it.
 */
#include "core/ui/confirmdialog.h"

#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

Tconfirm_showmessage_f::Tconfirm_showmessage_f(const QString& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("confirm_showmessage_f"));
    setWindowTitle(QStringLiteral(" تایید پیغام"));
    setModal(true);
    resize(484, 261);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo_Message"));
    m_memo->setReadOnly(true);
    m_memo->setPlainText(message);
    m_memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: silver; }"));
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No wrapping, and both scroll bars always shown, so the message keeps its lines as they came.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    m_tick = new QCheckBox(QStringLiteral("تایید"), this);
    m_tick->setObjectName(QStringLiteral("CheckBox_Confirm"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BB_OK"));
    m_ok->setEnabled(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_tick);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addLayout(bottom);

    // Unticking the box disables OK again.
    connect(m_tick, &QCheckBox::toggled, m_ok, &QPushButton::setEnabled);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The switch is cleared before accept, so it is already off when the caller's exec
        // returns.
        programState().confirmSwitch = false;
        m_confirmed = true;
        accept();
    });
}

Tconfirm_showmessage_f::~Tconfirm_showmessage_f() {
    disconnectForDeletion(this);
}

void Tconfirm_showmessage_f::reject() {
    // Before OK is pressed, Escape and any other reject are ignored.
    if (m_confirmed)
        QDialog::reject();
}

void Tconfirm_showmessage_f::closeEvent(QCloseEvent* event) {
    // A close request from the window system is ignored until the message is confirmed.
    if (!m_confirmed)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void Show_Confirm_Message(const QString& text) {
    // The work is done by the interaction object.
    interaction().showConfirmMessage(text);
}

} // namespace kv

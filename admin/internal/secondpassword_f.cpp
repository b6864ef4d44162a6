/*
 * Modal prompt that compares a typed second password with stored_second_password in the program
 * state. Each time it shows, it clears typed_second_password. Ok or Enter stores the trimmed
 * answer there and closes with accept only on a match. Otherwise it shows a message and keeps
 * focus in the box.
 */
#include "admin/internal/secondpassword_f.h"

#include "admin/internal/passwordrules.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/ui/windowparts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

Tsecond_password_f::Tsecond_password_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("second_password_f"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("لطفا رمز دوم وارد شود"));

    E_password = new QLineEdit(this);
    E_password->setObjectName(QStringLiteral("E_password"));
    E_password->setEchoMode(QLineEdit::Password);
    E_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    // Enter in an empty box must not press it.
    BB_Ok = formButton(this, "BB_Ok", QStringLiteral("OK"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(E_password);
    layout->addWidget(BB_Ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter calls the handler directly rather than clicking the button.
    connect(E_password, &QLineEdit::returnPressed, this, [this] {
        if (!E_password->text().isEmpty())
            BB_OkClick();
    });
    connect(BB_Ok, &QPushButton::clicked, this, [this] { BB_OkClick(); });
}

Tsecond_password_f::~Tsecond_password_f() {
    disconnectForDeletion(this);
}

void Tsecond_password_f::showEvent(QShowEvent* event) {
    // Clearing on every show means a value left by an earlier prompt never counts for this one.
    programState().typed_second_password.clear();
    QDialog::showEvent(event);
}

void Tsecond_password_f::BB_OkClick() {
    ProgramState& state = programState();
    // The answer is stored before the check, so a refused answer stays in the state until the next
    // try or the next show.
    state.typed_second_password = E_password->text().trimmed();
    if (!secondPasswordAccepted(state.typed_second_password, state.stored_second_password)) {
        interaction().showMessage(QStringLiteral(" رمز دوم اشتباه است "));
        E_password->setFocus();
        return;
    }
    accept();
}

} // namespace kv

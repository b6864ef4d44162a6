/*
 * Dialog that collects a user name and a password typed twice, then asks the server to create the
 * account for the person in selected_cp. Enter moves from box to box and presses Ok from the last
 * one. BB_OkClick checks the values with newUserRefusal and sends the trimmed ones. On success it
 * leaves the trimmed user name in selected_nu and closes with accept.
 */
#include "admin/internal/newuser_f.h"

#include "admin/internal/passwordrules.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/net/gateway.h"
#include "core/session/session.h"
#include "core/ui/windowparts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

Tnew_user_f::Tnew_user_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("new_user_f"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const ProgramState& state = programState();
    // The title shows the chosen person's name and number as they stand when the dialog is built.
    setWindowTitle(newUserCaption(state.selected_np, state.selected_cp));

    E_nu = new QLineEdit(this);
    E_nu->setObjectName(QStringLiteral("E_nu"));
    E_pw1 = new QLineEdit(this);
    E_pw1->setObjectName(QStringLiteral("E_pw1"));
    E_pw2 = new QLineEdit(this);
    E_pw2->setObjectName(QStringLiteral("E_pw2"));
    for (QLineEdit* box : {E_pw1, E_pw2})
        box->setEchoMode(QLineEdit::Password);
    // Enter walks through the boxes; it must not press the button on its own.
    BB_Ok = formButton(this, "BB_Ok", QStringLiteral("Ok"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User name"), E_nu);
    form->addRow(QStringLiteral("Password"), E_pw1);
    form->addRow(QStringLiteral("Re Enter Password"), E_pw2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(BB_Ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each box moves focus on only when it holds text, so Enter on an empty box leaves the caret
    // where it is.
    connect(E_nu, &QLineEdit::returnPressed, this, [this] {
        if (!E_nu->text().isEmpty())
            E_pw1->setFocus();
    });
    connect(E_pw1, &QLineEdit::returnPressed, this, [this] {
        if (!E_pw1->text().isEmpty())
            E_pw2->setFocus();
    });
    connect(E_pw2, &QLineEdit::returnPressed, this, [this] {
        if (!E_pw2->text().isEmpty())
            BB_Ok->click();
    });
    connect(BB_Ok, &QPushButton::clicked, this, [this] { BB_OkClick(); });
}

Tnew_user_f::~Tnew_user_f() {
    disconnectForDeletion(this);
}

void Tnew_user_f::BB_OkClick() {
    // The check runs on the raw texts but trims them itself, so it compares the same values that
    // are sent below.
    const QString refusal = newUserRefusal(E_nu->text(), E_pw1->text(), E_pw2->text());
    if (!refusal.isEmpty()) {
        interaction().showMessage(refusal);
        return;
    }
    const QString userName = E_nu->text().trimmed();
    const QString password = E_pw1->text().trimmed();
    const LoginSession& s = Login_Session();
    int result = 0;
    {
        // The password, trimmed and with quotes doubled as it appears in the parameter text, is
        // held as a log secret only for the scope of the server call.
        const ScopedLogSecret typed(passwordAsSent(password));
        result = Server_Exec_Operation(2462, newUserParam(programState().selected_cp, userName, password),
                                       s.sessionToken, s.userCodeText);
    }
    if (result <= 0)
        return; // the gateway has shown the server's message
    // Only a positive result hands the new name back, so a failed call leaves selected_nu as it
    // was and the dialog open.
    programState().selected_nu = userName;
    interaction().showMessage(newUserCreatedMessage(userName));
    accept();
}

} // namespace kv

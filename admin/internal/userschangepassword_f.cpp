/*
 * Builds a fixed-size, two-tab dialog for changing the first or second password of the account
 * named by programState().selected_nu. Each tab's button first checks the typed boxes with the
 * password rules and shows any refusal. Only when no refusal is returned does it send one server
 * operation through change(). A server result above zero shows a confirmation and closes the
 * dialog with accept(); otherwise the dialog stays open with the text still typed. The window
 * title is read from selected_nu and selected_cp once, in the constructor, so both must be set
 * before the dialog is made.
 */
#include "admin/internal/userschangepassword_f.h"

#include "admin/internal/passwordrules.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/net/gateway.h"
#include "core/session/session.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Password echo mode masks what is typed; the style sheet only changes the mask character.
QLineEdit* passwordBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 64;")); // "@"
    return box;
}

// Only reorders the arguments to put the caption first, then forwards to formButton.
QPushButton* plainButton(const QString& caption, const char* name, QWidget* parent) {
    return formButton(parent, name, caption);
}

} // namespace

Tusers_change_password_f::Tusers_change_password_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("users_change_password_f"));
    // CustomizeWindowHint drops the default title-bar buttons, and the hints listed bring back
    // only the title, system menu and close button, so there is no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(changePasswordCaption(programState().selected_nu, programState().selected_cp));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Created without a parent; addTab hands ownership of the page to the tab widget.
    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("TS_First"));
    E_old_pw = passwordBox(first, "E_old_pw");
    E_new_pw1 = passwordBox(first, "E_new_pw1");
    E_new_pw2 = passwordBox(first, "E_new_pw2");
    CB_show_password = new QCheckBox(QStringLiteral("Show password"), first);
    CB_show_password->setObjectName(QStringLiteral("CB_show_password"));
    BB_Change_First = plainButton(QStringLiteral("Change  First   Password "), "BB_Change_First", first);
    auto* firstForm = new QFormLayout(first);
    firstForm->addRow(QStringLiteral("Old  password"), E_old_pw);
    firstForm->addRow(QStringLiteral("New  password"), E_new_pw1);
    firstForm->addRow(QStringLiteral("Re Enter New Password"), E_new_pw2);
    firstForm->addRow(CB_show_password);
    firstForm->addRow(BB_Change_First);
    PageControl1->addTab(first, QStringLiteral("   First   password   "));

    auto* second = new QWidget;
    second->setObjectName(QStringLiteral("TS_Second"));
    E_old_second_pw = passwordBox(second, "E_old_second_pw");
    E_new_second_pw1 = passwordBox(second, "E_new_second_pw1");
    E_new_second_pw2 = passwordBox(second, "E_new_second_pw2");
    BB_Change_Second = plainButton(QStringLiteral("Change Second  Password"), "BB_Change_Second", second);
    auto* secondForm = new QFormLayout(second);
    secondForm->addRow(QStringLiteral("Old  password"), E_old_second_pw);
    secondForm->addRow(QStringLiteral("New  password"), E_new_second_pw1);
    secondForm->addRow(QStringLiteral("Re Enter New Password"), E_new_second_pw2);
    secondForm->addRow(BB_Change_Second);
    PageControl1->addTab(second, QStringLiteral("   Second   password   "));
    PageControl1->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The checkbox sits on the first tab, yet it switches all six boxes, including those on the
    // second tab.
    connect(CB_show_password, &QCheckBox::toggled, this, [this](bool shown) {
        for (QLineEdit* box :
             {E_old_pw, E_new_pw1, E_new_pw2, E_old_second_pw, E_new_second_pw1, E_new_second_pw2})
            box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(BB_Change_First, &QPushButton::clicked, this, [this] { changeFirstPassword(); });
    connect(BB_Change_Second, &QPushButton::clicked, this, [this] { changeSecondPassword(); });
}

Tusers_change_password_f::~Tusers_change_password_f() {
    disconnectForDeletion(this);
}

void Tusers_change_password_f::changeFirstPassword() {
    // An empty refusal means the three boxes passed the rules; any other text is shown and nothing
    // is sent.
    const QString refusal = firstPasswordRefusal(E_old_pw->text(), E_new_pw1->text(), E_new_pw2->text());
    if (!refusal.isEmpty()) {
        interaction().showMessage(refusal);
        return;
    }
    if (!change(1590, E_old_pw->text(), E_new_pw1->text()))
        return;
    interaction().showMessage(QStringLiteral("(: First Password Changed Successfully "));
    accept();
}

void Tusers_change_password_f::changeSecondPassword() {
    // Only the two new boxes are checked here; the old second password goes to the server
    // unchecked.
    const QString refusal = secondPasswordRefusal(E_new_second_pw1->text(), E_new_second_pw2->text());
    if (!refusal.isEmpty()) {
        interaction().showMessage(refusal);
        return;
    }
    if (!change(1792, E_old_second_pw->text(), E_new_second_pw1->text()))
        return;
    interaction().showMessage(QStringLiteral("(: Second Password Changed Successfully "));
    accept();
}

// Returns true only when the server call answers above zero. The request carries selected_nu with
// the old and new text, plus the session token and user code.
bool Tusers_change_password_f::change(int operation, const QString& oldPassword, const QString& newPassword) {
    const LoginSession& s = Login_Session();
    // Both passwords ride in the parameters of this one request.
    const ScopedLogSecret typedOld(passwordAsSent(oldPassword));
    // Both guards are constructed before the call, so they are alive for its whole duration and
    // end when change returns.
    const ScopedLogSecret typedNew(passwordAsSent(newPassword));
    return Server_Exec_Operation(operation,
                                 passwordChangeParam(programState().selected_nu, oldPassword, newPassword),
                                 s.sessionToken, s.userCodeText) > 0;
}

} // namespace kv

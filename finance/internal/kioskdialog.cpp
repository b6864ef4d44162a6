/*
 * Holds the password check and the full-screen dialog base that uses it to guard leaving and
 * opening settings. leave and openConfig ask for the password once, then set m_leaving around the
 * close or file open. This way closeEvent does not ask a second time. A close that gets through
 * calls the subclass's closing(); an Error from closing() is shown, and the close still goes
 * ahead.
 */
#include "finance/internal/kioskdialog.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "finance/internal/financekit.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace kv {

bool kioskPasswordGiven() {
    QString typed;
    if (!interaction().inputText(QStringLiteral("رمز عبور"), QStringLiteral("رمز عبور کاربر را وارد کنید"), typed, true))
        return false;
    const QString& password = Login_Session().loginPassword;
    // An empty stored login password refuses every entry, including an empty one typed.
    if (password.isEmpty() || typed != password) {
        interaction().showMessage(QStringLiteral("رمز عبور اشتباه است"));
        return false;
    }
    return true;
}

bool KioskDialog::leave() {
    if (!kioskPasswordGiven())
        return false;
    // m_leaving tells closeEvent that the password was already given for this close.
    m_leaving = true;
    close();
    m_leaving = false;
    return true;
}

void KioskDialog::openConfig(const QString& folder, const QString& file) {
    if (!kioskPasswordGiven())
        return;
    m_leaving = true;
    openConfigFile(this, folder, file);
    m_leaving = false;
}

void KioskDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void KioskDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is a patient's key here: only the password leaves.
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KioskDialog::closeEvent(QCloseEvent* event) {
    // A hidden window closes without a prompt, as does one being left through leave or openConfig.
    if (!m_leaving && isVisible() && !kioskPasswordGiven()) {
        event->ignore();
        return;
    }
    try {
        closing();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
    QDialog::closeEvent(event);
}

} // namespace kv

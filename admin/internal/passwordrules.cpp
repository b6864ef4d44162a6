/*
 * Checks typed account and password values and builds the texts sent to the server and shown to
 * the user. The refusal functions return an empty string when the values may be sent, otherwise
 * the message to show.
 */
#include "admin/internal/passwordrules.h"

#include "core/session/session.h"

namespace kv {

namespace {
const QString noCondition = QStringLiteral(" no condition ");
} // namespace

QString newUserRefusal(const QString& userName, const QString& password, const QString& repeated) {
    // A value made only of spaces counts as empty, so it is refused with noCondition before the
    // passwords are compared.
    if (userName.trimmed().isEmpty() || password.trimmed().isEmpty() || repeated.trimmed().isEmpty())
        return noCondition;
    if (password.trimmed() != repeated.trimmed())
        return QStringLiteral(" check Password and Re Enter Password ");
    return {};
}

QString firstPasswordRefusal(const QString& oldPassword, const QString& newPassword,
                             const QString& repeated) {
    if (oldPassword.trimmed().isEmpty() || newPassword.trimmed().isEmpty() || repeated.trimmed().isEmpty())
        return noCondition;
    if (newPassword.trimmed() != repeated.trimmed())
        return QStringLiteral("check Password and Re Enter Password ");
    return {};
}

QString secondPasswordRefusal(const QString& newPassword, const QString& repeated) {
    // Passing a dash as the old value means the blank-old test never fires, so only the new and
    // repeated passwords are checked.
    return firstPasswordRefusal(QStringLiteral("-"), newPassword, repeated);
}

QString newUserParam(int cp, const QString& userName, const QString& password) {
    return Login_Session().userLast({QString::number(cp), userName.trimmed(), password.trimmed()});
}

QString passwordChangeParam(const QString& userName, const QString& oldPassword, const QString& newPassword) {
    return Login_Session().userLast({userName.trimmed(), oldPassword.trimmed(), newPassword.trimmed()});
}

QString newUserCaption(const QString& np, int cp) {
    return QStringLiteral(" New User  ") + np + QStringLiteral("  ") + QString::number(cp);
}

QString changePasswordCaption(const QString& userName, int cp) {
    return QStringLiteral("Change Password  ") + userName + QStringLiteral("  ") + QString::number(cp);
}

QString newUserCreatedMessage(const QString& userName) {
    return QStringLiteral(" کاربری با موفقیت ایجاد شد   \n\r\n\r") + userName.trimmed();
}

QString passwordAsSent(const QString& password) {
    // Trims, then doubles every single quote, e.g. a'b becomes a''b.
    return password.trimmed().replace(QLatin1Char('\''), QStringLiteral("''"));
}

bool secondPasswordAccepted(const QString& typed, const QString& stored) {
    // Only the typed side is trimmed; the stored value is compared unchanged, and case must match.
    return typed.trimmed() == stored;
}

} // namespace kv

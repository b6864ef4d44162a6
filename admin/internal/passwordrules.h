#pragma once

#include <QString>

namespace kv {

// The checks and parameter texts of the account and password dialogs. Every
// typed value is trimmed before it is tested or sent; the server judges the
// password itself.

// The message a check refuses with; empty when the values may be sent.
QString newUserRefusal(const QString& userName, const QString& password, const QString& repeated);
QString firstPasswordRefusal(const QString& oldPassword, const QString& newPassword, const QString& repeated);
// A user without a second password sets the first one with an empty old one.
QString secondPasswordRefusal(const QString& newPassword, const QString& repeated);

// Operation 2462: the person, the user name, the password, lucp.
QString newUserParam(int cp, const QString& userName, const QString& password);
// Operations 1590 and 1792: the user name, the old password, the new one, lucp.
QString passwordChangeParam(const QString& userName, const QString& oldPassword, const QString& newPassword);

QString newUserCaption(const QString& np, int cp);
QString changePasswordCaption(const QString& userName, int cp);
// Shows the new user name only: the password is never shown.
QString newUserCreatedMessage(const QString& userName);

// A password as it stands inside a parameter text, for masking it in the log.
QString passwordAsSent(const QString& password);

// The second-password prompt's verdict on a typed answer.
bool secondPasswordAccepted(const QString& typed, const QString& stored);

} // namespace kv

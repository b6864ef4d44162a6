/*
 * Turns an Error into text for the user: a server status error or an unreadable answer gets a
 * fixed heading and two line breaks before its message, and any other error gives its message
 * unchanged.
 */
#include "core/net/exchangefailure.h"

#include "core/base/errors.h"

namespace kv {

QString exchangeFailureText(const Error& error) {
    const QString lfCr = QStringLiteral("\n\r");
    // An HttpError whose status is zero or less carries no server status, so it falls through and
    // keeps its own message.
    if (const auto* http = dynamic_cast<const HttpError*>(&error); http && http->status() > 0)
        return QStringLiteral(" سرور به درخواست با خطا پاسخ داد ") + lfCr + lfCr + http->message();
    if (dynamic_cast<const AnswerError*>(&error))
        return QStringLiteral(" پاسخ سرور خوانده نشد ") + lfCr + lfCr + error.message();
    return error.message();
}

} // namespace kv

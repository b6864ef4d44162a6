#pragma once

#include <QByteArray>
#include <QString>

#include "core/base/text.h"

namespace kv {

// The coding of requests and answers on the wire, chosen by Coding_Mode:
// 0 plain, 1 Base64 of the UTF-8 bytes, 2 Base64 reordered twice.
// The overloads without a mode read the program's configured mode.

QString Base64_Encode_Text(const QString& text);
// Raises AnswerError when the text is not valid Base64.
QString Base64_Decode_Text(const QString& text);

QString Code_Wire_Text(const QString& text, int codingMode);
QString Decode_Wire_Text(const QString& text, int codingMode);
QString Code_Wire_Text(const QString& text);
QString Decode_Wire_Text(const QString& text);

// One reordering pass of mode 2 (even positions first, then odd ones) and its inverse.
QString reorderWireText(const QString& text);
QString unreorderWireText(const QString& text);

// The server sends this word, uncoded in every mode, when it has no answer.
inline bool isErrorAnswer(const QString& raw) {
    return raw == QLatin1String("error");
}
inline bool isErrorAnswer(const QByteArray& raw) {
    return raw == "error";
}

} // namespace kv

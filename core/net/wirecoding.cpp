/*
 * Codes and decodes text for the wire in one of three modes: plain, Base64 of the UTF-8 bytes, or
 * Base64 reordered twice. Decoding undoes the coding steps in reverse order. The one-argument
 * overloads take the mode from the client configuration.
 */
#include "core/net/wirecoding.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/text.h"

namespace kv {

QString Base64_Encode_Text(const QString& text) {
    // Base64 output is pure ASCII, so fromLatin1 turns it back into a string exactly.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString Base64_Decode_Text(const QString& text) {
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Besides decoding errors, a length that is not a multiple of four is refused. "QQ" raises
    // AnswerError, while "QQ==" decodes.
    if (!result || text.size() % 4 != 0)
        throw AnswerError(QStringLiteral("The text is not valid Base64."));
    return QString::fromUtf8(*result);
}

QString reorderWireText(const QString& text) {
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    // "abcde" becomes "bdace": indices 1 and 3 first, then indices 0, 2 and 4.
    for (qsizetype i = 1; i < n; i += 2) // positions 2, 4, 6, … counted from 1
        out.append(text[i]);
    for (qsizetype i = 0; i < n; i += 2) // positions 1, 3, 5, …
        out.append(text[i]);
    return out;
}

QString unreorderWireText(const QString& text) {
    const qsizetype n = text.size();
    // h is the length of the first block written by reorderWireText. For "bdace", h is 2, and
    // taking one from text[h+i] then one from text[i] gives a, b, c, d, e.
    const qsizetype h = n / 2;
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n - h; ++i) {
        if (h + i < n)
            out.append(text[h + i]);
        if (i < h)
            out.append(text[i]);
    }
    return out;
}

QString Code_Wire_Text(const QString& text, int codingMode) {
    switch (codingMode) {
    case 0:
        // Every mode trims both the text that goes in and the text that comes out.
        return trimmedText(text);
    case 1:
        return trimmedText(Base64_Encode_Text(trimmedText(text)));
    case 2:
        return trimmedText(
            reorderWireText(reorderWireText(trimmedText(Base64_Encode_Text(trimmedText(text))))));
    default:
        // An unknown mode yields an empty string rather than an error.
        return {};
    }
}

QString Decode_Wire_Text(const QString& text, int codingMode) {
    switch (codingMode) {
    case 0:
        return trimmedText(text);
    case 1:
        return trimmedText(Base64_Decode_Text(trimmedText(text)));
    case 2:
        // The two reordering passes are undone before Base64 decoding. Trimming comes after them,
        // because a trim done first would shift the positions the passes rely on.
        return trimmedText(Base64_Decode_Text(trimmedText(unreorderWireText(unreorderWireText(text)))));
    default:
        return {};
    }
}

QString Code_Wire_Text(const QString& text) {
    return Code_Wire_Text(text, clientConfig().codingMode);
}
QString Decode_Wire_Text(const QString& text) {
    return Decode_Wire_Text(text, clientConfig().codingMode);
}

} // namespace kv

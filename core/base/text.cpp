/*
 * Trims leading and trailing characters with codes 0 to 32, blanks and control characters alike,
 * from strings, string views and byte arrays; the string and byte forms return their input
 * unchanged when nothing needs trimming.
 */
#include "core/base/text.h"

namespace kv {

namespace {
inline bool isBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}
} // namespace

QStringView trimmedView(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimmedText(const QString& text) {
    const QStringView v = trimmedView(text);
    // Equal size means nothing was trimmed, so the original string is returned instead of a new
    // one built from the view.
    if (v.size() == text.size())
        return text;
    return v.toString();
}

QByteArray trimmedBytes(const QByteArray& bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    // The cast keeps bytes of 128 and above, which are negative as a signed char, from counting as
    // blanks.
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 32)
        --end;
    if (begin == 0 && end == bytes.size())
        return bytes;
    return bytes.mid(begin, end - begin);
}

} // namespace kv

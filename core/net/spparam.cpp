/*
 * Builds the parameter text of an operation by quoting each value and joining them with commas,
 * and converts line breaks to and from the "[BR]" marker.
 */
#include "core/net/spparam.h"

namespace kv {

QString spQuoted(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : value) {
        // Each quote is written twice, so it's becomes 'it''s'.
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString spParam(const QStringList& values) {
    QString out;
    // An empty list gives an empty string. One value gives just that value quoted, with no comma.
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += spQuoted(values[i]);
    }
    return out;
}

QString lineBreaksToMarkers(const QString& text) {
    QString out = text;
    // CR LF is replaced before LF alone; otherwise "a\r\nb" would become "a\r[BR]b" instead of
    // "a[BR]b".
    out.replace(QLatin1String("\r\n"), QLatin1String("[BR]"));
    out.replace(QLatin1Char('\n'), QLatin1String("[BR]"));
    return out;
}

QString markersToLineBreaks(const QString& text) {
    QString out = text;
    // A round trip turns CR LF into a single LF.
    out.replace(QLatin1String("[BR]"), QLatin1String("\n"));
    return out;
}

} // namespace kv

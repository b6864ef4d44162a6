#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// The parameter text of an operation: every value in single quotes, joined
// by commas. A quote inside a value is doubled (the SQL standard escape), so
// what a user types always stays one value. Every form builds its sp_param
// here; none puts quotes around values by hand.
QString spParam(const QStringList& values);

// One value as it stands inside an sp_param: 'O''Brien'.
QString spQuoted(const QString& value);

// Multi-line text as one value: every line break (CR LF, or the LF of the
// program's own text boxes) becomes the marker "[BR]"; nothing else changes.
QString lineBreaksToMarkers(const QString& text);
// And back: every "[BR]" becomes a line break.
QString markersToLineBreaks(const QString& text);

} // namespace kv

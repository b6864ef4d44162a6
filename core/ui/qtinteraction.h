#pragma once

#include <QString>

namespace kv {

// A message as a box shows it: every line break (LF CR, CR LF, a lone CR) one LF.
// The text itself, as recorded and logged, keeps the breaks it was built with.
QString messageBoxText(const QString& text);

// Makes the Qt dialogs the interaction in force whenever no other is installed;
// the application object does it when it is made.
void useQtInteraction();

} // namespace kv

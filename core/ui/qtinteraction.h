#pragma once

namespace kv {

// Makes the Qt dialogs the interaction in force whenever no other is installed;
// the application object does it when it is made.
void useQtInteraction();

} // namespace kv

#pragma once

namespace kv {

// Runs the open person list's search again so that it shows a change made in
// another window; nothing when the list is not open.
void refreshOpenPersonList();

} // namespace kv

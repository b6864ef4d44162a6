#pragma once

class QWidget;

namespace kv {

struct OpenerEntry;

// The window of a catalogue row that no module has registered yet: a window
// of the row's kind with its form class as object name and its caption, saying
// that it is not available yet. A module window frees itself when it closes.
QWidget* createStandIn(const OpenerEntry& row, QWidget* parent = nullptr);

} // namespace kv

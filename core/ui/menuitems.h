#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace kv {

// An item of a window's pop-up menu, named for the tests and the option files. Its key, when it
// has one, acts wherever the focus is inside the window, also while the menu is closed.
QAction* addMenuItem(QWidget* window, QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& keys = {});

} // namespace kv

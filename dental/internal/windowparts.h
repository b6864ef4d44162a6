#pragma once

#include <QHash>
#include <initializer_list>

class QMenu;
class QWidget;

namespace kv {

// A right click anywhere on these widgets opens the window's pop-up menu where it was clicked.
void popUpMenuOn(QMenu* menu, std::initializer_list<QWidget*> widgets);

// A new window at its own size: a child window of the main window's work area, or a window of its
// own over any other parent.
void mountWindow(QWidget* window, QWidget* parent);

} // namespace kv

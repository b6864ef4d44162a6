/*
 * Creates a menu action named for lookup and owned by the window.
 */
#include "core/ui/menuitems.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace kv {

QAction* addMenuItem(QWidget* window, QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& keys) {
    auto* action = new QAction(caption, window);
    action->setObjectName(QLatin1String(name));
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // Adding the action to the window is what lets its key fire while the menu is closed. This
        // context limits the key to that window and its children.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        window->addAction(action);
    }
    menu->addAction(action);
    return action;
}

} // namespace kv

#pragma once

#include <QList>
#include <QString>

namespace kv {

// When a menu item is shown once the permission set has arrived.
enum class MenuShown { Code, SupportMode, Always, Never };

struct MenuItemSpec {
    QString name;    // the action's objectName
    QString caption; // exactly as designed, blanks included
    QString parent;  // the top item it belongs to; empty for a top item; "Main_PM" for the popup
    MenuShown shown = MenuShown::Always;
    int code = 0; // with MenuShown::Code
    bool designVisible = true;
    bool translated = false;
    QString shortcut; // "Ctrl+U"
    QString command;  // an opener name (Show_…) or one of the commands of the main window
    bool separatorBefore = false;
};

// Every item of the main menu and of the popup menu, in menu order.
const QList<MenuItemSpec>& mainMenuSpecs();

// Whether an item is visible after start-up: with a permission set that has
// rows the item's rule decides; otherwise it keeps its design visibility.
bool menuItemVisible(const MenuItemSpec& item, bool permissionSetHasRows, bool supportMode);

// The messages of the guarded commands.
QString menuNoPermissionMessage(int code);

} // namespace kv

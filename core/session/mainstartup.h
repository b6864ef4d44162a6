#pragma once

#include <QString>
#include <functional>

namespace kv {

struct MainTables;

// What the start-up loading asks of the window around it.
struct StartupHooks {
    std::function<void()> advanceProgress; // after each of the first loads
    // The permission set arrived with rows, or could not be read (then no code is held).
    std::function<void()> applyMenuPermissions;
};

// Loads the session's shared tables and settings in the order the main
// window needs them (permissions, translations, lists, settings), after a
// successful login. A table whose answer is not a table stays closed and its
// settings keep their initial values; a failed request raises, except for the
// permission set: without a readable one the user holds no permission and the
// failure is shown. The run's rights are fixed after the permission set, and
// the second password is handed to the report window. Once the server asks
// for a restart the loading stops.
void loadSessionTables(MainTables& tables, const StartupHooks& hooks);

// Loads the logged-in user's permission set (1001) again, after the rights
// may have changed; the reason when its answer could not be read (then no
// code is held). The menus, decided after login, are not recomputed.
QString reloadPermissionSet(MainTables& tables);

// The four-value lookup key: machine identifier, shift, branch, user code.
QString lookupKey();

} // namespace kv

#pragma once

#include <QString>
#include <functional>

namespace kv {

struct MainTables;

// What the start-up loading asks of the window around it.
struct StartupHooks {
    std::function<void()> advanceProgress;        // after each of the first loads
    std::function<void()> applyMenuPermissions;   // the permission set arrived with rows
};

// Loads the session's shared tables and settings in the order the main
// window needs them (permissions, translations, lists, settings), after a
// successful login. A table whose answer is not a table stays closed and its
// settings keep their initial values; a failed request raises.
void loadSessionTables(MainTables& tables, const StartupHooks& hooks);

// The four-value lookup key: machine identifier, shift, branch, user code.
QString lookupKey();

} // namespace kv

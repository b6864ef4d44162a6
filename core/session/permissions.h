#pragma once

#include "core/base/programstate.h"

#include <QString>

namespace kv {

// Whether the logged-in user holds a permission or form code: some row of the
// permission set has exactly that c_permission (holding 10021 does not grant 1002).
bool hasPermission(const QString& code);
inline bool hasPermission(int code) {
    return hasPermission(QString::number(code));
}

// Fixes the run's rights (print 1091, design 1092, export 1093, 1112) from the
// permission set as it is now; once fixed, later calls change nothing.
void fixRunRights();
// The run's fixed rights. A run without the start-up loading (a tool, a test)
// fixes them at the first look once a permission set is in place; before
// that no right is held.
const RunRights& runRights();

} // namespace kv

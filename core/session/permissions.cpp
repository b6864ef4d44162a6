/*
 * Answers permission checks from the permission set the program state points at, and fixes the
 * run's four rights once from that set.
 */
#include "core/session/permissions.h"

#include "core/base/programstate.h"
#include "core/data/dataset.h"

namespace kv {

bool hasPermission(const QString& code) {
    DataSet* set = programState().permissionSet;
    if (!set || !set->isActive())
        return false;
    // A set without a c_permission column grants nothing. Codes are compared after trimming both
    // sides.
    const int column = set->fieldIndex(u"c_permission");
    if (column < 0)
        return false;
    const QString wanted = code.trimmed();
    for (int row = 0, n = set->recordCount(); row < n; ++row)
        if (set->valueAt(row, column).trimmed() == wanted)
            return true;
    return false;
}

void fixRunRights() {
    RunRights& rights = programState().rights;
    if (rights.fixed)
        return;
    rights.fixed = true;
    rights.print = hasPermission(1091);
    rights.design = hasPermission(1092);
    rights.exportData = hasPermission(1093);
    rights.showPersonNotesAuto = hasPermission(1112);
}

const RunRights& runRights() {
    DataSet* set = programState().permissionSet;
    // Without an active set the rights come back unfixed, so a later call can still fix them once
    // the set is loaded.
    if (!programState().rights.fixed && set && set->isActive())
        fixRunRights();
    return programState().rights;
}

} // namespace kv

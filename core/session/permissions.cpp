#include "core/session/permissions.h"

#include "core/data/dataset.h"
#include "core/base/programstate.h"

namespace kv {

bool hasPermission(const QString& code) {
    DataSet* set = programState().permissionSet;
    if (!set || !set->isActive())
        return false;
    const int column = set->fieldIndex(u"c_permission");
    if (column < 0)
        return false;
    const QString wanted = code.trimmed();
    for (int row = 0, n = set->recordCount(); row < n; ++row)
        if (set->valueAt(row, column).trimmed() == wanted)
            return true;
    return false;
}

} // namespace kv

#pragma once

#include <QString>

namespace kv {

// Whether the logged-in user holds a permission or form code: some row of the
// permission set has exactly that c_permission (holding 10021 does not grant 1002).
bool hasPermission(const QString& code);
inline bool hasPermission(int code) { return hasPermission(QString::number(code)); }

} // namespace kv

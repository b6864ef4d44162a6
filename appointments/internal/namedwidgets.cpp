/*
 * Builds a line editor under the parent with an object name, an optional tooltip and a read-only
 * flag.
 */
#include "appointments/internal/namedwidgets.h"

#include <QLineEdit>

namespace kv {

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& hint, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        e->setToolTip(hint);
    e->setReadOnly(readOnly);
    return e;
}

} // namespace kv

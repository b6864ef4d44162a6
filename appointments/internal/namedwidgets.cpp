#include "appointments/internal/namedwidgets.h"

#include <QLineEdit>
#include <QPushButton>

namespace kv {

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& hint, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        e->setToolTip(hint);
    e->setReadOnly(readOnly);
    return e;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

} // namespace kv

/*
 * Finds the open TPer_F window and calls its refreshSearch slot by name. Nothing happens without
 * the window or that slot.
 */
#include "persons/internal/personlist.h"

#include "core/ui/openers.h"

#include <QMetaObject>
#include <QWidget>

namespace kv {

void refreshOpenPersonList() {
    QWidget* list = formInstance(QStringLiteral("TPer_F"));
    if (!list || list->metaObject()->indexOfMethod("refreshSearch()") < 0)
        return;
    QMetaObject::invokeMethod(list, "refreshSearch");
}

} // namespace kv

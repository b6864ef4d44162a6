/*
 * popUpMenuOn makes each widget pop the shared menu at the right-click point, mapped to screen
 * coordinates. mountWindow sizes a window to its hint, then either adds it to an MDI area as a
 * subwindow or reparents it as a separate window; with a null parent it is left unparented.
 */
#include "dental/internal/windowparts.h"

#include <QMdiArea>
#include <QMenu>
#include <QWidget>

namespace kv {

void popUpMenuOn(QMenu* menu, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [menu, w](const QPoint& at) { menu->popup(w->mapToGlobal(at)); });
    }
}

void mountWindow(QWidget* window, QWidget* parent) {
    window->resize(window->sizeHint());
    if (auto* area = qobject_cast<QMdiArea*>(parent))
        area->addSubWindow(window);
    else if (parent)
        window->setParent(parent, Qt::Window);
}

} // namespace kv

#pragma once

#include <QAction>
#include <QMenu>
#include <QTest>

namespace kv::test {

// Chooses an item of a pop-up menu as the user does: waits until the menu is on show and clicks the
// item's place in it. False when the menu did not show or does not hold the item.
inline bool clickMenuItem(QMenu* menu, QAction* item) {
    if (!menu || !item || !menu->actions().contains(item))
        return false;
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
        return false;
    const QRect place = menu->actionGeometry(item);
    if (!place.isValid())
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
    return true;
}

} // namespace kv::test

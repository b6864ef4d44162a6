#pragma once

#include <QTest>
#include <QWidget>

namespace kv::test {

// Gives the widget the keyboard focus as the user's click or Tab would. A widget has the focus only
// while its window is the active one, and a shown window turns active whenever the event loop gets
// to it (a request that waits spins one), so the window is made active first and the focus put
// where the test means it, wherever it had landed. True once the widget has it.
[[nodiscard]] inline bool giveFocus(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason) {
    QWidget* window = widget->window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    widget->setFocus(reason);
    return widget->hasFocus();
}

} // namespace kv::test

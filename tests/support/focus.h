#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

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

// A key pressed on the keyboard while `window` is in front. The window system hands it to the
// window that holds the keyboard: an open drop-down's while one is open, else the window, which
// gets the keyboard back when its drop-down closes (the offscreen platform leaves a closed popup
// active, so the window is made active again first). Qt offers the key to the shortcuts before
// any widget sees it. False when the window cannot take the keyboard.
[[nodiscard]] inline bool pressKey(QWidget* window, Qt::Key key) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QTest::keyClick(popup->windowHandle(), key);
        return true;
    }
    window = window->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
        QApplication::processEvents();
    }
    QTest::keyClick(window->windowHandle(), key);
    return true;
}

} // namespace kv::test

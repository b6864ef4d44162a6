#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kv::test {

// Runs `action`; the first modal window that comes up is handed to `look` and
// closed from inside its own event loop. done() closes even a dialog that
// refuses a plain reject until it is confirmed. False when none came up.
inline bool runClosingModal(const std::function<void()>& action,
                            const std::function<void(QWidget*)>& look = {}) {
    bool seen = false;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen)
            return;
        seen = true;
        if (look)
            look(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    });
    closer.start();
    action();
    closer.stop();
    return seen;
}

} // namespace kv::test

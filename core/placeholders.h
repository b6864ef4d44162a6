#pragma once

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace kv {

// Windows whose subsystem is not built yet. Each opens as a stand-in of the
// right kind with the window's own caption, saying it is not available yet.
// A window that is built leaves the list (or registers a factory, which takes
// precedence); the project is finished when the list is empty.
struct PlaceholderForm {
    QString formClass; // the window's class name, e.g. Tticketing_f
    QString caption;   // its own caption
    bool modal;        // dialog (true) or module window (false)
};

// The stand-ins still in use: the listed windows that no factory replaces, in opener order.
QList<PlaceholderForm> placeholderForms();
// A listed window, whether or not a factory replaces it.
std::optional<PlaceholderForm> findPlaceholder(const QString& formClass);

// Creates the stand-in window for a listed form (nullptr when the form is not listed).
// objectName is the form class; a module window frees itself when it closes.
QWidget* createPlaceholder(const QString& formClass, QWidget* parent = nullptr);

} // namespace kv

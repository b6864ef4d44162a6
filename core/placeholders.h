#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace kv {

// Windows whose subsystem is not built yet. Each opens as a stand-in of the
// right kind with the window's own caption, saying it is not available yet.
// The list shrinks as the windows are built; the project is finished when it is empty.
struct PlaceholderForm {
    QString formClass; // the window's class name, e.g. Tticketing_f
    QString caption;   // its own caption
    bool modal;        // dialog (true) or module window (false)
};

const QList<PlaceholderForm>& placeholderForms();
const PlaceholderForm* findPlaceholder(const QString& formClass);

// Creates the stand-in window for a form of the list (nullptr when the form is not listed).
QWidget* createPlaceholder(const QString& formClass, QWidget* parent = nullptr);
// Shows the stand-in of a dialog modally and frees it.
void showPlaceholderDialog(const QString& formClass, QWidget* parent = nullptr);

} // namespace kv

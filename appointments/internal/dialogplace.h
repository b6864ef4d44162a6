#pragma once

#include <QString>

class QWidget;

namespace kv {

// A dialog of the book keeps its place and size in its form's location-size file.
void restoreDialogPlace(QWidget* dialog, const QString& form);
// Writes the place on closing; a file that cannot be written is said, and the dialog closes anyway.
void storeDialogPlace(QWidget* dialog, const QString& form);

} // namespace kv

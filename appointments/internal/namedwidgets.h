#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace kv {

// Editors of the book's windows, named as the tests and option files find them.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& hint = {}, bool readOnly = false);

} // namespace kv

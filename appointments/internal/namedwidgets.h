#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace kv {

// Editors and buttons of the book's windows, named as the tests and option files find them.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& hint = {}, bool readOnly = false);
QPushButton* pushButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});

} // namespace kv

#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <functional>
#include <initializer_list>

class QMenu;
class QObject;
class QPushButton;
class QWidget;

namespace kv {

class DataSet;

// Enter in a field of the chain moves the focus to the field after it; the save button takes the
// focus only while it can be pressed.
void focusNextInChain(const QHash<QWidget*, QWidget*>& chain, QWidget* from, const QWidget* save);

// The first step of a window's destructor. Once its body has run the window's members are gone,
// yet Qt still hides the window, moves the focus out of it and frees its children, and each of
// these speaks: the application's focusChanged, a box's editingFinished, a list closing as it
// hides, a grid's model going with its table. From here on nothing the application, the window
// itself or anything inside it says reaches the window's handlers or its event filter.
void disconnectForDeletion(QObject* window);

// A button of the window, named for the tests and the option files; Enter in a field never presses it.
QPushButton* formButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});

// A right click anywhere on these widgets opens the window's pop-up menu where it was clicked.
void popUpMenuOn(QMenu* menu, std::initializer_list<QWidget*> widgets);

// A new window at the given size (its own when none is given): a child window of the main window's
// work area, or a window of its own over any other parent.
void mountWindow(QWidget* window, QWidget* parent, QSize size = {});

// One report group of a window's Print menu: Print, Show, the design caption and Target, each
// handing its report mode to run. A group with a digit from 1 to 9 also prints on Alt and that digit.
void addPrintGroup(QWidget* window, QMenu* print, const QString& caption, const QString& objectName,
                   const char* designCaption, int altDigit, const std::function<void(int mode)>& run);

// Asks whether to delete the current row of rows (its key in keyField) and has the server delete it
// with the operation; true once it has. A table without rows, or a row not saved yet, asks nothing.
bool deleteCurrentRow(const DataSet& rows, QStringView keyField, int operation);

} // namespace kv

#pragma once

#include <QString>

class QWidget;

namespace kv {

class DataGrid;
class DataSet;
class MultiRowSave;

// Kept apart from the other modules' helpers of the same names.
namespace receptionkit {

// A reception window's name, title, right-to-left layout and font.
void dressWindow(QWidget& window, const QString& name, const QString& title);

// The table holds a row being typed: edited or newly inserted.
bool editing(const DataSet& ds);

// Translates a grid's titles and sets its column widths, one column with a
// width of its own when column >= 0. A grid whose table holds no rows keeps
// its layout, unless evenEmpty asks for an open empty table too.
void titleGrid(DataGrid& grid, int width, int column = -1, int columnWidth = 0, bool evenEmpty = false);

// Posts the rows of a save in the login session. A failed exchange is shown
// to the user; the save then counts as stopped at the first row it left
// unwritten. Returns the row it stopped at, -1 when every row is written.
int postRowsShowingFailure(MultiRowSave& save, int rowCount);

} // namespace receptionkit
} // namespace kv

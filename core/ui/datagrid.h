#pragma once

#include <QColor>
#include <QTableView>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

namespace kv {

class DataSet;
class TableView;

// Money green: the background of every other row of the lists.
inline const QColor moneyGreen{192, 220, 192};
// The pale yellow of read-only information boxes.
inline const QColor infoBackground{255, 255, 225};
// The sky blue of search boxes that do not have the focus.
inline const QColor skyBlue{166, 202, 240};

// A read-only grid over a data set. The grid's current row is the table's
// current record, both ways (the current cell keeps its column, or takes the
// first one shown); a double-click or Enter on a row of a table with rows is
// reported as `activated` (Enter is not passed on).
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(DataSet* table, QWidget* parent = nullptr);

    DataSet* table() const { return m_table; }

    // Every shown column `every` wide, then the listed (0-based position, width) pairs.
    void setColumnWidths(int every, std::initializer_list<std::pair<int, int>> widths = {});
    // Titles of the table's columns through caption translation, in the session's language.
    void translateTitles();
    // The first, third, fifth … row painted money green when the grid has at least two rows.
    void setAlternateMoneyGreen(bool on);
    // A background of one cell (row as shown, field index of the table); none keeps the grid's.
    using CellColour = std::function<std::optional<QColor>(const DataSet& table, int row, int field)>;
    void setCellColour(CellColour colour) { m_cellColour = std::move(colour); }

    // The background the grid paints for a cell, after the two rules above.
    std::optional<QColor> backgroundAt(int row, int column) const;

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool hasRows() const;
    void followTable();
    int followColumn() const;

    DataSet* m_table;
    bool m_moneyGreen = false;
    CellColour m_cellColour;
};

// A search box over a short list (experts, insurers): the list's grid opens over
// `area` while the typed text matches rows and hides otherwise. A whole number
// matches the display order ("vo") or the code, other text any part of the name;
// an empty text shows every row again and hides the grid.
void showSearchMatches(TableView& list, DataGrid& grid, const QString& typed, const QString& codeField,
                       const QString& nameField, const QRect& area);
// Ends such a search once its row is taken or given up.
void endSearchMatches(TableView& list, DataGrid& grid);

// The titles of a table's columns through caption translation.
void translateFieldTitles(DataSet& table);

// A key press of Return or Enter.
bool isEnterPress(const QEvent* event);

// Sets a line edit's (or any widget's) base colour.
void setBaseColour(QWidget* widget, const QColor& colour);

} // namespace kv

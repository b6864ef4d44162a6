#pragma once

#include "core/data/dataset.h"

#include <QObject>

namespace kv {

// A window's own view of a table that many windows read (the main window's
// shared tables). The rows are copied into a table of the window's own, so its
// filter, sort and cursor never reach the source or another window; nothing
// written to the copy goes back. The copy follows the source whenever the
// source's rows or columns change.
class TableView : public QObject {
public:
    explicit TableView(DataSet& source, QObject* parent = nullptr);

    DataSet& source() const { return m_source; }
    // The window's own table, for its grids, lookups and searches.
    DataSet& table() { return m_table; }
    const DataSet& table() const { return m_table; }

    // Shows only the rows the filter passes; an empty filter shows every row.
    void setFilter(const Filter& filter);
    const Filter& filter() const { return m_table.filter(); }

    // Copies the source's columns and rows again, keeping the filter and, as far
    // as the rows reach, the record number.
    void refresh();

private:
    DataSet& m_source;
    DataSet m_table;
};

} // namespace kv

/*
 * Keeps a window-private copy of a shared DataSet. The constructor connects every row and
 * structure signal of the source to refresh, which rebuilds the copy's fields and rows from
 * scratch. The copy's filter and record number are saved before each rebuild and restored after
 * it, so the window's view survives changes to the source.
 */
#include "core/data/tableview.h"

namespace kv {

TableView::TableView(DataSet& source, QObject* parent)
    : QObject(parent), m_source(source), m_table(source.objectName()) {
    const auto follow = [this] { refresh(); };
    connect(&source, &DataSet::structureChanged, this, follow);
    connect(&source, &DataSet::rowsReset, this, follow);
    connect(&source, &DataSet::rowInserted, this, follow);
    connect(&source, &DataSet::rowRemoved, this, follow);
    connect(&source, &DataSet::rowChanged, this, follow);
    refresh();
}

void TableView::setFilter(const Filter& filter) {
    m_table.setFilter(filter);
    // An empty filter switches filtering off rather than applying a filter that passes everything.
    m_table.setFiltered(!filter.isEmpty());
}

void TableView::refresh() {
    const int recNo = m_table.recNo();
    const Filter filter = m_table.filter();
    {
        // One reset for the window's grids instead of one signal a row.
        ControlsDisabled quiet(m_table);
        m_table.setFiltered(false);
        m_table.clearFields();
        for (int c = 0; c < m_source.fieldCount(); ++c) {
            const FieldDef& def = m_source.fieldDef(c);
            // Each whole definition is assigned after addField, so the copy's fields keep every
            // setting the source's have.
            m_table.fieldDef(m_table.addField(def.name, def.type, def.size)) = def;
        }
        if (m_source.isActive()) {
            m_table.open();
            // The source's rows are all of its rows: a shared table is never filtered.
            QStringList values;
            for (int row = 0; row < m_source.recordCount(); ++row) {
                values.clear();
                for (int c = 0; c < m_source.fieldCount(); ++c)
                    values.append(m_source.valueAt(row, c));
                m_table.appendRecord(values);
            }
        }
        m_table.setFilter(filter);
        m_table.setFiltered(!filter.isEmpty());
    }
    if (m_table.isActive() && recNo > 0)
        m_table.setRecNo(std::min(recNo, m_table.recordCount()));
}

} // namespace kv

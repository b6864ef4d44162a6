/*
 * Provides a delegate that lets chosen columns be edited in place while still drawing the grid's
 * own cell colours, and a helper that installs it on a grid once. It also has three helpers for a
 * one-record editor data set that open it, append or edit as needed, then set or read a single
 * field.
 */
#include "catalogue/internal/keycombo.h"

#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"

#include "core/ui/datagrid.h"

namespace kv {

ColumnsEditor::ColumnsEditor(QSet<int> columns, DataGrid* grid)
    : QStyledItemDelegate(grid), m_columns(std::move(columns)), m_grid(grid) {}

void ColumnsEditor::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // A colour from the grid overrides the style's background. With no colour, the default stays.
    if (const auto colour = m_grid->backgroundAt(index.row(), index.column()))
        option->backgroundBrush = *colour;
}

QWidget* ColumnsEditor::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // Returning null gives no editor, which is what keeps every column outside the set read-only.
    return m_columns.contains(index.column()) ? QStyledItemDelegate::createEditor(parent, option, index)
                                              : nullptr;
}

void editableColumns(DataGrid* grid, const QSet<int>& columns) {
    // Installs only once. A later call with a different column set is ignored, so the first set
    // stays in force.
    if (dynamic_cast<ColumnsEditor*>(grid->itemDelegate()))
        return;
    // The model must allow editing at all before the delegate can narrow it down to columns.
    if (auto* model = qobject_cast<DataSetModel*>(grid->model()))
        model->setEditable(true);
    grid->setItemDelegate(new ColumnsEditor(columns, grid));
    // Double-click is left out of the triggers, so a grid's double-click action is not turned into
    // an edit.
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::SelectedClicked);
}

void editRecord(DataSet& record) {
    if (!record.isActive())
        record.open();
    // An empty editor gets a new record and a browsed one goes into edit. A record already being
    // inserted or edited is left as it is.
    if (record.isEmpty())
        record.append();
    else if (record.state() == DataSet::State::Browse)
        record.edit();
}

void setRecordValue(DataSet& record, const QString& field, const QString& value) {
    const int column = record.fieldIndex(field);
    // A field the editor lacks is skipped silently, and the record's state is not touched.
    if (column < 0)
        return;
    editRecord(record);
    record.setValue(column, value);
}

QString recordValue(const DataSet& record, const QString& field) {
    const int column = record.fieldIndex(field);
    // Empty for an unknown field, a closed table or a table with no record.
    return column >= 0 && record.isActive() && !record.isEmpty() ? record.value(column) : QString();
}

} // namespace kv

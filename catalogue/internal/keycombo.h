#pragma once

#include "core/data/dataset.h"
#include "core/ui/lookupcombo.h"

#include <QComboBox>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

namespace kv {

class DataGrid;

// The catalogue's drop-downs are the shared lookup combo.
using KeyCombo = LookupCombo;

// Lets the given columns of a grid be edited in place (the loaded list only);
// the others stay read-only. The grid's own cell colours still apply.
class ColumnsEditor : public QStyledItemDelegate {
public:
    ColumnsEditor(QSet<int> columns, DataGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QSet<int> m_columns;
    DataGrid* m_grid;
};
// Makes the listed columns of a grid editable in place.
void editableColumns(DataGrid* grid, const QSet<int>& columns);

// Puts a one-record editor in a state where a value can be set: a record is
// appended to an empty one, a browsed one is edited.
void editRecord(DataSet& record);
// Sets one value of a one-record editor (made editable first).
void setRecordValue(DataSet& record, const QString& field, const QString& value);
// One value of a one-record editor, empty when it has none.
QString recordValue(const DataSet& record, const QString& field);

} // namespace kv

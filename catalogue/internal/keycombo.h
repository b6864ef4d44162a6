#pragma once

#include "core/data/dataset.h"

#include <QComboBox>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

namespace kv {

class DataGrid;

// A drop-down of a list's names that edits a key field of a one-record editor:
// choosing a row writes that row's key into the record, and the box shows the
// name of the key the record holds whenever the list or the record changes.
class KeyCombo : public QComboBox {
    Q_OBJECT
public:
    KeyCombo(DataSet* list, const QString& listKey, const QString& listName, QWidget* parent = nullptr);

    void bindTo(DataSet* record, const QString& keyField);
    DataSet* list() const { return m_list; }
    // The record's key as a number, 0 when none.
    int key() const;
    // Shows the name of the record's key (nothing when the list lacks it).
    void refresh();

    void hidePopup() override;

signals:
    // The user chose a row; the record holds its key already.
    void chosen();
    // The drop-down closed, with or without a choice.
    void closedUp();

private:
    void choose(int row);

    QPointer<DataSet> m_list;
    QString m_listKey;
    QString m_listName;
    QPointer<DataSet> m_record;
    QString m_keyField;
    bool m_refreshing = false;
};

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

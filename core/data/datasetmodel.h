#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace kv {

class DataSet;

// Shows a data set in a grid: one row per record that passes the filter, in
// sort order, one column per visible field. Edits made in the grid go through
// the data set's edit and post, so its checks and events apply.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet* dataSet = nullptr, QObject* parent = nullptr);

    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const { return m_ds; }
    // Read-only grids are the rule; a form opts in to editing.
    void setEditable(bool on) { m_editable = on; }
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void rebuildColumns();
    void resetAll();
    bool isValidCell(const QModelIndex& index) const;

    QPointer<DataSet> m_ds;
    QVector<int> m_columns; // model column → field index
    int m_rows = 0;         // rows as last announced to views
    bool m_editable = false;
};

} // namespace kv

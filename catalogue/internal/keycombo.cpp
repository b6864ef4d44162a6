#include "catalogue/internal/keycombo.h"

#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"

#include "core/ui/datagrid.h"

namespace kv {

ColumnsEditor::ColumnsEditor(QSet<int> columns, DataGrid* grid)
    : QStyledItemDelegate(grid), m_columns(std::move(columns)), m_grid(grid) {}

void ColumnsEditor::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (const auto colour = m_grid->backgroundAt(index.row(), index.column()))
        option->backgroundBrush = *colour;
}

QWidget* ColumnsEditor::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    return m_columns.contains(index.column()) ? QStyledItemDelegate::createEditor(parent, option, index)
                                              : nullptr;
}

void editableColumns(DataGrid* grid, const QSet<int>& columns) {
    if (dynamic_cast<ColumnsEditor*>(grid->itemDelegate()))
        return;
    if (auto* model = qobject_cast<DataSetModel*>(grid->model()))
        model->setEditable(true);
    grid->setItemDelegate(new ColumnsEditor(columns, grid));
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::SelectedClicked);
}

void editRecord(DataSet& record) {
    if (!record.isActive())
        record.open();
    if (record.isEmpty())
        record.append();
    else if (record.state() == DataSet::State::Browse)
        record.edit();
}

void setRecordValue(DataSet& record, const QString& field, const QString& value) {
    const int column = record.fieldIndex(field);
    if (column < 0)
        return;
    editRecord(record);
    record.setValue(column, value);
}

QString recordValue(const DataSet& record, const QString& field) {
    const int column = record.fieldIndex(field);
    return column >= 0 && record.isActive() && !record.isEmpty() ? record.value(column) : QString();
}

KeyCombo::KeyCombo(DataSet* list, const QString& listKey, const QString& listName, QWidget* parent)
    : QComboBox(parent), m_list(list), m_listKey(listKey), m_listName(listName) {
    auto* model = new DataSetModel(list, this);
    setModel(model);
    setMaxVisibleItems(30);
    auto follow = [this] {
        setModelColumn(m_list ? qMax(0, m_list->fieldIndex(m_listName)) : 0);
        refresh();
    };
    connect(list, &DataSet::structureChanged, this, follow);
    connect(list, &DataSet::rowsReset, this, [this] { refresh(); });
    follow();
    connect(this, &QComboBox::activated, this, &KeyCombo::choose);
}

void KeyCombo::bindTo(DataSet* record, const QString& keyField) {
    m_record = record;
    m_keyField = keyField;
    connect(record, &DataSet::rowsReset, this, &KeyCombo::refresh);
    connect(record, &DataSet::currentChanged, this, &KeyCombo::refresh);
    connect(record, &DataSet::rowChanged, this, &KeyCombo::refresh);
    connect(record, &DataSet::structureChanged, this, &KeyCombo::refresh);
    refresh();
}

int KeyCombo::key() const {
    return m_record ? recordValue(*m_record, m_keyField).trimmed().toInt() : 0;
}

void KeyCombo::refresh() {
    if (m_refreshing)
        return;
    m_refreshing = true;
    int row = -1;
    const QString key = m_record ? recordValue(*m_record, m_keyField).trimmed() : QString();
    const int keyColumn = m_list ? m_list->fieldIndex(m_listKey) : -1;
    if (!key.isEmpty() && keyColumn >= 0 && m_list->isActive())
        for (int i = 0, n = m_list->recordCount(); i < n && row < 0; ++i)
            if (m_list->valueAt(i, keyColumn).trimmed() == key)
                row = i;
    setCurrentIndex(row);
    m_refreshing = false;
}

void KeyCombo::choose(int row) {
    if (!m_list || !m_record || row < 0 || row >= m_list->recordCount())
        return;
    const int keyColumn = m_list->fieldIndex(m_listKey);
    if (keyColumn < 0)
        return;
    setRecordValue(*m_record, m_keyField, m_list->valueAt(row, keyColumn));
    refresh();
    emit chosen();
}

void KeyCombo::hidePopup() {
    QComboBox::hidePopup();
    emit closedUp();
}

} // namespace kv

#include "core/ui/lookupcombo.h"

#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"

#include <QAbstractItemView>
#include <QScopedValueRollback>
#include <utility>

namespace kv {

void PopupComboBox::showPopup() {
    QComboBox::showPopup();
    // An empty box opens no list.
    m_listOpen = view() && view()->window()->isVisible();
}

void PopupComboBox::hidePopup() {
    const bool closedByUser = std::exchange(m_listOpen, false) && isVisible();
    QComboBox::hidePopup();
    if (closedByUser)
        emit closedUp();
}

void PopupComboBox::hideEvent(QHideEvent* event) {
    m_listOpen = false; // the list closes with the box; nobody chose to close it
    QComboBox::hideEvent(event);
}

LookupCombo::LookupCombo(DataSet* list, const QString& listKey, const QString& listName, QWidget* parent)
    : PopupComboBox(parent), m_list(list), m_listKey(listKey), m_listName(listName) {
    auto* model = new DataSetModel(list, this);
    setModel(model);
    setMaxVisibleItems(30);
    const auto showNames = [this] {
        setModelColumn(std::max(0, m_list ? m_list->fieldIndex(m_listName) : 0));
        refresh();
    };
    showNames();
    connect(list, &DataSet::structureChanged, this, showNames);
    connect(list, &DataSet::rowsReset, this, &LookupCombo::refresh);
    connect(this, &QComboBox::activated, this, &LookupCombo::choose);
}

void LookupCombo::bindTo(DataSet* record, const QString& keyField) {
    m_record = record;
    m_keyField = keyField;
    connect(record, &DataSet::rowsReset, this, &LookupCombo::refresh);
    connect(record, &DataSet::currentChanged, this, &LookupCombo::refresh);
    connect(record, &DataSet::structureChanged, this, &LookupCombo::refresh);
    connect(record, &DataSet::rowChanged, this, &LookupCombo::refresh);
    connect(record, &DataSet::rowInserted, this, &LookupCombo::refresh);
    connect(record, &DataSet::rowRemoved, this, &LookupCombo::refresh);
    refresh();
}

DataSet* LookupCombo::list() const {
    return m_list;
}

int LookupCombo::key() const {
    if (!m_record || !m_record->isActive() || m_record->isEmpty() || !m_record->hasField(m_keyField))
        return 0;
    return trimmedText(m_record->value(m_keyField)).toInt();
}

void LookupCombo::refresh() {
    if (m_refreshing)
        return;
    const QScopedValueRollback guard(m_refreshing, true);
    int shown = -1;
    if (m_list && m_record && m_record->isActive() && !m_record->isEmpty() &&
        m_record->hasField(m_keyField)) {
        const QString key = trimmedText(m_record->value(m_keyField));
        const int column = m_list->fieldIndex(m_listKey);
        for (int row = 0; !key.isEmpty() && column >= 0 && row < m_list->recordCount(); ++row)
            if (trimmedText(m_list->valueAt(row, column)) == key) {
                shown = row;
                break;
            }
    }
    if (currentIndex() != shown)
        setCurrentIndex(shown);
}

void LookupCombo::choose(int row) {
    if (!m_list || !m_record || row < 0 || row >= m_list->recordCount())
        return;
    const int column = m_list->fieldIndex(m_listKey);
    const int target = m_record->fieldIndex(m_keyField);
    if (column < 0 || target < 0)
        return;
    if (!m_record->isActive())
        m_record->open();
    if (m_record->state() == DataSet::State::Browse) {
        if (m_record->isEmpty())
            m_record->append();
        else
            m_record->edit();
    }
    m_record->setValue(target, m_list->valueAt(row, column));
    refresh();
    emit chosen();
}

} // namespace kv

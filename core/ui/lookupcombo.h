#pragma once

#include <QComboBox>
#include <QPointer>

namespace kv {

class DataSet;

// A drop-down of a list's names that edits a key field of a record: choosing
// a row writes that row's key into the record (put in edit first; an empty
// record gets its row), and the combo shows the name of the key the record
// holds whenever the list or the record changes.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    LookupCombo(DataSet* list, const QString& listKey, const QString& listName, QWidget* parent = nullptr);

    void bindTo(DataSet* record, const QString& keyField);
    DataSet* list() const;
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

} // namespace kv

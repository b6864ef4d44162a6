#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

namespace kv {

class DataSet;
class TJsonToTable;

// The small editor of a person's names, contact data, national codes and
// addresses: shows one person, or takes a new one.
class Tper_insert_edit_f : public QDialog {
    Q_OBJECT
public:
    explicit Tper_insert_edit_f(QWidget* parent = nullptr);
    ~Tper_insert_edit_f() override;

    void editRecord();
    void saveRecord();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setEditable(bool on);
    void fillFromAnswer();

    int m_cp = 0;
    bool m_shownOnce = false;
    DataSet* m_personOne = nullptr; // CDS_Per_One
    TJsonToTable* m_loader = nullptr;
    QList<QLineEdit*> m_edits; // in the order Enter walks them
    QPushButton* m_edit = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace kv

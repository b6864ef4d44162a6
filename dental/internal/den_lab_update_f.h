#pragma once

#include "dental/internal/denlabrules.h"

#include <QDialog>

class QLineEdit;

namespace kv {

class DataSet;
class FieldBinder;
class LookupCombo;
class TableView;

// Changes the laboratory, the laboratory amount and a description of one
// reception row: a soft check on the server, then the write; closes on success.
// It works on a laboratory record of its own, so no other window's filter moves.
class Tden_lab_update_f : public QDialog {
    Q_OBJECT
public:
    explicit Tden_lab_update_f(const LabEditRow& row, QWidget* parent = nullptr);
    ~Tden_lab_update_f() override;

    DataSet* record() const { return m_record; }

private:
    void save();

    LabEditRow m_row;
    DataSet* m_record = nullptr; // cp_den_lab and its name
    TableView* m_labs = nullptr;
    FieldBinder* m_binder = nullptr;
    LookupCombo* m_lab = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_descr = nullptr;
};

} // namespace kv

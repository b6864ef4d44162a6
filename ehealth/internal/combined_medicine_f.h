#pragma once

#include "ehealth/internal/behdasht_f.h"

#include <QDialog>

class QLineEdit;

namespace kv {

class DataGrid;
class FieldBinder;
class LookupCombo;

// The ingredients of one compounded drug row of the exchange window's drug tab. It keeps no data
// of its own: it edits the window's compound-item tables, shown filtered to the current drug row.
class Tcombined_medicine_f : public QDialog {
    Q_OBJECT
public:
    Tcombined_medicine_f(T_1063_behdasht_f::DrugTables tables, QWidget* parent = nullptr);
    ~Tcombined_medicine_f() override;

    void BB_Insert_DrugClick();
    void BB_Del_drugClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void E_Search_DrugChange(const QString& text);
    void resetEntry();

    T_1063_behdasht_f::DrugTables m_tables;
    QString m_drugVo; // the drug row whose items are shown
    FieldBinder* m_binder = nullptr;
    LookupCombo* m_drug = nullptr;
    LookupCombo* m_role = nullptr;
    QLineEdit* m_search = nullptr;
    DataGrid* m_grid = nullptr;
};

} // namespace kv

/*
 * Declares the read-only deposit dialog: building it restores the bounds, the first
 * non-spontaneous show loads the person's deposits, and done() saves the bounds before closing.
 */
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kv {

class DataGrid;
class DataSet;

// The deposits of the person chosen last in the program, read-only.
class Tdeposit_reception_f : public QDialog {
    Q_OBJECT
public:
    explicit Tdeposit_reception_f(QWidget* parent = nullptr);

    void done(int result) override;
    DataSet& deposits() const { return *m_deposits; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Set_Deposit_List_Captions();

    DataSet* m_deposits = nullptr;
    DataGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_cp = nullptr;
    QLineEdit* m_np = nullptr;
    // Set by the first show, so the load happens once per dialog.
    bool m_shown = false;
};

} // namespace kv

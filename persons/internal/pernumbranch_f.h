#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;

// A person's file numbers in every branch, and a new number for one branch.
class Tper_num_branch_f : public QDialog {
    Q_OBJECT
public:
    explicit Tper_num_branch_f(QWidget* parent = nullptr);
    ~Tper_num_branch_f() override;

    void saveNumber();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadNumbers();
    void rowChanged();

    DataSet* m_numbers = nullptr; // CDS_3311
    DataGrid* m_grid = nullptr;
    QLineEdit* m_number = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_shownOnce = false;
};

} // namespace kv

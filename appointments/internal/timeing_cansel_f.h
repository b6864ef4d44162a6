#pragma once

#include <QDialog>

class QPushButton;

namespace kv {

class DataGrid;
class TableView;

// The cancellation-reason picker: OK on a row hands its code, national code and
// name back through the opener's result; any other close hands back nothing.
class Ttimeing_cansel_f : public QDialog {
    Q_OBJECT
public:
    explicit Ttimeing_cansel_f(QWidget* parent = nullptr);
    ~Ttimeing_cansel_f() override;

    void BB_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TableView* m_reasons;
    DataGrid* m_grid;
};

} // namespace kv

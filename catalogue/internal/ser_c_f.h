#pragma once

#include <QDialog>

class QPushButton;

namespace kv {

class DataGrid;

// The service-category picker: categories marked in the main window's shared
// category list (the marks stay there between openings). Opened by
// Show_ser_c_f; OK hands the marks back in ser_c_select_codes and
// ser_c_select_names, which the picker clears when it is made.
class Tser_c_f : public QDialog {
    Q_OBJECT
public:
    explicit Tser_c_f(QWidget* parent = nullptr);
    ~Tser_c_f() override;

    void done(int result) override;
    void BB_ser_c_selectClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString locationSizePath() const;

    DataGrid* m_grid = nullptr;
    bool m_shownOnce = false;
};

} // namespace kv

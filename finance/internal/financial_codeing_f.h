#pragma once

#include "core/ui/application.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kv {

class DataGrid;
class DataSet;

// The chart of accounts: five stacked levels, each showing the children of the
// current row above; accounts are added under that row or renamed in place.
class Tfinancial_codeing_f : public QDialog {
    Q_OBJECT
public:
    explicit Tfinancial_codeing_f(QWidget* parent = nullptr);
    ~Tfinancial_codeing_f() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadLevel(int level);
    void followUp(int level);
    void setPathLabel();
    void addAccount();
    void renameEnter(int level);

    FirstShowLoad m_firstShow;
    bool m_loaded = false; // the opening has loaded all five lists
    DataSet* m_lists[5] = {};
    DataGrid* m_grids[5] = {};
    bool m_renaming[5] = {};
    QString m_loadedCode[5]; // the code of the row under rename, as loaded
    QLabel* m_path = nullptr;
    QComboBox* m_levelBox = nullptr;
    QLineEdit* m_name = nullptr;
};

} // namespace kv

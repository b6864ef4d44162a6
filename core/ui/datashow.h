#pragma once

#include <QDialog>

class QTableView;

namespace kv {

class DataSet;

// <program folder>Temp/Data_Show_F/Data_Show_F_Location_Size.txt
QString dataShowLocationSizePath();

// A modal window with one read-only grid over a table that the caller fills
// before showing it (exec) and frees afterwards.
class TData_Show_F : public QDialog {
    Q_OBJECT
public:
    explicit TData_Show_F(QWidget* parent = nullptr);
    ~TData_Show_F() override;

    DataSet* CDS_Data() const { return m_data; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataSet* m_data;
    QTableView* m_grid;
};

} // namespace kv

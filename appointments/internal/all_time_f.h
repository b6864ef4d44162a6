#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

namespace kv {

class DataGrid;
class DataSet;

// The whole-day board: every expert's appointments of one day in one grid, refreshed on a timer
// for a wall screen or the front desk (2345).
class Tall_time_f : public QDialog {
    Q_OBJECT
public:
    explicit Tall_time_f(QWidget* parent = nullptr);
    ~Tall_time_f() override;

    DataSet* board() const { return m_board; }
    QTimer* refreshTimer() const { return m_timer; }

    void refresh();
    void setIntervalFromText();
    void changeFont();
    void saveGrid();
    void deleteGrid();
    void deleteFont();

    QString layoutFilePath() const;
    QString fontFilePath() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    DataSet* m_board;
    DataGrid* m_grid;
    QLineEdit* m_day;
    QLineEdit* m_interval;
    QLabel* m_clock;
    QTimer* m_timer;
    QMenu* m_menu;
    bool m_shownOnce = false;
};

} // namespace kv

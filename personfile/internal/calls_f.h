#pragma once

#include "personfile/internal/contactkit.h"

#include <QWidget>

class QMenu;

namespace kv {

class DataGrid;
class DataSet;

// The call log: the server's list of calls, refreshed on a timer, and the caller's windows.
class Tcalls_f : public QWidget {
    Q_OBJECT
public:
    explicit Tcalls_f(QWidget* parent = nullptr);
    ~Tcalls_f() override;

    QSize sizeHint() const override;
    void refresh();
    // The refresh period from E_Timer, restarting the timer (stopped for 0 or less).
    void restartTimer();
    QTimer* timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The current row's person code; 0 without rows or when the row has no person.
    int currentCaller() const;
    // The current row's caller, or false when the row has none.
    bool takeCaller();
    void showNotes();

    DataSet* m_calls = nullptr;
    DataGrid* m_grid = nullptr;
    RefreshTimer* m_timer = nullptr;
    QMenu* m_menu = nullptr;
    bool m_shownOnce = false;
};

} // namespace kv

#pragma once

#include "personfile/internal/contactkit.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;

namespace kv {

class DataGrid;
class DataSet;

// The messenger: the users one can write to and the conversation with the chosen one,
// reloaded on a timer.
class Tmes_f : public QWidget {
    Q_OBJECT
public:
    explicit Tmes_f(QWidget* parent = nullptr);
    ~Tmes_f() override;

    QSize sizeHint() const override;
    void reloadConversation();
    void restartTimer();
    QTimer* timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send();
    void deleteMessage();
    void setUpMessages();

    DataSet* m_users = nullptr;
    DataSet* m_messages = nullptr;
    DataGrid* m_userGrid = nullptr;
    DataGrid* m_messageGrid = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_text = nullptr;
    QLabel* m_count = nullptr;
    RefreshTimer* m_timer = nullptr;
    QMenu* m_menu = nullptr;
    bool m_shownOnce = false;
};

} // namespace kv

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;

namespace kv {

class DataSet;

// The login form: user name and password, remembered users and credentials,
// the server choice, the support-ticket entry and, for support staff, the
// configuration editor and the program log. It closes (accepted) when a
// login succeeds; closed any other way it leaves the user code at 0.
class Tlogin_f : public QDialog {
    Q_OBJECT
public:
    explicit Tlogin_f(QWidget* parent = nullptr);
    ~Tlogin_f() override;

    void Login();
    void SaveUserAndPass();
    void DeleteUserAndPass();
    void EnableAutoLogin();
    void ActiveLog();
    void ConfigFile();
    void SelectServer();
    void FindTarget();
    void ShowUserList();
    void TicketClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createWidgets();
    void layOut();
    void createFloatingLists();
    void createPopupMenu();
    void connectSignals();
    void readOptionFile();
    void pickUser();
    void pickServer();
    void writeOptionFile();
    QString optionFilePath() const;

    QLabel* m_background;
    QLabel* m_programName;
    QLabel* m_computerName;
    QLabel* m_version;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QPushButton* m_login;
    QPushButton* m_config;
    QPushButton* m_ticket;
    QPushButton* m_userListButton;
    QTableView* m_userGrid;
    QListWidget* m_serverList;
    QMenu* m_popup;
    DataSet* m_userList;
    bool m_shownOnce = false;
};

} // namespace kv

#pragma once

#include "core/session/sessionrecords.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QMdiArea;
class QMenu;
class QTimer;

namespace kv {

class IniFile;
class TprogressBar_f;

// The main window: the frame of the module windows, the menus, the status
// bar and the exit timer. Creating it reads its option files and logs in;
// showing it the first time loads the session's tables; closing it keeps its
// option file and ends the program.
class Tmf : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmf(QWidget* parent = nullptr);
    ~Tmf() override;

    // Reads the option files and logs in; false when the program is ending.
    bool FormCreate();
    // The start-up loading; runs once, after a successful login.
    void FormShow();

    QMdiArea* mdiArea() const { return m_mdi; }
    QMenu* popupMenu() const { return m_popup; }
    QLabel* statusPanel(int index) const;
    QTimer* exitTimer() const { return m_timer; }
    // Runs a menu command by its name (an opener or one of the window's commands).
    void runCommand(const QString& command);
    bool hasCommand(const QString& command) const { return m_commands.contains(command); }
    // One tick of the exit timer.
    void Timer_1_MTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readOptionFile();
    void readInsurerLinks();
    void writeOptionFile();
    void buildCommands();
    void buildMenus();
    void applyMenuPermissions();
    void translateMenus();
    void removeMainMenuWithoutPermission();
    void setBackground();
    void afterLoginAlarm();

    void changePassword();
    void backup();
    void mainRefresh();
    void logWindow();
    void optionFile();
    void disableAutoLogin();

    // A menu command: its action and, for a guarded one, the code checked when it is chosen.
    struct MenuCommand {
        int guard = 0;
        std::function<void()> run;
    };
    QHash<QString, MenuCommand> m_commands;
    QMdiArea* m_mdi;
    QLabel* m_background;
    QPixmap m_backgroundPicture;
    QMenu* m_popup;
    QList<QLabel*> m_panels;
    QTimer* m_timer;
    ExitSchedule m_schedule;
    bool m_shown = false;
    bool m_created = false;
};

} // namespace kv

#pragma once

#include <QWidget>
#include <memory>

class QMdiArea;
class QMenu;
class QTabWidget;
class QTableView;

namespace kv {

class DataSet;
class IniFile;

// ---- what the dashboard decides, without a window

// <program folder>Temp/dashboard_f/dashboard_f_option.ini
QString dashboardOptionFilePath();
// The parameter text of operation 3101: the user code.
QString dashboardParam();
// Loads the summary table (operation 3101). A refusal leaves the table empty
// (the gateway has shown the server's message); a failed exchange raises.
void loadDashboard(DataSet& table);
// Rows with an odd record number are drawn on silver, the others on the grid's colour.
bool isSilverRecord(int recNo);

// The management dashboard: one server-defined summary table of the user.
class Tdashboard_f : public QWidget {
    Q_OBJECT
public:
    // Reads the option file when it exists (a key that cannot be used keeps the design
    // value). With an area the window places itself in a child-window frame of it
    // (shown by the caller).
    explicit Tdashboard_f(QMdiArea* area = nullptr);
    ~Tdashboard_f() override;

    DataSet* CDS_Main() const { return m_main; }
    QSize sizeHint() const override; // the design's client area

    // Popup menu commands.
    void Refresh();
    void Exit();
    void ConfigFile();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void load();

    std::unique_ptr<IniFile> m_option;
    DataSet* m_main;
    QTabWidget* m_pages;
    QTableView* m_grid;
    QMenu* m_popup;
    bool m_shownOnce = false;
};

} // namespace kv

/*
 * Declares the runner widget, whose filter panel edits one shared filter row instead of holding
 * fields of its own. buildFilterPanel creates every panel control, registers each one by object
 * name in m_controls, and binds the plain edits and lookup combos to that row. Later handlers
 * reach controls only through those names. Handlers that change the row from code follow one
 * order: call editFilter so the row is in edit state, write the fields, then call refreshFilter so
 * the bound controls show the new values.
 */
#pragma once

#include "core/data/dataset.h"
#include "reports/internal/reportrules.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace kv {

class DataGrid;
class FieldBinder;
class IniFile;
class LookupCombo;
class TableView;

// The report and operation runner: the reports and operations the server
// grants the user, a filter panel over the shared filter row, and five outputs
// of a run (grid, preview, workbook, chart, designer).
class TReport_1_F : public QWidget {
    Q_OBJECT
public:
    explicit TReport_1_F(QWidget* parent = nullptr);
    ~TReport_1_F() override;

    QSize sizeHint() const override { return {1200, 680}; }

    // The run's output rows. The show dialog builds its grid on this set and reads the current
    // row's id_operation from it.
    DataSet& result() { return m_result; }
    DataSet& list() { return m_list; }
    QString fromDateText() const;
    QString toDateText() const;

    // The run: the OK handler, also reached by the list and the output choice.
    void run();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilterPanel();
    void buildMenu();
    void readOptions();
    void writeOptions();
    void writeOptionFile();
    void configFile();
    void firstShow();
    void applyRights();
    void search();
    void deliver(int output);
    void rename();
    void hiddenRun(int mode);
    void outputPanel(bool on);

    // The filter panel.
    void resetFilter();
    void takeChosenPerson();
    void takeChosenPersonOnly();
    void showChosenPerson(const QString& cp, const QString& np);
    void personSearch();
    void choosePerson();
    void forgetPerson();
    void expertSearch(const QString& typed);
    void chooseExpert();
    void serviceSearch(const QString& typed);
    void chooseService();
    void multiSelect(const QString& opener);
    void chooseUser();
    void chooseTeeth();
    // Returns true when the key was consumed and the box's text was already updated. Returns false
    // to let the edit handle the key itself.
    bool dateKeyPress(QLineEdit* box, QKeyEvent* key);
    void enterDate(QLineEdit* box);
    void enterTime(QLineEdit* time, QLineEdit* date);
    void editFilter();
    void postFilter();
    void refreshFilter();

    DataSet m_list{QStringLiteral("CDS_UPRO")};
    DataSet m_result{QStringLiteral("CDS_Report_1")};
    // Scratch set filled by enterTime's lookup of the typed date.
    DataSet m_temp{QStringLiteral("CDS_Temp")};
    // Person search matches, shown in the drop grid m_perGrid.
    DataSet m_per{QStringLiteral("CDS_per")};
    // Details of the remembered person, used only when exactly one row comes back.
    DataSet m_selectedCp{QStringLiteral("CDS_1729_Selected_CP")};
    std::unique_ptr<TableView> m_experts; // the shared expert list, searched here
    // View over the main service table, narrowed by the service search and cleared by resetFilter.
    std::unique_ptr<TableView> m_services;

    std::unique_ptr<IniFile> m_options;
    int m_outputChoice = 0;
    bool m_showFilter = false;
    bool m_showOutputPanel = false;
    QString m_savedSearch;
    QString m_lastPermission;
    QString m_fontName = QStringLiteral("Tahoma");
    int m_fontSize = 10;
    bool m_searchPerOnChange = false;
    bool m_shown = false;
    bool m_mayFilter = false;

    QTabWidget* m_pages = nullptr;
    DataGrid* m_grid = nullptr;
    QWidget* m_outputPanel = nullptr;
    QLabel* m_count = nullptr;
    QGroupBox* m_outputBox = nullptr;
    QButtonGroup* m_outputs = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_filterButton = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_permissionLabel = nullptr;
    QLineEdit* m_technicalName = nullptr;
    QScrollArea* m_panel = nullptr;
    QMenu* m_menu = nullptr;
    QHash<QString, QWidget*> m_controls; // the filter panel's controls by name
    // Keeps the plain line edits in step with the shared filter row's columns.
    FieldBinder* m_binder = nullptr;
    // Every lookup combo that was actually built. refreshFilter refreshes each one, and the
    // section and insurance cascades are wired from this list.
    QList<LookupCombo*> m_lookups;
    QPlainTextEdit* m_memo = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_expertGrid = nullptr;
    DataGrid* m_serviceGrid = nullptr;
};

} // namespace kv

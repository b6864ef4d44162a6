/*
 * Declares a Qt window built around four named datasets for lists, operations, results and
 * persons, plus ten detail datasets that each pair with a grid. The public methods run a list, run
 * a batch, change a tooth, export, print in a given mode, and save or delete a column layout;
 * callers reach the datasets and the current row context through accessors. The private state
 * holds the widgets, the filter inputs, the option file and a few values for the current person
 * and marked rows.
 */
#pragma once

#include "core/data/dataset.h"
#include "reports/internal/reportrules.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace kv {

class DataGrid;
class IniFile;
class LookupCombo;

// The batch operations window: server lists (4110) run through a filter,
// marked rows, server batch operations (4130) on them, tooth changes, and ten
// detail tables about the current rows.
class Tdo_operation_f : public QWidget {
    Q_OBJECT
public:
    explicit Tdo_operation_f(QWidget* parent = nullptr);
    ~Tdo_operation_f() override;

    // Default window size of 1300 by 700 before any saved bounds or the user resize it.
    QSize sizeHint() const override { return {1300, 700}; }

    DataSet& lists() { return m_lists; }
    DataSet& operations() { return m_operations; }
    DataSet& result() { return m_result; }
    // Read-only view of the current row context; callers cannot change it through this accessor.
    const RowContext& context() const { return m_context; }

    void runList();
    void runBatch();
    void changeTooth();
    void exportExcel();
    void print(int mode);
    void saveLayout();
    void deleteLayout();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildResultTab();
    QWidget* buildFilterTab();
    void buildMenu();
    void readOptions();
    void firstShow();
    void layOutList(DataGrid* grid, DataSet& table);
    void searchList(DataSet& table, const QString& typed);
    void layOutResult();
    QString layoutFile() const;
    void toggleMark();
    void selectAll(bool on);
    void nameFilter();
    void personSearch(QLineEdit* changed);
    void showPersons(bool on);
    void choosePerson();
    void forgetPerson();
    void resetFilter();
    void tabChanged(int index);
    void showDetail(int tab);

    DataSet m_lists{QStringLiteral("CDS_4110")};
    DataSet m_operations{QStringLiteral("CDS_4130")};
    DataSet m_result{QStringLiteral("CDS_Rep")};
    DataSet m_persons{QStringLiteral("CDS_4102_per")};
    // Slot i here belongs with m_detailGrids[i]. A unique_ptr slot stays empty until a table is
    // created for it, so code that reads a slot must check for null first.
    std::array<std::unique_ptr<DataSet>, 10> m_details;
    // Value-initialised with {}, so all ten grid pointers start as null until the widgets exist.
    std::array<DataGrid*, 10> m_detailGrids{};

    std::unique_ptr<IniFile> m_options;
    bool m_shown = false;
    int m_previousTab = 0;
    int m_cp = 0;
    QString m_num;
    QString m_np;
    QString m_markedIds;
    RowContext m_context;

    QTabWidget* m_outer = nullptr;
    QTabWidget* m_right = nullptr;
    QWidget* m_rightPanel = nullptr;
    DataGrid* m_listGrid = nullptr;
    DataGrid* m_operationGrid = nullptr;
    DataGrid* m_resultGrid = nullptr;
    DataGrid* m_personGrid = nullptr;
    QLineEdit* m_listSearch = nullptr;
    QLineEdit* m_operationSearch = nullptr;
    QLineEdit* m_listName = nullptr;
    QLineEdit* m_operationName = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_searchNp = nullptr;
    QCheckBox* m_hide = nullptr;
    QCheckBox* m_selectAll = nullptr;
    // Order matters: code that reads these boxes by index relies on this sequence of fields.
    QList<QLineEdit*> m_personBoxes; // number, national code, insurance number, first, last, father
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_fdate = nullptr;
    QLineEdit* m_tdate = nullptr;
    QList<LookupCombo*> m_lookups;
    QMenu* m_menu = nullptr;
};

} // namespace kv

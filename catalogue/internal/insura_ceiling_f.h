/*
 * Declares the insurer-ceiling dialog and the state it carries between openings.
 * insuraCeilingState() hands back a reference, so callers read and change the state in place
 * rather than getting a copy. The dialog owns its option file through a unique_ptr. Every other
 * member points to data sets, grids and editors and stays null until the page is built. Its
 * private methods fall into four groups: building the page and menu, reading options, loading the
 * ceiling and letter lists, and the insert, update, save, cancel and delete button handlers, which
 * toggle editing.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;
using KeyCombo = LookupCombo;
class MoneyEditMask;
class TableView;

// What the ceiling dialog keeps from one opening to the next: its person and
// an update in progress. Tests start from a clean state.
struct InsuraCeilingState {
    int cp = 0;
    QString np;
    int updateKey = 0;
    bool updateFlag = false;
};
// Returns a reference, not a value, so a change made through it is what the next caller sees.
InsuraCeilingState& insuraCeilingState();

// The dialog of one person's insurer ceilings and introduction letters.
class Tinsura_ceiling_f : public QDialog {
    Q_OBJECT
public:
    explicit Tinsura_ceiling_f(QWidget* parent = nullptr);
    // Declared here but defined out of line because m_options is a unique_ptr to the
    // forward-declared IniFile. The destructor must be compiled where IniFile is a complete type.
    ~Tinsura_ceiling_f() override;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCeilingsPage();
    void buildMenu();
    QString optionFolder() const;
    QString optionPath() const;
    void readOptions();

    void loadCeilings(int cp);
    void loadList(DataSet& table, DataGrid* grid, int operation);
    void setEditing(bool on);
    void copyRowToEditor();
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void BB_DelClick();
    void searchPersons();
    void searchEnter();
    void quickInsert(const QString& text);
    void choosePerson();
    void insurerLeft();
    void selectLetterNumber();
    void configFile();
    bool updating() const;

    // The only member the dialog owns outright; it is released with the dialog.
    std::unique_ptr<IniFile> m_options;
    bool m_searchOnChange = false;
    // Three flags, all true at construction.
    bool m_tabSwitch[3] = {true, true, true};
    bool m_shownOnce = false;

    // All the pointers from here down start null. Nothing may use them before the widgets and data
    // sets are created.
    TableView* m_insurers = nullptr;
    TableView* m_subInsurers = nullptr;
    DataSet* m_edit = nullptr;     // CDS_insura_ceiling_UI
    DataSet* m_ceilings = nullptr; // CDS_insura_ceiling
    DataSet* m_persons = nullptr;  // CDS_per
    DataSet* m_sums = nullptr;     // CDS_Sum
    DataSet* m_list2 = nullptr;    // CDS_List_2
    DataSet* m_list3 = nullptr;    // CDS_List_3
    FieldBinder* m_binder = nullptr;
    MoneyEditMask* m_moneyMask = nullptr;

    QTabWidget* m_pages = nullptr;
    QWidget* m_editPanel = nullptr;
    QWidget* m_sumsPanel = nullptr;
    QMenu* m_menu = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_personGrid = nullptr;
    DataGrid* m_list2Grid = nullptr;
    DataGrid* m_list3Grid = nullptr;
    DataGrid* m_sumGrid = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_insurerCode = nullptr;
    QLineEdit* m_fday = nullptr;
    QLineEdit* m_personPercent = nullptr;
    QLineEdit* m_mainPercent = nullptr;
    KeyCombo* m_insurerBox = nullptr;
    KeyCombo* m_subInsurerBox = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<QWidget*> m_enterOrder;
};

} // namespace kv

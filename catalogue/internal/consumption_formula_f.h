/*
 * Declares a dialog that lists formula rows in a grid and edits one row through a record data set
 * bound to line edits and lookup combos. Search boxes narrow the lookup lists through search(),
 * which pairs a box with a data set and its combo. The insert, update, save and delete handlers
 * drive the embedded FormulaEditing value, which picks the save operation and decides which
 * buttons are on. The dialog reads its window options from an IniFile that it owns, and it
 * overrides showEvent alongside a shown-once flag.
 */
#pragma once

#include "catalogue/internal/formularules.h"

#include <QDialog>
#include <QList>
#include <memory>

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;

// The consumption formulas of a service: which goods, how much and in which
// unit one service uses up.
class T_1053_consumption_formula_f : public QDialog {
    Q_OBJECT
public:
    explicit T_1053_consumption_formula_f(QWidget* parent = nullptr);
    ~T_1053_consumption_formula_f() override;

    void done(int result) override;

    // Callers get a const reference, so they can read the insert/update mode but only the dialog's
    // handlers change it.
    const FormulaEditing& editing() const { return m_editing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEditPage();
    void buildMenu();
    void buildRecord();
    void readConfig();
    QString folder() const;

    // The one routine serves more than one box: the caller passes the box, the list it narrows and
    // the combo that shows that list.
    void search(QLineEdit* box, DataSet& list, LookupCombo* combo);
    void loadFormulas(const FormulaValues& key);
    void titleGrid();
    FormulaValues recordValues() const;
    void copyRowToRecord();
    void setEditing(bool on);
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_DeleteClick();
    void configFile();

    DataSet* m_services = nullptr; // CDS_7001_Ser
    DataSet* m_goods = nullptr;    // CDS_7002_Tools
    DataSet* m_units = nullptr;    // CDS_1539_25_unit
    DataSet* m_formulas = nullptr; // CDS_7011
    DataSet* m_edit = nullptr;     // CDS_Filter
    FieldBinder* m_binder = nullptr;
    std::unique_ptr<IniFile> m_locationSize;
    // Held by value. Its updateMode decides whether a save runs the insert or the update
    // operation.
    FormulaEditing m_editing;
    bool m_shownOnce = false;

    QTabWidget* m_pages = nullptr;
    QMenu* m_menu = nullptr;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_searchSer = nullptr;
    QLineEdit* m_searchTools = nullptr;
    QLineEdit* m_cs = nullptr;
    QLineEdit* m_csWh = nullptr;
    QLineEdit* m_onum = nullptr;
    QLineEdit* m_descr = nullptr;
    LookupCombo* m_ns = nullptr;
    LookupCombo* m_nsWh = nullptr;
    LookupCombo* m_unit = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QTimer* m_dropTimer = nullptr;
    LookupCombo* m_dropCombo = nullptr;
    QList<QWidget*> m_enterOrder;
};

} // namespace kv

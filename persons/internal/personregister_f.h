/*
 * Declares the full person registration dialog. Its fields, lookup boxes, labels and tables are
 * built by helper methods and kept in hashes keyed by name. The code lists (country, province,
 * group, insurer) each have a handler for when a value is chosen. Two national-code search grids
 * sit under their edits. Save, used by both the button and the menu item, writes through
 * insertPerson or updatePerson. The option file's values are held in PersonRegisterOptions next to
 * the open IniFile.
 */
#pragma once

#include "persons/internal/personregisterrules.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace kv {

class DataGrid;
class DataSet;
class IniFile;
class LookupCombo;

// The full registration of a person: a new one when person_cp_to_edit is 0,
// else that person. A successful save hands the person back in selected_cp and
// selected_np; closing always sets person_cp_to_edit back to 0.
class TPerson_Register_F : public QDialog {
public:
    explicit TPerson_Register_F(QWidget* parent = nullptr);
    ~TPerson_Register_F() override;

    // Overrides QDialog::done, so every way of closing, including reject and accept, passes
    // through this one method.
    void done(int result) override;

    // The save of the button and the menu item.
    void Save();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QLineEdit* addEdit(const QString& name, int row, int column, int span = 1);
    LookupCombo* addLookup(const QString& name, DataSet* list, const QString& listKey,
                           const QString& listName, const QString& keyField, int row, int column);
    DataSet* addTable(const QString& name);
    void setCaptions();
    void loadLists();
    void loadPerson();
    void setCode(const QString& field, const QString& value);
    QString code(const QString& field) const;
    PersonRegisterValues values() const;
    void countryChosen();
    void provinceChosen();
    void groupChosen();
    void insurerChosen();
    // searchNid fills a grid from the typed code; pickNid takes the chosen row into the edit and
    // then moves the focus to next.
    void searchNid(QLineEdit* edit, DataGrid* grid);
    void pickNid(QLineEdit* edit, DataGrid* grid, QWidget* next);
    void hideSearch(DataGrid* grid);
    void insertPerson();
    void updatePerson();
    void resetForNext();
    void colourLeft(QWidget* widget);
    void ConfigFile();
    QLineEdit* rnid_edit() const;

    // Registries filled by addEdit, addLookup, addTable and the label code, so later steps can
    // reach a control or table by its name instead of keeping a member for each one.
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, LookupCombo*> m_lookups;
    QHash<QString, QLabel*> m_labels;
    QHash<QString, DataSet*> m_tables;
    // The person's tables: the list, the one record being edited, the answer of an insert or
    // update, and the national-code search rows.
    DataSet* CDS_per;
    DataSet* CDS_Per_One;
    DataSet* CDS_Insert_Or_Update_Result;
    DataSet* CDS_Per_nid;
    QScrollArea* ScrollBox_Per;
    QWidget* m_content;
    DataGrid* DBG_Per_rnid;
    DataGrid* DBG_Per_unid;
    QLabel* L_alarm;
    QCheckBox* CB_foreigners;
    QCheckBox* CB_legal;
    QCheckBox* CB_Accept;
    QCheckBox* CB_Exit_After_Save;
    QPushButton* BB_Save;
    QMenu* PM_per;
    // m_option is the open option file; m_options holds the values read from it, with the design
    // values wherever the file lacks a key.
    std::unique_ptr<IniFile> m_option;
    PersonRegisterOptions m_options;
    // One-way flags that start false for each new dialog.
    bool m_shownOnce = false;
    bool m_closed = false;
};

} // namespace kv

/*
 * Declares the Qt dialog that edits a single appointment slot. It holds a record data set, found
 * and default person lists, a service table view and grids. It also has line edits and lookup
 * combos for the slot's fields, nine flag check boxes and an options file, and it overrides show,
 * close, done and event filtering.
 */
#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;
class TableView;

// The one-slot editor: the person, service, times, unit, result, kind, reason,
// description and flags of the slot the book handed over.
class Ttimeing_insert_edit_f : public QDialog {
    Q_OBJECT
public:
    explicit Ttimeing_insert_edit_f(QWidget* parent = nullptr);
    ~Ttimeing_insert_edit_f() override;

    DataSet* record() const { return m_record; }
    int dialogPerson() const { return m_personCp; }

    void BB_EditClick();
    void BB_SaveClick();
    void searchPerson(bool enter);
    void loadDefaultPersons();
    void newPerson(bool full);
    void showNotes();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepareRecord();
    void setPerson(int cp, const QString& np);
    void choosePerson(DataSet& from);
    void setEditable(bool on);
    void notesCheck();
    void writeOptions();

    DataSet* m_record;
    DataSet* m_per;
    DataSet* m_defaultPer;
    TableView* m_ser;
    FieldBinder* m_binder;
    QLineEdit* m_selectedCp;
    QLineEdit* m_selectedNp;
    QLineEdit* m_searchPer;
    QLineEdit* m_searchSer;
    QLineEdit* m_cs;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QLineEdit* m_unit;
    QLineEdit* m_descr;
    QLineEdit* m_timeC;
    QLineEdit* m_timeO;
    LookupCombo* m_ns;
    LookupCombo* m_nr;
    LookupCombo* m_kind;
    LookupCombo* m_cansel;
    // Nine check boxes, value-initialized to null so a box that was never built reads as a null
    // pointer.
    QCheckBox* m_flags[9] = {};
    QPushButton* m_edit;
    QPushButton* m_save;
    QWidget* m_p0;
    QWidget* m_client;
    DataGrid* m_perGrid;
    DataGrid* m_serGrid;
    DataGrid* m_defaultGrid;
    QMenu* m_menu;
    // The dialog alone owns the options file, which is released when the dialog is destroyed.
    std::unique_ptr<IniFile> m_option;
    // The chosen person's code, 0 until one is set; dialogPerson returns this value.
    int m_personCp = 0;
    QString m_personNp;
    bool m_showDefault = false;
    bool m_searchOnChange = false;
    bool m_shownOnce = false;
    bool m_optionsWritten = false;
};

} // namespace kv

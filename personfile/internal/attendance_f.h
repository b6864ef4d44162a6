/*
 * Declares the staff attendance window. Three data sets hold the staff, the listed entries and the
 * entry being edited. A grid, a field binder and a row of boxes show and edit one entry at a time
 * through Insert, Update, Save, Cancel and Delete. Entries can be searched by key or date, or by
 * staff member, and imported from a device file.
 */
#pragma once

#include "personfile/internal/contactkit.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;

// Staff attendance: entries typed by hand or imported from the attendance device's file,
// listed by day, by entry key or by staff member.
class Tattendance_f : public QWidget {
    Q_OBJECT
public:
    explicit Tattendance_f(QWidget* parent = nullptr);
    ~Tattendance_f() override;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpGrid();
    void loadDay();
    void insertEntry();
    void editEntry();
    void save();
    void cancel();
    void deleteEntry();
    void searchByKeyOrDate();
    void searchByStaff();
    void filterStaff(const QString& text);
    void importDeviceFile();

    DataSet* m_staff = nullptr;   // CDS_1537_Employee
    DataSet* m_list = nullptr;    // CDS_atten_List
    DataSet* m_entry = nullptr;   // CDS_atten
    DataGrid* m_grid = nullptr;
    FieldBinder* m_binder = nullptr;
    LookupCombo* m_name = nullptr;
    QLineEdit* m_cp = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_stime = nullptr;
    QLineEdit* m_kind = nullptr;
    QLineEdit* m_searchKey = nullptr;
    QLineEdit* m_searchCp = nullptr;
    QLineEdit* m_searchStaff = nullptr;
    QMenu* m_menu = nullptr;
    // Follows the RecordEdit rules: Save and Cancel are enabled only while an entry is open, and
    // updating() is true only after changing() with a key above 0.
    RecordEdit m_editState;
    bool m_shownOnce = false;
};

} // namespace kv

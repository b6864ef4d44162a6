#pragma once

#include "core/ui/application.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;

// The person chosen in the check-up window, kept for the program's run so that
// the window opens on it again.
struct CheckupPerson {
    int cp = 0;
    QString np;
};
CheckupPerson& checkupPerson();

// A person's check-up visits: the list, and one visit added, changed or
// deleted through an editing record with lookup lists.
class Tcheckup_f : public QWidget {
    Q_OBJECT
public:
    explicit Tcheckup_f(QWidget* parent = nullptr);
    ~Tcheckup_f() override;

    QSize sizeHint() const override;

    DataSet* visits() const { return m_visits; }
    DataSet* record() const { return m_ui; }
    int editedKey() const { return m_editedKey; }
    bool editing() const { return m_editFlag; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchPersons();
    void choosePerson();
    void loadVisits();
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void BB_DelClick();
    void setIdle(bool idle);
    void refreshEditors();

    int m_editedKey = 0;
    bool m_editFlag = false;
    FirstShowLoad m_firstShow;

    DataSet* m_ui = nullptr;      // CDS_UI
    DataSet* m_visits = nullptr;  // CDS_checkup
    DataSet* m_per = nullptr;     // CDS_per
    DataSet* m_reasons = nullptr; // CDS_lookup_c_rfr_20
    DataSet* m_diagnoses = nullptr; // CDS_lookup_c_dia_21
    FieldBinder* m_binder = nullptr;
    QList<LookupCombo*> m_lookups;
    QHash<QWidget*, QWidget*> m_enterChain;

    QLineEdit* m_search = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_descr = nullptr;
    QCheckBox* m_referred = nullptr;
    LookupCombo* m_technician = nullptr;
    QWidget* m_pages = nullptr;
    QWidget* m_panel = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_perGrid = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kv

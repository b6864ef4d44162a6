/*
 * Declares the dialog for one person's loans and instalment lines and for creating or deleting
 * whole instalment schedules, with two pages built by buildLinesPage and buildSchedulePage. The
 * grids, the entry panel, the edit boxes and the insert, update, save and cancel buttons all work
 * on the five datasets held as raw pointers. m_mode and setEntering switch between browsing lines
 * and entering one. The chosen person is kept outside the dialog, in the object instalmentPerson
 * returns.
 */
#pragma once

#include "core/ui/application.h"

#include "finance/internal/financerules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;
class PersonBoxes;

// The person of the loans and instalments window lives for the program run.
struct InstalmentPerson {
    int cp = 0;
    QString np;
};
// Every caller gets the same object, so a person chosen in one window is still set when the next
// one opens.
InstalmentPerson& instalmentPerson();

// Loans and instalments of one person, and whole instalment schedules.
class Tinstallments_f : public QDialog {
    Q_OBJECT
public:
    explicit Tinstallments_f(QWidget* parent = nullptr);
    ~Tinstallments_f() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLinesPage();
    QWidget* buildSchedulePage();
    void loadLines();
    void reloadLines();
    void searchPersons();
    void choosePerson();
    void rowToEditor();
    void setEntering(bool on);

    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void BB_DelClick();
    void fixedPayment();
    void variablePayment();
    void createSchedule();
    void deleteSchedule();
    void queueReminders(bool queue);

    RecordMode m_mode;
    FirstShowLoad m_firstShow;
    DataSet* m_edit = nullptr;     // CDS_UI
    DataSet* m_create = nullptr;   // CDS_Create_ins
    DataSet* m_lines = nullptr;    // CDS_installments
    DataSet* m_services = nullptr; // CDS_2810_Ser
    DataSet* m_per = nullptr;      // CDS_per
    FieldBinder* m_binder = nullptr;
    FieldBinder* m_createBinder = nullptr;

    QTabWidget* m_pages = nullptr;
    QWidget* m_entryPanel = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_perGrid = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    PersonBoxes* m_person = nullptr;
    QLineEdit* m_debtor = nullptr;
    QLineEdit* m_pdate = nullptr;
    QLineEdit* m_idHdr = nullptr;
    QLineEdit* m_payAmount = nullptr;
    QLineEdit* m_fdate = nullptr;
    QLineEdit* m_tdate = nullptr;
    LookupCombo* m_createExpert = nullptr;
    LookupCombo* m_createService = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace kv

/*
 * Declares the receipts and payments window. It is a QWidget that edits one deposit record on an
 * entry page, next to lists of the person's deposits, the default persons and ten tab lists, and
 * it answers payment hand-offs. The person being worked on lives in the program-wide DepositPerson
 * returned by depositPerson(). The config-file switches are kept in DepositSettings, and the entry
 * state in RecordMode, PendingPayment and FirstShowLoad. Button handlers, searches and hand-offs
 * run through the private methods, which read and write the data sets and editor boxes held below.
 */
#pragma once

#include "core/ui/application.h"

#include "finance/internal/depositrules.h"
#include "finance/internal/financerules.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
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
class PersonBoxes;
class ReportDataSetRegistration;
struct PaymentHandOff;

// The window's person lives for the program run: a reopened window starts with it.
struct DepositPerson {
    // Starts at 0; PersonBoxes shows an empty code box for any code of 0 or below.
    int cp = 0;
    QString np;
};
DepositPerson& depositPerson();

// The switches and captions of the window's config file.
struct DepositSettings {
    QString tabCaptions[11];
    int panelHeight = 150;
    bool showDefaultList = false;
    int timerSeconds = 0;
    bool insertOnShow = false;
    bool insertAfterPick = false;
    bool settleAfterSave = false;
    bool exitAfterSave = false;
};

// The receipts and payments window.
class Tdeposit_f : public QWidget {
    Q_OBJECT
public:
    // The window's config file; without it the window does not open.
    static QString configPath();
    explicit Tdeposit_f(QWidget* parent = nullptr);
    // Declared here and defined out of line because ReportDataSetRegistration is only
    // forward-declared, so m_report's unique_ptr can only be destroyed where that type is
    // complete.
    ~Tdeposit_f() override;

    void BB_InsertClick();
    const DepositSettings& settings() const { return m_settings; }
    QTimer* refreshTimer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEntryPage();
    void buildMenu();
    void readSettings();
    void takeHandOff(const PaymentHandOff& handOff, bool fresh);
    void handOffArrived(const QString& formClass);
    bool entering() const;

    void setPerson(int cp, const QString& np);
    void loadPersonDeposits();
    void loadDefaultPersons();
    void decorateDeposits();
    void loadToday(const QString& id, const QString& day);
    void setEntering(bool on, bool searchToo);
    void restartTimer();
    void rowToEditor();
    // Gathers the editor's field texts into a DepositRecord, the form that depositInsertParam and
    // depositUpdateParam take.
    DepositRecord record() const;

    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void BB_DelClick();
    void confirmClick();
    void searchEnter();
    void choosePerson();
    void chooseDefaultPerson();
    void sendToPos();
    void chequeHandOff();

    DepositSettings m_settings;
    RecordMode m_mode;
    // Holds the amount, payment kind and account handed over for the next new record; isEmpty
    // holds when all three are 0 or below.
    PendingPayment m_pending;
    FirstShowLoad m_firstShow;

    DataSet* m_edit = nullptr;        // CDS_Deposit
    DataSet* m_list = nullptr;        // CDS_Deposit_List
    DataSet* m_defaultPer = nullptr;  // CDS_Default_Per
    DataSet* m_per = nullptr;         // CDS_per
    DataSet* m_tabs[10] = {};         // CDS_3571 .. CDS_3580
    FieldBinder* m_binder = nullptr;
    // Owned by the window and released with it.
    std::unique_ptr<ReportDataSetRegistration> m_report;

    QTabWidget* m_pages = nullptr;
    QWidget* m_defaultPanel = nullptr;
    QWidget* m_entryPanel = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_defaultGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_tabGrids[10] = {};
    QMenu* m_menu = nullptr;
    QTimer* m_timer = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    PersonBoxes* m_person = nullptr;
    QLineEdit* m_payment = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_stime = nullptr;
    QLineEdit* m_descr = nullptr;
    QLineEdit* m_insCp = nullptr;
    LookupCombo* m_pay = nullptr;
    LookupCombo* m_bnk = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace kv

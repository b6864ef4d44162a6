/*
 * Declares the wallet dialog: its show and event hooks, the search, list and editor handlers, and
 * the datasets and widgets they share.
 */
#pragma once

#include "core/ui/application.h"

#include "finance/internal/financerules.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class PersonBoxes;

// A person's wallet: charges and deductions.
class Twallet_f : public QDialog {
    Q_OBJECT
public:
    explicit Twallet_f(QWidget* parent = nullptr);
    ~Twallet_f() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchPersons();
    void choosePerson();
    void loadEntries();
    void rowToEditor();
    void setEntering(bool on);
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();

    // The chosen person's code and name, written through m_person. Insert needs a code above 0 and
    // a non-empty name.
    int m_cp = 0;
    QString m_np;
    // Holds the key of the row being changed; while it is set, Save sends an update instead of an
    // insert.
    RecordMode m_mode;
    FirstShowLoad m_firstShow;
    DataSet* m_edit = nullptr;     // CDS_UI
    DataSet* m_entries = nullptr;  // CDS_wallet
    DataSet* m_per = nullptr;      // CDS_per
    DataSet* m_debtorKinds = nullptr;   // CDS_lookup_wallet_debetor
    DataSet* m_creditorKinds = nullptr; // CDS_lookup_wallet_creditor
    // Keeps the bound editor boxes in step with m_edit; it is refreshed after each putValue.
    FieldBinder* m_binder = nullptr;

    QTabWidget* m_pages = nullptr;
    QWidget* m_editor = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_perGrid = nullptr;
    QLineEdit* m_search = nullptr;
    PersonBoxes* m_person = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_creditor = nullptr;
    QLineEdit* m_debtor = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace kv

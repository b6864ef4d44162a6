/*
 * Declares the accounting window, a QWidget that lists accounting lines against a five-level chart
 * of accounts, together with the switches that readOptions and writeOptions keep in its option
 * file. The window owns one copy of FinancialOptions in m_options and hands it out read-only.
 * Several members are five-element arrays indexed by the same chart level, from group to part.
 */
#pragma once

#include "core/ui/application.h"

#include "finance/internal/financerules.h"

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;
class ReportDataSetRegistration;

// The switches of the accounting window's option file.
struct FinancialOptions {
    bool showPanel[5] = {true, true, true, true, true}; // group .. part
    bool actRelationDefinite = false;
    bool actRelationDetailed = false;
    bool showPanelPer = true;
    bool showPerSelectedDetail = true;
    bool showPanelFilter = true;
    bool showPanelPay = true;
    // One starting code per level, in the same order as showPanel; each default repeats the one
    // above with a 1 appended, so level 0 starts at 1 and level 4 at 11111.
    int defaultCode[5] = {1, 11, 111, 1111, 11111};
};

// Accounting lines on the chart of accounts, by party, date range or report filter.
class Tfinancial_f : public QWidget {
    Q_OBJECT
public:
    explicit Tfinancial_f(QWidget* parent = nullptr);
    ~Tfinancial_f() override;
    // Returns a const reference to the window's own m_options, which stays valid only while the
    // window exists.
    const FinancialOptions& options() const { return m_options; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEditor();
    QWidget* buildLists();
    void buildMenu();
    void readOptions();
    void writeOptions();

    void groupLeft();
    void totalLeft();
    void definiteLeft();
    void detailedClosed();
    void detailedLeft();
    void listClosed();
    void narrow(int level, const QString& code);
    void typeAhead(int level, const QString& text);
    void setCode(int level, const QString& code);
    QString firstCode(int level) const;

    void searchParty();
    void chooseParty(DataSet& source, bool fromSearch);
    void loadDefaultPersons();
    void decorateLines();

    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void BB_DelClick();
    void rowToEditor();
    void setEntering(bool on);
    void search();
    void report();
    void plainSearch();
    void automaticDocument();
    void newPerson();

    FinancialOptions m_options;
    RecordMode m_mode;
    int m_partyCp = 0;
    QString m_partyNp;
    FirstShowLoad m_firstShow;
    bool m_closing = false; // the lists close with the window: that is no choice of the user

    // One dataset per chart level, indexed like showPanel and m_accountBoxes; the empty braces
    // null every entry until the datasets are created.
    DataSet* m_accounts[5] = {};
    DataSet* m_edit = nullptr;        // CDS_UI
    DataSet* m_detail = nullptr;      // CDS_detail
    DataSet* m_sum = nullptr;         // CDS_sum
    DataSet* m_perDetail = nullptr;   // CDS_per_selected_detail
    DataSet* m_per = nullptr;         // CDS_per
    DataSet* m_defaultPer = nullptr;  // CDS_Default_Per
    FieldBinder* m_binder = nullptr;
    // The window owns these registrations through unique_ptr, so they are destroyed with it.
    std::vector<std::unique_ptr<ReportDataSetRegistration>> m_reportData;

    // The first five entries follow the level order of the other five-element arrays; the last
    // three are the extra rows named in the trailing comment.
    QWidget* m_rows[8] = {}; // group .. part, party, filter, payment
    QWidget* m_listsPanel = nullptr;
    LookupCombo* m_accountBoxes[5] = {};
    QLineEdit* m_definiteSearch = nullptr;
    QLineEdit* m_detailedSearch = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_descr = nullptr;
    QLineEdit* m_debtor = nullptr;
    QLineEdit* m_creditor = nullptr;
    QLineEdit* m_fdate = nullptr;
    QLineEdit* m_tdate = nullptr;
    QCheckBox* m_reportMode = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_sumGrid = nullptr;
    DataGrid* m_perDetailGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_defaultGrid = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_print = nullptr;
};

} // namespace kv

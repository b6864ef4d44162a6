#pragma once

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;
class ReportDataSetRegistration;
class MoneyEditMask;
class TableView;
class Money;
struct DepositEntry;

// Widens every shown column of a grid to its title, so that no title is cut.
void widenToTitles(DataGrid& grid);

// The desk's cash box page: the person's deposits, visits, the rows of the
// current visit, totals, the links between them and five detail lists.
class DeskCashBox : public QWidget {
    Q_OBJECT
public:
    explicit DeskCashBox(QWidget* parent = nullptr);
    ~DeskCashBox() override;

    // Reloads the deposits, their links, the visits (with the rows of the
    // current one) and the totals of the desk's person.
    void show_per_deposit();
    // The keys of the marked visits, "12,15,31"; empty when none is marked.
    QString Marked_Visit_Ids();

    DataSet& table(int operation) const { return *m_tables.value(operation); }
    DataSet& entry() const { return *m_entry; }

    // Shows or hides the buttons by the user's rights and the desk's switches,
    // and puts the server date into the settlement date.
    void applyRightsAndSettings();

    // The commands of the cash box.
    void BB_Insert_DepositClick();
    void BB_Delete_DepositClick();
    void Settle_Amount_Of_Row();
    void Automatic_Settlement();
    void MN_settlement_hdrClick();
    void MN_settlement_itmClick();
    void Settle_Visit_From_Deposit();
    void Settle_Row_From_Deposit();
    void BB_delete_settlement_paymentClick();
    void Delete_Deposit_Settlements();
    void BB_prepaymentClick();
    void BB_return_to_personClick();
    // The returns and settlements A and B: 3531, 3532, 3535, 3536.
    void returnOrSettleAB(int operation);
    void MN_Cansel_All_selectedClick();
    void MN_discountClick();
    // The deposit entry's amount to 0, and its payment mode too when asked.
    void clearEntryAmount(bool withMode);
    // A deposit with a payment mode: check 5201, then write 5202.
    void Insert_Deposit_With_Payment_Mode();
    // The amount check 2666 as the amount box is left.
    void amountCheck();
    // The link mode sent with prepayments and returns: 0 "Link", 1 "No " (0 while the group is hidden).
    int linkMode() const;
    // The receipt gate (2544 into the scratch table) and the receipt print.
    bool receiptAllowed();
    void _3602_MN_PrintClick(int mode);
    // What the desk prints after a deposit when its switches ask for a print.
    std::function<void()> printReception;
    DataGrid* grid(int operation) const { return m_grids.value(operation); }
    QMenu* menu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataGrid* addGrid(int operation, const QString& hint, QWidget* parent);
    void Set_Captions(int operation);
    // The deposits alone, titled and back on the kept deposit.
    void reloadDeposits();
    void depositScrolled();
    void visitScrolled();
    void rowScrolled();
    void detailScrolled(int operation);
    void loadLinks(int slot, const QString& key, const QString& userCode);
    void detailPageShown(int index);
    QWidget* buildEntryPanel();
    void resetEntry();
    void setEntryPayment(const Money& amount);
    Money entryPayment() const;
    void keepCurrentKeys();
    DepositEntry readEntry();
    void afterMoneyRecord();
    void setSelectedRow();
    void visitMarked();
    void rowMarked();
    void cellClicked(int operation, int column);
    void totalsDoubleClicked();
    QString settlementDate() const;
    QString insCp() const;

    QHash<int, DataSet*> m_tables;
    DataSet* m_help = nullptr;    // CDS_help
    DataSet* m_receipt = nullptr; // CDS_3602
    std::vector<std::unique_ptr<ReportDataSetRegistration>> m_reportSets;
    QHash<int, DataGrid*> m_grids;
    QTabWidget* m_pages = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_interval = nullptr;
    QMenu* m_menu = nullptr;
    DataSet* m_entry = nullptr; // CDS_Deposit_UI: the deposit being typed
    FieldBinder* m_binder = nullptr;
    QLineEdit* m_entryPayment = nullptr;
    QLineEdit* m_entryDescr = nullptr;
    QLineEdit* m_bankSearch = nullptr;
    TableView* m_banks = nullptr;       // the account list as this window filters it
    DataSet* m_paymentModes = nullptr;  // CDS_1538_CK41_payment_mode
    LookupCombo* m_payCombo = nullptr;
    LookupCombo* m_bankCombo = nullptr;
    LookupCombo* m_modeCombo = nullptr;
    MoneyEditMask* m_entryPreview = nullptr;
    MoneyEditMask* m_settlePreview = nullptr;
    QPushButton* m_minMax = nullptr;
    QLineEdit* m_settlementDate = nullptr;
    QLineEdit* m_insCp = nullptr;
    QLineEdit* m_settleAmount = nullptr;
    QCheckBox* m_sumSelected = nullptr;
    QButtonGroup* m_returnMode = nullptr;
    QWidget* m_returnGroup = nullptr;
    QWidget* m_popupSource = nullptr; // the grid whose popup was opened last
    bool m_loading = false; // a reload moves the cursors: no link is loaded meanwhile
};

} // namespace kv

#pragma once

#include "core/ui/application.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QCheckBox;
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
class TableView;

// The dental-laboratory orders: the lists by day, key, person, expert,
// laboratory or state, one order edited at a time with its teeth and its
// price from the laboratory tariff, the link to a reception row, the take-over
// of the receptions' laboratory items, the server lists of the further tabs
// and the prints.
class Tden_lab_f : public QDialog {
    Q_OBJECT
public:
    explicit Tden_lab_f(QWidget* parent = nullptr);
    ~Tden_lab_f() override;

    QSize sizeHint() const override;

    static QString settingsPath();
    static QString optionPath();
    // The person chosen on this window; it stays for the login session.
    static int& chosenPerson();

    // What the window holds, for the tests.
    DataSet* orders() const { return m_list; }
    DataSet* order() const { return m_edit; }
    int editedKey() const { return m_editId; }
    bool searchWhileTyping() const { return m_searchOnChange; }

    // Escape and the opener's cancel close the window as its close box does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTables();
    QWidget* buildTopPanel();
    QWidget* buildOrderPage();
    QWidget* buildEditPanel();
    void buildMenu();
    void readSettings();
    void prepareOrder();

    // lists
    void listOrders(int operation, const QStringList& values);
    void listDay();
    void listByKeyOrDate();
    void listByCode(QLineEdit* box, int operation, const QString& refusal);
    void loadCurrentRow();
    void showTab(int tab);

    // the order
    void editRecord();
    void refreshOrder();
    void setEditing(bool editing);
    void insertOrder();
    void updateOrder();
    void cancelOrder();
    void saveOrder();
    void deleteOrder();
    void pickTeeth();
    void priceOrder();
    void totalOrder();
    void takeOverFromReception();
    void showReceptions(const QString& key, const QString& cp, QWidget* at);
    void chooseReception();

    // searches
    void searchPersons(bool byEnter);
    void choosePerson();
    void searchExperts();
    void chooseExpert();
    void searchServices();
    void chooseService();
    void placeOver(QWidget* grid, QWidget* at, int width, int height);

    void printReport(int group, int mode);
    QWidget* control(const char* name) const;
    QString orderText(const char* field) const;

    int m_editId = 0;        // den_lab_edit_id
    bool m_editMode = false; // den_lab_edit_mode
    bool m_searchOnChange = true;
    FirstShowLoad m_firstShow;

    DataSet* m_list = nullptr;      // CDS_den_lab
    DataSet* m_edit = nullptr;      // CDS_den_lab_IU
    DataSet* m_serLab = nullptr;    // CDS_ser_lab
    DataSet* m_colors = nullptr;    // CDS_1538_CK32_color
    DataSet* m_reception = nullptr; // CDS_Reception
    DataSet* m_tariff = nullptr;    // CDS_Ser_Cost
    DataSet* m_per = nullptr;       // CDS_per
    DataSet* m_tabs[9] = {};        // CDS_5011 ... CDS_5019
    TableView* m_labs = nullptr;
    TableView* m_expertList = nullptr;
    TableView* m_techs = nullptr;
    TableView* m_expertSearch = nullptr;
    TableView* m_serSearch = nullptr;
    FieldBinder* m_binder = nullptr;
    std::unique_ptr<ReportDataSetRegistration> m_report;

    QTabWidget* m_pages = nullptr;
    QWidget* m_orderPage = nullptr;
    QWidget* m_editPanel = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_expertGrid = nullptr;
    DataGrid* m_serGrid = nullptr;
    DataGrid* m_receptionGrid = nullptr;
    DataGrid* m_tabGrids[9] = {};
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_searchExpert = nullptr;
    QLineEdit* m_searchSer = nullptr;
    QLineEdit* m_keyOrDate = nullptr;
    QLineEdit* m_cpBox = nullptr;
    QLineEdit* m_expertBox = nullptr;
    QLineEdit* m_labBox = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_onum = nullptr;
    QLineEdit* m_aCost = nullptr;
    QLineEdit* m_aDiffer = nullptr;
    LookupCombo* m_nExpert = nullptr;
    LookupCombo* m_nDenLab = nullptr;
    QList<LookupCombo*> m_combos;
    QList<QLineEdit*> m_moneyBoxes; // a_cost, a_differ, cost: shown grouped while not being typed in
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
    QMenu* m_menu = nullptr;
    QHash<QWidget*, QWidget*> m_enterChain;
};

} // namespace kv

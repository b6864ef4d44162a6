/*
 * Declares the single-line reception widget and the state it keeps across its openings.
 * SingleLineState is reached only through singleLineState(), and callers write through the
 * reference it returns, so a later call sees the change. It holds the chosen person (form_cp,
 * form_np), whether a saved line is under edit and which one, and the last codes picked. The
 * widget's person picks and registrations write form_cp, and its cash, payment and ready-made
 * actions read it back as the person for their server calls. The widget builds its data sets,
 * grids and named children in its build methods and keeps them as raw pointers. The accessors pass
 * the line, the list, the persons, the deposits and the cash rows to outside code.
 */
#pragma once

#include "core/ui/application.h"
#include "receptionforms/internal/singlelinerules.h"

#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemDelegate;
class QCheckBox;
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
class LookupCombo;
class ReportDataSetRegistration;
class TableView;

// What the single-line reception keeps between its openings.
struct SingleLineState {
    // The chosen person's code. The cash page, the quick payment and the person notes treat a
    // value below 1 as no person chosen.
    int form_cp = 0;
    QString form_np;
    // Together with id_reception_to_edit above 0, this makes pickPerson change only the person of
    // the saved line instead of reloading the person's lists.
    bool edit_mode = false;
    qint64 id_reception_to_edit = 0;
    int last_c_insura = 0, last_c_insura_sub = 0, last_cp_expert = 0, last_cp_technician = 0;
    int last_cc = 0, last_ccs = 0, last_cs = 0, last_c_kind = 0;
    double card_insura_p_person = 0;
    // filterSelectableBySection reads these as the category that narrows the selectable services
    // when its box is checked.
    int selected_cc = 0, selected_ccs = 0;
};
SingleLineState& singleLineState();

// The single-line reception: one reception line of a person at a time, priced
// from the tariff, checked and saved, beside the person's lines and sums, the
// operator's default persons and eight server lists.
class TReception_1_F : public QWidget {
    Q_OBJECT
public:
    explicit TReception_1_F(QWidget* parent = nullptr);
    ~TReception_1_F() override;

    QSize sizeHint() const override;

    DataSet* row() const { return m_row; }
    DataSet* lines() const { return m_list; }
    const SingleLineConfig& config() const { return m_config; }
    QTimer* refreshTimer() const { return m_timer; }
    DataSet* persons() const { return m_per; }
    // Index 0 of m_cash holds the deposits loaded by operation 3501. Index 2, returned by
    // cashRows, holds the person's rows loaded by operation 3513.
    DataSet* deposits() const { return m_cash[0]; }
    DataSet* cashRows() const { return m_cash[2]; }
    DataSet* depositEntry() const { return m_depositUi; }
    // The third ready-made list, loaded by operation 2585, whose rows carry the service code cs.
    DataSet* selectable() const { return m_shortcuts[2]; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTables();
    QWidget* buildWorkPage();
    QWidget* buildEditor();
    void buildMenu();
    void Load_config_and_size_file();
    void applyFieldRights();
    void firstShow();

    // lists
    void personReload();
    void dayLoad();
    void Load_Default_Person_List();
    void pickDefaultPerson();
    void listDoubleClick();
    void flipMark();
    void showListPage(int page);
    void searchRange();
    void titleList();
    void reloadPersonDetail();

    // the line
    void BB_InsertClick();
    void BB_updateClick();
    void BB_CancelClick();
    void BB_SaveClick();
    void BB_DeleteClick();
    // A new line locks the person search as well; a saved line under edit
    // leaves it open, so that a pick can give the line another person.
    void setIdle(bool idle, bool lockPersonSearch = true);
    void Get_Line_Tariff();
    void Compute_Line_Money();
    bool lineActive() const;
    void priceService(bool ask);
    void leaveField(QWidget* w);
    void enterField(QWidget* w);
    bool enterKey(QWidget* w);
    void focusFirstShown(const QStringList& names);
    bool shown(const QString& name) const;
    void chooseService();
    void insurerChosen();
    void categoryChosen();
    void chooseExpert();
    void searchServices(const QString& typed);
    void percentEnter(QLineEdit* edit, PercentEdit kind);
    void focusPerson();
    bool personChosen();
    void refreshRow();
    QString rowText(const char* field) const;
    void setRow(const char* field, const QString& value);
    // Sets a field of the line in whatever state the line is.
    void setLineField(const char* field, const QString& value);

    // the person
    void buildPersonSearch(QWidget* page);
    void Search_Person_If_Any_Edit();
    void Search_Person_By_Edits();
    void Insert_Person_From_Edits();
    void Search_Person_On_Server(const QString& text);
    void Insert_Person_Fast_With_Permission(const QString& text);
    void layOutPersons();
    void pickPerson();
    void fullRegistration();
    void quickRegistration();
    void updatePerson();
    void personReloadUserLast();
    bool personKey(QWidget* w);

    // the cash page
    QWidget* buildCashPage();
    void Refresh_Cash_Tab();
    void loadDeposits();
    void loadDepositLinks();
    void loadRowLinks(bool fromFocus);
    void markCashRow();
    void insertDeposit();
    bool Settle_Item_From_Deposit();
    void Settle_Amount_Of_Item();
    void Settle_Person_Automatically();
    void deleteDeposit();
    void deleteSettlement();
    void restartDepositEntry();
    bool cashKey(QWidget* w);

    // quick payment, card terminal, ready-made lines
    void buildRapidPayment(QWidget* page);
    void Insert_Rapid_Paid();
    void sendToPos();
    void offerPayableWithDebt();
    void afterPersonInsert(bool printAndFocus);
    void printAfterSave();
    void addReadyMade(int which, const QString& question, int op, const QString& param);
    void removeReadyMade(int which, const QString& question, int op);
    void Insert_Shortcut_Service();
    void Insert_Package();
    void addLineAsShortcut();
    void deleteShortcut();
    void Create_Package();
    void deletePackage();
    void Add_Line_To_Package();
    void selectableInsert();
    void filterSelectableBySection();
    void loadShortcuts(int which);
    QString summaryText() const;

    // prints and row menus
    void buildPrintMenus();
    void buildRowMenus();
    void printEntry(int entry, int mode);
    bool specialRows(int op);
    void Start_Visit_Prescription();
    std::optional<QString> confirmedListedLine(QString (*question)(const QString& id));
    void cancelRecord();
    void returnRecord();
    void showPersonNotes();
    void openConfigFile();

    FirstShowLoad m_firstShow;
    SingleLineConfig m_config;
    bool m_canSeeMoney = false;
    // The person-search handlers check this, so no search starts once it is set.
    bool m_closing = false;

    DataSet* m_row = nullptr;
    DataSet* m_detail = nullptr;
    DataSet* m_list = nullptr;
    DataSet* m_sum = nullptr;
    DataSet* m_serCost = nullptr;
    DataSet* m_defaultPer = nullptr;
    DataSet* m_pageTables[8] = {};
    // Index 0 holds the shortcuts, keyed by id_reception (op 2593). Index 1 holds the packages,
    // keyed by id_hdr (op 2592). Index 2 holds the selectable services (op 2585). loadShortcuts
    // indexes its op table with the same number.
    DataSet* m_shortcuts[3] = {};
    TableView* m_ser = nullptr;
    TableView* m_expert = nullptr;
    TableView* m_insuraSub = nullptr;
    TableView* m_serCs = nullptr;
    QAbstractItemDelegate* m_toothDelegate = nullptr;
    FieldBinder* m_binder = nullptr;
    QList<LookupCombo*> m_combos;

    QTabWidget* m_page0 = nullptr;
    QTabWidget* m_page1 = nullptr;
    QWidget* m_mainGrids = nullptr;
    DataGrid* m_defaultGrid = nullptr;
    DataGrid* m_detailGrid = nullptr;
    DataGrid* m_listGrid = nullptr;
    DataGrid* m_sumGrid = nullptr;
    DataGrid* m_serGrid = nullptr;
    DataGrid* m_expertGrid = nullptr;
    DataGrid* m_pageGrids[8] = {};
    // Child widgets by object name. Lookups use value(), so a missing name yields null. Callers
    // that call into the result rely on the builders having inserted that name.
    QHash<QString, QWidget*> m_named;
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QCheckBox* m_printAfterSave = nullptr;
    QCheckBox* m_filterByCategory = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_print = nullptr;
    QTimer* m_timer = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_operations = nullptr;

    DataSet* m_per = nullptr;
    DataGrid* m_perGrid = nullptr;
    // In order E_nid, E_fname, E_lname, E_father. The order decides the argument order to
    // personBoxesParam and the box Enter moves to next.
    QLineEdit* m_personBoxes[4] = {};
    // Operations 3501 (deposits), 3505 (links of a deposit or row), 3513 (the person's rows) and
    // 3514 (their sums), by index. m_cashGrids shows them in the same order.
    DataSet* m_cash[4] = {};
    DataGrid* m_cashGrids[4] = {};
    // A local entry record that no server operation loads. buildCashPage defines its fields, and
    // restartDepositEntry reopens it empty.
    DataSet* m_depositUi = nullptr;
    FieldBinder* m_depositBinder = nullptr;
    QList<LookupCombo*> m_depositCombos;
    QLineEdit* m_settlementDate = nullptr;
    QLineEdit* m_cashPayment = nullptr;
    QLabel* m_depositCount = nullptr;
    QPushButton* m_insertDeposit = nullptr;
    QMenu* m_depositMenu = nullptr;
    // The last deposit acted on. When above 0, loadDeposits moves the current deposit back onto
    // it.
    int m_formIdDeposit = 0;
    // The last row acted on. When above 0, Refresh_Cash_Tab moves the current cash row back onto
    // it.
    int m_formIdReception = 0;
    // Stays true while cash tables are reopened or a row is marked. The currentChanged handlers
    // then skip loading links, so a programmatic move does not replace the links shown.
    bool m_cashLoading = false;
    QLineEdit* m_shortcutCount = nullptr;
    QLineEdit* m_onum = nullptr;
    QLineEdit* m_selectableDescr = nullptr;
    QLabel* m_paymentLabel = nullptr;
    // Filled by specialRows for the special prints and registered for reports under DB_Help.
    DataSet* m_help = nullptr;
    // Created on the first visit prescription and reused after.
    DataSet* m_visit = nullptr;
    // Owns the report registrations made in buildPrintMenus, so they last as long as the widget.
    std::vector<std::unique_ptr<ReportDataSetRegistration>> m_reportSets;
};

} // namespace kv

/*
 * Declares the reception desk widget. It owns the datasets for a default person list, a person
 * search list, the chosen person's card, that person's receptions, their sums and a sub-detail. It
 * also holds report tables and grids, both keyed by operation number. Other windows reach the desk
 * through the public caption, column and reload routines, and through the accessors for its
 * tables, timer, menus, cash box and image page. The private handlers read the current rows of
 * these tables and pass values to other windows through shared program and desk state.
 */
#pragma once

#include "desk/internal/deskrules.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QAction;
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
class DeskCashBox;
class DeskImagePage;
class LookupCombo;
class ReportDataSetRegistration;

// The reception desk: the front desk finds a patient, sees the card, the
// receptions and their sums, opens the reception editor, acts on reception
// rows and reads the report tabs.
class Treception_0_f : public QWidget {
    Q_OBJECT
public:
    explicit Treception_0_f(QWidget* parent = nullptr);
    ~Treception_0_f() override;

    QSize sizeHint() const override;

    // The routines other windows call on the open desk.
    void Set_DBG_Per_Selected_Detail_Captions();
    void Set_DBG_Detail_Columns();
    void Set_DBG_Sum_Captions();
    void Set_DBG_Per_Captions();
    void Set_DBG_Default_Per_Columns();
    void Load_Default_Person_List();
    void Quick_Add_Person_From_Search(const QString& text);
    // Another window settled the person's money: detail, receptions and sums again.
    void refreshAfterSettlement(int cp);

    // These three return references by dereferencing table pointers that start as nullptr, so they
    // assume the tables have already been created.
    DataSet& detailTable() { return *m_detail; }
    DataSet& defaultPersonTable() { return *m_defaultPer; }
    DataSet& personTable() { return *m_per; }
    QTimer* listTimer() const { return m_timer; }
    QMenu* personMenu() const { return m_pm; }
    QMenu* searchMenu() const { return m_pmPer; }
    DeskCashBox* cashBox() const { return m_cashBox; }
    DeskImagePage* imagePage() const { return m_imagePage; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // construction
    void buildTables();
    QWidget* buildToolBar();
    QWidget* buildReceptionPage();
    void buildPages();
    void buildMenus();
    // Makes a menu entry bound to a parameterless member handler, with an optional shortcut; the
    // MN_… handlers all match that signature.
    QAction* action(QMenu* menu, const char* name, const QString& caption, void (Treception_0_f::*slot)(),
                    const QKeySequence& shortcut = {});
    DataGrid* grid(DataSet* table, const char* name, const QString& hint, QWidget* parent);
    QPushButton* button(const char* name, const QString& caption, const QString& hint, QWidget* parent);
    QLineEdit* edit(const char* name, const QString& hint, QWidget* parent);

    // settings
    void Read_From_Local_config_file();
    void Write_Local_Config_File();
    void applySettings();
    void writeConfigKey(const QString& section, const QString& key, const QString& value);

    // show, rights and tabs
    void FormShow();
    void applyPermissions();
    void applyTabVisibility();
    bool tabShowing(int index) const;
    void pageChanged(int index);
    void innerPageChanged(int index);
    void Tab_Sheet_0Show();
    void Tab_Sheet_1Show();
    void Tab_Sheet_2Show();
    // operation is a report's operation number, the same kind of key that m_reports and
    // m_reportGrids use.
    void showReportPage(int operation, DataSet& table, DataGrid& grid);
    void DBG_3606DblClick();
    void BB_Transfer_DataClick();
    void restartListTimer(bool hideBoxWhenInvalid);

    // persons
    void choosePerson(DataGrid* grid);
    void reloadCard(const QString& blanks, int listOperation, bool alarm);
    void Person_Card_Reload();
    // The person's receptions (2533 or 2539) and sums (2534), each titled.
    void loadReceptionsAndSums(const QString& param, int listOperation = 2533);
    void BB_switch_filterClick();
    void CB_Show_Default_Person_ListClick();
    void BB_Refresh_PerClick();
    void E_TimerExit();
    void MN_Search_PersonClick();
    void typedSearch();
    void searchEntered();
    void fieldChanged(QLineEdit* box);
    void Search_Person_By_Fields();
    void Search_Person_If_Any_Field();
    void BB_Cancel_2Click();
    void showPersonGrid(bool on);
    void setWait(bool on);
    DeskFieldSearch fieldSearch() const;
    QString filterInsurer() const;
    void DBG_DetailDblClick();
    void detailScrolled();

    // reception actions
    bool detailHasRow() const;
    QString rowText(const char* field) const;
    void BB_Insert_UIClick();
    void BB_Update_UIClick();
    void MN_canceledClick();
    void MN_ReturnClick();
    void MN_undo_returnClick();
    void MN_FinishedClick();
    void MN_DeleteClick();
    void N49Click();
    void MN_change_expertClick();
    void MN_Change_time_cClick();
    void registerEntry(DataGrid* grid);
    void mn_time_c_2Click();
    void MN_Time_c_from_perClick();
    void MN_time_oClick();
    void MN_Insert_Person_FastClick();
    void MN_Insert_Person_CompeletClick();
    void editPerson(DataSet& table);
    void MN_Update_Per_1Click();
    void MN_update_per_2Click();
    // opener is the dialog's Show_… function; percentages and laboratory choose which extra values
    // of the current row are handed over before it runs.
    void rowDialog(void (*opener)(), bool percentages, bool laboratory);
    void MN_Insert_discountClick();
    void MN_Insert_differClick();
    void MN_update_PercentageClick();
    void MN_labratvarClick();
    // Makes the current row's person the program's current person, then runs opener.
    void openForPerson(DataSet& table, void (*opener)());
    void MN_Num_In_BranchClick();
    void MN_deposit_receptionClick();
    void N_ConfigFileClick();
    void MN_Show_MenuClick();
    void BB_MenuClick();
    void buildPrintMenus(QMenu* pm);
    void reception_print_01Click(int mode);
    void gridLayoutMenu(QMenu* parent, const char* name, const QString& caption, const char* save,
                        const char* remove, DataGrid* grid, const QString& file);
    bool chooseExpert();
    // Writes value into a field of the current reception row; the finished toggle and the tooth
    // change use it to show their result without reloading the card.
    void setRowFlag(const char* field, const QString& value);

    // tables
    DataSet* m_defaultPer = nullptr; // CDS_Default_Per
    DataSet* m_per = nullptr;        // CDS_per
    DataSet* m_card = nullptr;       // CDS_per_selected_detail
    DataSet* m_detail = nullptr;     // CDS_detail
    DataSet* m_sum = nullptr;        // CDS_sum
    DataSet* m_subDetail = nullptr;  // CDS_sub_detail
    // Keyed by the report's operation number; m_reportGrids holds the grid under the same key.
    QHash<int, DataSet*> m_reports;  // CDS_3603 … CDS_3790 by operation
    QHash<int, DataGrid*> m_reportGrids;
    // Held through unique_ptr, so the desk destroys them along with itself.
    std::unique_ptr<ReportDataSetRegistration> m_reportPer, m_reportDetail, m_reportSum;
    std::vector<std::unique_ptr<ReportDataSetRegistration>> m_reportTabs;

    // controls
    QHash<QString, QPointer<QWidget>> m_controls;
    QWidget* m_p0 = nullptr;
    QWidget* m_p1 = nullptr;
    QTabWidget* m_pages = nullptr;
    QTabWidget* m_pages11 = nullptr;
    DeskCashBox* m_cashBox = nullptr;
    DeskImagePage* m_imagePage = nullptr;
    DataGrid* m_defaultGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_cardGrid = nullptr;
    DataGrid* m_detailGrid = nullptr;
    DataGrid* m_sumGrid = nullptr;
    DataGrid* m_subDetailGrid = nullptr;
    QLabel* m_wait = nullptr;
    QPushButton* m_switchFilter = nullptr;
    QCheckBox* m_showList = nullptr;
    QLineEdit* m_timerBox = nullptr;
    QPushButton* m_refreshPer = nullptr;
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QPushButton* m_insertUi = nullptr;
    // MN_Insert_Person_FastClick hands indices 1 to 5 over as fast_per_nid, fast_per_insura_num,
    // fast_per_fname, fast_per_lname and fast_per_father. BB_Insert_UIClick focuses index 3 when
    // no person is chosen.
    std::array<QLineEdit*, 6> m_fields{};
    LookupCombo* m_insura = nullptr;
    QMenu* m_pm = nullptr;
    QMenu* m_pmPer = nullptr;
    QTimer* m_timer = nullptr;

    // state
    std::array<bool, 12> m_tabAllowed{};
    int m_filterTag = 0;        // BB_switch_filter: 0 all rows, 1 filtered
    DeskContext m_context;      // the report tabs' values of the current row
    int m_lastDetailRow = -1;
    QString m_timerApplied;     // the box text the timer runs with
    bool m_quiet = true;        // building or gating: the page handlers stay still
    bool m_clearingSearch = false;
    bool m_closing = false;
    // MN_Change_time_cClick accepts the detail grid as the source even after focus has moved to
    // its popup menu; the pointer drops to null if that control is destroyed.
    QPointer<QWidget> m_popupSource; // the control whose popup was opened last
};

} // namespace kv

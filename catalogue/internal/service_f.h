/*
 * Declares the service window, a dialog with seven tab pages. Each page has a build method that
 * makes its grids, boxes and combos, and a show or load method that opens its lists. Handlers such
 * as the new-entry ones send a server operation and then reopen the list that operation changed.
 * Parent lists and their sub-lists are tied by filterChild, which narrows the child to the current
 * parent's code. Edits go through DataSet records bound to boxes by FieldBinder members. The
 * operations tab gathers its single criteria record into an OperationCriteria before it asks the
 * server to run the chosen operation.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;
using KeyCombo = LookupCombo;
class ReportDataSetRegistration;
class TableView;
struct OperationCriteria;

// The service window: the catalogue of services and goods, their tariffs per
// insurer with the payable amount, the insurer and classification lists, the
// server's tariff operations and the tariffs of one service.
class Tservice_f : public QDialog {
    Q_OBJECT
public:
    explicit Tservice_f(QWidget* parent = nullptr);
    ~Tservice_f() override;

    void done(int result) override;

    // This is the size of m_tabSwitch, one entry per page; the sections below number the pages 0
    // to 6.
    static constexpr int tabCount = 7;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // ---- building
    QWidget* buildServicesPage();
    QWidget* buildTariffsPage();
    QWidget* buildInsurersPage();
    QWidget* buildCategoriesPage();
    QWidget* buildGroupsPage();
    QWidget* buildOperationsPage();
    QWidget* buildOneServicePage();
    void buildMenus();
    // Builds a grid named name that shows table inside parent; each build*Page method keeps the
    // returned grid in a member.
    DataGrid* makeGrid(const char* name, DataSet* table, QWidget* parent);
    QLineEdit* makeEdit(const char* name, const QString& hint, QWidget* parent);
    // list supplies the choices, key is the field whose code the combo holds and nameField is the
    // field it shows; buildOperationsPage binds each result to a criteria field after making it.
    KeyCombo* makeCombo(const char* name, TableView* list, const char* key, const char* nameField,
                        QWidget* parent);
    QString optionPath() const;
    void readOptions();
    void pageShown(int index);

    // ---- services (tab 0)
    void loadServices();
    void titleServiceGrid();
    void copyServiceRow();
    void setServiceEditing(bool on);
    void newService();
    void updateService();
    void saveService();
    void cancelService();
    void deleteService();
    void searchServices();
    void cancelServiceSearch();
    void refreshSharedServices();
    void quadrantTyped(QLineEdit* box, int digit);
    void configFile();
    void printServices(int slot, int mode);

    // ---- tariffs (tab 1)
    void showTariffTab();
    void loadTariffsFromFilter();
    void loadTariffs(const QStringList& key, const QString& activeSwitch);
    void titleTariffGrid();
    void copyTariffRow();
    void setTariffEditing(bool on);
    void newTariff();
    void updateTariff();
    void saveTariff();
    void cancelTariff();
    void deleteTariff();
    void localTariffFilter(const QString& text, int cs, int c_insura, int c_insura_sub, int c_kind, int cc,
                           int ccs);
    void filterPanelLocalFilter();
    void calculatePayable();
    void checkRoundingBaseBox();
    void splitFranchise();
    void searchServiceDropDown(const QString& text);
    void chooseServiceFromDropDown();
    void addAllServices();
    void deleteAllServices();
    void cancelTariffSearch();
    void printTariffs(int slot, int mode);

    // ---- insurers, categories, groups (tabs 2-4)
    void showInsurersTab();
    void showCategoriesTab();
    void showGroupsTab();
    // Does nothing while child is not open, so it is safe to call before the sub-list is loaded.
    // Each call replaces the earlier condition: after choosing insurer 2 and then insurer 4, only
    // rows whose c_insura is 4 remain.
    void filterChild(DataSet& child, const char* parentKey, int parentCode);
    void newInsurer();
    void newSubInsurer();
    void newCategory();
    void newSubCategory();
    void newGroup();
    void newSubGroup();
    void saveCategoryOrder();
    void resetCategoryOrder();
    void openCeilings();

    // ---- tariff operations (tab 5) and bulk updates
    void buildCriteria();
    void showOperationsTab();
    // Reads the dates and the three factors once, the codes of each side from the fields with the
    // suffix _f or _t, and the shown names from m_criteriaCombos.
    OperationCriteria criteria() const;
    void runOperation();
    // Opens the service selection window, then copies the codes it left in the program state into
    // cs_str_f or cs_str_t.
    void pickServices(bool fromSide);
    void clearCriteria();
    // Operations 3901 and 3902 walk the services list; any other operation walks the tariffs list.
    // Each row gets one server call, and the walked list is reloaded at the end.
    void bulkUpdate(int operation);

    // The window's own views of the main window's lists.
    TableView* m_sharedSer = nullptr;
    TableView* m_sharedSerC = nullptr;
    TableView* m_sharedSerCs = nullptr;
    TableView* m_sharedSerG = nullptr;
    TableView* m_sharedSerGs = nullptr;
    TableView* m_sharedInsura = nullptr;
    TableView* m_sharedInsuraSub = nullptr;
    TableView* m_sharedKind27 = nullptr;
    TableView* m_sharedCostKind = nullptr;
    TableView* m_sharedExpert = nullptr;
    TableView* m_sharedDenLab = nullptr;
    // A second view of the sub-lists for the filter records and the criteria.
    TableView* m_filterSerCs = nullptr;
    TableView* m_filterSerGs = nullptr;
    TableView* m_filterInsuraSub = nullptr;
    // The destination side of the operations tab uses these two views as its sub-insurer and
    // sub-category lists, while the source side makes its own views. They must exist before
    // buildOperationsPage runs, because its handlers capture these pointers.
    TableView* m_toInsuraSub = nullptr;
    TableView* m_toSerCs = nullptr;

    std::unique_ptr<IniFile> m_options;
    std::unique_ptr<ReportDataSetRegistration> m_reportServices;
    std::unique_ptr<ReportDataSetRegistration> m_reportTariffs;
    // One flag per page, all true at the start; the array is sized by tabCount, so adding a page
    // means raising tabCount as well.
    bool m_tabSwitch[tabCount] = {true, true, true, true, true, true, true};
    bool m_shownOnce = false;

    QTabWidget* m_pages = nullptr;
    QMenu* m_serviceMenu = nullptr;
    QMenu* m_tariffMenu = nullptr;
    QPushButton* m_menuButton = nullptr;

    // tab 0
    DataSet* m_services = nullptr;      // CDS_ser
    DataSet* m_serviceEditor = nullptr; // CDS_Ser_IE
    DataSet* m_serviceFilter = nullptr; // CDS_ser_filter
    FieldBinder* m_serviceBinder = nullptr;
    DataGrid* m_serviceGrid = nullptr;
    QLabel* m_serviceCount = nullptr;
    QLineEdit* m_serviceSearch = nullptr;
    QCheckBox* m_labSearch = nullptr;
    QCheckBox* m_labValue = nullptr;
    QList<QLineEdit*> m_serviceBoxes; // made editable for a new or updated service
    QLineEdit* m_csBox = nullptr;
    QLineEdit* m_rcBox = nullptr;
    KeyCombo* m_editCc = nullptr;
    KeyCombo* m_editCcs = nullptr;
    KeyCombo* m_editCg = nullptr;
    KeyCombo* m_editCgs = nullptr;
    KeyCombo* m_editKind = nullptr;
    KeyCombo* m_filterCc = nullptr;
    KeyCombo* m_filterCcs = nullptr;
    KeyCombo* m_filterCg = nullptr;
    KeyCombo* m_filterCgs = nullptr;
    QList<QWidget*> m_serviceEnterOrder;
    QList<QWidget*> m_serviceEnterOrder2;
    QPushButton* m_serviceNew = nullptr;
    QPushButton* m_serviceUpdate = nullptr;
    QPushButton* m_serviceSave = nullptr;
    QPushButton* m_serviceCancel = nullptr;
    QPushButton* m_serviceDelete = nullptr;
    QPushButton* m_ceilingButton = nullptr;
    QCheckBox* m_actBox = nullptr;
    QCheckBox* m_issBox = nullptr;
    QCheckBox* m_tariffActBox = nullptr;
    int m_updatingCs = 0;
    bool m_serviceUpdateFlag = false;

    // tab 1
    DataSet* m_tariffs = nullptr;      // CDS_ser_cost
    DataSet* m_tariffEditor = nullptr; // CDS_ser_cost_IE
    DataSet* m_tariffFilter = nullptr; // CDS_Ser_Cost_Filter
    FieldBinder* m_tariffBinder = nullptr;
    DataGrid* m_tariffGrid = nullptr;
    DataGrid* m_serviceDropDown = nullptr;
    QWidget* m_tariffEditPanel = nullptr;
    QLabel* m_tariffCount = nullptr;
    QLineEdit* m_tariffSearch = nullptr;
    QLineEdit* m_personPercent = nullptr;
    QLineEdit* m_helpPercent = nullptr;
    QLineEdit* m_roundingBase = nullptr;
    QLineEdit* m_serviceDropSearch = nullptr;
    QCheckBox* m_filterAfterSave = nullptr;
    QCheckBox* m_franchiseSplit = nullptr;
    QList<QWidget*> m_tariffBoxes;
    QList<QWidget*> m_tariffEnterOrder;
    QList<QLineEdit*> m_payableTriggers;
    QLineEdit* m_tariffCsBox = nullptr;
    QLineEdit* m_costBox = nullptr;
    QLineEdit* m_personPercBox = nullptr;
    QLineEdit* m_aPersonBox = nullptr;
    KeyCombo* m_tariffInsura = nullptr;
    KeyCombo* m_tariffInsuraSub = nullptr;
    KeyCombo* m_tariffKind = nullptr;
    KeyCombo* m_tfInsura = nullptr;
    KeyCombo* m_tfInsuraSub = nullptr;
    KeyCombo* m_tfKind = nullptr;
    KeyCombo* m_tfCc = nullptr;
    KeyCombo* m_tfCcs = nullptr;
    KeyCombo* m_tfExpert = nullptr;
    KeyCombo* m_tfDenLab = nullptr;
    KeyCombo* m_tfService = nullptr;
    QPushButton* m_tariffNew = nullptr;
    QPushButton* m_tariffUpdate = nullptr;
    QPushButton* m_tariffSave = nullptr;
    QPushButton* m_tariffCancel = nullptr;
    QPushButton* m_tariffDelete = nullptr;
    QStringList m_updatingTariffKey; // cs, c_insura, c_insura_sub, c_kind, cp_expert, cp_den_lab
    bool m_tariffUpdateFlag = false;

    // tabs 2-4
    DataSet* m_insurers = nullptr;
    DataSet* m_subInsurers = nullptr;
    DataSet* m_categories = nullptr;
    DataSet* m_subCategories = nullptr;
    DataSet* m_groups = nullptr;
    DataSet* m_subGroups = nullptr;
    DataGrid* m_insurerGrid = nullptr;
    DataGrid* m_subInsurerGrid = nullptr;
    DataGrid* m_categoryGrid = nullptr;
    DataGrid* m_subCategoryGrid = nullptr;
    DataGrid* m_groupGrid = nullptr;
    DataGrid* m_subGroupGrid = nullptr;
    QLineEdit* m_insurerName = nullptr;
    QLineEdit* m_subInsurerName = nullptr;
    QLineEdit* m_categoryName = nullptr;
    QLineEdit* m_subCategoryName = nullptr;
    QLineEdit* m_groupName = nullptr;
    QLineEdit* m_subGroupName = nullptr;

    // tab 5
    DataSet* m_criteria = nullptr;   // CDS_Ser_Operation
    // Shown in m_operationGrid. runOperation takes the current row's operation text for its
    // question and the row's c_permission as the operation to run.
    DataSet* m_operations = nullptr; // CDS_3801
    // Filled by runListedOperation; its s_message is shown only after a run that reports success.
    DataSet* m_runResult = nullptr;  // CDS_Ser_Opetarion_Result
    // Created in buildOperationsPage over m_criteria. buildCriteria refreshes it after reopening
    // the record, so the boxes show the fresh record.
    FieldBinder* m_criteriaBinder = nullptr;
    DataGrid* m_operationGrid = nullptr;
    // criteria() reads these boxes by position: indexes 0 to 6 for the source side and 7 to 13 for
    // the destination side. It skips the names of a side when the list is shorter than that.
    QList<KeyCombo*> m_criteriaCombos; // from side, then to side: insurer … laboratory
    // A sub-list box narrowed to its parent's choice (or to nothing) when it is entered.
    struct SubFilter {
        // The sub-list box that gets narrowed.
        KeyCombo* box;
        // The box whose chosen code narrows the sub-list.
        KeyCombo* parent;
        // The view that is filtered.
        TableView* list;
        // The field in list that matches the parent's code, either c_insura or cc.
        QString parentKey;
    };
    // buildOperationsPage adds two entries per side: sub-insurer under insurer, then sub-category
    // under category.
    QList<SubFilter> m_criteriaSubFilters;
    // Holds the from-date box, then the to-date box.
    QList<QLineEdit*> m_dateBoxes;

    // tab 6
    DataSet* m_oneServiceTariffs = nullptr; // CDS_2745
    DataGrid* m_oneServiceGrid = nullptr;
    int m_previousPage = 0;
};

} // namespace kv

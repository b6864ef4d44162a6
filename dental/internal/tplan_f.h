#pragma once

#include "core/ui/application.h"
#include "dental/internal/tplanrules.h"

#include <QList>
#include <QWidget>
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

// The dental treatment plans of one person: the plan list, the shown plan's
// header and items, the item editor with tariff pricing, the whole-plan save,
// the item marks, the side lists and the prints.
class Ttplan_f : public QWidget {
    Q_OBJECT
public:
    explicit Ttplan_f(QWidget* parent = nullptr);
    ~Ttplan_f() override;

    QSize sizeHint() const override;

    // What the window holds, for the tests.
    int planKey() const { return m_key; }
    bool hasUnsavedChanges() const { return m_dirty; }
    DataSet* header() const { return m_hdr; }
    DataSet* items() const { return m_itm; }
    DataSet* editor() const { return m_ui; }
    DataSet* plans() const { return m_plans; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTables();
    QWidget* buildPlanPage();
    QWidget* buildEditor();
    QWidget* buildMoneyPanel();
    QWidget* buildItemBar();
    void buildMenu();
    void prepareLookups();

    // persons and plans
    void searchPersons();
    void choosePerson();
    void Load_Person_tplans();
    void copyPlanToHeader();
    void clearPlan();
    void Load_tplan_Items();
    void planRowChanged();
    void BB_InsertClick();
    void BB_UpdateClick();
    void Save_tplan();
    void deletePlan();
    void deleteItem();
    void setEditing(bool editing);
    TplanHeader headerValues() const;

    // the item editor
    void addItem();
    void Load_Item_To_Editor();
    void Post_Item_From_Editor();
    void cancelItem();
    void ensureEditorRow();
    void priceItem();
    void recalcItem();
    void pickTeeth();
    void insurerClosed();
    void subInsurerEntered();
    void searchServices();
    void focusInto(QWidget* target);

    // marks, side lists, prints
    void changeMark(int operation);
    void showSideList(int tab);
    void printGroup(const QString& group, int mode);

    QWidget* control(const char* name) const;
    QString headerText(const char* field) const;
    QString editorText(const char* field) const;

    // the shown plan's key; 0: a new plan not saved yet
    int m_key = 0;
    bool m_dirty = false;
    int m_editedRow = -1; // the list row the editor came from; -1 for a new item
    FirstShowLoad m_firstShow;

    DataSet* m_hdr = nullptr;    // CDS_hdr
    DataSet* m_plans = nullptr;  // CDS_5312
    DataSet* m_itm = nullptr;    // CDS_ITM
    DataSet* m_ui = nullptr;     // CDS_ITM_UI
    DataSet* m_raw = nullptr;    // CDS_5313
    DataSet* m_tariff = nullptr; // CDS_Ser_Cost
    DataSet* m_per = nullptr;    // CDS_per
    DataSet* m_defaults = nullptr; // CDS_5314_default_insert_cs
    DataSet* m_experts = nullptr;  // CDS_5316_expert
    DataSet* m_services = nullptr; // CDS_5317_Ser
    DataSet* m_newDefaults = nullptr; // CDS_5318_default_insura_kind
    DataSet* m_side[3] = {};          // CDS_5351, CDS_5352, CDS_5353
    TableView* m_insurers = nullptr;
    TableView* m_subInsurers = nullptr;
    TableView* m_kinds = nullptr;
    FieldBinder* m_hdrBinder = nullptr;
    FieldBinder* m_uiBinder = nullptr;
    QList<std::shared_ptr<ReportDataSetRegistration>> m_reports;

    QTabWidget* m_outer = nullptr;
    QTabWidget* m_inner = nullptr;
    QWidget* m_itemArea = nullptr;
    QWidget* m_editorPanel = nullptr;
    QWidget* m_moneyPanel = nullptr;
    DataGrid* m_planGrid = nullptr;
    DataGrid* m_itemGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_sideGrids[3] = {};
    QLineEdit* m_search = nullptr;
    QLineEdit* m_serviceSearch = nullptr;
    QLineEdit* m_count = nullptr;
    LookupCombo* m_expertBox = nullptr;
    LookupCombo* m_insuraBox = nullptr;
    LookupCombo* m_insuraSubBox = nullptr;
    LookupCombo* m_kindBox = nullptr;
    LookupCombo* m_serviceBox = nullptr;
    QCheckBox* m_showMoney = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_writeItem = nullptr;
    QMenu* m_menu = nullptr;
    QList<QWidget*> m_recalcBoxes;
    QHash<QWidget*, QWidget*> m_enterChain;
};

} // namespace kv

/*
 * Declares the state kept by the header-and-items reception and the widget class that runs it.
 * hdrItmState() hands the state out by reference, so callers read and change it in place. The
 * widget holds its tables as DataSet pointers and its grids, boxes and binders as raw widget
 * pointers, all of which start null. Separate FieldBinder members serve the header buffer, the
 * item buffer and the sums. The accessors expose only the buffers, the lists, the ceiling and the
 * edit flag.
 */
#pragma once

#include "core/ui/application.h"
#include "receptionforms/internal/headeritemsrules.h"

#include <QHash>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;
class ReportDataSetRegistration;
class TableView;

// What the header-and-items reception keeps between its openings: the person
// picked in it and the results of the last save (the person-search switch lives in its option file).
struct HdrItmState {
    int cp = 0;
    QString np;
    qint64 hdr_result = 0;
    qint64 itm_result = 0;
};
// Returned by reference: every caller works on the same kept object rather than on a copy.
HdrItmState& hdrItmState();

// The header-and-items reception: one reception header of a person with its
// items, each priced from the tariff under the insurer ceiling, checked item
// by item and then written; lists of a day, a date or a person; settlement and
// the hand-off of an item's payment to the deposit and cheque windows.
class Treception_2_f : public QWidget {
    Q_OBJECT
public:
    explicit Treception_2_f(QWidget* parent = nullptr);
    ~Treception_2_f() override;

    QSize sizeHint() const override;

    // The four table accessors hand out the form's own pointers, which start null; a caller must
    // not assume a table exists before the form has built it.
    DataSet* headerBuffer() const { return m_rHdr; }
    DataSet* itemBuffer() const { return m_rItm; }
    DataSet* headerList() const { return m_hdrList; }
    DataSet* itemList() const { return m_itmList; }
    // Given by const reference, so a caller sees the ceiling the form holds at that moment and
    // cannot change it.
    const ItemCeiling& ceiling() const { return m_ceiling; }
    // Reads m_editMode, which starts false.
    bool editMode() const { return m_editMode; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // building
    void buildTables();
    QWidget* buildPersonStrip();
    QWidget* buildHeaderPanel();
    QWidget* buildItemPanel();
    QWidget* buildButtons();
    QWidget* buildAllItemsPage();
    void buildMenu();
    QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, const QString& hint);
    QLineEdit* dataEdit(QWidget* parent, const char* name, DataSet* table, const char* field, int width = 0);
    LookupCombo* lookup(QWidget* parent, const char* name, DataSet* list, const char* key, const char* shown,
                        DataSet* record, const char* field);
    void firstShow();
    void refreshBuffers();

    // modes and lists
    void setEditMode(bool edit);
    void showBuffersInGrids(bool buffers);
    void emptyBuffers();
    bool mayDiscardEdit();
    void headerMoved();
    void loadDayList();
    void Set_DBG_Hdr_Columns();
    void Set_DBG_Itm_Columns();
    void Set_DBG_sum_all_Captions();
    void searchIdOrDate();
    void saveGridConfig();
    void loadGridConfig();
    void deleteGridConfig();
    void openConfigFile();

    // person
    void searchPerson();
    void searchEnter();
    void pickPerson();
    void refreshPersonList();
    void newPersonWithNumber();
    void forgetCeiling();

    // editing
    void BB_InsertClick();
    void BB_updateClick();
    void Load_Hdr_Itm_For_Edit();
    void BB_Insert_ItmClick();
    void enterItemPanel();
    void leaveHeaderPanel();
    void insurerChosen();
    void categoryChosen(bool header);
    void kindChosen();
    void serviceSearchChanged();
    void pickService();
    void expertSearchChanged();
    void pickExpert();
    bool itemThreeCodes() const;
    bool serviceListFilterable() const;

    // pricing
    void Get_Itm_Tariff();
    void leaveAmount(QLineEdit* edit);
    void leaveEditedBox(QWidget* widget);
    void ceilingTest(bool whileStoring);
    void applyPercent(QLineEdit* box);

    // save, delete, cancel
    void BB_SaveClick();
    bool Check_Hdr_Itm_Before_Save();
    void postItemBuffer();
    void Save_Hdr_Itm();
    void BB_DeleteClick();
    void BB_Delete_ItmClick();
    void BB_CancelClick();
    void BB_Cancel_ItmClick();
    void returnToPerson(int operation);

    // money
    void refreshAllItems();
    void loadPersonItems(int cp);
    void settleItem();
    void automaticSettlement();
    void handOffPayment(bool deposit);
    void showRemain();
    void sumThisFactor();
    void insuraCeiling();
    void print(const QString& templateName, int mode);

    void pathFocus(QWidget* widget);
    // Decides from a Qt::FocusReason alone and, being const, changes no member.
    bool userFocus(Qt::FocusReason reason) const;

    QString hdrText(const char* field) const;
    QString itmText(const char* field) const;

    FirstShowLoad m_firstShow;
    ItemCeiling m_ceiling;
    bool m_closing = false;
    bool m_editMode = false;
    bool m_searchOnChange = false;
    bool m_inItemPanel = false;
    // Unlike m_countEdited, this keeps which widget was edited rather than a flag, and starts
    // null.
    QWidget* m_amountEdited = nullptr;
    bool m_countEdited = false;
    bool m_showAll = false;
    bool m_pathMove = false;
    bool m_tabPressed = false;
    bool m_itemsRefused = false;
    TableView* m_experts = nullptr;
    TableView* m_subCategories = nullptr;
    TableView* m_subInsurers = nullptr;

    DataSet* m_rHdr = nullptr;
    DataSet* m_rItm = nullptr;
    DataSet* m_serList = nullptr;
    DataSet* m_serCost = nullptr;
    DataSet* m_hdrList = nullptr;
    DataSet* m_itmList = nullptr;
    DataSet* m_sumAll = nullptr;
    DataSet* m_personSums = nullptr;
    DataSet* m_allItems = nullptr;
    DataSet* m_per = nullptr;
    DataSet* m_remain = nullptr;
    // The only members held by unique_ptr: these registrations are destroyed with the form, while
    // the raw pointers above carry no ownership in their type.
    std::vector<std::unique_ptr<ReportDataSetRegistration>> m_reportSets;

    FieldBinder* m_hdrBinder = nullptr;
    FieldBinder* m_itmBinder = nullptr;
    FieldBinder* m_sumsBinder = nullptr;
    QList<LookupCombo*> m_combos;
    // m_named looks a widget up by a string, while m_enterPath keeps a string for each widget.
    QHash<QString, QWidget*> m_named;
    QHash<QWidget*, QString> m_enterPath;

    QWidget* m_pHdr = nullptr;
    QWidget* m_pItm = nullptr;
    QTabWidget* m_pc1 = nullptr;
    QTabWidget* m_pc2 = nullptr;
    QStackedWidget* m_hdrStack = nullptr;
    QStackedWidget* m_itmStack = nullptr;
    DataGrid* m_hdrGrid = nullptr;
    DataGrid* m_itmGrid = nullptr;
    DataGrid* m_rHdrGrid = nullptr;
    DataGrid* m_rItmGrid = nullptr;
    DataGrid* m_sumAllGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_serGrid = nullptr;
    DataGrid* m_expertGrid = nullptr;
    DataGrid* m_allItemsGrid = nullptr;
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_searchIdDate = nullptr;
    QLineEdit* m_searchExpert = nullptr;
    QLineEdit* m_searchSer = nullptr;
    QLineEdit* m_onum = nullptr;
    QLabel* m_wait = nullptr;
    QLabel* m_rcHdr = nullptr;
    QLabel* m_rcItm = nullptr;
    QWidget* m_navigator = nullptr;
    QPushButton* m_refreshPer = nullptr;
    // Buttons are kept by string key, beside the individually named widget members.
    QHash<QString, QPushButton*> m_buttons;
    QMenu* m_menu = nullptr;
    QMenu* m_allItemsMenu = nullptr;
};

} // namespace kv

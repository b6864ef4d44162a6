#pragma once

#include "catalogue/internal/warehouserules.h"

#include <QDialog>
#include <QList>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;

// The stock document editor: one warehouse receipt or issue of a person, its
// header and goods rows, checked by the server as a whole before it is written.
class Twarehouses_ui_f : public QDialog {
    Q_OBJECT
public:
    explicit Twarehouses_ui_f(QWidget* parent = nullptr);
    ~Twarehouses_ui_f() override;

    void done(int result) override;

    DataSet* header() const { return m_hdrUi; }
    DataSet* items() const { return m_itmUi; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    QString optionFolder() const;
    QString optionPath() const;
    void readOptions();
    void configFile();

    void loadLookups();
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void reloadDocument();
    void kindCheck();
    void goodsSearch();
    void goodsSearchEnter();
    void chooseGoods();
    void stockAndPrice();
    void amountRule();
    void stockWarning();
    void insertItem();
    void saveItem();
    void cancelItem();
    void deleteItem();
    void openingStockFill();
    void setState(int state);
    // Posts a pending item row; an untouched new row is dropped instead. False
    // when the row could not be posted (the error is shown).
    bool settleItemRow();
    bool postHeader();
    void newItemRow();

    StockHeader headerValues() const;
    QList<StockItem> itemValues();
    void keepWrittenKeys(const StockCommitResult& result);

    std::unique_ptr<IniFile> m_options;
    bool m_searchOnChange = true;
    bool m_shownOnce = false;
    bool m_storedDocument = false; // a stored document was loaded (no stock warning)
    int m_cp = 0;
    QString m_np;

    DataSet* m_hdrUi = nullptr;  // CDS_HDR_UI
    DataSet* m_itmUi = nullptr;  // CDS_ITM_UI
    DataSet* m_hdr = nullptr;    // CDS_HDR
    DataSet* m_itm = nullptr;    // CDS_ITM
    DataSet* m_ser = nullptr;    // CDS_lookup_ser
    DataSet* m_wh = nullptr;     // CDS_lookup_n_wh
    DataSet* m_kind = nullptr;   // CDS_lookup_n_kind
    DataSet* m_unit = nullptr;   // CDS_lookup_n_unit
    DataSet* m_tools = nullptr;  // CDS_Ser_For_Tools_1557
    DataSet* m_price = nullptr;  // CDS_Ser_Cost_For_Tools
    FieldBinder* m_hdrBinder = nullptr;
    FieldBinder* m_itmBinder = nullptr;

    QWidget* m_itemPanel = nullptr;
    DataGrid* m_toolsGrid = nullptr;
    DataGrid* m_itemGrid = nullptr;
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_searchSer = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_cs = nullptr;
    QLineEdit* m_inum = nullptr;
    QLineEdit* m_onum = nullptr;
    QLineEdit* m_aCost = nullptr;
    QLineEdit* m_cost = nullptr;
    QLabel* m_input = nullptr;
    QLabel* m_output = nullptr;
    LookupCombo* m_whBox = nullptr;
    LookupCombo* m_kindBox = nullptr;
    LookupCombo* m_nsBox = nullptr;
    LookupCombo* m_unitBox = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_insertItm = nullptr;
    QPushButton* m_saveItm = nullptr;
    QPushButton* m_cancelItm = nullptr;
    QPushButton* m_deleteItm = nullptr;
    QMenu* m_menu = nullptr;
    QList<QWidget*> m_enterOrder;
};

} // namespace kv

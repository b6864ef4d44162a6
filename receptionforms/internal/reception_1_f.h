#pragma once

#include "core/ui/application.h"
#include "receptionforms/internal/singlelinerules.h"

#include <QHash>
#include <QWidget>

class QAbstractItemDelegate;
class QCheckBox;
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
class TableView;

// What the single-line reception keeps between its openings.
struct SingleLineState {
    int form_cp = 0;
    QString form_np;
    bool edit_mode = false;
    qint64 id_reception_to_edit = 0;
    int last_c_insura = 0, last_c_insura_sub = 0, last_cp_expert = 0, last_cp_technician = 0;
    int last_cc = 0, last_ccs = 0, last_cs = 0, last_c_kind = 0;
    double card_insura_p_person = 0;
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

    // the line
    void BB_InsertClick();
    void BB_updateClick();
    void BB_CancelClick();
    void BB_SaveClick();
    void BB_DeleteClick();
    void setIdle(bool idle);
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
    void refreshRow();
    QString rowText(const char* field) const;
    void setRow(const char* field, const QString& value);

    FirstShowLoad m_firstShow;
    SingleLineConfig m_config;
    bool m_canSeeMoney = false;
    bool m_closing = false;

    DataSet* m_row = nullptr;
    DataSet* m_detail = nullptr;
    DataSet* m_list = nullptr;
    DataSet* m_sum = nullptr;
    DataSet* m_serCost = nullptr;
    DataSet* m_defaultPer = nullptr;
    DataSet* m_pageTables[8] = {};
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
};

} // namespace kv

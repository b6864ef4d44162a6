#pragma once

#include "reception/internal/receptiontexts.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;
class TableView;
class ToothChartWidget;

// The reception editor: one reception's header and service rows, each row
// priced from the tariff, checked and added to the list, the whole reception
// checked and saved, reloaded and printed.
class Treception_0_ui_f : public QDialog {
    Q_OBJECT
public:
    explicit Treception_0_ui_f(QWidget* parent = nullptr);
    ~Treception_0_ui_f() override;

    void done(int result) override;

    // The loaded mark: 99999 once the window has finished showing and after
    // each save; 0 before and while a save runs.
    int loadedMark() const { return m_loadedMark; }

    // The window's tables, for the report and for tests.
    DataSet& headerTable() { return *m_hdr; }
    DataSet& rowTable() { return *m_itm; }
    DataSet& rowEditor() { return *m_ui; }

    // The routines other parts of the window (and tests) call.
    void Get_Row_Tariff();
    void Recompute_Row_Payable();
    void Read_Remaining_Ceiling();
    void Read_Slot_Usage();
    void Load_Service_List();
    void Load_Reception_Into_Editor();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // construction
    void buildTables();
    QWidget* buildHeaderPanel();
    QWidget* buildRowPanel();
    QWidget* buildLeftPanel();
    QWidget* buildMoneyPanel();
    void buildMenu();
    void holdPlaces();
    // `box`: a box of a kind of its own, made by the caller; a plain one otherwise.
    QLineEdit* edit(const char* name, const QString& hint, QWidget* parent, QLineEdit* box = nullptr);
    QLineEdit* bound(const char* name, const char* field, FieldBinder* binder, const QString& hint,
                     QWidget* parent, QLineEdit* box = nullptr);
    LookupCombo* lookup(const char* name, DataSet* list, const QString& key, const QString& display,
                        DataSet* record, const QString& field, QWidget* parent);
    QPushButton* button(const char* name, const QString& caption, const QString& hint, QWidget* parent);
    QWidget* control(const QString& name) const;

    // options and rights
    QString optionFolder() const;
    QString optionPath() const;
    void readOptions();
    void writeOptions();
    void applyFieldRights();
    void setReadOnly(const QString& control, bool readOnly);

    // show
    void formShow();
    void loadPersonCard(int cp);
    void Create_Lookup_Fields();
    void newRowDefaults(DataSet& editor);
    void headerExpertSet();
    void rowKeyChanged();
    void refreshEditors();
    void arrangeRowGrid();

    // header actions
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void N_ExitClick();
    bool headerEditing() const;
    bool hasUnsavedEdits() const;
    void setBrowsing();
    void setEditing();

    // rows
    void BB_Insert_Save_ITMClick();
    void Check_And_Add_Row();
    void addRowFromEditor();
    void BB_Cancel_ITMClick();
    void BB_Delete_ITM_Not_SaveClick();
    void DBG_R_itmDblClick();
    void Load_Row_Into_Editor();
    void Show_Insurer_Status();
    bool addMode() const;
    void buildTexts(bool withChecks);

    // pricing around the row editor
    void repriceIfReady();
    bool noChangeBeforeMoney() const;
    void moneyLeft();
    void shareLeft(int slot);
    void shareTyped(int slot, const QString& text);
    void percentBoxEnter(QLineEdit* box, const char* amountField, const char* nextControl);
    void franchiseBoxEnter();
    void showCeiling();
    void toothClicked();
    void insurerChosen();
    void subInsurerEntered();

    // searches
    void searchPersons();
    void takePersonFromGrid();
    void takePerson(int cp);
    void N_New_PersonClick();
    void expertSearchChanged(const QString& text);
    void takeExpert();
    void insurerSearchChanged(const QString& text);
    void takeInsurer();
    void serviceSearchChanged(const QString& text);
    void takeService();

    // other windows and reports
    void printTemplate(int index, int mode);
    void configFile();

    std::unique_ptr<IniFile> m_options;
    int m_loadedMark = 0;
    int m_cp = 0; // editor_cp: the person of this window's reception
    QString m_np; // editor_np
    int m_expertDefaultKind = 0;
    bool m_usePercentage = false;
    bool m_showCalculateResult = false;
    bool m_ceilingSelectShow = false;
    bool m_priceChangeInToothMode = false;
    bool m_closingChecked = false;
    EditedRow m_edited;
    QString m_allRowsText, m_headerCheckText, m_rowCheckText;

    DataSet* m_hdr = nullptr;       // CDS_R_hdr
    DataSet* m_itm = nullptr;       // CDS_R_itm
    DataSet* m_ui = nullptr;        // CDS_ITM_UI
    DataSet* m_loadedHdr = nullptr; // CDS_Hdr
    DataSet* m_loadedItm = nullptr; // CDS_Itm
    DataSet* m_card = nullptr;      // CDS_per_selected_detail
    DataSet* m_calc = nullptr;      // CDS_per_selected_detail_calculate
    DataSet* m_serLookup = nullptr; // CDS_Ser_lookup
    DataSet* m_ser = nullptr;       // CDS_ser
    DataSet* m_serCost = nullptr;   // CDS_Ser_Cost
    DataSet* m_remain = nullptr;    // CDS_remain_insura_ceiling
    DataSet* m_held = nullptr;      // CDS_2673
    DataSet* m_per = nullptr;       // CDS_per
    TableView* m_experts = nullptr;
    TableView* m_insurers = nullptr;
    TableView* m_subInsurers = nullptr;
    FieldBinder* m_hdrBinder = nullptr;
    FieldBinder* m_uiBinder = nullptr;
    bool m_settingUp = false;
    bool m_dying = false;
    bool m_moneyColumnsHidden = false;
    bool m_rowsChanged = false; // rows added or removed since the reception was started or saved

    QHash<QString, QPointer<QWidget>> m_controls;
    QList<LookupCombo*> m_combos;
    QMenu* m_menu = nullptr;
    QTabWidget* m_leftPages = nullptr;
    QWidget* m_leftPanel = nullptr;
    QWidget* m_calculatePanel = nullptr;
    QScrollArea* m_moneyScroll = nullptr;
    QWidget* m_rowPanel = nullptr;
    ToothChartWidget* m_chart = nullptr;
    DataGrid* m_rowGrid = nullptr;
    DataGrid* m_serGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_expertGrid = nullptr;
    DataGrid* m_insuraGrid = nullptr;
    DataGrid* m_cardGrid = nullptr;
    DataGrid* m_costGrid = nullptr;
    DataGrid* m_remainGrid = nullptr;
    QLabel* m_ceilingLabel = nullptr;
    QLineEdit* m_remainBox = nullptr;
    QCheckBox* m_noMoneyChange = nullptr;
};

} // namespace kv

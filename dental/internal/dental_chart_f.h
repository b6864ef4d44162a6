/*
 * Declares the dental chart window, a QWidget that holds the chosen person (m_cp, m_np), the state
 * of each chart button, the list settings and refresh timer, raw pointers to the DataSets and
 * lookup views it uses, and its controls. Public inline accessors give tests read-only access to
 * that state. The private build steps and handlers are grouped under persons, chart, entry
 * cascades and list. The rules for teeth and regions, the server parameter texts and the parsing
 * of settings come from dentalchartrules.h.
 */
#pragma once

#include "core/ui/application.h"
#include "dental/internal/dentalchartrules.h"

#include <QHash>
#include <QWidget>
#include <memory>

// Only pointers to these Qt and kv types appear here, so forward declarations are enough and code
// that includes this header does not pull in their headers.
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
class ReportDataSetRegistration;
class TableView;

// The dental chart: one person's records per tooth or jaw region, a new
// record for marked teeth or a region, the list of records and its transfer
// to reception.
class Tdental_chart_f : public QWidget {
    Q_OBJECT
public:
    explicit Tdental_chart_f(QWidget* parent = nullptr);
    // This is declared here and defined out of line so that
    // std::unique_ptr<ReportDataSetRegistration> deletes its object where that type is complete,
    // since this header only forward declares it.
    ~Tdental_chart_f() override;

    QSize sizeHint() const override;

    // What the window holds, for the tests.
    int chartCp() const { return m_cp; }
    bool insertMode() const { return m_insertMode; }
    // QHash::value yields a default-constructed ChartButtonState for an item with no stored entry,
    // and that default is Plain (0).
    ChartButtonState buttonState(const QString& item) const { return m_states.value(item); }
    QString lastHint() const { return m_lastHint; }
    QString chartSdate() const { return m_sdate; }
    QTimer* refreshTimer() const { return m_timer; }
    // These accessors return the raw members, which start as nullptr, so a caller must check them
    // before use.
    DataSet* records() const { return m_chart; }
    DataSet* entry() const { return m_entry; }
    DataSet* filterRecord() const { return m_filter; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopPanel();
    QWidget* buildChartPage();
    QWidget* buildPicture();
    QWidget* buildEntryPanel();
    QWidget* buildListPage();
    QWidget* buildDefaultPersonPanel();
    void buildMenu();
    void buildTables();
    void firstShow();

    // persons
    void searchPersons();
    void searchEnter();
    void choosePerson(DataSet& list, bool fromSearch);
    void loadPersonInsurer(bool reset);
    void loadDefaultPersons();
    void defaultListSwitched();
    void timerLeft();
    void applyTimerText(bool showBox);
    void newPerson();

    // chart
    void reloadChart();
    void showTeethState();
    void setButtonState(const QString& item, ChartButtonState state);
    void resetTeethGlyphs();
    void clearTeethSelection();
    void toothClicked(const QString& tooth);
    void regionClicked(const QString& region);
    void showHint(QWidget* button, const QString& text);
    void BB_InsertClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void deleteRecord();
    bool saveChartRecord(const QString& item);
    void setEntryButtons(bool entering);
    void hideEntry();

    // entry cascades
    void categoryClosed();
    void subCategoryEntered();
    void serviceEntered();
    void focusInto(QWidget* target);

    // list
    void markRow();
    void showMarked();
    void showRowsToSend();
    void showAll();
    void sendToReception();
    void insurerClosed();
    void subInsurerEntered();
    void openCeiling();
    void afterListLoad();
    void printChart(int item, int mode);

    int intOf(DataSet& table, const char* field) const;
    QWidget* control(const char* name) const;

    // form-level values
    int m_cp = 0;
    QString m_np;
    bool m_insertMode = false;
    int m_proposedExpert = 0, m_proposedTechnician = 0, m_proposedCc = 0, m_proposedCcs = 0, m_proposedCs = 0;
    QString m_picturePath;
    QString m_sdate;
    int m_cInsura = 0, m_cInsuraSub = 0;
    // This is keyed by the same item text that setButtonState and buttonState take. An absent key
    // reads as Plain.
    QHash<QString, ChartButtonState> m_states;
    QString m_lastHint;
    FirstShowLoad m_firstShow;
    // This starts at ChartListSettings' defaults: the default list is hidden and the timer text is
    // "20", which refreshIntervalMs turns into 20000 ms.
    ChartListSettings m_settings;

    // tables
    DataSet* m_entry = nullptr;   // CDS_Chart
    DataSet* m_filter = nullptr;  // CDS_Filter
    DataSet* m_chart = nullptr;   // CDS_Dental_Chart
    DataSet* m_serC = nullptr;    // CDS_Lookup_ser_c
    DataSet* m_serCs = nullptr;   // CDS_Lookup_ser_cs
    DataSet* m_ser = nullptr;     // CDS_Lookup_ser
    DataSet* m_kinds = nullptr;   // CDS_Lookup_Dental_Chart_kind
    DataSet* m_per = nullptr;     // CDS_per
    DataSet* m_defaultPer = nullptr; // CDS_Default_Per
    DataSet* m_perInsura = nullptr;  // CDS_per_insura
    TableView* m_tariffKinds = nullptr;
    TableView* m_experts = nullptr;
    TableView* m_technicians = nullptr;
    TableView* m_insurers = nullptr;
    TableView* m_subInsurers = nullptr;
    FieldBinder* m_entryBinder = nullptr;
    FieldBinder* m_listBinder = nullptr;
    FieldBinder* m_filterBinder = nullptr;
    // This is the only member the form holds through a smart pointer. It is destroyed with the
    // form, after the destructor body has run.
    std::unique_ptr<ReportDataSetRegistration> m_report;

    // controls
    QTabWidget* m_pages = nullptr;
    QWidget* m_picture = nullptr;
    QWidget* m_entryPanel = nullptr;
    QWidget* m_defaultPanel = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_defaultGrid = nullptr;
    DataGrid* m_listGrid = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_insurerText = nullptr;
    QLineEdit* m_timerBox = nullptr;
    QCheckBox* m_defaultSwitch = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_update = nullptr;
    LookupCombo* m_kindBox = nullptr;
    LookupCombo* m_ncBox = nullptr;
    LookupCombo* m_ncsBox = nullptr;
    LookupCombo* m_nsBox = nullptr;
    LookupCombo* m_insuraBox = nullptr;
    LookupCombo* m_insuraSubBox = nullptr;
    QMenu* m_menu = nullptr;
    QTimer* m_timer = nullptr;
    QHash<QWidget*, QWidget*> m_enterChain;
};

} // namespace kv

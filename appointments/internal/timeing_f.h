/*
 * Declares the appointment-book widget, a Qt QWidget subclass that holds its tables (days,
 * experts, slots, a working row, lists, settings tables and the 5506 table) as DataSet pointers
 * and hands them out through const getters. Its public methods are grouped by area: booking,
 * actions on one slot, lists and search, the settings tab, and the national exchange. Private
 * helpers build the layout, tabs and menus, and wrap writes that the user confirms first. Widget
 * pointers start as null in the class body. The option file and the report registrations are owned
 * through unique_ptr and are released with the widget.
 */
#pragma once

#include "appointments/internal/namedwidgets.h"
#include "appointments/internal/sepasrules.h"
#include "appointments/internal/timeingrules.h"
#include "ehealth/ehealth.h"

#include <QWidget>
#include <memory>

// Only pointers to these Qt classes appear below, so forward declarations are enough and their
// headers stay out of every file that includes this one.
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kv {

// The same holds for the project's own grid, data and report types, except that the unique_ptr
// members below make IniFile and ReportDataSetRegistration depend on where the destructor is
// defined.
class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;
class ReportDataSetRegistration;
class TableView;

// The appointment book: bookable days, the experts, the slots of one day and
// expert, booking, actions on one slot, lists and the slot search.
class Ttimeing_f : public QWidget {
    Q_OBJECT
public:
    // Being explicit stops a plain QWidget pointer from converting silently into this widget. When
    // a parent is given, Qt's object tree deletes this widget together with that parent.
    explicit Ttimeing_f(QWidget* parent = nullptr);
    // The destructor is declared here and defined elsewhere because m_option and the report
    // registrations are unique_ptrs to types that are only forward-declared. Their deleters must
    // be compiled where those types are complete.
    ~Ttimeing_f() override;

    QSize sizeHint() const override;

    // These getters return the stored pointers as they are. The table members have no in-class
    // initialiser, so the pointers are only valid once the constructor has assigned them.
    DataSet* days() const { return m_days; }
    DataSet* experts() const { return m_experts; }
    DataSet* slotTable() const { return m_slots; }
    DataSet* workingRow() const { return m_ui; }
    // Takes the same kind of int op as loadList, openListSlot and the keys stored in m_lists.
    DataSet* list(int op) const;

    // Reloads the slots of the current day and expert, and the showing list tabs.
    void Load_Slots();
    void Set_DBG_timeing_Columns();

    // Booking (the booking tab).
    void BB_New_TimeClick();
    void BB_SaveClick();
    void BB_Take_Time_Not_cpClick();
    void BB_Cancel_UIClick();
    void takeSlotFromGrid();
    void Take_Time();
    void insertChartSlot();
    void Search_Person_By_Text(bool enter);
    void Search_Person_By_Fields();
    void choosePerson();
    void newPerson();
    void editSlotPerson();
    void kindFilter();

    // Actions on one slot.
    void Delete_Timeing();
    void startDone();
    void finishDone();
    void removeArrival();
    void update_time_come_person();
    void recordExit();
    void cancelSlot();
    void moveSlot();
    void changeExpert();
    void setDayOffOn();

    // Lists, search and reports.
    void loadList(int op);
    void openListSlot(int op);
    void BB_SearchClick();
    void BB_CancelClick();
    void searchPersons(bool enter);
    void chooseSearchPerson();
    void printList(int list, int mode);
    void exportSlots();
    void loadGridConfig();
    void deleteGridConfig();
    void sendSms();
    void openPersonFile();
    void showPersonNotes();
    void newUser();

    // The settings tab: charts, the settings list, locks and clean-up.
    DataSet* criteria() const { return m_create; }
    DataSet* percentages() const { return m_percent; }
    void Load_3711_List();
    QString Build_Time_c_kind_Percentage() const;
    void BB_Create_TimeingClick();
    void BB_Create_Timeing_3726Click();
    void CB_Time_c_kind_percentageClick();
    void BB_timeing_expert_restrictionClick();
    void BB_Insert_LockClick();
    void BB_Select_LockClick();
    void BB_Delete_LockClick();
    void BitBtn2Click();
    void BB_Delete_All_Null_Timeing_PeriorClick();
    void BB_Delete_Null_Timeing_For_ExpertClick();
    void BitBtn1Click();

    // The national appointment exchange.
    DataSet* workTable() const { return m_5506; }
    QTimer* sepasTimer() const { return m_timerSepas; }
    NationalService::Handle serviceHandle() const { return m_srv; }
    void Load_Sepas_Time_Config();
    void Take_All_TQ_ID();
    void Take_One_TQ_ID();
    void behdasht_timeing_CIS_AddProviderScheduling();
    void Remove_All_TQ_ID();
    void Remove_One_TQ_ID();
    void Remove_All_TQ_ID_In_Sync();
    // Unlike the in_sync variant below, this one returns its outcome as a bool.
    bool behdasht_timeing_CIS_RemoveProviderScheduling();
    void behdasht_timeing_CIS_RemoveProviderScheduling_in_sync();
    void Sync_All_Procedure_For_Sepas(bool fromMenu);
    void Remove_All_TQ_ID_With_Select_Reason();
    void Take_All_Status();
    void Take_One_Status();
    void Expire_Booking_time();
    void behdasht_timeing_CIS_GetAppointments();
    void for_fix_param_behdasht_timeing_CIS_GetAppointments();
    void behdasht_timeing_CIS_GetRemovedAppointmentList();
    void behdasht_timeing_CIS_GetRemovedProviderSchedulingList();
    void behdasht_timeing_CIS_SetAppointmentStatus();

protected:
    // Qt calls showEvent every time the widget is shown, not only the first time.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Receives events only from objects this widget has been installed on as a filter. Returning
    // true stops the event from going any further.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyedAction(const QString& question, int op, bool withOne, const QString& success);
    void setChosenPerson(int cp, const QString& np);
    void buildLayout();
    QWidget* buildBookingTab();
    QWidget* buildSearchTab();
    void buildMenu();
    void readOptions();
    void writeOptions();
    void loadOnShow();
    void loadDays();
    void titleDays();
    void prepareWorkingRow();
    void moveDays(int rows);
    void findDay(const QString& text);
    void filterExperts(const QString& text);
    void positionOn(const QString& day, const QString& expert, int key);
    void workingRowExpertFromGrid();
    // Returns a SlotValues copy, the same type that m_taken holds.
    SlotValues workingSlot() const;
    void toIdle();
    void buildSettingsTab(QWidget* page);
    void buildSepasMenu();
    void Init_Create_Timeing();
    void setupSepas();
    QString chartConfirmation(const QString& countLabel) const;
    void chartDone();
    void showLocks();
    // A write the user confirms first; true when the server took it.
    bool confirmedWrite(const QString& question, int op, const QString& param);
    // Returns bool like confirmedWrite, whereas cleanup below returns nothing.
    bool lockAction(const QString& question, int op, const QString& param);
    void cleanup(const QString& question, int op, const QString& param);
    bool slotGridChosen();
    bool settingsTabShowing(bool needsService, bool needsReason);
    void publishRows(const QString& driver);
    void recordAppointments(const RPersonAppointmentVOArray& list, bool interactive);
    // start and end are passed by non-const reference, so the chosen range can be written back
    // into the caller's variables.
    bool askRemovedRange(const QString& title, RDO_DATE_TIME& start, RDO_DATE_TIME& end);
    void reportRefusedBlocks();
    // Asks the service to withdraw the selected block; the error, empty when the service said yes.
    QString withdrawSelectedBlock(const QString& routine, Coded& reason);
    // Posts a block's new state and reloads the slots when the server took it.
    void recordThenReload(int op, const QStringList& values);
    // Reads the national status of every 5506 row that has a tracking id, then reloads the slots.
    void readStatusesOfRows();
    bool slotAction(const QString& question, int op, const QString& param, const QString& success);
    void listTabShown(int index);
    void mainTabShown(int index);
    void serviceSearch(QLineEdit* box, DataGrid* grid, TableView* view, const QRect& area);
    void chooseService(DataGrid* grid, TableView* view, DataSet* record, QLineEdit* box, QWidget* next);
    void chooseSearchExpert();
    void timeColon(QLineEdit* box);
    QString currentDay() const;
    QString currentExpert() const;
    QString userCode() const;

    // Unlike the widget pointers further down, these table pointers have no default member
    // initialiser. Reading them before the constructor assigns them is undefined.
    DataSet* m_days;
    DataSet* m_experts;
    DataSet* m_slots;
    DataSet* m_ui;
    DataSet* m_per;
    // Each entry pairs an int key with a list table. m_listGrids keeps that key's grid under the
    // same kind of int.
    QList<QPair<int, DataSet*>> m_lists;
    QList<QPair<int, DataGrid*>> m_listGrids;
    DataSet* m_status402;
    DataSet* m_specialty255;
    DataSet* m_reasonRemove401;
    TableView* m_serBooking;
    TableView* m_serSearch;
    TableView* m_expertSearch;
    // The binders start null, like the widgets below.
    FieldBinder* m_uiBinder = nullptr;
    FieldBinder* m_filterBinder = nullptr;

    // Every widget pointer starts as nullptr, so code that can run before the layout exists is
    // able to test them.
    QTabWidget* m_pages1 = nullptr;
    QTabWidget* m_pages2 = nullptr;
    QTabWidget* m_pages3 = nullptr;
    QWidget* m_panelSearchTime = nullptr;
    QWidget* m_panelBottom = nullptr;
    DataGrid* m_dayGrid = nullptr;
    DataGrid* m_expertGrid = nullptr;
    DataGrid* m_slotGrid = nullptr;
    DataGrid* m_perUiGrid = nullptr;
    DataGrid* m_ser2Grid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_serGrid = nullptr;
    DataGrid* m_expertSGrid = nullptr;
    QLineEdit* m_searchDay = nullptr;
    QLineEdit* m_searchExpert = nullptr;
    QLineEdit* m_searchPerUi = nullptr;
    QLineEdit* m_selectedCpUi = nullptr;
    QLineEdit* m_selectedNpUi = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_stime = nullptr;
    QLineEdit* m_etime = nullptr;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_descr = nullptr;
    QLineEdit* m_searchSer2 = nullptr;
    // The {} initialiser sets all six entries to nullptr. m_filterTimes and m_flags are likewise
    // all null, and m_tabSwitch is all false.
    QLineEdit* m_fields[6] = {};
    QLineEdit* m_searchSer = nullptr;
    QLineEdit* m_searchExpertS = nullptr;
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_filterTimes[4] = {};
    LookupCombo* m_kind = nullptr;
    LookupCombo* m_serUi = nullptr;
    LookupCombo* m_expertUi = nullptr;
    LookupCombo* m_statusUi = nullptr;
    LookupCombo* m_insura = nullptr;
    LookupCombo* m_serS = nullptr;
    LookupCombo* m_nr = nullptr;
    LookupCombo* m_expertS = nullptr;
    // The settings tab.
    DataSet* m_create;
    DataSet* m_percent;
    DataSet* m_3711;
    DataSet* m_locks;
    DataSet* m_5506;
    FieldBinder* m_createBinder = nullptr;
    // The QList holds plain pointers and deletes nothing when it is cleared or destroyed.
    QList<LookupCombo*> m_createCombos;
    QWidget* m_settingsTab = nullptr;
    DataGrid* m_grid3711 = nullptr;
    DataGrid* m_grid3754 = nullptr;
    DataGrid* m_grid5505 = nullptr;
    QCheckBox* m_percentCheck = nullptr;
    QPushButton* m_chartB = nullptr;
    QLineEdit* m_createExpertEdit = nullptr;
    QLineEdit* m_createServiceEdit = nullptr;
    QLineEdit* m_createReasonEdit = nullptr;
    // The national side.
    QMenu* m_sepasMenu = nullptr;
    QTimer* m_timerSepas = nullptr;
    // The handle is initialised from nullptr, so it is pointer-like, and null means no service
    // handle has been set yet.
    NationalService::Handle m_srv = nullptr;
    // Starts false.
    bool m_syncRunning = false;
    bool m_timerRun = false;         // the run under way was started by the timer
    QStringList m_refusedBlocks;     // slots whose tracking id the server did not record
    QPushButton* m_newTime = nullptr;
    QPushButton* m_save = nullptr;
    QCheckBox* m_active = nullptr;
    QCheckBox* m_flags[9] = {};
    QLabel* m_rc = nullptr;
    QMenu* m_menu = nullptr;

    // Owned here and destroyed automatically after the destructor body runs. m_reportLists holds
    // three separately owned registrations.
    std::unique_ptr<IniFile> m_option;
    std::unique_ptr<ReportDataSetRegistration> m_reportSlots;
    std::unique_ptr<ReportDataSetRegistration> m_reportLists[3];
    // These option flags all start false until something sets them.
    bool m_showPersonOnTimeC = false;
    bool m_checkCeiling = false;
    bool m_searchPerOnChange = false;
    // One flag per index, five in all, every one false at the start.
    bool m_tabSwitch[5] = {};
    bool m_shownOnce = false;
    bool m_quiet = false; // positioning several tables: one reload at the end
    SlotValues m_taken;   // the slot as it was taken into the working row
};

} // namespace kv

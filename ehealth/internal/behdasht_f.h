#pragma once

#include "ehealth/ehealth.h"
#include "ehealth/internal/prescriptionrules.h"

#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class ReferralHandOff;
class FieldBinder;
class IniFile;
class LookupCombo;

// A coded column of a row list and the list that names it.
struct RowLookup {
    int operation;
    const char* table;
    const char* keyColumn; // in the list
    const char* nameColumn;
    const char* keyField; // in the rows
    const char* lookupField;
    const char* box;
};

// The national e-health exchange window: the patient, the inquiries of the national service, the
// health identifiers, the coded lists of the message header, the sent-message lists and the
// appointment tab. It owns one service handle, loaded when it is made and unloaded when it closes.
class T_1063_behdasht_f : public QWidget {
    Q_OBJECT
public:
    explicit T_1063_behdasht_f(QWidget* parent = nullptr);
    ~T_1063_behdasht_f() override;

    QSize sizeHint() const override;
    NationalService::Handle serviceHandle() const { return m_srv; }

    // Routines other tabs use.
    void Active_CDS_And_Lookup_Referral();
    int Record_Referral_Message();
    void Active_CDS_And_Lookup_Dental();
    int Record_Dental_Case();
    void Active_CDS_Time();
    int Record_Time_Send();
    void Setup_Drug_Tab();
    int Record_Medication_Prescription();

    // The drug tab's tables, which the compound-medicine dialog edits.
    struct DrugTables {
        DataSet* drugs = nullptr;     // CDS_Drug
        DataSet* itemEntry = nullptr; // CDS_Drug_ITM_UI
        DataSet* items = nullptr;     // CDS_Drug_ITM
        DataSet* drugList = nullptr;  // CDS_1833_Druge
        DataSet* roles = nullptr;     // CDS_1859_Drug_Role
    };
    DrugTables drugTables() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildPersonPage();
    QWidget* buildHeaderPanel();
    QWidget* buildInquiryPanel();
    QWidget* buildSentListPage(int operation, const QString& table, const char* grid, const char* refresh, int width);
    QWidget* buildReferralTab();
    QWidget* buildDeductionTab();
    QWidget* buildDefaultIdTab();
    QWidget* buildAppointmentTab();
    QWidget* buildTestTab();
    QWidget* buildDrugTab();
    DataSet* codedList(int operation, const QString& table);
    void loadCodedList(int operation);
    void searchList(int operation, const QString& typed, const QString& codeColumn, const QString& nameColumn,
                    const char* lookupBox, bool nameOrCode = false);
    void BB_Insert_DrugClick();
    void BB_Del_drugClick();
    void BB_Insert_DrugListClick();
    void Send_Medication_Prescription();
    void BB_Save_DrugClick();
    void BB_Combined_medicineClick();
    void resetDrugEntry();
    void takeResult(const RResultVO& result);
    // The identifier a message was sent under becomes the default one a correction names.
    void takeSentIdentifier(const RDO_IDENTIFIER& shebad);
    // The send's error text and the result the default IDs now hold.
    void logResult(const QString& error);
    // Identity, insurance, HID and the person read that every prescription send starts with; the
    // clinical cases check the identifiers they name themselves.
    bool prepareSend(bool checkIdentity = true);
    void logLines(const QStringList& lines);
    // Runs a message builder; the lines it logged are written out when it refuses, too.
    void buildLogged(const QStringList& log, const std::function<void()>& build);

    // An entry row copied into a row list, the boxes that edit it and the grid that shows the list.
    struct EntryRows {
        DataSet* entry = nullptr;
        DataSet* rows = nullptr;
        FieldBinder* binder = nullptr;
        QList<LookupCombo*> lookups;
        DataGrid* grid = nullptr;
        QLineEdit* search = nullptr;
    };
    // The imaging and laboratory tabs.
    struct RowTab : EntryRows {
        QCheckBox* correction = nullptr;
        QList<QLineEdit*> boxes;
        QList<QPushButton*> buttons;
        QString quantityColumn = QStringLiteral("tedad");
        QTabWidget* pages = nullptr; // the entry page and its sent list, when it has one
    };
    QWidget* buildImagingTab();
    QWidget* buildLaboratoryTab();
    QWidget* buildRowTab(RowTab& tab, const QList<RowLookup>& lookups, const QList<std::pair<const char*, QString>>& boxes,
                         const char* search, const char* grid, const QList<std::pair<const char*, QString>>& buttons,
                         const char* correction, const QString& correctionCaption);
    void setupRowTab(RowTab& tab, const QList<RowLookup>& lookups, const QList<std::pair<const char*, int>>& columns,
                     const QList<std::pair<const char*, QString>>& shown);
    void resetRowEntry(RowTab& tab, bool all);
    void insertRow(RowTab& tab, const QString& question, const RequiredValue& required, int listOperation,
                   const QStringList& copied);
    void deleteRow(RowTab& tab, const QString& question, int listOperation);
    // The send button of a row tab: set up, refuse an empty list, ask, send.
    void connectSend(RowTab& tab, std::function<void()> setup, const QString& empty, const QString& question,
                     std::function<void()> send);
public:
    void Setup_Imaging_Tab();
    void Setup_Laboratory_Tab();
private:
    void Send_Imaging_Prescription();
    void Send_Laboratory_Prescription();
    QWidget* buildBillTab();
    QWidget* buildDeathTab();
    void Send_Death_Certificate();
    // False when the server refused the certificate's header.
    bool behdasht_CIS_SaveDeathCertificate_Insert_DB();

public:
    void Setup_Bill_Tab();
    int Record_Patient_Bill();
    void Setup_Death_Tab();
private:
    void Send_Patient_Bill();
    int Mark_Patient_Bill_Sent(int headerKey);
    // The ordered drugs of the referral and dental tabs.
    struct OrderedDrugs : EntryRows {
        bool genericNameDefault = false; // the dental entry row starts its generic name as "DrugGenericName"
    };
public:
    // An entry page of controls bound to one row.
    struct EntryControl {
        enum Kind { Edit, Money, Lookup, Units, Check };
        const char* column; // the bound column; for a lookup, its name field
        QString label;
        Kind kind = Edit;
        QStringList items = {};
        const char* name = nullptr; // the control's own name, where it has one
    };

    // A search box over a coded list: what is typed narrows the list and opens the lookup box.
    struct ListSearchBox {
        const char* name;
        QString placeholder;
        int operation;
        const char* codeColumn;
        const char* nameColumn;
        const char* lookupBox;
    };

private:
    // Controls are named DBE_, DBCB_, DBChB_ or DBLCB_, then `names`, then their column.
    QWidget* buildEntryPage(const QString& names, DataSet* row, FieldBinder* binder, QList<LookupCombo*>& combos,
                            const QList<RowLookup>& lookups, const QList<EntryControl>& controls, int perRow = 3);
    // `names` names the page's boxes as buildEntryPage does; `boxes` are the drug, frequency and route
    // lookup boxes, then the frequency and route search boxes.
    QWidget* buildOrderedDrugsPage(OrderedDrugs& drugs, const QString& names, const char* search,
                                   const char* grid, const QList<const char*>& boxes, const char* insert,
                                   const char* remove);
    // A page with a search box above its form.
    QWidget* searchedPage(QWidget* form, const ListSearchBox& box);
    static ListSearchBox drugSearch(const char* name, const char* lookupBox);
    void setupOrderedDrugs(OrderedDrugs& drugs);
    void resetOrderedDrugEntry(OrderedDrugs& drugs);
    void insertOrderedDrug(OrderedDrugs& drugs);
    void deleteOrderedDrug(OrderedDrugs& drugs);
    void addLookupFields(DataSet& table, const QList<RowLookup>& lookups);

    // The referral tab.
    void BB_CIS_ReferPatientRecordClick();
    void ReferPatientRecord();
    void referralAnswered(const QString& answer, const QString& error);
    void setReferralSending(bool sending);
    void BB_Save_ReferPatientRecordClick();
    void BB_GetReferralPatientRecordClick();
    void GetReferralPatientRecord(const QString& issuer, const QString& assigner, const QString& id,
                                  const QString& type);
    void Send_Referral_Feedback();
    void BB_GetFeedbackPatienRecordClick();
    void Fetch_Feedback_Patient_Record(const QString& issuer, const QString& assigner, const QString& id,
                                       const QString& type);
    void showReferralSendList();
    // The identifiers a clinical case names; the message for the first one missing.
    QString caseRefusal(std::initializer_list<std::pair<const char*, QString>> keys);

    // The dental tab.
    QWidget* buildDentalTab();
    void BB_CIS_SaveDentalCaseClick();
    void Send_Dental_Case();
    void BB_SavaDB_SaveDentalCaseClick();

    // The test bench.
    void benchAnswer(const QString& error, const std::function<QString()>& dump);
    void benchButton(const char* name);

    void readSettings();
    void applyTabSettings();
    void Active_CDS_And_Lookup_Behdasht();
    void loadService();
    void reloadService();
    void configFile();
    void tabShown(int index);

    // Patient and inquiries.
    void E_Search_perExit();
    void E_year_of_birthExit();
    void takeNationalCode(const QString& code);
    void CB_Default_ListClick();
    void DBG_1832DblClick();
    bool refuseWithoutPatient();
    std::optional<NationalIdentity> facilityIdentity();
    bool checkPerson();
    bool checkInsurance();
    bool requestHid();
    void BB_Check_SeverClick();
    void GetHIDurgent();
    void takeHidBoxes();
    void BB_CIS_EliminateHIDClick();
    void BB_CIS_UpdateHIDClick();
    void EliminateHID(const QString& issuer, const QString& assigner, const QString& id, const QString& type);
    void UpdateHID(const QString& issuer, const QString& assigner, const QString& id, const QString& type);
    void BB_CIS_VerifyHIDStatusClick();
    void BB_select_Defualt_IDClick();
    void BB_GetInsurerReimbursementClick();
    void Fetch_Insurer_Reimbursement(const QString& issuer, const QString& assigner, const QString& id,
                                     const QString& type);
    void BB_CIS_GenerateBatchHIDClick();
    void Reserve_Batch_HID();
    void E_Search_DiagnosisChange(const QString& text);
    void refreshSentList(int operation);
    // Opens a list grid's table and gives its columns their titles and one width.
    void loadListGrid(DataGrid& grid, int operation, const QString& param, int columnWidth, bool toFirstRow = true);
    void sentListDblClick(int operation);
    void showDefaultIds();

    // Appointment tab.
    void refreshTimeList();
    void refreshSendTimeList();
    bool fillFromSlot();
    void BB_Take_QIDClick();
    void DBG_5502DblClick();
    void DBG_5518DblClick();
    void BB_AddProviderScheduling1Click();
    void Add_Provider_Scheduling();
    void BB_RemoveProviderSchedulingClick();
    void Remove_Provider_Scheduling();
    void Get_Provider_Scheduling();
    void Get_Removed_Provider_Scheduling_List();
    void takeSelectedTqId();
    void Set_Appointment();
    void Set_Appointment_Status();
    void Get_Appointment_Status();
    void Remove_Appointment();
    void Get_Removed_Appointment_List();
    void Get_Appointments();
    void fillEditorProvider(RHealthcareProviderVO& provider, const QString& fixedSpecialtyName);
    void fillEditorUnit(RHealthOrganizationUnitVO& unit);
    QString specialtyName(const QString& code, const QString& fallback);

    // Runs a handler, showing an unexpected failure in the error box.
    void guarded(const std::function<void()>& handler);
    QString timeValue(const char* column) const;

    NationalService::Handle m_srv = nullptr;
    std::unique_ptr<IniFile> m_sizeFile;
    bool m_shownOnce = false;
    bool m_sizeFileFound = false;
    bool m_closing = false;
    // The last person check's answer: the patient an appointment is booked for.
    struct CheckedPerson {
        QString firstName, lastName, nationalCode, genderCode, genderValue;
        quint16 year = 0;
        quint8 month = 0, day = 0;
    };
    std::optional<CheckedPerson> m_checkedPerson;

    QTabWidget* m_page0 = nullptr;
    QTabWidget* m_page1 = nullptr;
    QTabWidget* m_timeTabs = nullptr;
    QMenu* m_popup = nullptr;
    QLineEdit* m_nid = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_selectedPerson = nullptr;
    QCheckBox* m_defaultList = nullptr;
    QWidget* m_defaultListPanel = nullptr;
    QPushButton* m_checkServer = nullptr;
    QLineEdit *m_eType = nullptr, *m_eHid = nullptr, *m_eAssigner = nullptr, *m_eIssuer = nullptr;
    QLineEdit* m_defaultBoxes[7] = {};
    QLineEdit* m_kosoratBoxes[4] = {};
    QPlainTextEdit* m_kosorat = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QCheckBox* m_sepas = nullptr;
    QLineEdit* m_selectedTq = nullptr;
    QPushButton* m_addScheduling = nullptr;
    QLineEdit* m_searchDiagnosis = nullptr;

    DataSet* m_hdr = nullptr;
    DataSet* m_checkPerson = nullptr;
    DataSet* m_checkInsura = nullptr;
    DataSet* m_takeNumber = nullptr;
    DataSet* m_defaultPersons = nullptr;
    QHash<int, DataSet*> m_lists;         // the coded lists by operation
    QSet<int> m_listsAsked;
    QHash<int, DataSet*> m_sentLists;     // 5418, 5488, 5538, 5578
    QHash<int, DataGrid*> m_sentGrids;
    QList<LookupCombo*> m_headerLookups;
    FieldBinder* m_hdrBinder = nullptr;
    DataSet* m_time = nullptr; // CDS_Time
    FieldBinder* m_timeBinder = nullptr;
    QWidget* m_timeEditor = nullptr;
    DataSet* m_timeList = nullptr;     // CDS_5502_Time_List
    DataSet* m_sendTimeList = nullptr; // CDS_5518_gov_time_hdr_list
    DataSet* m_oneTime = nullptr;      // CDS_5503_One_Time
    DataGrid* m_timeGrid = nullptr;
    DataGrid* m_sendTimeGrid = nullptr;
    DataGrid* m_defaultGrid = nullptr;
    // The drug tab.
    DataSet* m_drugEntry = nullptr; // CDS_Drug_UI
    DataSet* m_drugs = nullptr;     // CDS_Drug
    DataSet* m_itemEntry = nullptr; // CDS_Drug_ITM_UI
    DataSet* m_items = nullptr;     // CDS_Drug_ITM
    DataSet* m_person = nullptr;    // CDS_per_1831
    FieldBinder* m_drugBinder = nullptr;
    QList<LookupCombo*> m_drugLookups;
    DataGrid* m_drugGrid = nullptr;
    QTabWidget* m_drugTabs = nullptr;
    QLineEdit* m_searchDrug = nullptr;
    QCheckBox* m_drugCorrection = nullptr;
    RowTab m_imaging;
    RowTab m_laboratory;
    RowTab m_bill;
    DataSet* m_billGroups = nullptr; // CDS_5430_SG
    DataSet* m_billTotal = nullptr;  // CDS_5431_SUM
    RowTab m_causes;                 // CDS_CauseOfDeath_UI, CDS_CauseOfDeath
    // The referral tab.
    QTabWidget* m_referralPages = nullptr;
    DataSet* m_referral = nullptr; // CDS_Referr
    FieldBinder* m_referralBinder = nullptr;
    QList<LookupCombo*> m_referralLookups;
    OrderedDrugs m_referralDrugs; // CDS_R_DrugeOrdered_UI, CDS_R_DrugeOrdered
    QCheckBox* m_referralCorrection = nullptr;
    QCheckBox* m_feedbackCorrection = nullptr;
    QList<QPushButton*> m_referralSends;
    ReferralHandOff* m_handOff = nullptr;
    // The dental tab.
    QTabWidget* m_dentalPages = nullptr;
    DataSet* m_dental = nullptr;   // CDS_Den
    DataSet* m_dentalHistory = nullptr; // CDS_Den_DH
    FieldBinder* m_dentalBinder = nullptr;
    QList<LookupCombo*> m_dentalLookups;
    OrderedDrugs m_dentalDrugs; // CDS_Den_Drug_UI, CDS_Den_Drug
    QCheckBox* m_dentalCorrection = nullptr;
    DataSet* m_death = nullptr;      // CDS_Death
    FieldBinder* m_deathBinder = nullptr;
    QList<LookupCombo*> m_deathLookups;
};

} // namespace kv

/*
 * Declares the cheque register window and the process-wide ChequeState that chequeState() hands
 * out by reference. The window edits one cheque at a time in m_edit through m_binder, and edits
 * follow-up notes the same way in m_noteEdit through m_noteBinder. It shows lists in m_list,
 * m_sum, m_per, m_receivers and nine status data sets. m_editId, m_editMode and m_editNoteId hold
 * what a save must update, and m_noteCheque holds the cheque a new note is attached to. Besides
 * construction, BB_InsertClick is the only public entry point.
 */
#pragma once

#include "core/ui/application.h"

#include "finance/internal/depositrules.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;
class PersonBoxes;
class ReportDataSetRegistration;
struct PaymentHandOff;

// What the cheque register keeps for the rest of the program run: its person
// and its tab switches. Tests start from a clean state.
struct ChequeState {
    int cp = 0;
    QString np;
    // Every one of the eleven tabs starts shown. This matches the eleven built-in captions of
    // chequeTabCaption.
    bool tabShown[11] = {true, true, true, true, true, true, true, true, true, true, true};
    // All eleven captions start empty.
    QString tabCaption[11];
    bool searchSwitch = false;
};
ChequeState& chequeState();

// The cheque register with its states, follow-up notes and status lists.
class Tcheque_f : public QWidget {
    Q_OBJECT
public:
    explicit Tcheque_f(QWidget* parent = nullptr);
    ~Tcheque_f() override;

    void BB_InsertClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEditorPage();
    QWidget* buildNotesPage();
    void buildMenu();
    void readOptions();
    void writeOptions();
    void tabShown(int index);

    void handOffArrived(const QString& formClass);
    void takeHandOff(const PaymentHandOff& handOff, bool fresh);
    void setPerson(int cp, const QString& np);
    void Load_Person_Cheques(int cp);
    void decorateList();
    void decorateSums();
    void loadDay(int listOperation, int sumOperation, const QString& day);
    void dayList(int listOperation, int sumOperation);
    void Search_Cheques();
    void searchPersons(bool atBankBox);
    void choosePerson();
    void rowToEditor();
    void setEntering(bool on, bool searchToo);
    void saveEnding();

    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void BB_DelClick();
    void BB_peymentClick();
    void stateOperation(int item);

    void loadNotes(const QString& chequeId);
    void BB_Insert_2Click();
    void noteToEditor();
    void BB_Update_2Click();
    void BB_Save_2Click();
    void BB_Cancel_2Click();
    void BB_Delete_2Click();

    // Held by unique_ptr, so the options file lives exactly as long as the window.
    std::unique_ptr<IniFile> m_options;
    int m_editId = 0;       // edit_id_cheque
    bool m_editMode = false; // cheque_edit_mode
    int m_editNoteId = 0;   // edit_id_follow_up
    QString m_noteCheque;   // the cheque a new note was begun on
    // Carries values that an insert can pick up for a new record.
    PendingPayment m_pending;
    FirstShowLoad m_firstShow;

    DataSet* m_edit = nullptr;      // CDS_cheque
    DataSet* m_list = nullptr;      // CDS_cheque_List
    DataSet* m_sum = nullptr;       // CDS_Sum
    DataSet* m_per = nullptr;       // CDS_per
    DataSet* m_receivers = nullptr; // CDS_cash_user_2721
    DataSet* m_noteEdit = nullptr;  // CDS_cheque_follow_ups_UI_2694
    DataSet* m_notes = nullptr;     // CDS_cheque_follow_ups_2694
    // Zero-initialised. Entry i pairs with m_statusGrids[i], so both arrays must keep the same
    // length of nine.
    DataSet* m_status[9] = {};      // CDS_4802 .. CDS_4810
    FieldBinder* m_binder = nullptr;
    FieldBinder* m_noteBinder = nullptr;
    // Owned by the window, so the registration is released when the window is destroyed.
    std::unique_ptr<ReportDataSetRegistration> m_report;

    QTabWidget* m_pages = nullptr;
    QWidget* m_editorPanel = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_sumGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_noteGrid = nullptr;
    // Each grid at index i shows m_status[i].
    DataGrid* m_statusGrids[9] = {};
    QMenu* m_menu = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    PersonBoxes* m_person = nullptr;
    QLineEdit* m_payment = nullptr;
    QLineEdit* m_dueDate = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_accnu = nullptr;
    QLineEdit* m_descr = nullptr;
    QLineEdit* m_fdate = nullptr;
    QLineEdit* m_tdate = nullptr;
    QLineEdit* m_fprice = nullptr;
    QLineEdit* m_tprice = nullptr;
    QLineEdit* m_detail = nullptr;
    QLineEdit* m_noteDate = nullptr;
    QLineEdit* m_noteText = nullptr;
    LookupCombo* m_bankBox = nullptr;
    LookupCombo* m_followBox = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_insert2 = nullptr;
    QPushButton* m_update2 = nullptr;
    QPushButton* m_save2 = nullptr;
    QPushButton* m_cancel2 = nullptr;
    QPushButton* m_delete2 = nullptr;
};

} // namespace kv

#pragma once

#include "core/ui/application.h"
#include "receptionforms/internal/receptionallrules.h"

#include <QHash>
#include <QWidget>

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
class LookupCombo;

// What the window keeps between its openings: the chosen person and the
// header opened or saved last, and the results of the last write pass.
struct ReceptionAllState {
    int cp = 0;
    QString np;
    qint64 id_hdr = 0;
    qint64 hdr_result = 0;
    qint64 itm_result = 0;
};
ReceptionAllState& receptionAllState();

// The general reception: one header of a person with its service rows, each
// priced from the tariff under the insurer ceiling, checked and then written;
// three lists reopen a saved header.
class Treception_all_f : public QWidget {
    Q_OBJECT
public:
    explicit Treception_all_f(QWidget* parent = nullptr);
    ~Treception_all_f() override;

    QSize sizeHint() const override;

    DataSet* header() const { return m_hdr; }
    DataSet* rows() const { return m_itm; }
    DataSet* editor() const { return m_ui; }
    const KeptCeiling& keptCeiling() const { return m_ceiling; }

    // Reopens a saved header in the editor page.
    void Open_HDR_For_Update(qint64 idHdr);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTables();
    QWidget* buildEditorPage();
    QWidget* buildRowEditor();
    QWidget* buildHeaderFields();
    LookupCombo* lookup(QWidget* panel, const char* name, const QString& list, const char* key,
                        const char* shown, DataSet* record, const char* field, QList<LookupCombo*>& kept);
    void buildMenu();
    void Load_Reception_All_Lookups();

    // the person
    void searchPersons();
    void nameEnter();
    void pickPerson();
    void forgetCeiling();

    // the header and its rows
    void New_Insert_HDR();
    void priceRow();
    void Get_Remain_Insura_Ceiling();
    void Get_ITM_Ser_Cost();
    void Insert_Update_ITM();
    void deleteUnsavedRow();
    void cancelEditorRow();
    void Check_And_Write_HDR_ITM();
    bool Check_HDR_ITM();
    void Write_HDR_ITM();
    // keepUnstored: after a partial write, the rows not stored yet stay for the next save.
    void Load_HDR_ITM(qint64 key, bool keepUnstored = false);
    void BB_UpdateClick();
    void showList(int page);
    void setButtons(bool editing);
    void refreshEditor();

    QString headerText(const char* field) const;
    QString editorText(const char* field) const;

    FirstShowLoad m_firstShow;
    KeptCeiling m_ceiling;
    bool m_closing = false;
    bool m_countEdited = false;

    DataSet* m_hdr = nullptr;
    DataSet* m_ui = nullptr;
    DataSet* m_itm = nullptr;
    QHash<QString, DataSet*> m_lists;
    DataSet* m_per = nullptr;
    DataSet* m_per4316 = nullptr;
    DataSet* m_remain = nullptr;
    DataSet* m_serCost = nullptr;
    DataSet* m_loadedHdr = nullptr;
    DataSet* m_loadedItm = nullptr;
    DataSet* m_listTables[3] = {};

    FieldBinder* m_hdrBinder = nullptr;
    FieldBinder* m_uiBinder = nullptr;
    QList<LookupCombo*> m_editorCombos;
    QList<LookupCombo*> m_headerCombos;

    QTabWidget* m_page0 = nullptr;
    QTabWidget* m_page1 = nullptr;
    QTabWidget* m_page2 = nullptr;
    DataGrid* m_itmGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_detailsGrid = nullptr;
    DataGrid* m_hdrGrid = nullptr;
    DataGrid* m_serGrid = nullptr;
    DataGrid* m_listGrids[3] = {};
    QLineEdit* m_cpBox = nullptr;
    QLineEdit* m_npBox = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_npExpert = nullptr;
    QLineEdit* m_cs = nullptr;
    QLineEdit* m_onum = nullptr;
    QLineEdit* m_lnum = nullptr;
    QLineEdit* m_remainBox = nullptr;
    QLabel* m_ceilingLabel = nullptr;
    LookupCombo* m_nsBox = nullptr;
    QWidget* m_moneyPanel = nullptr;
    QWidget* m_paymentPanel = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_update = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kv

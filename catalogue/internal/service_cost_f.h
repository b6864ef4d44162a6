#pragma once

#include <QDialog>
#include <QList>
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
class TableView;
struct TariffRunValues;

// The tariff-operations window: insurers, experts and services marked in three
// lists, then one server-listed tariff operation or one of four bulk commands
// run over the marks with the typed factors; beside them the tariff list of the
// current insurer and expert, whose current row can be edited with its payable
// amount and saved.
class Tservice_cost_f : public QDialog {
    Q_OBJECT
public:
    explicit Tservice_cost_f(QWidget* parent = nullptr);
    ~Tservice_cost_f() override;

    void done(int result) override;

    void BitBtn1Click(); // load the tariff list
    void BB_OKClick();   // run the listed operation
    void MN_DeleteClick();
    void N5Click();
    void Mn_Insert_AlllClick();
    void N_Delete_AllClick();
    void MN_ConfigClick();
    void BB_UpdateClick();
    void BB_SaveClick();
    void BB_CancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPage(QWidget* page);
    QWidget* buildEditStrip(QWidget* parent);
    DataGrid* makeGrid(const char* name, DataSet* table, const QColor& colour, QWidget* parent);
    QLineEdit* makeBox(const char* name, const QString& hint, const QString& text, QWidget* parent);
    QString optionPath() const;

    void FormShow();
    void buildFilterRecord();
    void clearFilterRecord();
    void titleGrid(DataGrid* grid, int every, int first);
    void showServiceList(bool on);
    void searchServices();
    void filterSubInsurers();
    void loadTariffs();
    void closeTariffs();
    void currentKeyMoved(DataSet& list, const char* keyField, QString& remembered);

    void gatherInsurers();
    void gatherExperts();
    void gatherServices();
    void gatherTariffs();
    void gatherOf(DataGrid* grid);

    TariffRunValues runValues() const;
    void bulkCommand(int operation);
    void setBoxesWritable(bool on);
    void toBrowse();

    void costEntered();
    void personPercEntered();
    void calculatePayable();
    void setRowValue(const char* field, const QString& value);

    std::unique_ptr<IniFile> m_options;
    bool m_shownOnce = false;

    DataSet* m_insurers = nullptr;   // CDS_Insura_1566
    DataSet* m_experts = nullptr;    // CDS_Expert_1567
    DataSet* m_services = nullptr;   // CDS_Ser_1568
    DataSet* m_operations = nullptr; // CDS_Operation_3851
    DataSet* m_tariffs = nullptr;    // CDS_Ser_Cost_1570
    DataSet* m_result = nullptr;     // CDS_Operation_Result
    DataSet* m_filter = nullptr;     // CDS_Filter
    TableView* m_subInsurers = nullptr;
    TableView* m_kinds = nullptr;
    TableView* m_categories = nullptr;
    TableView* m_subCategories = nullptr;

    QTabWidget* m_pages = nullptr;
    QMenu* m_menu = nullptr;
    DataGrid* m_insurerGrid = nullptr;
    DataGrid* m_expertGrid = nullptr;
    DataGrid* m_serviceGrid = nullptr;
    DataGrid* m_operationGrid = nullptr;
    DataGrid* m_tariffGrid = nullptr;
    QWidget* m_focusGrid = nullptr; // the selection grid that has the focus

    LookupCombo* m_subInsurerBox = nullptr;
    LookupCombo* m_kindBox = nullptr;
    LookupCombo* m_categoryBox = nullptr;
    LookupCombo* m_subCategoryBox = nullptr;
    QCheckBox* m_showServices = nullptr;
    QLineEdit* m_serviceSearch = nullptr;
    QPushButton* m_allServices = nullptr;
    bool m_allInsurers = false;
    bool m_allExperts = false;
    bool m_allServicesFlag = false;

    QLineEdit* m_coefficient = nullptr;
    QLineEdit* m_percentage = nullptr;
    QLineEdit* m_increasePercent = nullptr;
    QLineEdit* m_helpPercent = nullptr;
    QLineEdit* m_roundBase = nullptr;

    // the tariff row's strip
    FieldBinder* m_rowBinder = nullptr;
    QList<QLineEdit*> m_amountBoxes;     // the twelve boxes editable in edit mode
    QList<QLineEdit*> m_payableTriggers; // leaving one runs the payable calculation
    QLineEdit* m_aCost = nullptr;
    QLineEdit* m_aInsura = nullptr;
    QLineEdit* m_personPerc = nullptr;
    QLineEdit* m_aPerson = nullptr;
    QLineEdit* m_aRound = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;

    QString m_currentInsurer;
    QString m_currentExpert;
    bool m_quiet = false; // rows walked by the window itself move no current insurer or expert
};

} // namespace kv

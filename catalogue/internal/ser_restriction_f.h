/*
 * Declares the service restriction dialog: a QDialog holding an editable rule record, the rule and
 * usage lists, this window's narrowed views of shared sub-lists, and the widgets its handlers and
 * event filter reach. The constructor creates every member through the private builders and wires
 * the private handlers to buttons, combos and grids. editing() exposes the insert or update state
 * to callers.
 */
#pragma once

#include "catalogue/internal/restrictionrules.h"

#include <QDialog>
#include <QList>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;
class TableView;

// The service restriction rules: per person, insurer, service classification,
// service or list of services, with their counts, ceilings and percentages.
class Tser_restriction_f : public QDialog {
    Q_OBJECT
public:
    explicit Tser_restriction_f(QWidget* parent = nullptr);
    ~Tser_restriction_f() override;

    void done(int result) override;

    const RestrictionEditing& editing() const { return m_editing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEditPage();
    QWidget* buildUsagePage();
    void buildRecord();
    QString optionFolder() const;

    void listRules(int operation, const QString& param);
    void searchRules();
    void personRules();
    void loadUsage();
    void titleGrid(DataGrid* grid);
    void copyRuleToRecord();
    void setEditing(bool on);
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_DeleteClick();
    void BitBtn1Click();
    void BB_multi_select_serClick();
    void insurerClosed();
    void categoryClosed();
    void groupClosed();
    void filterSubGroups();
    void amountChanged();

    // Reset after the first done, which writes the window bounds only once.
    std::unique_ptr<IniFile> m_options;
    // Insert or update mode and the operation that Save runs.
    RestrictionEditing m_editing;
    // Guards the one-time loading in showEvent.
    bool m_shownOnce = false;

    // One-record dataset that the edit page's boxes and combos are bound to.
    DataSet* m_edit = nullptr;     // CDS_Ser_Res
    DataSet* m_rules = nullptr;    // CDS_4701
    DataSet* m_usage = nullptr;    // CDS_4711
    DataSet* m_insurers = nullptr; // CDS_insura_1536
    DataSet* m_usage2 = nullptr;   // the second usage tab's list (not loaded)
    // Views over shared main tables, narrowed only for this window's sub-list combos.
    TableView* m_subInsurers = nullptr;
    TableView* m_subCategories = nullptr;
    TableView* m_subGroups = nullptr;
    FieldBinder* m_binder = nullptr;

    QTabWidget* m_pages = nullptr;
    QTabWidget* m_usagePages = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_usageGrid = nullptr;
    QLineEdit* m_multiCs = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_fday = nullptr;
    QLineEdit* m_tday = nullptr;
    QLineEdit* m_letter = nullptr;
    QLineEdit* m_personPercent = nullptr;
    QLineEdit* m_descr = nullptr;
    // Read-only overlay showing the amount in money form while the amount box has focus.
    QLineEdit* m_preview = nullptr;
    LookupCombo* m_insurerBox = nullptr;
    LookupCombo* m_subInsurerBox = nullptr;
    LookupCombo* m_categoryBox = nullptr;
    LookupCombo* m_subCategoryBox = nullptr;
    LookupCombo* m_groupBox = nullptr;
    LookupCombo* m_subGroupBox = nullptr;
    LookupCombo* m_serviceBox = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_multiSelect = nullptr;
};

} // namespace kv

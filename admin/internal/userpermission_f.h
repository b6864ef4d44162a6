#pragma once

#include <QDialog>

#include <memory>

class QAction;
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
class PopupComboBox;

// Section by section, every permission code with a mark telling whether the
// chosen person holds it; codes are granted and revoked one at a time or a
// whole section at once, and a description is kept per code and person.
class Tuser_permission_f : public QDialog {
    Q_OBJECT
public:
    explicit Tuser_permission_f(QWidget* parent = nullptr);
    ~Tuser_permission_f() override;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Load_Permission_Sections();
    void sectionChosen();
    void loadSection();
    void DBG_2454_up_itmDblClick();
    void changeSection(int operation);
    void showHolders();
    void search(const QString& text);
    void startDescriptionEdit();
    void saveDescription();
    void setAutoEdit(bool on);
    QString chosenSection() const;
    void syncSectionCombo();

    std::unique_ptr<IniFile> m_option;
    DataSet* m_sections = nullptr; // CDS_c
    DataSet* m_filter = nullptr;   // CDS_Filter
    DataSet* m_codes = nullptr;    // CDS_2454_up_itm
    DataSet* m_holders = nullptr;  // CDS_2738_all_users
    FieldBinder* m_binder = nullptr;
    bool m_shownOnce = false;

    QTabWidget* m_pages = nullptr;
    PopupComboBox* m_sectionCombo = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_descr = nullptr;
    QLabel* m_codeCount = nullptr;
    QLabel* m_holderCount = nullptr;
    DataGrid* m_codeGrid = nullptr;
    DataGrid* m_holderGrid = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_revokeAll = nullptr;
    QPushButton* m_grantAll = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_holdersButton = nullptr;
    QAction* m_update = nullptr;
    QAction* m_save = nullptr;
    QMenu* m_popup = nullptr;
};

} // namespace kv

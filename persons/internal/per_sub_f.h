#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class LookupCombo;
struct PerSubMember;

// The person sub-sets: the members of each kind (experts, technicians, …) with
// their relation code, percentage, grade, order and marks, and a member's
// percentage per service.
class Tper_sub_f : public QDialog {
    Q_OBJECT
public:
    explicit Tper_sub_f(QWidget* parent = nullptr);
    ~Tper_sub_f() override;

    DataSet* members() const { return m_members; }
    DataSet* servicePercentages() const { return m_percentages; }
    // The dialog's person and the update in progress live from one opening to the next.
    static void resetKeptState();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int filterKind() const;
    void loadMembers();
    void searchPersons();
    void choosePerson();
    void showMemberRow();
    void startInsert();
    void startUpdate();
    void save();
    void deleteMember();
    void resetOrder();
    void saveOrder();
    void reloadSharedLists(int kind);
    void loadPercentages(int operation);
    void filterPercentages();
    void savePercentages();
    void newPerson();
    void setPerson(int cp, const QString& np);
    void setBrowsing(bool browsing);
    PerSubMember editedMember() const;

    DataSet* m_kinds = nullptr;       // CDS_Per_Kind
    DataSet* m_filter = nullptr;      // CDS_Filter
    DataSet* m_record = nullptr;      // CDS_per_sub_UI
    DataSet* m_members = nullptr;     // CDS_Per_Sub
    DataSet* m_persons = nullptr;     // CDS_per
    DataSet* m_percentages = nullptr; // CDS_2805
    LookupCombo* m_kind = nullptr;
    LookupCombo* m_grade = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_percentage = nullptr;
    QLineEdit* m_vo = nullptr;
    QCheckBox* m_act = nullptr;
    QCheckBox* m_wt = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QTabWidget* m_pages = nullptr;
    DataGrid* m_personGrid = nullptr;
    DataGrid* m_memberGrid = nullptr;
    DataGrid* m_percentageGrid = nullptr;
    QLineEdit* m_searchService = nullptr;
    QLabel* m_count = nullptr;
    QMenu* m_menu = nullptr;
    int m_lastPercentages = 2805;
    bool m_shownOnce = false;
};

} // namespace kv

#pragma once

#include "personfile/internal/contactkit.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QMenu;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;
class TableView;

// Referrals between experts: the logged-in user refers the window's person to another
// expert; a side list holds the referrals addressed to the user not seen yet.
class Treferences_f : public QWidget {
    Q_OBJECT
public:
    explicit Treferences_f(QWidget* parent = nullptr);
    ~Treferences_f() override;

    QSize sizeHint() const override;

    // The window's person, kept for the whole run.
    using Person = DocumentPerson;
    static Person& windowPerson();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadReferrals();
    void loadReferrals(const QString& cp, const QString& id);
    void loadUnseen(int operation);
    void search();
    void choosePerson();
    // The window's person, its boxes and the program's selected person become this one.
    void setPerson(int cp, const QString& np);
    void newReferral();
    void editReferral();
    void save();
    void cancel();
    void deleteReferral();
    void pickTeeth();
    void openUnseen();
    void clearSentFields();
    void refreshEditors();

    DataSet* m_per = nullptr;
    DataSet* m_referrals = nullptr;
    DataSet* m_unseen = nullptr;
    DataSet* m_reasons = nullptr;
    DataSet* m_experts = nullptr;
    DataSet* m_edit = nullptr; // CDS_UI
    TableView* m_mainExperts = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_unseenGrid = nullptr;
    FieldBinder* m_binder = nullptr;
    QList<LookupCombo*> m_combos;
    QWidget* m_editPage = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_cpBox = nullptr;
    QLineEdit* m_npBox = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_cpExpT = nullptr;
    LookupCombo* m_npExpT = nullptr;
    QLineEdit* m_cRfr = nullptr;
    LookupCombo* m_nRfr = nullptr;
    QLineEdit* m_descr = nullptr;
    QLineEdit* m_result = nullptr;
    QPushButton* m_allReferences = nullptr;
    QMenu* m_menu = nullptr;
    RecordEdit m_editState;
    bool m_shownOnce = false;
};

} // namespace kv

#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;

// The experts' working calendar: for one expert the working hours of a weekday, shift and branch
// over a range of dates, listed (2791), added (2792) and changed (2793).
class Ttimeing_expert_restriction_f : public QDialog {
    Q_OBJECT
public:
    explicit Ttimeing_expert_restriction_f(QWidget* parent = nullptr);
    ~Ttimeing_expert_restriction_f() override;

    DataSet* record() const { return m_record; }
    DataSet* list() const { return m_list; }
    bool updating() const { return m_updating; }

    void listExpert(const QString& expert);
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_CancelClick();
    void BB_SearchClick();
    void takeCurrentRow();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepareRecord();
    void ensureEditing();
    void setEditing(bool editing);
    void refreshEditors();

    DataSet* m_record;
    DataSet* m_list;
    DataGrid* m_grid;
    FieldBinder* m_binder;
    QList<LookupCombo*> m_combos;
    LookupCombo* m_expertCombo = nullptr;
    QLineEdit* m_expertCode;
    QLineEdit* m_stime;
    QLineEdit* m_etime;
    QLineEdit* m_fdate;
    QLineEdit* m_tdate;
    QCheckBox* m_act;
    QPushButton* m_insert;
    QPushButton* m_update;
    QPushButton* m_save;
    QPushButton* m_cancel;
    bool m_updating = false; // off: the next save inserts
    bool m_shownOnce = false;
};

} // namespace kv

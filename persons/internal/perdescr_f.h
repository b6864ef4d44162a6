#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;

// The notes kept on one person: list, add, change and delete.
class Tper_descr_f : public QDialog {
    Q_OBJECT
public:
    explicit Tper_descr_f(QWidget* parent = nullptr);
    ~Tper_descr_f() override;

    void insertNote();
    void updateNote();
    void saveNote();
    void cancelEdit();
    void deleteNote();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadNotes();
    void showCurrentNote();
    void setEditing(bool on);
    QString locationSizePath() const;

    DataSet* m_notes = nullptr; // CDS_per_descr
    DataGrid* m_grid = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_editedId; // the note being changed; empty for none
    bool m_editFlag = false;
    bool m_shownOnce = false;
};

} // namespace kv

/*
 * Declares the questionnaire examination window: a one-row working header, the examination list,
 * the answers of the shown examination and a person search table, each with the grid or binder
 * that shows it. Public getters give read access to these data sets, to the id whose answers are
 * loaded, and to the answers text last sent on Save.
 */
#pragma once

#include "core/ui/application.h"

#include <QList>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class ReportDataSetRegistration;

// Questionnaire examinations of a person: the list, the answers of one, a new
// or changed examination saved in one operation, five report layouts.
class Texam_a_f : public QWidget {
    Q_OBJECT
public:
    explicit Texam_a_f(QWidget* parent = nullptr);
    ~Texam_a_f() override;

    QSize sizeHint() const override;

    DataSet* header() const { return m_hdr; }
    DataSet* list() const { return m_5111; }
    DataSet* answers() const { return m_5112; }
    int shownExam() const { return m_idHdr; }
    QString lastAnswersText() const { return m_answersText; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void searchPersons();
    void choosePerson();
    void Load_Exam_A_List();
    void copyListRow();
    void Load_Exam_A_Answers();
    void answersGridSetUp();
    void listRowChanged();
    void BB_InsertClick();
    void BB_UpdateClick();
    void BB_SaveClick();
    void setEditing(bool on);
    void showMarks();
    void setMark(const char* field, bool on);
    void print(int layout, int mode);

    // Id of the examination whose answers are loaded; 0 when the chosen person has none.
    int m_idHdr = 0;
    QString m_answersText;
    // Save sends 5123 when only insert is set and 5124 when only update is set.
    bool m_insertMode = false;
    bool m_updateMode = false;
    // Called from showEvent with the initial load.
    FirstShowLoad m_firstShow;
    // Bounds file, read at construction when it exists and written on close.
    std::unique_ptr<IniFile> m_options;
    // Holds the report data set registrations for as long as the window lives.
    QList<std::shared_ptr<ReportDataSetRegistration>> m_reports;

    DataSet* m_hdr = nullptr;  // CDS_hdr
    DataSet* m_5111 = nullptr; // CDS_5111
    DataSet* m_5112 = nullptr; // CDS_5112
    DataSet* m_per = nullptr;  // CDS_per
    FieldBinder* m_hdrBinder = nullptr;
    FieldBinder* m_answerBinder = nullptr;

    QLineEdit* m_search = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_descr = nullptr;
    QCheckBox* m_yes = nullptr;
    QCheckBox* m_no = nullptr;
    QWidget* m_clientPanel = nullptr;
    DataGrid* m_listGrid = nullptr;
    DataGrid* m_answerGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kv

#pragma once

#include "core/ui/application.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;
class TableView;

// The document being edited: a local working copy of a template or of a
// stored document, and the person and stored key it belongs to.
struct ExamWorkingCopy {
    QString path; // empty: none
    QString fileName;
    qint64 id_file = 0; // 0: a new document
    qint64 cp = 0;      // the person the document belongs to
};

// Examination documents of a person kept on the server: made from DOCX
// templates, edited in the desktop's word processor and uploaded.
class TExaminiation_1_F : public QWidget {
    Q_OBJECT
public:
    explicit TExaminiation_1_F(QWidget* parent = nullptr);
    ~TExaminiation_1_F() override;

    QSize sizeHint() const override;

    const ExamWorkingCopy& workingCopy() const { return m_work; }
    QString examFolder() const { return m_examFolder; }
    DataSet* documents() const { return m_docs; }
    TableView* persons() const { return m_persons; }
    QStringList templateNames() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    bool makeExamFolders();
    void filterTemplates();
    void loadDocuments(qint64 cp);
    void newDocument();
    void fetchDocument();
    void uploadDocument();
    void deleteDocument();
    void openExamFolder();
    void filterPersons();
    void choosePerson();
    void refreshPersons();
    void titlePersons();

    ExamWorkingCopy m_work;
    QString m_examFolder;
    bool m_docTitlesShown = false;
    FirstShowLoad m_firstShow;

    DataSet* m_docs = nullptr; // CDS_Doc_File
    TableView* m_persons = nullptr;
    QListWidget* m_templates = nullptr;
    DataGrid* m_docGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_searchFile = nullptr;
    QLabel* m_cp = nullptr;
    QLabel* m_np = nullptr;
    QLabel* m_wait = nullptr;
    QPushButton* m_save = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kv

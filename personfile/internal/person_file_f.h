#pragma once

#include <QWidget>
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
class IniFile;
class MyDocPanel;
class ReportDataSetRegistration;
struct DocumentPerson;

// The person file: one person's file events with their detail and sums, the person's
// documents, and the forms that add a record of an event's kind.
class Tperson_file_f : public QWidget {
    Q_OBJECT
public:
    explicit Tperson_file_f(QWidget* parent = nullptr);
    ~Tperson_file_f() override;

    QSize sizeHint() const override;

    void Load_Default_Person_List();
    void Run_Person_File_Event(const QString& cp, const QString& detailOp, const QString& sumOp);
    void Open_Person_File_Form_By_Code(int code);

    // The hub's person, kept for the whole run.
    static DocumentPerson& hubPerson();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void firstShow();
    void runCurrentEvent();
    void newEvent();
    void searchPerson();
    void choosePerson(const QString& cp, const QString& np);
    void loadPersonDetail(int op, int cp);
    void chooseFromSearch();
    // The chosen person's detail row and the current event; a code of 0 or less closes the detail.
    void loadChosenPerson();
    void chooseFromDefaultList();
    void registerPerson(bool quick);
    void toggleDetailMaximized();
    void hideSearchGrid();
    void titleGrid(DataGrid* grid, int every, int third = 0);
    void keepOptions();

    DataSet* m_events = nullptr;
    DataSet* m_personDetail = nullptr;
    DataSet* m_detail = nullptr;
    DataSet* m_sum = nullptr;
    DataSet* m_defaultPersons = nullptr;
    DataSet* m_found = nullptr;
    DataGrid* m_eventGrid = nullptr;
    DataGrid* m_personDetailGrid = nullptr;
    DataGrid* m_detailGrid = nullptr;
    DataGrid* m_sumGrid = nullptr;
    DataGrid* m_defaultGrid = nullptr;
    DataGrid* m_foundGrid = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_cpBox = nullptr;
    QLineEdit* m_npBox = nullptr;
    QLineEdit* m_eventBox = nullptr;
    QCheckBox* m_showDefault = nullptr;
    QWidget* m_defaultPanel = nullptr;
    QWidget* m_rightPanel = nullptr;
    QTabWidget* m_pages = nullptr;
    QLabel* m_wait = nullptr;
    QMenu* m_menu = nullptr;
    MyDocPanel* m_docs = nullptr;
    std::unique_ptr<IniFile> m_option;
    std::unique_ptr<IniFile> m_docOption;
    std::unique_ptr<ReportDataSetRegistration> m_reportSets[3];
    bool m_defaultListSwitch = false;
    bool m_tabSwitch[4] = {};
    bool m_shownOnce = false;
    int m_detailMaximized = 0;
};

} // namespace kv

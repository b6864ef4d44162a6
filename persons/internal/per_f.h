/*
 * Declares TPer_F, a QWidget that shows the persons DataSet in a DataGrid with free-text, field,
 * quick and number search boxes, a popup menu and a timer. The public slots refreshSearch and
 * BB_SearchClick re-run searches, and table() and refreshTimer() hand out the dataset and timer it
 * holds. The widget owns the report registration and the option ini file through unique_ptr.
 */
#pragma once

#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace kv {

class DataGrid;
class DataSet;
class IniFile;
class LookupCombo;
class ReportDataSetRegistration;

// The person list: finds persons and starts every person command.
class TPer_F : public QWidget {
    Q_OBJECT
public:
    explicit TPer_F(QWidget* parent = nullptr);
    // Declared out of line so that ReportDataSetRegistration and IniFile, only forward-declared
    // here, are complete where the unique_ptr members are destroyed.
    ~TPer_F() override;

    QSize sizeHint() const override;
    DataSet* table() const { return m_per; }
    QTimer* refreshTimer() const { return m_timer; }

public slots:
    // Runs the free-text search again (another window saved a person).
    void refreshSearch();
    void BB_SearchClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void freeTextSearch(bool all);
    void fieldSearch();
    void quickSearch();
    void quickAddFromSearch(const QString& text);
    void setCaptions();
    void searchSelected();
    void insertFull();
    void editFull();
    void insertQuick();
    void updateQuick();
    void deletePerson();
    void showNotes();
    void sendSms();
    // Takes a plain function with no arguments and no result, plus a flag telling whether the list
    // must have rows first.
    void rowWindow(void (*opener)(), bool needsRows);
    void numbersPerBranch();
    void newUser();
    void proposeMax();
    void proposeMin();
    void assignNumber(QLineEdit* box);
    void cancelSearch();
    void cancelFieldSearch();
    void saveGridConfig();
    void deleteGridConfig();
    void buildPrintMenu();
    void printList(int slot, int mode);
    void exportList(bool xls);
    void importFromExcel();
    QString rowCp() const;
    QString rowNp() const;

    DataSet* m_per = nullptr;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_searchOnChange = nullptr;
    QLineEdit* m_num = nullptr;
    QLineEdit* m_minNum = nullptr;
    QCheckBox* m_fillNum = nullptr;
    QLineEdit* m_quick = nullptr;
    QLineEdit* m_fields[6] = {};
    LookupCombo* m_insura = nullptr;
    QMenu* m_menu = nullptr;
    QTimer* m_timer = nullptr;
    QAction* m_import = nullptr;
    // Owned here and released with the widget; no other member frees it.
    std::unique_ptr<ReportDataSetRegistration> m_reportPerson;
    std::unique_ptr<IniFile> m_option;
    bool m_searchOnChangeOption = false;
    bool m_optionRead = false;
    bool m_shownOnce = false;
};

} // namespace kv

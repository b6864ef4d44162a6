/*
 * Declares the warehouse browser widget, which keeps its option file in an IniFile it owns alone.
 * It works over a set of DataSet tables, each shown in a DataGrid of its own: persons, the chosen
 * person's documents, the current document's items, sums and sub-detail, goods, and six server
 * lists. Report data registrations are owned in a vector and released with the widget. The private
 * methods fall into groups: page and menu building, the option file, loading persons and their
 * documents, document commands, goods choice, and printing.
 */
#pragma once

#include <QList>
#include <QWidget>
#include <memory>
#include <vector>

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class IniFile;
class ReportDataSetRegistration;

// The warehouse browser: one person's stock documents with the items and sums
// of the current one, the kardex of a goods item, the server's stock lists,
// the issue notes and accounting vouchers the server makes, and printing.
class Twarehouses_f : public QWidget {
    Q_OBJECT
public:
    explicit Twarehouses_f(QWidget* parent = nullptr);
    ~Twarehouses_f() override;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPersonPage();
    QWidget* buildKardexPage();
    void buildMenu();
    void buildPrintMenu(QMenu* parent);
    // An empty hint is the default, so callers that give none pass no tooltip text.
    DataGrid* makeGrid(const char* name, DataSet* table, QWidget* parent, const QString& hint = {});
    QString optionFolder() const;
    QString optionPath() const;
    void readOptions();
    void configFile();

    void searchPersons();
    void choosePerson();
    void personDocumentsLoad(int cp, const QString& date);
    void documentItemsLoad(const QString& wh_hdr);
    void refresh();
    void closePersonLists();
    // After the voucher and issue-note commands: the person's lists again, or none.
    void reloadAfterCommand();
    bool hasPerson() const;
    void showPersonLists(bool on);

    void newDocument();
    void editDocument();
    void openDocument(const QString& wh_hdr);
    void checkAndOpenDocument();
    void deleteDocument();
    void deleteItem();
    // Takes the server operation number and two texts: the question asked before the call and the
    // message given after it.
    void issueNote(int operation, const QString& question, const QString& done);
    void voucher(int operation, const QString& question, const QString& done);

    void goodsSearch();
    void chooseGoods();
    void BB_1_OKClick();
    void loadTab(int index);
    void print(const QString& file, int mode, DataSet* needed);

    // Owned here alone; reset destroys the IniFile.
    std::unique_ptr<IniFile> m_options;
    // All three flags start false, and both person values start empty, until code sets them.
    bool m_searchOnChange = false;
    bool m_shownOnce = false;
    bool m_loading = false;
    // Person code, with 0 meaning no person, next to the person name m_np.
    int m_cp = 0;
    QString m_np;

    DataSet* m_per = nullptr;            // CDS_per
    DataSet* m_perDetail = nullptr;      // CDS_per_selected_detail
    DataSet* m_detail = nullptr;         // CDS_detail
    DataSet* m_sum = nullptr;            // CDS_sum
    DataSet* m_subDetail = nullptr;      // CDS_sub_detail
    DataSet* m_ser = nullptr;            // CDS_Ser
    // Six slots, all null until set; m_listGrids below has the same six slots.
    DataSet* m_lists[6] = {};            // CDS_3241 … CDS_3246
    // Each registration is destroyed with the vector when the widget goes.
    std::vector<std::unique_ptr<ReportDataSetRegistration>> m_reportData;

    QTabWidget* m_pages = nullptr;
    QWidget* m_personPage = nullptr;
    QWidget* m_kardexPage = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_perDetailGrid = nullptr;
    DataGrid* m_detailGrid = nullptr;
    DataGrid* m_sumGrid = nullptr;
    DataGrid* m_subDetailGrid = nullptr;
    DataGrid* m_serGrid = nullptr;
    // Six grid slots, null until built, matching the six m_lists entries.
    DataGrid* m_listGrids[6] = {};
    QLineEdit* m_searchPer = nullptr;
    QLineEdit* m_searchSer = nullptr;
    QLineEdit* m_selectedCp = nullptr;
    QLineEdit* m_selectedNp = nullptr;
    QLineEdit* m_selectedCs = nullptr;
    QLineEdit* m_selectedNs = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kv

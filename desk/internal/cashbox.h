#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QMenu;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;

// The desk's cash box page: the person's deposits, visits, the rows of the
// current visit, totals, the links between them and five detail lists.
class DeskCashBox : public QWidget {
    Q_OBJECT
public:
    explicit DeskCashBox(QWidget* parent = nullptr);
    ~DeskCashBox() override;

    // Reloads the deposits, their links, the visits (with the rows of the
    // current one) and the totals of the desk's person.
    void show_per_deposit();
    // The keys of the marked visits, "12,15,31"; empty when none is marked.
    QString Marked_Visit_Ids();

    DataSet& table(int operation) const { return *m_tables.value(operation); }
    DataGrid* grid(int operation) const { return m_grids.value(operation); }
    QMenu* menu() const { return m_menu; }

private:
    DataGrid* addGrid(int operation, const QString& hint, QWidget* parent);
    void Set_Captions(int operation);
    void depositScrolled();
    void visitScrolled();
    void rowScrolled();
    void detailScrolled(int operation);
    void loadLinks(int slot, const QString& key, const QString& userCode);
    void detailPageShown(int index);

    QHash<int, DataSet*> m_tables;
    QHash<int, DataGrid*> m_grids;
    QTabWidget* m_pages = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_interval = nullptr;
    QMenu* m_menu = nullptr;
    bool m_loading = false; // a reload moves the cursors: no link is loaded meanwhile
};

} // namespace kv

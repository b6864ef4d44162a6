#pragma once

#include "core/ui/application.h"
#include "eprescription/internal/taminrules.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;
class LookupCombo;

// The social-security e-prescription window: the patient and the doctor, a tab per kind of
// prescription with its editing row and its list, and one send per kind. Sends go as operation
// 112 to the relay server with the relay session (the service-only send: to the application
// server with the clinic session).
class T_1060_tamin_f : public QWidget {
    Q_OBJECT
public:
    explicit T_1060_tamin_f(QWidget* parent = nullptr);
    ~T_1060_tamin_f() override;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A lookup box of a tab's editing row.
    struct Lookup {
        int operation;
        QString keyField;   // in the rows and the list
        QString nameColumn; // of the list
        QString box;
    };
    struct Tab {
        QString key;
        QList<Lookup> lookups;
        QStringList extraLookupColumns; // further columns of the first list shown on the rows
        QList<std::pair<QString, FieldType>> entryColumns, rowColumns;
        QList<std::pair<QString, QString>> shown; // grid columns and titles
        QString addQuestion, deleteQuestion;
        bool hasVo = true;
        DataSet* entry = nullptr;
        DataSet* rows = nullptr;
        FieldBinder* binder = nullptr;
        QList<LookupCombo*> combos;
        DataGrid* grid = nullptr;
        QLineEdit* search = nullptr;
    };

    QWidget* buildHeader();
    QWidget* buildTab(Tab& tab, const QList<std::pair<QString, QString>>& edits, const QStringList& sends);
    QWidget* buildParaclinicTab();
    DataSet* list(int operation);
    void tabShown(int index);
    void setupTab(Tab& tab);
    void resetEntry(Tab& tab);
    void searchChanged(Tab& tab, const QString& text);
    void addRow(Tab& tab);
    void deleteRow(Tab& tab);
    void send(const TaminSend& send);
    Tab* tabOf(TaminDocument document);
    QList<TaminRow> rowsOf(Tab& tab);
    void showVerdict();
    void CB_Default_ListClick();
    void DBG_1719DblClick();
    void readOptions();
    void writeOptions();

    QTabWidget* m_outer = nullptr;
    QTabWidget* m_inner = nullptr;
    QHash<QString, QLineEdit*> m_header;
    QLineEdit* m_comments = nullptr;
    QCheckBox* m_defaultList = nullptr;
    QWidget* m_defaultPanel = nullptr;
    DataGrid* m_defaultGrid = nullptr;
    DataSet* m_1719 = nullptr;
    DataSet* m_help = nullptr;
    QHash<int, DataSet*> m_lists;
    QList<Tab*> m_tabs;
    QHash<int, Tab*> m_tabAt; // inner tab index
    Tab m_drug, m_medical, m_laboratory, m_radiology, m_sonography, m_ctscan, m_physio, m_referral;
    std::unique_ptr<IniFile> m_options;
    FirstShowLoad m_firstShow;
};

// The texts offered for how a drug is taken.
const QStringList& noaMasrafTexts();

} // namespace kv

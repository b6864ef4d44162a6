#pragma once

#include "core/ui/application.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kv {

class DataGrid;
class DataSet;

// What the expert and the service picker share: a list whose rows the user
// marks (double-click toggles, "select all" / "un select all"), a search box
// that filters it by name, the marking colour, and a location-size file that
// keeps the window's place and size.
class MarkingPicker : public QDialog {
    Q_OBJECT
public:
    // Loads the list and marks the previous choice; run when the window is first shown.
    virtual void FormShow() = 0;
    // Writes the location-size file, however the window closes.
    void done(int result) override;

protected:
    struct Names {
        const char* form;     // expert_f: the folder and file names under Temp
        const char* table;    // CDS_expert
        const char* grid;     // DBG_expert
        const char* gridHint; // "1565 Dblclick to select"
        const char* search;   // E_Search_Expert
        const char* okButton; // BB_expert_select
        QString keyField;     // cp
        QString nameField;    // np_expert
    };
    MarkingPicker(const Names& names, QWidget* parent);
    ~MarkingPicker() override;
    void showEvent(QShowEvent* event) override;

    DataSet* list() const { return m_list; }
    DataGrid* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* addButton(const char* name, const QString& text);
    QString locationSizePath() const;

    // Marks the codes of the previous choice; a code the list lacks is reported
    // by `missingMessage` followed by the code.
    void markPrevious(const QString& codes, const QString& missingMessage);
    // The search: `typed` is what the filter takes (the expert picker takes the
    // box's text as typed, the service picker trimmed).
    void search(const QString& typed);

private:
    Names m_names;
    DataSet* m_list;
    DataGrid* m_grid;
    QLineEdit* m_search;
    QPushButton* m_ok;
    QWidget* m_buttons;
    FirstShowLoad m_firstShow;
};

// The expert picker: several experts marked in a list, and the one under the
// cursor. Opened by Show_expert_f; reads and writes the program state's
// expert_select_codes, expert_select_names and selected_cp_expert.
class Texpert_f : public MarkingPicker {
    Q_OBJECT
public:
    explicit Texpert_f(QWidget* parent = nullptr);
    ~Texpert_f() override;

    void FormShow() override;
    void BB_expert_selectClick();
    void BB_Update_OrderClick();

private:
    void loadList();
    void titleGrid();
};

// The service picker: several services marked in a list. Opened by
// Show_service_select_f; reads and writes service_select_codes and service_select_names.
class Tservice_select_f : public MarkingPicker {
    Q_OBJECT
public:
    explicit Tservice_select_f(QWidget* parent = nullptr);
    ~Tservice_select_f() override;

    void FormShow() override;
    void BB_service_selectClick();

private:
    void titleGrid();
};

} // namespace kv

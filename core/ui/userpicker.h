#pragma once

#include "core/ui/application.h"

#include <QDialog>

class QLineEdit;

namespace kv {

class DataGrid;
class DataSet;

// The user picker: one user out of the list the server gives for a typed
// name. Opened by Show_user_select_f; user_select_code of the program state
// holds the user under the cursor at "Ok", and 0 from the window's opening.
class Tuser_select_f : public QDialog {
    Q_OBJECT
public:
    explicit Tuser_select_f(QWidget* parent = nullptr);
    ~Tuser_select_f() override;

    DataSet* CDS_2450() const { return m_list; }

    void FormShow();
    void E_Search_name_userChange();
    void BB_SelectClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadList(const QString& typed);

    DataSet* m_list;
    DataGrid* m_grid;
    QLineEdit* m_search;
    FirstShowLoad m_firstShow;
};

} // namespace kv

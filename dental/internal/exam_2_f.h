/*
 * Declares the speech-therapy window's state: the chosen person's code and name, the header and
 * session update flags, and the data sets for person detail, headers, sessions and the person
 * search, each with the grid or binder that shows it. Public getters give read-only access to the
 * header and session data sets and to every update flag, so callers can inspect the form without
 * changing it. The private handlers fall into two groups, persons with headers and sessions,
 * matching the two tabs.
 */
#pragma once

#include "core/ui/application.h"

#include <QHash>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;

// Speech-therapy intake examinations of one person (first tab) and the
// treatment sessions of the chosen examination (second tab).
class Texam_2_f : public QWidget {
    Q_OBJECT
public:
    explicit Texam_2_f(QWidget* parent = nullptr);
    ~Texam_2_f() override;

    QSize sizeHint() const override;

    // Plain reads of private state. No getter is offered for the pending-session flag or for the
    // person detail data set.
    int person() const { return m_cp; }
    DataSet* headers() const { return m_hdr; }
    DataSet* sessions() const { return m_itm; }
    int headerToUpdate() const { return m_hdrToUpdate; }
    bool headerUpdateMode() const { return m_hdrUpdateMode; }
    bool newHeaderPending() const { return m_newHeader; }
    int sessionToUpdate() const { return m_itmToUpdate; }
    bool sessionUpdateMode() const { return m_itmUpdateMode; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildRecordPage();
    QWidget* buildSessionPage();
    void buildMenu();

    // persons and headers
    void loadPersonDetail(int cp);
    void loadHeaders();
    void refreshSessions();
    void headerGridSetUp();
    void showHeader();
    void headerRowChanged();
    void searchPerson();
    void choosePerson();
    void takeDetailPerson();
    void quickRegistration();
    void completeRegistration();
    void afterRegistration();
    void BB_InsertClick();
    void BB_updateClick();
    void BB_SaveClick();
    void BB_DelClick();
    void setHeaderValue(const QString& field, const QString& value);

    // sessions
    void sessionGridSetUp();
    void sessionsTabShown();
    void sessionRowChanged();
    void BB_Insert_2Click();
    void BB_Update_2Click();
    void BB_Save_2Click();
    void BB_Delete_2Click();

    int m_cp = 0; // exam_2_cp
    QString m_np; // exam_2_np
    // Starts at zero with its flag cleared, like the session pair below. Only the paired flag says
    // whether an update is under way.
    int m_hdrToUpdate = 0;
    bool m_hdrUpdateMode = false;
    bool m_newHeader = false; // a new header waits to be saved (the table's last row)
    int m_itmToUpdate = 0;
    bool m_itmUpdateMode = false;
    bool m_newSession = false; // a new session row waits to be saved (the table's last row)
    FirstShowLoad m_firstShow;

    DataSet* m_detail = nullptr; // CDS_per_selected_detail
    DataSet* m_hdr = nullptr;    // CDS_exam2hdr
    DataSet* m_itm = nullptr;    // CDS_exam2itm
    DataSet* m_per = nullptr;    // CDS_per
    FieldBinder* m_hdrBinder = nullptr;
    FieldBinder* m_itmBinder = nullptr;
    // Check boxes looked up by a string key, so one handler can reach any of them by name.
    QHash<QString, QCheckBox*> m_checks;
    QButtonGroup* m_kind = nullptr;
    // Pairs one widget with another. The map holds borrowed pointers: the widgets themselves
    // belong to the form's widget tree.
    QHash<QWidget*, QWidget*> m_sessionChain;

    QTabWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    DataGrid* m_detailGrid = nullptr;
    DataGrid* m_hdrGrid = nullptr;
    DataGrid* m_itmGrid = nullptr;
    DataGrid* m_perGrid = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_sdate = nullptr;
    QLineEdit* m_treat = nullptr;
    QPushButton* m_save2 = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kv

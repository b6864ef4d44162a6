#pragma once

#include "core/ui/application.h"

#include "core/net/gateway.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class LookupCombo;

// ---- what the ticket window decides, without a window

// The ticket server's address: before the user's login the configuration's,
// after it the session's (which the application server's settings may have replaced).
ServerAddress ticketServer();
// The seven values that begin every request of the ticket window: the session
// prefix with the ticket server's token and user code.
QString ticketPrefix();
// The memo's text as one line: every line break becomes "[BR]".
QString ticketDescription(const QString& memo);

// A new ticket as the window's controls hold it.
struct TicketDraft {
    QString cs; // the ticket kind
    QString cp; // the person
    QString description;
    QString mobil;
    QString tel;
    QString email; // e-mail, or the name of the person who follows the ticket up
};
// The 16 values of operation 4571: the prefix, "0", the clinic's server date,
// the kind, the person, the description, mobile, telephone and e-mail (trimmed), "0".
QString ticketInsertParam(const TicketDraft& draft);

// The support-ticket window. Its requests go to the ticket server with the
// ticket server's own session; every other request of the program keeps going
// to the application server while it is open.
class Tticketing_f : public QDialog {
    Q_OBJECT
public:
    explicit Tticketing_f(QWidget* parent = nullptr);
    ~Tticketing_f() override;

    DataSet* CDS_4574() const { return m_tickets; }

    void FormShow();
    void BB_InsertClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadData();
    void loadTickets();
    TicketDraft draft() const;

    DataSet* m_tickets; // CDS_4574
    DataSet* m_kinds;   // CDS_4556
    DataSet* m_persons; // CDS_4557
    DataSet* m_record;  // CDS_ticketing_UI
    QTabWidget* m_pages;
    DataGrid* m_grid;
    LookupCombo* m_kind;
    LookupCombo* m_person;
    QLineEdit* m_mobil;
    QLineEdit* m_tel;
    QLineEdit* m_email;
    QPlainTextEdit* m_memo;
    QPushButton* m_insert;
    FirstShowLoad m_firstShow;
};

} // namespace kv

/*
 * Builds the support-ticket dialog and the parameter texts its requests send to the ticket server.
 * On the first show, FormShow gets a ticket-server token if the session lacks one. loadData then
 * opens the ticket, kind and person lists and rebuilds an in-memory record whose cs and cp fields
 * the two lookup combos edit. Inserting reads a draft from the record and fields, runs operation
 * 4571 and, on a positive ticket code, clears the entry and reloads the ticket list.
 */
#include "core/shell/ticketingform.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/remotesessions.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/windowparts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Two of these separate each part of the success message.
const QString lfcr = QStringLiteral("\n\r");

} // namespace

ServerAddress ticketServer() {
    const LoginSession& s = Login_Session();
    // The session's copy starts as the configuration's and is replaced by the
    // application server's setting once the user has logged in.
    return ServerAddress::named(s.userCode > 0 ? s.ticketingServer : clientConfig().ticketingServer);
}

QString ticketPrefix() {
    const LoginSession& s = Login_Session();
    // These are the seven prefix values, in this order. Insert parameters add nine more after a
    // comma, giving the 16 values of operation 4571.
    return spParam({s.ticketingToken, s.ticketingUserCode, s.shiftCodeText, s.branchCodeText, s.computerName,
                    QStringLiteral("Machine#IP"), s.machineId});
}

QString ticketDescription(const QString& memo) {
    return lineBreaksToMarkers(memo);
}

QString ticketInsertParam(const TicketDraft& d) {
    // Example: the prefix's seven values, then "0", the server date, cs, cp, the one-line
    // description, the trimmed mobile, telephone and e-mail, and a closing "0": 7 + 9 = 16.
    return ticketPrefix() + QLatin1Char(',') +
           spParam({QStringLiteral("0"), programState().serverDate, d.cs, d.cp,
                    ticketDescription(d.description), trimmedText(d.mobil), trimmedText(d.tel),
                    trimmedText(d.email), QStringLiteral("0")});
}

Tticketing_f::Tticketing_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ticketing_f"));
    setWindowTitle(QStringLiteral("تیکت"));
    setLayoutDirection(Qt::RightToLeft);
    Write_Prog_Log(QStringLiteral("FormCreate  ticketing_f "));
    Write_Prog_Log(QStringLiteral("ticketing server  ") + ticketServer().url());

    // All four data sets are children of the dialog and are freed with it. m_record holds no
    // server list; loadData builds its fields.
    m_tickets = new DataSet(QStringLiteral("CDS_4574"), this);
    m_kinds = new DataSet(QStringLiteral("CDS_4556"), this);
    m_persons = new DataSet(QStringLiteral("CDS_4557"), this);
    m_record = new DataSet(QStringLiteral("CDS_ticketing_UI"), this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PC_Main"));
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TS_New"));
    auto* history = new QWidget(m_pages);
    history->setObjectName(QStringLiteral("TS_History"));
    m_pages->addTab(page, QStringLiteral("[  ثبت جدید  ]"));
    m_pages->addTab(history, QStringLiteral("[  سابقه  ]"));

    m_grid = new DataGrid(m_tickets, page);
    m_grid->setObjectName(QStringLiteral("DBG_4574"));
    m_grid->setToolTip(QStringLiteral("4574"));
    m_grid->setAlternateMoneyGreen(true);
    // The columns are very wide: titles at their start stay in sight.
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_kind = new LookupCombo(m_kinds, QStringLiteral("cs"), QStringLiteral("ns"), page);
    m_kind->setObjectName(QStringLiteral("DBLCB_ns"));
    m_person = new LookupCombo(m_persons, QStringLiteral("cp"), QStringLiteral("np"), page);
    m_person->setObjectName(QStringLiteral("DBLCB_np"));
    m_mobil = new QLineEdit(page);
    m_mobil->setObjectName(QStringLiteral("E_mobil"));
    m_tel = new QLineEdit(page);
    m_tel->setObjectName(QStringLiteral("E_tel"));
    m_email = new QLineEdit(page);
    m_email->setObjectName(QStringLiteral("E_email"));
    m_email->setPlaceholderText(QStringLiteral("ایمیل  / نام و نام خانوادگی شخص پیگیر"));
    m_memo = new QPlainTextEdit(page);
    m_memo->setObjectName(QStringLiteral("Memo_Descr"));
    m_insert = new QPushButton(QStringLiteral("ثبت"), page);
    m_insert->setObjectName(QStringLiteral("BB_Insert"));
    // With auto-default off, the button does not become the dialog's default when it gets focus,
    // so Enter in a line edit does not trigger it.
    m_insert->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("نوع"), m_kind);
    fields->addRow(QStringLiteral("شخص"), m_person);
    fields->addRow(QStringLiteral("موبایل"), m_mobil);
    fields->addRow(QStringLiteral("تلفن"), m_tel);
    fields->addRow(QStringLiteral("ایمیل"), m_email);
    auto* entry = new QVBoxLayout;
    entry->addLayout(fields);
    entry->addWidget(m_memo, 1);
    entry->addWidget(m_insert, 0, Qt::AlignLeft);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(entry, 2);
    pageLayout->addWidget(m_grid, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(820, 480);

    // The combos write the chosen key into the record's cs and cp, which draft() reads.
    m_kind->bindTo(m_record, QStringLiteral("cs"));
    m_person->bindTo(m_record, QStringLiteral("cp"));
    connect(m_insert, &QPushButton::clicked, this, &Tticketing_f::BB_InsertClick);
}

Tticketing_f::~Tticketing_f() {
    disconnectForDeletion(this);
}

void Tticketing_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A ticket server that cannot be reached: the failure is shown and the
    // window stays, empty, for the user to close.
    m_firstShow([this] { FormShow(); });
}

void Tticketing_f::FormShow() {
    Write_Prog_Log(QStringLiteral("FormShow  ticketing_f "));
    const LoginSession& s = Login_Session();
    // When both flags are false, the message is shown, no token is taken, and loadData still runs.
    if (!s.actTicketingRemoteServer && !clientConfig().actTicketingBeforLogin) {
        interaction().showMessage(QStringLiteral(
            " (act_ticketing_remot_server is False)  AND    (act_ticketing_befor_login = False)   "));
    } else if (s.ticketingToken.isEmpty() || s.ticketingUserCode == QLatin1String("0")) {
        if (s.userCode > 0)
            take_token_ticketing_remot_server();
        else
            take_token_ticketing_remot_server_befor_login();
    }
    loadData();
}

void Tticketing_f::loadTickets() {
    const LoginSession& s = Login_Session();
    Server_Open_DataSet(*m_tickets, 4574, ticketPrefix(), s.ticketingToken, s.ticketingUserCode,
                        ticketServer());
    // Titles are translated and columns widened to 2000 only when the list has rows.
    if (m_tickets->isActive() && !m_tickets->isEmpty()) {
        m_grid->translateTitles();
        m_grid->setColumnWidths(2000);
    }
}

void Tticketing_f::loadData() {
    const LoginSession& s = Login_Session();
    loadTickets();
    Server_Open_DataSet(*m_kinds, 4556, ticketPrefix(), s.ticketingToken, s.ticketingUserCode,
                        ticketServer());
    Server_Open_DataSet(*m_persons, 4557, ticketPrefix(), s.ticketingToken, s.ticketingUserCode,
                        ticketServer());
    // The record is rebuilt on every load: plain cs and cp fields, plus ns and np lookup fields
    // that resolve cs in m_kinds and cp in m_persons, 250 wide. It is then opened with one
    // appended row for the combos to edit.
    m_record->close();
    m_record->clearFields();
    m_record->addField(QStringLiteral("cs"));
    m_record->addField(QStringLiteral("cp"));
    m_record
        ->fieldDef(m_record->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), m_kinds,
                                            QStringLiteral("cs"), QStringLiteral("ns")))
        .size = 250;
    m_record
        ->fieldDef(m_record->addLookupField(QStringLiteral("np"), QStringLiteral("cp"), m_persons,
                                            QStringLiteral("cp"), QStringLiteral("np")))
        .size = 250;
    m_record->open();
    m_record->append();
}

TicketDraft Tticketing_f::draft() const {
    TicketDraft d;
    // An inactive or empty record leaves cs and cp empty.
    if (m_record->isActive() && !m_record->isEmpty()) {
        d.cs = m_record->value(u"cs");
        d.cp = m_record->value(u"cp");
    }
    d.description = m_memo->toPlainText();
    d.mobil = m_mobil->text();
    d.tel = m_tel->text();
    d.email = m_email->text();
    return d;
}

void Tticketing_f::BB_InsertClick() {
    if (!interaction().askYesNo(QStringLiteral("  ثبت تیکت انجام شود     ? ")))
        return;
    const LoginSession& s = Login_Session();
    const int ticket = Server_Exec_Operation(4571, ticketInsertParam(draft()), s.ticketingToken,
                                             s.ticketingUserCode, ticketServer());
    // A result of zero or below is taken as no ticket, and the entry is left as it stands.
    if (ticket <= 0)
        return;
    // The appended row is cancelled and the memo cleared. The mobile, telephone and e-mail fields
    // keep their text.
    m_record->cancel();
    m_memo->clear();
    loadTickets();
    interaction().showMessage(QStringLiteral(" ثبت موفق ") + lfcr + lfcr + QStringLiteral(" کد تیکت ") +
                              lfcr + lfcr + QString::number(ticket));
}

} // namespace kv

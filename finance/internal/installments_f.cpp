/*
 * Shows and edits one person's instalment lines in a dialog with two tabs. The chosen person lives
 * in a function-local static that every dialog shares, so a choice outlives the dialog. The first
 * tab copies grid rows into a one-record dataset, m_edit, whose fields a FieldBinder mirrors into
 * line edits; save, delete and the two payments send numbered server operations through
 * execOperation. The second tab builds a schedule from m_create's inputs, deletes one by header
 * number, or queues and removes its reminders. After each successful operation the lines are read
 * again from the server.
 */
#include "finance/internal/installments_f.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"
#include "finance/internal/financekit.h"
#include "finance/internal/instalmentrules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Both the object name and the key under which the constructor restores and done() stores the
// window's location and size.
const QString formName = QStringLiteral("installments_f");
// The fields rowToEditor copies from the current grid row into m_edit; i_num, though declared in
// m_edit, is not listed, so rowToEditor never copies it.
const QStringList lineFields = {"id_installments", "cp", "sdate", "debtor", "creditor", "pdate",
                                "descr",           "confir", "id_hdr", "cp_expert", "cs"};
// The columns loadLines passes to decorateList as money; remain and pcreditor come only from the
// server rows and have no editor field.
const QStringList moneyColumns = {"creditor", "debtor", "remain", "pcreditor"};

} // namespace

// Created on the first call and kept for the program's life, so every dialog instance reads and
// writes the same person.
InstalmentPerson& instalmentPerson() {
    static InstalmentPerson person;
    return person;
}

// The datasets are created first because both page builders bind editors and lookups to m_edit,
// m_create and m_services. The pages must exist before the last connect, since m_perGrid is
// created inside buildLinesPage.
Tinstallments_f::Tinstallments_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral(" فرم اقساط "));
    setLayoutDirection(Qt::RightToLeft);

    // m_edit holds the single record being entered or updated; sdate and pdate get 10 characters,
    // and sdate is filled with serverDate() on insert.
    m_edit = new DataSet(QStringLiteral("CDS_UI"), this);
    m_edit->addField(QStringLiteral("id_installments"), FieldType::Integer);
    m_edit->addField(QStringLiteral("cp"), FieldType::Integer);
    m_edit->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_edit->addField(QStringLiteral("debtor"), FieldType::Money);
    m_edit->addField(QStringLiteral("creditor"), FieldType::Money);
    m_edit->addField(QStringLiteral("descr"), FieldType::Text, 200);
    m_edit->addField(QStringLiteral("confir"), FieldType::Boolean);
    m_edit->addField(QStringLiteral("id_hdr"), FieldType::Integer);
    m_edit->addField(QStringLiteral("pdate"), FieldType::Text, 10);
    m_edit->addField(QStringLiteral("i_num"), FieldType::Integer);
    m_edit->addField(QStringLiteral("cp_expert"), FieldType::Integer);
    m_edit->addField(QStringLiteral("cs"), FieldType::Integer);
    // m_create only gathers the inputs that createSchedule reads; it is never saved as a row.
    m_create = new DataSet(QStringLiteral("CDS_Create_ins"), this);
    for (const char* f : {"fdate", "tdate"})
        m_create->addField(QLatin1String(f), FieldType::Text, 10);
    m_create->addField(QStringLiteral("amount"), FieldType::Money);
    m_create->addField(QStringLiteral("count"), FieldType::Integer);
    m_create->addField(QStringLiteral("cp_expert"), FieldType::Integer);
    m_create->addField(QStringLiteral("cs"), FieldType::Integer);
    // These three get no fields here; openTable and offerPersons fill them later.
    m_lines = new DataSet(QStringLiteral("CDS_installments"), this);
    m_services = new DataSet(QStringLiteral("CDS_2810_Ser"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);

    m_search = makeBox(this, "E_Search_Per", {}, QStringLiteral("    شخص   "));
    // The filter lets Enter in this box run searchPersons.
    m_search->installEventFilter(this);
    auto* searchButton = formButton(this, "BB_Search_Per", QStringLiteral("جستجو"));
    m_person = new PersonBoxes(this, instalmentPerson().cp, instalmentPerson().np);
    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 2);
    top->addWidget(searchButton);
    top->addWidget(m_person->cpBox(), 1);
    top->addWidget(m_person->npBox(), 3);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildLinesPage(), QStringLiteral(" [ اضافه / ویرایش] "));
    m_pages->widget(0)->setObjectName(QStringLiteral("TS1"));
    m_pages->addTab(buildSchedulePage(), QStringLiteral(" [ ایجاد اقساط ] "));
    m_pages->widget(1)->setObjectName(QStringLiteral("TS2"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    resize(1000, 620);
    // This runs after resize, so a stored geometry replaces the 1000 by 620 default.
    restoreLocationSize(this, windowLocationSizePath(formName));

    connect(searchButton, &QPushButton::clicked, this, &Tinstallments_f::searchPersons);
    connect(m_perGrid, &DataGrid::activated, this, &Tinstallments_f::choosePerson);
}

Tinstallments_f::~Tinstallments_f() {
    disconnectForDeletion(this);
}

QWidget* Tinstallments_f::buildLinesPage() {
    auto* page = new QWidget;
    m_entryPanel = new QWidget(page);
    m_entryPanel->setObjectName(QStringLiteral("p4"));
    QWidget* panel = m_entryPanel;
    // The binder must exist before the bound lambda below is used, because each new box is bound
    // to m_edit as soon as it is made.
    m_binder = new FieldBinder(m_edit, this);
    auto bound = [&](const char* name, const char* field) {
        QLineEdit* box = makeBox(panel, name, QLatin1String(field));
        m_binder->bind(box, QLatin1String(field));
        return box;
    };
    QLineEdit* sdate = bound("DBE_sdate", "sdate");
    m_debtor = bound("DBE_debtor", "debtor");
    QLineEdit* creditor = bound("DBE_creditor", "creditor");
    m_pdate = bound("DBE_pdate", "pdate");
    QLineEdit* descr = bound("DBE_descr", "descr");
    QLineEdit* expert = bound("DBE_cp_expert", "cp_expert");
    QLineEdit* service = bound("DBE_cs", "cs");
    auto* confir = new QCheckBox(QStringLiteral("تایید"), panel);
    confir->setObjectName(QStringLiteral("DBCB_confir"));
    m_binder->bind(confir, QStringLiteral("confir"));
    // Writes the chosen cp into m_edit's cp_expert, the same field the plain DBE_cp_expert box
    // edits, so either can set it.
    auto* expertBox = new LookupCombo(&mainTables().CDS_expert, QStringLiteral("cp"), QStringLiteral("name_expert"), panel);
    expertBox->setObjectName(QStringLiteral("DBLCB_name_expert"));
    expertBox->bindTo(m_edit, QStringLiteral("cp_expert"));
    auto* serviceBox = new LookupCombo(m_services, QStringLiteral("cs"), QStringLiteral("ns"), panel);
    serviceBox->setObjectName(QStringLiteral("DBLCB_ns"));
    serviceBox->bindTo(m_edit, QStringLiteral("cs"));

    auto button = [panel](const char* name, const QString& caption, const QString& hint) {
        return formButton(panel, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    auto* del = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("Update Edit"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    auto* print = button("BB_Print", QStringLiteral("چاپ"), QStringLiteral("Print"));
    // Save and cancel stay off until insert or update calls setEntering(true).
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    auto* fixed = button("BB_auto_payment_done", QStringLiteral("پرداخت قسط مشخص"), QString());
    auto* variable = button("BB_variable_payment_done", QStringLiteral("پرداخت قسط با مبلغ"), QString());
    m_payAmount = makeBox(panel, "E_creditor", {}, QStringLiteral("مبلغ  پرداختی قسط"));
    m_count = new QLabel(QStringLiteral("0"), panel);
    m_count->setObjectName(QStringLiteral("L_Record_Count"));

    auto* grid = new QGridLayout(panel);
    int at = 0;
    // at counts caption and box pairs, four per grid row; at 5 lands in row 1, with the caption in
    // column 2 and the box in column 3. After eight pairs at is 8, so the service box and confir
    // go in row 2 and the button bar in row 3.
    auto place = [&](const QString& caption, QWidget* box) {
        grid->addWidget(new QLabel(caption, panel), at / 4, (at % 4) * 2);
        grid->addWidget(box, at / 4, (at % 4) * 2 + 1);
        ++at;
    };
    place(QStringLiteral("تاریخ"), sdate);
    place(QStringLiteral("مبلغ وام بدهکار"), m_debtor);
    place(QStringLiteral("باز پرداخت بستانکار"), creditor);
    place(QStringLiteral("تاریخ باز پرداخت"), m_pdate);
    place(QStringLiteral("شرح"), descr);
    place(QStringLiteral("متخصص"), expertBox);
    place(QStringLiteral("سرویس"), serviceBox);
    place(QStringLiteral("کد متخصص / سرویس"), expert);
    grid->addWidget(service, at / 4, 0, 1, 2);
    grid->addWidget(confir, at / 4, 2);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {m_insert, del, m_update, m_save, m_cancel, print})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(m_payAmount);
    bar->addWidget(fixed);
    bar->addWidget(variable);
    bar->addWidget(m_count);
    grid->addLayout(bar, at / 4 + 1, 0, 1, 8);

    m_grid = new DataGrid(m_lines, page);
    m_grid->setObjectName(QStringLiteral("DBG_installments"));
    m_grid->setCellColour(instalmentColour);
    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    // The list of found persons starts hidden; eventFilter hides it again when it loses focus, and
    // choosePerson hides it after a pick.
    m_perGrid->installEventFilter(this);
    m_perGrid->hide();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(m_grid, 1);

    connect(m_insert, &QPushButton::clicked, this, &Tinstallments_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Tinstallments_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Tinstallments_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Tinstallments_f::BB_CancelClick);
    connect(del, &QPushButton::clicked, this, &Tinstallments_f::BB_DelClick);
    connect(fixed, &QPushButton::clicked, this, &Tinstallments_f::fixedPayment);
    connect(variable, &QPushButton::clicked, this, &Tinstallments_f::variablePayment);
    // Activating a row only copies it into the editor; save treats it as an update only after
    // BB_updateClick has started m_mode.
    connect(m_grid, &DataGrid::activated, this, &Tinstallments_f::rowToEditor);
    return page;
}

QWidget* Tinstallments_f::buildSchedulePage() {
    auto* page = new QWidget;
    m_createBinder = new FieldBinder(m_create, this);
    auto bound = [&](const char* name, const char* field) {
        QLineEdit* box = makeBox(page, name, QLatin1String(field));
        m_createBinder->bind(box, QLatin1String(field));
        return box;
    };
    m_fdate = bound("DBE_fdate", "fdate");
    m_tdate = bound("DBE_tdate", "tdate");
    QLineEdit* amount = bound("DBE_amount", "amount");
    QLineEdit* count = bound("DBE_count", "count");
    // eventFilter fills either date box with the server date when it gets focus while empty.
    for (QLineEdit* box : {m_fdate, m_tdate})
        box->installEventFilter(this);
    m_createExpert = new LookupCombo(&mainTables().CDS_expert, QStringLiteral("cp"), QStringLiteral("name_expert"), page);
    m_createExpert->setObjectName(QStringLiteral("DBLCB_name_expert_2"));
    m_createExpert->bindTo(m_create, QStringLiteral("cp_expert"));
    m_createService = new LookupCombo(m_services, QStringLiteral("cs"), QStringLiteral("ns"), page);
    m_createService->setObjectName(QStringLiteral("DBLCB_ns_2"));
    m_createService->bindTo(m_create, QStringLiteral("cs"));
    m_idHdr = makeBox(page, "E_id_hdr", {}, QStringLiteral("شماره عنوان قسط"));
    auto button = [page](const char* name, const QString& caption) {
        return formButton(page, name, caption);
    };
    auto* create = button("BB_Create_ins", QStringLiteral("ایجاد اقساط"));
    auto* remove = button("BB_delete_batch_installments", QStringLiteral("حذف اقساط"));
    auto* sms = button("BB_Create_SMS", QStringLiteral("ایجاد پیامک"));
    auto* smsDelete = button("BB_Delete_SMS", QStringLiteral("حذف پیامک"));

    auto* grid = new QGridLayout(page);
    int row = 0;
    auto place = [&](const QString& caption, QWidget* box) {
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    };
    place(QStringLiteral("تاریخ شروع از "), m_fdate);
    place(QStringLiteral("تا"), m_tdate);
    place(QStringLiteral("مبلغ وام"), amount);
    place(QStringLiteral("تعداد اقساط"), count);
    place(QStringLiteral("متخصص"), m_createExpert);
    place(QStringLiteral(" سرویس"), m_createService);
    // The create button gets a row of its own, with row advanced by hand.
    grid->addWidget(create, row++, 1);
    place(QStringLiteral("شماره عنوان قسط"), m_idHdr);
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {remove, sms, smsDelete})
        actions->addWidget(b);
    grid->addLayout(actions, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    connect(create, &QPushButton::clicked, this, &Tinstallments_f::createSchedule);
    connect(remove, &QPushButton::clicked, this, &Tinstallments_f::deleteSchedule);
    // One method serves both buttons; the flag picks the question, the operation and the closing
    // message.
    connect(sms, &QPushButton::clicked, this, [this] { queueReminders(true); });
    connect(smsDelete, &QPushButton::clicked, this, [this] { queueReminders(false); });
    return page;
}

// QDialog::accept and reject both end here, so the geometry is saved however the dialog closes.
void Tinstallments_f::done(int result) {
    keepLocationSize(this, windowLocationSizePath(formName));
    QDialog::done(result);
}

void Tinstallments_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Lines load only when the shared person has a positive cp and a non-empty np. The service
    // list is opened for both service lookups, then both records are started and both binders
    // refreshed so the boxes show them.
    m_firstShow([this] {
        m_person->takeSelection();
        const InstalmentPerson& person = instalmentPerson();
        m_pages->setCurrentIndex(0);
        if (person.cp > 0 && !person.np.isEmpty())
            loadLines();
        openTable(*m_services, 2810, Login_Session().userLast({}));
        startRecordEdit(*m_edit);
        startRecordEdit(*m_create);
        m_binder->refresh();
        m_createBinder->refresh();
    });
}

// Reads the lines for the shared person's cp as of the server date. It does not check cp itself;
// reloadLines is the checking wrapper.
void Tinstallments_f::loadLines() {
    openTable(*m_lines, 2814, Login_Session().userLast({QString::number(instalmentPerson().cp), serverDate()}));
    decorateList(m_grid, 100, m_count, moneyColumns);
}

void Tinstallments_f::reloadLines() {
    if (instalmentPerson().cp > 0)
        loadLines();
}

// The person list lives on the first tab, so on a true result that tab is brought forward to make
// the list visible.
void Tinstallments_f::searchPersons() {
    if (offerPersons(*m_per, m_perGrid, m_search->text(), m_entryPanel->geometry()))
        m_pages->setCurrentIndex(0);
}

// Does nothing when the search found no rows. Otherwise it takes cp and np from the current row,
// clears the search, hides the list, and loads lines only for a cp above zero.
void Tinstallments_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    m_person->choose(currentText(*m_per, u"cp").toInt(), currentText(*m_per, u"np"));
    const InstalmentPerson& person = instalmentPerson();
    m_search->clear();
    m_perGrid->hide();
    m_search->setFocus();
    if (person.cp > 0)
        loadLines();
}

// An inactive dataset or a row with an empty id leaves the editor untouched. Values are copied as
// text and the binder is refreshed to show them.
void Tinstallments_f::rowToEditor() {
    if (!m_lines->isActive() || currentText(*m_lines, u"id_installments").isEmpty())
        return;
    startRecordEdit(*m_edit);
    for (const QString& field : lineFields)
        putValue(*m_edit, field, currentText(*m_lines, field));
    m_binder->refresh();
}

// Entry mode and browse mode are exclusive: insert and update are enabled only while save and
// cancel are not.
void Tinstallments_f::setEntering(bool on) {
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
}

// A cp below 1 means no person is chosen, so the user is sent back to the search box. Any pending
// record is dropped before a fresh one is started, which gets today's server date, the person's
// cp, zero amounts and confir 0.
void Tinstallments_f::BB_InsertClick() {
    const InstalmentPerson& person = instalmentPerson();
    if (person.cp < 1) {
        interaction().showMessage(QStringLiteral(" لطفا یک شخص لنتخاب شود   "));
        m_search->setFocus();
        return;
    }
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    putValue(*m_edit, QStringLiteral("sdate"), serverDate());
    putValue(*m_edit, QStringLiteral("cp"), QString::number(person.cp));
    putValue(*m_edit, QStringLiteral("debtor"), QStringLiteral("0"));
    putValue(*m_edit, QStringLiteral("creditor"), QStringLiteral("0"));
    putValue(*m_edit, QStringLiteral("confir"), QStringLiteral("0"));
    m_binder->refresh();
    setEntering(true);
    m_debtor->setFocus();
}

// m_mode.start records the row id, which BB_SaveClick later sends as the update key; an inactive
// dataset or empty id leaves everything as it was.
void Tinstallments_f::BB_updateClick() {
    const QString id = currentText(*m_lines, u"id_installments");
    if (!m_lines->isActive() || id.isEmpty())
        return;
    rowToEditor();
    setEntering(true);
    m_mode.start(id.toInt());
    m_pdate->setFocus();
}

// Reads every field from m_edit, then either updates the row keyed by m_mode.key or inserts a new
// one, each only after a yes from the user. A result below 1 keeps the record and buttons as they
// are, so the user can correct the values and save again.
void Tinstallments_f::BB_SaveClick() {
    InstalmentLine l;
    l.cp = valueOf(*m_edit, QStringLiteral("cp"));
    l.sdate = valueOf(*m_edit, QStringLiteral("sdate"));
    l.debtor = valueOf(*m_edit, QStringLiteral("debtor"));
    l.creditor = valueOf(*m_edit, QStringLiteral("creditor"));
    l.pdate = valueOf(*m_edit, QStringLiteral("pdate"));
    l.descr = valueOf(*m_edit, QStringLiteral("descr"));
    l.confir = valueOf(*m_edit, QStringLiteral("confir"));
    l.id_hdr = valueOf(*m_edit, QStringLiteral("id_hdr"));
    l.cp_expert = valueOf(*m_edit, QStringLiteral("cp_expert"));
    l.cs = valueOf(*m_edit, QStringLiteral("cs"));
    int result = 0;
    if (m_mode.updating()) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        result = execOperation(2812, instalmentUpdateParam(QString::number(m_mode.key), l, Login_Session()));
    } else {
        if (!interaction().askYesNo(instalmentInsertQuestion(translated(QStringLiteral("Insert Record")),
                                                             instalmentPerson().np, l)))
            return;
        result = execOperation(2811, instalmentInsertParam(l, Login_Session()));
    }
    if (result < 1) {
        m_debtor->setFocus();
        return;
    }
    // On success the lines are read again, the buttons go back toward browse mode, and the mode
    // and record are cleared, so the next save cannot reuse the old key.
    loadLines();
    m_save->setEnabled(false);
    m_insert->setEnabled(true);
    m_update->setEnabled(true);
    m_grid->setFocus();
    m_mode.clear();
    dropRecord(*m_edit);
    m_binder->refresh();
}

// Drops the record and the update key, so nothing typed so far can be saved later.
void Tinstallments_f::BB_CancelClick() {
    dropRecord(*m_edit);
    m_binder->refresh();
    m_mode.clear();
    setEntering(false);
}

// Asks with the row id shown and reloads only on a positive result; a refusal or a failed
// operation leaves the grid as it was.
void Tinstallments_f::BB_DelClick() {
    const QString id = currentText(*m_lines, u"id_installments");
    if (!m_lines->isActive() || id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    if (execOperation(2813, Login_Session().userLast({id})) > 0)
        reloadLines();
}

// The question shows the row's pcreditor amount. If the current row has changed by the time the
// user answers, nothing is booked, so a payment always goes to the line that was asked about.
void Tinstallments_f::fixedPayment() {
    const QString id = currentText(*m_lines, u"id_installments");
    if (!m_lines->isActive() || id.isEmpty())
        return;
    if (!interaction().askYesNo(paymentQuestion(instalmentPerson().np, id, currentText(*m_lines, u"pcreditor"))))
        return;
    if (currentText(*m_lines, u"id_installments") != id)
        return;
    if (execOperation(2817, Login_Session().userLast({id})) > 0)
        reloadLines();
}

// The amount is checked before any row, so bad input is cleared and refocused even with no line
// selected. It reaches the server as the trimmed text and is never converted to int; like
// fixedPayment, it books nothing if the current row changes while the question is open.
void Tinstallments_f::variablePayment() {
    const QString typed = m_payAmount->text().trimmed();
    // Any whole amount the server can book, beyond 32 bits too; group marks are refused.
    if (!wholeNumber(typed)) {
        interaction().showMessage(paymentAmountMessage);
        m_payAmount->clear();
        m_payAmount->setFocus();
        return;
    }
    const QString id = currentText(*m_lines, u"id_installments");
    if (!m_lines->isActive() || id.isEmpty())
        return;
    if (!interaction().askYesNo(paymentQuestion(instalmentPerson().np, id, typed)))
        return;
    if (currentText(*m_lines, u"id_installments") != id)
        return;
    if (execOperation(2818, Login_Session().userLast({id, typed})) > 0)
        reloadLines();
}

// Gathers dates, amount, count, expert and service from m_create, and the shown names from the two
// lookups for the question. An incomplete request stops with a message before the server is asked.
// Lines are reloaded and the first tab shown only on success with a chosen person.
void Tinstallments_f::createSchedule() {
    ScheduleRequest r;
    r.cp = instalmentPerson().cp;
    r.np = instalmentPerson().np;
    r.fdate = valueOf(*m_create, QStringLiteral("fdate"));
    r.tdate = valueOf(*m_create, QStringLiteral("tdate"));
    r.amount = valueOf(*m_create, QStringLiteral("amount"));
    r.count = valueOf(*m_create, QStringLiteral("count"));
    r.cp_expert = valueOf(*m_create, QStringLiteral("cp_expert"));
    r.cs = valueOf(*m_create, QStringLiteral("cs"));
    r.name_expert = m_createExpert->currentText();
    r.ns = m_createService->currentText();
    if (!scheduleComplete(r)) {
        interaction().showMessage(scheduleIncompleteMessage);
        return;
    }
    if (!interaction().askYesNo(scheduleQuestion(r)))
        return;
    if (execOperation(2815, scheduleParam(r, Login_Session())) > 0 && r.cp > 0) {
        loadLines();
        m_pages->setCurrentIndex(0);
    }
}

// Needs a chosen person and a non-blank header number. scheduleOfPerson checks the header against
// the loaded lines of this person.
void Tinstallments_f::deleteSchedule() {
    const QString header = m_idHdr->text().trimmed();
    if (instalmentPerson().cp <= 0 || header.isEmpty())
        return;
    // Only a schedule of this person may go: a header typed from elsewhere would
    // delete another person's instalments.
    if (!scheduleOfPerson(*m_lines, header)) {
        interaction().showMessage(foreignScheduleMessage);
        return;
    }
    if (!interaction().askYesNo(QStringLiteral(" حذف با شماره عنوان  ") + header + QStringLiteral(" انجام شود ")))
        return;
    // A zero or negative result ends quietly: no reload and no done message.
    if (execOperation(2816, Login_Session().userLast({header})) <= 0)
        return;
    if (instalmentPerson().cp > 0) {
        loadLines();
        m_pages->setCurrentIndex(0);
    }
    interaction().showMessage(QStringLiteral(" حذف انجام شد  "));
}

// Needs a chosen person and a non-blank header, like deleteSchedule. The operation number follows
// the flag, and for removal the positive result is shown in the message as a number.
void Tinstallments_f::queueReminders(bool queue) {
    const QString header = m_idHdr->text().trimmed();
    if (instalmentPerson().cp <= 0 || header.isEmpty())
        return;
    const QString question = queue ? QStringLiteral(" ایجاد پیامک ها با شماره عنوان  ")
                                   : QStringLiteral(" حذف پیامک  ها با شماره عنوان  ");
    if (!interaction().askYesNo(question + header + QStringLiteral(" انجام شود ")))
        return;
    const int result = execOperation(queue ? 2819 : 2820, Login_Session().withPrefix({header}));
    if (result <= 0)
        return;
    if (queue)
        interaction().showMessage(QStringLiteral(" ایجاد پیامک های اقساط در سبد ارسال قرار گرفت "));
    else
        interaction().showMessage(QStringLiteral("  حذف سبد  ارسال انجام شد \n\r") + QString::number(result) +
                                  QStringLiteral(" مورد"));
}

// Enter in the search box is consumed after running the search. Focus entering an empty date box
// fills it with the server date, but the event still goes on so the box takes focus. A focus loss
// on the person list hides it. All other events, and these two, go on to QDialog::eventFilter.
bool Tinstallments_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && isEnterPress(event)) {
        searchPersons();
        return true;
    }
    if ((watched == m_fdate || watched == m_tdate) && event->type() == QEvent::FocusIn) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (box->text().isEmpty()) {
            putValue(*m_create, box == m_fdate ? QStringLiteral("fdate") : QStringLiteral("tdate"), serverDate());
            m_createBinder->refresh();
        }
    }
    if (watched == m_perGrid && event->type() == QEvent::FocusOut)
        m_perGrid->hide();
    return QDialog::eventFilter(watched, event);
}

} // namespace kv

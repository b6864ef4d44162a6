/*
 * Runs a wallet window for one chosen person. A search box fills a hidden person grid, and
 * choosing a row loads that person's wallet rows into the main grid. A one-row CDS_UI dataset
 * behind the bound editor holds the entry being added or changed. Insert or Update turn on
 * entering state through setEntering. Save sends operation 2821, or 2822 when m_mode holds a key,
 * then reloads the list and drops the record.
 */
#include "finance/internal/wallet_f.h"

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

const QString formName = QStringLiteral("wallet_f");
// These are the columns rowToEditor copies from the selected wallet row into the edit record;
// id_hdr exists in the edit record but is not listed here, so it is never filled from the grid.
const QStringList copiedFields = {"id_wallet", "cp",    "sdate",  "debtor",    "creditor", "c_debtor",
                                  "c_creditor", "descr", "confir", "cp_expert", "cs"};

} // namespace

Twallet_f::Twallet_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("wallet_f"));
    setLayoutDirection(Qt::RightToLeft);

    m_edit = new DataSet(QStringLiteral("CDS_UI"), this);
    m_edit->addField(QStringLiteral("id_wallet"), FieldType::Integer);
    m_edit->addField(QStringLiteral("cp"), FieldType::Integer);
    m_edit->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_edit->addField(QStringLiteral("debtor"), FieldType::Money);
    m_edit->addField(QStringLiteral("creditor"), FieldType::Money);
    m_edit->addField(QStringLiteral("c_debtor"), FieldType::Integer);
    m_edit->addField(QStringLiteral("c_creditor"), FieldType::Integer);
    m_edit->addField(QStringLiteral("descr"), FieldType::Text, 200);
    m_edit->addField(QStringLiteral("confir"), FieldType::Boolean);
    for (const char* f : {"id_hdr", "cp_expert", "cs"})
        m_edit->addField(QLatin1String(f), FieldType::Integer);
    m_entries = new DataSet(QStringLiteral("CDS_wallet"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_debtorKinds = new DataSet(QStringLiteral("CDS_lookup_wallet_debetor"), this);
    m_creditorKinds = new DataSet(QStringLiteral("CDS_lookup_wallet_creditor"), this);

    m_search = makeBox(this, "E_Search_Per", {}, QStringLiteral("شخص"));
    m_search->installEventFilter(this);
    auto* searchButton = formButton(this, "BB_Search_Per", QStringLiteral("جستجو"));
    // PersonBoxes receives m_cp and m_np, and nothing else in this file assigns them, so
    // choosePerson relies on choose() updating them before it tests m_cp.
    m_person = new PersonBoxes(this, m_cp, m_np);
    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 2);
    top->addWidget(searchButton);
    top->addWidget(m_person->cpBox(), 1);
    top->addWidget(m_person->npBox(), 3);

    auto* page = new QWidget;
    m_editor = new QWidget(page);
    m_editor->setObjectName(QStringLiteral("Panel_UI"));
    m_binder = new FieldBinder(m_edit, this);
    // Creates a line edit for one CDS_UI field and binds it, so each m_binder->refresh() after a
    // putValue brings the box up to date.
    auto bound = [&](const char* name, const char* field) {
        QLineEdit* box = makeBox(m_editor, name, QLatin1String(field));
        m_binder->bind(box, QLatin1String(field));
        return box;
    };
    // Builds a drop-down that shows one column of a lookup dataset and writes its key column into
    // the named CDS_UI field.
    auto combo = [&](const char* name, DataSet* list, const char* key, const char* shown, const char* field) {
        auto* c = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), m_editor);
        c->setObjectName(QLatin1String(name));
        c->bindTo(m_edit, QLatin1String(field));
        c->setMinimumWidth(120);
        return c;
    };
    m_sdate = bound("DBE_sdate", "sdate");
    m_creditor = bound("DBE_creditor", "creditor");
    LookupCombo* creditorKind = combo("DBLCB_n_creditor", m_creditorKinds, "c_combo", "n_combo", "c_creditor");
    m_debtor = bound("DBE_debtor", "debtor");
    LookupCombo* debtorKind = combo("DBLCB_n_debtor", m_debtorKinds, "c_combo", "n_combo", "c_debtor");
    QLineEdit* descr = bound("DBE_descr", "descr");
    auto* confir = new QCheckBox(QStringLiteral("تایید"), m_editor);
    confir->setObjectName(QStringLiteral("DBCB_confir"));
    m_binder->bind(confir, QStringLiteral("confir"));
    LookupCombo* expert = combo("DBLCB_name_expert", &mainTables().CDS_expert, "cp", "name_expert", "cp_expert");
    LookupCombo* service = combo("DBLCB_ns", &mainTables().CDS_ser, "cs", "ns", "cs");
    QLineEdit* expertCode = bound("DBE_cp_expert", "cp_expert");
    QLineEdit* serviceCode = bound("DBE_cs", "cs");
    for (QLineEdit* box : {m_creditor, m_debtor})
        box->installEventFilter(this);

    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        return formButton(m_editor, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    auto* del = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("Update Edit"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    auto* print = button("BB_Print", QStringLiteral("چاپ"), QStringLiteral("Print"));
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);

    auto* grid = new QGridLayout(m_editor);
    int at = 0;
    // Lays out caption/box pairs four to a row: item number at goes to row at/4, with its caption
    // in column (at%4)*2 and its box one column to the right. For example, the tenth item (at 9)
    // lands in row 2, caption in column 2 and box in column 3.
    auto place = [&](const QString& caption, QWidget* box) {
        grid->addWidget(new QLabel(caption, m_editor), at / 4, (at % 4) * 2);
        grid->addWidget(box, at / 4, (at % 4) * 2 + 1);
        ++at;
    };
    place(QStringLiteral("تاریخ"), m_sdate);
    place(QStringLiteral("مبلغ شارژ"), m_creditor);
    place(QStringLiteral("نوع شارژ"), creditorKind);
    place(QStringLiteral("شرح"), descr);
    place(QStringLiteral("مبلغ کسر"), m_debtor);
    place(QStringLiteral("نوع کسر"), debtorKind);
    place(QStringLiteral("متخصص"), expert);
    place(QStringLiteral("سرویس"), service);
    place(QStringLiteral("کد متخصص"), expertCode);
    place(QStringLiteral("کد سرویس"), serviceCode);
    // After ten placements at is 10, so the checkbox sits in row 2, column 5, and the button bar
    // takes row 3 across all eight columns.
    grid->addWidget(confir, at / 4, (at % 4) * 2 + 1);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {m_insert, del, m_update, m_save, m_cancel, print})
        bar->addWidget(b);
    bar->addStretch(1);
    grid->addLayout(bar, at / 4 + 1, 0, 1, 8);
    setTabOrder(m_sdate, m_creditor);
    setTabOrder(m_creditor, creditorKind);
    setTabOrder(creditorKind, m_debtor);
    setTabOrder(m_debtor, debtorKind);
    setTabOrder(debtorKind, descr);
    setTabOrder(descr, confir);
    setTabOrder(confir, expert);
    setTabOrder(expert, service);
    setTabOrder(service, expertCode);
    setTabOrder(expertCode, serviceCode);

    m_grid = new DataGrid(m_entries, page);
    m_grid->setObjectName(QStringLiteral("DBG_wallet"));
    m_grid->setCellColour(walletColour);
    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    // The person grid stays hidden until a search offers rows; eventFilter hides it again when it
    // loses focus.
    m_perGrid->installEventFilter(this);
    m_perGrid->hide();
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_editor);
    pageLayout->addWidget(m_grid, 1);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(page, QStringLiteral("اضافه / ویرایش"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    resize(960, 600);
    // A stored position and size, saved by done(), replace the 960x600 default set just above.
    restoreLocationSize(this, windowLocationSizePath(formName));

    connect(searchButton, &QPushButton::clicked, this, &Twallet_f::searchPersons);
    connect(m_perGrid, &DataGrid::activated, this, &Twallet_f::choosePerson);
    connect(m_grid, &DataGrid::activated, this, &Twallet_f::rowToEditor);
    connect(m_insert, &QPushButton::clicked, this, &Twallet_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Twallet_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Twallet_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Twallet_f::BB_CancelClick);
}

Twallet_f::~Twallet_f() {
    disconnectForDeletion(this);
}

void Twallet_f::done(int result) {
    // Saves position and size before closing, under the same path the constructor restores from.
    keepLocationSize(this, windowLocationSizePath(formName));
    QDialog::done(result);
}

void Twallet_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The kind lists and the empty edit record are prepared here through m_firstShow rather than
    // in the constructor, and the title is passed through translated() at the same time.
    m_firstShow([this] {
        setWindowTitle(translated(windowTitle()));
        openTable(*m_debtorKinds, 1527, Login_Session().userLast({}));
        openTable(*m_creditorKinds, 1528, Login_Session().userLast({}));
        startRecordEdit(*m_edit);
        m_binder->refresh();
    });
}

void Twallet_f::searchPersons() {
    // offerPersons fills m_per from the search text, given the person grid and the editor's
    // geometry; on success the first tab is brought forward so the grid is visible.
    if (offerPersons(*m_per, m_perGrid, m_search->text(), m_editor->geometry()))
        m_pages->setCurrentIndex(0);
}

void Twallet_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    m_person->choose(currentText(*m_per, u"cp").toInt(), currentText(*m_per, u"np"));
    m_search->clear();
    m_perGrid->hide();
    m_search->setFocus();
    // A code of zero or less means no valid person, so the previous person's rows are closed
    // rather than left on screen.
    if (m_cp > 0)
        loadEntries();
    else
        m_entries->close();
}

void Twallet_f::loadEntries() {
    // Rows for m_cp are fetched with the server date as the second parameter, then the grid is
    // decorated, naming the creditor and debtor columns.
    openTable(*m_entries, 2824, Login_Session().userLast({QString::number(m_cp), serverDate()}));
    decorateList(m_grid, 100, nullptr, {QStringLiteral("creditor"), QStringLiteral("debtor")});
}

void Twallet_f::rowToEditor() {
    // Does nothing when the list is closed or the current row has no id, for example after
    // choosePerson closed it for a code of 0.
    if (!m_entries->isActive() || currentText(*m_entries, u"id_wallet").isEmpty())
        return;
    startRecordEdit(*m_edit);
    for (const QString& field : copiedFields)
        putValue(*m_edit, field, currentText(*m_entries, field));
    m_binder->refresh();
}

// Insert and Update are always the reverse of Save and Cancel, so while entering only Save and
// Cancel can be pressed.
void Twallet_f::setEntering(bool on) {
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
}

void Twallet_f::BB_InsertClick() {
    // A new entry needs a person: m_cp must be positive and m_np non-empty, otherwise the user is
    // sent back to the search box.
    if (m_cp <= 0 || m_np.isEmpty()) {
        interaction().showMessage(QStringLiteral("  لطفا شخص انتخاب شود  "));
        m_search->setFocus();
        return;
    }
    // Any record in progress is dropped before a fresh one starts. Amounts, kinds, expert, service
    // and the confirm flag all start at 0, with the server date and the chosen person.
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    putValue(*m_edit, QStringLiteral("sdate"), serverDate());
    putValue(*m_edit, QStringLiteral("cp"), QString::number(m_cp));
    for (const char* f : {"debtor", "creditor", "c_debtor", "c_creditor", "cp_expert", "cs", "confir"})
        putValue(*m_edit, QLatin1String(f), QStringLiteral("0"));
    m_binder->refresh();
    setEntering(true);
    m_creditor->setFocus();
}

void Twallet_f::BB_updateClick() {
    const QString id = currentText(*m_entries, u"id_wallet");
    if (!m_entries->isActive() || id.isEmpty())
        return;
    rowToEditor();
    m_sdate->setFocus();
    setEntering(true);
    // m_mode keeps the row's id, so BB_SaveClick sends an update for that key instead of an
    // insert.
    m_mode.start(id.toInt());
}

void Twallet_f::BB_SaveClick() {
    WalletEntry e;
    e.cp = valueOf(*m_edit, QStringLiteral("cp"));
    e.sdate = valueOf(*m_edit, QStringLiteral("sdate"));
    e.debtor = valueOf(*m_edit, QStringLiteral("debtor"));
    e.creditor = valueOf(*m_edit, QStringLiteral("creditor"));
    e.c_debtor = valueOf(*m_edit, QStringLiteral("c_debtor"));
    e.c_creditor = valueOf(*m_edit, QStringLiteral("c_creditor"));
    e.descr = valueOf(*m_edit, QStringLiteral("descr"));
    e.confir = valueOf(*m_edit, QStringLiteral("confir"));
    e.cp_expert = valueOf(*m_edit, QStringLiteral("cp_expert"));
    e.cs = valueOf(*m_edit, QStringLiteral("cs"));
    int result = 0;
    // Which operation runs depends only on m_mode: updating sends 2822 with the stored key,
    // otherwise 2821 inserts. Declining either question returns with the entry still open.
    if (m_mode.updating()) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        result = execOperation(2822, walletUpdateParam(QString::number(m_mode.key), e, Login_Session()));
    } else {
        if (!interaction().askYesNo(walletInsertQuestion(translated(QStringLiteral("Insert Record")), m_np, e)))
            return;
        result = execOperation(2821, walletInsertParam(e, Login_Session()));
    }
    // A result of zero or less leaves entering state on, with focus on the deduction box, so the
    // entry can be corrected and saved again.
    if (result <= 0) {
        m_debtor->setFocus();
        return;
    }
    // On success the list is reloaded first; the mode is then cleared and the record dropped, so
    // the next entry is an insert unless Update runs again.
    loadEntries();
    m_save->setEnabled(false);
    m_insert->setEnabled(true);
    m_update->setEnabled(true);
    m_grid->setFocus();
    m_mode.clear();
    dropRecord(*m_edit);
    m_binder->refresh();
}

void Twallet_f::BB_CancelClick() {
    // Cancel gives the entry up, so the window does not stay stuck in adding.
    dropRecord(*m_edit);
    m_binder->refresh();
    // Without clearing m_mode, a later Insert would be saved as an update of the cancelled row's
    // key.
    m_mode.clear();
    setEntering(false);
}

bool Twallet_f::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the search box runs the search and is consumed, so the dialog does not also handle
    // it.
    if (watched == m_search && isEnterPress(event)) {
        searchPersons();
        return true;
    }
    // When an amount box loses focus and clearsKind accepts its text, the matching kind code is
    // set to 0. The event is not consumed, so focus still moves normally.
    if ((watched == m_creditor || watched == m_debtor) && event->type() == QEvent::FocusOut) {
        auto* box = static_cast<QLineEdit*>(watched);
        // The active and non-empty checks skip the reset when there is no record to write into.
        if (clearsKind(box->text()) && m_edit->isActive() && !m_edit->isEmpty()) {
            putValue(*m_edit, box == m_creditor ? QStringLiteral("c_creditor") : QStringLiteral("c_debtor"),
                     QStringLiteral("0"));
            m_binder->refresh();
        }
    }
    if (watched == m_perGrid && event->type() == QEvent::FocusOut)
        m_perGrid->hide();
    return QDialog::eventFilter(watched, event);
}

} // namespace kv

// The single-line reception around its line: the person search and the
// person's registration, the cash page, the quick payment and card terminal,
// the ready-made lines, the prints and the row menus.

#include "receptionforms/internal/reception_1_f.h"
#include "receptionforms/internal/receptionkit.h"

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/net/spparam.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/excelcommands.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"
#include "eprescription/eprescription.h"
#include "receptionforms/internal/singlelinedeskrules.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

using namespace receptionkit;

namespace {

// The window name whose temp folder openConfigFile opens.
const QString formName = QStringLiteral("Reception_1_F");

QString user() {
    return Login_Session().userCodeText;
}

QString prefix() {
    return Login_Session().sessionPrefix;
}

// Turns trimmed text into an int, or 0 when it does not parse. For example " 42 " gives 42, while
// "" or "12a" gives 0. Callers treat 0 as no code.
int toInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Packs the session's machine, shift, branch and user for the ready-made operations.
Workstation workstation() {
    const LoginSession& s = Login_Session();
    return {s.machineId, s.shiftCodeText, s.branchCodeText, s.userCodeText};
}

void notANumber(const QString& text) {
    interaction().showError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// The file for each plain print entry by index: entry 0 uses Reception_1_1.fr3, entry 5 uses
// Reception_1_6.fr3.
const char* const printTemplates[] = {"Reception_1_1.fr3", "Reception_1_2.fr3", "Reception_1_3.fr3",
                                      "Reception_1_4.fr3", "Reception_1_5.fr3", "Reception_1_6.fr3"};

} // namespace

// When the line is not being entered, the current row is opened, set and posted at once, so the
// value is stored without a save. With an empty row nothing changes and the row is not refreshed.
// When the line is active, the value waits for the line's own save.
void TReception_1_F::setLineField(const char* field, const QString& value) {
    if (!lineActive()) {
        if (m_row->isEmpty())
            return;
        m_row->edit();
        setRow(field, value);
        m_row->post();
    } else {
        setRow(field, value);
    }
    refreshRow();
}

// ---- the person

void TReception_1_F::buildPersonSearch(QWidget* page) {
    // The qobject_cast results are used unchecked, so each name must already be in m_named as a
    // QLineEdit before this runs.
    const char* names[] = {"E_nid", "E_fname", "E_lname", "E_father"};
    for (int i = 0; i < 4; ++i) {
        m_personBoxes[i] = qobject_cast<QLineEdit*>(m_named.value(QLatin1String(names[i])));
        m_personBoxes[i]->installEventFilter(this);
        // Only what the user types searches: emptying the boxes after a pick does not.
        connect(m_personBoxes[i], &QLineEdit::textEdited, this, [this] {
            // With searchEnterNoChange set, typing does not search; personKey searches on Enter
            // instead.
            if (!m_closing && !m_config.searchEnterNoChange)
                Search_Person_If_Any_Edit();
        });
    }
    m_searchPer->installEventFilter(this);
    // The server search runs only while this box has focus. Text written into the box from code
    // while focus is elsewhere starts no search.
    connect(m_searchPer, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_closing && !t.trimmed().isEmpty() && !m_config.searchEnterNoChange && m_searchPer->hasFocus())
            Search_Person_On_Server(t.trimmed());
    });
    // Both the four-box search and the single-box server search fill this one data set and grid.
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    // Stays hidden until a search returns rows. layOutPersons then lays it over the main grids.
    m_perGrid->hide();
    m_perGrid->installEventFilter(this);
    connect(m_perGrid, &DataGrid::activated, this, [this] { pickPerson(); });
    auto* update = page->findChild<QPushButton*>(QStringLiteral("BB_Update_Person"));
    auto* add = page->findChild<QPushButton*>(QStringLiteral("BB_New_Person"));
    update->setToolTip(QStringLiteral("ویرایش شخص"));
    add->setToolTip(QStringLiteral("ثبت شخص جدید  F11"));
    connect(update, &QPushButton::clicked, this, [this] { updatePerson(); });
    connect(add, &QPushButton::clicked, this, [this] { quickRegistration(); });
}

// Titles the person grid and gives it the geometry of the main grids, so while shown it covers the
// lists.
void TReception_1_F::layOutPersons() {
    titleGrid(*m_perGrid, 100, 0, 200);
    m_perGrid->setGeometry(m_mainGrids->geometry());
}

void TReception_1_F::Search_Person_If_Any_Edit() {
    Search_Person_By_Edits();
}

// If all four boxes are empty after trimming, it closes the results and hides the grid, so no
// stale results remain. Otherwise it sends all four texts with the user to operation 2675. It
// makes the first row current so Enter in the grid picks the top match.
void TReception_1_F::Search_Person_By_Edits() {
    QString t[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        t[i] = m_personBoxes[i]->text().trimmed();
        any = any || !t[i].isEmpty();
    }
    if (!any) {
        m_per->close();
        m_perGrid->hide();
        return;
    }
    openTable(*m_per, OpNumber(2675), personBoxesParam(t[0], t[1], t[2], t[3], user()));
    layOutPersons();
    if (hasRows(*m_per)) {
        m_per->first();
        m_perGrid->show();
        m_perGrid->raise();
    } else {
        m_perGrid->hide();
    }
}

// Operation 2677 returns the new person's code; 0 or below stops here. The code goes to both the
// program-wide selection and form_cp. The boxes are then searched again, so the grid shows the new
// person ready to pick.
void TReception_1_F::Insert_Person_From_Edits() {
    const qint64 cp = execOperation(OpNumber(2677),
                                    personBoxesParam(m_personBoxes[0]->text(), m_personBoxes[1]->text(),
                                                     m_personBoxes[2]->text(), m_personBoxes[3]->text(), user()));
    if (cp <= 0)
        return;
    programState().selected_cp = int(cp);
    singleLineState().form_cp = int(cp);
    if (m_config.openEditAfterFastInsert) {
        programState().person_cp_to_edit = int(cp);
        Show_per_ui_fast_f();
    }
    Search_Person_By_Edits();
    if (m_perGrid->isVisible())
        m_perGrid->setFocus();
}

void TReception_1_F::Search_Person_On_Server(const QString& text) {
    // When quickPersonSearch reports false, the grid and results are left as they were.
    if (!quickPersonSearch(*m_per, text))
        return;
    layOutPersons();
    if (hasRows(*m_per)) {
        // Switches to the first tab so the grid over the main grids is visible.
        m_page0->setCurrentIndex(0);
        m_perGrid->show();
        m_perGrid->raise();
    } else {
        m_perGrid->hide();
    }
}

void TReception_1_F::Insert_Person_Fast_With_Permission(const QString& text) {
    // A code of 0 or below means no person was added, and nothing changes.
    const int cp = offerQuickPersonAdd(text);
    if (cp <= 0)
        return;
    singleLineState().form_cp = cp;
    // While the box has the focus this searches again, so the new person can be picked.
    m_searchPer->setText(QString::number(cp));
}

// Reads cp and np from the current result row. An unreadable cp gives 0, and then only the boxes
// are cleared. Operation 2431 runs with confirmSwitch raised for that call only.
void TReception_1_F::pickPerson() {
    if (!hasRows(*m_per))
        return;
    SingleLineState& s = singleLineState();
    ProgramState& ps = programState();
    ps.selected_cp = toInt(currentText(*m_per, u"cp"));
    ps.selected_np = currentText(*m_per, u"np");
    s.form_cp = ps.selected_cp;
    s.form_np = ps.selected_np;
    if (s.form_cp > 0) {
        if (s.edit_mode && s.id_reception_to_edit > 0) {
            // A saved line being edited changes its person only.
            setLineField("cp", QString::number(s.form_cp));
            m_perGrid->hide();
            m_named.value(QStringLiteral("DBE_descr"))->setFocus();
        } else {
            personReload();
            m_perGrid->hide();
            m_insert->setFocus();
        }
        ps.confirmSwitch = true;
        execOperation(OpNumber(2431), personParam(prefix(), s.form_cp));
        ps.confirmSwitch = false;
    }
    for (QLineEdit* e : m_personBoxes)
        e->clear();
}

// Reloads the person's detail (2600), lines (2605) and sums (2591) for form_cp and the user.
// titleList runs after the list has opened.
void TReception_1_F::personReloadUserLast() {
    const int cp = singleLineState().form_cp;
    openTable(*m_detail, OpNumber(2600), defaultPickParam(cp, user()));
    titleGrid(*m_detailGrid, 100, 2, 200);
    openTable(*m_list, OpNumber(2605), defaultPickParam(cp, user()));
    titleList();
    openTable(*m_sum, OpNumber(2591), defaultPickSumParam(cp, user()));
    // The sums keep their titles even without a row.
    if (m_sum->isActive()) {
        m_sumGrid->translateTitles();
        m_sumGrid->setColumnWidths(100);
    }
}

// person_cp_to_edit at 0 opens the register form for a new person. After the form returns,
// selected_cp is the result; at 0 or below nothing changes.
void TReception_1_F::fullRegistration() {
    ProgramState& ps = programState();
    ps.person_cp_to_edit = 0;
    Show_Person_Register_F();
    if (ps.selected_cp <= 0)
        return;
    SingleLineState& s = singleLineState();
    s.form_cp = ps.selected_cp;
    personReloadUserLast();
    // The name is taken from the reloaded detail, so it is the name as the server holds it.
    s.form_np = currentText(*m_detail, u"np");
    ps.selected_np = s.form_np;
}

// selected_cp is set to 0 before the form opens, so a form closed without a person leaves it at 0
// or below and the reception stays as it was.
void TReception_1_F::quickRegistration() {
    ProgramState& ps = programState();
    const QString typed = m_searchPer->text().trimmed();
    // Only text of exactly 10 characters, such as a typed national id, prefills the form.
    if (typed.size() == 10)
        ps.fast_per_nid = typed;
    ps.selected_cp = 0;
    Show_per_ui_fast_f();
    // The prefill fields are cleared whatever the result, so the next fast form starts empty.
    ps.fast_per_nid.clear();
    ps.fast_per_insura_num.clear();
    ps.fast_per_fname.clear();
    ps.fast_per_lname.clear();
    ps.fast_per_father.clear();
    if (ps.selected_cp <= 0)
        return;
    SingleLineState& s = singleLineState();
    s.form_cp = ps.selected_cp;
    s.form_np = ps.selected_np;
    m_searchPer->setText(ps.selected_np + QStringLiteral("  ") + QString::number(ps.selected_cp));
    personReload();
    s.form_np = currentText(*m_detail, u"np");
    ps.selected_np = s.form_np;
    m_insert->setFocus();
}

// Opens the fast person form on the detail's current person; does nothing without a detail row.
void TReception_1_F::updatePerson() {
    if (!hasRows(*m_detail))
        return;
    programState().person_cp_to_edit = toInt(currentText(*m_detail, u"cp"));
    Show_per_ui_fast_f();
}

// Handles Enter for the person boxes and the search box. It returns true when it consumed the key,
// and false for any other widget so the caller can go on.
bool TReception_1_F::personKey(QWidget* w) {
    for (int i = 0; i < 4; ++i) {
        if (w != m_personBoxes[i])
            continue;
        if (m_config.searchEnterNoChange)
            Search_Person_If_Any_Edit();
        // Open results take the focus first. Otherwise focus moves to the next box. From the last
        // box, a new person is inserted only when all four boxes are filled.
        if (m_perGrid->isVisible()) {
            m_perGrid->setFocus();
        } else if (i < 3) {
            m_personBoxes[i + 1]->setFocus();
        } else {
            bool all = true;
            for (QLineEdit* e : m_personBoxes)
                all = all && !e->text().trimmed().isEmpty();
            if (all)
                Insert_Person_From_Edits();
            else
                interaction().showMessage(personBoxesIncompleteMessage());
        }
        return true;
    }
    if (w == m_searchPer) {
        const QString text = m_searchPer->text().trimmed();
        // Enter on an empty search box is consumed and does nothing.
        if (text.isEmpty())
            return true;
        Search_Person_On_Server(text);
        // With no match, the user is offered a quick add of the typed text.
        if (hasRows(*m_per)) {
            m_perGrid->show();
            m_perGrid->setFocus();
        } else {
            m_perGrid->hide();
            Insert_Person_Fast_With_Permission(m_searchPer->text());
        }
        return true;
    }
    return false;
}

// ---- the cash page

QWidget* TReception_1_F::buildCashPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Sheet_P0_1"));
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);

    // Lookup fields n_pay and n_bnk resolve c_pay and c_bnk through the main combo tables. This
    // gives the deposit question its readable names.
    m_depositUi = new DataSet(QStringLiteral("CDS_Deposit_UI"), this);
    m_depositUi->addField(QStringLiteral("id_deposit"), FieldType::Integer);
    m_depositUi->addField(QStringLiteral("cp"), FieldType::Integer);
    m_depositUi->addField(QStringLiteral("payment"), FieldType::Money);
    m_depositUi->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_depositUi->addField(QStringLiteral("stime"), FieldType::Text, 10);
    m_depositUi->addField(QStringLiteral("c_pay"), FieldType::Integer);
    m_depositUi->addField(QStringLiteral("c_bnk"), FieldType::Integer);
    m_depositUi->addField(QStringLiteral("descr"), FieldType::Text, 500);
    MainTables& main = mainTables();
    m_depositUi->addLookupField(QStringLiteral("n_pay"), QStringLiteral("c_pay"), &main.CDS_combo_10_pay,
                                QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    m_depositUi->addLookupField(QStringLiteral("n_bnk"), QStringLiteral("c_bnk"), &main.CDS_combo_6_bnk,
                                QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    // Opened before the binder is attached, so the binder works on an open data set.
    m_depositUi->open();
    m_depositBinder = new FieldBinder(m_depositUi, this);

    // The entry side: the deposit, the settlement date and amount, the buttons.
    auto* entry = new QWidget(page);
    entry->setObjectName(QStringLiteral("Panel_Deposit"));
    auto* g = new QGridLayout(entry);
    g->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    // Each captioned row registers its widget in m_named under its object name and sends its keys
    // through eventFilter. The name must therefore be set before row() is called.
    auto row = [&](const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, entry), r, 0);
        g->addWidget(w, r++, 1);
        m_named.insert(w->objectName(), w);
        w->installEventFilter(this);
    };
    auto* payment = new QLineEdit(entry);
    payment->setObjectName(QStringLiteral("DBE_payment_deposit"));
    m_depositBinder->bind(payment, QStringLiteral("payment"));
    row(QStringLiteral("مبلغ واریز"), payment);
    auto combo = [&](const char* name, DataSet* list, const char* key, const QString& caption) {
        auto* cb = new LookupCombo(list, QStringLiteral("c_combo"), QStringLiteral("n_combo"), entry);
        cb->setObjectName(QLatin1String(name));
        cb->bindTo(m_depositUi, QLatin1String(key));
        cb->setMaxVisibleItems(30);
        m_depositCombos << cb;
        row(caption, cb);
    };
    combo("DBLCB_n_pay_deposit", &main.CDS_combo_10_pay, "c_pay", QStringLiteral("نوع پرداخت"));
    combo("DBLCB_n_bnk_deposit", &main.CDS_combo_6_bnk, "c_bnk", QStringLiteral("بانک"));
    m_insertDeposit = formButton(entry, "BB_Insert_Deposit", QStringLiteral("ثبت صندوق"),
                                 QStringLiteral("2621 , 2655  ثبت صندوق و سپس تسویه"));
    auto* removeDeposit =
        formButton(entry, "BB_Delete_Deposit", QStringLiteral("حذف صندوق"), QStringLiteral("2622 حذف "));
    auto* refresh = formButton(entry, "BB_Del_Bimar", QStringLiteral("بازخوانی"), QStringLiteral("Refresh"));
    g->addWidget(m_insertDeposit, r, 0);
    g->addWidget(removeDeposit, r++, 1);
    g->addWidget(refresh, r++, 0, 1, 2);
    // Read-only until the first change to its text. After that it stays editable.
    m_settlementDate = new QLineEdit(entry);
    m_settlementDate->setObjectName(QStringLiteral("E_settlement_Date"));
    m_settlementDate->setReadOnly(true);
    // Editable once the form has written the date into it.
    connect(m_settlementDate, &QLineEdit::textChanged, this, [this] { m_settlementDate->setReadOnly(false); });
    row(QStringLiteral("تاریخ تسویه"), m_settlementDate);
    m_cashPayment = new QLineEdit(entry);
    m_cashPayment->setObjectName(QStringLiteral("E_payment"));
    row(QStringLiteral("مبلغ تسویه"), m_cashPayment);
    auto* settle = formButton(entry, "BB_Insert_settlement_payment", QStringLiteral("تسویه مبلغ"),
                              QStringLiteral("Insert Add"));
    auto* unsettle = formButton(entry, "BB_delete_settlement_payment", QStringLiteral("حذف تسویه"),
                                QStringLiteral("3511 حذف"));
    g->addWidget(settle, r, 0);
    g->addWidget(unsettle, r++, 1);
    auto* automatic = formButton(entry, "BB_settlement_Auto_Cash", QStringLiteral("تسویه اتوماتیک"));
    g->addWidget(automatic, r++, 0, 1, 2);
    m_depositCount = new QLabel(entry);
    m_depositCount->setObjectName(QStringLiteral("L_Count_3501"));
    g->addWidget(m_depositCount, r++, 0, 1, 2);
    g->setRowStretch(r, 1);
    entry->setFixedWidth(300);
    h->addWidget(entry);

    // The four lists.
    auto* lists = new QWidget(page);
    auto* lv = new QGridLayout(lists);
    lv->setContentsMargins(0, 0, 0, 0);
    // Index i of m_cash and m_cashGrids uses ops[i], and each grid is named DBG_<op>.
    const int ops[] = {3501, 3505, 3513, 3514};
    const char* hints[] = {"3501   صندوق", "3505      پذیرش  /  صندوق", "3513   سرویس ها", "3514  سرجمع"};
    for (int i = 0; i < 4; ++i) {
        m_cash[i] = new DataSet(QStringLiteral("CDS_%1").arg(ops[i]), this);
        m_cashGrids[i] = new DataGrid(m_cash[i], lists);
        m_cashGrids[i]->setObjectName(QStringLiteral("DBG_%1").arg(ops[i]));
        m_cashGrids[i]->setToolTip(QString::fromUtf8(hints[i]));
    }
    m_cashGrids[0]->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->addWidget(m_cashGrids[0], 0, 0);
    lv->addWidget(m_cashGrids[1], 0, 1);
    lv->addWidget(m_cashGrids[2], 1, 0, 1, 2);
    lv->addWidget(m_cashGrids[3], 2, 0, 1, 2);
    lv->setRowStretch(0, 2);
    lv->setRowStretch(1, 3);
    lv->setRowStretch(2, 1);
    h->addWidget(lists, 1);

    // Colours the person's rows. A table with fewer than 2 records gets no colour. Comparisons are
    // on the text, so only exactly "1" marks a selected cell. A cost cell turns yellow only when
    // its text is not "0" and payment is exactly "0".
    m_cashGrids[2]->setCellColour([](const DataSet& t, int row, int column) -> std::optional<QColor> {
        if (t.recordCount() < 2 || column < 0 || column >= t.fieldCount())
            return std::nullopt;
        const QString& name = t.fieldDef(column).name;
        auto at = [&t, row](QStringView f) {
            const int i = t.fieldIndex(f);
            return i < 0 ? QString() : t.valueAt(row, i);
        };
        if (name == QStringLiteral("selected") && at(u"selected") == QStringLiteral("1"))
            return QColor(Qt::yellow);
        if (name == QStringLiteral("cost") && at(u"cost") != QStringLiteral("0") &&
            at(u"payment") == QStringLiteral("0"))
            return QColor(Qt::yellow);
        return std::nullopt;
    });
    connect(m_cashGrids[2], &DataGrid::activated, this, [this] { markCashRow(); });
    // Loads links only when a user move in the deposits grid caused the change. A move made while
    // loading, or made from code, keeps the links already shown.
    connect(m_cash[0], &DataSet::currentChanged, this, [this] {
        if (!m_cashLoading && hasRows(*m_cash[0]) && m_cashGrids[0]->hasFocus())
            loadDepositLinks();
    });
    // loadRowLinks(true) also requires the rows grid to have focus, so only user moves there
    // replace the links.
    connect(m_cash[2], &DataSet::currentChanged, this, [this] {
        if (!m_cashLoading && hasRows(*m_cash[2]))
            loadRowLinks(true);
    });

    m_depositMenu = new QMenu(this);
    m_depositMenu->setObjectName(QStringLiteral("PM_Reception_Deposit"));
    auto menuItem = [this](const char* name, const QString& caption, std::function<void()> act) {
        QAction* a = m_depositMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(act));
    };
    menuItem("MN_settlement_itm", QStringLiteral("تسویه  یک قلم"), [this] { Settle_Item_From_Deposit(); });
    menuItem("MN_settlement_itm_with_payment", QStringLiteral("تسویه بخشی از یک قلم"),
             [this] { m_cashPayment->setFocus(); });
    menuItem("MN_settlement_Auto_Cash", QStringLiteral("تسویه اتوماتیک"), [this] { Settle_Person_Automatically(); });
    popUpMenuOn(m_depositMenu, {m_cashGrids[2]});

    connect(refresh, &QPushButton::clicked, this, [this] { Refresh_Cash_Tab(); });
    connect(m_insertDeposit, &QPushButton::clicked, this, [this] { insertDeposit(); });
    connect(removeDeposit, &QPushButton::clicked, this, [this] { deleteDeposit(); });
    connect(settle, &QPushButton::clicked, this, [this] { Settle_Amount_Of_Item(); });
    connect(unsettle, &QPushButton::clicked, this, [this] { deleteSettlement(); });
    connect(automatic, &QPushButton::clicked, this, [this] { Settle_Person_Automatically(); });
    return page;
}

// Cancels any pending edit, then closes and reopens the entry to empty it. It appends one blank
// record and refreshes the binder and combos so they show the empty values.
void TReception_1_F::restartDepositEntry() {
    if (m_depositUi->state() != DataSet::State::Browse)
        m_depositUi->cancel();
    m_depositUi->close();
    m_depositUi->open();
    m_depositUi->append();
    m_depositBinder->refresh();
    for (LookupCombo* c : m_depositCombos)
        c->refresh();
}

// Opens the deposits under m_cashLoading so the relocation to m_formIdDeposit does not load links.
// The count and titles are set only when rows came back.
void TReception_1_F::loadDeposits() {
    m_cashLoading = true;
    openTable(*m_cash[0], OpNumber(3501), depositsParam(singleLineState().form_cp, user()));
    if (hasRows(*m_cash[0])) {
        m_depositCount->setText(QString::number(m_cash[0]->recordCount()));
        titleGrid(*m_cashGrids[0], 80);
        if (m_formIdDeposit > 0)
            m_cash[0]->locate(QStringLiteral("id_deposit"), QString::number(m_formIdDeposit));
    }
    m_cashLoading = false;
}

void TReception_1_F::loadDepositLinks() {
    openTable(*m_cash[1], OpNumber(3505), depositLinksParam(currentText(*m_cash[0], u"id_deposit"), user()));
    titleGrid(*m_cashGrids[1], 80);
}

// Without permission 3503 it shows its message on every call, including each row change. With
// permission it loads the row's links only for a row with an id while the rows grid has focus.
void TReception_1_F::loadRowLinks(bool fromFocus) {
    if (!hasPermission(3503)) {
        interaction().showMessage(QStringLiteral(" no permission 3501...3505 "));
        return;
    }
    const QString id = currentText(*m_cash[2], u"id_reception");
    if (!fromFocus || id.isEmpty() || !m_cashGrids[2]->hasFocus())
        return;
    openTable(*m_cash[1], OpNumber(3505), receptionLinksParam(id, user()));
    titleGrid(*m_cashGrids[1], 80);
}

// Order matters. Deposits and their links load first, or the links are emptied when there is no
// deposit. The rows load next, relocated to m_formIdReception. Then the row's links load,
// replacing the deposit's links when the rows grid has focus. The sums load last.
void TReception_1_F::Refresh_Cash_Tab() {
    const SingleLineState& s = singleLineState();
    if (s.form_cp < 1) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب  شود  "));
        focusPerson();
        m_page0->setCurrentIndex(0);
        return;
    }
    loadDeposits();
    if (hasRows(*m_cash[0])) {
        loadDepositLinks();
    } else if (m_cash[1]->isActive()) {
        m_cash[1]->emptyDataSet();
    }
    m_cashLoading = true;
    openTable(*m_cash[2], OpNumber(3513), cashRowsParam(s.form_cp, user()));
    if (hasRows(*m_cash[2])) {
        titleGrid(*m_cashGrids[2], 80, 2, 400);
        if (m_formIdReception > 0)
            m_cash[2]->locate(QStringLiteral("id_reception"), QString::number(m_formIdReception));
    }
    m_cashLoading = false;
    if (hasRows(*m_cash[2]))
        loadRowLinks(true);
    openTable(*m_cash[3], OpNumber(3514), cashRowsParam(s.form_cp, user()));
    titleGrid(*m_cashGrids[3], 80, 3, 90);
}

// Toggles the current row's mark. depositAfterMark computes the new deposit amount from the
// entry's payment (empty counts as zero) and the row's remain. A nullopt means remain did not
// parse, and then neither the mark nor the deposit changes.
void TReception_1_F::markCashRow() {
    DataSet& rows = *m_cash[2];
    if (!hasRows(rows) || !rows.hasField(u"selected"))
        return;
    const bool nowMarked = currentText(rows, u"selected") != QStringLiteral("1");
    const QString remain = currentText(rows, u"remain");
    const QString depositText = m_depositUi->fieldByName(u"payment").asString();
    const std::optional<Money> deposit =
        depositAfterMark(cashAmount(depositText).value_or(Money()), nowMarked, remain);
    if (!deposit) {
        notANumber(remain);
        return;
    }
    m_cashLoading = true;
    rows.edit();
    rows.fieldByName(u"selected").setAsString(nowMarked ? QStringLiteral("1") : QStringLiteral("0"));
    rows.post();
    m_cashLoading = false;
    // If the entry is only being browsed, it is opened for editing: a blank record is appended
    // when it is empty. This lets the new amount be written.
    if (m_depositUi->state() == DataSet::State::Browse) {
        if (m_depositUi->isEmpty())
            m_depositUi->append();
        else
            m_depositUi->edit();
    }
    m_depositUi->fieldByName(u"payment").setAsString(deposit->toText());
    m_depositBinder->refresh();
}

// The id from operation 2621 is stored even when it is 0 or below. After a success the entry is
// emptied and the deposits reloaded, so the new deposit is current and its remain_settlement is
// read below.
void TReception_1_F::insertDeposit() {
    SingleLineState& s = singleLineState();
    auto entry = [this](const char* f) { return m_depositUi->fieldByName(QString::fromLatin1(f)).asString(); };
    if (!interaction().askYesNo(depositQuestion(s.form_np, entry("payment"), entry("n_pay"), entry("n_bnk"))))
        return;
    const QString sdate = programState().serverDate;
    const QString stime = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    const qint64 id = execOperation(OpNumber(2621), depositInsertParam(prefix(), s.form_cp, entry("payment"), sdate,
                                                                       stime, entry("c_pay"), entry("c_bnk"), user()));
    m_formIdDeposit = int(id);
    if (id <= 0)
        return;
    restartDepositEntry();
    loadDeposits();
    // The marked rows are settled from the new deposit while its remainder lasts.
    QList<MarkedRow> marked;
    DataSet& rows = *m_cash[2];
    // Fields missing from the rows give empty strings, so walkDeposit sees a marked row without
    // that value.
    if (rows.isActive() && rows.hasField(u"selected")) {
        const int sel = rows.fieldIndex(u"selected"), idr = rows.fieldIndex(u"id_reception"),
                  cost = rows.fieldIndex(u"cost"), paid = rows.fieldIndex(u"payment");
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.valueAt(r, sel) == QStringLiteral("1"))
                marked << MarkedRow{idr < 0 ? QString() : rows.valueAt(r, idr),
                                    cost < 0 ? QString() : rows.valueAt(r, cost),
                                    paid < 0 ? QString() : rows.valueAt(r, paid)};
    }
    if (!marked.isEmpty()) {
        // After the reload an empty deposit list stops the settling and shows a message.
        if (!hasRows(*m_cash[0])) {
            interaction().showMessage(QStringLiteral(" لطفا صندوق  شارژ گردد "));
        } else {
            const QString remain = currentText(*m_cash[0], u"remain_settlement");
            const DepositWalk walk = walkDeposit(remain, marked);
            if (walk.unreadable) {
                notANumber(remain);
            } else {
                const QString idDeposit = currentText(*m_cash[0], u"id_deposit");
                m_formIdDeposit = toInt(idDeposit);
                // Each row walkDeposit chose is settled through operation 2655 with the settlement
                // date text. m_formIdReception ends on the last one, so the refresh below
                // relocates there.
                for (const QString& idr : walk.settle) {
                    m_formIdReception = toInt(idr);
                    execOperation(OpNumber(2655), settleRowParam(s.form_cp, idr, idDeposit,
                                                                 m_settlementDate->text(), user()));
                }
                if (!walk.uncovered.isEmpty())
                    interaction().showMessage(uncoveredRowsMessage(walk.uncovered));
            }
        }
    }
    Refresh_Cash_Tab();
}

// It settles the whole current row from the current deposit. The row must have cost not "0" and
// payment exactly "0". The deposit's remaining amount must cover the cost: with remain 500 and
// cost 700 it refuses. It returns true only when operation 2655 reports success and does not
// reload the tab itself.
bool TReception_1_F::Settle_Item_From_Deposit() {
    if (!m_cash[0]->isActive())
        return false;
    if (m_cash[0]->isEmpty()) {
        interaction().showMessage(QStringLiteral(" لطفا صندوق  شارژ گردد "));
        return false;
    }
    DataSet& rows = *m_cash[2];
    if (!hasRows(rows))
        return false;
    const QString costText = currentText(rows, u"cost");
    if (costText == QStringLiteral("0") || currentText(rows, u"payment") != QStringLiteral("0"))
        return false;
    const QString remainText = currentText(*m_cash[0], u"remain_settlement");
    const std::optional<Money> cost = cashAmount(costText);
    const std::optional<Money> remain = cashAmount(remainText);
    if (!cost || !remain) {
        notANumber(!cost ? costText : remainText);
        return false;
    }
    if (*remain < *cost) {
        interaction().showMessage(
            QStringLiteral("مبلغ تسویه بزرگتر از  مبلغ مانده قابل تسویه است در رکورد انتخابی صندوق  "));
        return false;
    }
    const QString idDeposit = currentText(*m_cash[0], u"id_deposit");
    const QString idReception = currentText(rows, u"id_reception");
    m_formIdDeposit = toInt(idDeposit);
    m_formIdReception = toInt(idReception);
    return execOperation(OpNumber(2655), settleRowParam(singleLineState().form_cp, idReception, idDeposit,
                                                        m_settlementDate->text(), user())) > 0;
}

// It settles part of a row with the typed amount. A row whose cost text equals its payment text
// counts as fully paid and is skipped without a message.
void TReception_1_F::Settle_Amount_Of_Item() {
    const QString typed = m_cashPayment->text().trimmed();
    const std::optional<Money> amount = cashAmount(typed);
    if (!amount) {
        notANumber(typed);
        return;
    }
    if (*amount <= Money()) {
        interaction().showMessage(QStringLiteral(" مبلغ مشخص نشده است  "));
        m_cashPayment->setFocus();
        return;
    }
    DataSet& rows = *m_cash[2];
    if (!hasRows(rows) || !hasRows(*m_cash[0]))
        return;
    if (currentText(rows, u"cost") == currentText(rows, u"payment"))
        return;
    const QString remainText = currentText(*m_cash[0], u"remain_settlement");
    const std::optional<Money> remain = cashAmount(remainText);
    if (!remain) {
        notANumber(remainText);
        return;
    }
    // When the deposit cannot cover the amount, the typed amount goes into the deposit entry and
    // focus moves there. For example, remain 300 and typed 500 puts 500 in the deposit payment,
    // ready to charge.
    if (*remain < *amount) {
        interaction().showMessage(
            QStringLiteral("مبلغ تسویه بزرگتر از  مبلغ مانده قابل تسویه است در رکورد انتخابی صندوق  \n\r لطفا "
                           "صندوق شارژ گردد \n\r یا رکوردی دیگر از صندوق انتخاب نمایید  "));
        if (m_depositUi->state() == DataSet::State::Browse)
            m_depositUi->isEmpty() ? m_depositUi->append() : m_depositUi->edit();
        m_depositUi->fieldByName(u"payment").setAsString(amount->toText());
        m_depositBinder->refresh();
        m_named.value(QStringLiteral("DBE_payment_deposit"))->setFocus();
        return;
    }
    const QString idDeposit = currentText(*m_cash[0], u"id_deposit");
    const QString idReception = currentText(rows, u"id_reception");
    m_formIdDeposit = toInt(idDeposit);
    m_formIdReception = toInt(idReception);
    // Operation 2656 gets the typed text rather than the parsed amount. The tab reloads only on
    // success.
    if (execOperation(OpNumber(2656), settleAmountParam(prefix(), singleLineState().form_cp, idReception, idDeposit,
                                                        typed, m_settlementDate->text())) > 0)
        Refresh_Cash_Tab();
}

// Needs both a code and a name. The form's settlement date goes to operation 2653, and the tab
// reloads only after a success.
void TReception_1_F::Settle_Person_Automatically() {
    const SingleLineState& s = singleLineState();
    if (s.form_cp < 1 || s.form_np.isEmpty()) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب شود  "));
        return;
    }
    if (!interaction().askYesNo(QStringLiteral("  تسویه اتوماتیک انجام شود  ؟  ")))
        return;
    if (execOperation(OpNumber(2653), settleAutomaticallyParam(s.form_cp, m_settlementDate->text(), user())) > 0) {
        // An open reception desk shows the person's rows as settled too.
        emit settlementNotice().settled(QString::number(s.form_cp));
        Refresh_Cash_Tab();
    }
}

// The id is read before the active check. On an inactive table it comes back empty, and the method
// returns.
void TReception_1_F::deleteDeposit() {
    const QString id = currentText(*m_cash[0], u"id_deposit");
    if (!m_cash[0]->isActive() || id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    if (execOperation(OpNumber(2622), depositDeleteParam(id, user())) > 0) {
        // Closing the links lets the refresh skip them when no deposit is left, so links of the
        // removed deposit are not shown.
        m_cash[1]->close();
        Refresh_Cash_Tab();
    }
}

// Deletes the current link row's settlement, identified by its deposit, header and reception ids,
// with the server date.
void TReception_1_F::deleteSettlement() {
    DataSet& links = *m_cash[1];
    if (!hasRows(links))
        return;
    if (!interaction().askYesNo(QStringLiteral("  تسویه حذف گردد   \n\r") + currentText(links, u"payment") +
                                QStringLiteral("\n\r") + QStringLiteral("    ? ")))
        return;
    if (execOperation(OpNumber(3511),
                      settlementDeleteParam(currentText(links, u"id_deposit"), currentText(links, u"id_hdr"),
                                            currentText(links, u"id_reception"), programState().serverDate,
                                            user())) > 0)
        Refresh_Cash_Tab();
}

// Moves Enter through the entry chains. Deposit payment goes to pay type, then bank, then the
// insert button when it is enabled. Settlement amount goes to the settle button. The quick payment
// runs the same chain ending at its button. The line's bank combo goes to save. It returns false
// for any other widget.
bool TReception_1_F::cashKey(QWidget* w) {
    const QString n = w->objectName();
    if (n == QStringLiteral("DBE_payment_deposit")) {
        m_named.value(QStringLiteral("DBLCB_n_pay_deposit"))->setFocus();
    } else if (n == QStringLiteral("DBLCB_n_pay_deposit")) {
        m_named.value(QStringLiteral("DBLCB_n_bnk_deposit"))->setFocus();
    } else if (n == QStringLiteral("DBLCB_n_bnk_deposit")) {
        if (m_insertDeposit->isEnabled())
            m_insertDeposit->setFocus();
    } else if (w == m_cashPayment) {
        findChild<QPushButton*>(QStringLiteral("BB_Insert_settlement_payment"))->setFocus();
    } else if (n == QStringLiteral("DBE_payment_rapid")) {
        m_named.value(QStringLiteral("DBLCB_n_pay_rapid"))->setFocus();
    } else if (n == QStringLiteral("DBLCB_n_pay_rapid")) {
        m_named.value(QStringLiteral("DBLCB_n_bnk_rapid"))->setFocus();
    } else if (n == QStringLiteral("DBLCB_n_bnk_rapid")) {
        findChild<QPushButton*>(QStringLiteral("BB_rapid_paid"))->setFocus();
    } else if (n == QStringLiteral("DBLCB_n_bnk")) {
        if (m_save->isEnabled())
            m_save->setFocus();
    } else {
        return false;
    }
    return true;
}

// ---- quick payment, card terminal, ready-made lines

void TReception_1_F::buildRapidPayment(QWidget* page) {
    // The payment box and both combos are bound to the line, not the deposit entry, so they edit
    // the line's own payment, pay type and bank.
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("Panel_Rapid_Payment"));
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    // The count for a selectable insert, starting at "1" and reset to "1" after each insert.
    m_onum = new QLineEdit(QStringLiteral("1"), panel);
    m_onum->setObjectName(QStringLiteral("E_Onum"));
    m_onum->setToolTip(QStringLiteral("تعداد"));
    m_onum->setMaximumWidth(60);
    m_selectableDescr = new QLineEdit(panel);
    m_selectableDescr->setObjectName(QStringLiteral("E_descr"));
    g->addWidget(new QLabel(QStringLiteral("تعداد"), panel), 0, 0);
    g->addWidget(m_onum, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("شرح"), panel), 0, 2);
    g->addWidget(m_selectableDescr, 0, 3, 1, 3);
    auto* payment = new QLineEdit(panel);
    payment->setObjectName(QStringLiteral("DBE_payment_rapid"));
    payment->setToolTip(QStringLiteral("پرداختی"));
    m_binder->bind(payment, QStringLiteral("payment"));
    payment->installEventFilter(this);
    m_named.insert(payment->objectName(), payment);
    g->addWidget(new QLabel(QStringLiteral("پرداختی"), panel), 1, 0);
    g->addWidget(payment, 1, 1);
    MainTables& main = mainTables();
    int col = 2;
    // The two combos take columns 2 and 3, and the button takes column 4.
    for (auto [name, list, key] : {std::tuple{"DBLCB_n_pay_rapid", &main.CDS_combo_10_pay, "c_pay"},
                                   std::tuple{"DBLCB_n_bnk_rapid", &main.CDS_combo_6_bnk, "c_bnk"}}) {
        auto* cb = new LookupCombo(list, QStringLiteral("c_combo"), QStringLiteral("n_combo"), panel);
        cb->setObjectName(QLatin1String(name));
        cb->bindTo(m_row, QLatin1String(key));
        cb->setMaxVisibleItems(30);
        cb->installEventFilter(this);
        m_combos << cb;
        m_named.insert(cb->objectName(), cb);
        g->addWidget(cb, 1, col++);
    }
    auto* paid = formButton(panel, "BB_rapid_paid", QStringLiteral("تسویه"), QStringLiteral("2587"));
    g->addWidget(paid, 1, col);
    connect(paid, &QPushButton::clicked, this, [this] { Insert_Rapid_Paid(); });
    page->layout()->addWidget(panel);
}

void TReception_1_F::Insert_Rapid_Paid() {
    const SingleLineState& s = singleLineState();
    // A missing person and a zero line payment both get the same message and send the focus to the
    // person search.
    if (s.form_cp < 1 || lineAmount(rowText("payment")) <= Money()) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب شود "));
        focusPerson();
        return;
    }
    const LoginSession& login = Login_Session();
    if (execOperation(OpNumber(2587),
                      rapidPaymentParam(s.form_cp, *m_row, login.shiftCodeText, login.branchCodeText, user())) <= 0)
        return;
    personReloadUserLast();
    // setLineField stores the zero even when the line is not being entered.
    setLineField("payment", QStringLiteral("0"));
    printAfterSave();
    focusPerson();
}

// The list's current line on the first template, when the box asks for it and the server allows.
void TReception_1_F::printAfterSave() {
    if (!m_printAfterSave->isChecked())
        return;
    const QString file = QStringLiteral("Reception_1_1.fr3");
    // An unreadable list id prints nothing.
    const std::optional<qint64> id = receptionId(currentText(*m_list, u"id_reception"));
    if (id && Reception_Print_Allowed(int(*id), 0, file))
        Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("Reception_1"), ReportPrint,
                     file);
}

void TReception_1_F::sendToPos() {
    // posAmount derives the terminal amount from the line's payment and cost.
    Show_send_pos_f(posAmount(rowText("payment"), rowText("cost")));
}

void TReception_1_F::offerPayableWithDebt() {
    const QString remain = currentText(*m_sum, u"remain");
    // nullopt means the sums' remain did not parse.
    const std::optional<DebtOffer> offer = payableWithDebt(rowText("cost"), remain);
    if (!offer) {
        notANumber(remain);
        return;
    }
    // The total is written only if the line is still being entered once the user has answered.
    if (interaction().askYesNo(offer->question) && lineActive()) {
        setRow("payment", offer->total.toText());
        refreshRow();
    }
}

void TReception_1_F::afterPersonInsert(bool printAndFocus) {
    personReloadUserLast();
    if (!printAndFocus)
        return;
    printAfterSave();
    focusPerson();
}

// Opens ready-made list 0, 1 or 2 through operation 2593, 2592 or 2585 for this workstation. The
// grid named DBG_<op> must exist, as it is used unchecked.
void TReception_1_F::loadShortcuts(int which) {
    const int ops[] = {2593, 2592, 2585};
    const Workstation ws = workstation();
    openTable(*m_shortcuts[which], OpNumber(ops[which]), spParam({ws.machineId, ws.shift, ws.branch, ws.user}));
    auto* grid = findChild<DataGrid*>(QStringLiteral("DBG_%1").arg(ops[which]));
    if (which == 2)
        titleGrid(*grid, 80, 0, 320);
    else
        titleGrid(*grid, 100, 0, 500);
}

// Gathers the text shown by the line's named editors and combos. A missing name or another widget
// type gives an empty part.
QString TReception_1_F::summaryText() const {
    auto shown = [this](const char* name) {
        QWidget* w = m_named.value(QLatin1String(name));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<LookupCombo*>(w))
            return c->currentText();
        return QString();
    };
    return lineSummary(shown("DBE_descr"), shown("DBLCB_ns"), shown("DBLCB_name_expert"), shown("DBLCB_n_insura"),
                       shown("DBLCB_n_insura_sub"), shown("DBLCB_n_technician"), shown("DBLCB_n_pay"),
                       shown("DBLCB_n_bnk"));
}

void TReception_1_F::Insert_Shortcut_Service() {
    if (!personChosen())
        return;
    const SingleLineState& s = singleLineState();
    DataSet& list = *m_shortcuts[0];
    const QString id = currentText(list, u"id_reception");
    if (!hasRows(list) || id.isEmpty())
        return;
    // The count goes to the question and to operation 2596 as typed, then resets to "1" after a
    // success.
    const QString count = m_shortcutCount->text();
    if (!interaction().askYesNo(shortcutQuestion(s.form_np, currentText(list, u"descr"), count)))
        return;
    if (execOperation(OpNumber(2596), insertShortcutParam(prefix(), id, s.form_cp, count)) > 0) {
        afterPersonInsert(true);
        m_shortcutCount->setText(QStringLiteral("1"));
    }
}

void TReception_1_F::Insert_Package() {
    if (!personChosen())
        return;
    const SingleLineState& s = singleLineState();
    DataSet& list = *m_shortcuts[1];
    const QString id = currentText(list, u"id_hdr");
    if (!hasRows(list) || id.isEmpty())
        return;
    if (!interaction().askYesNo(packageQuestion(s.form_np, currentText(list, u"descr"))))
        return;
    if (execOperation(OpNumber(2598), insertPackageParam(id, s.form_cp, workstation())) > 0)
        afterPersonInsert(true);
}

// A new shortcut or package: the list is loaded again and brought forward.
void TReception_1_F::addReadyMade(int which, const QString& question, int op, const QString& param) {
    if (!interaction().askYesNo(question))
        return;
    if (execOperation(OpNumber(op), param) > 0) {
        loadShortcuts(which);
        // Tab which+1 holds the list: tab 1 for shortcuts, tab 2 for packages.
        m_page1->setCurrentIndex(which + 1);
        findChild<DataGrid*>(QStringLiteral("DBG_%1").arg(which == 0 ? 2593 : 2592))->setFocus();
    }
}

// Deletes the current shortcut (0) or package (1); nothing without a current one.
void TReception_1_F::removeReadyMade(int which, const QString& question, int op) {
    DataSet& list = *m_shortcuts[which];
    const QString id = currentText(list, which == 0 ? u"id_reception" : u"id_hdr");
    if (!hasRows(list) || id.isEmpty())
        return;
    if (!interaction().askYesNo(question + currentText(list, u"descr")))
        return;
    if (execOperation(OpNumber(op), keyWithWorkstationParam(id, workstation())) > 0)
        loadShortcuts(which);
}

void TReception_1_F::addLineAsShortcut() {
    const QString summary = summaryText();
    addReadyMade(0, QStringLiteral("   اضافه به لیست ثبت سرویس انجام شود ؟  \n\r\n\r\n\r") + summary, 2594,
                 addShortcutParam(*m_row, summary, workstation()));
}

void TReception_1_F::deleteShortcut() {
    removeReadyMade(0, QStringLiteral("  حذف از ثبت سریع انجام شود  ؟ \n\r\n\r"), 2595);
}

// The package name is the text of the line's description box.
void TReception_1_F::Create_Package() {
    const QString name = qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("DBE_descr")))->text().trimmed();
    addReadyMade(1, QStringLiteral(" پکیج جدید با نام ذیل ایجاد شود ؟   \n\r\n\r\n\r") + name, 2582,
                 keyWithWorkstationParam(name, workstation()));
}

void TReception_1_F::deletePackage() {
    removeReadyMade(1, QStringLiteral("   حذف کلی پکیج انجام شود  ؟  \n\r\n\r"), 2583);
}

void TReception_1_F::Add_Line_To_Package() {
    DataSet& list = *m_shortcuts[1];
    const QString summary = summaryText();
    if (!interaction().askYesNo(QStringLiteral("  اضافه سرویس به پکیج انجام شود گ\n\r\n\r") +
                                currentText(list, u"descr") + QStringLiteral("\n\r") + QStringLiteral("\n\r") +
                                summary))
        return;
    // The line, as summaryText shows it, goes into the current package's id_hdr.
    if (execOperation(OpNumber(2597),
                      addToPackageParam(currentText(list, u"id_hdr"), *m_row, summary, workstation())) > 0)
        interaction().showMessage(QStringLiteral("  مورد به پکیج اضافه شد "));
}

// An empty count stops with a message, and a row without a positive cs stops silently.
void TReception_1_F::selectableInsert() {
    const QString count = m_onum->text().trimmed();
    if (count.isEmpty()) {
        interaction().showMessage(QStringLiteral(" تعداد سرویس انتخاب نشده "));
        return;
    }
    DataSet& list = *m_shortcuts[2];
    const QString cs = currentText(list, u"cs");
    if (!hasRows(list) || toInt(cs) <= 0)
        return;
    // A line not being entered is started for the insert and dropped after it.
    const bool started = !lineActive();
    if (started) {
        if (m_row->isEmpty())
            m_row->append();
        else
            m_row->edit();
    }
    setRow("cs", cs);
    setRow("onum", QString::number(count.toDouble()));
    // The tariff and money are computed on the line before the insert.
    Get_Line_Tariff();
    Compute_Line_Money();
    if (personChosen() &&
        execOperation(OpNumber(2586), selectableInsertParam(singleLineState().form_cp, *m_row, cs,
                                                            m_onum->text(), workstation())) > 0) {
        personReloadUserLast();
    }
    if (started)
        m_row->cancel();
    refreshRow();
    m_onum->setText(QStringLiteral("1"));
    m_selectableDescr->clear();
}

// Unchecked, the box turns filtering off. Checked, the filter is built from the service search box
// and the selected category. When f.keep is set, the earlier filter expression stays but filtering
// is still switched on.
void TReception_1_F::filterSelectableBySection() {
    DataSet& list = *m_shortcuts[2];
    if (!m_filterByCategory->isChecked()) {
        list.setFiltered(false);
        return;
    }
    const SingleLineState& s = singleLineState();
    auto* typed = findChild<QLineEdit*>(QStringLiteral("E_Ser_Search"));
    const SelectableFilter f = selectableServicesFilter(typed->text(), true, s.selected_cc, s.selected_ccs);
    if (!f.keep)
        list.setFilter(f.filter);
    list.setFiltered(true);
}

// ---- prints and row menus

bool TReception_1_F::specialRows(int op) {
    openTable(*m_help, OpNumber(op), specialPrintParam(prefix(), currentText(*m_list, u"cp"),
                                                       currentText(*m_list, u"id_reception")));
    return hasRows(*m_help);
}

// Entries 0 … 5 are "1" … "6  انتخابی"; 6551 … 6555 the special ones.
void TReception_1_F::printEntry(int entry, int mode) {
    const bool special = entry >= 6551;
    // The entries print the list's rows (the special ones ask for the row's data):
    // an empty list prints nothing; only its folder may be opened.
    if (!hasRows(*m_list) && (special || mode != ReportOpenFolder))
        return;
    const QString file = special ? QStringLiteral("Reception_1_%1.fr3").arg(entry)
                                 : QString::fromLatin1(printTemplates[entry]);
    auto report = [&file, mode] {
        Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("Reception_1"), mode, file);
    };
    // The print check needs the list row's reception id; without one the entry does nothing.
    auto allowed = [this, &file] {
        const std::optional<qint64> id = receptionId(currentText(*m_list, u"id_reception"));
        return id && Reception_Print_Allowed(int(*id), 0, file);
    };
    // Entry 5 prints only the marked list rows, with no print check. The filter is removed right
    // after the report.
    if (entry == 5 && mode != ReportOpenFolder) {
        m_list->setFilter(Filter::eq(QStringLiteral("selected"), QStringLiteral("1")));
        m_list->setFiltered(true);
        report();
        m_list->setFiltered(false);
        return;
    }
    // An entry such as 6552 prints Reception_1_6552.fr3 once its rows exist. The print check
    // applies to 6551 to 6553 only.
    if (special) {
        if (!specialRows(entry))
            return;
        if (entry <= 6553 && mode != ReportOpenFolder && !allowed())
            return;
        report();
        return;
    }
    // The check applies to plain entries 0 to 2 only. Entries 3 and 4 print without it.
    if (entry <= 2 && mode != ReportOpenFolder && !allowed())
        return;
    report();
}

void TReception_1_F::buildPrintMenus() {
    m_help = new DataSet(QStringLiteral("CDS_Help"), this);
    // The list, detail and sums must already exist, since their pointers are registered here as
    // the report data sets.
    for (auto [name, table] : {std::pair{"Reception_List", m_list}, std::pair{"per_selected", m_detail},
                               std::pair{"sum_all_item", m_sum}, std::pair{"DB_Help", m_help}})
        m_reportSets.push_back(std::make_unique<ReportDataSetRegistration>(QLatin1String(name), table));
    const char* captions[] = {"Print", "Show", "Desgin", "Target"};
    const int modes[] = {ReportPrint, ReportPreview, ReportDesign, ReportOpenFolder};
    struct Entry {
        int entry;
        const char* caption;
        const char* items[4];
        QKeySequence key;
    };
    auto addEntry = [&](QMenu* parent, const Entry& e) {
        QMenu* sub = parent->addMenu(QString::fromUtf8(e.caption));
        for (int i = 0; i < 4; ++i) {
            QAction* a = sub->addAction(QLatin1String(captions[i]));
            a->setObjectName(QLatin1String(e.items[i]));
            // Only the Print item of each entry gets a shortcut. It is added to the widget, so it
            // works while focus is anywhere in the form.
            if (i == 0 && !e.key.isEmpty()) {
                a->setShortcut(e.key);
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                addAction(a);
            }
            const int entry = e.entry, mode = modes[i];
            connect(a, &QAction::triggered, this, [this, entry, mode] { printEntry(entry, mode); });
        }
        return sub;
    };
    QMenu* print = m_menu->addMenu(QStringLiteral("چاپ"));
    print->setObjectName(QStringLiteral("Print1"));
    const Entry plain[] = {
        {0, "1", {"print_1", "Show1", "Desgin1", "arget1"}, QKeySequence(Qt::ALT | Qt::Key_1)},
        {1, "2", {"Print_2", "Show2", "Desgin2", "arget2"}, QKeySequence(Qt::ALT | Qt::Key_2)},
        {2, "3", {"Print_3", "Show3", "Desgin3", "arget3"}, QKeySequence(Qt::ALT | Qt::Key_3)},
        {3, "4", {"Print_4", "Show4", "Desgin4", "arget4"}, QKeySequence(Qt::ALT | Qt::Key_4)},
        {4, "5", {"Print_5", "Show5", "Desgin5", "arget5"}, QKeySequence(Qt::ALT | Qt::Key_5)},
        {5, "6  انتخابی", {"Print_6", "Show_6", "Desgin_6", "Target_6"}, QKeySequence(Qt::ALT | Qt::Key_6)},
    };
    for (const Entry& e : plain) {
        addEntry(print, e);
        print->addSeparator();
    }
    QMenu* special = m_menu->addMenu(QStringLiteral("چاپ خاص"));
    special->setObjectName(QStringLiteral("MN_special_Print"));
    const Entry specials[] = {
        {6551, "6551", {"Print2", "Show6", "Desgin6", "arget6"}, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {6552, "6552", {"Print3", "Show7", "Desgin7", "arget7"}, QKeySequence(Qt::CTRL | Qt::Key_2)},
        {6553, "6553", {"Print4", "Show8", "Desgin8", "arget8"}, QKeySequence(Qt::CTRL | Qt::Key_3)},
        {6554, "6554", {"Print5", "Show9", "Desgin9", "arget9"}, QKeySequence(Qt::CTRL | Qt::Key_4)},
        {6555, "6555", {"Print6", "Show10", "Desgin10", "arget10"}, QKeySequence(Qt::CTRL | Qt::Key_5)},
    };
    // The special submenus get the names MN_6551 to MN_6555.
    for (const Entry& e : specials)
        addEntry(special, e)->setObjectName(QStringLiteral("MN_%1").arg(e.entry));
    connect(m_print, &QPushButton::clicked, this, [this] { printEntry(0, ReportPrint); });
    m_print->setToolTip(QStringLiteral("چاپ  Alt+1"));
    auto* excel = m_operations->addAction(QStringLiteral("Export To Excel"));
    excel->setObjectName(QStringLiteral("ExportToExcel1"));
    connect(excel, &QAction::triggered, this, [this] {
        Export_DataSet_To_Excel(*m_list, clientConfig().programFolder, QStringLiteral("Export"),
                                QStringLiteral("Reception_1_1"), QStringLiteral("Reception_1"));
    });
}

void TReception_1_F::buildRowMenus() {
    auto item = [this](QMenu* parent, const char* name, const QString& caption, std::function<void()> act) {
        QAction* a = parent->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(act));
        return a;
    };
    // Several insurance menu items only show this message.
    auto notConfigured = [] {
        interaction().showMessage(QStringLiteral(" پارامتر های تنظیم مرکز کانفیگ نشده است "));
    };
    QMenu* external = m_menu->addMenu(QStringLiteral("ثبت در سامانه بیمه"));
    external->setObjectName(QStringLiteral("MN_Insert_Into_Extrnal_DataBase"));
    QMenu* tamin = external->addMenu(QStringLiteral("تامین اجتماعی"));
    tamin->setObjectName(QStringLiteral("Mn_Tamin"));
    item(tamin, "MN_Tamin_PrescriptionAsVisit", QStringLiteral("ثبت نسخه ویزیت"), [this] { Start_Visit_Prescription(); });
    item(tamin, "MN_Tamin_PrescriptionAsDrugList", QStringLiteral("ثبت نسخه دارو"), notConfigured);
    QMenu* armed = external->addMenu(QStringLiteral("نیروهای مسلح"));
    armed->setObjectName(QStringLiteral("MN_Nirohay_Mosalah"));
    item(armed, "MN_mosalah_PrescriptionAsVisit", QStringLiteral("ثبت نسخه ویزیت"), notConfigured);
    item(armed, "MN_mosalah_PrescriptionAsDrugList", QStringLiteral("ثبت نسخه دارو"), notConfigured);
    QMenu* services = external->addMenu(QStringLiteral("خدمات درمانی"));
    services->setObjectName(QStringLiteral("MN_Khadamat_Darmani"));
    item(services, "MN_khadamat_PrescriptionAsVisit", QStringLiteral("ثبت نسخه ویزیت"), notConfigured);
    item(services, "MN_khadamat_PrescriptionAsDrugList", QStringLiteral("ثبت نسخه دارو"), notConfigured);
    item(m_menu, "MN_Cansel_Record", QStringLiteral("کنسل یا استرداد"), [this] { cancelRecord(); });
    item(m_menu, "MN_Return_Record", QStringLiteral("برگشت  رکورد"), [this] { returnRecord(); });
    item(m_menu, "MN_per_descr_f_show", QStringLiteral("توضیحات شخص"), [this] { showPersonNotes(); });
    item(m_menu, "Mn_insura_celing", QStringLiteral("سقف بیمه"), [] { Show_insura_ceiling_f(); });
    item(m_menu, "MN_Service", QStringLiteral("کالا و خدمات"), [] { Show_service_f(); });

    QMenu* shortcuts = m_menu->addMenu(QStringLiteral("ثبت سریع"));
    item(shortcuts, "MN_2593", QStringLiteral("اضافه ثبت سرویس"), [this] { addLineAsShortcut(); });
    item(shortcuts, "MN_2595", QStringLiteral("حذف ثبت سرویس"), [this] { deleteShortcut(); });
    item(shortcuts, "N20", QStringLiteral("پکیج جدید"), [this] { Create_Package(); });
    item(shortcuts, "N26", QStringLiteral("حذف پکیج"), [this] { deletePackage(); });
    item(shortcuts, "MN_reception_shortcut_insert_pakage", QStringLiteral("اضافه سرویس به پکیج"),
         [this] { Add_Line_To_Package(); });

    QMenu* person = m_menu->addMenu(QStringLiteral("شخص"));
    item(person, "MN_Search_Person", QStringLiteral("جستجوی یک شخص"), [this] {
        const QString t = m_searchPer->text().trimmed();
        if (!t.isEmpty())
            Search_Person_On_Server(t);
    });
    QMenu* add = person->addMenu(QStringLiteral("اضافه کردن شخص"));
    item(add, "MN_Person_Full_Insert", QStringLiteral("کامل"), [this] { fullRegistration(); });
    QAction* quick = item(add, "MN_Person_Simple_Insert", QStringLiteral("سریع"), [this] { quickRegistration(); });
    quick->setShortcut(QKeySequence(Qt::Key_F11));
    quick->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(quick);

    item(m_operations, "MN_ConfigFile", QStringLiteral("Config File"), [this] { openConfigFile(); });
    // F1 opens the whole menu near the form's top-left corner.
    QAction* showMenu = item(m_operations, "MN_Show_Menu", QStringLiteral("نمایش منو"),
                             [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    showMenu->setShortcut(QKeySequence(Qt::Key_F1));
    showMenu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(showMenu);
    // The person search box offers the same menu, so a registration keeps its text.
    popUpMenuOn(m_menu, {m_searchPer});
}

// Loads operation 1802 for the list's current line and reads its last row. The shared prescription
// request is filled before the question, so it keeps these values even when the user does not
// answer Yes.
void TReception_1_F::Start_Visit_Prescription() {
    const std::optional<qint64> id = receptionId(currentText(*m_list, u"id_reception"));
    if (!hasRows(*m_list) || !id)
        return;
    // Created on the first call and reused after.
    m_visit = m_visit ? m_visit : new DataSet(QStringLiteral("CDS_1802"), this);
    openTable(*m_visit, OpNumber(1802), visitParam(prefix(), currentText(*m_list, u"id_reception"),
                                                   currentText(*m_list, u"cp"), currentText(*m_list, u"cp_expert")));
    if (hasRows(*m_visit))
        m_visit->last();
    // A refusal comes back as a status row: the gateway has shown its message.
    const std::optional<VisitValues> v = readVisitValues(*m_visit);
    if (!v)
        return;
    PrescriptionRequest& r = current_prescription_request();
    r.patient = v->patient;
    r.mobile = v->mobile;
    r.prescTypeId = v->prescTypeId;
    r.prescDate = prescriptionDate(v->prescDate);
    r.expireDate = prescriptionDate(v->expireDate);
    r.docId = v->docId;
    r.docMobileNo = v->docMobileNo;
    r.docNationalCode = v->docNationalCode;
    r.comments = v->comments;
    r.creatorType = v->creatorType;
    if (interaction().ask(visitQuestion(*v)) != Interaction::Answer::Yes)
        return;
    sendTaminVisit();
}

// The list's current line, when it is a stored line and the user answers yes to the question about it.
std::optional<QString> TReception_1_F::confirmedListedLine(QString (*question)(const QString& id)) {
    const QString text = currentText(*m_list, u"id_reception");
    const std::optional<qint64> id = receptionId(text);
    // The line must have a readable id above 0. The text is returned as it was read from the list.
    if (!hasRows(*m_list) || !id || *id <= 0)
        return std::nullopt;
    if (!interaction().askYesNo(question(text)))
        return std::nullopt;
    return text;
}

void TReception_1_F::cancelRecord() {
    const std::optional<QString> text = confirmedListedLine(cancelQuestion);
    if (!text)
        return;
    // Operation 2645 cancels the line, and the person's lists reload on success.
    if (execOperation(OpNumber(2645), cancelParam(prefix(), *text)) > 0) {
        personReload();
        interaction().showMessage(QStringLiteral("  رکورد مورد نظر کنسل شد "));
    }
}

void TReception_1_F::returnRecord() {
    const std::optional<QString> text = confirmedListedLine(returnQuestion);
    if (!text)
        return;
    // Operation 2629 returns the line, and the person's lists reload on success.
    if (execOperation(OpNumber(2629), returnParam(*text, user())) > 0) {
        personReload();
        interaction().showMessage(
            QStringLiteral("  رکورد مورد نظر به تاریخ امروز برگشت شد . لطفا تاریخ روز چک شود  "));
    }
}

void TReception_1_F::showPersonNotes() {
    const SingleLineState& s = singleLineState();
    if (s.form_cp < 1) {
        interaction().showMessage(QStringLiteral(" شخص انتخاب نشده "));
        focusPerson();
        return;
    }
    // The notes form reads the person from these two program-wide fields.
    programState().descr_cp = s.form_cp;
    programState().descr_np = s.form_np;
    Show_per_descr_f();
}

void TReception_1_F::openConfigFile() {
    // The folder opens in every case. The form closes only when the config file exists there.
    const QString folder = windowTempFolder(formName);
    interaction().openPath(folder);
    const QString config = folder + QStringLiteral("/_1005_config.ini");
    if (!QFileInfo::exists(config))
        return;
    // The form reads the file again when it next opens.
    close();
    interaction().openPath(config);
}

} // namespace kv

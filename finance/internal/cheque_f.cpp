/*
 * Runs a cheque window with five parts: an editor for one cheque (m_edit), a cheque list with a
 * sums grid, a notes page tied to one cheque, a popup person search, and nine status tabs. Rows
 * move from m_list into the editor through rowToEditor. The editor goes back to the server through
 * operation 2631 (insert) or 2633 (update), and the list is reloaded after each. The chosen person
 * lives in the shared chequeState() (cp, np), and programState's selection follows the last row
 * shown. A payment hand-off from elsewhere sets the person and a pending amount, then starts an
 * insert. Insert or Update must run before Save, because they set the buttons and, for an update,
 * m_editId and m_editMode, which Save reads to pick the operation.
 */
#include "finance/internal/cheque_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/excelcommands.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/moneyeditmask.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"
#include "finance/internal/chequerules.h"
#include "finance/internal/financekit.h"
#include "finance/internal/financerules.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Used as the object name and as the key for the option file, the temp folder and the grid layout
// file, so changing it moves all three.
const QString formName = QStringLiteral("cheque_f");
// Each name is copied as text from the current list row into the same-named m_edit field by
// rowToEditor, so the list operations must return columns of these names.
const QStringList copiedTexts = {"id_cheque", "cp",          "payment",      "c_kind",      "due_date",
                                 "sdate",     "c_bnk_c",     "accnu",        "num",         "acc_owner",
                                 "c_bnk",     "descr",       "descr_spent",  "c_branch_bnk", "cp_receiver",
                                 "c_bnk_receiver"};
// These are passed through isFlagSet and written as "1" or "0", so whatever text the list gives
// for a flag is normalised before it reaches the Boolean fields.
const QStringList copiedFlags = {"confir", "returned", "spent", "passed"};
// Shown by dayList when the search box does not hold a day text.
const QString dayMessage = QStringLiteral(" لطفا روز خاص  تایپ شود ");

} // namespace

// A function-local static, so one ChequeState is shared by every caller and outlives any single
// window; the chosen person and tab settings survive closing and reopening.
ChequeState& chequeState() {
    static ChequeState state;
    return state;
}

Tcheque_f::Tcheque_f(QWidget* parent) : QWidget(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("چک"));
    setLayoutDirection(Qt::RightToLeft);

    // The fields here must cover copiedTexts and copiedFlags, or rowToEditor would put values into
    // fields that do not exist; the numbers after FieldType::Text are widths.
    m_edit = new DataSet(QStringLiteral("CDS_cheque"), this);
    m_edit->addField(QStringLiteral("id_cheque"), FieldType::Integer);
    m_edit->addField(QStringLiteral("cp"), FieldType::Integer);
    m_edit->addField(QStringLiteral("c_kind"), FieldType::Integer);
    m_edit->addField(QStringLiteral("payment"), FieldType::Money);
    for (const char* f : {"due_date", "sdate"})
        m_edit->addField(QLatin1String(f), FieldType::Text, 10);
    m_edit->addField(QStringLiteral("c_bnk_c"), FieldType::Integer);
    m_edit->addField(QStringLiteral("accnu"), FieldType::Text, 50);
    m_edit->addField(QStringLiteral("c_bnk"), FieldType::Integer);
    m_edit->addField(QStringLiteral("descr"), FieldType::Text, 5000);
    for (const char* f : {"num", "acc_owner"})
        m_edit->addField(QLatin1String(f), FieldType::Text, 50);
    for (const char* f : {"c_branch_bnk", "cp_receiver", "c_bnk_receiver"})
        m_edit->addField(QLatin1String(f), FieldType::Integer);
    m_edit->addField(QStringLiteral("descr_spent"), FieldType::Text, 500);
    for (const char* f : {"passed", "confir", "returned", "spent"})
        m_edit->addField(QLatin1String(f), FieldType::Boolean);
    // Unlike m_edit and m_noteEdit, these get no fields here and are filled only by the openTable
    // calls below.
    m_list = new DataSet(QStringLiteral("CDS_cheque_List"), this);
    m_sum = new DataSet(QStringLiteral("CDS_Sum"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_receivers = new DataSet(QStringLiteral("CDS_cash_user_2721"), this);
    m_noteEdit = new DataSet(QStringLiteral("CDS_cheque_follow_ups_UI_2694"), this);
    m_noteEdit->addField(QStringLiteral("id"), FieldType::Integer);
    m_noteEdit->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_noteEdit->addField(QStringLiteral("c_follow"), FieldType::Integer);
    m_noteEdit->addField(QStringLiteral("descr"), FieldType::Text, 500);
    m_notes = new DataSet(QStringLiteral("CDS_cheque_follow_ups_2694"), this);
    // The datasets are named CDS_4802 to CDS_4810; tab n (2..10) uses m_status[n-2] and operation
    // 4800+n, so tab 2 matches dataset 4802 and operation 4802.
    for (int i = 0; i < 9; ++i)
        m_status[i] = new DataSet(QStringLiteral("CDS_%1").arg(4802 + i), this);
    // m_list is registered as a report source under "Cheque_List"; the unique_ptr makes the
    // registration end with the window.
    m_report = std::make_unique<ReportDataSetRegistration>(QStringLiteral("Cheque_List"), m_list);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Tab positions are fixed: 0 is the editor, 1 the notes, 2..10 the status grids. tabShown,
    // readOptions and writeOptions all index by these positions.
    m_pages->addTab(buildEditorPage(), chequeTabCaption(0));
    m_pages->addTab(buildNotesPage(), chequeTabCaption(1));
    for (int i = 0; i < 9; ++i) {
        m_statusGrids[i] = new DataGrid(m_status[i]);
        m_statusGrids[i]->setObjectName(QStringLiteral("DBG_%1").arg(4802 + i));
        m_statusGrids[i]->setToolTip(QString::number(4802 + i));
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(m_statusGrids[i]);
        m_pages->addTab(page, chequeTabCaption(i + 2));
    }
    // 11 is the two fixed tabs plus nine status tabs; the names TabSheet_1_0..TabSheet_1_10 match
    // the keys in the option file.
    for (int tab = 0; tab < 11; ++tab)
        m_pages->widget(tab)->setObjectName(QStringLiteral("TabSheet_1_%1").arg(tab));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_pages);
    buildMenu();
    popUpMenuOn(m_menu, {m_editorPanel, m_grid});
    resize(1100, 640);
    // readOptions sets tab visibility and text by index, so it has to run after all 11 tabs exist.
    readOptions();
    m_pages->setCurrentIndex(0);
    // The setCurrentIndex above runs before this connection, so it does not trigger tabShown;
    // later index changes, such as the one in searchPersons, do.
    connect(m_pages, &QTabWidget::currentChanged, this, &Tcheque_f::tabShown);
    // The notice is program-wide; handOffArrived drops every notice not addressed to this class.
    connect(&handOffNotice(), &HandOffNotice::handedOff, this, &Tcheque_f::handOffArrived);
}

Tcheque_f::~Tcheque_f() {
    disconnectForDeletion(this);
}

QWidget* Tcheque_f::buildEditorPage() {
    auto* page = new QWidget;
    m_editorPanel = new QWidget(page);
    m_editorPanel->setObjectName(QStringLiteral("Panel_2"));
    QWidget* panel = m_editorPanel;

    // Each programmatic putValue into m_edit below is followed by m_binder->refresh() so the bound
    // boxes show the new values.
    m_binder = new FieldBinder(m_edit, this);
    auto bound = [&](const char* name, const char* field) {
        QLineEdit* box = makeBox(panel, name, QLatin1String(field));
        m_binder->bind(box, QLatin1String(field));
        return box;
    };
    m_payment = bound("DBE_payment", "payment");
    groupMoneyEdit(m_payment);
    m_dueDate = bound("DBE_due_date", "due_date");
    m_sdate = bound("DBE_sdate", "sdate");
    m_accnu = bound("DBE_accnu", "accnu");
    m_descr = bound("DBE_descr", "descr");
    QLineEdit* num = bound("DBE_num", "num");
    QLineEdit* owner = bound("DBE_acc_owner", "acc_owner");
    QLineEdit* branchCode = bound("DBE_c_branch_bnk", "c_branch_bnk");
    QLineEdit* spent = bound("DBE_descr_spent", "descr_spent");
    auto* idLabel = new QLabel(panel);
    idLabel->setObjectName(QStringLiteral("DBT_id_cheque"));
    m_binder->bind(idLabel, QStringLiteral("id_cheque"));

    MainTables& t = mainTables();
    // Each combo writes its key column into the named m_edit field; the issuing bank (c_bnk_c) and
    // the collecting bank (c_bnk_receiver) share one bank list.
    auto combo = [&](const char* name, DataSet* list, const char* key, const char* shown, const char* field) {
        auto* c = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), panel);
        c->setObjectName(QLatin1String(name));
        c->bindTo(m_edit, QLatin1String(field));
        c->setMinimumWidth(110);
        return c;
    };
    LookupCombo* kind = combo("DBLCB_n_kind", &t.CDS_combo_12_cheque_c_kind, "c_combo", "n_combo", "c_kind");
    m_bankBox = combo("DBLCB_n_bnk_c", &t.CDS_combo_11_bnk_c, "c_combo", "n_combo", "c_bnk_c");
    LookupCombo* paidInto = combo("DBLCB_n_bnk", &t.CDS_combo_6_bnk, "c_combo", "n_combo", "c_bnk");
    LookupCombo* receiver = combo("DBLCB_np_receiver", m_receivers, "cp", "np", "cp_receiver");
    LookupCombo* collecting =
        combo("DBLCB_n_bnk_receiver", &t.CDS_combo_11_bnk_c, "c_combo", "n_combo", "c_bnk_receiver");
    auto check = [&](const char* name, const QString& caption, const char* field) {
        auto* box = new QCheckBox(caption, panel);
        box->setObjectName(QLatin1String(name));
        m_binder->bind(box, QLatin1String(field));
        return box;
    };
    QCheckBox* passed = check("DBCB_passed", QStringLiteral("پاس شده"), "passed");
    QCheckBox* confir = check("DBCB_confir", QStringLiteral("تایید شده"), "confir");
    QCheckBox* returned = check("DBCB_returned", QStringLiteral("برگشتی"), "returned");
    QCheckBox* spentFlag = check("DBCB_spent", QStringLiteral("خرج شده"), "spent");

    // Built over chequeState's cp and np; setPerson goes through m_person->choose, and callers
    // read chequeState() right after it, so these boxes are where the shared person changes.
    m_person = new PersonBoxes(panel, chequeState().cp, chequeState().np);
    auto* payButton = formButton(panel, "BB_peyment", QStringLiteral("payment"));
    m_count = new QLabel(QStringLiteral("0"), panel);
    m_count->setObjectName(QStringLiteral("L_Record_Count"));
    m_count->setToolTip(QStringLiteral("record count"));

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    int at = 0;
    // Each call takes the next of five label/box pairs per row. For example, at=7 gives row 1,
    // label column 4 and box column 5. The 15 calls fill rows 0..2, which leaves row 3 for the
    // flags and row 4 for the button bar.
    auto place = [&](const QString& caption, QWidget* box) {
        grid->addWidget(new QLabel(caption, panel), at / 5, (at % 5) * 2);
        grid->addWidget(box, at / 5, (at % 5) * 2 + 1);
        ++at;
    };
    place(QStringLiteral("مبلغ"), m_payment);
    place(QStringLiteral(" سر رسید"), m_dueDate);
    place(QStringLiteral("تاریخ ثبت"), m_sdate);
    place(QStringLiteral("نوع"), kind);
    place(QStringLiteral("بانک"), m_bankBox);
    place(QStringLiteral("کد شعبه"), branchCode);
    place(QStringLiteral("شماره حساب"), m_accnu);
    place(QStringLiteral("شماره چک"), num);
    place(QStringLiteral("صاحب حساب"), owner);
    place(QStringLiteral("تحویل گیرنده "), receiver);
    place(QStringLiteral("بانک وصول شده"), collecting);
    place(QStringLiteral("واریز شده به حساب"), paidInto);
    place(QStringLiteral("شرح"), m_descr);
    place(QStringLiteral("واگذار یا خرج شده"), spent);
    place(QStringLiteral("شماره"), idLabel);
    auto* flags = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(confir), static_cast<QWidget*>(passed),
                       static_cast<QWidget*>(spentFlag), static_cast<QWidget*>(returned)})
        flags->addWidget(w);
    flags->addWidget(m_person->cpBox(), 1);
    flags->addWidget(m_person->npBox(), 3);
    flags->addWidget(payButton);
    flags->addWidget(m_count);
    grid->addLayout(flags, 3, 0, 1, 10);

    auto* bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("Panel7"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    auto button = [bar](const char* name, const QString& caption, const QString& hint) {
        return formButton(bar, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    m_delete = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("Update Edit"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    // Save and Cancel are enabled only while entering, through setEntering.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_search = makeBox(bar, "E_Search_Per", QStringLiteral("جستجو  و اضافه شخص"), QStringLiteral("شخص"));
    // Enter in this box is caught by eventFilter to open the person grid, and focus on the two
    // date boxes fills them with the server date.
    m_search->installEventFilter(this);
    m_fdate = makeBox(bar, "E_fdate", {}, QStringLiteral("از تاریخ"));
    m_tdate = makeBox(bar, "E_tdate", {}, QStringLiteral("تا تاریخ"));
    m_fprice = makeBox(bar, "E_f_price", {}, QStringLiteral("از مبلغ"));
    m_tprice = makeBox(bar, "E_t_price", {}, QStringLiteral("تا مبلغ"));
    m_detail = makeBox(bar, "E_Search_St", {}, QStringLiteral("جزئیات"));
    for (QLineEdit* box : {m_fdate, m_tdate})
        box->installEventFilter(this);
    auto* searchButton = button("BB_Search", QStringLiteral("جستجو"), QStringLiteral("Search"));
    for (QPushButton* b : {m_insert, m_delete, m_update, m_save, m_cancel})
        barLayout->addWidget(b);
    barLayout->addWidget(m_search, 2);
    for (QLineEdit* b : {m_fdate, m_tdate, m_fprice, m_tprice, m_detail})
        barLayout->addWidget(b, 1);
    barLayout->addWidget(searchButton);
    grid->addWidget(bar, 4, 0, 1, 10);

    m_grid = new DataGrid(m_list, page);
    m_grid->setObjectName(QStringLiteral("DBG_cheque"));
    m_grid->setCellColour(chequeStateColour);
    m_sumGrid = new DataGrid(m_sum, page);
    m_sumGrid->setObjectName(QStringLiteral("DBG_Sum"));
    m_sumGrid->setFixedHeight(70);
    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->setCellColour(oddRowSkyBlue);
    m_perGrid->installEventFilter(this);
    // The person grid starts hidden. searchPersons shows it only when the search finds rows, and
    // eventFilter hides it again when it loses focus.
    m_perGrid->hide();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_sumGrid);

    auto* keys = new EditorKeys({m_payment, m_dueDate, m_sdate, kind, m_bankBox, branchCode, m_accnu, num, owner,
                                 receiver, collecting, paidInto, m_descr},
                                m_save, this);
    keys->colour({m_payment, m_dueDate, m_sdate, m_accnu, num, owner, branchCode, m_descr, m_search});

    connect(m_insert, &QPushButton::clicked, this, &Tcheque_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Tcheque_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Tcheque_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Tcheque_f::BB_CancelClick);
    connect(m_delete, &QPushButton::clicked, this, &Tcheque_f::BB_DelClick);
    connect(payButton, &QPushButton::clicked, this, &Tcheque_f::BB_peymentClick);
    connect(searchButton, &QPushButton::clicked, this, &Tcheque_f::Search_Cheques);
    // Each edit re-runs the cheque search, but only while the box has non-blank text, so clearing
    // it leaves the list as it was.
    connect(m_detail, &QLineEdit::textEdited, this, [this] {
        if (!m_detail->text().trimmed().isEmpty())
            Search_Cheques();
    });
    // The search runs on every non-blank edit, with the grid placed over the cheque list
    // (atBankBox false); the menu's Ctrl+S places it at the bank combo instead.
    connect(m_search, &QLineEdit::textEdited, this, [this] {
        if (!m_search->text().trimmed().isEmpty())
            searchPersons(false);
    });
    connect(m_grid, &DataGrid::activated, this, &Tcheque_f::rowToEditor);
    // Scrolling fills the editor only while the grid has focus, so reloads and programmatic moves
    // do not overwrite a cheque being entered.
    m_list->afterScroll = [this](DataSet&) {
        if (m_grid->hasFocus())
            rowToEditor();
    };
    connect(m_perGrid, &DataGrid::activated, this, &Tcheque_f::choosePerson);
    return page;
}

QWidget* Tcheque_f::buildNotesPage() {
    auto* page = new QWidget;
    // The notes editor has its own dataset and binder, so entering a note does not touch the
    // cheque editor.
    m_noteBinder = new FieldBinder(m_noteEdit, this);
    m_noteDate = makeBox(page, "DBE_sdate_2", QStringLiteral("sdate"));
    m_noteText = makeBox(page, "DBE_descr_2", QStringLiteral("descr"));
    m_noteBinder->bind(m_noteDate, QStringLiteral("sdate"));
    m_noteBinder->bind(m_noteText, QStringLiteral("descr"));
    m_followBox = new LookupCombo(&mainTables().CDS_Lookup_c_follow_29, QStringLiteral("c_combo"),
                                  QStringLiteral("n_combo"), page);
    m_followBox->setObjectName(QStringLiteral("DBLCB_n_follow"));
    m_followBox->bindTo(m_noteEdit, QStringLiteral("c_follow"));
    m_followBox->setMinimumWidth(140);
    auto button = [page](const char* name, const QString& caption) {
        return formButton(page, name, caption);
    };
    m_insert2 = button("BB_Insert_2", QStringLiteral("جدید"));
    m_delete2 = button("BB_Delete_2", QStringLiteral("حذف"));
    m_update2 = button("BB_Update_2", QStringLiteral("اصلاح"));
    m_save2 = button("BB_Save_2", QStringLiteral("ذخیره"));
    m_cancel2 = button("BB_Cancel_2", QStringLiteral("لغو"));
    m_save2->setEnabled(false);
    m_cancel2->setEnabled(false);
    m_noteGrid = new DataGrid(m_notes, page);
    m_noteGrid->setObjectName(QStringLiteral("DBG_cheque_follow_ups_2694"));

    auto* editor = new QHBoxLayout;
    editor->addWidget(new QLabel(QStringLiteral("تاریخ"), page));
    editor->addWidget(m_noteDate, 1);
    editor->addWidget(new QLabel(QStringLiteral("نوع پیگیری"), page));
    editor->addWidget(m_followBox, 1);
    editor->addWidget(new QLabel(QStringLiteral("شرح"), page));
    editor->addWidget(m_noteText, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_insert2, m_delete2, m_update2, m_save2, m_cancel2})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(editor);
    layout->addLayout(buttons);
    layout->addWidget(m_noteGrid, 1);

    new EditorKeys({m_noteDate, m_followBox, m_noteText}, m_save2, this);
    connect(m_insert2, &QPushButton::clicked, this, &Tcheque_f::BB_Insert_2Click);
    connect(m_update2, &QPushButton::clicked, this, &Tcheque_f::BB_Update_2Click);
    connect(m_save2, &QPushButton::clicked, this, &Tcheque_f::BB_Save_2Click);
    connect(m_cancel2, &QPushButton::clicked, this, &Tcheque_f::BB_Cancel_2Click);
    connect(m_delete2, &QPushButton::clicked, this, &Tcheque_f::BB_Delete_2Click);
    connect(m_noteGrid, &DataGrid::activated, this, &Tcheque_f::noteToEditor);
    return page;
}

void Tcheque_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_cheque"));
    // Adds one menu item and connects its trigger to any callable, so plain member calls and
    // lambdas with arguments share one path.
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        QAction* action = addMenuItem(this, m_menu, name, caption, key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("MN_Search_Per", QStringLiteral("جستجوی شخص"), QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { searchPersons(true); });
    // Loads the list through operation 2634 and the sums through 2638 for the server's date;
    // MN_Day does the same for a day typed in the search box.
    add("MN_Today", QStringLiteral(" ثبت های امروز اپراتور"), QKeySequence(),
        [this] { loadDay(2634, 2638, serverDate()); });
    add("MN_Day", QStringLiteral("ثبت های یک روز خاص"), QKeySequence(), [this] { dayList(2634, 2638); });
    // Same pattern with operations 2681 and 2682.
    add("MN_Due_Today", QStringLiteral(" سررسیدهای  امروز"), QKeySequence(),
        [this] { loadDay(2681, 2682, serverDate()); });
    add("MN_Due_Day", QStringLiteral(" سررسید های یک روز خاص"), QKeySequence(), [this] { dayList(2681, 2682); });
    m_menu->addSeparator();
    add("MN_Insert", QStringLiteral("Insert"), QKeySequence(Qt::Key_F5), [this] { BB_InsertClick(); });
    add("MN_Delete", QStringLiteral("Delete"), QKeySequence(Qt::Key_F6), [this] { BB_DelClick(); });
    add("MN_Update", QStringLiteral("Update"), QKeySequence(Qt::Key_F7), [this] { BB_updateClick(); });
    add("MN_Save", QStringLiteral("Save"), QKeySequence(Qt::Key_F8), [this] { BB_SaveClick(); });
    add("MN_Cancel", QStringLiteral("Cancel"), QKeySequence(), [this] { BB_CancelClick(); });
    // Four items from chequeStateItems, each after a separator; the index i passed to
    // stateOperation must stay within that table.
    for (int i = 0; i < 4; ++i) {
        m_menu->addSeparator();
        const ChequeStateItem& item = chequeStateItems()[i];
        add(item.name, QString::fromUtf8(item.caption), QKeySequence(item.key), [this, i] { stateOperation(i); });
    }
    m_menu->addSeparator();
    addPrintItems(this, m_menu, QStringLiteral("Cheque"), QStringLiteral("Cheque_1_1.fr3"),
                  QKeySequence(Qt::ALT | Qt::Key_1));
    m_menu->addSeparator();
    QMenu* onLeaf = m_menu->addMenu(QStringLiteral("چاپ بر روی برگ چک"));
    onLeaf->setObjectName(QStringLiteral("MN_Print_On_Cheque"));
    m_menu->addSeparator();
    add("MN_Excel", QStringLiteral("Export To Excel"), QKeySequence(), [this] {
        Export_DataSet_To_Excel(*m_list, programFolder(), QStringLiteral("Export"), QStringLiteral("Cheque_1_1"),
                                QStringLiteral("Cheque"));
    });
    m_menu->addSeparator();
    // The grid configuration items read and write the layout file under this window's name;
    // payment is the one column named to them.
    addGridConfigItems(this, m_menu, m_grid, gridLayoutFilePath(formName, QStringLiteral("cheque_DBGrid")),
                       {QStringLiteral("payment")});
    add("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    add("MN_Config_File", QStringLiteral("Config File"), QKeySequence(),
        [this] { openConfigFile(this, windowTempFolder(formName), windowOptionFilePath(formName)); });
    // F1 pops the menu at a fixed offset of 10,50 inside the window frame.
    add("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
        [this] { m_menu->popup(windowFrame(this)->mapToGlobal(QPoint(10, 50))); });
}

// ---- option file

void Tcheque_f::readOptions() {
    // Changes the shared state, so the tab settings read here also serve other users of
    // chequeState().
    ChequeState& s = chequeState();
    const QString path = windowOptionFilePath(formName);
    m_options = std::make_unique<IniFile>(path);
    // With an option file, only tabs 2..10 are read and applied, and tabs 0 and 1 keep whatever
    // the shared state already held. searchSwitch keeps its current value when the key is missing.
    if (QFileInfo::exists(path)) {
        placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
        s.searchSwitch = optionBoolean(*m_options, QStringLiteral("Search_Per_On_Change_cheque_f"),
                                       QStringLiteral("Enabled"), s.searchSwitch);
        for (int n = 2; n <= 10; ++n) {
            s.tabShown[n] = optionBoolean(*m_options, QStringLiteral("Form"),
                                          QStringLiteral("TabSheet_1_%1_Show").arg(n), true);
            s.tabCaption[n] = optionText(*m_options, QStringLiteral("Form"),
                                         QStringLiteral("TabSheet_1_%1_Caption").arg(n), chequeTabCaption(n));
            m_pages->setTabVisible(n, s.tabShown[n]);
            m_pages->setTabText(n, s.tabCaption[n]);
        }
    } else {
        // Without a file, all 11 entries get defaults but no tab is hidden or renamed, so the tabs
        // stay as built.
        for (int n = 0; n <= 10; ++n) {
            s.tabShown[n] = true;
            s.tabCaption[n] = chequeTabCaption(n);
        }
    }
}

void Tcheque_f::writeOptions() {
    // m_options is made only by readOptions; without it nothing is written.
    if (!m_options)
        return;
    const ChequeState& s = chequeState();
    QDir().mkpath(windowTempFolder(formName));
    IniFile::Update update(*m_options);
    writeFormBounds(*m_options, normalBounds(this));
    // All 11 tabs are written, including 0 and 1, although readOptions never reads those two back.
    for (int n = 0; n <= 10; ++n) {
        m_options->writeBool(QStringLiteral("Form"), QStringLiteral("TabSheet_1_%1_Show").arg(n), s.tabShown[n]);
        m_options->writeString(QStringLiteral("Form"), QStringLiteral("TabSheet_1_%1_Caption").arg(n),
                               s.tabCaption[n]);
    }
    m_options->writeBool(QStringLiteral("Search_Per_On_Change_cheque_f"), QStringLiteral("Enabled"),
                         s.searchSwitch);
    update.commit();
}

void Tcheque_f::closeEvent(QCloseEvent* event) {
    // An insert, update or note not saved is given up with the window.
    m_editId = 0;
    // Clearing these makes a reopened window start in insert mode, so a half-done update is not
    // saved under the wrong id.
    m_editMode = false;
    m_editNoteId = 0;
    // writeOptions is handed over as a callback and runs inside closeModuleWindow rather than
    // directly here.
    closeModuleWindow(this, event, [this] { writeOptions(); });
}

// ---- showing and hand-offs

void Tcheque_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The block runs once, on the first show. handOffArrived ignores notices until it has started,
    // so a hand-off sent before the window appears is taken here instead.
    m_firstShow([this] {
        // The receivers list for the receiver combo is loaded through operation 2721 with "3"
        // before the user code.
        openTable(*m_receivers, 2721, Login_Session().userLast({QStringLiteral("3")}));
        // Both editors must be in edit state before the binder refresh and before any putValue,
        // such as in BB_InsertClick.
        startRecordEdit(*m_edit);
        startRecordEdit(*m_noteEdit);
        m_binder->refresh();
        setWindowTitle(translated(windowTitle()));
        findChild<QPushButton*>(QStringLiteral("BB_peyment"))->setText(translated(QStringLiteral("payment")));
        m_count->setToolTip(translated(QStringLiteral("record count")));
        m_person->takeSelection();
        const ChequeState& s = chequeState();
        // A waiting hand-off wins: it is taken as fresh and loads that person's cheques, and the
        // return skips the person load and grid focus below.
        const std::optional<PaymentHandOff> handOff = takePaymentHandOff(QStringLiteral("Tcheque_f"));
        if (handOff) {
            takeHandOff(*handOff, true);
            return;
        }
        // Without a hand-off, a person already in the shared state is reloaded, but only when both
        // code and name are known.
        if (s.cp > 0 && !s.np.isEmpty())
            Load_Person_Cheques(s.cp);
        m_grid->setFocus();
    });
}

void Tcheque_f::handOffArrived(const QString& formClass) {
    // Notices for other classes are ignored, as are those arriving before the first show;
    // showEvent takes those.
    if (formClass != u"Tcheque_f" || !m_firstShow.started())
        return;
    if (const auto handOff = takePaymentHandOff(formClass))
        takeHandOff(*handOff, false);
}

void Tcheque_f::takeHandOff(const PaymentHandOff& handOff, bool fresh) {
    const ChequeState& s = chequeState();
    // A fresh hand-off always takes the person. Otherwise handOffStep decides from the current
    // person, whether an entry is open (Save enabled) and the hand-off's person. OtherPerson and
    // MidEntry only show the refusal.
    const HandOffStep step = fresh ? HandOffStep::TakePerson : handOffStep(s.cp, m_save->isEnabled(), handOff.cp);
    if (step == HandOffStep::OtherPerson || step == HandOffStep::MidEntry) {
        interaction().showMessage(handOffRefusal(step));
        return;
    }
    // A window already on the hand-off's person keeps the list it shows.
    if (step == HandOffStep::TakePerson || s.cp != handOff.cp) {
        // The name is reused only when programState's selection is the same person; otherwise it
        // stays empty and the block at 568 fills it from the list.
        if (s.cp != handOff.cp) {
            const ProgramState& state = programState();
            setPerson(handOff.cp, state.selected_cp == handOff.cp ? state.selected_np : QString());
        }
        // chequeState() is read again here because setPerson has just changed it.
        if (chequeState().cp > 0)
            Load_Person_Cheques(chequeState().cp);
    }
    // When the person still has no name after the load, the current list row's np supplies it.
    if (chequeState().np.isEmpty() && hasRows(*m_list))
        setPerson(chequeState().cp, currentText(*m_list, u"np"));
    // BB_InsertClick takes this amount once through std::exchange, so later inserts start empty.
    m_pending = {handOff.amount, 0, 0};
    BB_InsertClick();
}

void Tcheque_f::setPerson(int cp, const QString& np) {
    m_person->choose(cp, np);
}

// ---- lists

void Tcheque_f::decorateList() {

    ::kv::decorateList(m_grid, 100, m_count, {QStringLiteral("payment")}, {{2, 300}});
}

void Tcheque_f::decorateSums() {
    // When operation 2638 or 2682 did not open the sums, the grid is left as it is.
    if (!m_sum->isActive())
        return;
    m_sumGrid->translateTitles();
    m_sumGrid->setColumnWidths(120);
}

void Tcheque_f::Load_Person_Cheques(int cp) {
    // The list comes from operation 2635 and the sums from operation 2638 with (cp, empty).
    // loadDay sends (empty, day) to the same 2638, so the first slot is the person and the second
    // the day.
    openTable(*m_list, 2635, Login_Session().userLast({QString::number(cp)}));
    decorateList();
    openTable(*m_sum, 2638, Login_Session().userLast({QString::number(cp), QString()}));
    decorateSums();
}

void Tcheque_f::loadDay(int listOperation, int sumOperation, const QString& day) {
    // The person slot is empty and the day goes second. For example, MN_Today sends ("",
    // serverDate()) to 2634 and to 2638.
    openTable(*m_list, listOperation, Login_Session().userLast({QString(), day}));
    decorateList();
    openTable(*m_sum, sumOperation, Login_Session().userLast({QString(), day}));
    decorateSums();
}

void Tcheque_f::dayList(int listOperation, int sumOperation) {
    // The day comes from the person search box, not the date boxes, and must pass isDayText;
    // otherwise the message is shown and focus returns to the box.
    const QString day = m_search->text().trimmed();
    if (!isDayText(day)) {
        interaction().showMessage(dayMessage);
        m_search->setFocus();
        return;
    }
    loadDay(listOperation, sumOperation, day);
}

void Tcheque_f::Search_Cheques() {
    // All five boxes go in as typed through chequeSearchParam. Only the list is reloaded, so the
    // sums grid keeps its previous totals.
    openTable(*m_list, 2683,
              chequeSearchParam(m_fdate->text(), m_tdate->text(), m_fprice->text(), m_tprice->text(),
                                m_detail->text(), Login_Session()));
    decorateList();
}

// ---- persons

void Tcheque_f::searchPersons(bool atBankBox) {
    const QString text = m_search->text().trimmed();
    // A blank box does nothing, so the grid keeps its last rows and placement.
    if (text.isEmpty())
        return;
    quickPersonSearch(*m_per, text);

    ::kv::decorateList(m_perGrid, 100, nullptr, {}, {{0, 300}});
    // From the menu, the grid opens at the bank combo, panel width less 100 but at least 200, by
    // 150 high; for example a 1000-wide panel gives 900 by 150. Otherwise it covers the cheque
    // list exactly.
    if (atBankBox) {
        const QPoint at = m_bankBox->mapTo(m_perGrid->parentWidget(), QPoint(0, 0));
        m_perGrid->setGeometry(at.x(), at.y(), qMax(200, m_editorPanel->width() - 100), 150);
    } else {
        m_perGrid->setGeometry(m_grid->geometry());
    }
    // Switching to the editor page is needed because the grid lives on it; with no rows the grid
    // is hidden instead.
    if (hasRows(*m_per)) {
        m_pages->setCurrentIndex(0);
        m_perGrid->show();
        m_perGrid->raise();
    } else {
        m_perGrid->hide();
    }
}

void Tcheque_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    // The chosen row sets the shared person; clearing the box and hiding the grid end the search.
    setPerson(currentText(*m_per, u"cp").toInt(), currentText(*m_per, u"np"));
    m_search->clear();
    m_perGrid->hide();
    const ChequeState& s = chequeState();
    // Nothing more is done unless both a code and a name are set.
    if (s.cp <= 0 || s.np.isEmpty())
        return;
    // Save reads chequeState().cp, so during an update the newly chosen person is what gets sent;
    // the list and editor are kept.
    if (m_editId > 0 && m_editMode) {
        // The update under way goes out for the chosen person.
        m_descr->setFocus();
        return;
    }
    // Outside an update, the person's cheques are loaded and the editor is emptied.
    Load_Person_Cheques(s.cp);
    dropRecord(*m_edit);
    m_binder->refresh();
}

// ---- the cheque

void Tcheque_f::rowToEditor() {
    // Guards against an unopened list or editor and an empty list, where the id text is empty.
    if (!m_list->isActive() || !m_edit->isActive() || currentText(*m_list, u"id_cheque").isEmpty())
        return;
    // The editor must be in edit state before each putValue below.
    startRecordEdit(*m_edit);
    for (const QString& field : copiedTexts)
        putValue(*m_edit, field, currentText(*m_list, field));
    for (const QString& field : copiedFlags)
        putValue(*m_edit, field, isFlagSet(currentText(*m_list, field)) ? QStringLiteral("1") : QStringLiteral("0"));
    m_binder->refresh();
    // The row's person becomes the selection, and the window's as far as the row names one.
    ProgramState& state = programState();
    state.selected_cp = currentText(*m_list, u"cp").toInt();
    state.selected_np = currentText(*m_list, u"np");
    m_person->takeSelection();
}

// Turning on disables Insert, Update and both grids, and enables Save and Cancel. The search box
// changes only when searchToo is set or when turning off: BB_InsertClick locks it, while
// BB_updateClick leaves it usable so the person can be changed during an update, as choosePerson
// expects.
void Tcheque_f::setEntering(bool on, bool searchToo) {
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_grid->setEnabled(!on);
    m_sumGrid->setEnabled(!on);
    if (searchToo || !on)
        m_search->setEnabled(!on);
}

void Tcheque_f::BB_InsertClick() {
    // An insert needs a person; m_pending is kept untouched in that case, so a hand-off amount
    // waits for the next insert.
    if (chequeState().cp < 1) {
        interaction().showMessage(QStringLiteral(" لطفا یک شخص انتخاب شود "));
        m_search->setFocus();
        return;
    }
    // A hand-off's amount serves this one cheque.
    const PendingPayment pending = std::exchange(m_pending, PendingPayment{});
    // The new cheque starts from a dropped and restarted record, with the server date as sdate.
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    putValue(*m_edit, QStringLiteral("sdate"), serverDate());
    if (pending.amount > Money())
        putValue(*m_edit, QStringLiteral("payment"), pending.amount.toText());
    m_binder->refresh();
    // With a handed-off amount the payment is already filled, so focus skips to the due date.
    if (pending.amount > Money())
        m_dueDate->setFocus();
    else
        m_payment->setFocus();
    setEntering(true, true);
}

void Tcheque_f::BB_updateClick() {
    // The id is read before rowToEditor runs; that id is the one saved into m_editId.
    const QString id = currentText(*m_list, u"id_cheque");
    if (!m_edit->isActive() || !hasRows(*m_list) || id.isEmpty())
        return;
    rowToEditor();
    m_sdate->setFocus();
    setEntering(true, false);
    // BB_SaveClick takes the update path only when both m_editId > 0 and m_editMode are set; every
    // other state inserts.
    m_editId = id.toInt();
    m_editMode = true;
}

// Shared ending after a successful insert or update: enables the list and search again, clears the
// update id and mode, and drops the editor record.
void Tcheque_f::saveEnding() {
    m_search->setEnabled(true);
    m_grid->setEnabled(true);
    m_sumGrid->setEnabled(true);
    decorateList();
    m_save->setEnabled(false);
    m_insert->setEnabled(true);
    m_update->setEnabled(true);
    m_grid->setFocus();
    m_editId = 0;
    m_editMode = false;
    dropRecord(*m_edit);
    m_binder->refresh();
}

void Tcheque_f::BB_SaveClick() {
    // The person sent is the shared chequeState().cp, not the cp field of the editor; values
    // follow the order of chequeSentFields().
    const QString cp = QString::number(chequeState().cp);
    const QStringList values = valuesOf(*m_edit, chequeSentFields());
    if (m_editId > 0 && m_editMode) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        // A result below 1 counts as failure: the editor stays in entry mode with focus on the
        // account number, so the user can correct and save again.
        if (execOperation(2633, chequeUpdateParam(m_editId, cp, values, Login_Session())) < 1) {
            m_accnu->setFocus();
            return;
        }
        // After an update, the list shows only the updated cheque through 2634, with the id first
        // and an empty day.
        openTable(*m_list, 2634, Login_Session().userLast({currentText(*m_list, u"id_cheque"), QString()}));
        decorateList();
    } else {
        if (!interaction().askYesNo(QStringLiteral("  Insert Record ? : ")))
            return;
        if (execOperation(2631, chequeInsertParam(cp, values, Login_Session())) < 1) {
            m_accnu->setFocus();
            return;
        }
        // After an insert, the whole list and sums of the person are reloaded.
        Load_Person_Cheques(chequeState().cp);
    }
    saveEnding();
}

void Tcheque_f::BB_CancelClick() {
    // Leaves the entry state whether it was an insert or an update; any pending amount was already
    // consumed by BB_InsertClick.
    dropRecord(*m_edit);
    m_binder->refresh();
    m_editId = 0;
    m_editMode = false;
    setEntering(false, true);
}

void Tcheque_f::BB_DelClick() {
    const QString id = currentText(*m_list, u"id_cheque");
    if (!hasRows(*m_list) || id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    // The id alone is sent with the session prefix; a result below 1 shows the error and leaves
    // the list unchanged.
    if (execOperation(2632, Login_Session().withPrefix({id})) < 1) {
        interaction().showMessage(QStringLiteral(" Delete error  2632 "));
        return;
    }
    // On success, the list is reloaded through 2634 for today's server date with no id, not the
    // person's list, and the sums are not reloaded.
    openTable(*m_list, 2634, Login_Session().userLast({QString(), serverDate()}));
    decorateList();
}

void Tcheque_f::BB_peymentClick() {
    // The person comes from the editor record, not the shared state; without one, the deposit
    // window opens with no hand-off.
    const int cp = valueOf(*m_edit, QStringLiteral("cp")).toInt();
    if (cp <= 0) {
        Show_deposit_f();
        return;
    }
    programState().selected_cp = cp;
    PaymentHandOff handOff;
    handOff.cp = cp;
    // An amount that balanceAmount cannot read becomes a zero Money.
    handOff.amount = balanceAmount(valueOf(*m_edit, QStringLiteral("payment"))).value_or(Money());
    Show_deposit_f(handOff);
}

void Tcheque_f::stateOperation(int index) {
    const QString id = currentText(*m_list, u"id_cheque");
    // Needs a selected cheque; the index comes from the four menu items and selects the operation
    // from chequeStateItems.
    if (!hasRows(*m_list) || id.isEmpty())
        return;
    const ChequeStateItem& item = chequeStateItems()[index];
    if (!interaction().askYesNo(chequeStateQuestion(item, id)))
        return;
    if (execOperation(item.operation, Login_Session().withPrefix({id})) < 1)
        return;
    // The list shows the cheque alone, with the flags the server gave it.
    openTable(*m_list, 2634, Login_Session().userLast({id, QString()}));
    decorateList();
}

// ---- tabs

void Tcheque_f::tabShown(int index) {
    // The notes tab loads the notes of the list's current cheque, and only when codeNumber gives a
    // positive id; otherwise it only shows the message.
    if (index == 1) {
        const QString id = currentText(*m_list, u"id_cheque");
        if (m_list->isActive() && codeNumber(id) > 0)
            loadNotes(id);
        else
            interaction().showMessage(QStringLiteral(" باید یک چک انتخاب شود "));
        return;
    }
    // Tabs 2..10 reload every time they are shown. For example, index 5 fills m_status[3]
    // (CDS_4805) through operation 4805 with today's date and the shared person.
    if (index < 2 || index > 10)
        return;
    openTable(*m_status[index - 2], 4800 + index, chequeStatusParam(serverDate(), chequeState().cp, Login_Session()));
    ::kv::decorateList(m_statusGrids[index - 2], 100);
}

// ---- follow-up notes

void Tcheque_f::loadNotes(const QString& chequeId) {
    // Column titles and widths are set only when the notes opened.
    openTable(*m_notes, 2694, Login_Session().userLast({chequeId}));
    if (m_notes->isActive()) {
        m_noteGrid->translateTitles();
        m_noteGrid->setColumnWidths(120);
    }
}

void Tcheque_f::BB_Insert_2Click() {
    const QString id = currentText(*m_list, u"id_cheque");
    // A note needs a cheque with a positive id in the list.
    if (!m_list->isActive() || codeNumber(id) <= 0) {
        interaction().showMessage(QStringLiteral(" چک انتخاب نشده "));
        return;
    }
    // The note belongs to this cheque, wherever the list moves before it is saved.
    m_noteCheque = id;
    dropRecord(*m_noteEdit);
    startRecordEdit(*m_noteEdit);
    putValue(*m_noteEdit, QStringLiteral("sdate"), serverDate());
    // The editor opens on today's date, with focus on the follow-up type.
    m_noteBinder->refresh();
    m_followBox->setFocus();
    m_insert2->setEnabled(false);
    m_update2->setEnabled(false);
    m_save2->setEnabled(true);
    m_cancel2->setEnabled(true);
}

void Tcheque_f::noteToEditor() {
    if (!m_notes->isActive() || currentText(*m_notes, u"id").isEmpty())
        return;
    startRecordEdit(*m_noteEdit);
    // Only the three edited fields are copied; the note's id stays in the notes list and is kept
    // in m_editNoteId by BB_Update_2Click.
    for (const char* field : {"sdate", "c_follow", "descr"})
        putValue(*m_noteEdit, QLatin1String(field), currentText(*m_notes, QString::fromLatin1(field)));
    m_noteBinder->refresh();
}

void Tcheque_f::BB_Update_2Click() {
    const QString id = currentText(*m_notes, u"id");
    if (!m_notes->isActive() || id.isEmpty())
        return;
    noteToEditor();
    m_update2->setEnabled(false);
    m_insert2->setEnabled(false);
    m_save2->setEnabled(true);
    m_cancel2->setEnabled(true);
    m_editNoteId = id.toInt();
    // The cheque is captured so the notes reloaded after saving are those of this cheque.
    m_noteCheque = currentText(*m_list, u"id_cheque");
    m_followBox->setFocus();
}

void Tcheque_f::BB_Save_2Click() {
    const QString sdate = valueOf(*m_noteEdit, QStringLiteral("sdate"));
    const QString follow = valueOf(*m_noteEdit, QStringLiteral("c_follow"));
    const QString descr = valueOf(*m_noteEdit, QStringLiteral("descr"));
    int result = 0;
    // m_editNoteId == 0 means insert (2691); otherwise update (2692) of that note.
    if (m_editNoteId == 0) {
        if (!interaction().askYesNo(QStringLiteral("  Insert Record ? : ")))
            return;
        // When no cheque was captured, the list's current row supplies it.
        const QString cheque = m_noteCheque.isEmpty() ? currentText(*m_list, u"id_cheque") : m_noteCheque;
        result = execOperation(2691, noteInsertParam(cheque, sdate, follow, descr, Login_Session()));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        result = execOperation(2692, noteUpdateParam(m_editNoteId, sdate, follow, descr, Login_Session()));
    }
    // A failed save keeps the note editor open with focus on the text.
    if (result < 1) {
        m_noteText->setFocus();
        return;
    }
    // Reloads the notes of the cheque captured at Insert or Update, even if the list has moved
    // since, before clearing the capture.
    loadNotes(m_noteCheque.isEmpty() ? currentText(*m_list, u"id_cheque") : m_noteCheque);
    m_save2->setEnabled(false);
    m_insert2->setEnabled(true);
    m_update2->setEnabled(true);
    m_noteGrid->setFocus();
    m_editNoteId = 0;
    m_noteCheque.clear();
    dropRecord(*m_noteEdit);
    m_noteBinder->refresh();
}

// Restores the note buttons and drops the edit, without any server call.
void Tcheque_f::BB_Cancel_2Click() {
    dropRecord(*m_noteEdit);
    m_noteBinder->refresh();
    m_editNoteId = 0;
    m_noteCheque.clear();
    m_save2->setEnabled(false);
    m_cancel2->setEnabled(false);
    m_insert2->setEnabled(true);
    m_update2->setEnabled(true);
}

void Tcheque_f::BB_Delete_2Click() {
    const QString id = currentText(*m_notes, u"id");
    if (!m_notes->isActive() || id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    if (execOperation(2693, Login_Session().withPrefix({id})) < 1) {
        interaction().showMessage(QStringLiteral(" Delete error  2693 "));
        return;
    }
    // After a delete, the notes of the list's current cheque are reloaded, not those of a captured
    // one.
    loadNotes(currentText(*m_list, u"id_cheque"));
}

bool Tcheque_f::eventFilter(QObject* watched, QEvent* event) {
    // Enter with text opens and focuses the person grid when it has rows, and the key is consumed
    // either way; Enter in a blank box passes on.
    if (watched == m_search && isEnterPress(event)) {
        if (m_search->text().trimmed().isEmpty())
            return false;
        if (hasRows(*m_per)) {
            m_perGrid->show();
            m_perGrid->setFocus();
        } else {
            m_perGrid->hide();
        }
        return true;
    }
    // Focusing an empty date box fills it with the server date; the event is still passed on.
    if ((watched == m_fdate || watched == m_tdate) && event->type() == QEvent::FocusIn) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (box->text().isEmpty())
            box->setText(serverDate());
    }
    // Losing focus hides the person grid, so clicking elsewhere closes the popup.
    if (watched == m_perGrid && event->type() == QEvent::FocusOut)
        m_perGrid->hide();
    return QWidget::eventFilter(watched, event);
}

} // namespace kv

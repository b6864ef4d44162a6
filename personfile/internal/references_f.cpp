/*
 * Lets the user find a person, list that person's referrals, and add, edit or delete one, while a
 * side list shows the referrals sent to the logged-in user. The edit boxes and lookup combos are
 * bound to m_edit, a local record whose sent fields go out in referralFields order through
 * operations 2851 and 2852. m_editState remembers whether the record is new or the edit of a known
 * key, and save reads that to pick the operation. The chosen person is kept in three places in
 * step: the two boxes, programState and the static windowPerson. The first show must open the
 * lookup lists before m_edit gains its lookup fields and is opened.
 */
#include "personfile/internal/references_f.h"

#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"
#include "core/ui/workingrecord.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/contactrules.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("references_f");
const QString lfcr = QStringLiteral("\n\r");

} // namespace

// A single person shared by every instance of this window and kept for the whole run; showEvent
// starts from it, and setPerson replaces it.
Treferences_f::Person& Treferences_f::windowPerson() {
    static Person person;
    return person;
}

// parent is not passed to QWidget here; mountWindow places the window under it once the layout is
// built.
Treferences_f::Treferences_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("references_f"));
    setLayoutDirection(Qt::RightToLeft);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_referrals = new DataSet(QStringLiteral("CDS_references"), this);
    m_unseen = new DataSet(QStringLiteral("CDS_not_seen_one_exp"), this);
    m_reasons = new DataSet(QStringLiteral("CDS_lookup_c_kind_19"), this);
    m_experts = new DataSet(QStringLiteral("CDS_expert"), this);
    // The record the boxes edit. Its np_exp_f, np_exp_t and n_rfr lookup fields are added in
    // showEvent, once the lists they read are open.
    m_edit = new DataSet(QStringLiteral("CDS_UI"), this);
    m_edit->addField(QStringLiteral("id_reference"), FieldType::Integer);
    m_edit->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    for (const char* f : {"cp", "cp_exp_f", "cp_exp_t", "c_rfr"})
        m_edit->addField(QLatin1String(f), FieldType::Integer);
    m_edit->addField(QStringLiteral("descr"), FieldType::Text, 1000);
    m_edit->addField(QStringLiteral("descr_result"), FieldType::Text, 1000);
    m_edit->addField(QStringLiteral("ext_id"), FieldType::Integer);
    m_edit->addField(QStringLiteral("onum"), FieldType::Float);
    m_edit->addField(QStringLiteral("LNUM"), FieldType::Text, 50);
    for (const char* f : {"UR", "UL", "LL", "LR"})
        m_edit->addField(QLatin1String(f), FieldType::Text, 20);

    m_search = contactBox(this, "E_Search_Per", QStringLiteral("جستجوی شخص"));
    m_cpBox = new QLineEdit(this);
    m_cpBox->setObjectName(QStringLiteral("E_selected_cp"));
    m_cpBox->setReadOnly(true);
    m_cpBox->setFixedWidth(90);
    m_npBox = new QLineEdit(this);
    m_npBox->setObjectName(QStringLiteral("E_selected_np"));
    m_npBox->setReadOnly(true);
    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 2);
    top->addWidget(m_cpBox);
    top->addWidget(m_npBox, 3);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    m_editPage = new QWidget(pages);
    m_editPage->setObjectName(QStringLiteral("ts1"));
    m_binder = new FieldBinder(m_edit, this);
    // Each bound box is registered with m_binder, so refreshEditors reloads it from m_edit.
    auto bound = [this](const char* name, const char* field) {
        auto* box = new QLineEdit(m_editPage);
        box->setObjectName(QLatin1String(name));
        m_binder->bind(box, QLatin1String(field));
        return box;
    };
    // A combo writes its list key into the m_edit field. Its chosen signal refreshes the binder,
    // so the code box beside it shows the new key at once. It is kept in m_combos so
    // refreshEditors reaches it.
    auto combo = [this](const char* name, DataSet* list, const char* key, const char* shown, const char* field) {
        auto* c = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), m_editPage);
        c->setObjectName(QLatin1String(name));
        c->bindTo(m_edit, QLatin1String(field));
        c->setMinimumWidth(180);
        connect(c, &LookupCombo::chosen, m_binder, &FieldBinder::refresh);
        m_combos << c;
        return c;
    };
    m_sdate = bound("DBE_sdate", "sdate");
    QLineEdit* cpExpF = bound("DBE_cp_exp_f", "cp_exp_f");
    // The sending expert is filled by newReferral from the login user, or copied by editReferral,
    // rather than typed.
    cpExpF->setEnabled(false);
    // The window's own copy of the shared expert list: its lookups never move the list others show.
    m_mainExperts = new TableView(mainTables().CDS_expert, this);
    LookupCombo* npExpF = combo("DBLCB_np_exp_f", &m_mainExperts->table(), "cp", "name_expert", "cp_exp_f");
    npExpF->setEnabled(false);
    m_cpExpT = bound("DBE_cp_exp_t", "cp_exp_t");
    m_npExpT = combo("DBLCB_np_exp_t", m_experts, "cp", "name_expert", "cp_exp_t");
    m_cRfr = bound("DBE_c_rfr", "c_rfr");
    m_nRfr = combo("DBLCB_n_rfr", m_reasons, "c_combo", "n_combo", "c_rfr");
    m_descr = bound("DBE_descr", "descr");
    m_result = bound("DBE_descr_result", "descr_result");
    QLineEdit* onum = bound("DBE_onum", "onum");
    onum->setToolTip(QStringLiteral("تعداد سرویس"));
    QLineEdit* lnum = bound("DBE_LNUM", "LNUM");
    auto* teeth = formButton(m_editPage, "BB_Select_Tooth_Number", QStringLiteral("..."));
    teeth->setFixedWidth(40);
    // The boxes are in UR, UL, LR, LL order, which is the order they appear in the teeth row.
    QLineEdit* quadrants[] = {bound("DBE_UR", "UR"), bound("DBE_UL", "UL"), bound("DBE_LR", "LR"),
                              bound("DBE_LL", "LL")};
    for (QLineEdit* box : {m_sdate, cpExpF, m_cpExpT, m_cRfr, onum})
        box->setMaximumWidth(110);

    auto* form = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, m_editPage); };
    form->addWidget(label(QStringLiteral("تاریخ")), 0, 0);
    form->addWidget(m_sdate, 0, 1);
    form->addWidget(label(QStringLiteral("از")), 1, 0);
    form->addWidget(cpExpF, 1, 1);
    form->addWidget(npExpF, 1, 2);
    form->addWidget(label(QStringLiteral("به")), 2, 0);
    form->addWidget(m_cpExpT, 2, 1);
    form->addWidget(m_npExpT, 2, 2);
    form->addWidget(label(QStringLiteral("علت ارجاع")), 3, 0);
    form->addWidget(m_cRfr, 3, 1);
    form->addWidget(m_nRfr, 3, 2);
    form->addWidget(label(QStringLiteral("شرح")), 4, 0);
    form->addWidget(m_descr, 4, 1, 1, 4);
    form->addWidget(label(QStringLiteral("نتیجه")), 5, 0);
    form->addWidget(m_result, 5, 1, 1, 4);
    form->addWidget(label(QStringLiteral("تعداد")), 0, 3);
    form->addWidget(onum, 0, 4);
    form->addWidget(label(QStringLiteral("شماره ")), 1, 3);
    form->addWidget(lnum, 1, 4);
    auto* teethRow = new QHBoxLayout;
    for (QLineEdit* q : quadrants) {
        q->setMaximumWidth(70);
        // mid(4) drops the "DBE_" prefix, so "DBE_UR" shows "UR" as its placeholder.
        q->setPlaceholderText(q->objectName().mid(4));
        teethRow->addWidget(q);
    }
    teethRow->addWidget(teeth);
    form->addLayout(teethRow, 2, 3, 2, 2);

    // A reference, not a copy, so the buttons stored here are the ones m_editState later enables
    // and disables.
    RecordEdit& recordButtons = m_editState;
    recordButtons.insert =
        formButton(m_editPage, "BB_Insert", QStringLiteral("جدید"), QStringLiteral("2851"));
    recordButtons.update =
        formButton(m_editPage, "BB_update", QStringLiteral("ویرایش"), QStringLiteral("2852"));
    recordButtons.save = formButton(m_editPage, "BB_Save", QStringLiteral("ذخیره"),
                                    QStringLiteral("2851 Insert  , 2852 Update"));
    recordButtons.cancel =
        formButton(m_editPage, "BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    auto* del = formButton(m_editPage, "BB_Del", QStringLiteral("حذف"), QStringLiteral("2853"));
    auto* print = formButton(m_editPage, "BB_Print", QStringLiteral("چاپ"));
    // The buttons start in the state that save and cancel also return to.
    recordButtons.setButtons(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {recordButtons.insert, recordButtons.update, recordButtons.save, recordButtons.cancel, del, print})
        buttons->addWidget(b);
    buttons->addStretch(1);

    m_grid = new DataGrid(m_referrals, m_editPage);
    m_grid->setObjectName(QStringLiteral("DBG_references"));
    auto* pageLayout = new QVBoxLayout(m_editPage);
    pageLayout->addLayout(form);
    pageLayout->addLayout(buttons);
    pageLayout->addWidget(m_grid, 1);
    pages->addTab(m_editPage, QStringLiteral("ارجاع"));
    auto* ts2 = new QWidget(pages);
    ts2->setObjectName(QStringLiteral("ts2"));
    pages->addTab(ts2, QStringLiteral("ts2"));

    // The person search result lies over the page of edit boxes.
    m_perGrid = new DataGrid(m_per, m_editPage);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->setAlternateMoneyGreen(true);
    m_perGrid->hide();
    // The filter lets a focus-out hide the result grid.
    m_perGrid->installEventFilter(this);

    m_unseenGrid = new DataGrid(m_unseen, this);
    m_unseenGrid->setObjectName(QStringLiteral("DBG_not_seen_one_exp"));
    m_unseenGrid->horizontalHeader()->hide();
    m_allReferences = formButton(this, "BB_all_references", QStringLiteral("all references"));
    auto* ok = formButton(this, "BB_OK", QStringLiteral("OK"));
    auto* side = new QVBoxLayout;
    side->addWidget(m_allReferences);
    side->addWidget(m_unseenGrid, 1);
    side->addWidget(ok);
    auto* sidePanel = new QWidget(this);
    sidePanel->setLayout(side);
    sidePanel->setFixedWidth(220);

    auto* body = new QHBoxLayout;
    body->addWidget(pages, 1);
    body->addWidget(sidePanel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    connect(addMenuItem(this, m_menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { close(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });

    // textEdited fires only on user typing, so the m_search->clear() in choosePerson does not
    // start a new search.
    connect(m_search, &QLineEdit::textEdited, this, &Treferences_f::search);
    connect(m_perGrid, &DataGrid::activated, this, &Treferences_f::choosePerson);
    connect(recordButtons.insert, &QPushButton::clicked, this, &Treferences_f::newReferral);
    connect(recordButtons.update, &QPushButton::clicked, this, &Treferences_f::editReferral);
    connect(m_grid, &DataGrid::activated, this, &Treferences_f::editReferral);
    connect(recordButtons.save, &QPushButton::clicked, this, &Treferences_f::save);
    connect(recordButtons.cancel, &QPushButton::clicked, this, &Treferences_f::cancel);
    connect(del, &QPushButton::clicked, this, &Treferences_f::deleteReferral);
    connect(teeth, &QPushButton::clicked, this, &Treferences_f::pickTeeth);
    connect(m_unseenGrid, &DataGrid::activated, this, &Treferences_f::openUnseen);
    connect(ok, &QPushButton::clicked, this, &Treferences_f::openUnseen);
    // Replaces the side list with operation 2856's answer in place of the first show's 2855.
    connect(m_allReferences, &QPushButton::clicked, this, [this] {
        loadUnseen(2856);
    });
    // These boxes get the filter so Enter can move focus between them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_search, m_sdate, m_cpExpT, m_npExpT, m_cRfr, m_nRfr,
                                                      m_descr, m_result})
        w->installEventFilter(this);

    mountWindow(this, parent);
    restoreLocationSize(this, windowLocationSizePath(formName));
}

Treferences_f::~Treferences_f() {
    disconnectForDeletion(this);
}

QSize Treferences_f::sizeHint() const {
    return QSize(980, 500);
}

// The binder and the combos are bound separately, so both must be refreshed after any direct write
// to m_edit.
void Treferences_f::refreshEditors() {
    m_binder->refresh();
    for (LookupCombo* c : m_combos)
        c->refresh();
}

// The body runs only on the first show. Showing the window again keeps its record and lists as
// they are.
void Treferences_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_editState.forget();
    const qint16 language = Login_Session().languageCode;
    setWindowTitle(Translate_Text(QStringLiteral("references_f"), language));
    m_allReferences->setText(Translate_Text(QStringLiteral("all references"), language));
    // The reason and expert lists are opened first, because the lookup fields added below read
    // them.
    openTable(*m_reasons, 1539, Login_Session().userLast({QStringLiteral("19")}));
    openTable(*m_experts, 1550, Login_Session().userLast({}));
    m_mainExperts->refresh();
    // The guard keeps a second run from adding the lookup fields twice; np_exp_f stands for all
    // three, since they are added together.
    if (m_edit->fieldIndex(u"np_exp_f") < 0) {
        const std::tuple<const char*, const char*, DataSet*, const char*, const char*> lookups[] = {
            {"np_exp_f", "cp_exp_f", &m_mainExperts->table(), "cp", "name_expert"},
            {"np_exp_t", "cp_exp_t", m_experts, "cp", "name_expert"},
            {"n_rfr", "c_rfr", m_reasons, "c_combo", "n_combo"}};
        for (const auto& [name, key, list, listKey, result] : lookups) {
            m_edit->addLookupField(QLatin1String(name), QLatin1String(key), list, QLatin1String(listKey),
                                   QLatin1String(result));
            // Each lookup field's size is set to 50 after it is added.
            m_edit->fieldDef(m_edit->fieldIndex(QString::fromLatin1(name))).size = 50;
        }
    }
    // Opened only after every field, lookup ones included, is defined.
    m_edit->open();
    startRecordEdit(*m_edit);
    refreshEditors();

    // Referrals load only when the shared person has both a code and a name; otherwise the list is
    // closed, so no earlier person's rows stay on view.
    Person& person = windowPerson();
    takeSelectedPerson(person, m_cpBox, m_npBox);
    if (person.cp > 0 && !person.np.isEmpty())
        loadReferrals();
    else
        m_referrals->close();
    // The side list always starts with 2855's answer on the first show.
    loadUnseen(2855);
    m_search->setFocus();
}

void Treferences_f::loadReferrals() {
    loadReferrals(QString::number(windowPerson().cp), QStringLiteral("0"));
}

// 2854 takes a person's referrals (the person's code, 0) or a single one (0, its id).
void Treferences_f::loadReferrals(const QString& cp, const QString& id) {
    openTable(*m_referrals, 2854, Login_Session().withPrefix({cp, id}));
    // Titles, widths and the first row are set only when rows came back; an empty answer leaves
    // the grid as it was.
    if (hasRows(*m_referrals)) {
        m_grid->translateTitles();
        m_grid->setColumnWidths(130);
        m_referrals->first();
    }
}

// The referrals to the user not seen yet (2855), or all of them (2856).
void Treferences_f::loadUnseen(int operation) {
    openTable(*m_unseen, operation, Login_Session().withPrefix({Login_Session().userCodeText}));
    if (hasRows(*m_unseen)) {
        m_unseenGrid->translateTitles();
        m_unseenGrid->setColumnWidths(150);
        m_unseen->first();
    }
}

void Treferences_f::search() {
    // When the search reports false, the result grid keeps its last contents and visibility.
    if (!quickPersonSearch(*m_per, m_search->text()))
        return;
    if (hasRows(*m_per)) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(120);
    }
    // The result covers the whole edit page, and it is shown only when rows came back.
    const QRect area = m_editPage->rect();
    m_perGrid->setGeometry(area);
    m_perGrid->setVisible(hasRows(*m_per));
    m_perGrid->raise();
}

// A fresh record whose fields in referralFields are set to empty text.
void Treferences_f::clearSentFields() {
    startRecordEdit(*m_edit);
    for (const QString& f : referralFields())
        putValue(*m_edit, f, QString());
}

void Treferences_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    // Reads cp as trimmed text, so a blank or non-numeric cell gives 0. The boxes still show that
    // person, but the referral list is closed.
    const int cp = currentText(*m_per, u"cp").trimmed().toInt();
    setPerson(cp, currentText(*m_per, u"np"));
    m_search->clear();
    m_perGrid->hide();
    m_search->setFocus();
    if (cp <= 0) {
        m_referrals->close();
        return;
    }
    // cancel resets the record and the buttons before clearSentFields starts the new person's
    // empty record, so nothing typed for the last person carries over.
    cancel();
    clearSentFields();
    refreshEditors();
    loadReferrals();
}

// Keeps the boxes, the program's selected person and the shared window person the same, since
// showEvent, newReferral and loadReferrals each read a different one.
void Treferences_f::setPerson(int cp, const QString& np) {
    m_cpBox->setText(QString::number(cp));
    m_npBox->setText(np);
    programState().selected_cp = cp;
    programState().selected_np = np;
    windowPerson() = Person{cp, np};
}

void Treferences_f::newReferral() {
    const Person& person = windowPerson();
    // A code of 0 or less means no person was chosen, so nothing is written and focus goes back to
    // the search box.
    if (person.cp <= 0) {
        interaction().showMessage(QStringLiteral(" شخص انتخاب نشده "));
        m_search->setFocus();
        return;
    }
    // The question names the person the boxes show and the record is saved for.
    const QString question = QStringLiteral("  ثبت رکورد جدید برای    ") + lfcr + lfcr + person.np + lfcr +
                             lfcr + QString::number(person.cp) + lfcr + lfcr + QStringLiteral("   ? ");
    if (!interaction().askYesNo(question))
        return;
    // The old record is dropped first, so only the date, the person and the sender come from here;
    // the rest starts empty.
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    putValue(*m_edit, QStringLiteral("sdate"), programState().serverDate);
    putValue(*m_edit, QStringLiteral("cp"), QString::number(person.cp));
    // A login without a user code leaves the sender empty.
    if (Login_Session().userCode > 0)
        putValue(*m_edit, QStringLiteral("cp_exp_f"), Login_Session().userCodeText);
    refreshEditors();
    // Undoes any earlier changing(), so save sees a new record and sends 2851.
    m_editState.forget();
    m_cpExpT->setFocus();
    m_editState.setButtons(true);
}

void Treferences_f::editReferral() {
    const QString id = currentKey(*m_referrals, u"id_reference");
    // An empty key means no referral row is current, so nothing happens.
    if (id.isEmpty())
        return;
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    const QStringList copied{"id_reference", "sdate", "cp", "cp_exp_f", "cp_exp_t", "c_rfr", "descr",
                             "descr_result", "onum", "UR", "UL", "LL", "LR"};
    for (const QString& f : copied)
        putValue(*m_edit, f, currentText(*m_referrals, f));
    // The list names the field lnum, but the record names it LNUM, so it is copied on its own.
    putValue(*m_edit, QStringLiteral("LNUM"), currentText(*m_referrals, u"lnum"));
    // The referral's person becomes the window's person whole, name and boxes too: a referral opened
    // from the side list may be another person's, and a new referral after it is saved for the person
    // it names. An answer without the name keeps the window's name only for the same person.
    const int cp = currentText(*m_referrals, u"cp").trimmed().toInt();
    QString np = currentText(*m_referrals, u"np");
    if (np.isEmpty() && cp == windowPerson().cp)
        np = windowPerson().np;
    setPerson(cp, np);
    refreshEditors();
    m_sdate->setFocus();
    m_editState.setButtons(true);
    // Records the referral's key; save reads updating() and editedKey to send 2852 with it.
    m_editState.changing(id.toInt());
}

void Treferences_f::save() {
    // The values are collected before any question, in the order referralFields gives, and follow
    // the key in the operation's parameters.
    const QStringList values = valuesOf(*m_edit, referralFields());
    qint64 result = 0;
    if (m_editState.updating()) {
        if (!interaction().askYesNo(QStringLiteral(" ویرایش رکورد  ? : ")))
            return;
        result = execOperation(
            2852, Login_Session().withPrefix(QStringList{QString::number(m_editState.editedKey)} + values));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  رکورد جدید ? : ")))
            return;
        // A new record sends "0" where an update sends its key.
        result = execOperation(2851, Login_Session().withPrefix(QStringList{QStringLiteral("0")} + values));
    }
    // A result below 1 leaves the window in editing, with the typed values kept and focus on the
    // receiving expert.
    if (result < 1) {
        m_cpExpT->setFocus();
        return;
    }
    // The list is reloaded before the record is reset. The result is then used as the row to
    // select: if 2851 returns 57, the reloaded list moves to id_reference 57.
    loadReferrals();
    m_editState.setButtons(false);
    m_grid->setFocus();
    m_editState.forget();
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    refreshEditors();
    if (hasRows(*m_referrals))
        m_referrals->locate(QStringLiteral("id_reference"), QString::number(result));
}

// Drops the typed values, starts an empty record, and returns the edit state to no key and the
// buttons to their resting state.
void Treferences_f::cancel() {
    dropRecord(*m_edit);
    startRecordEdit(*m_edit);
    refreshEditors();
    m_editState.forget();
    m_editState.setButtons(false);
}

void Treferences_f::deleteReferral() {
    const QString id = currentKey(*m_referrals, u"id_reference");
    if (id.isEmpty())
        return;
    if (!confirmDelete(id))
        return;
    // Any result of 0 or less counts as failure; the list is then kept as it was, without
    // reloading.
    if (execOperation(2853, Login_Session().userLast({id})) <= 0) {
        interaction().showMessage(QStringLiteral(" Delete error  2853 "));
        return;
    }
    loadReferrals();
}

void Treferences_f::pickTeeth() {
    // Only an OK takes the teeth: a picker closed without a choice leaves the referral as it was.
    if (!Show_tooth_number_f() || !openerResults().toothNumbers)
        return;
    const ToothNumbers& teeth = *openerResults().toothNumbers;
    putValue(*m_edit, QStringLiteral("LNUM"), teeth.LNUM);
    // The tooth count is written as number text into the Float field onum.
    putValue(*m_edit, QStringLiteral("onum"), QString::number(teeth.onum));
    putValue(*m_edit, QStringLiteral("UL"), teeth.UL);
    putValue(*m_edit, QStringLiteral("UR"), teeth.UR);
    putValue(*m_edit, QStringLiteral("LR"), teeth.LR);
    putValue(*m_edit, QStringLiteral("LL"), teeth.LL);
    refreshEditors();
    m_descr->setFocus();
}

// The id comes from the side list's current row. The edit record is reset before 2857 is sent for
// it, and then only that referral is loaded, with the person's code set to "0".
void Treferences_f::openUnseen() {
    if (!hasRows(*m_unseen))
        return;
    const QString id = currentText(*m_unseen, u"id_reference").trimmed();
    cancel();
    clearSentFields();
    refreshEditors();
    execOperation(2857, Login_Session().withPrefix({id}));
    loadReferrals(QStringLiteral("0"), id);
}

bool Treferences_f::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the result only hides it: the referral being typed stays.
    if (watched == m_perGrid && event->type() == QEvent::FocusOut) {
        // Returning false lets the grid still handle its own focus-out.
        m_perGrid->hide();
        return false;
    }
    if (!isEnterPress(event))
        return QWidget::eventFilter(watched, event);
    // Enter in the search box is always consumed, and it moves focus into the result only when
    // there is search text and rows to choose from.
    if (watched == m_search) {
        if (!m_search->text().trimmed().isEmpty() && hasRows(*m_per)) {
            m_perGrid->show();
            m_perGrid->raise();
            m_perGrid->setFocus();
        }
        return true;
    }
    // The save button is the Enter target for the description boxes only while it is enabled.
    QWidget* save = m_editState.save->isEnabled() ? m_editState.save : nullptr;
    if (enterMovesFocus(watched, {{m_sdate, m_cpExpT},
                                  {m_cpExpT, m_npExpT},
                                  {m_npExpT, m_cRfr},
                                  {m_cRfr, m_nRfr},
                                  {m_nRfr, m_descr},
                                  {m_descr, save},
                                  {m_result, save}}))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Treferences_f::closeEvent(QCloseEvent* event) {
    // The window's location and size are written on close, under the same formName path the
    // constructor restored them from.
    closeWithLocationSize(this, event, formName);
}

} // namespace kv

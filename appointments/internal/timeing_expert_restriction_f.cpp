/*
 * A dialog that keeps one expert's working-calendar rows. m_record is a single editing record
 * whose fields are built on first show. It is bound to the line edits, the check box and the
 * lookup combos, while m_list holds the server's rows for the chosen expert shown in the grid.
 * Insert starts a fresh record, and Update or grid activation copies the grid's current row into
 * it. Save asks for confirmation, sends the record as an update when m_updating is set and as an
 * insert otherwise, and then reloads the list. ensureEditing keeps the record editable between
 * these steps. setEditing switches between the Insert/Update buttons and the Save/Cancel buttons.
 */
#include "appointments/internal/timeing_expert_restriction_f.h"

#include "appointments/internal/sepasrules.h"
#include "appointments/internal/timeingrules.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Serves as the object name and as the key for the stored window location and size, which are read
// in the constructor and written in done().
const QString formName = QStringLiteral("timeing_expert_restriction_f");

// The fields takeCurrentRow copies, one by one as text, from the grid's current row into the
// record. Each name is looked up in both m_list and m_record. ins_t and edi_t are not copied.
const char* const copiedFields[] = {"cp_expert", "c_week",       "c_shift", "c_branch", "expert_stime",
                                    "expert_etime", "fdate", "tdate", "act"};

} // namespace

Ttimeing_expert_restriction_f::Ttimeing_expert_restriction_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral(" تقویم کاری متخصص "));
    // m_record has no fields yet; prepareRecord adds them on first show. The binder and the combos
    // below are given only field names here.
    m_record = new DataSet(QStringLiteral("CDS_ter_ui"), this);
    m_list = new DataSet(QStringLiteral("CDS_ter"), this);
    m_binder = new FieldBinder(m_record, this);
    MainTables& main = mainTables();

    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        return formButton(this, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("Insert"), QStringLiteral("Insert Add"));
    m_update = button("BB_update", QStringLiteral("Update"), QStringLiteral("Update Edit"));
    m_save = button("BB_Save", QStringLiteral("Save"), QStringLiteral("ذخيره (F8)"));
    m_cancel = button("BB_Cancel", QStringLiteral("Cancel"), QStringLiteral("لغو تغييرات (F9)"));
    QPushButton* print = button("BB_Print", QStringLiteral("Print"), QString());
    QPushButton* del = button("BB_Del", QStringLiteral("Delete"), QString());
    QPushButton* search = button("BB_Search", QStringLiteral("Search"), QStringLiteral("Search"));
    // Save and Cancel start disabled; setEditing enables them while an insert or update is open.
    m_save->setShortcut(QKeySequence(Qt::Key_F8));
    m_cancel->setShortcut(QKeySequence(Qt::Key_F9));
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_expertCode = new QLineEdit(this);
    m_expertCode->setObjectName(QStringLiteral("E_cp_expert"));
    m_expertCode->setPlaceholderText(QStringLiteral("کد متخصص"));
    m_expertCode->setMaximumWidth(90);
    // Filtered so that Enter in this box runs the search (see eventFilter).
    m_expertCode->installEventFilter(this);

    auto combo = [&](const char* name, DataSet* list, const char* key, const char* shown, const char* field) {
        auto* c = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), this);
        c->setObjectName(QLatin1String(name));
        c->bindTo(m_record, QLatin1String(field));
        c->setMinimumWidth(140);
        m_combos << c;
        return c;
    };
    // Kept as a member because Insert focuses it and its popup-close handler reloads the list.
    m_expertCombo = combo("DBLCB_np_expert", &main.CDS_expert, "cp", "name_expert", "cp_expert");
    LookupCombo* week = combo("DBLCB_n_week", &main.CDS_weekly, "c_week", "n_week", "c_week");
    LookupCombo* shift = combo("DBLCB_n_shift", &main.CDS_lookup_shift, "c_shift", "n_shift", "c_shift");
    LookupCombo* branch = combo("DBLCB_n_branch", &main.CDS_lookup_branch, "c_branch", "n_branch", "c_branch");
    // When the expert popup closes, the combo has already written cp_expert into the record. The
    // list is reloaded for that code only if slotCode turns it into a positive number.
    connect(m_expertCombo, &PopupComboBox::closedUp, this, [this] {
        const QString expert = currentText(*m_record, u"cp_expert");
        if (slotCode(expert) > 0)
            listExpert(expert);
    });
    auto edit = [&](const char* name, const char* field) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(100);
        e->installEventFilter(this);
        m_binder->bind(e, QLatin1String(field));
        return e;
    };
    m_stime = edit("DBE_expert_stime", "expert_stime");
    m_etime = edit("DBE_expert_etime", "expert_etime");
    m_fdate = edit("DBE_fdate", "fdate");
    m_tdate = edit("DBE_tdate", "tdate");
    // Typing in either time box may get a colon inserted by withTimeColon. textEdited fires only
    // on user typing, never on setText, so the replacement below does not trigger itself again.
    for (QLineEdit* e : {m_stime, m_etime})
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& text) {
            // Outside Insert or Edit the typed text is left as it is and nothing is written to the
            // record.
            if (m_record->state() == DataSet::State::Browse || m_record->state() == DataSet::State::Inactive)
                return;
            if (const auto withColon = withTimeColon(text)) {
                e->setText(*withColon);
                // After the box text is replaced, the cursor is put at position 4 and the record
                // field is set to the same text, so the box and the record agree.
                e->setCursorPosition(4);
                m_record->fieldByName(e == m_stime ? u"expert_stime" : u"expert_etime").setAsString(*withColon);
            }
        });
    m_act = new QCheckBox(QStringLiteral("فعال"), this);
    m_act->setObjectName(QStringLiteral("DBCB_act"));
    m_binder->bind(m_act, QStringLiteral("act"));

    m_grid = new DataGrid(m_list, this);
    m_grid->setObjectName(QStringLiteral("DBG_ter"));
    // Activating a grid row copies it into the record without entering update mode. m_updating and
    // the button states stay as they were.
    connect(m_grid, &DataGrid::activated, this, &Ttimeing_expert_restriction_f::takeCurrentRow);

    auto* fields = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    fields->addWidget(label(QStringLiteral("متخصص")), 0, 0);
    fields->addWidget(m_expertCombo, 0, 1);
    fields->addWidget(label(QStringLiteral("روز هفته")), 0, 2);
    fields->addWidget(week, 0, 3);
    fields->addWidget(m_act, 0, 4);
    fields->addWidget(label(QStringLiteral("شیفت")), 1, 0);
    fields->addWidget(shift, 1, 1);
    fields->addWidget(label(QStringLiteral("شعبه")), 1, 2);
    fields->addWidget(branch, 1, 3);
    fields->addWidget(label(QStringLiteral("از ساعت")), 2, 0);
    fields->addWidget(m_stime, 2, 1);
    fields->addWidget(label(QStringLiteral("تا ")), 2, 2);
    fields->addWidget(m_etime, 2, 3);
    fields->addWidget(label(QStringLiteral("از تاریخ")), 3, 0);
    fields->addWidget(m_fdate, 3, 1);
    fields->addWidget(label(QStringLiteral("تا")), 3, 2);
    fields->addWidget(m_tdate, 3, 3);
    fields->setColumnStretch(5, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_insert, m_update, m_save, m_cancel, del, print})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_expertCode);
    buttons->addWidget(search);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(fields);
    layout->addWidget(m_grid, 1);

    connect(m_insert, &QPushButton::clicked, this, &Ttimeing_expert_restriction_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Ttimeing_expert_restriction_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Ttimeing_expert_restriction_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Ttimeing_expert_restriction_f::BB_CancelClick);
    connect(search, &QPushButton::clicked, this, &Ttimeing_expert_restriction_f::BB_SearchClick);

    resize(760, 520);
    // Runs after the default resize, so a stored size and position override 760 by 520.
    restoreLocationSize(this, windowLocationSizePath(formName));
}

Ttimeing_expert_restriction_f::~Ttimeing_expert_restriction_f() {
    disconnectForDeletion(this);
}

// Fields and lookup fields are added only while the record has none, so a second call only reopens
// the record and puts it back into editing. Each lookup field names its code through one of the
// main tables, for example np_expert from cp_expert matched against CDS_expert.cp.
void Ttimeing_expert_restriction_f::prepareRecord() {
    if (m_record->fieldCount() == 0) {
        m_record->addField(QStringLiteral("cp_expert"), FieldType::Integer);
        m_record->addField(QStringLiteral("c_week"), FieldType::Integer);
        m_record->addField(QStringLiteral("c_shift"), FieldType::Integer);
        m_record->addField(QStringLiteral("c_branch"), FieldType::Integer);
        m_record->addField(QStringLiteral("expert_stime"), FieldType::Text, 5);
        m_record->addField(QStringLiteral("expert_etime"), FieldType::Text, 5);
        m_record->addField(QStringLiteral("fdate"), FieldType::Text, 10);
        m_record->addField(QStringLiteral("tdate"), FieldType::Text, 10);
        m_record->addField(QStringLiteral("act"), FieldType::Boolean);
        m_record->addField(QStringLiteral("ins_t"), FieldType::DateTime);
        m_record->addField(QStringLiteral("edi_t"), FieldType::DateTime);
        MainTables& main = mainTables();
        m_record->addLookupField(QStringLiteral("np_expert"), QStringLiteral("cp_expert"), &main.CDS_expert,
                                 QStringLiteral("cp"), QStringLiteral("name_expert"));
        m_record->addLookupField(QStringLiteral("n_shift"), QStringLiteral("c_shift"), &main.CDS_lookup_shift,
                                 QStringLiteral("c_shift"), QStringLiteral("n_shift"));
        m_record->addLookupField(QStringLiteral("n_branch"), QStringLiteral("c_branch"), &main.CDS_lookup_branch,
                                 QStringLiteral("c_branch"), QStringLiteral("n_branch"));
        m_record->addLookupField(QStringLiteral("n_week"), QStringLiteral("c_week"), &main.CDS_weekly,
                                 QStringLiteral("c_week"), QStringLiteral("n_week"));
    }
    if (!m_record->isActive())
        m_record->open();
    // An open but empty record gets a row appended here, so the bound editors have something to
    // write into.
    ensureEditing();
}

// Pushes the record's values into every bound editor. It is needed after each direct fieldByName
// write, because those do not reach the widgets by themselves.
void Ttimeing_expert_restriction_f::refreshEditors() {
    m_binder->refresh();
    for (LookupCombo* c : m_combos)
        c->refresh();
}

// Setup runs on the first show only. Later shows keep the record and the list as the user left
// them.
void Ttimeing_expert_restriction_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    prepareRecord();
    // selected_cp_expert is set by the opener before showing this dialog, for example from the
    // calendar menu item in the timeing window. When it is 0 or less, the dialog opens with no
    // expert chosen.
    const int expert = programState().selected_cp_expert;
    if (expert > 0) {
        m_record->fieldByName(u"cp_expert").setAsInteger(expert);
        m_expertCode->setText(QString::number(expert));
        listExpert(QString::number(expert));
    }
    refreshEditors();
}

void Ttimeing_expert_restriction_f::listExpert(const QString& expert) {
    // Lists the expert's rows for the logged-in user. When the result is empty, the grid keeps its
    // earlier titles and widths.
    openTable(*m_list, 2791, spParam({expert, Login_Session().userCodeText}));
    if (hasRows(*m_list)) {
        m_grid->translateTitles();
        m_grid->setColumnWidths(80);
    }
}

// Insert/Update and Save/Cancel are never enabled at the same time, so a second Insert or Update
// cannot start while one is open.
void Ttimeing_expert_restriction_f::setEditing(bool editing) {
    m_insert->setEnabled(!editing);
    m_update->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
}

void Ttimeing_expert_restriction_f::BB_InsertClick() {
    // Cancel first drops any unsaved edit, so append starts from a clean row.
    m_record->cancel();
    m_record->append();
    // The new row takes its weekday, shift, branch and active flag from a default-constructed
    // CalendarRow. The expert is left for the combo.
    const CalendarRow fresh;
    m_record->fieldByName(u"c_week").setAsString(fresh.c_week);
    m_record->fieldByName(u"c_shift").setAsString(fresh.c_shift);
    m_record->fieldByName(u"c_branch").setAsString(fresh.c_branch);
    m_record->fieldByName(u"act").setAsBoolean(fresh.act);
    refreshEditors();
    m_expertCombo->setFocus();
    setEditing(true);
    // Cleared so that the next Save inserts.
    m_updating = false;
}

void Ttimeing_expert_restriction_f::takeCurrentRow() {
    if (!hasRows(*m_list))
        return;
    // The record may be in Browse after a cancel, so it is put into editing before any field is
    // written.
    ensureEditing();
    for (const char* f : copiedFields)
        m_record->fieldByName(QString::fromLatin1(f)).setAsString(currentText(*m_list, QString::fromLatin1(f)));
    refreshEditors();
}

void Ttimeing_expert_restriction_f::BB_updateClick() {
    takeCurrentRow();
    // With no row in the grid, update mode is not entered and the buttons stay as they were.
    if (!hasRows(*m_list))
        return;
    m_stime->setFocus();
    setEditing(true);
    m_updating = true;
}

void Ttimeing_expert_restriction_f::BB_SaveClick() {
    // The guard makes F8 or a direct call do nothing unless an insert or update is open.
    if (!m_save->isEnabled())
        return;
    // The mode is read once, so the question, the operation and the parameters all agree.
    const bool update = m_updating;
    if (!interaction().askYesNo(update ? QStringLiteral("  update Record ? : ") : QStringLiteral("  Insert Record ? : ")))
        return;
    const CalendarRow row = calendarRowOf(*m_record);
    // A result below 1 counts as failure. Focus returns to the start time and the record stays in
    // editing mode, so the user can correct it and save again.
    if (execOperation(update ? 2793 : 2792, calendarSaveParam(row, Login_Session().userCodeText)) < 1) {
        m_stime->setFocus();
        return;
    }
    // The list is reloaded for the saved row's expert, which may differ from the one listed
    // before.
    if (slotCode(row.cp_expert) > 0)
        listExpert(row.cp_expert);
    setEditing(false);
    m_updating = false;
    // Cancel and then ensureEditing leave the record editing the current row, or a new empty one,
    // ready for the next Insert or Update.
    m_record->cancel();
    ensureEditing();
    refreshEditors();
    m_grid->setFocus();
}

// The record is always being edited: a cancelled new row leaves an empty one in its place.
void Ttimeing_expert_restriction_f::ensureEditing() {
    // Only Browse is changed. Insert and Edit are already editable and are left alone, and an
    // Inactive record is left alone too.
    if (m_record->state() != DataSet::State::Browse)
        return;
    // An empty record gets a new row and any other record edits its current row. For example,
    // cancelling the only inserted row leaves the record empty, so a blank row is appended.
    if (m_record->isEmpty())
        m_record->append();
    else
        m_record->edit();
}

void Ttimeing_expert_restriction_f::BB_CancelClick() {
    // Drops unsaved changes. The record then goes back into editing so the editors stay live, and
    // m_updating is cleared so a later Save inserts.
    m_record->cancel();
    ensureEditing();
    refreshEditors();
    m_updating = false;
    setEditing(false);
}

void Ttimeing_expert_restriction_f::BB_SearchClick() {
    // Only a non-blank, trimmed code is listed. Blank input does nothing.
    const QString code = m_expertCode->text().trimmed();
    if (!code.isEmpty())
        listExpert(code);
}

bool Ttimeing_expert_restriction_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_expertCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the code box is consumed after running the search, so it goes no further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BB_SearchClick();
            return true;
        }
    }
    // An empty date the user enters starts at the server's date.
    if ((watched == m_fdate || watched == m_tdate) && event->type() == QEvent::FocusIn) {
        // Only focus from the mouse, Tab, Backtab or a shortcut counts as the user entering the
        // box. Focus set from code leaves an empty date empty.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* box = static_cast<QLineEdit*>(watched);
        const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                            reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        const DataSet::State state = m_record->state();
        // The date is filled only when the box is empty and the record is in Edit or Insert. Both
        // the record field and the box are set to programState().serverDate.
        if (byUser && box->text().isEmpty() &&
            (state == DataSet::State::Edit || state == DataSet::State::Insert)) {
            const QString today = programState().serverDate;
            m_record->fieldByName(box == m_fdate ? u"fdate" : u"tdate").setAsString(today);
            box->setText(today);
        }
    }
    // Events not consumed above, including the focus event just handled, go on to QDialog.
    return QDialog::eventFilter(watched, event);
}

void Ttimeing_expert_restriction_f::done(int result) {
    // done() is reached by accept, reject and close alike, so the window's location and size are
    // saved on every way out.
    keepLocationSize(this, windowLocationSizePath(formName));
    QDialog::done(result);
}

} // namespace kv

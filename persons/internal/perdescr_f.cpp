/*
 * Shows the notes stored for one person in a grid, with the current note's text in a memo below
 * it, and inserts, updates and deletes notes through numbered server operations. The person is
 * read from programState().descr_cp on the first show, so it must be set before then. Buttons and
 * right-click actions call the same slots; setEditing swaps Insert and Update for Save and Cancel,
 * and m_editFlag with m_editedId decide whether saveNote updates a note or inserts one. Each
 * successful change reloads the whole list.
 */
#include "persons/internal/perdescr_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/windowparts.h"
#include "persons/internal/personsrules.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace kv {

Tper_descr_f::Tper_descr_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("per_descr_f"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("توضیحات شخص"));
    m_notes = new DataSet(QStringLiteral("CDS_per_descr"), this);
    m_grid = new DataGrid(m_notes, this);
    m_grid->setObjectName(QStringLiteral("DBG_per_descr"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo_descr"));
    // Layout direction only mirrors the widgets; the document's default text option must also be
    // right-to-left for typed lines to run from the right.
    QTextOption rightToLeft = m_memo->document()->defaultTextOption();
    rightToLeft.setTextDirection(Qt::RightToLeft);
    m_memo->document()->setDefaultTextOption(rightToLeft);

    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        return formButton(this, name, caption, hint);
    };
    m_save = button("BB_Save", QStringLiteral("Save"), QStringLiteral("ذخيره (F8)"));
    m_insert = button("BB_Insert", QStringLiteral("Insert"), QStringLiteral("Insert Add"));
    m_update = button("BB_update", QStringLiteral("Update"), QStringLiteral("Update Edit"));
    m_delete = button("BB_Del", QStringLiteral("Delete"), QStringLiteral("Delete"));
    m_cancel = button("BB_Cancel", QStringLiteral("Cancel"), QStringLiteral("لغو تغييرات (F9)"));
    // Nothing is being edited yet; insertNote or updateNote turn these on through setEditing.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_insert, m_update, m_delete, m_save, m_cancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_memo, 1);
    resize(620, 460);
    // The fixed size is set first so that a restored size, when there is one, overrides it.
    restoreLocationSize(this, locationSizePath());

    // PM_per_descr: always enabled, whatever the buttons say.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The slot is taken as auto so the same helper binds both members of this class and
    // QDialog::reject; WindowShortcut makes each key work anywhere in this window, and
    // ActionsContextMenu lists the same actions on right-click.
    auto item = [this](const char* name, const QString& caption, int key, auto slot) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    item("MN_Insert", QStringLiteral("Insert"), Qt::Key_F5, &Tper_descr_f::insertNote);
    item("MN_Update", QStringLiteral("Update"), Qt::Key_F7, &Tper_descr_f::updateNote);
    item("MN_Delete", QStringLiteral("Delete"), Qt::Key_F6, &Tper_descr_f::deleteNote);
    item("MN_Save", QStringLiteral("Save"), Qt::Key_F8, &Tper_descr_f::saveNote);
    item("MN_Cancel", QStringLiteral("Cancel"), Qt::Key_F9, &Tper_descr_f::cancelEdit);
    item("MN_Exit", QStringLiteral("Exit"), Qt::Key_Escape, &QDialog::reject);

    connect(m_insert, &QPushButton::clicked, this, &Tper_descr_f::insertNote);
    connect(m_update, &QPushButton::clicked, this, &Tper_descr_f::updateNote);
    connect(m_delete, &QPushButton::clicked, this, &Tper_descr_f::deleteNote);
    connect(m_save, &QPushButton::clicked, this, &Tper_descr_f::saveNote);
    connect(m_cancel, &QPushButton::clicked, this, &Tper_descr_f::cancelEdit);
    // Both signals refresh the memo, so moving through the grid or reloading it shows the selected
    // note's text.
    connect(m_notes, &DataSet::currentChanged, this, &Tper_descr_f::showCurrentNote);
    connect(m_notes, &DataSet::rowsReset, this, &Tper_descr_f::showCurrentNote);
}

Tper_descr_f::~Tper_descr_f() {
    disconnectForDeletion(this);
}

QString Tper_descr_f::locationSizePath() const {
    return windowLocationSizePath(QStringLiteral("per_descr_f"));
}

void Tper_descr_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Title and list are loaded only on the first show; later shows keep what was loaded.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    setWindowTitle(notesCaption(programState().descr_cp, programState().descr_np));
    loadNotes();
    m_memo->setFocus();
}

void Tper_descr_f::done(int result) {
    // Every way of closing, Escape through reject included, passes here, so position and size are
    // stored each time.
    keepLocationSize(this, locationSizePath());
    QDialog::done(result);
}

void Tper_descr_f::loadNotes() {
    // Called on first show and after each successful save or delete; it reloads the whole list for
    // descr_cp rather than patching one row.
    openTable(*m_notes, 2477, notesListParam(programState().descr_cp));
    m_grid->setColumnWidths(80);
    for (int column = 0; column < m_grid->model()->columnCount(); ++column)
        m_grid->setColumnHidden(column, column == 1); // the second column is never shown
    if (hasRows(*m_notes))
        m_notes->first();
    // The memo is refreshed here directly as well as through the data set's signals.
    showCurrentNote();
}

void Tper_descr_f::showCurrentNote() {
    // With no rows or no descr field the memo keeps its current text.
    if (hasRows(*m_notes) && m_notes->hasField(u"descr"))
        m_memo->setPlainText(markersToLineBreaks(m_notes->value(QStringLiteral("descr"))));
}

// Insert and Update always take the opposite state of Save and Cancel; Delete is left as it is in
// both states.
void Tper_descr_f::setEditing(bool on) {
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
}

void Tper_descr_f::insertNote() {
    // m_editFlag is not touched here; only updateNote sets it, and only a successful saveNote or
    // cancelEdit clears it.
    m_memo->clear();
    m_memo->setFocus();
    setEditing(true);
}

void Tper_descr_f::updateNote() {
    const QString id = currentText(*m_notes, u"id");
    // Needs an open data set and a current row with an id; the id is kept so the save targets that
    // note even if the grid moves meanwhile.
    if (!m_notes->isActive() || id.isEmpty())
        return;
    m_memo->setFocus();
    setEditing(true);
    m_editedId = id;
    m_editFlag = true;
}

void Tper_descr_f::saveNote() {
    int result = 0;
    // An id that is not a positive number falls to the insert path: "12" updates note 12, while
    // "0" or "x" inserts a new note for descr_cp.
    if (m_editFlag && m_editedId.toInt() > 0) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        result = execOperation(2478, noteUpdateParam(m_editedId, m_memo->toPlainText()));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  Insert Record ? : ")))
            return;
        result = execOperation(2476, noteInsertParam(programState().descr_cp, m_memo->toPlainText()));
    }
    if (result <= 0)
        return; // still editing: the user may try again
    loadNotes();
    m_save->setEnabled(false);
    m_insert->setEnabled(true);
    m_update->setEnabled(true);
    m_grid->setFocus();
    m_editedId.clear();
    m_editFlag = false;
}

void Tper_descr_f::cancelEdit() {
    // Only the edit state is reset; the memo keeps whatever was typed until the current row
    // changes or the list reloads.
    m_editedId.clear();
    m_editFlag = false;
    setEditing(false);
}

void Tper_descr_f::deleteNote() {
    const QString id = currentText(*m_notes, u"id");
    if (!m_notes->isActive() || id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    // The list is reloaded whatever the operation returns.
    execOperation(2479, noteDeleteParam(id));
    loadNotes();
}

} // namespace kv

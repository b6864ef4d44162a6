// The reception editor's handlers: header buttons, rows, pricing triggers,
// searches, keys and colours, other windows and the report templates.
#include "reception/internal/reception_0_ui_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "reception/internal/receptionceiling.h"
#include "reception/internal/receptionmodel.h"
#include "reception/internal/receptionpricing.h"
#include "reception/internal/receptionrules.h"
#include "reception/internal/receptionsave.h"
#include "reception/internal/rowamounts.h"
#include "reception/internal/toothchart.h"
#include "reception/reception.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

namespace {

// Line break used inside the message texts below: a newline followed by a carriage return,
// repeated to leave blank lines between the parts of a warning.
const QString lfcr = QStringLiteral("\n\r");

// Edit and Insert both mean a record is open for changes. Callers use this to decide whether to
// cancel a pending change or whether a new edit must be started.
bool isEditing(const DataSet& table) {
    return table.state() == DataSet::State::Edit || table.state() == DataSet::State::Insert;
}

// Makes the table writable without losing a change already in progress. An inactive table is left
// alone, and an empty one gets a new appended record. A table that is browsing starts editing its
// current record, and one already editing is untouched so field values typed so far survive.
// Callers run this before every fieldByName write.
void startEdit(DataSet& table) {
    if (!table.isActive())
        return;
    if (table.isEmpty())
        table.append();
    else if (!isEditing(table))
        table.edit();
}

// Where Enter moves the focus from each edit ("" stays); the searches,
// percentage boxes and the quantity have handlers of their own.
const QHash<QString, QString>& enterChain() {
    // Built once, on the first call. An empty target still consumes Enter but leaves the focus
    // where it is. A target ending in '?' is focused only when that control is visible. Names
    // missing from the table fall through to the default handling at the end of eventFilter.
    static const QHash<QString, QString> chain = {
        {"DBE_cp_expert", "DBLCB_n_expert"},
        {"DBLCB_n_expert", "DBE_cp_technician"},
        {"DBE_cp_technician", "DBLCB_n_technician"},
        {"DBLCB_n_technician", "DBE_ent_num"},
        {"DBE_ent_num", "DBE_ref_row"},
        {"DBE_ref_row", "DBE_sdate"},
        {"DBE_sdate", "E_Search_insura"},
        {"DBE_c_insura", "DBLCB_n_insura"},
        {"DBLCB_n_insura", "DBLCB_n_insura_sub"},
        {"DBLCB_n_insura_sub", ""},
        {"DBE_pnum", "DBE_date_1"},
        {"DBE_date_1", "DBE_cp_exp_2"},
        {"DBE_cp_exp_2", "DBLCB_np_exp_2"},
        {"DBLCB_np_exp_2", "DBE_date_2"},
        {"DBE_date_2", "DBE_descr"},
        {"DBE_hdr_descr", "DBLCB_n_shift"},
        {"DBLCB_n_shift", "DBLCB_n_branch"},
        {"DBLCB_n_branch", "DBE_date_5"},
        {"DBE_date_5", "DBE_date_6"},
        {"DBE_date_6", "DBE_date_3"},
        {"DBE_date_3", "DBE_date_4"},
        {"DBE_date_4", ""},
        {"DBE_cs", "DBLCB_ns"},
        {"DBE_LNUM", "DBE_descr?"},
        {"DBE_descr", ""},
        {"DBE_technician_ser_perc", "DBE_a_cost"},
        {"DBE_a_cost", "DBE_a_insura"},
        {"DBE_a_person", "E_discount_perc"},
        {"DBE_a_discount", "E_discount1_perc"},
        {"DBE_a_discount1", "E_discount2_perc"},
        {"DBE_a_discount2", "DBE_a_differ"},
        {"DBE_a_differ", "DBE_a_insura1"},
        {"DBE_a_tax", "DBE_a_round"},
        {"DBE_a_round", "DBE_cost"},
        {"DBE_payment", "DBE_cost"},
        {"DBE_cost", "DBE_a_expert"},
        {"DBE_a_expert", "DBE_a_lab"},
        {"DBE_a_lab", "DBE_a_help"},
        {"DBE_a_help", "DBE_expert_perc"},
        {"DBE_expert_perc", "DBE_expert_ser_perc"},
        {"DBE_expert_ser_perc", "DBE_technician_perc"},
        {"DBE_technician_perc", "DBE_technician_ser_perc"},
        {"DBLCB_n_pay", "DBLCB_n_bnk?"},
        {"DBLCB_n_bnk", ""},
        {"DBE_a_insura", "E_discount_perc"},
        {"DBE_a_insura1", "DBE_a_insura2"},
        {"DBE_a_insura2", "E_a_tax_perc"},
    };
    // The same static table is returned each time, so the find and end iterators in eventFilter
    // refer to one container.
    return chain;
}

// Amount edits whose leaving recomputes the payable.
const QStringList payableEdits = {"DBE_a_cost",      "DBE_a_differ", "DBE_a_discount", "DBE_a_discount1",
                                  "DBE_a_discount2", "DBE_a_round",  "DBE_a_tax"};

// Edits that keep their colour (no white while focused).
const QStringList plainColourEdits = {
    "DBE_date_2", "DBE_date_3", "DBE_date_4",   "DBE_date_5",    "DBE_date_6",    "DBE_cp_exp_2",
    "DBE_a_tax",  "DBE_a_help", "E_a_tax_perc", "E_selected_cp", "E_selected_np", "E_Remain_Insura_Ceiling"};

// Controls whose leaving re-prices the row under the re-price condition.
const QStringList repriceOnLeave = {"DBE_cs",         "DBE_onum",           "DBLCB_ns",
                                    "DBLCB_n_insura", "DBLCB_n_insura_sub", "DBLCB_n_kind"};

} // namespace

// ---------------------------------------------------------------- keys and colours

bool Treception_0_ui_f::eventFilter(QObject* watched, QEvent* event) {
    // Only widgets are handled, and nothing is done while the window is being torn down or is
    // hidden. This keeps focus changes during close or destruction from touching the tables and
    // controls.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || m_dying || !isVisible())
        return QDialog::eventFilter(watched, event);
    // Every branch below matches on objectName, so renaming a control means renaming it in these
    // lists and in enterChain as well.
    const QString name = widget->objectName();
    // box is null for anything that is not a line edit. The branches that dereference it are
    // reached only for names that belong to line edits.
    auto* box = qobject_cast<QLineEdit*>(widget);

    // The edit being typed in turns white, except the plain-colour ones, which keep their colour
    // throughout.
    if (event->type() == QEvent::FocusIn) {
        if (box && !plainColourEdits.contains(name))
            setBaseColour(box, Qt::white);
        // Entering an empty service search while the service list is not open yet loads the list
        // first. Load_Service_List itself returns at once until both the insurer and the
        // sub-insurer are chosen.
        if (name == QLatin1String("E_Search_Ser_2") && !m_ser->isActive() && box->text().trimmed().isEmpty())
            Load_Service_List();
        else if (name == QLatin1String("DBLCB_n_insura_sub"))
            subInsurerEntered();
        else if (name == QLatin1String("DBG_Ser")) {
            // Focusing the service grid puts the row editor into edit mode, so that picking a
            // service can write cs straight away.
            setBaseColour(m_serGrid, infoBackground);
            startEdit(*m_ui);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // On leaving, the service search goes money green and the other coloured edits go sky
        // blue, their resting colour.
        if (box && name == QLatin1String("E_Search_Ser_2"))
            setBaseColour(box, moneyGreen);
        else if (box && !plainColourEdits.contains(name))
            setBaseColour(box, skyBlue);
        if (name == QLatin1String("DBG_Ser"))
            setBaseColour(m_serGrid, skyBlue);
        // The person, expert and insurer match grids are pop-ups; each one hides as soon as it
        // loses the focus.
        if (widget == m_perGrid || widget == m_expertGrid || widget == m_insuraGrid)
            widget->hide();
        // Until the loaded mark equals receptionLoadedMark, leaving a field prices nothing. The
        // mark is unset before the window has finished showing and while a save runs, so the code
        // filling controls at those times cannot start a re-price.
        if (m_loadedMark != receptionLoadedMark)
            return QDialog::eventFilter(watched, event);
        // Only the first matching branch runs: the re-price controls, then the lab, the payable
        // edits, the three insurer share slots (0, 1, 2) and finally the expert.
        if (repriceOnLeave.contains(name))
            repriceIfReady();
        else if (name == QLatin1String("DBLCB_n_den_lab") && !noChangeBeforeMoney())
            Get_Row_Tariff();
        else if (payableEdits.contains(name))
            Recompute_Row_Payable();
        else if (name == QLatin1String("DBE_a_insura"))
            shareLeft(0);
        else if (name == QLatin1String("DBE_a_insura1"))
            shareLeft(1);
        else if (name == QLatin1String("DBE_a_insura2"))
            shareLeft(2);
        else if (name == QLatin1String("DBLCB_n_expert") && headerEditing()) {
            // Leaving the expert combo while the header is being edited copies cp_expert into
            // cp_exp_2, so the second expert follows the first unless it is changed afterwards.
            startEdit(*m_hdr);
            m_hdr->fieldByName(u"cp_exp_2").setAsString(m_hdr->value(u"cp_expert"));
            refreshEditors();
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (name == QLatin1String("E_selected_np")) {
            // kvTag acts as a toggle. When it is 0, a double click shows the four option boxes and
            // sets it to 1; the next double click hides them again and sets it back to 0.
            const bool show = widget->property("kvTag").toInt() == 0;
            widget->setProperty("kvTag", show ? 1 : 0);
            for (const char* b :
                 {"CB_Show_Dental_Chart", "CB_Exit_After_Save", "CB_Print_After_Save", "CB_Use_Quatran"})
                control(QLatin1String(b))->setVisible(show);
        } else if (name == QLatin1String("DBE_onum")) {
            // The tooth-number edit becomes editable only for users holding permission 8392; for
            // everyone else it stays read-only.
            setReadOnly(QStringLiteral("DBE_LNUM"), !hasPermission(8392));
        }
    } else if (isEnterPress(event)) {
        if (name == QLatin1String("E_Search_Per")) {
            // Enter in the person search runs the search instead of moving the focus, and the key
            // stops here.
            searchPersons();
            return true;
        }
        if (name == QLatin1String("E_Search_Expert") || name == QLatin1String("E_Search_insura")) {
            const bool expert = name == QLatin1String("E_Search_Expert");
            DataGrid* grid = expert ? m_expertGrid : m_insuraGrid;
            // When something is typed and the match grid has rows, Enter goes to the grid.
            // Otherwise it goes to the code edit, so that a code can be typed directly.
            if (!box->text().trimmed().isEmpty() && hasRows(*grid->table()))
                grid->setFocus();
            else
                control(expert ? QStringLiteral("DBE_cp_expert") : QStringLiteral("DBE_c_insura"))
                    ->setFocus();
            return true;
        }
        if (name == QLatin1String("E_Search_Ser_2")) {
            if (hasRows(*m_ser))
                m_serGrid->setFocus();
            // Unlike the other searches, returning false lets the Enter key continue to normal
            // processing after the grid takes the focus.
            return false;
        }
        // The comma expression runs the void handler and then returns true, consuming the key. The
        // handler turns the typed percentage into an amount and moves the focus on.
        if (name == QLatin1String("E_discount_perc"))
            return percentBoxEnter(box, "a_discount", "DBE_a_discount"), true;
        if (name == QLatin1String("E_discount1_perc"))
            return percentBoxEnter(box, "a_discount1", "DBE_a_discount1"), true;
        if (name == QLatin1String("E_discount2_perc"))
            return percentBoxEnter(box, "a_discount2", "DBE_a_discount2"), true;
        if (name == QLatin1String("E_a_tax_perc"))
            return percentBoxEnter(box, "a_tax", "DBE_a_tax"), true;
        if (name == QLatin1String("DBE_insura_p_person"))
            return franchiseBoxEnter(), true;
        if (name == QLatin1String("DBE_onum")) {
            // Enter in the quantity edit goes to the first visible control among the tooth numbers
            // and the description. If neither is visible, the focus stays where it is.
            for (const char* next : {"DBE_LNUM", "DBE_descr"})
                if (control(QLatin1String(next))->isVisible()) {
                    control(QLatin1String(next))->setFocus();
                    break;
                }
            return true;
        }
        const auto it = enterChain().find(name);
        if (it != enterChain().end()) {
            QString next = it.value();
            // For example, "DBLCB_n_bnk?" becomes "DBLCB_n_bnk" and is focused only if that
            // control is visible.
            const bool ifVisible = next.endsWith(QLatin1Char('?'));
            next.remove(QLatin1Char('?'));
            // An empty target leaves the focus unchanged, but the key is still consumed on the
            // next line.
            if (!next.isEmpty() && (!ifVisible || control(next)->isVisible()))
                control(next)->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The filter consumes Enter for the controls it knows; any Enter that still reaches this point is
// dropped as well.
void Treception_0_ui_f::keyPressEvent(QKeyEvent* event) {
    // Enter is no default button here: it moves along the fields.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // All other keys keep QDialog's handling, and Escape in particular goes through reject and
    // then done.
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- header buttons

bool Treception_0_ui_f::headerEditing() const {
    // Whether the header is being edited is read from the Save button, which only setEditing and
    // setBrowsing (and cancel) switch. The buttons therefore decide this state.
    return control(QStringLiteral("BB_Save"))->isEnabled();
}

// For example, a reception that was just started, with no row added and cs 0 in the editor, gives
// false. Picking a service gives cs > 0 and makes it true, even before the row is added.
bool Treception_0_ui_f::hasUnsavedEdits() const {
    // A reception just started or opened, with nothing added or chosen, loses nothing.
    return headerEditing() && (m_rowsChanged || intValue(*m_ui, QStringLiteral("cs")) > 0);
}

// Back to browsing: Insert and update become available, while Save and Cancel do not. The chart
// and the left panel are left as they are.
void Treception_0_ui_f::setBrowsing() {
    control(QStringLiteral("BB_Insert"))->setEnabled(true);
    control(QStringLiteral("BB_update"))->setEnabled(true);
    control(QStringLiteral("BB_Save"))->setEnabled(false);
    control(QStringLiteral("BB_Cancel"))->setEnabled(false);
}

// Besides the buttons, this re-enables the tooth chart and the left panel so that rows can be
// edited.
void Treception_0_ui_f::setEditing() {
    control(QStringLiteral("BB_Insert"))->setEnabled(false);
    control(QStringLiteral("BB_update"))->setEnabled(false);
    control(QStringLiteral("BB_Save"))->setEnabled(true);
    control(QStringLiteral("BB_Cancel"))->setEnabled(true);
    m_chart->setEnabled(true);
    m_leftPanel->setEnabled(true);
}

void Treception_0_ui_f::BB_InsertClick() {
    // A new reception needs a chosen person. Without one, a message is shown and the focus returns
    // to the person search.
    if (m_cp <= 0) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب شود "));
        control(QStringLiteral("E_Search_Per"))->setFocus();
        return;
    }
    // Any pending change is cancelled before the delete loops run, so that deleteRecord works on
    // settled records. Both tables end up empty before the new header is appended.
    if (isEditing(*m_hdr))
        m_hdr->cancel();
    while (!m_hdr->isEmpty())
        m_hdr->deleteRecord();
    if (isEditing(*m_itm))
        m_itm->cancel();
    m_itm->first();
    while (!m_itm->isEmpty())
        m_itm->deleteRecord();
    // The new header record is in Insert state. It takes the person, the server date for both
    // dates, and the session's shift and branch.
    m_hdr->append();
    // Clearing the rows of a fresh reception is not an edit that needs saving.
    m_rowsChanged = false;
    const ProgramState& state = programState();
    const LoginSession& session = Login_Session();
    DataSet& h = *m_hdr;
    h.fieldByName(u"cp").setAsInteger(m_cp);
    h.fieldByName(u"sdate").setAsString(state.serverDate);
    h.fieldByName(u"date_1").setAsString(state.serverDate);
    h.fieldByName(u"c_shift").setAsInteger(session.shiftCode);
    h.fieldByName(u"c_branch").setAsInteger(session.branchCode);
    h.fieldByName(u"cp_technician").setAsInteger(0);
    // An expert already selected elsewhere fills both expert fields. Otherwise the focus goes to
    // the expert search so that one can be picked.
    if (state.selected_cp_expert > 0) {
        h.fieldByName(u"cp_expert").setAsInteger(state.selected_cp_expert);
        h.fieldByName(u"cp_exp_2").setAsInteger(state.selected_cp_expert);
    } else {
        control(QStringLiteral("E_Search_Expert"))->setFocus();
    }
    h.fieldByName(u"cc").setAsInteger(0);
    h.fieldByName(u"ccs").setAsInteger(0);
    // The editors are refreshed with the new header before the buttons switch to editing.
    refreshEditors();
    setEditing();
}

void Treception_0_ui_f::BB_CancelClick() {
    // Only visible buttons are re-enabled, so Insert or update hidden elsewhere stays disabled.
    for (const char* name : {"BB_Insert", "BB_update"})
        if (control(QLatin1String(name))->isVisible())
            control(QLatin1String(name))->setEnabled(true);
    control(QStringLiteral("BB_Save"))->setEnabled(false);
    control(QStringLiteral("BB_Cancel"))->setEnabled(false);
    // The header and all rows in the window's tables are discarded, including rows added but not
    // yet saved.
    if (isEditing(*m_hdr))
        m_hdr->cancel();
    while (!m_hdr->isEmpty())
        m_hdr->deleteRecord();
    if (isEditing(*m_itm))
        m_itm->cancel();
    while (!m_itm->isEmpty())
        m_itm->deleteRecord();
    // Clearing the hand-off id means update reports a missing id until another id is handed over.
    receptionHandOff().id_hdr_to_edit = 0;
    m_rowsChanged = false;
    refreshEditors();
}

void Treception_0_ui_f::BB_updateClick() {
    const int idHdr = receptionHandOff().id_hdr_to_edit;
    // An id of zero or less gives a message, and nothing is loaded.
    if (idHdr <= 0) {
        interaction().showMessage(QStringLiteral("    .لطفا  عنوان ای دی مشخص شود    "));
        return;
    }
    // The stored reception is read into the loaded tables first and then copied into the working
    // tables.
    loadStoredReception(idHdr, *m_loadedHdr, *m_loadedItm);
    Load_Reception_Into_Editor();
    m_rowsChanged = false;
    control(QStringLiteral("E_Search_Per"))->setFocus();
    setEditing();
    // The header is put into edit mode after the buttons switch. Each control in the map from
    // headerEditReadOnly, which weighs the user's permissions and the reception date against the
    // server date, gets the read-only state the map gives it.
    startEdit(*m_hdr);
    const QMap<QString, bool> readOnly = headerEditReadOnly(
        [](int code) { return hasPermission(code); },
        qobject_cast<QLineEdit*>(control(QStringLiteral("DBE_sdate")))->text(), programState().serverDate);
    for (auto it = readOnly.begin(); it != readOnly.end(); ++it)
        setReadOnly(it.key(), it.value());
}

void Treception_0_ui_f::Load_Reception_Into_Editor() {
    // Nothing is copied, and the rows are not repositioned, when copyLoadedReception reports
    // false. On success, the first row becomes current.
    if (copyLoadedReception(*m_loadedHdr, *m_loadedItm, *m_hdr, *m_itm)) {
        m_itm->first();
        refreshEditors();
    }
}

void Treception_0_ui_f::BB_SaveClick() {
    ReceptionSaveHooks hooks;
    // The save routine receives the address of the loaded mark, so it can clear and restore the
    // mark itself around the save.
    hooks.loadedMark = &m_loadedMark;
    // After a successful save, the routine calls this hook to re-read the stored reception by its
    // id_hdr into the editor.
    hooks.reload = [this](qint64 idHdr) {
        loadStoredReception(idHdr, *m_loadedHdr, *m_loadedItm);
        Load_Reception_Into_Editor();
    };
    // The hook runs in a fixed order: reset the change flag, switch to browsing, optionally print
    // template 1 in mode 3, and optionally close with Accepted. Printing comes before closing so
    // it still runs on the open window.
    hooks.afterSaved = [this] {
        m_rowsChanged = false;
        setBrowsing();
        if (qobject_cast<QCheckBox*>(control(QStringLiteral("CB_Print_After_Save")))->isChecked())
            printTemplate(1, 3);
        if (qobject_cast<QCheckBox*>(control(QStringLiteral("CB_Exit_After_Save")))->isChecked())
            done(QDialog::Accepted);
    };
    const bool saved = runReceptionSave(*m_hdr, *m_itm, hooks);
    // The hand-off id is cleared when the save succeeded, or when the header already carries a
    // stored id_hdr.
    if (saved || keyValue(*m_hdr, QStringLiteral("id_hdr")) > 0)
        receptionHandOff().id_hdr_to_edit = 0;
    refreshEditors();
}

void Treception_0_ui_f::N_ExitClick() {
    // An open reception is saved first. If "exit after save" is ticked, that save has already
    // closed the window, hence the visibility check before done.
    if (headerEditing())
        BB_SaveClick();
    if (isVisible())
        done(QDialog::Rejected);
}

// ---------------------------------------------------------------- rows

bool Treception_0_ui_f::addMode() const {
    // Add mode is read from the row grid's enabled state. A double click on a row disables the
    // grid while that row is in the editor, and BB_Cancel_ITMClick enables it again.
    return m_rowGrid->isEnabled();
}

void Treception_0_ui_f::buildTexts(bool withChecks) {
    // The all-rows text is always rebuilt, taking the id of the row being edited. The two check
    // texts are built only when withChecks is set; Get_Row_Tariff passes false.
    m_allRowsText = buildAllRowsText(*m_itm, *m_ui, m_edited.id_reception);
    if (!withChecks)
        return;
    const QString user = Login_Session().userCodeText;
    m_headerCheckText = buildHeaderCheckText(*m_hdr, m_allRowsText, *m_ui, user);
    m_rowCheckText = buildRowCheckText(*m_hdr, m_allRowsText, *m_ui, user);
}

void Treception_0_ui_f::BB_Insert_Save_ITMClick() {
    buildTexts(true);
    // The soft checks run first, and the client or hard checks follow only when they pass.
    if (passSoftRowChecks(m_headerCheckText, m_rowCheckText))
        Check_And_Add_Row();
}

void Treception_0_ui_f::Check_And_Add_Row() {
    // With client-side control switched off, only the hard checks decide. Otherwise the full
    // client checks below run with the ceiling context.
    if (!mainTables().settings.act_control_and_prevent_client_side_for_reception_insert_or_update) {
        if (passHardRowChecks(m_headerCheckText, m_rowCheckText))
            addRowFromEditor();
        return;
    }
    const CeilingState& ceiling = receptionCeilingState();
    RowCheckContext context;
    context.editMode = !addMode();
    // The ceiling counts only when the shared ceiling state belongs to this window's person.
    context.ceiling.inForce = ceiling.inForce && ceiling.personCp == m_cp;
    context.ceiling.slot = ceiling.slot;
    // A new row is measured against addLimit(). An edited row is measured against editRemainder,
    // which Load_Row_Into_Editor raised by that row's own share.
    context.ceiling.limit = addMode() ? ceiling.addLimit() : ceiling.editRemainder;
    context.codeCsForReception = mainTables().settings.code_cs_for_reception;
    context.serverDate = programState().serverDate;
    const RowCheckOutcome outcome = clientRowChecks(
        *m_ui, *m_calc, *m_ser, qobject_cast<QLineEdit*>(control(QStringLiteral("DBE_cs")))->text(),
        m_headerCheckText, m_rowCheckText, context);
    // The editors are refreshed before any message, and focusLab is acted on whether or not the
    // checks passed.
    refreshEditors();
    if (outcome.focusLab)
        control(QStringLiteral("DBLCB_n_den_lab"))->setFocus();
    if (!outcome.passed()) {
        interaction().showMessage(outcome.message);
        return;
    }
    addRowFromEditor();
}

void Treception_0_ui_f::addRowFromEditor() {
    // In add mode a new row is appended. In edit mode the stored row is found by its id; a row
    // with id 0 stays the current one, which is the double-clicked row because the grid is
    // disabled meanwhile.
    if (addMode()) {
        m_itm->append();
    } else {
        // The edited row: found again by its key, or it is the current row.
        if (m_edited.id_reception > 0)
            m_itm->locate(QStringLiteral("id_reception"), QString::number(m_edited.id_reception));
        m_itm->edit();
    }
    // The editor's fields are copied into the row and posted. The editor is then reset for the
    // next row, and the slot usage is recounted from the rows now present.
    copyMovedRowFields(*m_ui, *m_itm);
    m_itm->post();
    m_rowsChanged = true;
    BB_Cancel_ITMClick();
    Read_Slot_Usage();
}

void Treception_0_ui_f::BB_Cancel_ITMClick() {
    // The editor holds at most one record, so any change is cancelled, that record is deleted and
    // a fresh one is appended.
    if (isEditing(*m_ui))
        m_ui->cancel();
    if (!m_ui->isEmpty())
        m_ui->deleteRecord();
    m_ui->append(); // the new-row defaults
    // The kind comes from the expert's default kind when it is positive, otherwise from the first
    // kind in the kind lookup. If there is neither, the appended record's value stays.
    if (m_expertDefaultKind <= 0 && hasRows(mainTables().lookup_ser_cost_c_kind)) {
        DataSet& kinds = mainTables().lookup_ser_cost_c_kind;
        m_ui->fieldByName(u"c_kind").setAsString(kinds.valueAt(0, kinds.fieldIndex(u"c_combo")));
    } else if (m_expertDefaultKind > 0) {
        m_ui->fieldByName(u"c_kind").setAsInteger(m_expertDefaultKind);
    }
    // The chart is cleared, the focus goes to the service search and the grid is enabled again
    // (add mode). The edited-row identity is forgotten, and the money lock is unticked and hidden.
    m_chart->clear();
    control(QStringLiteral("E_Search_Ser_2"))->setFocus();
    m_rowGrid->setEnabled(true);
    m_edited.clear();
    m_noMoneyChange->setChecked(false);
    m_noMoneyChange->hide();
    refreshEditors();
}

void Treception_0_ui_f::BB_Delete_ITM_Not_SaveClick() {
    if (hasRows(*m_itm)) {
        const int idReception = intValue(*m_itm, QStringLiteral("id_reception"));
        const int idHdr = intValue(*m_hdr, QStringLiteral("id_hdr"));
        // A row not yet stored (either id zero or less) is only removed locally and counts as a
        // change. A stored row is deleted by operation 3629 after a yes, and leaves the table only
        // when the operation returns a positive result.
        if (idReception <= 0 || idHdr <= 0) {
            m_itm->deleteRecord();
            m_rowsChanged = true;
        } else if (interaction().askYesNo(QStringLiteral("  Delete Itm Record :  ") +
                                          QString::number(idReception) + QStringLiteral("   ? "))) {
            if (execOperation(3629, Login_Session().withPrefix(
                                        {QString::number(idHdr), QString::number(idReception)})) > 0)
                m_itm->deleteRecord();
        }
    }
    // The usage of every ceiling slot is zeroed. Then the remaining ceiling is re-read and the
    // usage is recounted from the rows that are left.
    for (Money& usage : receptionCeilingState().usage)
        usage = Money();
    Read_Remaining_Ceiling();
    Read_Slot_Usage();
}

void Treception_0_ui_f::DBG_R_itmDblClick() {
    if (!hasRows(*m_itm))
        return;
    DataSet cash;
    // Operation 8324 reports whether the row has cash. A row has cash only when the answer has
    // rows and record_has_cash is non-zero.
    openTable(cash, 8324, Login_Session().userLast({m_itm->value(u"id_reception")}));
    const bool hasCash = hasRows(cash) && intValue(cash, QStringLiteral("record_has_cash")) != 0;
    const QString date = qobject_cast<QLineEdit*>(control(QStringLiteral("DBE_sdate")))->text();
    const QString refusal = rowTakeBackRefusal([](int code) { return hasPermission(code); }, hasCash, date,
                                               programState().serverDate);
    // A non-empty refusal, which depends on the user's permissions, the cash and the reception
    // date against the server date, stops the row from being taken into the editor.
    if (!refusal.isEmpty()) {
        interaction().showMessage(refusal);
        return;
    }
    // The row goes into the editor, its teeth are marked on the chart, and the row grid is
    // disabled, which switches to edit mode.
    Load_Row_Into_Editor();
    m_chart->selectFromLnum(m_itm->value(u"LNUM"));
    m_rowGrid->setEnabled(false);
    // A stored row of a reception dated other than the server date opens with the money lock
    // ticked and a warning. While the lock is ticked, noChangeBeforeMoney stops every re-price.
    if (intValue(*m_ui, QStringLiteral("id_reception")) != 0 &&
        m_hdr->value(u"sdate") != programState().serverDate) {
        m_noMoneyChange->show();
        m_noMoneyChange->setChecked(true);
        interaction().showMessage(
            QStringLiteral("     هشدار           هشدار        ") + lfcr + lfcr +
            QStringLiteral("  تیک عدم تغییر فیلدهای مالی فعال است  ") + lfcr + lfcr +
            QStringLiteral(" در صورت نیاز به  تغییر فیلدهای مالی تیک را غیر فعال نمایید "));
    }
}

void Treception_0_ui_f::Load_Row_Into_Editor() {
    if (isEditing(*m_ui))
        m_ui->cancel();
    startEdit(*m_ui);
    // m_settingUp is true only while the row's fields are copied into the editor.
    m_settingUp = true;
    copyMovedRowFields(*m_itm, *m_ui);
    m_settingUp = false;
    const int insurer = intValue(*m_itm, QStringLiteral("c_insura"));
    // The sub-insurer list is narrowed to the row's insurer, so the combo can show that row's
    // sub-insurer.
    if (insurer > 0)
        m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), QString::number(insurer)));
    // These values remember which row is in the editor. addRowFromEditor finds the row again by
    // id_reception, and Load_Service_List re-locates cs.
    m_edited.id_reception = intValue(*m_itm, QStringLiteral("id_reception"));
    m_edited.id_hdr = intValue(*m_itm, QStringLiteral("id_hdr"));
    m_edited.cs = intValue(*m_itm, QStringLiteral("cs"));
    m_edited.onum = m_itm->value(u"onum").toDouble();
    // A stored reception opens before any insurer is in the editor: the row's insurer brings the list.
    if (!m_ser->isActive())
        Load_Service_List();
    // A service missing from the list gives a message, but the row stays loaded.
    if (!m_ser->isActive() ||
        !m_ser->locate(QStringLiteral("cs"), m_itm->value(u"cs"), DataSet::CaseInsensitive))
        interaction().showMessage(QStringLiteral(" سرویس مورد نظر در لیست یافت نشد  "));
    Read_Remaining_Ceiling();
    CeilingState& ceiling = receptionCeilingState();
    RowAmounts editor = rowAmountsOf(*m_ui);
    // For example, a box showing 300 and a slot share of 200 on the stored row give an edit
    // remainder of 500. That is the limit Check_And_Add_Row applies in edit mode.
    if (ceiling.capsShares() && slotShareValue(editor, ceiling.slot) > Money()) {
        // The row gives its own share back to what is left of the ceiling.
        Money box;
        try {
            // Box text that is not money leaves box at the default Money value, to which the row's
            // share is then added.
            box = moneyOfText(m_remainBox->text());
        } catch (const Error&) {
        }
        box += slotShareValue(rowAmountsOf(*m_itm), ceiling.slot);
        ceiling.boxText = ceilingBoxText(box);
        ceiling.editRemainder = box;
        showCeiling();
    }
    refreshEditors();
}

void Treception_0_ui_f::Show_Insurer_Status() {
    buildTexts(true);
    // Operation 3619 is fed the header check text and fills the person card. The grid gets the
    // focus when visible; otherwise a message names the grid.
    openTable(*m_card, 3619, m_headerCheckText);
    if (m_card->isActive()) {
        m_cardGrid->translateTitles();
        m_cardGrid->setColumnWidths(110);
    }
    if (m_cardGrid->isVisible())
        m_cardGrid->setFocus();
    else
        interaction().showMessage(QStringLiteral(" نمایش ") + lfcr +
                                  QStringLiteral("DBG_per_selected_detail") + lfcr +
                                  QStringLiteral(" فعال نیست "));
}

// ---------------------------------------------------------------- field validations

void Treception_0_ui_f::headerExpertSet() {
    const int result = execOperation(1554, Login_Session().userLast({m_hdr->value(u"cp_expert")}));
    // The operation's result minus one is the expert's default kind. For example, a result of 3
    // gives kind 2, while 1 or 0 gives no kind, and the first kind in the lookup is used instead.
    m_expertDefaultKind = result - 1;
    if (m_expertDefaultKind > 0) {
        // A row being edited also takes the kind, as does the editor.
        if (isEditing(*m_itm))
            m_itm->fieldByName(u"c_kind").setAsInteger(m_expertDefaultKind);
        startEdit(*m_ui);
        m_ui->fieldByName(u"c_kind").setAsInteger(m_expertDefaultKind);
    } else if (hasRows(mainTables().lookup_ser_cost_c_kind)) {
        DataSet& kinds = mainTables().lookup_ser_cost_c_kind;
        startEdit(*m_ui);
        m_ui->fieldByName(u"c_kind").setAsString(kinds.valueAt(0, kinds.fieldIndex(u"c_combo")));
    }
    // The service list is reloaded for the new expert only after the window has finished showing.
    if (m_loadedMark == receptionLoadedMark)
        Load_Service_List();
}

void Treception_0_ui_f::rowKeyChanged() {
    // Before the window has loaded, nothing is read. Afterwards, a changed row key reloads the
    // service list and the remaining ceiling.
    if (m_loadedMark != receptionLoadedMark)
        return;
    Load_Service_List();
    Read_Remaining_Ceiling();
}

void Treception_0_ui_f::Load_Service_List() {
    // The list needs an active editor with both a positive insurer and a positive sub-insurer;
    // otherwise the list is left as it was.
    if (!m_ui->isActive() || intValue(*m_ui, QStringLiteral("c_insura")) <= 0 ||
        intValue(*m_ui, QStringLiteral("c_insura_sub")) <= 0)
        return;
    const DataSet& e = *m_ui;
    // Operation 1501 is keyed by the insurer, sub-insurer, cc, ccs, the header's expert (empty
    // when there is no header), the lab and the kind.
    openTable(
        *m_ser, 1501,
        Login_Session().userLast({e.value(u"c_insura"), e.value(u"c_insura_sub"), e.value(u"cc"),
                                  e.value(u"ccs"), m_hdr->isEmpty() ? QString() : m_hdr->value(u"cp_expert"),
                                  e.value(u"cp_den_lab"), e.value(u"c_kind")}));
    if (m_ser->isActive()) {
        m_serGrid->translateTitles();
        m_serGrid->setColumnWidths(80, {{1, 500}});
    }
    if (!hasRows(*m_ser))
        return;
    // When a row is being edited, its service is located again. Otherwise the first service
    // becomes current.
    if (m_edited.cs > 0) {
        if (!m_ser->locate(QStringLiteral("cs"), QString::number(m_edited.cs), DataSet::CaseInsensitive))
            interaction().showMessage(QStringLiteral(" سرویس مورد نظر در لیست یافت نشد  "));
    } else {
        m_ser->first();
    }
}

// ---------------------------------------------------------------- pricing

bool Treception_0_ui_f::noChangeBeforeMoney() const {
    return m_noMoneyChange->isChecked();
}

void Treception_0_ui_f::repriceIfReady() {
    const auto text = [this](const char* name) {
        return qobject_cast<QLineEdit*>(control(QLatin1String(name)))->text().trimmed();
    };
    // A re-price needs both the quantity and the service code typed, and the money lock unticked.
    if (!text("DBE_onum").isEmpty() && !text("DBE_cs").isEmpty() && !noChangeBeforeMoney())
        Get_Row_Tariff();
}

void Treception_0_ui_f::Get_Row_Tariff() {
    const QString onumText = qobject_cast<QLineEdit*>(control(QStringLiteral("DBE_onum")))->text().trimmed();
    const QString csText = qobject_cast<QLineEdit*>(control(QStringLiteral("DBE_cs")))->text().trimmed();
    // Nothing happens without a quantity, a service code and a header record.
    if (onumText.isEmpty() || csText.isEmpty() || !hasRows(*m_hdr))
        return;
    Write_Prog_Log(tariffLogBeforeText);
    buildTexts(false);
    const std::optional<double> quantity = rowQuantity(onumText);
    bool csOk = false;
    const int cs = csText.toInt(&csOk);
    // The error names the first text that failed to parse. A bad quantity reports the quantity
    // text, and otherwise the service code text is reported.
    if (!quantity || !csOk) {
        interaction().showError(
            QStringLiteral("'%1' is not a valid number").arg(quantity ? csText : onumText));
        return;
    }
    for (const QString& line : tariffLogLines())
        Write_Prog_Log(line);
    // Operation 1530 returns the tariff, which is read into the cost table and shown in the cost
    // grid.
    openTable(*m_serCost, 1530, tariffParam(*m_hdr, *m_ui, cs, m_allRowsText, Login_Session()));
    if (m_serCost->isActive()) {
        m_costGrid->translateTitles();
        m_costGrid->setColumnWidths(80);
    }
    const std::optional<UnitTariff> tariff = unitTariffFromAnswer(*m_serCost);
    // When no unit tariff can be read from the answer, nothing in the editor changes.
    if (!tariff)
        return;
    PricingContext context;
    // The insurer counts as the person's own when both the insurer and the sub-insurer in the
    // editor equal those of the calculate table's current record.
    context.ownInsurer =
        intValue(*m_ui, QStringLiteral("c_insura")) == intValue(*m_calc, QStringLiteral("c_insura")) &&
        intValue(*m_ui, QStringLiteral("c_insura_sub")) == intValue(*m_calc, QStringLiteral("c_insura_sub"));
    context.usePercentage = m_usePercentage;
    context.franchisePercent = receptionCeilingState().franchisePercent;
    context.addMode = addMode();
    context.ceiling = &receptionCeilingState();
    context.personCp = intValue(*m_hdr, QStringLiteral("cp"));
    // priceRow starts from the editor's current amounts. The percents are always written back, the
    // amounts only when amountsSet is true, and the ceiling box text only when one is given.
    const PricedRow priced = priceRow(*tariff, *quantity, rowAmountsOf(*m_ui), context);
    startEdit(*m_ui);
    writeRowPercents(*m_ui, priced.percents);
    if (priced.amountsSet)
        writeRowAmounts(*m_ui, priced.amounts);
    if (priced.boxText)
        m_remainBox->setText(*priced.boxText);
    refreshEditors();
}

void Treception_0_ui_f::Recompute_Row_Payable() {
    if (!hasRows(*m_ui))
        return;
    // The amounts are read, their payable is recomputed in place, and only the payable is written
    // back.
    RowAmounts amounts;
    try {
        amounts = rowAmountsOf(*m_ui);
    } catch (const Error&) {
        return; // a half-typed amount: the payable follows once it is a number
    }
    recomputeRowPayable(amounts);
    startEdit(*m_ui);
    writePayable(*m_ui, amounts);
    refreshEditors();
}

void Treception_0_ui_f::shareLeft(int slot) {
    if (!hasRows(*m_ui))
        return;
    RowAmounts amounts;
    try {
        amounts = rowAmountsOf(*m_ui);
    } catch (const Error&) {
        return;
    }
    const CeilingState& ceiling = receptionCeilingState();
    // The share is capped only when the ceiling belongs to the header's person and capShareOnLeave
    // changed the amounts. The payable is recomputed either way.
    if (ceiling.personCp == intValue(*m_hdr, QStringLiteral("cp")) &&
        capShareOnLeave(amounts, ceiling, slot)) {
        startEdit(*m_ui);
        writeRowAmounts(*m_ui, amounts);
    }
    Recompute_Row_Payable();
}

void Treception_0_ui_f::shareTyped(int slot, const QString& text) {
    const CeilingState& ceiling = receptionCeilingState();
    // Slot 0 names DBE_a_insura, and slots 1 and 2 name DBE_a_insura1 and DBE_a_insura2.
    const QString name =
        slot == 0 ? QStringLiteral("DBE_a_insura") : QStringLiteral("DBE_a_insura%1").arg(slot);
    // The remaining box changes only when ceilingBoxWhileTyping returns a text; whether the share
    // edit has the focus is passed to it.
    if (const std::optional<QString> box =
            ceilingBoxWhileTyping(ceiling, slot, text, control(name)->hasFocus()))
        m_remainBox->setText(*box);
}

void Treception_0_ui_f::percentBoxEnter(QLineEdit* box, const char* amountField, const char* nextControl) {
    // The percentage is taken of a_person. A value that is not money counts as the default Money.
    Money person;
    try {
        person = moneyOfText(m_ui->value(u"a_person"));
    } catch (const Error&) {
    }
    // The amount field is written only when the box yields an amount. The focus moves on in any
    // case.
    if (const std::optional<Money> amount = percentBoxAmount(box->text(), person)) {
        startEdit(*m_ui);
        m_ui->fieldByName(QString::fromLatin1(amountField)).setAsString(amount->toText());
        refreshEditors();
    }
    control(QLatin1String(nextControl))->setFocus();
}

void Treception_0_ui_f::franchiseBoxEnter() {
    // The franchise is split from a_cost, and a cost that is not money counts as the default
    // Money.
    Money cost;
    try {
        cost = moneyOfText(m_ui->value(u"a_cost"));
    } catch (const Error&) {
    }
    const QString typed = qobject_cast<QLineEdit*>(control(QStringLiteral("DBE_insura_p_person")))->text();
    // A valid split writes the person's and the insurer's parts together. The focus goes to the
    // person amount whether or not a split was made.
    if (const std::optional<FranchiseBoxSplit> split = franchiseBoxSplit(typed, cost)) {
        startEdit(*m_ui);
        m_ui->fieldByName(u"a_person").setAsString(split->a_person.toText());
        m_ui->fieldByName(u"a_insura").setAsString(split->a_insura.toText());
        refreshEditors();
    }
    control(QStringLiteral("DBE_a_person"))->setFocus();
}

void Treception_0_ui_f::Read_Remaining_Ceiling() {
    CeilingRequest request;
    // The request takes the person and date from the header (an empty date when there is no
    // header) and the insurer from the editor. ceilingReadAllowed decides whether operation 2671
    // runs at all.
    request.cp = intValue(*m_hdr, QStringLiteral("cp"));
    request.c_insura = intValue(*m_ui, QStringLiteral("c_insura"));
    request.c_insura_sub = intValue(*m_ui, QStringLiteral("c_insura_sub"));
    request.sdate = m_hdr->isEmpty() ? QString() : m_hdr->value(u"sdate");
    if (!ceilingReadAllowed(request))
        return;
    for (const QString& line : remainingCeilingLogLines())
        Write_Prog_Log(line);
    openTable(*m_remain, 2671, remainingCeilingParam(request, Login_Session()));
    if (m_remain->isActive()) {
        m_remainGrid->translateTitles();
        m_remainGrid->setColumnWidths(100);
    }
    // The answer updates the shared ceiling state for the request's person, and the label and box
    // are then refreshed from that state.
    applyRemainingCeiling(receptionCeilingState(), *m_remain, request.cp);
    showCeiling();
}

void Treception_0_ui_f::Read_Slot_Usage() {
    // applySlotUsage calls the lambda with a row's id_reception. Each call re-runs operation 2673
    // into the same held table, so every answer replaces the one before.
    applySlotUsage(receptionCeilingState(), *m_itm, [this](const QString& idReception) {
        openTable(*m_held, 2673, heldSharesParam(idReception, Login_Session()));
        return heldSharesFromAnswer(*m_held);
    });
    showCeiling();
}

void Treception_0_ui_f::showCeiling() {
    const CeilingState& ceiling = receptionCeilingState();
    m_ceilingLabel->setText(ceiling.labelText);
    // The label turns red only when labelRed is set; the box text is taken from the state each
    // time.
    if (ceiling.labelRed) {
        QPalette red = m_ceilingLabel->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        m_ceilingLabel->setPalette(red);
    }
    m_remainBox->setText(ceiling.boxText);
}

void Treception_0_ui_f::toothClicked() {
    // The quantity comes from the number of selected teeth, the service code and the money lock.
    const QuantityFromTeeth quantity = quantityFromTeeth(
        m_chart->selection().count(), qobject_cast<QLineEdit*>(control(QStringLiteral("DBE_cs")))->text(),
        noChangeBeforeMoney());
    startEdit(*m_ui);
    // The quantity edit always gets the text. The field is set only when a value came back, and
    // the tariff is re-priced only when asked, after the new quantity is in place.
    qobject_cast<QLineEdit*>(control(QStringLiteral("DBE_onum")))->setText(quantity.onumText);
    if (quantity.onum)
        m_ui->fieldByName(u"onum").setAsFloat(*quantity.onum);
    if (quantity.reprice)
        Get_Row_Tariff();
    // The tooth texts are written after any re-price, so every tariff read sees the previous tooth
    // numbers.
    const ToothTexts texts = m_chart->selection().texts();
    m_ui->fieldByName(u"LNUM").setAsString(texts.LNUM);
    m_ui->fieldByName(u"UL").setAsString(texts.UL);
    m_ui->fieldByName(u"UR").setAsString(texts.UR);
    m_ui->fieldByName(u"LR").setAsString(texts.LR);
    m_ui->fieldByName(u"LL").setAsString(texts.LL);
    refreshEditors();
}

void Treception_0_ui_f::insurerChosen() {
    const int insurer = intValue(*m_ui, QStringLiteral("c_insura"));
    // A positive insurer narrows the sub-insurers, takes the first one and moves the focus to the
    // sub-insurer combo. The re-price check runs in either case.
    if (insurer > 0) {
        m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), QString::number(insurer)));
        DataSet& subs = m_subInsurers->table();
        if (hasRows(subs)) {
            startEdit(*m_ui);
            m_ui->fieldByName(u"c_insura_sub").setAsString(subs.valueAt(0, subs.fieldIndex(u"c_insura_sub")));
            refreshEditors();
        }
        control(QStringLiteral("DBLCB_n_insura_sub"))->setFocus();
    }
    repriceIfReady();
}

void Treception_0_ui_f::subInsurerEntered() {
    const int insurer = intValue(*m_ui, QStringLiteral("c_insura"));
    // Without an insurer, the filter uses 0. The sub-insurer is then left unchanged.
    m_subInsurers->setFilter(
        Filter::eq(QStringLiteral("c_insura"), QString::number(insurer > 0 ? insurer : 0)));
    DataSet& subs = m_subInsurers->table();
    if (insurer > 0 && hasRows(subs)) {
        startEdit(*m_ui);
        m_ui->fieldByName(u"c_insura_sub").setAsString(subs.valueAt(0, subs.fieldIndex(u"c_insura_sub")));
        refreshEditors();
    }
}

// ---------------------------------------------------------------- searches

void Treception_0_ui_f::searchPersons() {
    auto* search = qobject_cast<QLineEdit*>(control(QStringLiteral("E_Search_Per")));
    const QString text = search->text().trimmed();
    // The search stops when quickPersonSearch reports false.
    if (!quickPersonSearch(*m_per, text))
        return;
    if (m_per->isActive()) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 200}});
    }
    QWidget* date = control(QStringLiteral("DBE_sdate"));
    const QPoint at = date->mapTo(this, QPoint(0, 0));
    // The match grid sits at the date edit's position, 10 pixels narrower than panel p0 and 100
    // pixels high.
    m_perGrid->setGeometry(at.x(), at.y(), control(QStringLiteral("p0"))->width() - 10, 100);
    // Any match shows the grid above the other controls, with the first person current and the
    // focus on the grid.
    if (hasRows(*m_per)) {
        m_perGrid->show();
        m_perGrid->raise();
        m_per->first();
        m_perGrid->setFocus();
        return;
    }
    Write_Prog_Log(QStringLiteral("check  c_permission=2465 _2465_per_insert_fast_one  "));
    // With no match, a new person can be added from the text only with permission 2465, and only
    // after a yes.
    if (!hasPermission(2465))
        return;
    // When the person table is not active, each space in the text is widened to eight spaces, so
    // "a b" shows as "a        b".
    const QString question =
        m_per->isActive()
            ? QStringLiteral(" شخص جدید  ثبت شود  \n\r\n\r") + text + QStringLiteral("\n\r   ? ")
            : QStringLiteral(" شخص جدید  ثبت شود  \n\r\n\r") +
                  QString(text).replace(QLatin1Char(' '), QString(8, QLatin1Char(' '))) +
                  QStringLiteral("\n\r\n\r   ? ");
    if (!interaction().askYesNo(question))
        return;
    // A positive code from the quick insert becomes the window's person.
    const int cp = Insert_Person_Fast_From_Text(text);
    if (cp > 0)
        takePerson(cp);
}

void Treception_0_ui_f::takePersonFromGrid() {
    if (!hasRows(*m_per))
        return;
    // The current match becomes the window's person everywhere: in the two boxes, the program
    // state, this window's fields and the ceiling state. The card is then loaded.
    const int cp = intValue(*m_per, QStringLiteral("cp"));
    const QString np = m_per->value(u"np");
    qobject_cast<QLineEdit*>(control(QStringLiteral("E_selected_cp")))->setText(QString::number(cp));
    qobject_cast<QLineEdit*>(control(QStringLiteral("E_selected_np")))->setText(np);
    programState().selected_cp = cp;
    programState().selected_np = np;
    m_cp = cp;
    m_np = np;
    receptionCeilingState().adoptPerson(cp);
    loadPersonCard(cp);
    qobject_cast<QLineEdit*>(control(QStringLiteral("E_Search_Per")))->clear();
    m_perGrid->hide();
    // The focus goes to Insert only when it is enabled and both the code and the name are set.
    if (control(QStringLiteral("BB_Insert"))->isEnabled() && cp > 0 && !np.isEmpty())
        control(QStringLiteral("BB_Insert"))->setFocus();
}

void Treception_0_ui_f::takePerson(int cp) {
    // The person data is taken from the loaded card, not from cp. When the card has no rows, only
    // the search text is cleared.
    loadPersonCard(cp);
    if (hasRows(*m_card)) {
        const int cardCp = intValue(*m_card, QStringLiteral("cp"));
        const QString np = currentText(*m_card, u"np");
        qobject_cast<QLineEdit*>(control(QStringLiteral("E_selected_cp")))->setText(QString::number(cardCp));
        qobject_cast<QLineEdit*>(control(QStringLiteral("E_selected_np")))->setText(np);
        programState().selected_cp = cardCp;
        programState().selected_np = np;
        m_cp = cardCp;
        m_np = np;
        receptionCeilingState().adoptPerson(cardCp);
    }
    qobject_cast<QLineEdit*>(control(QStringLiteral("E_Search_Per")))->clear();
    if (control(QStringLiteral("BB_Insert"))->isEnabled())
        control(QStringLiteral("BB_Insert"))->setFocus();
}

void Treception_0_ui_f::N_New_PersonClick() {
    // The selected code is zeroed before the quick person form opens, so a positive value
    // afterwards means that form chose or created a person.
    programState().selected_cp = 0;
    programState().person_cp_to_edit = 0;
    Show_per_ui_fast_f();
    if (programState().selected_cp > 0)
        takePerson(programState().selected_cp);
}

void Treception_0_ui_f::expertSearchChanged(const QString& typed) {
    // The expert matches are keyed by cp, show name_expert, and open at the date edit as a 900 by
    // 85 box.
    const QPoint at = control(QStringLiteral("DBE_sdate"))->mapTo(this, QPoint(0, 0));
    showSearchMatches(*m_experts, *m_expertGrid, typed, QStringLiteral("cp"), QStringLiteral("name_expert"),
                      QRect(at, QSize(900, 85)));
}

void Treception_0_ui_f::takeExpert() {
    DataSet& experts = m_experts->table();
    // Taking an expert writes the header's cp_expert and moves on to the insurer search. The match
    // grid is closed whether or not anything was taken.
    if (hasRows(experts)) {
        startEdit(*m_hdr);
        m_hdr->fieldByName(u"cp_expert").setAsString(experts.value(u"cp"));
        qobject_cast<QLineEdit*>(control(QStringLiteral("E_Search_Expert")))->clear();
        control(QStringLiteral("E_Search_insura"))->setFocus();
        refreshEditors();
    }
    endSearchMatches(*m_experts, *m_expertGrid);
}

void Treception_0_ui_f::insurerSearchChanged(const QString& typed) {
    QWidget* sub = control(QStringLiteral("DBLCB_n_insura_sub"));
    const QPoint at = sub->mapTo(this, QPoint(0, 0));
    // The insurer match grid opens at the sub-insurer combo, as wide as both insurer combos
    // together.
    showSearchMatches(
        *m_insurers, *m_insuraGrid, typed, QStringLiteral("c_insura"), QStringLiteral("n_insura"),
        QRect(at, QSize(sub->width() + control(QStringLiteral("DBLCB_n_insura"))->width(), 85)));
}

void Treception_0_ui_f::takeInsurer() {
    DataSet& insurers = m_insurers->table();
    if (hasRows(insurers)) {
        // The pick sets the row's insurer, which the controls beside the search show and the tariff reads.
        startEdit(*m_ui);
        m_ui->fieldByName(u"c_insura").setAsString(insurers.value(u"c_insura"));
        qobject_cast<QLineEdit*>(control(QStringLiteral("E_Search_insura")))->clear();
        control(QStringLiteral("DBLCB_n_insura"))->setFocus();
        refreshEditors();
    }
    endSearchMatches(*m_insurers, *m_insuraGrid);
}

void Treception_0_ui_f::serviceSearchChanged(const QString& typed) {
    const QString text = typed.trimmed();
    // An empty search removes the filter and shows the whole list.
    if (text.isEmpty()) {
        m_ser->setFiltered(false);
        return;
    }
    m_ser->setFilterCaseInsensitive(true);
    // Digits match the service code, and anything else matches the name. For example, "12" keeps
    // the codes 12, 112 and 1205.
    m_ser->setFilter(IsInteger(text)
                         ? Filter::like(QStringLiteral("cs"), QLatin1Char('%') + text + QLatin1Char('%'))
                         : Filter::like(QStringLiteral("ns"), QLatin1Char('%') + text + QLatin1Char('%')));
    m_ser->setFiltered(true);
}

void Treception_0_ui_f::takeService() {
    if (!hasRows(*m_ser))
        return;
    // The picked service goes into the editor. The expert's default kind fills an unset kind
    // (below 1).
    startEdit(*m_ui);
    m_ui->fieldByName(u"cs").setAsString(m_ser->value(u"cs"));
    if (intValue(*m_ui, QStringLiteral("c_kind")) < 1)
        m_ui->fieldByName(u"c_kind").setAsInteger(m_expertDefaultKind);
    refreshEditors();
    // In add mode the remaining ceiling is re-read. The row is priced unless the money lock is
    // ticked.
    if (addMode())
        Read_Remaining_Ceiling();
    if (!noChangeBeforeMoney())
        Get_Row_Tariff();
}

// ---------------------------------------------------------------- reports

void Treception_0_ui_f::printTemplate(int index, int mode) {
    // Every mode except opening the folder is refused while the header is being edited.
    if (mode != ReportOpenFolder && headerEditing()) {
        interaction().showMessage(QStringLiteral(" لطفا ابتدا ذخیره نماید "));
        return;
    }
    // The template file is named by its index; for example, index 1 gives reception_0_ui_f_1.fr3
    // in the FR folder.
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("reception_0_ui_f"), mode,
                 QStringLiteral("reception_0_ui_f_%1.fr3").arg(index));
}

} // namespace kv

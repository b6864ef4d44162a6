// Actions on one slot, the list tabs, reports and the hand-offs to other windows.
#include "appointments/internal/timeing_f.h"

#include "appointments/appointments.h"
#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/excelcommands.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace kv {

namespace {

const QString br = QStringLiteral("\n\r");

QString keyText(int key) {
    return QString::number(key);
}

} // namespace

// The question is asked first, and `&&` stops on a no, so a refusal never reaches the server. Only
// a positive return from `execOperation` counts as success; 0 or a negative value fails.
bool Ttimeing_f::confirmedWrite(const QString& question, int op, const QString& param) {
    return interaction().askYesNo(question) && execOperation(op, param) > 0;
}

// One confirmed write on the current slot, then the reload and the success message.
bool Ttimeing_f::slotAction(const QString& question, int op, const QString& param, const QString& success) {
    // This returns false both when the user refuses and when the write fails. The reload and the
    // success message run only after a write that succeeded.
    if (!confirmedWrite(question, op, param))
        return false;
    Load_Slots();
    interaction().showMessage(success);
    return true;
}

// The key-only writes on the current slot: its key, "1" for some, and the user.
void Ttimeing_f::keyedAction(const QString& question, int op, bool withOne, const QString& success) {
    // An inactive slot table means there is no slot list open, so no question is asked.
    if (!m_slots->isActive())
        return;
    // A key of 0 is treated as no slot to act on, so the write is refused before any question.
    const int key = currentSlotKey(*m_slots);
    if (key == 0) {
        interaction().showMessage(QStringLiteral(" No record to delete "));
        return;
    }
    // Parameters go in the order key, optional "1", then user code. For example, key 4172 with
    // `withOne` gives 4172, 1, user, and without it gives 4172, user.
    QStringList values{keyText(key)};
    if (withOne)
        values << QStringLiteral("1");
    values << userCode();
    // The prompt ends with the key so the user confirms which slot is meant, e.g. "  Delete Record
    // :  4172  ?   ".
    slotAction(question + keyText(key) + QStringLiteral("  ?   "), op, spParam(values), success);
}

// This and the next three actions differ only in prompt, operation code, the extra "1" and success
// text. All four go through `keyedAction`.
void Ttimeing_f::Delete_Timeing() {
    keyedAction(QStringLiteral("  Delete Record :  "), 2342, true, QStringLiteral("(: Deleted Successfully "));
}

void Ttimeing_f::startDone() {
    keyedAction(QStringLiteral("  در حال انجام ") + br, 3723, false, QStringLiteral("(: تایید در حال انجام  "));
}

void Ttimeing_f::finishDone() {
    keyedAction(QStringLiteral("  انجام شده ") + br, 3724, false, QStringLiteral("(:  تایید انجام شده "));
}

void Ttimeing_f::removeArrival() {
    keyedAction(QStringLiteral(" حذف ورود  ") + br, 2370, true, QStringLiteral("(: Deleted Successfully "));
}

void Ttimeing_f::update_time_come_person() {
    Write_Prog_Log(QStringLiteral("update_time_come_person  with 2346 "));
    const int key = currentSlotKey(*m_slots);
    const SlotValues slot = slotOfCurrentRow(*m_slots);
    // Nothing is asked unless the current slot has rows, a nonzero key, a person code above 0 and
    // a person name.
    if (!hasRows(*m_slots) || key == 0 || slot.cp <= 0 || slot.np.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  تایید ورود ؟   ") + br + br + slot.np))
        return;
    // `person_cp_to_edit` is set before `Show_per_ui_fast_f` runs, so the person is already in
    // program state when that window is shown.
    programState().person_cp_to_edit = slot.cp;
    if (m_showPersonOnTimeC)
        Show_per_ui_fast_f();
    TimeingState& st = timeingState();
    // The key is stored in shared state before the write, so it stays in `edit_time_id_timeing`
    // even when operation 2346 fails.
    st.edit_time_id_timeing = key;
    if (execOperation(2346, spParam({keyText(key), userCode()})) <= 0)
        return;
    // After the reload, the stored key is located so the cursor returns to the same slot in the
    // rebuilt list.
    Load_Slots();
    if (hasRows(*m_slots) && m_slots->hasField(u"id_timeing"))
        m_slots->locate(QStringLiteral("id_timeing"), keyText(st.edit_time_id_timeing));
}

// This follows the same pattern as `update_time_come_person` with operation 2347. It leaves the
// person state alone and relocates by the local key.
void Ttimeing_f::recordExit() {
    if (!m_slots->isActive())
        return;
    const int key = currentSlotKey(*m_slots);
    const SlotValues slot = slotOfCurrentRow(*m_slots);
    if (key == 0 || slot.cp <= 0 || slot.np.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral(" ثبت ساعت خروج شخص انجام شود ؟  ") + br + br + slot.np))
        return;
    timeingState().edit_time_id_timeing = key;
    if (execOperation(2347, spParam({keyText(key), userCode()})) <= 0)
        return;
    Load_Slots();
    if (hasRows(*m_slots) && m_slots->hasField(u"id_timeing"))
        m_slots->locate(QStringLiteral("id_timeing"), keyText(key));
}

void Ttimeing_f::cancelSlot() {
    if (!m_slots->isActive())
        return;
    const int key = currentSlotKey(*m_slots);
    if (key == 0)
        return;
    const SlotValues slot = slotOfCurrentRow(*m_slots);
    // A cancellation needs a person on the slot. Without one the user is told and nothing is
    // written.
    if (slot.cp <= 0 || slot.np.isEmpty()) {
        interaction().showMessage(
            QStringLiteral("  انتخاب شخص لازم است  \n\r\n\r جهت لغو \n\r RemoveAppointment need Person.Nationalcode "
                           "\n\r\n\r RemoveProviderScheduling don not  need Person.Nationalcode "));
        return;
    }
    if (!interaction().askYesNo(QStringLiteral(" کنسلی نوبت انجام شود  ؟  ") + br + br + slot.np))
        return;
    // The reason dialog can be dismissed. An empty result, or a reason code of 0 or less, stops
    // here with nothing written.
    const std::optional<CancelReason> reason = Show_timeing_cansel_f();
    if (!reason || reason->code <= 0)
        return;
    // These values are filled into shared state before the branch. The national-service calls
    // below are given only the server and a reload callback.
    timeingState().edit_time_id_timeing = key;
    ExchangeValues& x = exchangeValues();
    NationalAppointmentValues& v = nationalAppointmentValues();
    x.selected_id_timeing = key;
    // The tracking id is trimmed so a value of only spaces counts as empty in the test below.
    x.selected_TQ_ID = slot.TQ_ID.trimmed();
    x.patient_nid = slot.nid;
    v.cancel_reason_rc = reason->rc;
    v.cancel_reason_name = reason->name;
    if (sepasSettings().Act_Sepas_Timeing && !x.selected_TQ_ID.isEmpty()) {
        // Booked through the national service: cancelled there, which also records it here.
        Write_Prog_Log(QStringLiteral(" Act_Sepas_Timeing and  Time_Selected_TrackingQueueID <> null  and  selected_nid <> null "));
        Write_Prog_Log(QStringLiteral("check Status ... "));
        // The status is cleared before the read so a code left from an earlier slot cannot match
        // the blocked status.
        v.national_status_code.clear();
        readNationalAppointmentStatus(m_srv);
        if (v.national_status_code == sepasSettings().Cancel_Blocked_Status) {
            Write_Prog_Log(QStringLiteral("NOk  Status  for  RemoveAppointment"));
            interaction().showMessage(QStringLiteral(" وضعیت این نوبت در سپاس اجازه لغو نمی دهد  : ") +
                                      v.national_status_code);
            return;
        }
        // The reload is passed as a callback. This method returns right after, so any grid refresh
        // on this path comes through that callback.
        const NationalCancelResult result = cancelAppointmentAtNationalService(m_srv, [this] { Load_Slots(); });
        if (!result.error.isEmpty())
            interaction().showMessage(result.error);
        return;
    }
    Write_Prog_Log(QStringLiteral(" Act_Sepas_Timeing=false OR  Time_Selected_TrackingQueueID <> null  OR  "
                                  "selected_nid <> null "));
    // On the local path, operation 3722 gets the session prefix, key, reason code and reason `rc`.
    if (execOperation(3722, cancelSlotParam(Login_Session().sessionPrefix, key, reason->code, reason->rc)) <= 0)
        return;
    Load_Slots();
    if (hasRows(*m_slots) && m_slots->hasField(u"id_timeing"))
        m_slots->locate(QStringLiteral("id_timeing"), keyText(key));
}

void Ttimeing_f::moveSlot() {
    const TimeingState& st = timeingState();
    // A move needs a slot taken earlier (edit key plus selected person in shared state). The
    // target is the day and expert now selected in the grids.
    if (st.edit_time_id_timeing <= 0 || st.timeing_selected_np.isEmpty() || st.timeing_selected_cp <= 0) {
        interaction().showMessage(QStringLiteral(" نوبت با دابل کلیک انتخاب نشده است "));
        return;
    }
    const QString day = currentDay();
    const QString expert = currentExpert();
    if (!interaction().askYesNo(moveQuestion(st.edit_time_id_timeing, st.timeing_selected_np, day,
                                             currentText(*m_experts, u"name_expert"))))
        return;
    // The positive return is used as a slot key and located after the reload, so the cursor
    // follows whatever key the move reports.
    const int moved = execOperation(
        3725, moveSlotParam(Login_Session(), st.edit_time_id_timeing, st.timeing_selected_cp, day, expert));
    if (moved <= 0)
        return;
    Load_Slots();
    if (hasRows(*m_slots) && m_slots->hasField(u"id_timeing"))
        m_slots->locate(QStringLiteral("id_timeing"), keyText(moved));
}

void Ttimeing_f::changeExpert() {
    if (!interaction().askYesNo(QStringLiteral("   ذخیره تغییر نام پزشک انجام شود    ? ")))
        return;
    const SlotValues slot = workingSlot();
    if (slot.id_timeing <= 0)
        return;
    // The slot as it was taken: its key and day, the expert chosen in the working row.
    TimeingState& st = timeingState();
    // `m_taken` is the slot as it was taken. For example, if key 900 on day D with expert 12 was
    // taken and the working row now has expert 15, the write updates 900 on D with expert 15. The
    // grids then return to D and expert 12.
    const int key = m_taken.id_timeing > 0 ? m_taken.id_timeing : slot.id_timeing;
    const QString day = m_taken.id_timeing > 0 ? m_taken.sdate : slot.sdate;
    const QString oldExpert = QString::number(m_taken.id_timeing > 0 ? m_taken.cp_expert : slot.cp_expert);
    st.edit_time_id_timeing = key;
    const QString text = slotUpdateParam(spParam(bookSessionValues(Login_Session())), key, slot,
                                         st.timeing_selected_cp, QString::number(slot.cp_expert), day);
    // On failure, focus returns to the start time and the slots reload. On success, `toIdle` and
    // `positionOn` do the reload, so `Load_Slots` below runs only on failure.
    if (execOperation(2336, text) < 1) {
        m_stime->setFocus();
    } else {
        toIdle();
        positionOn(day, oldExpert, key);
        return;
    }
    Load_Slots();
}

void Ttimeing_f::setDayOffOn() {
    if (!hasRows(*m_days))
        return;
    const QString day = currentDay();
    if (execOperation(2401, spParam({day, userCode()})) <= 0)
        return;
    // `m_quiet` brackets the day reload and the locate. `Load_Slots` is called only after it is
    // cleared, once, for the located day.
    m_quiet = true;
    loadDays();
    const bool found = m_days->hasField(u"daysy") && m_days->locate(QStringLiteral("daysy"), day);
    m_quiet = false;
    Load_Slots();
    // The slots are reloaded even when the day is missing from the refreshed list; the user is
    // then told.
    if (!found)
        interaction().showMessage(dayNotFoundMessage(day));
}

// ---- Lists

void Ttimeing_f::loadList(int op) {
    // A null table from `list(op)`, or a day or expert list that is not open, stops the load.
    DataSet* table = list(op);
    if (!table || !m_days->isActive() || !m_experts->isActive())
        return;
    const QString day = currentDay();
    const QString expert = currentExpert();
    if (!isBookableDay(day) || expert.isEmpty())
        return;
    const LoginSession& s = Login_Session();
    // The parameter shape depends on the operation. 3701–3704 take day, expert and user; 3705 also
    // takes the selected person; any other number (3712–3714 from `mainTabShown`) takes
    // session-prefixed day, expert and user.
    if (op >= 3701 && op <= 3704)
        openTable(*table, op, spParam({day, expert, userCode()}));
    else if (op == 3705)
        openTable(*table, op, personSlotsParam(s, day, expert, timeingState().timeing_selected_cp));
    else
        openTable(*table, op, s.withPrefix({day, expert, userCode()}));
    // Every grid registered for this operation gets translated titles and widths once its table is
    // open.
    for (const auto& [number, grid] : m_listGrids)
        if (number == op && table->isActive()) {
            grid->translateTitles();
            grid->setColumnWidths(100);
        }
    // List 3705 keeps its cursor where the open left it. The other lists start on the first row.
    if (op != 3705 && hasRows(*table))
        table->first();
}

void Ttimeing_f::listTabShown(int index) {
    // Tabs 1–4 map to operations 3701–3704, so tab 3 loads 3703. Tab 5 is the chosen person's
    // slots, captioned with their name when one is chosen.
    if (index >= 1 && index <= 4) {
        loadList(3700 + index);
    } else if (index == 5) {
        const TimeingState& st = timeingState();
        if (st.timeing_selected_cp > 0 && !st.timeing_selected_np.isEmpty())
            m_pages3->setTabText(5, personSlotsCaption(st.timeing_selected_np));
        loadList(3705);
    }
}

void Ttimeing_f::mainTabShown(int index) {
    // Tabs 1–3 map to 3712–3714, so index 2 loads 3713.
    if (index >= 1 && index <= 3)
        loadList(3711 + index);
}

void Ttimeing_f::openListSlot(int op) {
    TimeingState& st = timeingState();
    // The edit key is cleared first, so an empty list or a missing key leaves no stale edit key
    // behind.
    st.edit_time_id_timeing = 0;
    DataSet* table = list(op);
    if (!table || !hasRows(*table))
        return;
    if (!table->hasField(u"id_timeing"))
        return;
    const int key = slotCode(table->value(u"id_timeing"));
    st.edit_time_id_timeing = key;
    if (key <= 0)
        return;
    // The slot list is reopened filtered to this key within the current day and expert. The key is
    // then located, page 0 is shown, and the slot is taken into the booking row.
    openTable(*m_slots, 2331, slotListParam(Login_Session(), currentDay(), currentExpert(), keyText(key)));
    if (!hasRows(*m_slots))
        return;
    Set_DBG_timeing_Columns();
    if (m_slots->hasField(u"id_timeing"))
        m_slots->locate(QStringLiteral("id_timeing"), keyText(key));
    m_pages3->setCurrentIndex(0);
    m_slotGrid->setFocus();
    takeSlotFromGrid();
}

// ---- Reports, exports, layouts

void Ttimeing_f::printList(int listNumber, int mode) {
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("Timeing"), mode,
                 listTemplate(listNumber));
}

void Ttimeing_f::exportSlots() {
    Export_DataSet_To_Excel(*m_slots, clientConfig().programFolder, QStringLiteral("Export"),
                            QStringLiteral("_List_Timeing_"), QStringLiteral("Timeing"));
}

void Ttimeing_f::loadGridConfig() {
    const QString path = gridLayoutFilePath(QStringLiteral("timeing_f"), QStringLiteral("DBG_timeing"));
    // When no saved layout file exists, loading silently does nothing.
    if (!QFileInfo::exists(path))
        return;
    loadGridLayout(*m_slotGrid, path);
    interaction().showMessage(QStringLiteral("Load File :  ") + path + QStringLiteral(" Done "));
}

void Ttimeing_f::deleteGridConfig() {
    const QString path = gridLayoutFilePath(QStringLiteral("timeing_f"), QStringLiteral("DBG_timeing"));
    // A message appears only when a file existed and its removal succeeded.
    if (QFileInfo::exists(path) && QFile::remove(path))
        interaction().showMessage(QStringLiteral("Delete File :  ") + path + QStringLiteral(" Done "));
}

// ---- Hand-offs

void Ttimeing_f::sendSms() {
    ProgramState& state = programState();
    // A person the lookup misses must not inherit the last person's name and number.
    state.selected_cp = 0;
    state.selected_np.clear();
    state.sms_mobile.clear();
    // `cp` is read before the active check. The lookup runs only when the slot table is active and
    // `cp` is nonzero.
    const int cp = slotCode(currentText(*m_slots, u"cp"));
    if (m_slots->isActive() && cp != 0) {
        state.selected_cp = cp;
        DataSet& one = mainTables().CDS_Per_One;
        openTable(one, 2499, spParam({keyText(cp), userCode()}));
        // Name and mobile are copied only when the lookup returns exactly one row; otherwise they
        // stay cleared.
        if (one.isActive() && one.recordCount() == 1) {
            state.selected_np = currentText(one, u"np");
            state.sms_mobile = currentText(one, u"mobil");
        }
    }
    // The message text is always emptied before the send window opens.
    state.sms_text.clear();
    Show_sms_send_f();
}

void Ttimeing_f::openPersonFile() {
    const int cp = slotCode(currentText(*m_slots, u"cp"));
    // Nothing is handed on unless the slot table is active and the row has a person code above 0.
    if (!m_slots->isActive() || cp <= 0)
        return;
    programState().selected_cp = cp;
    programState().selected_np = currentText(*m_slots, u"np");
    Show_person_file_f();
}

void Ttimeing_f::showPersonNotes() {
    ProgramState& state = programState();
    // This uses the person already in program state (set when a slot is taken, a person chosen, or
    // in `sendSms`), not the grid row.
    if (state.selected_cp <= 0 || state.selected_np.isEmpty())
        return;
    state.descr_cp = state.selected_cp;
    state.descr_np = state.selected_np;
    Show_per_descr_f();
}

void Ttimeing_f::newUser() {
    const ProgramState& state = programState();
    // A new user is offered only for a person already chosen in program state, after a yes to the
    // question naming them.
    if (state.selected_cp <= 0 || state.selected_np.isEmpty())
        return;
    if (interaction().askYesNo(QStringLiteral(" کاربر جدید برای  \n\r\n\r") + state.selected_np +
                               QStringLiteral("\n\r\n\r") + QStringLiteral(" ؟  ایجاد شود ")))
        Show_new_user_f();
}

} // namespace kv

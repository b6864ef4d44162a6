// The appointment book's exchange with the national appointment service: publishing and
// withdrawing schedule blocks, statuses, appointments booked at the service, the lists of removals
// and the synchronisation run on the window's timer.
#include "appointments/appointments.h"
#include "appointments/internal/timeing_f.h"

#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <climits>

namespace kv {

namespace {

// Line separator used in every multi-line log text, message and question below; a carriage return
// follows the newline.
const QString br = QStringLiteral("\n\r");

// Every log line in these routines goes through here to Write_Prog_Log, so the log target is
// chosen in one place.
void log(const QString& text) {
    Write_Prog_Log(text);
}

// The login session's prefix is read again on every call, and withSessionPrefix and the
// select-parameter builders put it in front of each operation's values.
QString prefix() {
    return Login_Session().sessionPrefix;
}

// Reads the named column from the table's current row only, so the result depends on where the
// caller's loop has left the cursor.
QString row(const DataSet& table, const char* field) {
    return currentText(table, QString::fromLatin1(field));
}

// A routine's start or end, set apart by empty lines.
void logBanner(const QString& text) {
    log(QString());
    log(text);
    log(QString());
}

// Logs the count before a loop over the rows, so an empty or unexpected result shows in the log
// before any service call.
void logRecordCount(const DataSet& table) {
    log(QString::number(table.recordCount()) + QStringLiteral(" ") + QStringLiteral("Record found "));
}

// The block of the table's current row becomes the selected one; false when it lacks the slot or
// the tracking id.
bool selectBlockOf(const DataSet& table, const QString& id) {
    ExchangeValues& x = exchangeValues();
    x.selected_id_timeing = slotCode(id);
    x.selected_TQ_ID = row(table, "TQ_ID").trimmed();
    // Both checks must pass. A slot code of 0 or less, as for an empty id, or a blank TQ_ID leaves
    // the block unselected, although both exchange values have already been overwritten.
    return x.selected_id_timeing > 0 && !x.selected_TQ_ID.isEmpty();
}

// Fields are printed without zero padding, so a month of 3 prints as "3", not "03"; the join
// character sets the style, a space or a slash.
QString datePartsText(const DateTimeParts& p, QChar join) {
    return QString::number(p.year) + join + QString::number(p.month) + join + QString::number(p.day);
}

QString timePartsText(const DateTimeParts& p, QChar join) {
    return QString::number(p.hour) + join + QString::number(p.minute) + join + QString::number(p.second);
}

// The six date-time parts of a row's columns <prefix>_Year … <prefix>_Second.
std::optional<DateTimeParts> rowDateTime(const DataSet& table, const char* prefix) {
    // parts[i] follows the order of names, so parts[0] is the year and parts[5] the second, which
    // is the order DateTimeParts is built from at the end.
    int parts[6];
    const char* names[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    for (int i = 0; i < 6; ++i) {
        // Example: the prefix "SDT" reads the columns SDT_Year, SDT_Month and so on up to
        // SDT_Second.
        const std::optional<int> v =
            integralValue(currentText(table, QString::fromLatin1(prefix) + u'_' + QLatin1String(names[i])));
        // The first column that is missing or not an integer ends the read with nullopt, so a
        // caller never gets a partly filled value.
        if (!v)
            return std::nullopt;
        parts[i] = *v;
    }
    return DateTimeParts{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

// Clears the running flag however the run ends.
struct RunFlag {
    // The constructor sets the flag. The destructor clears it when the scope ends, including by an
    // early return or an exception.
    explicit RunFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunFlag() { m_flag = false; }
    // Holds a reference, so the flag must outlive the guard. Here the flag is a member of the
    // window.
    bool& m_flag;
};

} // namespace

// ---- Settings, handle and timer

void Ttimeing_f::Load_Sepas_Time_Config() {
    // Reads the national-service settings file into sepasSettings() and applies the tab captions
    // to m_pages3.
    logBanner(QStringLiteral("Load_Sepas_Time_Config"));
    SepasSettings& s = sepasSettings();
    // These fields are reset before the read, so a file that omits them does not keep values from
    // an earlier load; the sync interval falls back to 10 minutes.
    s.default_cs_to_create_time = 0;
    s.default_cp_expert_to_create_time = 0;
    s.default_C_Specialty_to_create_time.clear();
    s.Synchronization_Sepas_Timer = 10;
    const QString path = sepasSettingsPath();
    log(path);
    const SettingsRead read = readSepasSettings(path, s);
    // A missing file only shows its error. The tabs and everything after this point are left
    // unchanged.
    if (!read.found) {
        interaction().showMessage(read.error);
        return;
    }
    // The flags are logged before the error check, so they appear in the log even when the read
    // reports a problem.
    log(QStringLiteral("Act_Sepas_Timeing=") + flagText(s.Act_Sepas_Timeing));
    log(QStringLiteral("Act_Take_TQ_ID_After_Charting=") + flagText(s.Act_Take_TQ_ID_After_Charting));
    log(QStringLiteral("Synchronization_Sepas_Timer=") + QString::number(s.Synchronization_Sepas_Timer));
    // A file that was found but reported an error is logged and shown as an error, and the tab
    // captions are not applied.
    if (!read.error.isEmpty()) {
        log(read.error);
        interaction().showError(read.error);
        return;
    }
    // Tab 0 always shows; the others only with a caption.
    for (int i = 0; i < 6 && i < m_pages3->count(); ++i) {
        const QString caption = s.tabCaptions[i];
        // A blank caption keeps the existing text of tab 0; it never clears it.
        if (!caption.trimmed().isEmpty())
            m_pages3->setTabText(i, caption);
        if (i > 0)
            m_pages3->setTabVisible(i, !caption.trimmed().isEmpty());
    }
    log(QString());
}

void Ttimeing_f::setupSepas() {
    const SepasSettings& s = sepasSettings();
    // The chart button, the percent checkbox and the national-service menu follow
    // Act_Sepas_Timeing. Call this after buildSepasMenu, which creates the menu and the timer used
    // here.
    m_chartB->setEnabled(s.Act_Sepas_Timeing);
    m_percentCheck->setVisible(s.Act_Sepas_Timeing);
    m_sepasMenu->menuAction()->setVisible(s.Act_Sepas_Timeing);
    if (!s.Act_Sepas_Timeing) {
        // Turning the feature off stops the sync timer and leaves the service handle as it is.
        m_timerSepas->stop();
        return;
    }
    NationalService& service = nationalService();
    // The handle is unloaded before it is loaded, so each call starts from a freshly loaded one. A
    // load error is only logged, and the timer below still starts.
    service.unload(m_srv);
    const QString error = service.load(m_srv);
    if (!error.isEmpty())
        log(error);
    const int minutes = s.Synchronization_Sepas_Timer;
    // A setting of 0 or less leaves the timer as it was instead of starting it.
    if (minutes > 0) {
        // Minutes become milliseconds in 64 bits and are capped at INT_MAX because QTimer takes an
        // int. 10 minutes gives 600000 ms, and anything above 35791 minutes is capped.
        m_timerSepas->setInterval(int(std::min<qint64>(qint64(minutes) * 60000, INT_MAX)));
        m_timerSepas->start();
        log(QStringLiteral(" Timer_Sepas is Enabled "));
        // A short interval still runs; the user is only warned and shown the value.
        if (minutes < 10)
            interaction().showMessage(QStringLiteral("Synchronization_Sepas_Timer=") + QString::number(minutes) + br +
                                      QStringLiteral(" زمان به دقیقه برای برقراری ارتباط با سپاس خیلی  کوتا ه است "));
    }
}

void Ttimeing_f::buildSepasMenu() {
    // Builds the national-service submenu and the sync timer. setupSepas relies on both, so this
    // must run first.
    m_sepasMenu = m_menu->addMenu(QStringLiteral("سپاس وزارت بهداشت"));
    m_sepasMenu->setObjectName(QStringLiteral("MN_Time_Sepas_Behdasht"));
    // Each entry is created by addMenuItem under the object name given and connected to its
    // handler, with this window as the connection's context.
    auto item = [this](const char* name, const QString& text, auto slot) {
        QAction* action = addMenuItem(this, m_sepasMenu, name, text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // The removals name their reason in the picker first; no reason, no removal.
    auto pickReason = [] {
        const std::optional<CancelReason> reason = Show_timeing_cansel_f();
        // A cancelled picker or a reason code of 0 or less aborts the action. Otherwise the
        // reason's rc and name go into the shared values that withdrawSelectedBlock reads.
        if (!reason || reason->code <= 0)
            return false;
        NationalAppointmentValues& v = nationalAppointmentValues();
        v.cancel_reason_rc = reason->rc;
        v.cancel_reason_name = reason->name;
        return true;
    };
    item("MN_Take_TQ_ID_All_5507", QStringLiteral("گرفتن کلی     TQ_ID   AddProviderScheduling"), [this] {
        // Clears m_timerRun for this manual run so reportRefusedBlocks shows its message box, then
        // restores whatever value a running sync had set.
        const bool wasTimer = std::exchange(m_timerRun, false);
        Take_All_TQ_ID();
        m_timerRun = wasTimer;
    });
    item("MN_Remove_TQ_ID_All_5507", QStringLiteral(" حذف کلی   TQ_ID    RemoveProviderScheduling"), [this, pickReason] {
        // The withdrawal starts only when a reason was picked, so the service never gets an empty
        // reason from this entry.
        if (pickReason())
            Remove_All_TQ_ID();
    });
    item("MN_Take_TQ_ID_One_5507", QStringLiteral("گرفتن موردی   TQ_ID   AddProviderScheduling"),
         [this] { Take_One_TQ_ID(); });
    item("MN_Remove_TQ_ID_One_5507",
         QStringLiteral("حذف موردی   TQ_ID   RemoveProviderScheduling      لغو یا کنسل نوبت"), [this, pickReason] {
             if (!pickReason())
                 return;
             // Focus goes to the slot grid first because slotGridChosen, called inside
             // Remove_One_TQ_ID, refuses when the grid lacks focus.
             m_slotGrid->setFocus();
             Remove_One_TQ_ID();
         });
    m_sepasMenu->addSeparator();
    item("ExpireBookingTime1",
         QStringLiteral("9  وضعیت کلی سررسید زمان انقضا  Expire Booking Time   GetAppointmentStatus"), [this] {
             // Each status query is followed by the appointment query for the current day and
             // expert, so appointments booked at the service are also recorded.
             Expire_Booking_time();
             for_fix_param_behdasht_timeing_CIS_GetAppointments();
         });
    item("MN_Get_All_Status", QStringLiteral("10   وضعیت کلی    GetAppointmentStatus"), [this] {
        Take_All_Status();
        for_fix_param_behdasht_timeing_CIS_GetAppointments();
    });
    item("MN_Get_One_Status", QStringLiteral("10  وضعیت موردی   GetAppointmentStatus"), [this] {
        Take_One_Status();
        for_fix_param_behdasht_timeing_CIS_GetAppointments();
    });
    item("MN_GetAppointments", QStringLiteral("11  وضعیت با محدوده تاریخ GetAppointments      لیست اشخاص"), [this] {
        // After the ranged query the slot list is reloaded, so the appointments recorded through
        // 5519 become visible.
        behdasht_timeing_CIS_GetAppointments();
        Load_Slots();
    });
    item("N121", QStringLiteral("12  توسط شخص کیوسک Kiosk"), [] {});
    item("N131", QStringLiteral("13  توسط شخص کیوسک Kiosk"), [] {});
    item("N141",
         QStringLiteral("14   لغو برنامه زمانی پزشکان با قابلیت  انتخاب علت لغو     RemoveProviderScheduling"),
         [this] { Remove_All_TQ_ID_With_Select_Reason(); });
    item("N151", QStringLiteral("15   دریافت فهرست  نوبت های لغو شده توسط بیمار   GetRemovedAppointmentList"),
         [this] { behdasht_timeing_CIS_GetRemovedAppointmentList(); });
    item("N161", QStringLiteral("16  دریافت فهرست نوبت های لغو شده توسط پزشک   GetRemovedProviderSchedulingList"),
         [this] { behdasht_timeing_CIS_GetRemovedProviderSchedulingList(); });
    item("N171", QStringLiteral("17  ارسال وضعبت نوبت بر اساس کدینگ     SetAppointmentStatus"), [this] {
        // The status to send comes from the c_status and n_status values of m_ui;
        // behdasht_timeing_CIS_SetAppointmentStatus falls back to defaultSentStatus when they are
        // empty.
        NationalAppointmentValues& v = nationalAppointmentValues();
        v.national_status_code = currentText(*m_ui, u"c_status");
        v.national_status_name = currentText(*m_ui, u"n_status");
        behdasht_timeing_CIS_SetAppointmentStatus();
        Load_Slots();
    });
    item("N181", QStringLiteral("18 دریافت وضعیت نوبت  بر اساس کدینگ    GetAppointmentStatus"),
         [this] { Take_One_Status(); });
    // true marks a start from the menu: the run skips the allowance check and its messages are
    // shown to the user.
    item("N191", QStringLiteral("19  Sync بعد از اتصال"), [this] { Sync_All_Procedure_For_Sepas(true); });
    item("N201", QStringLiteral(" 20  sms in triger"), [] {});
    item("N211", QStringLiteral("21 act log"), [] {});
    // The menu stays hidden until setupSepas shows it when the feature is switched on.
    m_sepasMenu->menuAction()->setVisible(false);

    m_timerSepas = new QTimer(this);
    m_timerSepas->setObjectName(QStringLiteral("Timer_Sepas"));
    // Ten minutes until setupSepas applies the configured interval. The timer is not started here.
    m_timerSepas->setInterval(600000);
    // Each tick starts a timer-driven run, which checks with the database whether syncing is
    // allowed.
    connect(m_timerSepas, &QTimer::timeout, this, [this] { Sync_All_Procedure_For_Sepas(false); });
}

// ---- Helpers of the routines

bool Ttimeing_f::slotGridChosen() {
    // Grid focus is taken as the sign that a slot was picked. Otherwise the user is told, page 0
    // of m_pages3 and the grid are brought forward, and the caller must stop.
    if (m_slotGrid->hasFocus())
        return true;
    interaction().showMessage(QStringLiteral(" لطفا روی لیست نوبت ها باشید و یک نوبت انتخاب شود "));
    m_pages3->setCurrentIndex(0);
    m_slotGrid->setFocus();
    return false;
}

bool Ttimeing_f::settingsTabShowing(bool needsService, bool needsReason) {
    // When the settings tab is not current, it is brought forward with focus on the expert edit
    // and false is returned; the user must start the action again.
    if (m_pages1->currentWidget() != m_settingsTab) {
        interaction().showMessage(QStringLiteral("  لطفا پارامتر های مربوطه انتخاب شود  "));
        m_pages1->setCurrentWidget(m_settingsTab);
        m_createExpertEdit->setFocus();
        return false;
    }
    // The checks run in order (expert, service, reason), and only the first one that fails gets
    // its message and the focus.
    const struct {
        bool needed;
        QLineEdit* edit;
        QString message;
    } required[] = {
        {needsService, m_createExpertEdit, QStringLiteral(" لطفا پزشک انتخاب شود  ")},
        {needsService, m_createServiceEdit, QStringLiteral(" لطفا سرویس انتخاب شود  ")},
        {needsReason, m_createReasonEdit, QStringLiteral("  لطفا علت حذف مشخص شود  ")},
    };
    for (const auto& r : required) {
        // The codes are numbers: an empty edit or 0 chooses nothing.
        if (r.needed && slotCode(r.edit->text().trimmed()) <= 0) {
            interaction().showMessage(r.message);
            r.edit->setFocus();
            return false;
        }
    }
    // With both flags false, the only requirement is that the settings tab is current.
    return true;
}

void Ttimeing_f::reportRefusedBlocks() {
    // m_refusedBlocks is filled by behdasht_timeing_CIS_AddProviderScheduling when storing a TQ_ID
    // changed no row. An empty list reports nothing.
    if (m_refusedBlocks.isEmpty())
        return;
    const QString text = QStringLiteral(" شناسه سپاس (TQ_ID) این نوبت ها در سرور ثبت نشد : ") + br +
                         m_refusedBlocks.join(br);
    log(text);
    // During a timer run the list goes only to the log, so no message box holds up the run.
    if (!m_timerRun)
        interaction().showMessage(text);
    // The list is cleared after reporting, so the next publishing run starts empty.
    m_refusedBlocks.clear();
}

// ---- Publishing schedule blocks

void Ttimeing_f::behdasht_timeing_CIS_AddProviderScheduling() {
    // Sends the current m_5506 row as one schedule block. The caller positions the cursor, and
    // fills the table through 5507.
    const SepasSettings& s = sepasSettings();
    const DataSet& t = *m_5506;
    const QString id = row(t, "id_timeing");
    const auto start = parseDateTime(row(t, "SDate"), row(t, "STime"));
    const auto bookingStart = parseDateTime(row(t, "BSDate"), row(t, "BSTime"));
    const auto bookingExpiry = parseDateTime(row(t, "BEDate"), row(t, "BETime"));
    const auto duration = integralValue(row(t, "DPP"));
    const auto queue = integralValue(row(t, "QN"));
    // One malformed row must not end the whole run: it is named in the log and left.
    if (!start || !bookingStart || !bookingExpiry || !duration || !queue) {
        log(QStringLiteral("bad date, time, DPP or QN: row skipped, id_timeing=") + id);
        return;
    }
    // The start is logged with spaces between its parts, and the booking window with slashes and
    // colons.
    log(QStringLiteral("StartDate  :  ") + datePartsText(*start, u' '));
    log(QStringLiteral("StartTime  :  ") + timePartsText(*start, u' '));
    log(QStringLiteral("BookingStartDate  :  ") + datePartsText(*bookingStart, u'/'));
    log(QStringLiteral("BookingStartTime  :  ") + timePartsText(*bookingStart, u':'));
    log(QStringLiteral("BookingExpiryDate  :  ") + datePartsText(*bookingExpiry, u'/'));
    log(QStringLiteral("BookingExpiryTime  :  ") + timePartsText(*bookingExpiry, u':'));
    log(QStringLiteral("send server CIS_AddProviderScheduling ..."));
    Held<RHealthcareProviderVO> provider;
    setProvider(*provider, t);
    Held<RHealthOrganizationUnitVO> unit;
    setFacilityUnit(*unit, s);
    Held<RDO_DATE_TIME> startTime, bookingStartTime, bookingExpiryTime;
    setDateTime(*startTime, *start);
    setDateTime(*bookingStartTime, *bookingStart);
    setDateTime(*bookingExpiryTime, *bookingExpiry);
    Held<RDO_CODED_TEXT> service, quota;
    setCodedText(*service, row(t, "cs"), QStringLiteral("RVU3"), row(t, "ns"));
    setCodedText(*quota, row(t, "Quota_C"), QStringLiteral("HQS"), row(t, "Quota_N"));
    QString answer;
    // Duration and queue number go to the service as parsed integers, and LID as plain text.
    const QString error = nationalService().addProviderScheduling(m_srv, *provider, *unit, *startTime, *duration,
                                                                  *queue, *service, *quota, row(t, "LID"),
                                                                  *bookingStartTime, *bookingExpiryTime, answer);
    // On a service error, the error and two hint lines are logged and the routine returns. Nothing
    // is stored and the block is not added to m_refusedBlocks.
    if (!error.isEmpty()) {
        log(error);
        log(QStringLiteral(" کلیه تاریخ ها از روز اینده باشد "));
        log(QStringLiteral("  بیش از یک هفته نباشد "));
        return;
    }
    log(answer);
    // The answer becomes the selected TQ_ID before it is checked, whatever form it has.
    exchangeValues().selected_TQ_ID = answer;
    log(QStringLiteral("check for update time"));
    // Only an answer that isTrackingAnswer accepts for this slot code is written back.
    if (!isTrackingAnswer(answer, slotCode(id)))
        return;
    // Operation 5504 stores the answer against the block's id_timeing. When it changes no row, the
    // id is kept for reportRefusedBlocks.
    if (execOperation(5504, withSessionPrefix(prefix(), {id, answer})) > 0) {
        log(QStringLiteral("update id_timeing=") + id);
    } else {
        log(QStringLiteral("not update id_timeing=") + id);
        m_refusedBlocks << id;
    }
    log(answer);
}

// Sends every row the caller loaded into m_5506 and then reports refusals; driver only names the
// caller in the log.
void Ttimeing_f::publishRows(const QString& driver) {
    if (hasRows(*m_5506)) {
        logRecordCount(*m_5506);
        // The loop moves the shared cursor of m_5506, which is the row
        // behdasht_timeing_CIS_AddProviderScheduling reads.
        for (m_5506->first(); !m_5506->eof(); m_5506->next()) {
            log(QStringLiteral("Take_TQ_ID  for id_timeing=") + row(*m_5506, "id_timeing"));
            behdasht_timeing_CIS_AddProviderScheduling();
        }
    } else {
        log(QStringLiteral("No Record from  5507 "));
    }
    log(QStringLiteral("End  ") + driver);
    reportRefusedBlocks();
}

void Ttimeing_f::Take_All_TQ_ID() {
    log(QStringLiteral("Begin  Take_All_TQ_ID"));
    log(QString());
    // Cleared first, so the refusal report covers only this run.
    m_refusedBlocks.clear();
    log(QStringLiteral("  Select 5507 in  CDS_5506 "));
    // Passes "0" in the place where Take_One_TQ_ID passes the id of a single block.
    openTable(*m_5506, 5507, fixedSelectParam(prefix(), QStringLiteral("0")));
    publishRows(QStringLiteral("Take_All_TQ_ID"));
}

void Ttimeing_f::Take_One_TQ_ID() {
    log(QStringLiteral("Begin  Take_One_TQ_ID"));
    ExchangeValues& x = exchangeValues();
    // Reset first, so an early return leaves no stale block selected.
    x.selected_id_timeing = 0;
    if (!slotGridChosen())
        return;
    // With an empty slot list the key stays 0, and the run ends with the message below.
    if (hasRows(*m_slots))
        x.selected_id_timeing = currentSlotKey(*m_slots);
    if (x.selected_id_timeing <= 0) {
        interaction().showMessage(QStringLiteral(" هیچ نوبت هی انتخاب نشده است "));
        return;
    }
    m_refusedBlocks.clear();
    openTable(*m_5506, 5507, fixedSelectParam(prefix(), QString::number(x.selected_id_timeing)));
    publishRows(QStringLiteral("Take_One_TQ_ID"));
    // The slot list is not reloaded here, so the user is asked to refresh it.
    interaction().showMessage(QStringLiteral(" انجام شد - لطفا رفرش نمایید "));
}

// ---- Withdrawing schedule blocks

QString Ttimeing_f::withdrawSelectedBlock(const QString& routine, Coded& reason) {
    // Asks the service to remove the block in selected_TQ_ID. It returns empty text only when the
    // block was removed, and fills reason with the code sent so callers can record it.
    const ExchangeValues& x = exchangeValues();
    const NationalAppointmentValues& v = nationalAppointmentValues();
    log(QStringLiteral(" "));
    log(routine);
    log(QStringLiteral("TrackingQueueID = ") + x.selected_TQ_ID);
    // Uses the reason stored by the picker or by the queue row, and falls back to
    // scheduleRemovalReason through reasonOrDefault when none is stored.
    reason = reasonOrDefault(v.cancel_reason_rc, v.cancel_reason_name, scheduleRemovalReason);
    log(QStringLiteral("Reason"));
    log(reason.code);
    log(reason.terminology);
    log(reason.value);
    log(QStringLiteral("send server  CIS_RemoveProviderScheduling  ... "));
    Held<RDO_CODED_TEXT> coded;
    setCodedText(*coded, reason.code, reason.terminology, reason.value);
    bool removed = false;
    const QString error = nationalService().removeProviderScheduling(m_srv, x.selected_TQ_ID, *coded, removed);
    // A "no" without a reason is a failure too: the block is still published.
    if (error.isEmpty() && !removed)
        return QStringLiteral("Remove Result = False");
    return error;
}

void Ttimeing_f::recordThenReload(int op, const QStringList& values) {
    // Runs the operation with the prefixed values, and reloads the slot list only when at least
    // one row changed.
    if (execOperation(op, withSessionPrefix(prefix(), values)) > 0) {
        log(QStringLiteral("OK update DB"));
        Load_Slots();
    } else {
        log(QStringLiteral("NOK update DB"));
    }
}

bool Ttimeing_f::behdasht_timeing_CIS_RemoveProviderScheduling() {
    // Withdraws the selected block and records the result. It returns true only when the service
    // removed the block.
    const ExchangeValues& x = exchangeValues();
    Coded reason;
    const QString error =
        withdrawSelectedBlock(QStringLiteral("behdasht_timeing_CIS_RemoveProviderScheduling"), reason);
    const QString id = QString::number(x.selected_id_timeing);
    // A refused withdrawal is queued for the synchronisation run.
    if (!error.isEmpty()) {
        log(QStringLiteral("Error Result = ") + error);
        // Operation 5520 gets seven values: "111", the id, the patient's national id, the TQ_ID,
        // an empty field, the reason code and the routine name. 5528 later receives the same
        // values after a successful retry.
        const bool queued = execOperation(5520, withSessionPrefix(prefix(), {QStringLiteral("111"), id, x.patient_nid,
                                                                             x.selected_TQ_ID, QString(), reason.code,
                                                                             QStringLiteral("RemoveProviderScheduling")})) > 0;
        log(queued ? QStringLiteral("OK send sepas in sync") : QStringLiteral("NOK send sepas in sync"));
        log(QStringLiteral("update update with 5508 ..."));
    } else {
        log(QStringLiteral("Remove Result = True"));
        log(QStringLiteral(" update record   _5508_timeing_update_remove_TQ_ID_gov"));
    }
    // 5508 runs in both branches, so the local record takes the TQ_ID and reason code even when
    // the service refused.
    recordThenReload(5508, {id, x.selected_TQ_ID, reason.code});
    return error.isEmpty();
}

void Ttimeing_f::behdasht_timeing_CIS_RemoveProviderScheduling_in_sync() {
    // Retries one queued withdrawal. Remove_All_TQ_ID_In_Sync selects the block and sets its
    // reason before each call.
    const ExchangeValues& x = exchangeValues();
    Coded reason;
    const QString error =
        withdrawSelectedBlock(QStringLiteral("behdasht_timeing_CIS_RemoveProviderScheduling_in_sync"), reason);
    // The queue entry stays for the next run until the service says yes.
    if (!error.isEmpty()) {
        log(QStringLiteral("Error Result = ") + error);
        return;
    }
    log(QStringLiteral("Remove Result = True"));
    log(QStringLiteral(" update record   _5528_timeing_sepas_for_sync_update_gov"));
    // 5528 gets the same seven values that 5520 wrote when it queued the entry.
    recordThenReload(5528, {QStringLiteral("111"), QString::number(x.selected_id_timeing), x.patient_nid,
                            x.selected_TQ_ID, QString(), reason.code, QStringLiteral("RemoveProviderScheduling")});
}

void Ttimeing_f::Remove_One_TQ_ID() {
    log(QStringLiteral("Begin  Remove_One_TQ_ID"));
    ExchangeValues& x = exchangeValues();
    // Both parts of the selection are cleared, so a refused choice keeps nothing from before.
    x.selected_TQ_ID.clear();
    x.selected_id_timeing = 0;
    if (!slotGridChosen())
        return;
    const int id = hasRows(*m_slots) ? currentSlotKey(*m_slots) : 0;
    const QString tq = row(*m_slots, "TQ_ID").trimmed();
    // A slot with no TQ_ID is refused in the same way as no slot at all.
    if (id <= 0 || tq.isEmpty()) {
        interaction().showMessage(QStringLiteral(" هیچ نوبت هی انتخاب نشده است "));
        return;
    }
    x.selected_id_timeing = id;
    x.selected_TQ_ID = tq;
    // The reason was set by the menu's picker before this call.
    behdasht_timeing_CIS_RemoveProviderScheduling();
    log(QStringLiteral("End  Remove_One_TQ_ID"));
}

void Ttimeing_f::Remove_All_TQ_ID() {
    logBanner(QStringLiteral("Begin  Remove_All_TQ_ID"));
    log(QStringLiteral("SELECT 5509 IN  CDS_5506 "));
    // 5509 loads the blocks to withdraw. Each one uses the single reason picked in the menu, and
    // rows without a slot code or TQ_ID are only logged.
    openTable(*m_5506, 5509, fixedSelectParam(prefix(), QStringLiteral("0")));
    if (hasRows(*m_5506)) {
        logRecordCount(*m_5506);
        for (m_5506->first(); !m_5506->eof(); m_5506->next()) {
            const QString id = row(*m_5506, "id_timeing");
            log(QStringLiteral("loop Take_TQ_ID  for id_timeing=") + id);
            if (selectBlockOf(*m_5506, id))
                behdasht_timeing_CIS_RemoveProviderScheduling();
            else
                log(QStringLiteral("NOK ... loop "));
        }
    } else {
        log(QStringLiteral("No Record from  5507 "));
    }
    logBanner(QStringLiteral("End  Remove_All_TQ_ID"));
    interaction().showMessage(QStringLiteral(" انجام شد - لطفا رفرش نمایید "));
}

void Ttimeing_f::Remove_All_TQ_ID_In_Sync() {
    logBanner(QStringLiteral("Begin  Remove_All_TQ_ID_In_Sync"));
    log(QStringLiteral("SELECT 5527 IN  CDS_5506 "));
    // 5527 loads the queued withdrawals, which 5520 wrote when the service refused a removal.
    openTable(*m_5506, 5527, fixedSelectParam(prefix(), QStringLiteral("0")));
    NationalAppointmentValues& v = nationalAppointmentValues();
    if (hasRows(*m_5506)) {
        for (m_5506->first(); !m_5506->eof(); m_5506->next()) {
            const QString id = row(*m_5506, "id_timeing");
            log(QString());
            log(QStringLiteral("loop Remove_TQ_ID  for id_timeing=") + id);
            const bool selected = selectBlockOf(*m_5506, id);
            // Each row's own reason is set before the withdrawal, so each retry sends the reason
            // it was queued with; the values are set even for rows that fail selection.
            v.cancel_reason_rc = row(*m_5506, "C_Reason_Remove");
            v.cancel_reason_name = row(*m_5506, "N_Reason_Remove");
            if (selected)
                behdasht_timeing_CIS_RemoveProviderScheduling_in_sync();
            else
                log(QStringLiteral("NOK ... loop "));
        }
    } else {
        log(QStringLiteral("No Record from  5507 "));
    }
    logBanner(QStringLiteral("End  Remove_All_TQ_ID_In_Sync"));
}

void Ttimeing_f::Remove_All_TQ_ID_With_Select_Reason() {
    logBanner(QStringLiteral("Begin  Remove_All_TQ_ID_With_Select_Reason"));
    // Needs the settings tab and a reason code, but no expert or service.
    if (!settingsTabShowing(false, true))
        return;
    const ChartCriteria c = chartCriteriaOf(*m_create);
    log(QStringLiteral("SELECT 5514 IN  CDS_5506 "));
    // 5514 selects the blocks that match the chart criteria on m_create.
    openTable(*m_5506, 5514, reasonSelectParam(prefix(), c));
    NationalAppointmentValues& v = nationalAppointmentValues();
    if (!hasRows(*m_5506)) {
        log(QStringLiteral("No Record from  5514 "));
    } else {
        logRecordCount(*m_5506);
        for (m_5506->first(); !m_5506->eof(); m_5506->next()) {
            const QString id = row(*m_5506, "id_timeing");
            log(QStringLiteral("loop Remove_TQ_ID  for id_timeing=") + id);
            const bool selected = selectBlockOf(*m_5506, id);
            // The reason table must be open, have a c_combo field and hold the chosen code.
            // Otherwise the whole run stops at this row with a message and no end banner, and
            // blocks already withdrawn stay withdrawn.
            if (!m_reasonRemove401->isActive() || !m_reasonRemove401->hasField(u"c_combo") ||
                !m_reasonRemove401->locate(QStringLiteral("c_combo"), c.C_Reason_Remove, DataSet::CaseInsensitive)) {
                interaction().showMessage(QStringLiteral(" خطا در انتخاب  علت حذف "));
                return;
            }
            v.cancel_reason_rc = row(*m_reasonRemove401, "rc");
            v.cancel_reason_name = row(*m_reasonRemove401, "n_combo");
            if (selected) {
                log(QStringLiteral("check Status ... "));
                // Cleared before the read so that an earlier value of "1" cannot carry over. Only
                // status code "1" lets the block be withdrawn.
                v.national_status_code.clear();
                readNationalAppointmentStatus(m_srv);
                if (v.national_status_code == QLatin1String("1"))
                    behdasht_timeing_CIS_RemoveProviderScheduling();
                else
                    log(QStringLiteral("NOK Status For RemoveProviderScheduling "));
            } else {
                log(QStringLiteral("NOK ... loop "));
            }
        }
    }
    logBanner(QStringLiteral("End  Remove_All_TQ_ID_With_Select_Reason"));
    interaction().showMessage(QStringLiteral(" انجام شد - لطفا رفرش نمایید "));
}

// ---- Statuses

void Ttimeing_f::readStatusesOfRows() {
    // Asks the service for the status of each m_5506 row through readNationalAppointmentStatus,
    // which reads the shared selection set here, then reloads the slot list.
    ExchangeValues& x = exchangeValues();
    for (m_5506->first(); !m_5506->eof(); m_5506->next()) {
        const QString id = row(*m_5506, "id_timeing");
        log(QStringLiteral("Take_Status  for id_timeing=") + id);
        x.selected_TQ_ID = row(*m_5506, "TQ_ID");
        x.selected_id_timeing = slotCode(id);
        // A row without TQ_ID is not queried, but its TQ_ID and id still replace the shared
        // selection.
        if (!x.selected_TQ_ID.trimmed().isEmpty())
            readNationalAppointmentStatus(m_srv);
    }
    Load_Slots();
}

void Ttimeing_f::Take_All_Status() {
    log(QStringLiteral("BEGIN Take_All_Status"));
    log(QStringLiteral(" Select  5512  in 5506 "));
    // 5512 with "0" loads the blocks whose status is read.
    openTable(*m_5506, 5512, fixedSelectParam(prefix(), QStringLiteral("0")));
    if (hasRows(*m_5506)) {
        logRecordCount(*m_5506);
        readStatusesOfRows();
    } else {
        log(QStringLiteral("No Record from  5512 "));
    }
    log(QStringLiteral("END Take_All_Status"));
    log(QString());
    Load_Slots();
}

void Ttimeing_f::Take_One_Status() {
    log(QStringLiteral("BEGIN  Take_One_Status"));
    ExchangeValues& x = exchangeValues();
    x.selected_id_timeing = 0;
    if (!slotGridChosen())
        return;
    const int id = hasRows(*m_slots) ? currentSlotKey(*m_slots) : 0;
    if (id <= 0) {
        interaction().showMessage(QStringLiteral(" هیچ نوبت هی انتخاب نشده است "));
        return;
    }
    x.selected_id_timeing = id;
    // The block's id in place of "0" narrows 5512 to that block. Every returned row is still
    // queried.
    openTable(*m_5506, 5512, fixedSelectParam(prefix(), QString::number(id)));
    if (!hasRows(*m_5506)) {
        log(QStringLiteral("No Record from  5512 "));
        return;
    }
    for (m_5506->first(); !m_5506->eof(); m_5506->next()) {
        log(QStringLiteral("Take_Status  for id_timeing=") + row(*m_5506, "id_timeing"));
        x.selected_TQ_ID = row(*m_5506, "TQ_ID");
        if (!x.selected_TQ_ID.trimmed().isEmpty())
            readNationalAppointmentStatus(m_srv);
    }
    Load_Slots();
}

void Ttimeing_f::Expire_Booking_time() {
    log(QStringLiteral("BEGIN Expire_Booking_time  Status "));
    log(QStringLiteral("  Select 5510  in CDS_5506 "));
    // 5510 loads a different set of blocks for the same status loop as Take_All_Status.
    openTable(*m_5506, 5510, fixedSelectParam(prefix(), QStringLiteral("0")));
    if (hasRows(*m_5506)) {
        log(QStringLiteral("    ") + QString::number(m_5506->recordCount()) + QStringLiteral("    ") +
            QStringLiteral(" Record found "));
        readStatusesOfRows();
    } else {
        log(QStringLiteral("No Record from  5510 "));
    }
    log(QStringLiteral("END Expire_Booking_time  Status"));
}

void Ttimeing_f::behdasht_timeing_CIS_SetAppointmentStatus() {
    log(QStringLiteral("Begin  behdasht_timeing_CIS_SetAppointmentStatus"));
    log(QStringLiteral("Define Status First "));
    ExchangeValues& x = exchangeValues();
    // The TQ_ID of the current slot. An empty list, or text of four characters or fewer, counts as
    // no block chosen.
    const QString tq = row(*m_slots, "TQ_ID");
    if (!hasRows(*m_slots) || tq.size() <= 4) {
        interaction().showMessage(QStringLiteral(" یک رکورد داری تی کیو ای دی باید انتخاب شود "));
        return;
    }
    x.selected_TQ_ID = tq;
    const NationalAppointmentValues& v = nationalAppointmentValues();
    log(QStringLiteral("TrackingQueueID : ") + tq);
    // Uses the status code and name held in the shared values, or defaultSentStatus when they are
    // empty.
    const Coded status = reasonOrDefault(v.national_status_code, v.national_status_name, defaultSentStatus);
    log(QStringLiteral("Status"));
    log(status.code);
    log(status.terminology);
    log(status.value);
    const QString question = QStringLiteral(" ارسال وضعبت نوبت  ") + br + br + status.code + br + br + status.value +
                             br + br + QStringLiteral(" برای ") + br + br + tq + br + br;
    // The user confirms the status and TQ_ID. Answering no ends the routine without sending
    // anything.
    if (!interaction().askYesNo(question))
        return;
    log(QStringLiteral(" Send Server  SetAppointmentStatus ...."));
    Held<RDO_CODED_TEXT> coded;
    setCodedText(*coded, status.code, status.terminology, status.value);
    bool accepted = false;
    const QString error = nationalService().setAppointmentStatus(m_srv, tq, *coded, accepted);
    if (!error.isEmpty()) {
        log(error);
        interaction().showMessage(error);
        return;
    }
    log(QStringLiteral(" SetAppointmentStatus Result : ") + (accepted ? QStringLiteral("True") : QStringLiteral("False")));
    // The service kept the old status: nothing is recorded, and the user is told.
    if (!accepted) {
        interaction().showMessage(QStringLiteral(" سرویس سپاس وضعیت نوبت را نپذیرفت  SetAppointmentStatus Result : False "));
        return;
    }
    log(QStringLiteral(" update DB ..."));
    const QString id = row(*m_slots, "id_timeing");
    // 2356 stores the status locally. On success the grid's current row is updated in place, and
    // columns the grid lacks are skipped.
    if (execOperation(2356, withSessionPrefix(prefix(), {id, status.code})) > 0) {
        const int current = m_slots->currentRow();
        for (const auto& [field, value] : {std::pair{u"c_status", status.code}, std::pair{u"n_status", status.value}})
            if (m_slots->hasField(field) && current >= 0)
                m_slots->setValueAt(current, m_slots->fieldIndex(field), value);
        log(QStringLiteral(" update DB OK "));
    }
    log(QStringLiteral("End  behdasht_timeing_CIS_SetAppointmentStatus"));
    log(QString());
}

// ---- Appointments booked at the service

void Ttimeing_f::recordAppointments(const RPersonAppointmentVOArray& list, bool interactive) {
    // The count is capped at MAXLEN, so list.Data is never read past that many entries.
    const int count = std::min<int>(list.Count, MAXLEN);
    log((interactive ? QStringLiteral("Result Count=") : QStringLiteral("Result person  Count=")) +
        QString::number(count));
    // An empty result is shown to the user only in the interactive case.
    if (count == 0) {
        if (interactive)
            interaction().showMessage(QStringLiteral(" هیچ  رکوردی دریافت نشد  "));
        return;
    }
    QString summary;
    for (int i = 0; i < count; ++i) {
        const RPersonAppointmentVO& a = list.Data[i];
        // Only appointments that appointmentQualifies accepts are stored through 5519. The others
        // are logged but still added to the summary.
        if (appointmentQualifies(a))
            execOperation(5519, withSessionPrefix(prefix(), appointmentValues(a)));
        else
            log(QStringLiteral(" not valid  Person.Nationalcode or  TrackingQeueID  "));
        summary += appointmentSummary(a);
        // In the non-interactive case the growing summary is logged after each appointment, so
        // later lines repeat the earlier ones.
        if (!interactive)
            log(summary);
    }
    if (interactive)
        interaction().showMessage(summary);
}

namespace {

// The appointment query's records from the current 5506 row; false (logged) for a malformed row.
bool queryRecords(const DataSet& t, const SepasSettings& s, RHealthcareProviderVO& provider,
                  RHealthOrganizationUnitVO& unit, RDO_DATE_TIME& start, RDO_DATE_TIME& end, RDO_CODED_TEXT& service) {
    // The range comes from the SDT_* and EDT_* columns. A row with any bad part is skipped before
    // any record is filled.
    const auto from = rowDateTime(t, "SDT");
    const auto to = rowDateTime(t, "EDT");
    if (!from || !to) {
        log(QStringLiteral("bad date or time: row skipped, id_timeing=") + row(t, "id_timeing"));
        return false;
    }
    setProvider(provider, t);
    log(kvQString(provider.LastName));
    log(kvQString(provider.Specialty.Value));
    setFacilityUnit(unit, s);
    log(kvQString(unit.Address));
    setDateTime(start, *from);
    setDateTime(end, *to);
    log(datePartsText(*from, u'/'));
    log(datePartsText(*to, u'/'));
    // The service uses the "RVU3" terminology, as when a block is published.
    setCodedText(service, row(t, "cs"), QStringLiteral("RVU3"), row(t, "ns"));
    log(row(t, "cs"));
    log(row(t, "ns"));
    log(QStringLiteral("Send server  CIS_GetAppointments ..."));
    return true;
}

} // namespace

void Ttimeing_f::behdasht_timeing_CIS_GetAppointments() {
    logBanner(QStringLiteral("Begin CIS_GetAppointments "));
    // Needs the settings tab with both an expert and a service chosen.
    if (!settingsTabShowing(true, false))
        return;
    log(QStringLiteral(" Select 5513 with CDS_5506 "));
    openTable(*m_5506, 5513, chartSelectParam(prefix(), QStringLiteral("0"), chartCriteriaOf(*m_create),
                                              Build_Time_c_kind_Percentage()));
    // Exactly one selected row is required. Zero rows or several rows both get the no-data
    // message.
    if (!m_5506->isActive() || m_5506->recordCount() != 1) {
        interaction().showMessage(QStringLiteral(" عدم وجود دیتا "));
        return;
    }
    Held<RHealthcareProviderVO> provider;
    Held<RHealthOrganizationUnitVO> unit;
    Held<RDO_DATE_TIME> start, end;
    Held<RDO_CODED_TEXT> service;
    if (!queryRecords(*m_5506, sepasSettings(), *provider, *unit, *start, *end, *service))
        return;
    Held<RPersonAppointmentVOArray> list;
    const QString error = nationalService().getAppointments(m_srv, *unit, *provider, *start, *end, *service, *list);
    if (!error.isEmpty())
        interaction().showMessage(error);
    else
        recordAppointments(*list, true);
    logBanner(QStringLiteral("End CIS_GetAppointments "));
}

void Ttimeing_f::for_fix_param_behdasht_timeing_CIS_GetAppointments() {
    logBanner(QStringLiteral("Begin for_fix_param_behdasht_timeing_CIS_GetAppointments "));
    // Works without the settings tab, taking the expert and day from the window.
    const QString expert = currentExpert();
    log(QStringLiteral(" Select 5529 with CDS_5506 "));
    openTable(*m_5506, 5529, dayExpertSelectParam(prefix(), currentDay(), expert, chartCriteriaOf(*m_create),
                                                  Build_Time_c_kind_Percentage()));
    log(QStringLiteral(" check  sepas_taken_time_with_no_person_name "));
    // 5532 must return exactly 1 for the queries to run, even when 5529 returned rows.
    const bool taken = execOperation(5532, withSessionPrefix(prefix(), {expert})) == 1;
    log(QStringLiteral("sepas_taken_time_with_no_person_name=") + flagText(taken));
    // When the table is inactive, everything is skipped, including the no-record log line.
    if (m_5506->isActive()) {
        if (hasRows(*m_5506) && taken) {
            log(QStringLiteral("OK run  GetAppointments ... "));
            // Every selected block is asked for, not only the last one the load left current.
            for (m_5506->first(); !m_5506->eof(); m_5506->next()) {
                Held<RHealthcareProviderVO> provider;
                Held<RHealthOrganizationUnitVO> unit;
                Held<RDO_DATE_TIME> start, end;
                Held<RDO_CODED_TEXT> service;
                if (!queryRecords(*m_5506, sepasSettings(), *provider, *unit, *start, *end, *service))
                    continue;
                Held<RPersonAppointmentVOArray> list;
                const QString error =
                    nationalService().getAppointments(m_srv, *unit, *provider, *start, *end, *service, *list);
                if (!error.isEmpty()) {
                    log(QString());
                    log(error);
                    log(QString());
                    continue;
                }
                recordAppointments(*list, false);
            }
        } else {
            log(QStringLiteral("No Record in 5529 "));
        }
    }
    logBanner(QStringLiteral("End for_fix_param_behdasht_timeing_CIS_GetAppointments "));
}

// ---- Lists of removals

bool Ttimeing_f::askRemovedRange(const QString& title, RDO_DATE_TIME& start, RDO_DATE_TIME& end) {
    // The range comes from the chart criteria on m_create. It is shown for confirmation before
    // parsing, so a malformed range is reported only after the user agrees.
    const ChartCriteria c = chartCriteriaOf(*m_create);
    const QString question = title + br + br + QStringLiteral("محدوده تاریخ") + br + c.from_date + br + c.to_date +
                             br + br + QStringLiteral("محدوده زمان") + br + c.from_time + br + c.to_time + br + br;
    if (!interaction().askYesNo(question))
        return false;
    const auto from = parseDateTime(c.from_date, c.from_time);
    const auto to = parseDateTime(c.to_date, c.to_time);
    if (!from || !to) {
        interaction().showMessage(QStringLiteral(" محدوده تاریخ یا زمان درست نیست "));
        return false;
    }
    // Both ends are set only after both parse, so the caller never gets a half-filled range.
    setDateTime(start, *from);
    setDateTime(end, *to);
    log(QStringLiteral("StartDateTime  :  ") + datePartsText(*from, u'/') + u' ' + timePartsText(*from, u':'));
    log(QStringLiteral("EndDateTime  :  ") + datePartsText(*to, u'/') + u' ' + timePartsText(*to, u':'));
    return true;
}

void Ttimeing_f::behdasht_timeing_CIS_GetRemovedAppointmentList() {
    Held<RDO_DATE_TIME> start, end;
    if (!askRemovedRange(QStringLiteral(" دریافت فهرست نوبت های لغو شده توسط بیمار "), *start, *end))
        return;
    log(QStringLiteral("Send To Server  CIS_GetRemovedAppointmentList ...."));
    QString list;
    // The list comes back as text and is only logged and shown. Nothing is stored.
    const QString error = nationalService().getRemovedAppointmentList(m_srv, *start, *end, list);
    if (!error.isEmpty()) {
        log(error);
        interaction().showMessage(error);
    } else {
        log(QStringLiteral("GetRemovedAppointmentList Result : "));
        log(list);
        interaction().showMessage(QStringLiteral(" نتیجه دریافت بروز خواهد شد \n\rGetRemovedAppointmentList Result \n\r") +
                                  list);
    }
    log(QStringLiteral("End GetRemovedAppointmentList "));
    log(QString());
}

void Ttimeing_f::behdasht_timeing_CIS_GetRemovedProviderSchedulingList() {
    const SepasSettings& s = sepasSettings();
    log(QStringLiteral("Begin CIS_GetRemovedProviderSchedulingList"));
    log(QStringLiteral("HealthCareFacilityID.ID = ") + s.HF_ID_ID);
    Held<RDO_DATE_TIME> start, end;
    if (!askRemovedRange(QStringLiteral(" دریافت فهرست نوبت های لغو شده توسط پزشک  "), *start, *end))
        return;
    Held<RDO_IDENTIFIER> facility;
    // The facility identifier is built from HF_ID_ID together with fixed terminology and type
    // strings.
    setIdentifier(*facility, QStringLiteral("MOHME_IT"), s.HF_ID_ID, QStringLiteral("MOHME_IT"), QStringLiteral("Org_ID"));
    log(QStringLiteral("Send Server CIS_GetRemovedProviderSchedulingList ..."));
    QString list;
    const QString error = nationalService().getRemovedProviderSchedulingList(m_srv, *facility, *start, *end, list);
    if (!error.isEmpty()) {
        log(error);
        interaction().showMessage(error);
        return;
    }
    log(list);
    interaction().showMessage(
        QStringLiteral(" نتیجه دریافت بروز خواهد شد \n\rGetRemovedProviderSchedulingList Result \n\r") + list);
    log(QStringLiteral("Begin  while ... "));
    // Whatever the shared national_status_code holds at this moment is recorded for every id;
    // nothing in this routine sets it.
    const QString status = nationalAppointmentValues().national_status_code;
    // Each id taken from the text by removedScheduleIds is stored through 2357 together with that
    // status.
    for (const QString& id : removedScheduleIds(list)) {
        log(QString());
        log(id);
        log(QString::number(id.size()));
        log(QString());
        log(QStringLiteral(" update DB ..."));
        if (execOperation(2357, withSessionPrefix(prefix(), {id, status})) > 0)
            log(QStringLiteral("OK update ") + id);
    }
    log(QStringLiteral("End CIS_GetRemovedProviderSchedulingList"));
}

// ---- The synchronisation run

void Ttimeing_f::Sync_All_Procedure_For_Sepas(bool fromMenu) {
    // A tick that comes while a run waits on a message box must not start a second run.
    if (m_syncRunning) {
        log(QStringLiteral("Sync_All_Procedure_For_Sepas is running: this start is left out"));
        return;
    }
    RunFlag running(m_syncRunning);
    // m_timerRun is true only for timer ticks, so reportRefusedBlocks logs instead of opening a
    // message box.
    m_timerRun = !fromMenu;
    logBanner(QStringLiteral("Begin  Sync_All_Procedure_For_Sepas"));
    bool allowed = true;
    // A menu start skips the database allowance check.
    if (!fromMenu) {
        log(QStringLiteral(" check DB to  allow_sync  "));
        // 5531 with the server date must return exactly 1. Otherwise the timer stops and stays
        // stopped until setupSepas runs again.
        if (execOperation(5531, withSessionPrefix(prefix(), {programState().serverDate})) == 1) {
            log(QStringLiteral("Allow_sync  "));
        } else {
            allowed = false;
            log(QStringLiteral(" NOT allow_sync  "));
            m_timerSepas->stop();
            log(QStringLiteral(" SET  Timer_Sepas.Enabled OFF  Reload form to ON "));
        }
    }
    if (allowed) {
        // The order is: publish new blocks, retry queued withdrawals, refresh statuses, then
        // reload the slot list.
        Take_All_TQ_ID();
        Remove_All_TQ_ID_In_Sync();
        Take_All_Status();
        Load_Slots();
    }
    log(QStringLiteral("End  Sync_All_Procedure_For_Sepas"));
    log(QString());
    // Reset so that later manual actions show their messages again.
    m_timerRun = false;
}

} // namespace kv

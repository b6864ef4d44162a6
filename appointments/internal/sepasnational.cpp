// The national appointment calls the book shares with the payment kiosk.
#include "appointments/appointments.h"

#include "appointments/internal/sepasrules.h"
#include "core/base/proglog.h"
#include "core/session/session.h"
#include "core/ui/formcalls.h"

namespace kv {

namespace {

// Every trace line of the national calls below goes to the program log through this one helper.
void log(const QString& text) {
    Write_Prog_Log(text);
}

// Reads a fresh copy on each call, starting from the struct defaults; a missing file or a bad key
// leaves the defaults (or the keys read before it), and the read result is discarded.
SepasSettings settingsFromFile() {
    SepasSettings s;
    readSepasSettings(sepasSettingsPath(), s);
    return s;
}

} // namespace

// One function-local static shared program-wide; nothing here reads the file into it, so it starts
// from the struct defaults.
SepasSettings& sepasSettings() {
    static SepasSettings settings;
    return settings;
}

// Shared by the two calls below: the status reader writes national_status_code and the cancel call
// reads the stored cancel reason.
NationalAppointmentValues& nationalAppointmentValues() {
    static NationalAppointmentValues values;
    return values;
}

// Unlike sepasSettings(), this rereads the file on every call, so an edited status applies at
// once; both texts fall back to "3".
QString bookCancelBlockedStatus() {
    return settingsFromFile().Cancel_Blocked_Status;
}

QString kioskCancellableStatus() {
    return settingsFromFile().Kiosk_Cancellable_Status;
}

// Asks the service for the status of the selected tracking id, keeps its value in the shared
// values and, through operation 5511, writes the slot id, tracking id and status code locally.
void readNationalAppointmentStatus(NationalService::Handle srv) {
    ExchangeValues& x = exchangeValues();
    log(QStringLiteral("  "));
    log(QStringLiteral("TrackingQueueID : ") + x.selected_TQ_ID);
    log(QStringLiteral(" Send Server  GetAppointmentStatus ...."));
    Held<RDO_CODED_TEXT> status;
    const QString error = nationalService().getAppointmentStatus(srv, x.selected_TQ_ID, *status);
    // A non-empty error text from the service ends the call after logging: neither the shared
    // status nor the database is touched.
    if (!error.isEmpty()) {
        log(error);
        log(QStringLiteral("  "));
        return;
    }
    const QString code = kvQString(status->Coded_string);
    const QString value = kvQString(status->Value);
    log(QStringLiteral("GetAppointmentStatus Result"));
    log(QStringLiteral("Coded_string : ") + code);
    log(QStringLiteral("Terminology_id : ") + kvQString(status->Terminology_id));
    log(QStringLiteral("Value : ") + value);
    nationalAppointmentValues().national_status_code = value;
    log(QStringLiteral("update DB ..."));
    const QString id = QString::number(x.selected_id_timeing);
    // A count above zero is taken as the row being updated; otherwise only a log line notes the
    // miss.
    if (execOperation(5511, withSessionPrefix(Login_Session().sessionPrefix, {id, x.selected_TQ_ID, code})) > 0) {
        log(QStringLiteral("update id_timeing=") + id);
        log(QStringLiteral("OK update "));
    } else {
        log(QStringLiteral("not update id_timeing=") + id);
    }
    log(x.selected_TQ_ID);
    log(QStringLiteral("  "));
}

// Removes the selected appointment at the service, then records the removal locally through 1725
// whatever the outcome; on failure it also queues the removal through 5520. The result keeps the
// service outcome, the local record and the queueing apart.
NationalCancelResult cancelAppointmentAtNationalService(NationalService::Handle srv,
                                                        const std::function<void()>& reload) {
    ExchangeValues& x = exchangeValues();
    const NationalAppointmentValues& v = nationalAppointmentValues();
    const QString prefix = Login_Session().sessionPrefix;
    // The stored reason is used only when both its code and name are set; a code with an empty
    // name falls back to appointmentRemovalReason (code 301, HQS).
    const Coded reason = reasonOrDefault(v.cancel_reason_rc, v.cancel_reason_name, appointmentRemovalReason);
    log(QStringLiteral("  "));
    log(QStringLiteral("TrackingQueueID : ") + x.selected_TQ_ID);
    log(QStringLiteral("Reason"));
    log(QStringLiteral("Coded_string : ") + reason.code);
    log(QStringLiteral("Terminology_id : ") + reason.terminology);
    log(QStringLiteral("Value : ") + reason.value);
    Held<RDO_IDENTIFIER> person;
    setIdentifier(*person, QStringLiteral("National_Org_Civil_Reg"), x.patient_nid,
                  QStringLiteral("National_Org_Civil_Reg"), QStringLiteral("National_Code"));
    log(QStringLiteral(" PersonID.ID  National_Code  selected_nid : ") + x.patient_nid);
    Held<RDO_CODED_TEXT> coded;
    setCodedText(*coded, reason.code, reason.terminology, reason.value);
    log(QStringLiteral("Send Server CIS_RemoveAppointment ..."));
    bool removed = false;
    NationalCancelResult result;
    // The service answers with an error text and a removed flag; an empty error is not enough by
    // itself.
    result.error = nationalService().removeAppointment(srv, x.selected_TQ_ID, *person, *coded, removed);
    // A "no" without a reason is still a failure: the slot must not look cancelled at the service.
    if (result.error.isEmpty() && !removed)
        result.error = QStringLiteral(" سرویس سپاس لغو نوبت را نپذیرفت  RemoveAppointment Result = False ");
    const QString id = QString::number(x.selected_id_timeing);
    // One local text serves both branches: session prefix, national id, slot id, reason code and a
    // fixed label.
    const QString localText = withSessionPrefix(
        prefix, {x.patient_nid, id, reason.code, QStringLiteral("RemoveAppointment 1725  ")});
    // Failure path: the removal is still recorded locally, the caller reloads and the removal is
    // queued, while the selection in the exchange values stays as it was.
    if (!result.error.isEmpty()) {
        log(QStringLiteral("update db with 1725 ... "));
        result.recorded = execOperation(1725, localText) > 0;
        if (result.recorded) {
            log(QStringLiteral("update db 1725 OK "));
            log(QStringLiteral(" "));
            log(QStringLiteral(" وقت در سیستم لوکال  لغو شد و بعدا  به سرور ارسال خواهد شد "));
            log(QStringLiteral(" "));
        }
        log(result.error);
        // The reload runs before queueing and whether or not the local record succeeded.
        if (reload)
            reload();
        result.queued = execOperation(5520, withSessionPrefix(prefix, {QStringLiteral("122"), id, x.patient_nid,
                                                                       x.selected_TQ_ID, QString(), reason.code,
                                                                       QStringLiteral("RemoveAppointment")})) > 0;
        log(result.queued ? QStringLiteral("OK send sepas in sync") : QStringLiteral("NOK send sepas in sync"));
    } else {
        // The service accepted the removal, so this holds even when the local record below fails.
        result.cancelledAtService = true;
        log(QStringLiteral("RemoveAppointment Result"));
        log(QStringLiteral("True"));
        log(QStringLiteral("update db 1725 ... "));
        result.recorded = execOperation(1725, localText) > 0;
        // The selection is cleared, and the caller reloads, only after a successful local record;
        // a failed write leaves the slot selected.
        if (result.recorded) {
            x.patient_nid.clear();
            x.selected_id_timeing = 0;
            x.selected_TQ_ID.clear();
            if (reload)
                reload();
            log(QStringLiteral("update db 1725 OK "));
            log(QStringLiteral(" "));
            log(QStringLiteral(" وقت کنسل شد "));
            log(QStringLiteral(" "));
        }
    }
    log(QStringLiteral("END RemoveAppointment "));
    log(QString());
    return result;
}

} // namespace kv

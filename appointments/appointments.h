#pragma once

// The module's only public header: the appointment book and its dialogs, and the national
// appointment calls that the payment kiosk shares with the book.

#include "ehealth/ehealth.h"

#include <QString>
#include <functional>

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerAppointmentsForms(FormRegistry& forms);

// ---- National appointment values handed between the book, its pickers and the kiosk

// The slot acted on and the patient's national code are exchangeValues().selected_TQ_ID,
// selected_id_timeing and patient_nid.
struct NationalAppointmentValues {
    QString cancel_reason_rc, cancel_reason_name;     // the national reason chosen; empty: the default
    QString national_status_code, national_status_name; // the status last read, or the one to send
};
NationalAppointmentValues& nationalAppointmentValues();

// The national status that keeps the book from cancelling an appointment at the service, and the
// only status the kiosk cancels at the service: settings of the book's national settings file
// (Cancel_Blocked_Status, Kiosk_Cancellable_Status), "3" when the file does not set them.
QString bookCancelBlockedStatus();
QString kioskCancellableStatus();

// Reads the national status of selected_TQ_ID into national_status_code and records it (5511).
// An error text is logged only, and the status code keeps its value.
void readNationalAppointmentStatus(NationalService::Handle srv);

// Cancels selected_TQ_ID at the national service with the chosen reason (default 301) and the
// patient's national code, and records the cancellation (1725). A call that fails, or that the
// service answers with false, cancels locally all the same and is queued (5520, kind 122) for the
// book's next synchronisation; the caller says so with `error`.
struct NationalCancelResult {
    bool cancelledAtService = false; // the service said yes
    bool recorded = false;           // 1725 answered above 0
    bool queued = false;             // 5520 answered above 0
    QString error;                   // what went wrong at the service; empty when it said yes
};
NationalCancelResult cancelAppointmentAtNationalService(NationalService::Handle srv,
                                                        const std::function<void()>& reload = {});

} // namespace kv

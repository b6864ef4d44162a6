#pragma once

// The module's only public header: electronic prescriptions.

#include <QByteArray>
#include <QString>

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerEPrescriptionForms(FormRegistry& forms);

// The social-security prescription being sent: filled by its sender just before a
// send, read by the document builders and the send threads.
struct PrescriptionRequest {
    QString patient; // national code
    QString mobile;
    int prescTypeId = 0;
    QByteArray prescDate;  // digits only, at most 8 (see prescriptionDate)
    QByteArray expireDate; // likewise
    QString docId;         // medical-council number
    QString docMobileNo;
    QString docNationalCode;
    QString comments;
    QString creatorType;
};

// The program-wide request (main thread only; a send thread takes a copy when it is made).
PrescriptionRequest& current_prescription_request();

// A date as the insurer takes it: every "/" dropped, then cut to 8 characters
// (1399/12/12 goes as 13991212).
QByteArray prescriptionDate(const QString& text);

// Sends the visit document of current_prescription_request() straight to the insurer's web
// service on a worker thread behind the "Please wait" window, and shows the insurer's verdict.
// The caller fills the request and asks its confirmation first.
void sendTaminVisit();

} // namespace kv

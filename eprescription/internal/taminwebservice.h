#pragma once

#include "eprescription/internal/taminjsonrules.h"

#include <QString>

namespace kv {

// The social-security web service, spoken to directly over HTTPS. Every call runs on a
// worker thread: it reads nothing shared, only the copy of the call it is given.

// The service's verdict on one prescription.
struct TOutPutWebServie {
    QString error_Msg, error_Code, complemantary_Msg, head_EPRSC_ID;
};

// One send, copied from the program's state when the send starts.
struct TaminWebCall {
    TaminDocument document = TaminDocument::Visit;
    PrescriptionRequest request;
    QList<TaminRow> rows;
    QString url;         // URLMain followed by PostQuery
    QString token;       // follows "Authorization:Bearer "
    QString saveFolder;  // where PostInput.txt and PostOutput.txt go; empty: not written
};

// The call for a document of the current request, with the settings and token of now.
TaminWebCall taminWebCall(TaminDocument document, const QList<TaminRow>& rows);

// The bearer token of the web service. No operation of the system gives it a value.
QString& taminWebServiceToken();

// Posts one document. On success `answerText` holds the answer re-indented and the result
// is true; otherwise `errorText` says why (no connection, refused, an answer that is no JSON).
bool Post_Tamin_Json(const TaminWebCall& call, const QByteArray& body, QString& answerText, QString& errorText);

// Builds the call's document, posts it and reads data.data.result into `answer`. `errorText`
// gets the failure and `answer` is left as it was; on success `errorText` is left untouched.
void sendTaminPrescription(const TaminWebCall& call, QString& errorText, TOutPutWebServie& answer);

// Reads data.data.result of an answer (a number as its decimal text). False when the path
// or one of the four members is missing; `errorText` then says so.
bool readTaminAnswer(const QString& answerText, TOutPutWebServie& answer, QString& errorText);

// "JSON" and "XML" re-indented; any other kind comes back as it is.
QString Pretty_Print_Text(const QString& kind, const QString& text);

// The box shown when a send ends: "error:" and the failure, or the four parts of the
// verdict on four lines.
QString taminResultText(const QString& errorText, const TOutPutWebServie& answer);

} // namespace kv

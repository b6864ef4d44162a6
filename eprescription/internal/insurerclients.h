#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv {

// The web requests of the other health insurer's e-prescription service (token, sessions,
// user and citizen information, prescription code and save) and the social-security test
// send. Each request keeps what the next one needs in bsiState().

struct BsiState {
    QString token;
    QList<QByteArray> headerLines; // made by a successful token request, sent with every later one
    QString sessionId, citizenSessionId;
    QString fullName, userInfo;
    QString responsibleFullName, citizenInfo;
    QString samadCode;
    QString saveResult;
    QString taminTestResult;
};
BsiState& bsiState();

// Posts one JSON body with the header lines and returns the answer's `info` as JSON text
// when `resCode` is 1; otherwise shows `resMessage` and returns "". A failed post raises
// HttpError, an answer without a `resCode` (no JSON object, an error page) AnswerError.
QString BSI_Post_Json(const QString& url, const QByteArray& body, const QList<QByteArray>& headerLines = {});

// The requests; each reads the insurer settings and the kept values and keeps what it got.
void BSI_Take_token();
void BSI_Take_sessionId();
void BSI_Take_citizenSessionId();
void BSI_Take_userinfo();
void BSI_Take_citizen_info();
void BSI_Take_SamadCode();
void BSI_Do_SavePrescription();
// A fixed sample visit posted to the social-security test service at `url`.
void BTAMIN_Send_Visit(const QString& url);

// The request bodies (values written as JSON strings; the blanks as the service expects them).
QByteArray bsiTokenBody(qint64 terminalId, const QString& userName, const QString& password);
QByteArray bsiSessionBody(const QString& centerId1, const QString& centerId2);
QByteArray bsiCitizenSessionBody(const QString& sessionId, const QString& citizenId1, const QString& citizenId2);

} // namespace kv

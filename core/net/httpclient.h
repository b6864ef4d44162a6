#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// The one place that talks HTTP. Every request gets a fresh libcurl handle
// (no connection is reused), a 15-second connect time-out, the configured
// overall and stall limits, and TLS peer and host verification always on. Failures of the
// exchange (no connection, refused, dropped, an HTTP error status) raise
// HttpError with a message for the user.
class HttpClient {
public:
    struct Reply {
        int status = 0;
        QByteArray body; // with spare capacity behind it for the JSON parser
        QByteArray contentType;
    };

    // Posts name=value lines as an HTML form (application/x-www-form-urlencoded).
    static QByteArray postForm(const QString& url, const QStringList& lines);
    static Reply post(const QString& url, const QByteArray& body, const QByteArray& contentType);
    static Reply get(const QString& url);

    // A web service's request: its method, its own header lines and, where asked, an HTTP
    // error status handed back in the reply rather than raised.
    struct Call {
        QByteArray method = "POST"; // "GET" or "POST"
        QString url;
        QByteArray body;
        QByteArray contentType;        // no Content-Type line when empty
        QList<QByteArray> headerLines; // "Name: value"; line breaks inside are dropped
        bool raiseHttpStatus = true;   // false: a status of 400 and above comes back as the reply
    };
    static Reply send(const Call& call);

    // One part of a multipart/form-data post: a plain field, or a file part
    // when `fileName` is set (the part then carries that name and its bytes).
    struct FormPart {
        QString name;
        QByteArray data;
        QString fileName;
        QByteArray contentType; // file parts: application/octet-stream when empty
    };
    // Posts the parts, in order, as multipart/form-data.
    static Reply postMultipart(const QString& url, const QList<FormPart>& parts);

    // The form body of a list of lines: each line as the percent-encoded name,
    // "=", the percent-encoded value (split at the first "="), joined by "&".
    static QByteArray formBody(const QStringList& lines);

    static constexpr long connectTimeoutSeconds = 15;
    // Slower than this for the configured stall time counts as a stalled server.
    static constexpr long stallBytesPerSecond = 10;
    // Bytes kept free behind every answer body (the JSON parser reads ahead).
    static constexpr qsizetype answerPadding = 64;
};

// What the user is told when a request never got an answer (no connection, refused, dropped,
// a failed secure channel): what failed and what to check, then the failure itself. The login
// and every later request say it alike.
QString connectionFailureText(const QString& url, const QString& detail);

} // namespace kv

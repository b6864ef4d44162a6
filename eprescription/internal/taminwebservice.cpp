/*
 * Sends a prescription document to the web service and reads its verdict. taminWebCall freezes the
 * request, rows, address and token into one call. sendTaminPrescription builds the JSON, posts it
 * through Post_Tamin_Json, then reads the answer with readTaminAnswer. taminResultText turns
 * either outcome into the message shown, and the token lives in one static string that
 * taminWebCall copies.
 */
#include "eprescription/internal/taminwebservice.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/orderedjson.h"
#include "core/base/programstate.h"
#include "core/base/proglog.h"
#include "core/net/httpclient.h"
#include "core/session/maintables.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kv {

QString& taminWebServiceToken() {
    // Empty until something assigns through the returned reference.
    static QString token;
    return token;
}

TaminWebCall taminWebCall(TaminDocument document, const QList<TaminRow>& rows) {
    TaminWebCall call;
    call.document = document;
    call.request = current_prescription_request();
    call.rows = rows;
    const MainSettings& s = mainTables().settings;
    // The address is the two settings joined with nothing between them.
    call.url = s.URLMain + s.PostQuery;
    call.token = taminWebServiceToken();
    addLogSecret(call.token);
    // The copies of what went and came back are kept only while the log is on.
    if (programState().logOn)
        call.saveFolder = clientConfig().programFolder + QStringLiteral("Temp/");
    return call;
}

namespace {

void saveText(const QString& folder, const QString& name, const QString& text) {
    // The folder is made first so the file can open; a file that still cannot be opened is passed
    // over without a word.
    QDir().mkpath(folder);
    QFile file(folder + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

} // namespace

bool Post_Tamin_Json(const TaminWebCall& call, const QByteArray& body, QString& answerText, QString& errorText) {
    if (!call.saveFolder.isEmpty())
        saveText(call.saveFolder, QStringLiteral("PostInput.txt"), Pretty_Print_Text(QStringLiteral("JSON"),
                                                                                    QString::fromLatin1(body)));
    Write_Prog_Log(call.url);
    Write_Prog_Log(QString::fromLatin1(body));
    Write_Prog_Log(call.token);
    // Errors the HTTP client throws end here as a false result carrying their message.
    try {
        HttpClient::Call post;
        post.url = call.url;
        post.body = body;
        post.contentType = "application/json";
        post.headerLines = {"Accept: */*", "Authorization:Bearer " + call.token.toUtf8()};
        // An error status brings a page, not a verdict: it fails below as an answer that is no JSON.
        post.raiseHttpStatus = false;
        const HttpClient::Reply reply = HttpClient::send(post);
        QByteArray pretty;
        QString notJson;
        // An answer jsonPrettyText cannot read fails the send; with a status of 400 or more the
        // status goes in front, as in "HTTP 500: " followed by the reason.
        if (!jsonPrettyText(reply.body, pretty, &notJson)) {
            errorText = reply.status >= 400 ? QStringLiteral("HTTP %1: %2").arg(reply.status).arg(notJson) : notJson;
            return false;
        }
        answerText = QString::fromUtf8(pretty);
        // The output copy is written only once the answer has been read as JSON.
        if (!call.saveFolder.isEmpty())
            saveText(call.saveFolder, QStringLiteral("PostOutput.txt"), answerText);
        return true;
    } catch (const Error& e) {
        errorText = e.message();
        return false;
    }
}

bool readTaminAnswer(const QString& answerText, TOutPutWebServie& answer, QString& errorText) {
    // Each missing step yields an empty object, so an answer without the path fails on the first
    // member and names error_Msg as missing.
    const QJsonObject result = QJsonDocument::fromJson(answerText.toUtf8())
                                   .object()
                                   .value(QStringLiteral("data"))
                                   .toObject()
                                   .value(QStringLiteral("data"))
                                   .toObject()
                                   .value(QStringLiteral("result"))
                                   .toObject();
    TOutPutWebServie read;
    // Values are gathered in a local copy and written to answer only when all four are present, so
    // a failure leaves the caller's answer as it was.
    QString* fields[] = {&read.error_Msg, &read.error_Code, &read.complemantary_Msg, &read.head_EPRSC_ID};
    const char* names[] = {"error_Msg", "error_Code", "complemantary_Msg", "head_EPRSC_ID"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = result.value(QLatin1String(names[i]));
        if (v.isUndefined()) {
            errorText = QStringLiteral("The answer lacks data.data.result.") + QLatin1String(names[i]);
            return false;
        }
        *fields[i] = v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toVariant().toString();
    }
    answer = read;
    return true;
}

void sendTaminPrescription(const TaminWebCall& call, QString& errorText, TOutPutWebServie& answer) {
    const QByteArray body = makeTaminJson(call.document, call.request, call.rows);
    QString answerText;
    QString error;
    // The read is skipped when the post fails; either failure's message reaches errorText, which
    // success leaves alone.
    if (!Post_Tamin_Json(call, body, answerText, error) || !readTaminAnswer(answerText, answer, error))
        errorText = error;
}

QString Pretty_Print_Text(const QString& kind, const QString& text) {
    if (kind == QLatin1String("JSON")) {
        QByteArray out;
        return jsonPrettyText(text.toUtf8(), out) ? QString::fromUtf8(out) : text;
    }
    if (kind == QLatin1String("XML")) {
        QString out;
        QXmlStreamReader reader(text);
        QXmlStreamWriter writer(&out);
        writer.setAutoFormatting(true);
        while (!reader.atEnd()) {
            reader.readNext();
            // Whitespace-only tokens are dropped so that auto-formatting alone sets the
            // indentation.
            if (reader.isWhitespace())
                continue;
            writer.writeCurrentToken(reader);
        }
        // Malformed XML gives back the input unchanged rather than a partial rewrite.
        return reader.hasError() ? text : out;
    }
    return text;
}

QString taminResultText(const QString& errorText, const TOutPutWebServie& answer) {
    // Any error text wins over the verdict, even when the answer fields hold values.
    if (!errorText.isEmpty())
        return QStringLiteral("error:") + errorText;
    return QStringLiteral("error_Msg:") + answer.error_Msg + QLatin1Char('\n') + QStringLiteral("error_Code:") +
           answer.error_Code + QLatin1Char('\n') + QStringLiteral("complemantary_Msg:") + answer.complemantary_Msg +
           QLatin1Char('\n') + QStringLiteral("head_EPRSC_ID:") + answer.head_EPRSC_ID;
}

} // namespace kv

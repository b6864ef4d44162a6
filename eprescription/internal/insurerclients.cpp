/*
 * Talks to the BSI service through a chain of JSON posts whose addresses and credentials come from
 * the insurer links table. BSI_Post_Json sends and logs each body and hands back the answer's info
 * as text, empty when the exchange ends without a result. The BSI_ steps keep their results in the
 * shared bsiState, and each later step sends what earlier ones stored: the token step builds the
 * header lines, the session and citizen-session ids follow, and the save step needs both ids and
 * the samad code. A step that gets no info returns without touching the state, so later steps then
 * send whatever was stored before.
 */
#include "eprescription/internal/insurerclients.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/orderedjson.h"
#include "core/base/proglog.h"
#include "core/net/httpclient.h"
#include "core/session/maintables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace kv {

namespace {

// Every address and credential in this file is read through here, at the moment of each call.
QString link(const char* key) {
    return mainTables().insurerLinks.value(QString::fromLatin1(key));
}

QByteArray q(const QString& value) {
    return jsonQuoted(value);
}

// info is parsed again for each member; numbers come back with 17 significant digits, so a whole
// id like 1234567890123 keeps every digit, and a missing member or unparsable info gives an empty
// text.
QString member(const QString& info, const char* name) {
    const QJsonValue v = QJsonDocument::fromJson(info.toUtf8()).object().value(QLatin1String(name));
    return v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toVariant().toString();
}

} // namespace

// One state shared by every BSI_ step and by BTAMIN_Send_Visit, made on first use and kept for the
// whole program.
BsiState& bsiState() {
    static BsiState state;
    return state;
}

QString BSI_Post_Json(const QString& url, const QByteArray& body, const QList<QByteArray>& headerLines) {
    // URL and body are logged before the post; BSI_Take_token registers the password with
    // addLogSecret before it calls here.
    Write_Prog_Log(url);
    Write_Prog_Log(QString::fromUtf8(body));
    HttpClient::Call post;
    post.url = url;
    post.body = body;
    post.contentType = "application/json; charset=utf-8";
    post.headerLines = headerLines;
    const HttpClient::Reply reply = HttpClient::send(post);
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parse);
    const QJsonObject answer = document.object();
    const QJsonValue code = answer.value(QStringLiteral("resCode"));
    // Without a result code there is no verdict and no message to show: the exchange failed, and the
    // user is told so as for any other answer that cannot be read.
    if (!code.isDouble() && !code.isString())
        throw AnswerError(QStringLiteral("The insurer's answer from %1 could not be read: %2")
                              .arg(url, parse.error != QJsonParseError::NoError ? parse.errorString()
                                        : document.isObject() ? QStringLiteral("it holds no resCode")
                                                              : QStringLiteral("it is no JSON object")));
    // A string code such as "1" counts like the number 1; a string that is not a number reads as 0
    // and so as a refusal.
    const int resCode = code.isString() ? code.toString().toInt() : code.toInt();
    // Callers read an empty return as the end of their step, so a refusal and an accepted answer
    // without info stop a step alike.
    if (resCode != 1) {
        interaction().showMessage(answer.value(QStringLiteral("resMessage")).toVariant().toString());
        return {};
    }
    // Object or array info is handed back as compact JSON so member() can parse it again; a scalar
    // comes back as its text.
    const QJsonValue info = answer.value(QStringLiteral("info"));
    if (info.isObject())
        return QString::fromUtf8(QJsonDocument(info.toObject()).toJson(QJsonDocument::Compact));
    if (info.isArray())
        return QString::fromUtf8(QJsonDocument(info.toArray()).toJson(QJsonDocument::Compact));
    return info.toVariant().toString();
}

// The terminal id goes unquoted as a JSON number, which is why BSI_Take_token insists that it be
// whole.
QByteArray bsiTokenBody(qint64 terminalId, const QString& userName, const QString& password) {
    return "{\"terminalId\":" + QByteArray::number(terminalId) + ",\"userName\":" + q(userName) +
           ",\"password\":" + q(password) + "}";
}

QByteArray bsiSessionBody(const QString& centerId1, const QString& centerId2) {
    return "{\"identifiers\": [{\"id\":" + q(centerId1) +
           ", \"issuer\":\"IHIO\", \"type\":\"PC_ContractingParty_UN\"}, {\"id\":" + q(centerId2) +
           ", \"issuer\":\"IHIO\", \"type\":\"PC_ContractingParty_PW\"}]}";
}

QByteArray bsiCitizenSessionBody(const QString& sessionId, const QString& citizenId1, const QString& citizenId2) {
    return "{\"cpartySessionId\":" + q(sessionId) + ", \"identifiers\": [ { \"id\":" + q(citizenId1) +
           ", \"issuer\":\"National_Org_Civil_Reg\", \"type\":\"National_Code\" }, { \"id\":" + q(citizenId2) +
           ", \"issuer\":\"National_Org_Civil_Reg\", \"type\":\"Cell_Phone_Number\" }]}";
}

void BSI_Take_token() {
    BsiState& s = bsiState();
    const QString terminal = link("BSI_terminalId").trimmed();
    bool whole = false;
    // The text is trimmed first, so " 42 " passes while "42a" or "4.2" stop the step before any
    // post.
    const qint64 terminalId = terminal.toLongLong(&whole);
    if (!whole) {
        // The body carries it as a number: anything else would make the body no JSON.
        interaction().showMessage(QStringLiteral("BSI_terminalId is not a whole number: ") + terminal);
        return;
    }
    const QString password = link("BSI_password");
    // The token is registered the same way as soon as it arrives.
    addLogSecret(password);
    const QString info =
        BSI_Post_Json(link("BSI_link_auth_token_fetch"), bsiTokenBody(terminalId, link("BSI_userName"), password));
    if (info.isEmpty())
        return;
    s.token = member(info, "token");
    addLogSecret(s.token);
    // These four lines go with every later BSI_ post; the terminal line carries the trimmed text,
    // not the parsed number.
    s.headerLines = {"terminalId:" + terminal.toUtf8(), "token:" + s.token.toUtf8(),
                     "clientIPAddress:" + link("BSI_clientIPAddress").toUtf8(),
                     "clientAgentInfo:" + link("BSI_clientAgentInfo").toUtf8()};
    Write_Prog_Log(QStringLiteral("BSI_Take_token"));
    QStringList lines;
    for (const QByteArray& line : s.headerLines)
        lines << QString::fromUtf8(line);
    Write_Prog_Log(lines.join(QStringLiteral("     ")));
}

void BSI_Take_sessionId() {
    BsiState& s = bsiState();
    // Relies on the header lines from BSI_Take_token; if that step has not stored them, an empty
    // list is sent.
    const QString info = BSI_Post_Json(link("BSI_link_session_cparty_open"),
                                       bsiSessionBody(link("BSI_center_id_1"), link("BSI_center_id_2")), s.headerLines);
    if (info.isEmpty())
        return;
    s.sessionId = member(info, "sessionId");
    Write_Prog_Log(QStringLiteral("BSI_Take_sessionId"));
    Write_Prog_Log(s.sessionId);
}

void BSI_Take_citizenSessionId() {
    BsiState& s = bsiState();
    // Sends the session id stored by BSI_Take_sessionId, so it must run after that step.
    const QString info = BSI_Post_Json(
        link("BSI_link_session_citizen_open"),
        bsiCitizenSessionBody(s.sessionId, link("BSI_citizen_id_1"), link("BSI_citizen_id_2")), s.headerLines);
    if (info.isEmpty())
        return;
    s.citizenSessionId = member(info, "citizenSessionId");
    Write_Prog_Log(QStringLiteral("BSI_Take_citizenSessionId"));
    Write_Prog_Log(s.citizenSessionId);
}

void BSI_Take_userinfo() {
    BsiState& s = bsiState();
    const QString info = BSI_Post_Json(link("BSI_link_session_fetch_userinfo"),
                                       "{\"cpartySessionId\":" + q(s.sessionId) + " }", s.headerLines);
    if (info.isEmpty())
        return;
    s.fullName = member(info, "fullName");
    s.userInfo = info;
    Write_Prog_Log(QStringLiteral("BSI_Take_userinfo"));
    Write_Prog_Log(s.fullName);
    Write_Prog_Log(s.userInfo);
}

void BSI_Take_citizen_info() {
    BsiState& s = bsiState();
    const QString info = BSI_Post_Json(link("BSI_link_service_citizen_fetch"),
                                       "{\"cpartySessionId\":" + q(s.sessionId) + ",\"citizenSessionId\":" +
                                           q(s.citizenSessionId) + ",\"authCode\":" + q(QString()) + "}",
                                       s.headerLines);
    if (info.isEmpty())
        return;
    s.responsibleFullName = member(info, "responsibleFullName");
    s.citizenInfo = info;
    Write_Prog_Log(QStringLiteral("BSI_Take_citizen_info"));
    Write_Prog_Log(s.responsibleFullName);
    Write_Prog_Log(s.citizenInfo);
}

void BSI_Take_SamadCode() {
    BsiState& s = bsiState();
    const QString info = BSI_Post_Json(link("BSI_link_service_samad_electronic_generate"),
                                       "{\"cpartySessionId\":" + q(s.sessionId) + ",\"citizenSessionId\":" +
                                           q(s.citizenSessionId) + "}",
                                       s.headerLines);
    if (info.isEmpty())
        return;
    s.samadCode = member(info, "samadCode");
    Write_Prog_Log(QStringLiteral("BSI_Take_SamadCode"));
    Write_Prog_Log(s.samadCode);
}

void BSI_Do_SavePrescription() {
    BsiState& s = bsiState();
    // The samad code from BSI_Take_SamadCode goes with both session ids, and the subscriptions
    // list is always sent empty.
    const QString info = BSI_Post_Json(link("BSI_link_service_prescription_save"),
                                       "{\"cpartySessionId\":" + q(s.sessionId) + ",\"citizenSessionId\":" +
                                           q(s.citizenSessionId) + ",\"samadCode\":" + q(s.samadCode) +
                                           ",\"subscriptions\":[]}",
                                       s.headerLines);
    if (info.isEmpty())
        return;
    s.saveResult = info;
    Write_Prog_Log(QStringLiteral("BSI_Do_SavePrescription"));
    Write_Prog_Log(s.saveResult);
}

void BTAMIN_Send_Visit(const QString& url) {
    OrderedJson doc = OrderedJson::object();
    // Every value is a literal, so current_prescription_request() plays no part in this document.
    doc.add("patient", "0012345678")
        .add("mobile", "09120000000")
        .add("prescType", OrderedJson::object().add("prescTypeId", 3))
        .add("prescDate", "14020510")
        .add("docId", "12345")
        .add("docMobileNo", "09350000000")
        .add("docNationalCode", "0098765432")
        .add("comments", "test")
        .add("expireDate", "14020610")
        .add("creatorType", "7")
        .add("siamId", "1")
        .add("noteDetailEprscs", OrderedJson::array());
    const QByteArray body = doc.compact();
    // Posted without header lines, so no token or terminal id goes with it.
    const QString info = BSI_Post_Json(url, body);
    if (info.isEmpty())
        return;
    // The body and answer are logged here only after a result comes back; otherwise only
    // BSI_Post_Json's own log of the body remains.
    bsiState().taminTestResult = info;
    Write_Prog_Log(QStringLiteral("BTAMIN_Send_Visit"));
    Write_Prog_Log(QString::fromLatin1(body));
    Write_Prog_Log(info);
}

} // namespace kv

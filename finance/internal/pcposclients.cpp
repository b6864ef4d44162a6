/*
 * Sends a card payment amount to a PC-POS terminal through one of five HTTP clients, which pay
 * chooses from a numeric code. Each client first finds its ini file in the Config_Pc_Pos
 * subfolder, logs its settings, builds a JSON, form or query request, and reads fields from the
 * reply with the JSON helpers here. The result is a PcPosOutcome: status "100" when the reply
 * carries the code that client checks, "0" otherwise, and unanswered set when the request itself
 * failed. Two clients make an initiation call once, tracked in file-level atomic flags that
 * resetInitiation clears. The rest of the file records a card payment on the server with retries
 * and formats JSON, XML and HTML answer texts.
 */
#include "finance/internal/pcposclients.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/net/httpclient.h"
#include "core/session/credentialstore.h"
#include "core/session/session.h"
#include "core/ui/formcalls.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QUrl>
#include <atomic>

namespace kv {

// Shown when pcPosAmountIsValid refuses an amount, by the first client's request path and by the
// query-string client.
const QString pcPosAmountMessage = QStringLiteral("مبلغ دریافتی کمتر از حد مجاز می باشد");
const QString pcPosUnknownOutcome = QStringLiteral(
    " پاسخی از دستگاه پوز دریافت نشد: نتیجه پرداخت نامعلوم است \n\r"
    " پیش از دریافت دوباره، رسید دستگاه پوز یا صورتحساب بانک را بررسی کنید ");
const QString pcPosPaymentFailed = QStringLiteral(" خطا در پرداخت");
const QString pcPosUnknownCode = QStringLiteral("Code_Pc_Pos\n\r نامعتبر است ");

namespace {

const QString LfCr = QStringLiteral("\n\r");
// Appended straight to the program folder with no separator between them.
const QString configFolder = QStringLiteral("Config_Pc_Pos");

// Atomic, so the flags can be read and set from any thread. Each becomes true only after its
// initiation request returns without throwing. It then stays true until resetInitiation, so later
// payments skip the initiation.
std::atomic_bool Iran_Kish_Initiate_OK{false};
std::atomic_bool Meli_Sadad_Initiate_OK{false};

void log(const QString& line) {
    Write_Prog_Log(line);
}

// A project Error gives its message(); any other exception gives what() decoded as UTF-8.
QString errorText(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// Only HttpError is named. Every other exception, including a plain std::exception, is labelled
// "Error".
QString className(const std::exception& e) {
    if (dynamic_cast<const HttpError*>(&e))
        return QStringLiteral("HttpError");
    return QStringLiteral("Error");
}

// A JSON value of any kind: the parser takes only arrays and objects at the top.
std::optional<QJsonValue> parseJson(const QByteArray& text) {
    QJsonParseError error;
    // Wrapping in brackets lets a bare scalar parse. For example, "abc" in quotes becomes ["abc"],
    // and the string value is returned.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &error);
    // The size check refuses text such as 1,2, which the brackets would turn into a two-element
    // array. Empty text gives [], which is refused too.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

// Doubles use 17 significant digits, so 12 gives "12" and 0.1 gives "0.10000000000000001". Null,
// arrays and objects give an empty string.
QString scalarText(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// Depth-first search for the first scalar stored under key anywhere in the value, including inside
// strings that hold JSON text.
std::optional<QString> findIn(const QJsonValue& value, const QString& key, int depth) {
    // The cap bounds recursion on deeply nested or string-wrapped answers. Anything below depth 8
    // is not searched.
    if (depth > 8)
        return std::nullopt;
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        const auto it = o.constFind(key);
        // A match whose value is an object or array is passed over. The search goes on into the
        // children, so a scalar deeper down can still be found.
        if (it != o.constEnd() && !it->isObject() && !it->isArray())
            return scalarText(*it);
        // QJsonObject iterates in key order. When several children hold the key, the one under the
        // alphabetically first member wins.
        for (const QJsonValue& child : o)
            if (auto found = findIn(child, key, depth + 1))
                return found;
    } else if (value.isArray()) {
        for (const QJsonValue& child : value.toArray())
            if (auto found = findIn(child, key, depth + 1))
                return found;
    } else if (value.isString()) {
        // Some services return their JSON as a JSON string. Text that starts like an object or
        // array is parsed again and searched, one level deeper.
        const QString text = value.toString().trimmed();
        if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('[')))
            if (auto inner = parseJson(text.toUtf8()))
                return findIn(*inner, key, depth + 1);
    }
    return std::nullopt;
}

// Picks the opening line of the missing-settings message for each client code. Any code not listed
// gets the last client's line.
QString missingFileLine(int code) {
    switch (code) {
    case BehpardakhtMellat:
        return QStringLiteral("   فایل تنظیمات ارتباط با وب سرویس به پرداخت ملت پیدا نشد   \n\r\n\r");
    case IranKish:
        return QStringLiteral("  فایل تنظیمات ارتباط با وب سرویس ایران کیش پیدا نشد    \n\r\n\r");
    case SamanKish:
        return QStringLiteral("  فایل تنظیمات ارتباط وب سرویس با پوز سامان کیش پیدا نشد   \n\r\n\r");
    case MeliSadad:
        return QStringLiteral("  فایل تنظیمات ارتباط با وب سرویس بانک ملی سداد پیدا نشد    \n\r\n\r");
    default:
        return QStringLiteral("  فایل تنظیمات ارتباط با وب سرویس پارسیان پیدا نشد    \n\r\n\r");
    }
}

// Each value replaces the first remaining %s, in order. Values beyond the placeholders are
// dropped, and placeholders beyond the values stay as "%s".
QString fill(QString format, const QStringList& values) {
    // Values go in as JSON string bodies, so a quote in a setting cannot break the body.
    for (const QString& v : values) {
        const qsizetype at = format.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        const QString quoted = jsonString(v);
        // jsonString returns the value with its quotes and escapes. Cutting the first and last
        // character leaves the escaped body, so a value a"b goes in as a\"b.
        format.replace(at, 2, quoted.mid(1, quoted.size() - 2));
    }
    return format;
}

// Used by the first client and the query-string client.
const QList<QByteArray> jsonHeaders = {"Accept: application/json", "Cache-Control: no-cashe"};

} // namespace

// Only a whole number above zero passes. "1500" passes; "0", "-5", "15.5", "1,500" and "" fail.
bool pcPosAmountIsValid(const QString& amount) {
    bool ok = false;
    const qint64 value = amount.toLongLong(&ok);
    return ok && value > 0;
}

QString jsonString(const QString& text) {
    // Serialising a one-element array and cutting the brackets gives the text as a quoted, escaped
    // JSON string. For example, a"b gives "a\"b".
    const QByteArray doc = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(doc.mid(1, doc.size() - 2));
}

// Builds the object text by hand because QJsonObject would sort the members. Here they stay in the
// given order, and duplicate names are kept as given.
QString orderedJsonObject(const QList<QPair<QString, QString>>& members) {
    QStringList parts;
    for (const auto& [name, value] : members)
        parts << jsonString(name) + QLatin1Char(':') + jsonString(value);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Returns an empty string when the answer does not parse or the key is absent, so a missing key
// looks the same as an empty value.
QString findJsonValue(const QByteArray& answer, const QString& key) {
    const auto value = parseJson(answer);
    if (!value)
        return {};
    return findIn(*value, key, 0).value_or(QString());
}

// Looks only at the top-level members of an object answer. Nested keys and string-wrapped JSON are
// not searched.
QString topJsonValue(const QByteArray& answer, const QString& key) {
    const auto value = parseJson(answer);
    if (!value || !value->isObject())
        return {};
    return scalarText(value->toObject().value(key));
}

// For an amount of "5000" and a pcId of "7", gives {"ServiceCode":"1","Amount":"5000","PcID":"7"}.
QString terminalServiceRequestText(const QString& amount, const QString& pcId) {
    return orderedJsonObject({{"ServiceCode", "1"}, {"Amount", amount}, {"PcID", pcId}});
}

QString samanKishPaymentBody(const StartPaymentFields& f) {
    const QString item = orderedJsonObject({{"Item", "Item1"}, {"Value", "Value1"}, {"Alignment", "0"}, {"ReceiptType", "2"}});
    QString body = orderedJsonObject({{"TerminalID", f.terminalId},
                                      {"Amount", f.amount},
                                      {"AccountType", f.accountType},
                                      {"ResNum", f.resNum},
                                      {"Identifier", f.identifier},
                                      {"TransactionType", f.transactionType}});
    // Removing the closing brace lets userNotifiable be added as one more member. The appended
    // text closes both the inner object and the outer one.
    body.chop(1);
    return body + QStringLiteral(",\"userNotifiable\":{\"FooterMessage\":\"\",\"PrintItems\":[") + item +
           QStringLiteral("]}}");
}

// m_folder is joined to the settings subfolder without a separator, so it must end with one.
PcPosClients::PcPosClients(QString programFolder, QString pcId)
    : m_folder(std::move(programFolder)), m_pcId(std::move(pcId)) {}

// Clears both initiation flags, so the next payment on either client sends its initiation request
// again.
void PcPosClients::resetInitiation() {
    Iran_Kish_Initiate_OK = false;
    Meli_Sadad_Initiate_OK = false;
}

// Matches the file name without regard to case. The first match in the folder listing wins, and an
// empty string means the file or the folder is missing.
QString PcPosClients::configFile(const QString& fileName) const {
    const QDir dir(m_folder + configFolder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// On a missing file, shows the full expected path and the client code, and creates the settings
// folder so the file can be placed there. It then returns no path.
std::optional<QString> PcPosClients::openConfig(int code, const QString& fileName, const QString& clientName) {
    const QString relative = configFolder + QLatin1Char('/') + fileName;
    log(QStringLiteral(" "));
    log(clientName);
    log(QStringLiteral("Check FileExists  ") + relative + QLatin1Char(' '));
    const QString path = configFile(fileName);
    if (path.isEmpty()) {
        interaction().showMessage(missingFileLine(code) + m_folder + relative + LfCr + LfCr + relative + LfCr + LfCr +
                                  QStringLiteral(" انتخاب کد ") + QString::number(code) + QLatin1Char(' '));
        QDir().mkpath(m_folder + configFolder);
        return std::nullopt;
    }
    log(QStringLiteral("Read From  ") + relative + QLatin1Char(' '));
    log(QString());
    return path;
}

// An unknown code sends nothing and returns a default-built outcome.
PcPosOutcome PcPosClients::pay(int code, const QString& amount) {
    switch (code) {
    case BehpardakhtMellat:
        return FN_Main_Send_To_Behpardakht_Mellat_Pc_Pos(amount);
    case IranKish:
        return FN_Main_Send_To_Iran_Kish_Pc_Pos(amount);
    case SamanKish:
        return FN_Main_Send_To_Saman_Kish_Pc_Pos(amount);
    case MeliSadad:
        return FN_Main_Send_To_Meli_Sadad_Pc_Pos(amount);
    case Parsian:
        return FN_Main_Send_To_Parsian_Pc_Pos(amount);
    default:
        return {};
    }
}

// Asks for the amount in one request and copies the reply's fields. Without the pop-up that
// FN_Send_Amount_To_Pc_Pos adds, only errors are shown here.
TerminalServiceAnswer PcPosClients::FN_Send_Amount_To_Pc_Pos_Fields(const QString& url, const QString& amount,
                                                                    const QString& pcId) {
    TerminalServiceAnswer a;
    if (!pcPosAmountIsValid(amount)) {
        interaction().showMessage(pcPosAmountMessage);
        return a;
    }
    // requested marks that a request was attempted. Status starts at "0", so any reply without
    // ReturnCode "100" counts as "0".
    a.requested = true;
    a.Status = QStringLiteral("0");
    const QString request = terminalServiceRequestText(amount, pcId);
    QByteArray body;
    try {
        HttpClient::Call call;
        call.url = url;
        call.body = request.toUtf8();
        call.contentType = "application/json; charset=utf-8";
        call.headerLines = jsonHeaders;
        body = HttpClient::send(call).body;
    } catch (const std::exception& e) {
        interaction().showMessage(QStringLiteral("Error on request: \r\n") + errorText(e));
        // A failed send clears Status and sets unanswered. The caller can then tell an unknown
        // result from a refusal, which keeps "0".
        a.Status.clear();
        a.unanswered = true;
        return a;
    }
    a.answer = QString::fromUtf8(body);
    const auto value = parseJson(body);
    // A reply that is not a JSON object keeps Status "0" and its raw text in answer, with every
    // field left empty.
    if (!value || !value->isObject())
        return a;
    const QJsonObject o = value->toObject();
    a.AccountNo = scalarText(o.value(QStringLiteral("AccountNo")));
    a.ReasonCode = scalarText(o.value(QStringLiteral("ReasonCode")));
    a.ReturnCode = scalarText(o.value(QStringLiteral("ReturnCode")));
    a.TerminalNo = scalarText(o.value(QStringLiteral("TerminalNo")));
    a.TotalAmount = scalarText(o.value(QStringLiteral("TotalAmount")));
    a.TraceNumber = scalarText(o.value(QStringLiteral("TraceNumber")));
    a.TransactionDate = scalarText(o.value(QStringLiteral("TransactionDate")));
    a.TransactionTime = scalarText(o.value(QStringLiteral("TransactionTime")));
    a.PAN = scalarText(o.value(QStringLiteral("PAN")));
    // The answer is re-serialised compact, so its members appear in key order rather than as
    // received.
    a.RequestAndAnswer = request + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    if (a.ReturnCode == QLatin1String("100"))
        a.Status = QStringLiteral("100");
    return a;
}

TerminalServiceAnswer PcPosClients::FN_Send_Amount_To_Pc_Pos(const QString& url, const QString& amount,
                                                             const QString& pcId) {
    TerminalServiceAnswer a = FN_Send_Amount_To_Pc_Pos_Fields(url, amount, pcId);
    // A message only when a reply arrived. An invalid amount or a failed send has already shown
    // its own message.
    if (a.requested && !a.unanswered)
        interaction().showMessage(a.Status == QLatin1String("100") ? QStringLiteral("تراکنش موفق")
                                                                   : QStringLiteral("تراکنش ناموفق"));
    return a;
}

PcPosOutcome PcPosClients::FN_Main_Send_To_Behpardakht_Mellat_Pc_Pos(const QString& amount) {
    const auto path = openConfig(BehpardakhtMellat, QStringLiteral("behpardakhtmellat_config.ini"),
                                 QStringLiteral("FN_Main_Send_To_Behpardakht_Mellat_Pc_Pos"));
    // A missing settings file gives status "0" with the message "0" and does not set unanswered.
    if (!path)
        return {QStringLiteral("0"), QStringLiteral("0")};
    const IniFile ini(*path);
    const QString base = ini.readString(QStringLiteral("behpardakhtmellat"), QStringLiteral("BaseURL"));
    log(QStringLiteral("behpardakhtmellat_BaseURL=") + base);
    log(QStringLiteral("FN_Send_To_Behpardakht_Mellat_Pc_Pos"));
    const TerminalServiceAnswer a = FN_Send_Amount_To_Pc_Pos_Fields(base, amount, m_pcId);
    // Status, raw answer and unanswered are passed on unchanged from the request.
    PcPosOutcome out{a.Status, a.answer, a.unanswered};
    log(QStringLiteral("PC_POS_Payment_Status=") + out.status);
    return out;
}

// Pays in three requests in order: a token from a password grant, an identifier fetched with that
// token, then the start-payment call with both. Each step catches its own exception and shows it
// through fail.
PcPosOutcome PcPosClients::FN_Main_Send_To_Saman_Kish_Pc_Pos(const QString& amount) {
    const auto path = openConfig(SamanKish, QStringLiteral("samankish_config.ini"),
                                 QStringLiteral("FN_Main_Send_To_Saman_Kish_Pc_Pos "));
    if (!path)
        return {QStringLiteral("0"), QStringLiteral("0")};
    IniFile ini(*path);
    auto read = [&](const char* section, const char* key) {
        return ini.readString(QLatin1String(section), QLatin1String(key));
    };
    const QString tokenUrl = read("Token", "BaseURL");
    // The account's secrets leave the file for the credential store and never reach the log.
    const QString tokenAuthorization = configPassword(ini, QStringLiteral("Token"), QStringLiteral("authorization"));
    const QString contentType = read("Token", "content_type");
    const QString username = read("Token", "username");
    const QString password = configPassword(ini, QStringLiteral("Token"), QStringLiteral("password"));
    const QString identifierUrl = read("Identifier", "BaseURL");
    const QString identifierAccept = read("Identifier", "Accept");
    const QString identifierAuthorization = read("Identifier", "authorization");
    StartPaymentFields pay;
    const QString paymentUrl = read("Payment", "BaseURL");
    const QString paymentAccept = read("Payment", "Accept");
    const QString paymentCharset = read("Payment", "AcceptCharset");
    const QString paymentType = read("Payment", "ContentType");
    const QString paymentAuthorization = read("Payment", "authorization");
    pay.terminalId = read("Payment", "TerminalID");
    pay.accountType = read("Payment", "AccountType");
    pay.resNum = read("Payment", "ResNum");
    pay.transactionType = read("Payment", "TransactionType");
    pay.amount = amount;
    // The logged list replaces the token authorization and the password with this mask; the other
    // settings are logged as read.
    const QString hidden = QStringLiteral("***");
    for (const auto& [name, value] :
         QList<QPair<QString, QString>>{{"Token_BaseURL=", tokenUrl},
                                        {"Token_Accept=", read("Token", "Accept")},
                                        {"Token_authorization=", hidden},
                                        {"Token_content_type=", contentType},
                                        {"Token_grant_type=", read("Token", "grant_type")},
                                        {"Token_username=", username},
                                        {"Token_password=", hidden},
                                        {"Token_scope=", read("Token", "scope")},
                                        {"", ""},
                                        {"Identifier_BaseURL=", identifierUrl},
                                        {"Identifier_Accept=", identifierAccept},
                                        {"Identifier_authorization=", identifierAuthorization},
                                        {"", ""},
                                        {"Payment_BaseURL=", paymentUrl},
                                        {"Payment_Accept=", paymentAccept},
                                        {"Payment_AcceptCharset=", paymentCharset},
                                        {"Payment_ContentType=", paymentType},
                                        {"Payment_authorization=", paymentAuthorization},
                                        {"Payment_TerminalID=", pay.terminalId},
                                        {"Payment_AccountType=", pay.accountType},
                                        {"Payment_ResNum=", pay.resNum},
                                        {"Payment_TransactionType=", pay.transactionType}})
        log(name + value);
    log(QString());
    log(QStringLiteral("FN_Send_To_Saman_Kish_Pc_Pos_With_Param"));
    auto fail = [](const std::exception& e) {
        interaction().showMessage(className(e) + QStringLiteral(" error raised, with message : ") + errorText(e));
    };

    log(QStringLiteral("Get Token"));
    QString token;
    try {
        HttpClient::Call call;
        call.url = tokenUrl;
        // Falls back to form encoding when the settings give no content type.
        call.contentType = contentType.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : contentType.toUtf8();
        call.headerLines = {"Authorization: " + tokenAuthorization.toUtf8()};
        call.body = HttpClient::formBody({QStringLiteral("grant_type=password"), QStringLiteral("username=") + username,
                                          QStringLiteral("password=") + password,
                                          QStringLiteral("scope=SepCentralPcPos openid")});
        const QByteArray answer = HttpClient::send(call).body;
        // Only a top-level access_token is taken. An empty one is turned into an Error so it is
        // shown through fail like a network failure.
        token = topJsonValue(answer, QStringLiteral("access_token"));
        if (token.isEmpty())
            throw Error(QStringLiteral("access_token not found"));
        log(QStringLiteral("Token=") + token);
    } catch (const std::exception& e) {
        fail(e);
    }

    log(QStringLiteral("Get Identifier"));
    QString identifier;
    try {
        HttpClient::Call call;
        call.url = identifierUrl;
        call.headerLines = {"Accept: " + identifierAccept.toUtf8(),
                            "authorization: " + (identifierAuthorization + QLatin1Char(' ') + token).toUtf8()};
        const QByteArray answer = HttpClient::send(call).body;
        log(QString::fromUtf8(answer));
        const auto value = parseJson(answer);
        // Data is read as an object. When it is missing, toObject gives an empty object, so
        // identifier stays empty and the throw below reports it.
        if (value && value->isObject())
            identifier = scalarText(value->toObject().value(QStringLiteral("Data")).toObject().value(
                QStringLiteral("Identifier")));
        if (identifier.isEmpty())
            throw Error(QStringLiteral("Data.Identifier not found"));
        log(QStringLiteral("Identifier=") + identifier);
    } catch (const std::exception& e) {
        fail(e);
    }

    log(QStringLiteral(" Start Payment"));
    pay.identifier = identifier;
    PcPosOutcome out;
    try {
        HttpClient::Call call;
        call.url = paymentUrl;
        call.contentType = paymentType.toUtf8();
        call.headerLines = {"Accept: " + paymentAccept.toUtf8(), "Accept-Charset: " + paymentCharset.toUtf8(),
                            "authorization: " + (paymentAuthorization + QLatin1Char(' ') + token).toUtf8()};
        call.raiseHttpStatus = false; // a refusal comes back as status 500 with its reasons
        const QString body = samanKishPaymentBody(pay);
        log(body);
        call.body = body.toUtf8();
        const HttpClient::Reply reply = HttpClient::send(call);
        const QByteArray& answer = reply.body;
        log(QString::fromUtf8(answer));
        // An error status is a refusal whatever its body says.
        const QString code = reply.status >= 400 ? QString() : findJsonValue(answer, QStringLiteral("ResponseCode"));
        const QString rrn = findJsonValue(answer, QStringLiteral("RRN"));
        const QString card = findJsonValue(answer, QStringLiteral("CardHashNumber"));
        log(QStringLiteral("ResponseCode=") + code);
        log(QStringLiteral("RRN=") + rrn);
        log(QStringLiteral("CardHashNumber=") + card);
        // Only a ResponseCode of exactly "00" gives "100". The message then carries the RRN and
        // the card hash found anywhere in the answer.
        if (code == QLatin1String("00"))
            out = {QStringLiteral("100"),
                   QStringLiteral("OK Payment Saman Kish  RRN=") + rrn + QStringLiteral("  CardHashNumber=") + card};
        else
            out = {QStringLiteral("0"), QStringLiteral("NOK Payment Saman Kish  ")};
    } catch (const std::exception& e) {
        fail(e);
        // A failed start-payment request leaves out default-built except for unanswered.
        out.unanswered = true;
    }
    return out;
}

// Needs a one-time initiation request before payments. Once it succeeds, only the payment request
// is sent until resetInitiation.
PcPosOutcome PcPosClients::FN_Main_Send_To_Iran_Kish_Pc_Pos(const QString& amount) {
    const auto path = openConfig(IranKish, QStringLiteral("irankish_config.ini"),
                                 QStringLiteral("FN_Main_Send_To_Iran_Kish_Pc_Pos "));
    if (!path)
        return {QStringLiteral("0"), QStringLiteral("0")};
    const IniFile ini(*path);
    auto key = [&](const char* section, const char* name) {
        const QString value = ini.readString(QLatin1String(section), QLatin1String(name));
        log(QLatin1String(name) + QLatin1Char('=') + value);
        return value;
    };
    const QString initiateUrl = key("Initiate", "Iran_Kish_Initiate_URL");
    QStringList initiate;
    // Read in the order of the placeholders in the initiation body below; changing one list means
    // changing the other.
    for (const char* name : {"Iran_Kish_Initiate_SerialNo", "Iran_Kish_Initiate_AcceptorId", "Iran_Kish_Initiate_TerminalId",
                             "Iran_Kish_Initiate_IPAddress", "Iran_Kish_Initiate_Port", "Iran_Kish_Initiate_IsTCP"})
        initiate << key("Initiate", name);
    // Read without the logging lambda; it is logged after initiation succeeds.
    const QString paymentUrl = ini.readString(QStringLiteral("Payment"), QStringLiteral("Iran_Kish_Payment_URL"));
    log(QStringLiteral("CHECK Iran_Kish_Initiate_OK "));
    if (!Iran_Kish_Initiate_OK) {
        log(QStringLiteral("SET Iran_Kish_Initiate_OK "));
        log(QStringLiteral("FN_Iran_Kish_Pc_Pos_Initiate"));
        const QString body = fill(QStringLiteral(R"({"SerialNo": "%s","AcceptorId": "%s","TerminalId":"%s","IPAddress":"%s","Port": "%s", "IsTCP": "%s" })"),
                                  initiate);
        log(initiateUrl);
        log(body);
        try {
            // Built positionally: method, URL, body, content type, no extra headers and a final
            // true.
            HttpClient::Call call{"POST", initiateUrl, body.toUtf8(), "application/json; charset=utf-8", {}, true};
            log(QStringLiteral(" Post Result For  Initiate =") + QString::fromUtf8(HttpClient::send(call).body));
            Iran_Kish_Initiate_OK = true;
        } catch (const std::exception&) {
            Iran_Kish_Initiate_OK = false;
        }
        // The flag is logged as -1 for true and 0 for false.
        log(QStringLiteral("Iran_Kish_Initiate_OK=") + (Iran_Kish_Initiate_OK ? QStringLiteral("-1") : QStringLiteral("0")));
    }
    // After a failed initiation, the flag stays false, so the next payment sends the initiation
    // again.
    if (!Iran_Kish_Initiate_OK) {
        log(QStringLiteral("NOT  Iran_Kish_Initiate_OK "));
        log(QStringLiteral(" check config file    ") + *path);
        interaction().showMessage(QStringLiteral(" دستگاه پی سی پوز استارت اولیه نخورده  \n\r دوباره دکمه پرداخت را بزنید "
                                                 "\n\r NOt OK  GeneralServiceHost/InitiateService1 "));
        return {};
    }
    log(QStringLiteral("Iran_Kish_Payment_URL=") + paymentUrl);
    const QString body = fill(QStringLiteral(R"({ "Amount":"%s" })"), {amount});
    log(paymentUrl);
    log(body);
    QByteArray raw;
    try {
        HttpClient::Call call{"POST", paymentUrl, body.toUtf8(), "application/json; charset=utf-8", {}, true};
        raw = HttpClient::send(call).body;
    } catch (const std::exception& e) {
        interaction().showMessage(QStringLiteral("Error on request: \r\n") + errorText(e));
        // A failed payment request gives an empty status and message with unanswered set.
        return {QString(), QString(), true};
    }
    log(QStringLiteral("POST RESULT"));
    log(QString::fromUtf8(raw));
    // The service wraps its answer in a JSON string; the cleaned text is what gets stored.
    const QString cleaned = QString::fromUtf8(raw).remove(QLatin1Char('\\')).replace(QLatin1String("}}"), QLatin1String("}"));
    log(QStringLiteral("CHANGE TO JSON"));
    log(cleaned);
    // Codes are searched in the raw reply, not in the cleaned text. findIn parses string-wrapped
    // JSON itself.
    const QString code = findJsonValue(raw, QStringLiteral("RespCode"));
    log(QStringLiteral("RespCode=") + code);
    log(QStringLiteral("SerialNo=") + findJsonValue(raw, QStringLiteral("SerialNo")));
    log(QStringLiteral("Pan=") + findJsonValue(raw, QStringLiteral("Pan")));
    // RespCode "00" gives "100"; any other code, or none, gives "0". The cleaned text is returned
    // as the message.
    return {code == QLatin1String("00") ? QStringLiteral("100") : QStringLiteral("0"), cleaned};
}

// Checks that the device list can be fetched once before sales, then sends the sale with its ten
// settings and the amount.
PcPosOutcome PcPosClients::FN_Main_Send_To_Meli_Sadad_Pc_Pos(const QString& amount) {
    const auto path = openConfig(MeliSadad, QStringLiteral("meli_sadad_config.ini"),
                                 QStringLiteral("FN_Main_Send_To_Meli_Sadad_Pc_Pos "));
    if (!path)
        return {QStringLiteral("0"), QStringLiteral("0")};
    const IniFile ini(*path);
    auto key = [&](const char* section, const char* name) {
        const QString value = ini.readString(QLatin1String(section), QLatin1String(name));
        log(QLatin1String(name) + QLatin1Char('=') + value);
        return value;
    };
    const QString devicesUrl = key("getdevices", "meli_sadad_getdevices_URL");
    const QString saleUrl = key("sale", "meli_sadad_sale_URL");
    QStringList sale;
    for (const char* name : {"meli_sadad_DeviceIp", "meli_sadad_DevicePort", "meli_sadad_ConnectionType",
                             "meli_sadad_MultiAccount", "meli_sadad_DivideType"})
        sale << key("sale", name);
    // The amount goes in sixth, between the five connection settings and the four request
    // settings, matching the Amount placeholder in the sale body.
    sale << amount;
    for (const char* name : {"meli_sadad_RequestId", "meli_sadad_OrderId", "meli_sadad_RetryTimeOut",
                             "meli_sadad_ResponseTimeout"})
        sale << key("sale", name);
    log(QStringLiteral("CHECK Meli_Sadad_Initiate_OK "));
    if (!Meli_Sadad_Initiate_OK) {
        log(QStringLiteral("SET Meli_Sadad_Initiate_OK "));
        log(QStringLiteral("FN_Meli_Sadad_Pc_Pos_Initiate"));
        log(devicesUrl);
        log(QString());
        try {
            // The initiation here is a GET of the device list that accepts JSON. Only the absence
            // of an exception counts; the body is only logged.
            HttpClient::Call call{"GET", devicesUrl, {}, {}, {"Accept: application/json"}, true};
            log(QStringLiteral(" Get Result For  getdevices =") + QString::fromUtf8(HttpClient::send(call).body));
            Meli_Sadad_Initiate_OK = true;
        } catch (const std::exception&) {
            Meli_Sadad_Initiate_OK = false;
        }
        log(QStringLiteral("Meli_Sadad_Initiate_OK=") + (Meli_Sadad_Initiate_OK ? QStringLiteral("-1") : QStringLiteral("0")));
    }
    if (!Meli_Sadad_Initiate_OK) {
        log(QStringLiteral("NOT  Meli_Sadad_Initiate_OK "));
        log(QStringLiteral(" check config file    ") + *path);
        interaction().showMessage(QStringLiteral(" دستگاه پی سی پوز استارت اولیه نخورده  \n\r دوباره دکمه پرداخت را بزنید "
                                                 "\n\r Not OK  https://localhost:8051/api/getdevices/0/0 "));
        return {};
    }
    log(QStringLiteral("meli_sadad_sale_URL=") + saleUrl);
    const QString body =
        fill(QStringLiteral(R"({"DeviceIp":"%s","DevicePort":"%s","ConnectionType":"%s","MultiAccount":"%s","DivideType":"%s","Amount":"%s","RequestId":"%s","OrderId":"%s","RetryTimeOut":"%s","ResponseTimeout":"%s"} )"),
             sale);
    log(saleUrl);
    log(body);
    QByteArray raw;
    try {
        HttpClient::Call call{"POST", saleUrl, body.toUtf8(), "application/json; charset=utf-8", {}, true};
        raw = HttpClient::send(call).body;
    } catch (const std::exception& e) {
        interaction().showMessage(QStringLiteral("Error on request: \r\n") + errorText(e));
        return {QString(), QString(), true};
    }
    log(QStringLiteral("POST RESULT"));
    log(QString::fromUtf8(raw));
    // The reply codes are read only as top-level members of a JSON object.
    const QString code = topJsonValue(raw, QStringLiteral("ResponseCode"));
    log(QStringLiteral("ResponseCode=") + code);
    log(QStringLiteral("ApprovalCode=") + topJsonValue(raw, QStringLiteral("ApprovalCode")));
    log(QStringLiteral("CardNo=") + topJsonValue(raw, QStringLiteral("CardNo")));
    return {code == QLatin1String("00") ? QStringLiteral("100") : QStringLiteral("0"), QString::fromUtf8(raw)};
}

// Sends the amount, device IP and port as a percent-encoded query string. The result comes from
// TRXnRes in the JSON reply.
PcPosOutcome PcPosClients::FN_Main_Send_To_Parsian_Pc_Pos(const QString& amount) {
    const auto path =
        openConfig(Parsian, QStringLiteral("parsian_config.ini"), QStringLiteral("FN_Main_Send_To_Parsian_Pc_Pos"));
    if (!path)
        return {QStringLiteral("0"), QStringLiteral("0")};
    const IniFile ini(*path);
    const QString base = ini.readString(QStringLiteral("parsian"), QStringLiteral("BaseURL"));
    const QString ip = ini.readString(QStringLiteral("parsian"), QStringLiteral("ip"));
    const QString port = ini.readString(QStringLiteral("parsian"), QStringLiteral("portlan"));
    log(QStringLiteral("Parsian_BaseURL=") + base);
    log(QStringLiteral("Parsian_IP=") + ip);
    log(QStringLiteral("Parsian_Port=") + port);
    log(QStringLiteral("FN_Send_To_Parsian_Pc_Pos"));
    PcPosOutcome out{QStringLiteral("0"), QString()};
    // Checked after the settings are read, so a missing file is reported before a bad amount.
    if (!pcPosAmountIsValid(amount)) {
        interaction().showMessage(pcPosAmountMessage);
        log(QStringLiteral("PC_POS_Payment_Status=") + out.status);
        return out;
    }
    // Percent-encoding keeps characters such as & or spaces in a setting from splitting the query.
    auto encoded = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    const QString url = base + QStringLiteral("?amount=") + encoded(amount) + QStringLiteral("&ip=") + encoded(ip) +
                        QStringLiteral("&portlan=") + encoded(port);
    log(url);
    try {
        HttpClient::Call call;
        call.url = url;
        // The body holds only the closing boundary, so the form carries no parts.
        call.contentType = "multipart/form-data; charset=utf-8; boundary=kvpos";
        call.body = "--kvpos--\r\n";
        call.headerLines = jsonHeaders;
        const QByteArray raw = HttpClient::send(call).body;
        const auto value = parseJson(raw);
        if (value && value->isObject()) {
            const QJsonObject o = value->toObject();
            // A reply that is not a JSON object leaves status "0" with an empty message. An object
            // is kept compact, in key order.
            out.message = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
            if (scalarText(o.value(QStringLiteral("TRXnRes"))) == QLatin1String("00"))
                out.status = QStringLiteral("100");
        }
    } catch (const std::exception& e) {
        interaction().showMessage(QStringLiteral("Error on request: \r\n") + errorText(e));
        // A failed request replaces any partial result with an empty status and message, and sets
        // unanswered.
        out = {QString(), QString(), true};
    }
    log(QStringLiteral("end post"));
    log(QStringLiteral("PC_POS_Payment_Status=") + out.status);
    return out;
}

} // namespace kv

namespace kv {

QString cardPaymentParam(const LoginSession& session, const QString& amount, const QString& message,
                         const QString& person) {
    // The fixed first value is followed by the person, the amount and the message, in that order.
    return session.withPrefix({QStringLiteral("big_str"), person, amount, message});
}

// Calls send until it returns 1 or more, or the user declines to resend. It returns the last
// status either way. For example, 0, then yes, then 1 returns 1; 0, then no, returns 0.
qint64 recordPaidResult(const std::function<qint64()>& send) {
    for (;;) {
        const qint64 status = send();
        if (status >= 1 || !interaction().askYesNo(QStringLiteral(" پرداخت با کارت انجام شد ولی ثبت آن در سرور انجام نشد ") +
                                                   QStringLiteral("\n\r ثبت پرداخت دوباره ارسال شود؟ ")))
            return status;
    }
}

bool recordCardPayment(const QString& amount, const QString& message) {
    // Called without a person, so cardPaymentParam's default for that argument is used. True only
    // when the final status is 1 or more.
    return recordPaidResult([&] { return execOperation(1732, cardPaymentParam(Login_Session(), amount, message)); }) >= 1;
}

} // namespace kv

namespace kv {

namespace {

// Indents JSON text without reading it into an object, which would sort the members.
QString indentJson(const QString& text) {
    // Walks the text one character at a time and keeps the member order as written.
    QString out;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    // Starts a new line indented four spaces per open level.
    auto newline = [&] { out += QLatin1Char('\n') + QString(depth * 4, QLatin1Char(' ')); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside a string, every character is copied. A backslash makes the next character plain,
        // so an escaped quote does not end the string.
        if (inString) {
            out += c;
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        // Whitespace outside strings is dropped, so existing formatting is replaced.
        if (c.isSpace())
            continue;
        if (c == QLatin1Char('"')) {
            inString = true;
            out += c;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            out += c;
            // An opening bracket directly followed by its closing one stays on one line as {} or
            // [], without a new level.
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (next == QLatin1Char('}') || next == QLatin1Char(']'))
                continue;
            ++depth;
            newline();
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            // A closing bracket right after its opener, the empty case above, gets no new line and
            // no level change. Otherwise it goes on its own line one level up. {"a":[1,2]} becomes
            // five nested lines ending in ] and }.
            if (!out.endsWith(QLatin1Char('{')) && !out.endsWith(QLatin1Char('['))) {
                --depth;
                newline();
            }
            out += c;
        } else if (c == QLatin1Char(',')) {
            out += c;
            newline();
        } else if (c == QLatin1Char(':')) {
            // A space follows each colon, as in "a": 1.
            out += QStringLiteral(": ");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// JSON is indented and XML is re-written through a stream reader and writer. Any other kind, or
// text that fails to parse, is returned unchanged.
QString Format_Response_Text(const QString& kind, const QString& text) {
    if (kind == QLatin1String("JSON")) {
        // indentJson assumes valid JSON, so invalid text is returned as it is.
        if (!parseJson(text.toUtf8()))
            return text;
        return indentJson(text);
    }
    if (kind == QLatin1String("XML")) {
        // Each token is copied from the reader to the writer. A read error at any point returns
        // the original text rather than partial output.
        QString out;
        QXmlStreamReader reader(text);
        QXmlStreamWriter writer(&out);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.hasError())
                return text;
            writer.writeCurrentToken(reader);
        }
        return out;
    }
    return text;
}

// QTextDocument renders the HTML and drops the tags. The plain text is trimmed of surrounding
// blank space.
QString Html_Error_Page_To_Text(const QString& html) {
    QTextDocument page;
    page.setHtml(html);
    return page.toPlainText().trimmed();
}

// The terminal id, identifier and amount are escaped with jsonString; the other fields are fixed.
// The result is indented through Format_Response_Text.
QString Build_Start_Payment_Body(const QString& terminalId, const QString& identifier, const QString& amount) {
    const QString body = QStringLiteral("{\"TerminalID\":") + jsonString(terminalId) +
                         QStringLiteral(",\"AccountType\":0,\"TransactionType\":0,\"ResNum\":\"1234\",\"Identifier\":") +
                         jsonString(identifier) + QStringLiteral(",\"Amount\":") + jsonString(amount) +
                         QStringLiteral(",\"userNotifiable\":{\"FooterMessage\":null,\"PrintItems\":[{\"Item\":\"Item1\","
                                        "\"Value\":\"Value1\",\"Alignment\":1,\"ReceiptType\":2}]}}");
    return Format_Response_Text(QStringLiteral("JSON"), body);
}

// Builds the same password-grant form that the token step of the three-step client sends.
QByteArray webTokenBody(const QString& username, const QString& password) {
    return HttpClient::formBody({QStringLiteral("grant_type=password"), QStringLiteral("username=") + username,
                                 QStringLiteral("password=") + password, QStringLiteral("scope=SepCentralPcPos openid")});
}

} // namespace kv

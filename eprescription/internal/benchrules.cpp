/*
 * Window-free helpers of the developer test bench: a date rewrite, a token check, reading the
 * payment gateway's JSON answer, and building request bodies for the gateway and the accounting
 * service. Table rows become JSON through rowsArray, which DataSet_To_Json_Data and
 * accountingVoucher share, so a change to it alters both outputs.
 */
#include "eprescription/internal/benchrules.h"

#include "core/base/orderedjson.h"
#include "core/data/dataset.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kv {

// Both kinds of slash become dashes and every blank becomes T; no seconds are added, so
// "1402\05\07 10:20" becomes "1402-05-07T10:20Z".
QString voucherDate(const QString& typed) {
    QString date = typed;
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    date.replace(QLatin1Char('\\'), QLatin1Char('-'));
    date.replace(QLatin1Char(' '), QLatin1Char('T'));
    return date + QLatin1Char('Z');
}

bool accountingTokenValid(const QString& token) {
    return token.size() >= 6;
}

GatewayAnswer readGatewayAnswer(const QByteArray& answer) {
    const QJsonObject data = QJsonDocument::fromJson(answer).object().value(QStringLiteral("data")).toObject();
    GatewayAnswer out;
    const QJsonValue code = data.value(QStringLiteral("code"));
    // The code may arrive as a number or as a numeric string; a missing data object, a missing
    // code or a non-numeric string all give 0, which gatewayAccepted rejects.
    out.code = code.isString() ? code.toString().toInt() : code.toInt();
    out.authority = data.value(QStringLiteral("authority")).toVariant().toString();
    return out;
}

bool gatewayAccepted(const GatewayAnswer& answer) {
    return answer.code == 100 && !answer.authority.trimmed().isEmpty();
}

QByteArray gatewayVerifyBody(const QString& merchantId, const QString& amount, const QString& authority) {
    return " {  \"merchant_id\": " + jsonQuoted(merchantId) + ",  \"amount\": " + jsonQuoted(amount) +
           ",  \"authority\": " + jsonQuoted(authority) + "}  ";
}

namespace {

OrderedJson rowsArray(const DataSet& table) {
    OrderedJson rows = OrderedJson::array();
    for (int r = 0; r < table.recordCount(); ++r) {
        OrderedJson row = OrderedJson::object();
        for (int c = 0; c < table.fieldCount(); ++c) {
            const QString text = table.valueAt(r, c);
            // Empty cells are written as one blank, so every column name appears in every row with
            // a non-empty value.
            row.add(table.fieldDef(c).name, text.isEmpty() ? QStringLiteral(" ") : text);
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

QByteArray DataSet_To_Json_Data(const DataSet& table) {
    return OrderedJson::object().add("Data", rowsArray(table)).compact();
}

QByteArray accountingVoucher(const DataSet& rows, const QString& date, const QString& type,
                             const QString& description) {
    OrderedJson voucher = OrderedJson::object();
    voucher.add("number", "0").add("date", date).add("type", type).add("description", description).add(
        "items", rowsArray(rows));
    return OrderedJson::array().append(voucher).compact();
}

QByteArray accountingTokenBody(const QString& userName, const QString& password) {
    return "{ \"userName\": " + jsonQuoted(userName) + ", \"password\": " + jsonQuoted(password) + " }";
}

} // namespace kv

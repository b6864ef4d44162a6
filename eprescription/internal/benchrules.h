#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

class DataSet;

// The decisions of the developer test bench, without the window.

// "1402/05/07 10:20:30" → "1402-05-07T10:20:30Z".
QString voucherDate(const QString& typed);
// The accounting service's token is taken as valid from six characters on.
bool accountingTokenValid(const QString& token);

// The payment gateway's answer to a payment request.
struct GatewayAnswer {
    int code = 0;
    QString authority;
};
GatewayAnswer readGatewayAnswer(const QByteArray& answer);
// Only code 100 with an authority is a payment request to record.
bool gatewayAccepted(const GatewayAnswer& answer);
// The verify body: one blank, the object with two blanks after its brace and each comma, two blanks.
QByteArray gatewayVerifyBody(const QString& merchantId, const QString& amount, const QString& authority);

// The rows of a table as {"Data":[{column:text,…},…]}, an empty value as one blank.
QByteArray DataSet_To_Json_Data(const DataSet& table);
// The voucher of the accounting service: one object with its header and the rows as `items`.
QByteArray accountingVoucher(const DataSet& rows, const QString& date, const QString& type,
                             const QString& description);
// The token request body of the accounting service.
QByteArray accountingTokenBody(const QString& userName, const QString& password);

} // namespace kv

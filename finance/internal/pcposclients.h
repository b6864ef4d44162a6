#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

namespace kv {

// What a card-terminal client reports. "100" is paid; any other status (the empty
// text included) is not. `unanswered` marks a payment whose request got no answer:
// the card may or may not have been charged, so the caller must not call it refused.
struct PcPosOutcome {
    QString status;
    QString message;
    bool unanswered = false;
    bool paid() const { return status == QLatin1String("100"); }
};

// The acquirer numbers of Code_Pc_Pos.
enum PcPosAcquirer {
    BehpardakhtMellat = 51,
    IranKish = 52,
    SamanKish = 53,
    MeliSadad = 54,
    Parsian = 55,
};

extern const QString pcPosAmountMessage;   // "مبلغ دریافتی کمتر از حد مجاز می باشد"
extern const QString pcPosUnknownOutcome;  // shown when a payment got no answer
extern const QString pcPosPaymentFailed;   // " خطا در پرداخت"
extern const QString pcPosUnknownCode;     // "Code_Pc_Pos\n\r نامعتبر است "

// A whole number of the local currency above 0, plain digits only ("12,000" is not).
bool pcPosAmountIsValid(const QString& amount);

// A JSON object with string values, members in the given order.
QString orderedJsonObject(const QList<QPair<QString, QString>>& members);
// The text of a JSON string (with its quotes).
QString jsonString(const QString& text);

// The first value named `key` anywhere in a JSON answer: in nested objects and arrays and in
// string values that hold JSON themselves (some terminal services send their answer as a string).
// Empty when the text is not JSON or holds no such value.
QString findJsonValue(const QByteArray& answer, const QString& key);
// The value of a top-level member of a JSON object answer; empty when absent.
QString topJsonValue(const QByteArray& answer, const QString& key);

// The terminal-service request: ServiceCode "1", Amount, PcID.
QString terminalServiceRequestText(const QString& amount, const QString& pcId);

// The local terminal service's answer, read.
struct TerminalServiceAnswer {
    QString answer, AccountNo, ReasonCode, ReturnCode, TerminalNo, TotalAmount, TraceNumber, TransactionDate,
        TransactionTime, PAN, Status, RequestAndAnswer;
    bool requested = false;  // false: the amount was refused before any request
    bool unanswered = false; // the request failed: the outcome is unknown
};

// The StartPayment body of the acquirer's terminal-transaction API (members in the acquirer's order).
struct StartPaymentFields {
    QString terminalId, amount, accountType, resNum, identifier, transactionType;
};
QString samanKishPaymentBody(const StartPaymentFields& f);

// The card-terminal clients of one workstation: each reads its acquirer's file under
// <program folder>Config_Pc_Pos/, talks to the terminal service and reports the outcome.
// Every client blocks until the service answers.
class PcPosClients {
public:
    PcPosClients(QString programFolder, QString pcId);

    // Code_Pc_Pos 51 to 55; any other code gives nothing (the caller tells the user).
    PcPosOutcome pay(int code, const QString& amount);

    PcPosOutcome FN_Main_Send_To_Behpardakht_Mellat_Pc_Pos(const QString& amount);
    PcPosOutcome FN_Main_Send_To_Iran_Kish_Pc_Pos(const QString& amount);
    PcPosOutcome FN_Main_Send_To_Saman_Kish_Pc_Pos(const QString& amount);
    PcPosOutcome FN_Main_Send_To_Meli_Sadad_Pc_Pos(const QString& amount);
    PcPosOutcome FN_Main_Send_To_Parsian_Pc_Pos(const QString& amount);

    // The terminal-service request with every answer value; shows no verdict.
    TerminalServiceAnswer FN_Send_Amount_To_Pc_Pos_Fields(const QString& url, const QString& amount,
                                                          const QString& pcId);
    // The same for the terminal list: shows "تراکنش موفق" or "تراکنش ناموفق".
    TerminalServiceAnswer FN_Send_Amount_To_Pc_Pos(const QString& url, const QString& amount, const QString& pcId);

    // The acquirer's file, found without regard to the letter case of its name; empty when missing.
    QString configFile(const QString& fileName) const;

    // The initiation flags of Iran Kish and Sadad last for the run; tests start afresh.
    static void resetInitiation();

private:
    std::optional<QString> openConfig(int code, const QString& fileName, const QString& clientName);

    QString m_folder;
    QString m_pcId;
};

} // namespace kv

namespace kv {

struct LoginSession;

// Operation 1732, a card payment: the session prefix, "big_str", the person ("-101010" when the
// window knows none), the amount and the terminal's message.
QString cardPaymentParam(const LoginSession& session, const QString& amount, const QString& message,
                         const QString& person = QStringLiteral("-101010"));

// Records a paid result with operation 1732. A refused or failed record would lose a payment
// the card was charged for, so the user is asked to send it again until it is taken or the user
// gives up (false).
bool recordCardPayment(const QString& amount, const QString& message);
// The same loop for any record of a paid result: `send` posts it and returns the server's status;
// the last status comes back (0 or less: not recorded).
qint64 recordPaidResult(const std::function<qint64()>& send);

} // namespace kv

namespace kv {

// The acquirer web-service window's texts.
// "XML": the text as an XML document writes it; "JSON": indented, members kept in their order;
// any other kind, or a text that does not read as that kind: unchanged.
QString Format_Response_Text(const QString& kind, const QString& text);
// The plain text of an HTML page (a service's error page), trimmed.
QString Html_Error_Page_To_Text(const QString& html);
// The StartPayment body the window sends, formatted as JSON.
QString Build_Start_Payment_Body(const QString& terminalId, const QString& identifier, const QString& amount);
// The token request's form body: grant type, the account and the scope, each value form-coded.
QByteArray webTokenBody(const QString& username, const QString& password);

} // namespace kv

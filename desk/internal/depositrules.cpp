/*
 * Builds the parameter strings for the cash box's server calls and holds two rules for amounts.
 * Every builder except settleRowParam passes its list through LoginSession::withPrefix;
 * settleRowParam uses userLast instead. The order of values in each list is what the server reads,
 * so moving or dropping one shifts every value after it. Registrar codes are trimmed, except in
 * the payment-mode builder, and the return and amount-check builders strip "," from amounts.
 * markedAmount and cellAmount work out the deposit amount that a marked visit or a clicked cell
 * gives.
 */
#include "desk/internal/depositrules.h"

#include "core/net/spparam.h"
#include "core/session/session.h"

namespace kv {

namespace {

QStringList entryValues(const DepositEntry& e) {
    // The order is payment, sdate, stime, c_pay, c_bnk, descr. Four builders share it, so changing
    // it changes all of them.
    return {e.payment, e.sdate, e.stime, e.c_pay, e.c_bnk, e.descr};
}

} // namespace

QString depositWarningParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, int idReception) {
    // A literal "0" comes before the person. The insert below drops it and adds the registrar at
    // the end.
    return s.withPrefix(QStringList{QStringLiteral("0"), QString::number(cp)} + entryValues(e) +
                        QStringList{QString::number(idHdr), QString::number(idReception)});
}

QString insertDepositParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, int idReception,
                           const QString& insCp) {
    return s.withPrefix(QStringList{QString::number(cp)} + entryValues(e) +
                        QStringList{QString::number(idHdr), QString::number(idReception), insCp.trimmed()});
}

QString prepaymentParam(const LoginSession& s, int cp, const QString& idDeposit, const QString& idHdr,
                        Money remainder, const QString& date, const QString& insCp) {
    // The remainder is sent as Money::toText gives it, and here the date is trimmed.
    return s.withPrefix({QString::number(cp), idDeposit, idHdr, remainder.toText(), date.trimmed(), insCp.trimmed()});
}

QString settleVisitParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idDeposit,
                         const QString& date, const QString& insCp) {
    return s.withPrefix({QString::number(cp), idHdr, idDeposit, date, insCp.trimmed()});
}

QString settleRowParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                       const QString& idDeposit, const QString& date) {
    // The user is placed last instead of the session prefix, and no registrar is sent.
    return s.userLast({QString::number(cp), idHdr, idReception, idDeposit, date});
}

QString settleRowPartlyParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                             const QString& idDeposit, const QString& date, const QString& insCp) {
    return s.withPrefix({QString::number(cp), idHdr, idReception, idDeposit, date, insCp.trimmed()});
}

QString settleAmountParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                          const QString& idDeposit, const QString& amount, const QString& date,
                          const QString& insCp) {
    return s.withPrefix({QString::number(cp), idHdr, idReception, idDeposit, amount.trimmed(), date, insCp.trimmed()});
}

Money markedAmount(Money current, Money visitRemain, Money totalDebt, bool marking) {
    // A visit with nothing remaining leaves the amount as it is. Unmarking 50 from 30 gives 0, not
    // -20.
    if (visitRemain == Money())
        return current;
    if (!marking) {
        const Money left = current - visitRemain;
        return left < Money() ? Money() : left;
    }
    // Marking 50 onto 200 with a debt of 300 gives 250. Onto 280 the sum of 330 is over the debt,
    // so the result is 50. A remain of 400 against a debt of 300 gives 0.
    Money amount = current + visitRemain;
    if (amount > totalDebt)
        amount = visitRemain;
    if (amount > totalDebt)
        amount = Money();
    return amount;
}

bool cellAmount(const QString& text, Money& amount) {
    // "1,500" becomes 1500. Text that is not a whole int, such as "12.5", is refused, and so are 0
    // and 1, the marks a selected cell holds. On refusal the amount is left unchanged.
    const QString t = QString(text).trimmed().remove(QLatin1Char(','));
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok || value == 0 || value == 1)
        return false;
    amount = Money::fromWhole(value);
    return true;
}

QString bookPrepaymentParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, const QString& insCp) {
    // The literal "prepayment" takes the place of e.descr, which is not sent.
    return s.withPrefix({QString::number(cp), e.payment, e.sdate, e.stime, e.c_pay, e.c_bnk, QStringLiteral("prepayment"),
                         QString::number(idHdr), insCp.trimmed()});
}

QString returnToPersonParam(const LoginSession& s, int cp, const DepositEntry& e, const QString& insCp) {
    return s.withPrefix(QStringList{QString::number(cp)} + entryValues(e) + QStringList{insCp.trimmed()});
}

QString linkReturnParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                        int idReturn, const QString& date, const QString& insCp) {
    // An empty value sits between the return's key and the date.
    return s.withPrefix({QString::number(cp), idHdr, idReception, QString::number(idReturn), QString(), date,
                         insCp.trimmed()});
}

QString deleteSettlementParam(const LoginSession& s, const QString& idDeposit, const QString& idHdr,
                              const QString& idReception, const QString& serverDate) {
    return s.withPrefix({idDeposit, idHdr, idReception, serverDate});
}

QString deleteDepositSettlementsParam(const LoginSession& s, const QString& idDeposit, const QString& payment,
                                      const QString& sdate) {
    return s.withPrefix({idDeposit, payment, sdate});
}

QString returnABParam(const LoginSession& s, int cp, const ReturnAB& r) {
    // Commas are removed from the payment, the typed amount and remainSettlement. Here descr comes
    // before the date and time, unlike entryValues, and a literal "0" precedes the marked visits.
    auto plain = [](const QString& amount) { return QString(amount).remove(QLatin1Char(',')); };
    const DepositEntry& e = r.entry;
    return s.withPrefix({QString::number(cp), plain(e.payment), e.c_pay, e.c_bnk, e.descr, e.sdate, e.stime,
                         plain(r.typedAmount.trimmed()), r.insCp.trimmed(), QString::number(r.linkMode), r.idDeposit,
                         plain(r.remainSettlement), r.idHdr, r.idReception, QStringLiteral("0"), r.markedVisits});
}

QString amountCheckParam(const LoginSession& s, const QString& markedVisits, int cp, const QString& amount,
                         int linkMode) {
    // Five empty values lie between the amount and the link mode.
    const QString e;
    return s.withPrefix({markedVisits, QString::number(cp), QString(amount).remove(QLatin1Char(',')), e, e, e, e, e,
                         QString::number(linkMode)});
}

QString paymentModeDepositParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, int idReception,
                                const QString& markedVisits, const QString& paymentMode, const QString& insCpTyped) {
    // An empty value separates the marked visits from the payment mode, and the registrar code is
    // sent untrimmed.
    return s.withPrefix(QStringList{QStringLiteral("0"), QString::number(cp)} + entryValues(e) +
                        QStringList{QString::number(idHdr), QString::number(idReception), markedVisits, QString(),
                                    paymentMode, insCpTyped});
}

} // namespace kv

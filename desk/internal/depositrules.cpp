#include "desk/internal/depositrules.h"

#include "core/net/spparam.h"
#include "core/session/session.h"

namespace kv {

namespace {

QStringList entryValues(const DepositEntry& e) {
    return {e.payment, e.sdate, e.stime, e.c_pay, e.c_bnk, e.descr};
}

} // namespace

QString depositWarningParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, int idReception) {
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
    return s.withPrefix({QString::number(cp), idDeposit, idHdr, remainder.toText(), date.trimmed(), insCp.trimmed()});
}

QString settleVisitParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idDeposit,
                         const QString& date, const QString& insCp) {
    return s.withPrefix({QString::number(cp), idHdr, idDeposit, date, insCp.trimmed()});
}

QString settleRowParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                       const QString& idDeposit, const QString& date) {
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
    if (visitRemain == Money())
        return current;
    if (!marking) {
        const Money left = current - visitRemain;
        return left < Money() ? Money() : left;
    }
    Money amount = current + visitRemain;
    if (amount > totalDebt)
        amount = visitRemain;
    if (amount > totalDebt)
        amount = Money();
    return amount;
}

bool cellAmount(const QString& text, Money& amount) {
    const QString t = QString(text).trimmed().remove(QLatin1Char(','));
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok || value == 0 || value == 1)
        return false;
    amount = Money::fromWhole(value);
    return true;
}

} // namespace kv

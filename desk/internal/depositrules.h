#pragma once

#include "core/base/money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

struct LoginSession;

// The deposit being typed at the cash box, as it is sent.
struct DepositEntry {
    QString payment; // plain number, no separators
    QString sdate, stime;
    QString c_pay, c_bnk;
    QString descr;
};

// 2662 (warning): prefix, "0", person, the entry, the visit and row (17 values).
QString depositWarningParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, int idReception);
// 2621 (insert): prefix, person, the entry, the visit and row, the registrar (17 values).
QString insertDepositParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, int idReception,
                           const QString& insCp);
// 3528: the unsettled part booked as prepayment (13 values).
QString prepaymentParam(const LoginSession& s, int cp, const QString& idDeposit, const QString& idHdr,
                        Money remainder, const QString& date, const QString& insCp);
// 2650: one visit from the deposit (12 values); 2657: the deposit's whole remainder on one visit (12).
QString settleVisitParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idDeposit,
                         const QString& date, const QString& insCp);
// 2655: one unpaid row, user-last (6 values).
QString settleRowParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                       const QString& idDeposit, const QString& date);
// 2658: the deposit's whole remainder on one row (13 values).
QString settleRowPartlyParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                             const QString& idDeposit, const QString& date, const QString& insCp);
// 2656: a typed amount of one row (14 values).
QString settleAmountParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                          const QString& idDeposit, const QString& amount, const QString& date,
                          const QString& insCp);

// 3526: a prepayment; the description travels as the literal "prepayment" (16 values).
QString bookPrepaymentParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, const QString& insCp);
// 3521: money paid back to the person (15 values).
QString returnToPersonParam(const LoginSession& s, int cp, const DepositEntry& e, const QString& insCp);
// 3522: the return tied to a visit and row (14 values).
QString linkReturnParam(const LoginSession& s, int cp, const QString& idHdr, const QString& idReception,
                        int idReturn, const QString& date, const QString& insCp);
// 3511: one settlement (11 values); 3510: every settlement of a deposit (10 values).
QString deleteSettlementParam(const LoginSession& s, const QString& idDeposit, const QString& idHdr,
                              const QString& idReception, const QString& serverDate);
QString deleteDepositSettlementsParam(const LoginSession& s, const QString& idDeposit, const QString& payment,
                                      const QString& sdate);

// The returns and settlements A and B (3531, 3532, 3535, 3536): 23 values.
struct ReturnAB {
    DepositEntry entry;
    QString typedAmount; // the settlement amount box
    QString insCp;
    int linkMode = 0;
    QString idDeposit, remainSettlement, idHdr, idReception;
    QString markedVisits;
};
QString returnABParam(const LoginSession& s, int cp, const ReturnAB& r);

// 2666, the amount check: prefix, the marked visits, person, amount without ",", five '', link mode (16 values).
QString amountCheckParam(const LoginSession& s, const QString& markedVisits, int cp, const QString& amount,
                         int linkMode);
// 5201 / 5202, a deposit with a payment mode (21 values); the registrar's code goes as typed.
QString paymentModeDepositParam(const LoginSession& s, int cp, const DepositEntry& e, int idHdr, int idReception,
                                const QString& markedVisits, const QString& paymentMode, const QString& insCpTyped);

// One marked visit or row of the settlement walk.
struct SettleItem {
    QString key;  // id_hdr or id_reception
    Money amount; // the visit's remain, or the row's cost
    bool skip = false; // a row already paid in part or whole, or of price 0: passed over silently
};
// The walk after a deposit: each item is settled while the deposit's running
// remainder covers it. `settle` posts one item and returns its result; a
// refused or uncovered item is listed and the walk goes on. Returns the keys refused.
template <class Settle> QStringList settleWalk(Money remainder, const QList<SettleItem>& items, Settle settle) {
    QStringList refused;
    for (const SettleItem& item : items) {
        if (item.skip)
            continue;
        if (remainder < item.amount || settle(item) <= 0) {
            refused << item.key;
            continue;
        }
        remainder -= item.amount;
    }
    return refused;
}

// The new total of the deposit amount when a visit is marked or unmarked:
// marking adds its remain, but never beyond the person's total debt (then the
// visit's remain alone, or 0); unmarking subtracts it, never below 0.
Money markedAmount(Money current, Money visitRemain, Money totalDebt, bool marking);
// The amount a clicked cell gives: a whole number other than 0 and 1.
bool cellAmount(const QString& text, Money& amount);

} // namespace kv

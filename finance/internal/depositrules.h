#pragma once

#include "core/base/money.h"

#include <QString>

namespace kv {

struct LoginSession;
struct PaymentHandOff;

// The deposit being entered, as its fields' texts.
struct DepositRecord {
    QString id_deposit;
    QString cp;
    QString payment;
    QString sdate;
    QString stime;
    QString c_pay;
    QString c_bnk;
    QString descr;
    QString c_shift;
    QString c_branch;
};

// 2621: a new deposit (17 values). The two "0" stand where the desk books the
// reception header and row of a deposit it takes for a reception.
QString depositInsertParam(const DepositRecord& d, const QString& insCp, const LoginSession& s);
// 2623: an update (20 values).
QString depositUpdateParam(const DepositRecord& d, int key, const QString& insCp, const LoginSession& s);
// The confirmation of a new deposit.
QString depositInsertQuestion(const QString& insertRecord, const QString& np, const DepositRecord& d);

// What a payment hand-off does to a window that is open already.
enum class HandOffStep {
    Start,       // a new record for the hand-off's person
    TakePerson,  // the window had no person: it takes the hand-off's and starts
    OtherPerson, // the window works on another person: it says so, starts nothing
    MidEntry     // a record is being entered or edited: it says so, starts nothing
};
HandOffStep handOffStep(int windowCp, bool entering, int handOffCp);
// What the window says when it refuses a hand-off.
QString handOffRefusal(HandOffStep step);

// What a new record takes from the amount, kinds and account handed over.
struct PendingPayment {
    Money amount;
    int c_pay = 0;
    int c_bnk = 0;
    bool isEmpty() const { return amount <= Money() && c_pay <= 0 && c_bnk <= 0; }
};

} // namespace kv

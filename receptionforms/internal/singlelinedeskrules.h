#pragma once

#include "core/base/money.h"
#include "core/data/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// What the single-line reception decides around its line: the person search,
// the cash page, the quick payment, the ready-made lines, the prints and the
// row menus. Parameter texts and questions only; the window sends them.

// The lookup-list values every shortcut and package request ends with.
struct Workstation {
    QString machineId;
    QString shift;
    QString branch;
    QString user;
};

// ---- the person

// 2675 (search) and 2677 (new person): the four trimmed boxes and the user.
QString personBoxesParam(const QString& nid, const QString& fname, const QString& lname, const QString& father,
                         const QString& user);
// The message of Enter in the last box while a box is empty.
QString personBoxesIncompleteMessage();

// ---- the cash page

// An amount of a server list or of a box: "," dropped; nothing when it is no number.
std::optional<Money> cashAmount(const QString& text);

QString depositsParam(int cp, const QString& user);                         // 3501
QString depositLinksParam(const QString& idDeposit, const QString& user);   // 3505 for a deposit
QString receptionLinksParam(const QString& idReception, const QString& user); // 3505 for a row
QString cashRowsParam(int cp, const QString& user);                          // 3513 and 3514
// 2621: prefix, cp, payment, sdate, stime, c_pay, c_bnk, '', user (15 values).
QString depositInsertParam(const QString& prefix, int cp, const QString& payment, const QString& sdate,
                           const QString& stime, const QString& cPay, const QString& cBnk, const QString& user);
// 2655: 'cp','0','id_reception','id_deposit','date','user'.
QString settleRowParam(int cp, const QString& idReception, const QString& idDeposit, const QString& date,
                       const QString& user);
// 2656: prefix, cp, '0', id_reception, id_deposit, amount, date (13 values).
QString settleAmountParam(const QString& prefix, int cp, const QString& idReception, const QString& idDeposit,
                          const QString& amount, const QString& date);
// 2653: 'cp','date','user'.
QString settleAutomaticallyParam(int cp, const QString& date, const QString& user);
// 2622: 'id_deposit','user'.
QString depositDeleteParam(const QString& idDeposit, const QString& user);
// 3511: 'id_deposit','id_hdr','id_reception','date','user'.
QString settlementDeleteParam(const QString& idDeposit, const QString& idHdr, const QString& idReception,
                              const QString& date, const QString& user);

// A marked service row as the deposit walk sees it.
struct MarkedRow {
    QString idReception;
    QString cost;
    QString payment;
};
// The walk of a new deposit over the marked rows: rows with a cost and nothing
// paid are settled whole while the deposit's running remainder covers them;
// the others with nothing paid are the rows it could not settle. Rows partly
// paid or without a cost are passed over.
struct DepositWalk {
    QStringList settle;    // id_reception, in order
    QStringList uncovered; // id_reception of the rows the remainder did not cover
    bool unreadable = false; // an amount was no number: nothing is settled
};
DepositWalk walkDeposit(const QString& remainSettlement, const QList<MarkedRow>& rows);
// The message naming the rows the deposit could not settle.
QString uncoveredRowsMessage(const QStringList& ids);

// The deposit's amount after a row's mark flips: its remain is added when the
// row becomes marked, taken off when it is unmarked; a remain of "0" changes
// nothing. Nothing when the remain is no number.
std::optional<Money> depositAfterMark(Money deposit, bool nowMarked, const QString& remain);

QString depositQuestion(const QString& np, const QString& payment, const QString& nPay, const QString& nBnk);

// ---- the quick payment and the card terminal

// 2587: the person, the line's values, descr, shift, branch, user (38).
QString rapidPaymentParam(int cp, DataSet& row, const QString& shift, const QString& branch, const QString& user);
// The card terminal gets the paid amount, or the payable one when less than 1 is paid.
Money posAmount(const QString& payment, const QString& cost);
// The label's offer: payable plus the earlier debt, and its question.
struct DebtOffer {
    Money total;
    QString question;
};
std::optional<DebtOffer> payableWithDebt(const QString& cost, const QString& remain);

// ---- shortcuts, packages and the selectable list

// The line's summary kept with a shortcut or a package item.
QString lineSummary(const QString& descr, const QString& service, const QString& expert, const QString& insurer,
                    const QString& subInsurer, const QString& technician, const QString& payType,
                    const QString& bank);
QString addShortcutParam(DataSet& row, const QString& summary, const Workstation& ws);                 // 2594
QString addToPackageParam(const QString& idHdr, DataSet& row, const QString& summary, const Workstation& ws); // 2597
QString keyWithWorkstationParam(const QString& key, const Workstation& ws); // 2595, 2582, 2583
QString insertShortcutParam(const QString& prefix, const QString& id, int cp, const QString& count); // 2596
QString insertPackageParam(const QString& idHdr, int cp, const Workstation& ws);                      // 2598
// 2586: the person, the line with the chosen service and count, shift, branch, user (42).
QString selectableInsertParam(int cp, DataSet& row, const QString& cs, const QString& count, const Workstation& ws);
// The shortcut count box keeps only a whole number; anything else becomes "1".
QString shortcutCount(const QString& typed);
QString shortcutQuestion(const QString& np, const QString& descr, const QString& count);
QString packageQuestion(const QString& np, const QString& descr);

// ---- prints and row menus

// 6551 … 6555: prefix, '', '', cp, seven times '', id_reception.
QString specialPrintParam(const QString& prefix, const QString& cp, const QString& idReception);
// 1802: prefix, id_reception, '0', cp, cp_expert.
QString visitParam(const QString& prefix, const QString& idReception, const QString& cp, const QString& cpExpert);
// 2645: prefix, id_reception. 2629: 'id_reception','--RETERUN--','user'.
QString cancelParam(const QString& prefix, const QString& idReception);
QString returnParam(const QString& idReception, const QString& user);
// A list row's reception id when it reads as a whole number; nothing otherwise.
std::optional<qint64> receptionId(const QString& text);
QString cancelQuestion(const QString& id);
QString returnQuestion(const QString& id);

// The visit prescription as the answer of 1802 gives it.
struct VisitValues {
    QString patient, mobile;
    int prescTypeId = 0;
    QString prescDate, expireDate; // as the server wrote them
    QString docId, docMobileNo, docNationalCode, comments, creatorType;
};
// The answer's current row; nothing when it lacks a column of the prescription (a refusal).
std::optional<VisitValues> readVisitValues(DataSet& answer);
// The question shows the dates as they are sent.
QString visitQuestion(const VisitValues& v);

} // namespace kv

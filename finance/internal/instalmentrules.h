#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;
struct LoginSession;

// ---- loans and instalments

// A line of the loans and instalments window, as its fields' texts.
struct InstalmentLine {
    QString cp, sdate, debtor, creditor, pdate, descr, confir, id_hdr, cp_expert, cs;
};
// 2811 (11 values) and 2812 (12 values).
QString instalmentInsertParam(const InstalmentLine& l, const LoginSession& s);
QString instalmentUpdateParam(const QString& id, const InstalmentLine& l, const LoginSession& s);
QString instalmentInsertQuestion(const QString& insertRecord, const QString& np, const InstalmentLine& l);

// The request of a whole schedule, as typed.
struct ScheduleRequest {
    int cp = 0;
    QString np, fdate, tdate, amount, count, cp_expert, cs, name_expert, ns;
};
// Refused without a person, an amount above 0 or a count above 0; the message says so.
bool scheduleComplete(const ScheduleRequest& r);
inline const QString scheduleIncompleteMessage = QStringLiteral("  لطفا شخص انتخاب و پارامترهای وام تکمیل گردد  ");
QString scheduleQuestion(const ScheduleRequest& r);
// 2815: 8 values, each trimmed.
QString scheduleParam(const ScheduleRequest& r, const LoginSession& s);

// Whether the header numbers a schedule among the person's listed lines.
bool scheduleOfPerson(const DataSet& lines, const QString& header);
inline const QString foreignScheduleMessage = QStringLiteral(" این شماره عنوان در اقساط این شخص نیست ");

// The question before an instalment is paid, at its own amount or at a typed one.
QString paymentQuestion(const QString& np, const QString& id, const QString& amount);
inline const QString paymentAmountMessage = QStringLiteral(" مبلغ قسط مشخص شود ");

// ---- the wallet

struct WalletEntry {
    QString cp, sdate, debtor, creditor, c_debtor, c_creditor, descr, confir, id_hdr, cp_expert, cs;
};
// 2821 (12 values) and 2822 (13 values).
QString walletInsertParam(const WalletEntry& e, const LoginSession& s);
QString walletUpdateParam(const QString& id, const WalletEntry& e, const LoginSession& s);
QString walletInsertQuestion(const QString& insertRecord, const QString& np, const WalletEntry& e);
// An amount box left at "0" or blank clears its kind.
bool clearsKind(const QString& amountText);

} // namespace kv

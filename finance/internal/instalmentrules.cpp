/*
 * Turns instalment lines, schedule requests and wallet entries into parameter strings for server
 * operations, and into the texts of the questions asked before them. Each parameter function lists
 * its values in a fixed order and passes them to LoginSession::userLast. The update variants put
 * the record id first, so the positions of the remaining values stay the same as in the insert.
 * The question texts join their parts with gap, and every amount goes through amountQuestionText.
 * scheduleOfPerson checks a typed schedule header against the person's lines already loaded in a
 * dataset.
 */
#include "finance/internal/instalmentrules.h"

#include "core/data/dataset.h"
#include "core/session/session.h"
#include "finance/internal/financerules.h"

namespace kv {

namespace {

// gap leaves a blank line between the parts of a question. paymentQuestion uses the single line
// instead, doubling it where it needs a blank line.
const QString gap = QStringLiteral("\n\r\n\r");
const QString line = QStringLiteral("\n\r");

// Ten values in this order. With the one value userLast adds, the insert gets the 11 values the
// header names, and the update, with the id in front, gets 12.
QStringList lineValues(const InstalmentLine& l) {
    return {l.cp,    l.sdate,           amountParam(l.debtor), amountParam(l.creditor), l.pdate, l.descr,
            flagParam(l.confir), l.id_hdr, l.cp_expert,          l.cs};
}

// Eleven values here, so the wallet insert gets 12 and the update 13 once userLast adds its value.
QStringList walletValues(const WalletEntry& e) {
    return {e.cp,    e.sdate, amountParam(e.debtor), amountParam(e.creditor), e.c_debtor, e.c_creditor,
            e.descr, flagParam(e.confir), e.id_hdr, e.cp_expert, e.cs};
}

} // namespace

QString instalmentInsertParam(const InstalmentLine& l, const LoginSession& s) {
    return s.userLast(lineValues(l));
}

QString instalmentUpdateParam(const QString& id, const InstalmentLine& l, const LoginSession& s) {
    return s.userLast(QStringList{id} + lineValues(l));
}

QString instalmentInsertQuestion(const QString& insertRecord, const QString& np, const InstalmentLine& l) {
    return insertRecord + gap + np + gap + l.sdate + gap + amountQuestionText(l.debtor) + gap +
           amountQuestionText(l.creditor);
}

// The amount must parse through balanceAmount to more than Money(), and the count through
// wholeNumber to above 0. For example, an amount of "0", a count of "abc" or a cp of 0 each refuse
// the request.
bool scheduleComplete(const ScheduleRequest& r) {
    const auto amount = balanceAmount(r.amount);
    const auto count = wholeNumber(r.count);
    return r.cp > 0 && amount && *amount > Money() && count && *count > 0;
}

QString scheduleQuestion(const ScheduleRequest& r) {
    // cp follows the opening text. Each later part then comes after a gap, so labels and values
    // alternate as separate blocks, ending with the service name and the closing question.
    QString q = QStringLiteral(" ایجاد اقساط برای \n\r\n\r") + QString::number(r.cp);
    const QString parts[] = {r.np,
                             QStringLiteral(" از "),
                             r.fdate,
                             QStringLiteral(" تا "),
                             r.tdate,
                             QStringLiteral(" مبلغ "),
                             amountQuestionText(r.amount),
                             QStringLiteral(" تعداد "),
                             r.count,
                             QStringLiteral(" قسط "),
                             QStringLiteral(" متخصص "),
                             r.name_expert,
                             QStringLiteral(" سرویس "),
                             r.ns};
    for (const QString& part : parts)
        q += gap + part;
    return q + gap + QStringLiteral("\n\rانجام شود ؟ ");
}

QString scheduleParam(const ScheduleRequest& r, const LoginSession& s) {
    // Seven values, plus the one userLast adds, make the eight the header lists. The amount goes
    // through amountParam, and every other text is trimmed.
    return s.userLast({QString::number(r.cp), r.fdate.trimmed(), r.tdate.trimmed(), amountParam(r.amount),
                       r.count.trimmed(), r.cp_expert.trimmed(), r.cs.trimmed()});
}

bool scheduleOfPerson(const DataSet& lines, const QString& header) {
    // Returns false when the dataset has no id_hdr column, is not active, or the header is blank.
    // Otherwise a linear scan compares trimmed texts, so a typed " 12 " matches a stored "12".
    const int column = lines.fieldIndex(u"id_hdr");
    const QString wanted = header.trimmed();
    if (column < 0 || wanted.isEmpty() || !lines.isActive())
        return false;
    for (int row = 0; row < lines.recordCount(); ++row)
        if (lines.valueAt(row, column).trimmed() == wanted)
            return true;
    return false;
}

QString paymentQuestion(const QString& np, const QString& id, const QString& amount) {
    return QStringLiteral("? پرداخت قسط انجام شود   \n\r\n\r") + np + line + line + QStringLiteral("کد قسط") + line +
           id + line + line + QStringLiteral("مبلغ") + line + amountQuestionText(amount) + line + line;
}

QString walletInsertParam(const WalletEntry& e, const LoginSession& s) {
    return s.userLast(walletValues(e));
}

QString walletUpdateParam(const QString& id, const WalletEntry& e, const LoginSession& s) {
    return s.userLast(QStringList{id} + walletValues(e));
}

QString walletInsertQuestion(const QString& insertRecord, const QString& np, const WalletEntry& e) {
    return insertRecord + gap + np + gap + e.sdate + gap + amountQuestionText(e.debtor) + gap +
           amountQuestionText(e.creditor);
}

// Only the literal text is compared after trimming. Blank, spaces alone or "0" clear the kind, but
// "00" or "0.0" do not.
bool clearsKind(const QString& amountText) {
    const QString t = amountText.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

} // namespace kv

/*
 * Builds the parameter texts, money readings and question texts behind a reception line: person
 * lookup, deposits and settlements on the cash page, quick payment and card terminal amounts,
 * shortcuts and packages, prints, cancels, returns and the visit prescription. Each parameter
 * builder fixes the slot of every value in the list handed to spParam, and withPrefix puts a
 * caller-given prefix ahead of that list. lineFields and workstation supply the shared runs of row
 * columns and machine values. Money texts pass through cashAmount, and the question builders set
 * their parts apart with LfCr.
 */
#include "receptionforms/internal/singlelinedeskrules.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/net/spparam.h"
#include "eprescription/eprescription.h"

namespace kv {

namespace {

// Every question separates its parts with this break, a newline followed by a carriage return;
// doubled as LfCr2 it leaves an empty line between parts.
const QString LfCr = QStringLiteral("\n\r");

// The prefix goes in front of the list that spParam builds, joined to it by a single comma.
QString withPrefix(const QString& prefix, const QStringList& values) {
    return prefix + u',' + spParam(values);
}

// Reads each named column of the current row as text, in the order given. With decimals, every '/'
// becomes '.', so '12/5' goes out as '12.5'.
QStringList values(DataSet& row, const QStringList& fields, bool decimals = false) {
    QStringList out;
    for (const QString& f : fields) {
        QString v = row.fieldByName(f).asString();
        if (decimals)
            v.replace(u'/', u'.');
        out << v;
    }
    return out;
}

// The 33 row columns, in the order that rapidPaymentParam, addShortcutParam and addToPackageParam
// send them. These are sent without the decimal conversion.
const QStringList& lineFields() {
    static const QStringList f{"c_insura", "c_insura_sub", "cp_expert",  "cp_technician", "cc",        "ccs",
                               "cs",       "c_kind",       "inum",       "onum",          "LNUM",      "UR",
                               "UL",       "LL",           "LR",         "a_cost",        "a_insura",  "a_person",
                               "a_insura1", "a_insura2",   "a_discount", "a_discount1",   "a_discount2", "a_differ",
                               "a_tax",    "a_expert",     "a_lab",      "a_help",        "cost",      "payment",
                               "sdate",    "c_pay",        "c_bnk"};
    return f;
}

// Machine, shift, branch and user, in the order the shortcut and package parameters end with them.
QStringList workstation(const Workstation& ws) {
    return {ws.machineId, ws.shift, ws.branch, ws.user};
}

QString cp(int code) {
    return QString::number(code);
}

} // namespace

// The four boxes are trimmed; the user is sent as given.
QString personBoxesParam(const QString& nid, const QString& fname, const QString& lname, const QString& father,
                         const QString& user) {
    return spParam({nid.trimmed(), fname.trimmed(), lname.trimmed(), father.trimmed(), user});
}

QString personBoxesIncompleteMessage() {
    return QStringLiteral(". کلیه پارامتر ها جهت ثبت شخص جدید  تکمیل گردد ");
}

// ---- the cash page

std::optional<Money> cashAmount(const QString& text) {
    // The text is trimmed and its ',' group marks removed, so ' 1,250,000 ' reads as 1250000. Only
    // a ConversionError turns into no value; any other error goes on to the caller.
    QString t = text.trimmed();
    t.remove(u',');
    try {
        return Money::fromText(t);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// Only the person's code and the user carry values; the three slots between them go empty.
QString depositsParam(int code, const QString& user) {
    return spParam({cp(code), QString(), QString(), QString(), user});
}

QString depositLinksParam(const QString& idDeposit, const QString& user) {
    return spParam({idDeposit, QString(), QString(), QString(), user});
}

// Unlike depositLinksParam, the reception id takes the third slot and the first two stay empty.
QString receptionLinksParam(const QString& idReception, const QString& user) {
    return spParam({QString(), QString(), idReception, QString(), user});
}

QString cashRowsParam(int code, const QString& user) {
    return spParam({cp(code), QString(), user});
}

QString depositInsertParam(const QString& prefix, int code, const QString& payment, const QString& sdate,
                           const QString& stime, const QString& cPay, const QString& cBnk, const QString& user) {
    // The prefix leads the list; the seventh slot, between the bank and the user, goes empty.
    return withPrefix(prefix, {cp(code), payment, sdate, stime, cPay, cBnk, QString(), user});
}

QString settleRowParam(int code, const QString& idReception, const QString& idDeposit, const QString& date,
                       const QString& user) {
    return spParam({cp(code), QStringLiteral("0"), idReception, idDeposit, date, user});
}

QString settleAmountParam(const QString& prefix, int code, const QString& idReception, const QString& idDeposit,
                          const QString& amount, const QString& date) {
    // The first four values match settleRowParam; the amount and the date then take the place of
    // its date and user.
    return withPrefix(prefix, {cp(code), QStringLiteral("0"), idReception, idDeposit, amount, date});
}

QString settleAutomaticallyParam(int code, const QString& date, const QString& user) {
    return spParam({cp(code), date, user});
}

QString depositDeleteParam(const QString& idDeposit, const QString& user) {
    return spParam({idDeposit, user});
}

QString settlementDeleteParam(const QString& idDeposit, const QString& idHdr, const QString& idReception,
                              const QString& date, const QString& user) {
    return spParam({idDeposit, idHdr, idReception, date, user});
}

// Walks the marked rows in order, paying each whole cost out of what is left of the settlement. A
// row that no longer fits is listed as uncovered and the walk goes on, so a later, smaller row can
// still be settled. For example, remain 500 with costs 300, 300, 100 settles the first (200 left),
// leaves the second uncovered and settles the third (100 left).
DepositWalk walkDeposit(const QString& remainSettlement, const QList<MarkedRow>& rows) {
    DepositWalk walk;
    const std::optional<Money> remain = cashAmount(remainSettlement);
    // An unreadable remaining amount settles nothing.
    if (!remain) {
        walk.unreadable = true;
        return walk;
    }
    Money left = *remain;
    for (const MarkedRow& r : rows) {
        // Only rows with a cost and nothing paid yet are settled whole.
        if (r.cost.trimmed() == QStringLiteral("0") || r.payment.trimmed() != QStringLiteral("0"))
            continue;
        const std::optional<Money> cost = cashAmount(r.cost);
        if (!cost) {
            // One unreadable cost drops everything gathered so far: the walk comes back empty and
            // marked unreadable.
            walk = DepositWalk();
            walk.unreadable = true;
            return walk;
        }
        if (left < *cost) {
            walk.uncovered << r.idReception;
            continue;
        }
        left -= *cost;
        walk.settle << r.idReception;
    }
    return walk;
}

// The uncovered reception ids follow the warning, one per line.
QString uncoveredRowsMessage(const QStringList& ids) {
    return QStringLiteral("مبلغ تسویه بزرگتر از  مبلغ مانده قابل تسویه است در رکورد انتخابی صندوق  ") + LfCr +
           ids.join(LfCr);
}

// Marking a row adds its remaining amount to the deposit and unmarking takes it off. With deposit
// 1000 and remain 250, marking gives 1250 and unmarking gives 750.
std::optional<Money> depositAfterMark(Money deposit, bool nowMarked, const QString& remain) {
    // A remaining text of exactly '0' returns the deposit without parsing; any other unreadable
    // text gives no value.
    if (remain == QStringLiteral("0"))
        return deposit;
    const std::optional<Money> r = cashAmount(remain);
    if (!r)
        return std::nullopt;
    return nowMarked ? deposit + *r : deposit - *r;
}

QString depositQuestion(const QString& np, const QString& payment, const QString& nPay, const QString& nBnk) {
    const QString LfCr2 = LfCr + LfCr;
    // Shows the person, the payment with thousand separators, the pay type and the bank, each set
    // apart by an empty line.
    return QStringLiteral(" واریز جدید ثبت شود  ") + LfCr2 + np + LfCr2 + Add_Thousands_Separators(payment) + LfCr2 +
           nPay + LfCr2 + nBnk + LfCr2 + QStringLiteral(" ? ");
}

// ---- the quick payment and the card terminal

QString rapidPaymentParam(int code, DataSet& row, const QString& shift, const QString& branch,
                          const QString& user) {
    // Sends the person code, the 33 line columns, the description, then shift, branch and user;
    // the workstation's machine is not among them.
    QStringList v{cp(code)};
    v << values(row, lineFields());
    v << row.fieldByName(u"descr").asString() << shift << branch << user;
    return spParam(v);
}

// A payment below 1, or an unreadable one read as none, sends the row's cost to the terminal
// instead. For example, payment 0 with cost 80000 gives 80000, while payment 50000 gives 50000. An
// unreadable cost then gives a default Money.
Money posAmount(const QString& payment, const QString& cost) {
    const Money paid = cashAmount(payment).value_or(Money());
    if (paid < Money::fromWhole(1))
        return cashAmount(cost).value_or(Money());
    return paid;
}

// Offers the cost plus the earlier debt as the amount to replace it: cost 200 and remain 50 give a
// total of 250. If either text is unreadable, there is no offer.
std::optional<DebtOffer> payableWithDebt(const QString& cost, const QString& remain) {
    const std::optional<Money> debt = cashAmount(remain);
    const std::optional<Money> payable = cashAmount(cost);
    if (!debt || !payable)
        return std::nullopt;
    const QString LfCr2 = LfCr + LfCr;
    DebtOffer offer;
    offer.total = *payable + *debt;
    // The cost and the total are shown with thousand separators; the debt is shown as it was
    // typed.
    offer.question = QStringLiteral("  مبلغ قابل پرداخت  ") + LfCr2 + Add_Thousands_Separators(cost) + LfCr2 +
                     QStringLiteral(" بدهی از قبل  ") + LfCr2 + remain + LfCr2 + QStringLiteral(" مانده ") +
                     LfCr2 + Add_Thousands_Separators(offer.total.toText()) + LfCr2 +
                     QStringLiteral(" جایگزین شود ؟ ");
    return offer;
}

// ---- shortcuts, packages and the selectable list

QString lineSummary(const QString& descr, const QString& service, const QString& expert, const QString& insurer,
                    const QString& subInsurer, const QString& technician, const QString& payType,
                    const QString& bank) {
    // Joins the eight trimmed texts with dashes in this order; the spacing around each dash
    // differs and becomes part of the summary that is sent.
    return descr.trimmed() + QStringLiteral("  -  ") + service.trimmed() + QStringLiteral("  -  ") +
           expert.trimmed() + QStringLiteral("  -   ") + insurer.trimmed() + QStringLiteral("   -   ") +
           subInsurer.trimmed() + QStringLiteral("   -   ") + technician.trimmed() + QStringLiteral("  -    ") +
           payType.trimmed() + QStringLiteral("  -   ") + bank.trimmed();
}

QString addShortcutParam(DataSet& row, const QString& summary, const Workstation& ws) {
    // The row's 33 line columns, then the summary, then the four workstation values.
    QStringList v = values(row, lineFields());
    v << summary << workstation(ws);
    return spParam(v);
}

QString addToPackageParam(const QString& idHdr, DataSet& row, const QString& summary, const Workstation& ws) {
    // Same as addShortcutParam with the header id in front.
    QStringList v{idHdr};
    v << values(row, lineFields()) << summary << workstation(ws);
    return spParam(v);
}

QString keyWithWorkstationParam(const QString& key, const Workstation& ws) {
    QStringList v{key};
    v << workstation(ws);
    return spParam(v);
}

QString insertShortcutParam(const QString& prefix, const QString& id, int code, const QString& count) {
    return withPrefix(prefix, {id, cp(code), count});
}

QString insertPackageParam(const QString& idHdr, int code, const Workstation& ws) {
    QStringList v{idHdr, cp(code)};
    v << workstation(ws);
    return spParam(v);
}

QString selectableInsertParam(int code, DataSet& row, const QString& cs, const QString& count,
                              const Workstation& ws) {
    // Sends a selected service. The given cs replaces the row's own service, and the count stands
    // where lineFields has onum. Amounts and the four percentages go with '.' as the decimal mark,
    // and the list ends with description, shift, branch and user.
    QStringList v{cp(code)};
    v << values(row, {"c_insura", "c_insura_sub", "cp_expert", "cp_technician", "cc", "ccs"});
    v << cs;
    v << values(row, {"c_kind", "inum"});
    v << count;
    v << values(row, {"LNUM", "UR", "UL", "LL", "LR"});
    // The server reads "." as the decimal mark of amounts and percentages.
    v << values(row,
                {"a_cost", "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount", "a_discount1",
                 "a_discount2", "a_differ", "a_tax", "a_expert", "a_lab", "a_help", "cost", "payment"},
                true);
    v << values(row, {"sdate", "c_pay", "c_bnk"});
    v << values(row, {"expert_perc", "expert_ser_perc", "technician_perc", "technician_ser_perc"}, true);
    v << row.fieldByName(u"descr").asString() << ws.shift << ws.branch << ws.user;
    return spParam(v);
}

QString shortcutCount(const QString& typed) {
    // Any text that is not a whole number, empty included, counts as 1; a valid number goes on
    // exactly as typed.
    bool ok = false;
    typed.toInt(&ok);
    return ok ? typed : QStringLiteral("1");
}

QString shortcutQuestion(const QString& np, const QString& descr, const QString& count) {
    const QString LfCr2 = LfCr + LfCr;
    return QStringLiteral("  ثبت سرویس انجام شود ؟  ") + LfCr2 + QStringLiteral(" برای ") + LfCr2 + np + LfCr2 +
           QStringLiteral(" سرویس ") + LfCr2 + descr + LfCr2 + QStringLiteral(" تعداد ") + LfCr2 + count + LfCr2 +
           LfCr + QStringLiteral(" ؟ ");
}

QString packageQuestion(const QString& np, const QString& descr) {
    const QString LfCr2 = LfCr + LfCr;
    return QStringLiteral("  ثبت پکیج انجام شود ؟ ") + LfCr2 + QStringLiteral(" برای ") + LfCr2 + np + LfCr2 +
           QStringLiteral(" پکیج ") + LfCr2 + descr + LfCr2 + LfCr + QStringLiteral(" ؟ ");
}

// ---- prints and row menus

QString specialPrintParam(const QString& prefix, const QString& code, const QString& idReception) {
    // Eleven values: two empty, the code, seven empty, then the reception id last.
    QStringList v{QString(), QString(), code};
    for (int i = 0; i < 7; ++i)
        v << QString();
    v << idReception;
    return withPrefix(prefix, v);
}

QString visitParam(const QString& prefix, const QString& idReception, const QString& code,
                   const QString& cpExpert) {
    return withPrefix(prefix, {idReception, QStringLiteral("0"), code, cpExpert});
}

QString cancelParam(const QString& prefix, const QString& idReception) {
    return withPrefix(prefix, {idReception});
}

QString returnParam(const QString& idReception, const QString& user) {
    // The fixed text between the id and the user is sent exactly as written.
    return spParam({idReception, QStringLiteral("--RETERUN--"), user});
}

// Unlike keyOf, a text that is not a number gives no value rather than 0, so callers can tell an
// unreadable id from a zero one.
std::optional<qint64> receptionId(const QString& text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

QString cancelQuestion(const QString& id) {
    return QStringLiteral(" رکورد مورد نظر کنسل شود ؟ \n\r  ") + id + LfCr + LfCr + LfCr +
           QStringLiteral("2645") + QStringLiteral("   ? ");
}

QString returnQuestion(const QString& id) {
    return QStringLiteral("2629\n\r رکورد مورد نظر برگشت شود ؟ \n\r  ") + id + QStringLiteral("   ? ");
}

std::optional<VisitValues> readVisitValues(DataSet& answer) {
    static const char* columns[] = {"patient",         "mobil",    "prescTypeId", "prescDate",
                                    "expireDate",      "docId",    "docMobileNo", "docNationalCode",
                                    "comments",        "screatorType"};
    // Needs an open answer with a row and all ten columns; a missing column gives no value instead
    // of reaching fieldByName.
    if (!answer.isActive() || answer.isEmpty())
        return std::nullopt;
    for (const char* c : columns)
        if (!answer.hasField(QString::fromLatin1(c)))
            return std::nullopt;
    auto at = [&answer](const char* f) { return answer.fieldByName(QString::fromLatin1(f)).asString(); };
    VisitValues v;
    v.patient = at("patient");
    v.mobile = at("mobil");
    // A type that is not a number reads as 0.
    v.prescTypeId = at("prescTypeId").trimmed().toInt();
    v.prescDate = at("prescDate");
    v.expireDate = at("expireDate");
    v.docId = at("docId");
    v.docMobileNo = at("docMobileNo");
    v.docNationalCode = at("docNationalCode");
    v.comments = at("comments");
    v.creatorType = at("screatorType");
    return v;
}

QString visitQuestion(const VisitValues& v) {
    // Both dates pass through prescriptionDate, and its result is read back as Latin-1 text.
    return QStringLiteral("  ثبت نسخه ویزیت در سامانه تامین اجتماعی     \n\r\n\r شخص \n\r\n\r") + v.patient + LfCr +
           v.mobile + LfCr + QString::number(v.prescTypeId) + LfCr + QStringLiteral(" تاریخ نسخه ") + LfCr +
           QString::fromLatin1(prescriptionDate(v.prescDate)) + LfCr + QStringLiteral("اعتبار") + LfCr +
           QString::fromLatin1(prescriptionDate(v.expireDate)) + LfCr + LfCr + QStringLiteral("  پزشک ") + LfCr +
           LfCr + v.docId + LfCr + v.docMobileNo + LfCr + v.docNationalCode + LfCr + v.comments + LfCr +
           v.creatorType + LfCr + LfCr + QStringLiteral(" با اطلاعات فوق ثبت شود ؟ ");
}

} // namespace kv

/*
 * Holds a table of account levels, from the group level down to the part level, where each level
 * names the code field of its parent level. It also builds the parameter strings for server
 * operations from session, account and line values, and the confirmation texts shown before
 * saving, renaming or deleting. The order of values in each parameter list is fixed, so lineValues
 * and accountingLineFields must change together.
 */
#include "finance/internal/accountrules.h"

#include "core/data/dataset.h"
#include "core/session/session.h"
#include "finance/internal/financerules.h"

namespace kv {

namespace {

// The separator placed between the parts of each question text here.
const QString gap = QStringLiteral("\n\r\n\r");

// The order follows accountingLineFields without id_financial, and both amounts go through
// amountParam.
QStringList lineValues(const AccountingLine& l) {
    return {l.id_hdr, l.sdate, l.c_group, l.c_total, l.c_definite, l.c_detailed, l.c_part, l.cp,
            amountParam(l.debtor), amountParam(l.creditor), l.descr, l.c_pay, l.c_bnk};
}

QString withoutGroupMarks(const QString& text) {
    // For example "1,250,000" becomes "1250000"; spaces and any other marks stay.
    return QString(text).remove(QLatin1Char(','));
}

} // namespace

const AccountLevel& accountLevel(int level) {
    // Each row holds the level caption, the data set and grid object names, the code and name
    // fields, and the parent's code field, which is empty at the top level, followed by three
    // numbers.
    static const AccountLevel levels[accountLevelCount] = {
        {"گروه", "CDS_finan_group", "DBG_group", "c_group", "n_group", "", 1571, 3021, 3022},
        {"کل ", "CDS_finan_total", "DBG_total", "c_total", "n_total", "c_group", 1572, 3025, 3026},
        {"معین", "CDS_finan_definite", "DBG_definite", "c_definite", "n_definite", "c_total", 1573, 3029, 3030},
        {"تفضیل", "CDS_finan_detailed", "DBG_detailed", "c_detailed", "n_detailed", "c_definite", 1574, 3033, 3034},
        {"جزء", "CDS_finan_part", "DBG_part", "c_part", "n_part", "c_detailed", 1575, 3037, 3038}};
    // Out-of-range levels are clamped: -1 gives the first row, and any level past the end gives
    // the last.
    return levels[qBound(0, level, accountLevelCount - 1)];
}

void narrowAccounts(DataSet& list, int level, const QString& parentCode) {
    // A list that is not open is left as it is.
    if (!list.isActive())
        return;
    // Keeps only the children of parentCode by filtering on the level's parent field, then moves
    // to the first row.
    list.setFilter(Filter::eq(QString::fromLatin1(accountLevel(level).parent), parentCode));
    list.setFiltered(true);
    list.first();
}

QString accountListParam(const LoginSession& s) {
    return QString::number(s.userCode);
}

QString parentCodeOf(const QString& codeText) {
    const QString t = codeText.trimmed();
    // A blank or spaces-only code gives "0", and " 12 " gives "12".
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString accountAddParam(const QString& parentCode, const QString& name, const LoginSession& s) {
    return s.userLast({parentCode, name});
}

QString accountAddQuestion(int level, const QString& name) {
    return QString::fromUtf8(accountLevel(level).entry) + QStringLiteral("\n\r\n\r  ثبت جدید  :  ") + name +
           QStringLiteral("\n\r\n\r   ? ");
}

QString accountRenameParam(const QString& loadedCode, const QString& name, const LoginSession& s) {
    return s.withPrefix({loadedCode, name});
}

QString renameStartQuestion() {
    return QStringLiteral(" ویرایش انجام شود ") + gap + QStringLiteral(" کلید اینتر جهت ذخیره ") + gap;
}

QString renameSaveQuestion(const QString& name) {
    return QStringLiteral(" تغییرات ذخیره شود  ؟ ") + gap + QStringLiteral(" نام جدید ") + gap + name;
}

QStringList accountingLineFields() {
    return {"id_financial", "id_hdr", "sdate", "c_group",  "c_total",  "c_definite", "c_detailed",
            "c_part",       "cp",     "debtor", "creditor", "descr",   "c_pay",      "c_bnk"};
}

QString lineInsertParam(const AccountingLine& l, const LoginSession& s) {
    return s.withPrefix(lineValues(l));
}

QString lineUpdateParam(const QString& id, const AccountingLine& l, const LoginSession& s) {
    // With the id in front, the values line up one for one with accountingLineFields.
    return s.withPrefix(QStringList{id} + lineValues(l));
}

QString lineReportParam(const QString& fdate, const QString& tdate, const AccountingLine& l, int partyCp,
                        const QString& debitText, const QString& creditText, const QString& descrText,
                        const LoginSession& s) {
    // The order is the trimmed date range, two empty slots, the five level codes, the party code,
    // debit and credit with group marks removed, and then the description as typed.
    return s.withPrefix({fdate.trimmed(), tdate.trimmed(), QString(), QString(), l.c_group, l.c_total, l.c_definite,
                         l.c_detailed, l.c_part, QString::number(partyCp), withoutGroupMarks(debitText),
                         withoutGroupMarks(creditText), descrText});
}

QString lineSearchParam(const QString& fdate, const QString& tdate, int partyCp, const LoginSession& s) {
    return s.withPrefix({fdate.trimmed(), tdate.trimmed(), QString(), QString(), QString::number(partyCp)});
}

QString lineSaveQuestion(bool changing, const LineNames& names, const AccountingLine& l) {
    QString q = changing ? QStringLiteral(" ویرایش انجام شود  ؟ \n\r\n\r")
                         : QStringLiteral(" ثبت جدید انجام شود  ؟  \n\r\n\r");
    q += names.group;
    // The group name opens the text, and each later part follows a gap, with each amount after its
    // caption.
    for (const QString& part : {names.total, names.definite, names.detailed, names.party,
                                QStringLiteral(" بدهکار "), amountQuestionText(l.debtor),
                                QStringLiteral(" بستانکار "), amountQuestionText(l.creditor), l.descr})
        q += gap + part;
    return q;
}

QString lineDeleteQuestion(const QString& id, const QString& partyName) {
    return QStringLiteral(" حذف انجام شود  ؟ \n\r\n\r") + id + partyName + QStringLiteral("\n\r\n\r");
}

} // namespace kv

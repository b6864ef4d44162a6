/*
 * Quick add of a person typed into a search box. The text is parsed into first, last and father's
 * name plus an optional mobile and national code. The parts become a positional parameter text,
 * which goes to a server operation along with the session's token and user code.
 * offerQuickPersonAdd sets the order: the permission check, a Yes/No question, then the full or
 * the short add, and the short add asks once more with the parts listed. The file also runs the
 * quick search and the automatic settlement, whose end is announced through the one
 * settlementNotice object.
 */
#include "core/ui/quickperson.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/formcalls.h"

namespace kv {

namespace {

// The line break of the question texts: LF, then CR.
const QString lfcr = QStringLiteral("\n\r");
const QChar blank = QLatin1Char(' ');

// The text before the first blank and the text after it; nothing when there is no blank.
std::optional<std::pair<QString, QString>> splitAtBlank(const QString& text) {
    // Only the first blank counts, so "aa  bb" splits into "aa" and " bb", and callers trim the
    // remainder.
    const qsizetype at = text.indexOf(blank);
    if (at < 0)
        return std::nullopt;
    return std::make_pair(text.left(at), text.mid(at + 1));
}

int execOperation(int id, const QString& param) {
    const LoginSession& s = Login_Session();
    // Every operation here sends the current session's token and textual user code with its
    // parameter.
    return Server_Exec_Operation(id, param, s.sessionToken, s.userCodeText);
}

} // namespace

QString quickSearchParam(const QString& typed, const QString& userCode) {
    return spParam({typed.trimmed(), QStringLiteral("20"), userCode});
}

bool quickPersonSearch(DataSet& persons, const QString& typed) {
    if (typed.trimmed().isEmpty())
        return false;
    openTable(persons, 2467, quickSearchParam(typed, Login_Session().userCodeText));
    return true;
}

QuickPersonParse parseQuickPerson(const QString& text) {
    QuickPersonParse result;
    // The text is trimmed first, so leading blanks do not produce an empty first name.
    const auto first = splitAtBlank(trimmedText(text));
    if (!first) {
        result.refusal = QStringLiteral(" نام و نام خانوادگی با یک فاصله  از هم جدا شوند ");
        return result;
    }
    // A text of exactly two words ends here with the second refusal.
    const auto second = splitAtBlank(trimmedText(first->second));
    if (!second) {
        result.refusal = QStringLiteral(" نام , نام خانوادگی و نام پدر با فاصله از هم جدا شوند  ");
        return result;
    }
    QuickPersonParts parts;
    parts.fname = trimmedText(first->first);
    parts.lname = trimmedText(second->first);
    // Example: "aa bb cc 111 22 33" gives fname aa, lname bb, father cc, mobil 111 and nid "22
    // 33". "aa bb cc" gives father cc and leaves mobil and nid empty.
    const QString rest = trimmedText(second->second);
    if (const auto third = splitAtBlank(rest)) {
        parts.father = trimmedText(third->first);
        const QString tail = trimmedText(third->second);
        if (const auto fourth = splitAtBlank(tail)) {
            parts.mobil = trimmedText(fourth->first);
            parts.nid = trimmedText(fourth->second);
        } else {
            parts.mobil = tail;
        }
    } else {
        parts.father = rest;
    }
    result.parts = parts;
    return result;
}

QString quickPersonParam(const QuickPersonParts& p) {
    const QString zero = QStringLiteral("0");
    // Order is positional. The full name and the national code come first, and the names and
    // mobile follow after four empty values. 46 values are built here in all.
    QStringList values{p.np(), p.nid};
    values << QString() << QString() << QString() << QString(); // unid, rnid, fnid, eid
    values << p.fname << p.lname << p.father << p.mobil;
    for (int i = 0; i < 11; ++i) // tel … password repeated
        values << QString();
    values << zero << zero << zero; // country, province, city
    for (int i = 0; i < 4; ++i)     // sdate, edate, bdate, mdate
        values << QString();
    for (int i = 0; i < 15; ++i) // c_sex … c_insura_sub
        values << zero;
    values << QString() << QString() << QString(); // insurance number, bank account, description
    return Login_Session().userLast(values);
}

QString quickPersonShortParam(const QuickPersonParts& p) {
    // Seven values: the full name, the five parts, then one empty value.
    return Login_Session().userLast({p.np(), p.fname, p.lname, p.father, p.mobil, p.nid, QString()});
}

QString automaticSettlementParam(const QString& cp) {
    // The numeric user code is sent as decimal text, rather than userCodeText.
    return spParam({cp, QString::number(Login_Session().userCode)});
}

QString quickPersonQuestion(const QString& searchText) {
    QString widened = searchText;
    // Each single blank becomes eight, so "aa bb" shows as "aa" followed by eight blanks and then
    // "bb".
    widened.replace(blank, QString(8, blank));
    return QStringLiteral(" شخص جدید  ثبت شود  ") + lfcr + lfcr + widened + lfcr + lfcr +
           QStringLiteral("   ? ");
}

QString quickPersonConfirmQuestion(const QuickPersonParts& p) {
    const QString gap = lfcr + lfcr;
    return QStringLiteral(" ثبت شخص جدید ") + gap + QStringLiteral("1 :  نام ") + gap + p.fname + gap +
           QStringLiteral("2 :  نام خانوادگی ") + gap + p.lname + gap + QStringLiteral("3 :  نام پدر ") +
           gap + p.father + gap + QStringLiteral("4 :  موبایل ") + gap + p.mobil + gap +
           QStringLiteral("5 :  کد ملی ") + gap + p.nid + gap + QStringLiteral("موارد فوق مورد تایید است ") +
           lfcr + QStringLiteral("  ?  ") + lfcr;
}

int Insert_Person_Fast_From_Text(const QString& text) {
    const QuickPersonParse parsed = parseQuickPerson(text);
    if (!parsed.parts) {
        // The refusal is shown, and the server is not called.
        interaction().showMessage(parsed.refusal);
        return 0;
    }
    // The server's result is returned unchanged, so it may be 0 or below.
    return execOperation(2465, quickPersonParam(*parsed.parts));
}

int Insert_Person_Fast_From_Text_Confirm(const QString& text) {
    const QuickPersonParse parsed = parseQuickPerson(text);
    if (!parsed.parts) {
        interaction().showMessage(parsed.refusal);
        return 0;
    }
    // No stops before any request is sent.
    if (!interaction().askYesNo(quickPersonConfirmQuestion(*parsed.parts)))
        return 0;
    return execOperation(4313, quickPersonShortParam(*parsed.parts));
}

int Run_Automatic_Settlement(const QString& cp) {
    Write_Prog_Log(QStringLiteral("  Automatic_Settlement_After_save  Config File  "));
    const int settled = execOperation(2653, automaticSettlementParam(cp));
    // Only a positive count is shown. Zero or a negative result shows nothing here.
    if (settled > 0)
        interaction().showMessage(QStringLiteral(" مورد ") + QString::number(settled) +
                                  QStringLiteral("   اجرای موفق تسویه اتوماتیک  "));
    emit settlementNotice().settled(cp);
    return settled;
}

SettlementNotice& settlementNotice() {
    // A function-local static, made on first use and shared by every sender and listener.
    static SettlementNotice notice;
    return notice;
}

int offerQuickPersonAdd(const QString& searchText, QuickPersonForm form) {
    const bool full = form == QuickPersonForm::Full;
    Write_Prog_Log(full ? QStringLiteral("check  c_permission=2465 _2465_per_insert_fast_one  ")
                        : QStringLiteral("check  c_permission=4313 _4313_per_insert_minimum_parameter  "));
    // Without the permission this returns 0 silently, after the log line.
    if (!hasPermission(full ? 2465 : 4313))
        return 0;
    if (!interaction().askYesNo(quickPersonQuestion(searchText)))
        return 0;
    const int cp =
        full ? Insert_Person_Fast_From_Text(searchText) : Insert_Person_Fast_From_Text_Confirm(searchText);
    // Any result of 0 or below is folded to 0, so callers only need to test for a value above 0.
    return cp > 0 ? cp : 0;
}

} // namespace kv

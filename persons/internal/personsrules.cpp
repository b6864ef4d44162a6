/*
 * Turns the legacy person editor's typed texts, person notes and per-branch file numbers into
 * checks, trimmed values, operation parameters and dialog texts. The note operations use the
 * userLast layout, with the user code after the values. The branch operations use the withPrefix
 * layout, with the session prefix before the values. Memo texts pass through lineBreaksToMarkers
 * before they are sent.
 */
#include "persons/internal/personsrules.h"

#include "core/net/spparam.h"
#include "core/session/session.h"

namespace kv {

namespace {
const QString gap = QStringLiteral("\n\r\n\r");
}

// Nine required fields; one made only of blanks counts as empty, so a father's name of "   " fails
// the check.
bool legacyRequiredFilled(const LegacyPersonEdits& e) {
    for (const QString* value : {&e.fname, &e.lname, &e.father, &e.np, &e.mobil, &e.tel, &e.fax, &e.nid, &e.unid})
        if (value->trimmed().isEmpty())
            return false;
    return true;
}

// Every value is trimmed, including optional ones such as the e-mail, web address and addresses,
// which legacyRequiredFilled does not check.
PersonDirectValues legacyDirectValues(const LegacyPersonEdits& e) {
    PersonDirectValues v;
    v.np = e.np.trimmed();
    v.nid = e.nid.trimmed();
    v.unid = e.unid.trimmed();
    v.eid = e.eid.trimmed();
    v.fname = e.fname.trimmed();
    v.lname = e.lname.trimmed();
    v.father = e.father.trimmed();
    v.mobil = e.mobil.trimmed();
    v.tel = e.tel.trimmed();
    v.fax = e.fax.trimmed();
    v.email = e.email.trimmed();
    v.web = e.web.trimmed();
    v.addr1 = e.addr1.trimmed();
    v.pocd1 = e.pocd1.trimmed();
    v.addr2 = e.addr2.trimmed();
    v.pocd2 = e.pocd2.trimmed();
    return v;
}

// Unlike the registration window's proposal, this one always returns a name: two empty names give
// a single blank.
QString proposedDisplayName(const QString& fname, const QString& lname) {
    return fname.trimmed() + QLatin1Char(' ') + lname.trimmed();
}

QString legacyEditQuestion(const QString& cp, const QString& np) {
    return QStringLiteral("  Edit Record : ") + cp + QStringLiteral("  ") + np + QStringLiteral(" ? ");
}

QString notesListParam(int cp) {
    return Login_Session().userLast({QString::number(cp)});
}

QString noteInsertParam(int cp, const QString& memoText) {
    // The memo's line breaks are turned into markers before sending, for both new and changed
    // notes.
    return Login_Session().userLast({QString::number(cp), lineBreaksToMarkers(memoText)});
}

QString noteUpdateParam(const QString& id, const QString& memoText) {
    return Login_Session().userLast({id, lineBreaksToMarkers(memoText)});
}

QString noteDeleteParam(const QString& id) {
    return Login_Session().userLast({id});
}

QString notesCaption(int cp, const QString& np) {
    return QStringLiteral(" توضیحات  ") + np + QStringLiteral("  ") + QString::number(cp);
}

QString branchNumbersParam(int cp) {
    return Login_Session().withPrefix({QString::number(cp)});
}

// Only the number is trimmed; the branch code is sent as given.
QString branchNumberSaveParam(int cp, const QString& branch, const QString& number) {
    return Login_Session().withPrefix({QString::number(cp), branch, number.trimmed()});
}

QString branchNumbersCaption(int cp, const QString& np) {
    return QStringLiteral("  شماره پرونده در کلیه شعبات   ") + QString::number(cp) + QStringLiteral("   ") + np;
}

QString branchNumberQuestion(const QString& np, const QString& branchName) {
    return QStringLiteral("  آیا شماره جدید ثبت شود ؟  ") + gap + np + gap + branchName + gap +
           QStringLiteral("   ? ");
}

} // namespace kv

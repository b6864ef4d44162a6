/*
 * Builds the parameter texts for saving a deposit and the confirmation text of a new one, and
 * decides how an open window answers a payment hand-off and what it says when it refuses.
 */
#include "finance/internal/depositrules.h"

#include "core/session/session.h"
#include "finance/internal/financerules.h"

namespace kv {

// Passes ten values, the person first and the trimmed user code last; the session prefix supplies
// the rest of the 17 the header counts.
QString depositInsertParam(const DepositRecord& d, const QString& insCp, const LoginSession& s) {
    return s.withPrefix({d.cp, amountParam(d.payment), d.sdate, d.stime, d.c_pay, d.c_bnk, d.descr,
                         QStringLiteral("0"), QStringLiteral("0"), insCp.trimmed()});
}

// Unlike the insert, the record key leads and the shift and branch texts are kept.
QString depositUpdateParam(const DepositRecord& d, int key, const QString& insCp, const LoginSession& s) {
    return s.withPrefix({QString::number(key), d.cp, amountParam(d.payment), d.sdate, d.stime, d.c_pay, d.c_bnk,
                         d.descr, d.c_shift, d.c_branch, QStringLiteral("0"), QStringLiteral("0"),
                         insCp.trimmed()});
}

QString depositInsertQuestion(const QString& insertRecord, const QString& np, const DepositRecord& d) {
    // Separates the caption, name, date and time, and amount into blocks.
    const QString gap = QStringLiteral("\n\r\n\r");
    return insertRecord + gap + np + gap + d.sdate + QLatin1Char(' ') + d.stime + gap +
           amountQuestionText(d.payment);
}

// The checks run in this order, so an entry in progress refuses even a matching person: cp 5 with
// handOffCp 5 gives Start, 5 with 8 gives OtherPerson, and 0 with 8 gives TakePerson.
HandOffStep handOffStep(int windowCp, bool entering, int handOffCp) {
    if (entering)
        return HandOffStep::MidEntry;
    if (windowCp <= 0)
        return HandOffStep::TakePerson;
    if (windowCp != handOffCp)
        return HandOffStep::OtherPerson;
    return HandOffStep::Start;
}

// Gives a message only for OtherPerson and MidEntry; Start and TakePerson get an empty string.
QString handOffRefusal(HandOffStep step) {
    switch (step) {
    case HandOffStep::OtherPerson:
        return QStringLiteral(" این فرم برای شخص دیگری باز است؛ ثبت جدید آغاز نشد ");
    case HandOffStep::MidEntry:
        return QStringLiteral(" ثبتی در جریان است؛ ابتدا آن را ذخیره یا لغو کنید ");
    default:
        return QString();
    }
}

} // namespace kv

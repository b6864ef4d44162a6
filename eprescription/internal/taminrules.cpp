/*
 * Decides, without any window, how the prescription window searches its lists, which sends it
 * offers and what it asks before sending. taminSearch turns typed text into a filter together with
 * a readable form for the log. taminSends holds one fixed entry per send button, each naming its
 * document, prescription type and texts. taminConfirmation builds the question from the shared
 * request, and the three small helpers settle an added row's count, a physiotherapy date and
 * whether the visit send is refused.
 */
#include "eprescription/internal/taminrules.h"

#include "core/base/proglog.h"

namespace kv {

TaminSearch taminSearch(const QString& typed) {
    TaminSearch s;
    const QString text = typed.trimmed();
    // Blank or only spaces leaves all on and the filter empty, so the whole list shows.
    if (text.isEmpty())
        return s;
    s.all = false;
    const QString ns = QStringLiteral("ns");
    // Text that IsInteger accepts is looked for anywhere in the code, so "12" matches a code
    // holding 12 at any place.
    if (IsInteger(text)) {
        s.filter = Filter::contains(QStringLiteral("cs"), text);
        s.logText = QStringLiteral(" cs like '%") + text + QStringLiteral("%'");
        return s;
    }
    // Only the space character splits; the text is trimmed above, so a found blank never stands
    // first. Example: "ab cd ef" gives "ab" and "cd ef", and the name must contain both.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        s.filter = Filter::contains(ns, text);
        s.logText = QStringLiteral(" ns like '%") + text + QStringLiteral("%'");
        return s;
    }
    const QString first = text.left(blank).trimmed();
    const QString rest = text.mid(blank + 1).trimmed();
    // The typed words are compared as they stand: no character of them is a wildcard.
    s.filter = Filter::contains(ns, first) && Filter::contains(ns, rest);
    // The log text only mirrors the filter in a like form for reading; the filter above is what
    // selects rows.
    s.logText = QStringLiteral(" ns like '%") + first + QStringLiteral("%'") + QStringLiteral(" AND ns like '%") +
                rest + QStringLiteral("%'");
    return s;
}

const QList<TaminSend>& taminSends() {
    // These two texts are joined into the entries while the static list is built on the first
    // call; every later call returns that same list.
    const QString person = QStringLiteral("\n\r\n\r شخص \n\r\n\r");
    const QString services = QStringLiteral(" لیست خدمات خالی است ");
    // Each entry in order: button name, caption, document, prescription type, confirmation title,
    // empty-list message, log text, error text, relay flag. Only the service-only send leaves the
    // relay and has no log or error text; the visit and drug-list sends have no empty-list
    // message.
    static const QList<TaminSend> sends{
        {"BB_Visit", QStringLiteral("ثبت ویزیت"), TaminDocument::Visit, 3,
         QStringLiteral("  ثبت نسخه ویزیت در سامانه تامین اجتماعی     ") + person, QString(),
         QStringLiteral("ثبت ویزیت"), QStringLiteral("Error  ثبت ویزیت "), true},
        {"BB_DrugList", QStringLiteral("ثبت ویزیت دارو"), TaminDocument::DrugList, 1,
         QStringLiteral("  ثبت نسخه دارو در سامانه  تامین اجتماعی انجام شود  ؟    ") + person, QString(),
         QStringLiteral("ثبت دارو"), QStringLiteral("Error  ثبت دارو "), true},
        {"BB_Visit_and_Medical_service", QStringLiteral("ثبت ویزیت و خدمت"), TaminDocument::VisitAndService, 5,
         QStringLiteral("    ثبت وبزبت و خدمات در سامانه تامین  اجتماعی   ") + person, services,
         QStringLiteral("ثبت خدمات پزشکی"), QStringLiteral("Error  ثبت خدمات پزشکی "), true},
        {"BB_Medical_service_only", QStringLiteral("ثبت خدمت"), TaminDocument::Service, 2,
         QStringLiteral("    ثبت خدمات در سامانه تامین اجتماعی   ") + person, services, QString(), QString(), false},
        {"BB_experiment", QStringLiteral("ثبت آزمایش"), TaminDocument::Laboratory, 2,
         QStringLiteral("  ثبت نسخه آزمایش در سامانه تامین اجتماعی انجام شود ؟   ") + person,
         QStringLiteral(" لیست ازمایش  خالی است "), QStringLiteral("ثبت ازمایشگاه"),
         QStringLiteral("Error  ثبت ازمایشگاه"), true},
        {"BB_visit_Radiology", QStringLiteral("ثبت نسخه رادیولوژی"), TaminDocument::Radiology, 2,
         QStringLiteral("   ثبت رادیولوژی  در سامانه تامین اجتماعی   ") + person, services,
         QStringLiteral("ثبت رادیولوژی"), QStringLiteral("Error ثبت رادیولوژی"), true},
        {"BB_visit_Sonography", QStringLiteral("ثبت نسخه سونو گرافی"), TaminDocument::Sonography, 2,
         QStringLiteral("   ثبت سونوگرافی در سامانه تامین اجتماعی   ") + person, services,
         QStringLiteral("ثبت سونوگرافی"), QStringLiteral("Error  ثبت سونوگرافی"), true},
        {"BB_visit_CTScan", QStringLiteral("ثبت نسخه CTScan"), TaminDocument::CTScan, 2,
         QStringLiteral("   ثبت سی تی اسکن در سامانه تامین اجتماعی  ") + person, services,
         QStringLiteral("ثبت سی تی اسکن"), QStringLiteral("Error  ثبت سی تی اسکنd"), true},
        {"BB_Visit_Physiotherapy", QStringLiteral("ثبت نسخه  فیزیوتراپی"), TaminDocument::Physiotherapy, 2,
         QStringLiteral("    ثبت فیزیو تراپی در سامانه تامین اجتماعی ") + person, services,
         QStringLiteral("ثبت فیزیوتراپی"), QStringLiteral("Error  ثبت فیزیوتراپی"), true},
        {"BB_visit_referential", QStringLiteral("ثبت نسخه ارجاعی"), TaminDocument::Referral, 6,
         QStringLiteral("   ثبت ارجاع در سامانه تامین اجتماعی  ") + person, services, QStringLiteral("ثبت ارجاعی"),
         QStringLiteral("Error  ثبت ارجاعی"), true},
    };
    return sends;
}

QString taminConfirmation(const QString& title, const PrescriptionRequest& r) {
    const QString br = QStringLiteral("\n\r");
    // The parts follow the request's fields in order with "\n\r" between them, and the question
    // closes the text; an empty field still leaves its separators.
    return title + r.patient + br + r.mobile + br + QString::number(r.prescTypeId) + br +
           QStringLiteral(" تاریخ نسخه ") + br + QString::fromLatin1(r.prescDate) + br + QStringLiteral("اعتبار") +
           br + QString::fromLatin1(r.expireDate) + br + br + QStringLiteral("  پزشک ") + br + br + r.docId + br +
           r.docMobileNo + br + r.docNationalCode + br + r.comments + br + r.creatorType + br + br +
           QStringLiteral(" با اطلاعات فوق ثبت شود ؟ ");
}

double countOrOne(double count) {
    // Zero and negative counts become 1; 0.5 stays 0.5.
    return count > 0 ? count : 1;
}

QString effectiveDate(const QString& entered, const QString& serverDate) {
    // The two are compared as text, not as dates, so they order correctly only when both have the
    // same width and field order; an empty entry sorts before any non-empty server date and gives
    // that date.
    return entered < serverDate ? serverDate : entered;
}

bool visitRefused(const QString& relayUserCode, bool actInsuranceTamin, const QString& relayToken) {
    // User code "0" with the switch off refuses; "0" with the switch on and a token passes; any
    // other code never refuses, whatever the token.
    return relayUserCode == QLatin1String("0") && (!actInsuranceTamin || relayToken.isEmpty());
}

} // namespace kv

/*
 * Turns typed values and dataset rows for the service catalogue and its tariffs into parameter
 * strings, filters and payable amounts. Typed numbers pass through decimalParamText and flags
 * through flagParamText. They are then listed in a fixed order and handed to the login session's
 * withPrefix or userLast, so each list's order decides what lands in each position. Payable
 * amounts are worked out in Money units and rounded to a rounding base in whole rials using
 * half-even division. No state is kept between calls apart from constant texts and the bulk update
 * table.
 */
#include "catalogue/internal/servicerules.h"

#include "core/base/clientconfig.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/net/spparam.h"
#include "core/session/session.h"

#include <QLocale>

namespace kv {

namespace {

// Appended after every line of operationSummary, line feed before carriage return.
const QString lfcr = QStringLiteral("\n\r");

// The quotient rounded to the nearest whole number, halves to the even one.
qint64 divideHalfEven(qint64 numerator, qint64 divisor) {
    // Assumes a positive divisor. Twice the absolute remainder is compared with it, so halves are
    // found without floating point: 25/10 gives 2 because 2 is even, 35/10 gives 4, and -35/10
    // gives -4.
    qint64 q = numerator / divisor;
    const qint64 r = numerator % divisor;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > divisor || (twice == divisor && (q % 2) != 0))
        q += (numerator < 0) ? -1 : 1;
    return q;
}

// Reads the named field from the dataset's current record. An unknown field, or an inactive or
// empty dataset, gives an empty string instead.
QString cell(const DataSet& list, const char* field) {
    const int column = list.fieldIndex(QString::fromLatin1(field));
    return column >= 0 && list.isActive() && !list.isEmpty() ? list.value(column) : QString();
}

QString withoutGroups(const QString& text) {
    QString out = text;
    return out.remove(QLatin1Char(','));
}

QString slashToPoint(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('/'), QLatin1Char('.'));
}

int codeOf(const QString& text) {
    return trimmedText(text).toInt();
}

} // namespace

// ---- value texts

QString decimalParamText(const QString& typed) {
    QString text = trimmedText(typed);
    // Blank input stays empty, so optional amounts are sent as empty values.
    if (text.isEmpty())
        return text;
    const QLocale locale;
    // Falls back to '.' and ',' when the locale gives no separator text.
    const QChar mark = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
    const QChar group = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator().at(0);
    text.replace(QChar(0x066B), QLatin1Char('.')); // the Arabic decimal separator
    text.replace(QLatin1Char('/'), QLatin1Char('.'));
    // In a '.' locale commas count as grouping and '/' as the decimal mark, so "1,234/5" becomes
    // "1234.5".
    if (mark == QLatin1Char('.')) {
        text.remove(QLatin1Char(','));
    } else {
        // In other locales the group sign is dropped unless it is '.', and then the locale's
        // decimal mark becomes '.'.
        if (group != QLatin1Char('.'))
            text.remove(group);
        text.replace(mark, QLatin1Char('.'));
    }
    return text;
}

QString flagParamText(const QString& value) {
    const QString t = trimmedText(value);
    bool ok = false;
    // Text that parseBoolText recognises decides the flag, and anything else falls back to
    // isFlagSet. The result is -1 for on and 0 for off.
    const bool on = parseBoolText(t, ok);
    return (ok ? on : isFlagSet(t)) ? QStringLiteral("-1") : QStringLiteral("0");
}

QString noCalculationParamText(const QString& value) {
    const QString t = trimmedText(value);
    // Empty stays empty so the field can be left unset; any other text becomes True or False.
    if (t.isEmpty())
        return QString();
    return flagParamText(t) == QLatin1String("-1") ? QStringLiteral("True") : QStringLiteral("False");
}

// ---- the service catalogue

QString serviceWriteParam(const ServiceValues& v, const LoginSession& session) {
    // The positions of every later value depend on how many coef and coefValue entries there are,
    // because both lists are spliced in between the costs and the flags.
    QStringList values{v.cs, v.ns, decimalParamText(v.cost), decimalParamText(v.cost_a)};
    for (const QString& c : v.coef)
        values << decimalParamText(c);
    for (const QString& c : v.coefValue)
        values << decimalParamText(c);
    values << flagParamText(v.act) << flagParamText(v.iss) << flagParamText(v.lab)
           << noCalculationParamText(v.no_calculation) << v.rc << v.rc1 << v.bc << v.cg << v.cgs << v.cc
           << v.ccs << flagParamText(v.nf) << v.ts << v.c_kind << decimalParamText(v.order_point);
    return session.withPrefix(values);
}

Filter serviceSearchFilter(const QString& text, int cc, int ccs, int cg, int cgs, bool labSearch, bool lab) {
    Filter filter;
    // Clauses are joined with AND, and the first one becomes the filter as it is. When nothing is
    // added, an empty Filter is returned.
    auto add = [&filter](const Filter& f) { filter = filter.isEmpty() ? f : (filter && f); };
    const QString t = trimmedText(text);
    if (!t.isEmpty()) {
        // The text may match anywhere in the ns, cs, bc or rc field, joined with OR.
        const QString pattern = QLatin1Char('%') + t + QLatin1Char('%');
        add(Filter::like(QStringLiteral("ns"), pattern) || Filter::like(QStringLiteral("cs"), pattern) ||
            Filter::like(QStringLiteral("bc"), pattern) || Filter::like(QStringLiteral("rc"), pattern));
    }
    const std::pair<const char*, int> codes[] = {{"cc", cc}, {"ccs", ccs}, {"cg", cg}, {"cgs", cgs}};
    // A code of zero or less puts no restriction on that field.
    for (const auto& [field, code] : codes)
        if (code > 0)
            add(Filter::eq(QLatin1String(field), QString::number(code)));
    // The lab field is filtered only when labSearch is set, and it is compared with the text True
    // or False.
    if (labSearch)
        add(Filter::eq(QStringLiteral("lab"), lab ? QStringLiteral("True") : QStringLiteral("False")));
    return filter;
}

int quadrantDigit(bool adult, Quadrant quadrant) {
    // Adult quadrants are numbered 1 to 4 and the others 5 to 8, going top left, top right, bottom
    // right, then bottom left.
    const int base = adult ? 1 : 5;
    switch (quadrant) {
    case Quadrant::TopLeft:
        return base;
    case Quadrant::TopRight:
        return base + 1;
    case Quadrant::BottomRight:
        return base + 2;
    case Quadrant::BottomLeft:
        return base + 3;
    }
    // Reached only for a value outside the enum, which gets the base digit.
    return base;
}

std::optional<QString> quadrantCode(const QString& rc, int digit, const QString& typed) {
    const QString c = trimmedText(typed);
    // Needs exactly one typed character and an rc of at least three characters.
    if (c.size() != 1 || rc.size() < 3)
        return std::nullopt;
    // Places the digit and the typed character after the first two characters of rc, followed by
    // its third; for rc "ABC", digit 3 and typed "7" the result is "AB37C".
    return rc.left(2) + QString::number(digit) + c + rc.at(2);
}

// ---- tariffs and the payable amount

const QString roundingBaseMessage = QStringLiteral(" مبنای  روند باید ضریبی از 10 باشد ");

Payable payableAmount(const TariffAmounts& a, const QString& roundingBase, WholeRials whole) {
    Payable out;
    // The person's share subtracts only the main insurer. The sum below also takes off the other
    // two insurers and the discount, and adds the difference.
    out.a_person = a.a_cost - a.a_insura;
    const Money sum = a.a_cost - a.a_insura - a.a_insura1 - a.a_insura2 - a.a_discount + a.a_differ;
    // Until a valid base applies, the stored rounding is kept and added to the sum.
    out.a_round = a.a_round;
    out.cost = sum + a.a_round;
    const QString baseText = trimmedText(roundingBase);
    if (!IsInteger(baseText))
        return out;
    const qint64 base = baseText.toLongLong();
    // A base that is zero, negative or not a multiple of ten leaves the stored rounding in place.
    if (base <= 0 || base % 10 != 0)
        return out;
    // Converts Money units to whole rials, rounded half-even or truncated as whole asks, then
    // takes the remainder modulo the base. For negative amounts this remainder is negative.
    auto remainder = [base, whole](Money amount) {
        const qint64 rials = whole == WholeRials::Nearest ? divideHalfEven(amount.units(), Money::unitsPerWhole)
                                                          : amount.units() / Money::unitsPerWhole;
        return rials % base;
    };
    // If the current cost is already a multiple of the base, the stored rounding stays.
    if (remainder(out.cost) == 0)
        return out;
    // Rounds the sum to the nearest multiple. With base 100, a sum of 12,340 rials gets -40 and
    // 12,360 gets +40, while 12,350 drops by 50 because m must exceed half the base to round up.
    const qint64 m = remainder(sum);
    out.a_round = m == 0 ? Money() : Money::fromWhole(m > base / 2 ? base - m : -m);
    out.cost = sum + out.a_round;
    return out;
}

RoundingBaseCheck checkRoundingBase(const QString& typed) {
    const QString t = trimmedText(typed);
    // Empty input resets to 0 and the flag stays false.
    if (t.isEmpty())
        return {QStringLiteral("0"), false};
    // A non-integer or a value that is not a multiple of ten resets to 0 with the flag set; "25"
    // gives that, while "250" is kept.
    if (!IsInteger(t) || t.toLongLong() % 10 != 0)
        return {QStringLiteral("0"), true};
    return {t, false};
}

std::optional<FranchiseSplit> franchiseSplit(const QString& percentText, Money a_cost, bool splitOn) {
    const QString t = trimmedText(percentText);
    // Returns no split when splitting is off or the percent is empty or not an integer.
    if (!splitOn || t.isEmpty() || !IsInteger(t))
        return std::nullopt;
    const qint64 p = t.toLongLong();
    // Each part is the percent, or its complement to 100, of a_cost in Money units, rounded
    // half-even on its own; 1000 units at 25 give 250 and 750.
    return FranchiseSplit{Money::fromUnits(divideHalfEven(a_cost.units() * p, 100)),
                          Money::fromUnits(divideHalfEven(a_cost.units() * (100 - p), 100))};
}

bool tariffLoadAllowed(const TariffKey& f) {
    // Loading is allowed when any one of these codes is 1 or more. Non-numeric text counts as 0.
    for (const QString* code : {&f.cs, &f.c_insura, &f.c_insura_sub, &f.cp_expert, &f.cp_den_lab})
        if (codeOf(*code) >= 1)
            return true;
    return false;
}

QString tariffListParam(const TariffKey& k, const QString& activeSwitch, const LoginSession& session) {
    // Here c_kind comes before cp_expert, while tariffWriteParam puts it after cp_den_lab, so the
    // two orders are not interchangeable.
    return session.userLast(
        {k.cs, k.c_insura, k.c_insura_sub, k.c_kind, k.cp_expert, k.cp_den_lab, activeSwitch});
}

QString tariffWriteParam(const TariffKey& k, const TariffRowAmounts& a, const QString& act,
                         const LoginSession& session) {
    // Six key fields come first, then thirteen amounts through decimalParamText, then the active
    // flag as -1 or 0.
    QStringList values{k.cs, k.c_insura, k.c_insura_sub, k.cp_expert, k.cp_den_lab, k.c_kind};
    for (const QString* amount :
         {&a.cost, &a.a_cost, &a.a_insura, &a.a_person, &a.a_insura1, &a.a_insura2, &a.a_discount,
          &a.a_differ, &a.a_expert, &a.a_lab, &a.a_help, &a.a_round, &a.person_perc})
        values << decimalParamText(*amount);
    values << flagParamText(act);
    return session.userLast(values);
}

QString tariffDeleteParam(const TariffKey& k, const LoginSession& session) {
    return session.userLast({k.cs, k.c_insura, k.c_insura_sub, k.c_kind, k.cp_expert, k.cp_den_lab});
}

QString tariffAddAllParam(const TariffKey& k, const QString& cc, const QString& ccs,
                          const QString& personPercent, const QString& helpPercent,
                          const LoginSession& session) {
    // Takes no service code; instead it uses cc and ccs along with the two percents after
    // normalising them.
    return session.userLast({k.c_insura, k.c_insura_sub, k.c_kind, cc, ccs, k.cp_expert, k.cp_den_lab,
                             decimalParamText(personPercent), decimalParamText(helpPercent)});
}

QString tariffDeleteAllParam(const TariffKey& k, const LoginSession& session) {
    // The same key as tariffDeleteParam, but without the service code.
    return session.userLast({k.c_insura, k.c_insura_sub, k.c_kind, k.cp_expert, k.cp_den_lab});
}

Filter tariffLocalFilter(const QString& text, int cs, int c_insura, int c_insura_sub, int c_kind, int cc,
                         int ccs) {
    Filter filter;
    // Builds the filter the same way as serviceSearchFilter, except the text matches only ns and
    // six codes can restrict it.
    auto add = [&filter](const Filter& f) { filter = filter.isEmpty() ? f : (filter && f); };
    const QString t = trimmedText(text);
    if (!t.isEmpty())
        add(Filter::like(QStringLiteral("ns"), QLatin1Char('%') + t + QLatin1Char('%')));
    const std::pair<const char*, int> codes[] = {
        {"cs", cs},  {"c_insura", c_insura}, {"c_insura_sub", c_insura_sub}, {"c_kind", c_kind}, {"cc", cc},
        {"ccs", ccs}};
    for (const auto& [field, code] : codes)
        if (code > 0)
            add(Filter::eq(QLatin1String(field), QString::number(code)));
    return filter;
}

// ---- bulk updates and tariff operations

QString bulkServicePricesParam(const DataSet& list, const LoginSession& session) {
    // Reads the current row only. Amounts lose their comma groups and coefficients turn '/' into
    // '.', a cleanup that ignores the locale, unlike decimalParamText.
    QStringList values{cell(list, "cs"), withoutGroups(cell(list, "cost")),
                       withoutGroups(cell(list, "cost_a"))};
    for (const char* f : {"coef1", "coef2", "coef3", "coef4", "coef5"})
        values << slashToPoint(cell(list, f));
    for (const char* f : {"coef1_value", "coef2_value", "coef3_value", "coef4_value", "coef5_value"})
        values << withoutGroups(cell(list, f));
    return session.userLast(values);
}

QString bulkServiceCodesParam(const DataSet& list, const LoginSession& session) {
    return session.userLast({cell(list, "cs"), cell(list, "rc"), cell(list, "rc1"), cell(list, "bc")});
}

QString bulkTariffRowParam(const DataSet& list, const LoginSession& session) {
    QStringList values;
    // Six key fields, then eleven amounts without commas, then the person percent with '/' turned
    // into '.'.
    for (const char* f : {"cs", "c_insura", "c_insura_sub", "cp_expert", "cp_den_lab", "c_kind"})
        values << cell(list, f);
    for (const char* f : {"a_cost", "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount",
                          "a_differ", "a_expert", "a_lab", "a_help", "a_round"})
        values << withoutGroups(cell(list, f));
    values << slashToPoint(cell(list, "person_perc"));
    return session.userLast(values);
}

QString bulkTariffCodeParam(const DataSet& list, const LoginSession& session) {
    // Goes through withPrefix rather than userLast, like serviceWriteParam.
    return session.withPrefix({cell(list, "cs"), cell(list, "rc")});
}

const BulkUpdate& bulkUpdate(int operation) {
    // Each entry pairs an operation number with two messages, each ending in a line break followed
    // by that number.
    static const BulkUpdate updates[] = {
        {3901, QStringLiteral(" عدم مجوز \n\r3901"),
         QStringLiteral("  بروز رسانی کلی تعرفه مبنا اضافه شود  \n\r3901")},
        {3902, QStringLiteral(" عدم مجوز \n\r3902"),
         QStringLiteral("  بروز رسانی کد ارتباط و بار کد انجام شود  \n\r3902")},
        {3911, QStringLiteral(" عدم مجوز \n\r3911"),
         QStringLiteral(" بروز رسانی کلی تعرفه انجام شود  \n\r3911")},
        {3903, QStringLiteral(" عدم مجوز \n\r3903"),
         QStringLiteral("  بروز رسانی کد ارتباط تعرفه انجام شود  \n\r3903")},
    };
    for (const BulkUpdate& u : updates)
        if (u.operation == operation)
            return u;
    // An unknown operation falls back to the 3901 entry.
    return updates[0];
}

const QString bulkUpdateDone = QStringLiteral(" اپ دیت نجام  شد ");

QString operationRunParam(const OperationCriteria& c, const LoginSession& session) {
    // Dates, two empty places, nine fields for the from side, nine for the to side, then the three
    // normalised factors: 25 values in all.
    QStringList values{c.fdate, c.tdate, QString(), QString()};
    for (const OperationCriteria::Side* s : {&c.from, &c.to})
        values << s->c_insura << s->c_insura_sub << s->c_kind << s->cc << s->ccs << s->cs << s->cp_expert
               << s->cp_den_lab << s->cs_str;
    values << decimalParamText(c.coefficient) << decimalParamText(c.percentage)
           << decimalParamText(c.increase_percent);
    return session.userLast(values);
}

QString operationSummary(const OperationCriteria& c) {
    // Dates and blank lines come first, then each side under its title showing names rather than
    // codes, then the three factors as typed.
    QStringList lines{c.fdate, c.tdate, QString(), QString(), QString()};
    auto side = [&lines](const QString& title, const OperationCriteria::Side& s) {
        lines << title << QString() << s.n_insura << s.n_insura_sub << s.n_kind << s.nc << s.ncs << s.cs
              << s.np_expert << s.np_den_lab << QString() << s.cs_str << QString();
    };
    side(QStringLiteral("از"), c.from);
    side(QStringLiteral("به"), c.to);
    lines << QStringLiteral("ضرایب") << QString() << c.coefficient << c.percentage << c.increase_percent;
    QString out;
    for (const QString& line : lines)
        out += line + lfcr;
    return out;
}

} // namespace kv

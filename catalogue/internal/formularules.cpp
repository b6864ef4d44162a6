/*
 * Turns edit-record values into the prefixed parameter strings of the formula operations, and
 * turns typed search text into a structured filter plus the same condition as log text.
 */
#include "catalogue/internal/formularules.h"

#include "core/base/text.h"
#include "core/session/session.h"

namespace kv {

QString formulaListParam(const FormulaValues& v, const LoginSession& session) {
    // The service code goes in twice, in first and third place, in the order the list operation
    // takes.
    return session.withPrefix({v.cs, v.cp_expert, v.cs, v.cs_wh});
}

QString formulaWriteParam(const FormulaValues& v, const LoginSession& session) {
    QString onum = v.onum;
    // Only the quantity is changed: a slash becomes a dot, so "2/5" is sent as "2.5".
    onum.replace(QLatin1Char('/'), QLatin1Char('.'));
    return session.withPrefix(
        {v.cp, v.cp_expert, v.cs, v.cs_wh, v.c_unit, onum, v.vo, v.a_cost, v.cost, v.descr});
}

QString formulaDeleteParam(const FormulaValues& v, const LoginSession& session) {
    return session.withPrefix({v.cp, v.cp_expert, v.cs, v.cs_wh});
}

FormulaSearch formulaSearch(const QString& typed) {
    const QString text = trimmedText(typed);
    if (text.isEmpty())
        return {};
    auto contains = [](const QString& part) { return QLatin1Char('%') + part + QLatin1Char('%'); };
    bool number = false;
    // Only text that parses whole as an int searches codes: "12" keeps codes like '%12%', while
    // "12a" falls through to the names.
    text.toInt(&number);
    if (number)
        return {Filter::like(QStringLiteral("cs"), contains(text)),
                QStringLiteral(" cs like '") + contains(text) + QLatin1Char('\'')};
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // Only the first blank splits, so "ab cd ef" keeps names containing both "ab" and "cd ef".
    if (blank > 0) {
        const QString first = trimmedText(text.left(blank));
        const QString rest = trimmedText(text.mid(blank + 1));
        return {Filter::like(QStringLiteral("ns"), contains(first)) &&
                    Filter::like(QStringLiteral("ns"), contains(rest)),
                QStringLiteral(" ns like '") + contains(first) + QStringLiteral("' AND ns like '") +
                    contains(rest) + QLatin1Char('\'')};
    }
    return {Filter::like(QStringLiteral("ns"), contains(text)),
            QStringLiteral(" ns like '") + contains(text) + QLatin1Char('\'')};
}

const QString chooseServiceMessage = QStringLiteral(" لطفا یک سرویس انتخاب شود ");

} // namespace kv

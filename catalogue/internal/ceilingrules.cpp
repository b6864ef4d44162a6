/*
 * Builds the parameter strings, question text and small checks used by the insurance ceiling
 * window. recordValues fixes the order of the fifteen record fields. The insert and update
 * parameters put the person ahead of these values, with the key first for update, and let the
 * session append the user. Both parameters therefore share one field order. Flags and decimals are
 * turned into parameter text by the shared helpers.
 */
#include "catalogue/internal/ceilingrules.h"

#include "catalogue/internal/servicerules.h"
#include "core/base/helpers.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/session/session.h"

namespace kv {

namespace {

// A line-break pair used as the separator in the question texts.
const QString lfcr = QStringLiteral("\n\r");

// The values are joined in this order, so moving or adding one shifts every value after it in both
// the insert and update parameters.
QStringList recordValues(const CeilingValues& v) {
    return {v.c_insura,
            v.c_insura_sub,
            v.fday,
            v.tday,
            flagParamText(v.family),
            v.c_ceiling,
            flagParamText(v.insura_ceiling),
            decimalParamText(v.p_person),
            decimalParamText(v.p_insura),
            decimalParamText(v.p_insura1),
            decimalParamText(v.p_insura2),
            decimalParamText(v.amount),
            v.num,
            v.descr,
            flagParamText(v.act)};
}

} // namespace

const QString choosePersonMessage = QStringLiteral(" لطفا یک شخص انتخاب شود ");
const QString emptyLetterNumberMessage = QStringLiteral(" شماره معرفی  خالی است ");

QString ceilingInsertParam(const CeilingValues& v, const LoginSession& session) {
    return session.userLast(QStringList{v.cp} + recordValues(v));
}

QString ceilingUpdateParam(const CeilingValues& v, const QString& updateKey, const LoginSession& session) {
    return session.userLast(QStringList{updateKey, v.cp} + recordValues(v));
}

QString ceilingInsertQuestion(const QString& insertRecordCaption, const QString& personName,
                              const QString& insurerName, const QString& fday, const QString& tday,
                              const QString& amount) {
    // Each gap is two separators, so every part of the question stands on its own line with a
    // blank line between.
    const QString gap = lfcr + lfcr;
    return insertRecordCaption + gap + personName + gap + insurerName + gap + fday + QLatin1Char(' ') + tday +
           gap + Add_Thousands_Separators(decimalParamText(amount));
}

// Examples: "30" gives 70, " 100 " gives 0, and "101" or "3.5" give nothing.
std::optional<int> mainInsurerPercent(const QString& personPercent) {
    const QString t = trimmedText(personPercent);
    if (!IsInteger(t) || t.toInt() > 100)
        return std::nullopt;
    return 100 - t.toInt();
}

bool searchTextIsDate(const QString& trimmed) {
    // Only the length and a slash or backslash are checked, not whether the text is a real date.
    return trimmed.size() == 10 &&
           (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')));
}

QString quickInsertQuestion(const QString& trimmed) {
    QString widened = trimmed;
    // Each space in the name becomes eight, which spreads the name's words apart in the question.
    widened.replace(QLatin1Char(' '), QString(8, QLatin1Char(' ')));
    return QStringLiteral(" شخص جدید  ثبت شود  \n\r\n\r") + widened + lfcr + QStringLiteral("\n\r   ? ");
}

} // namespace kv

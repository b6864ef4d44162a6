/*
 * Turns the row dialogs' inputs into operation parameters. Amounts lose their "," separators,
 * percentages are trimmed with "/" read as ".", and descriptions are trimmed. Each parameter is
 * the session prefix followed by the person, header and row keys, then the dialog's own values.
 * discountFromPercent computes a discount amount from a base and a percentage.
 */
#include "desk/internal/rowdialogrules.h"

#include "core/base/money.h"
#include "core/session/session.h"

namespace kv {

namespace {

QString withoutCommas(const QString& text) {
    return QString(text).remove(QLatin1Char(','));
}

// Every parameter starts with these three keys in this order, right after the session prefix.
QStringList keyValues(const RowDialogKeys& k) {
    return {QString::number(k.cp), QString::number(k.idHdr), QString::number(k.idReception)};
}

} // namespace

std::optional<QString> discountFromPercent(const QString& base, const QString& percent) {
    const QString p = percent.trimmed();
    const QString b = withoutCommas(base.trimmed());
    bool pOk = false, bOk = false;
    // Both must be whole numbers: a base such as "12.5" or an empty percent gives nothing.
    // Example: base "1,250" and percent "12" give 1250 × 0.12 = 150 before Money rounds and writes
    // it.
    const int pValue = p.toInt(&pOk);
    const int bValue = b.toInt(&bOk);
    if (p.isEmpty() || !pOk || !bOk)
        return std::nullopt;
    return Money::fromWhole(bValue).timesHalfEven(pValue / 100.0).toText();
}

QString discountParam(const LoginSession& s, const RowDialogKeys& k, const QString& a1, const QString& a2,
                      const QString& a3, const QString& serverDate, const QString& descr, int mode) {
    return s.withPrefix(keyValues(k) + QStringList{withoutCommas(a1), withoutCommas(a2), withoutCommas(a3), serverDate,
                                                    descr.trimmed(), QString::number(mode)});
}

QString differParam(const LoginSession& s, const RowDialogKeys& k, const QString& amount, const QString& serverDate,
                    const QString& descr, int mode) {
    return s.withPrefix(keyValues(k) +
                        QStringList{withoutCommas(amount), serverDate, descr.trimmed(), QString::number(mode)});
}

QString percentageParam(const LoginSession& s, const RowDialogKeys& k, const QString& expert,
                        const QString& expertSer, const QString& technician, const QString& technicianSer,
                        const QString& descr) {
    // " 12/5 " becomes "12.5"; nothing else is checked, so text that is not a number is sent as it
    // stands.
    auto perc = [](const QString& t) { return t.trimmed().replace(QLatin1Char('/'), QLatin1Char('.')); };
    return s.withPrefix(keyValues(k) + QStringList{perc(expert), perc(expertSer), perc(technician),
                                                    perc(technicianSer), descr.trimmed()});
}

QString percentageText(double value) {
    // The 'g' format with 15 significant digits drops trailing zeros: 35.0 gives "35", and 12.5
    // gives "12.5".
    return QString::number(value, 'g', 15);
}

} // namespace kv

/*
 * Moves a reception row's sixteen amounts and five percentages between a DataSet's current record
 * and the RowAmounts and RowPercents structs. Two constexpr tables pair each field name with a
 * pointer to member, so reading and writing loop over the same order. Money texts drop "," and
 * read "/" as "."; percentage texts read "/" as "." and fall back to 0. Writers skip any field the
 * data set lacks.
 */
#include "reception/internal/rowamounts.h"

#include "core/base/text.h"
#include "core/data/dataset.h"

namespace kv {

namespace {

// The pointer to member lets one loop fill or read each Money member of RowAmounts by field name.
struct MoneyField {
    const char* name;
    Money RowAmounts::*member;
};

// The order in which the tariff writes a row.
constexpr MoneyField moneyFields[] = {
    {"a_cost", &RowAmounts::a_cost},           {"a_insura", &RowAmounts::a_insura},
    {"a_person", &RowAmounts::a_person},       {"a_insura1", &RowAmounts::a_insura1},
    {"a_insura2", &RowAmounts::a_insura2},     {"a_discount", &RowAmounts::a_discount},
    {"a_discount1", &RowAmounts::a_discount1}, {"a_discount2", &RowAmounts::a_discount2},
    {"a_differ", &RowAmounts::a_differ},       {"a_tax", &RowAmounts::a_tax},
    {"a_expert", &RowAmounts::a_expert},       {"a_lab", &RowAmounts::a_lab},
    {"a_help", &RowAmounts::a_help},           {"a_round", &RowAmounts::a_round},
    {"cost", &RowAmounts::cost},               {"payment", &RowAmounts::payment},
};

struct PercentField {
    const char* name;
    double RowPercents::*member;
};

constexpr PercentField percentFields[] = {
    {"insura_p_person", &RowPercents::insura_p_person},
    {"expert_perc", &RowPercents::expert_perc},
    {"expert_ser_perc", &RowPercents::expert_ser_perc},
    {"technician_perc", &RowPercents::technician_perc},
    {"technician_ser_perc", &RowPercents::technician_ser_perc},
};

// A missing field, a closed set or an empty set gives empty text, which floatOfText reads as 0.
QString valueOf(const DataSet& row, const char* name) {
    const int column = row.fieldIndex(QString::fromLatin1(name));
    if (column < 0 || !row.isActive() || row.isEmpty())
        return {};
    return row.value(column);
}

void setIfPresent(DataSet& row, const char* name, const QString& text) {
    const int column = row.fieldIndex(QString::fromLatin1(name));
    if (column >= 0)
        row.setValue(column, text);
}

// Empty or unparseable text gives 0 here rather than an error. For example, "12/5" gives 12.5 and
// "x" gives 0.
double floatOfText(const QString& text) {
    QString t = trimmedText(text);
    if (t.isEmpty())
        return 0;
    t.replace(QLatin1Char('/'), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

QString floatText(double v) {
    // Fifteen significant digits, so 0.1 is written as "0.1" and not with a long binary tail; 'g'
    // may switch to exponent form for very large or small values.
    return QString::number(v, 'g', 15);
}

} // namespace

Money moneyOfText(const QString& text) {
    QString t = text;
    // For example, "1,234/50" becomes "1234.50" before Money::fromText parses it.
    t.remove(QLatin1Char(','));
    t.replace(QLatin1Char('/'), QLatin1Char('.'));
    return Money::fromText(t);
}

RowAmounts rowAmountsOf(const DataSet& row) {
    RowAmounts out;
    for (const MoneyField& f : moneyFields)
        out.*f.member = moneyOfText(valueOf(row, f.name));
    return out;
}

RowPercents rowPercentsOf(const DataSet& row) {
    RowPercents out;
    for (const PercentField& f : percentFields)
        out.*f.member = floatOfText(valueOf(row, f.name));
    return out;
}

void writeRowAmounts(DataSet& row, const RowAmounts& amounts) {
    for (const MoneyField& f : moneyFields)
        if (f.member != &RowAmounts::payment)
            setIfPresent(row, f.name, (amounts.*f.member).toText());
}

// Writes just these two fields, leaving every other amount as it is.
void writePayable(DataSet& row, const RowAmounts& amounts) {
    setIfPresent(row, "a_person", amounts.a_person.toText());
    setIfPresent(row, "cost", amounts.cost.toText());
}

void writeRowPercents(DataSet& row, const RowPercents& percents) {
    for (const PercentField& f : percentFields)
        setIfPresent(row, f.name, floatText(percents.*f.member));
}

} // namespace kv

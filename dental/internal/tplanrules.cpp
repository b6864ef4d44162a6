/*
 * Turns the rows of a plan's item list into the "~"-separated text that the save operations send,
 * and holds the pricing, search and mark rules that go with it. tplanItemRecord reads one DataSet
 * row column by column, in the fixed order of the field lists, and normalises integers, numbers
 * and flags as it goes; Build_tplan_Items_Text joins the records of all rows, and
 * Build_tplan_Save_Param puts that text after the header values. Price_Item_From_Tariff reads a
 * tariff answer into per-column amounts, and Recalc_Item_Amounts derives the totals from them.
 * Number parsing goes through tplanNumber, which accepts "," group marks and "/" as the decimal
 * mark.
 */
#include "dental/internal/tplanrules.h"

#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/base/text.h"

#include <cmath>

namespace kv {

namespace {

// Separates values and also records. tplanDescriptionAllowed refuses it in a description because
// descr goes into the text unchanged.
const QString tilde = QStringLiteral("~");

// A column the data set lacks gives empty text rather than an error, so the record still has every
// position, just empty there.
QString cell(const DataSet& items, int row, const QString& field) {
    const int column = items.fieldIndex(field);
    return column < 0 ? QString() : items.valueAt(row, column);
}

// Integers as decimal text; empty stays empty.
QString integerText(const QString& value) {
    const QString t = trimmedText(value);
    if (t.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Text that is a plain integer is printed again as it is. Other text, such as "1,234" or
    // "12.6", goes through tplanNumber and is rounded half away from zero, giving 1234 and 13.
    // Text that is no number at all gives "0".
    return ok ? QString::number(n) : QString::number(qint64(std::llround(tplanNumber(t))));
}

// A number's general text: up to 15 significant digits, "." as decimal mark, no group marks.
QString numberText(const QString& value) {
    const QString t = trimmedText(value);
    if (t.isEmpty())
        return {};
    // Uses 'g' form with up to 15 significant digits, so "1,250.50" becomes "1250.5", and a very
    // large or very small value may come out in exponent form.
    QString text = QString::number(tplanNumber(t), 'g', 15);
    return text.replace(QLatin1Char('/'), QLatin1Char('.'));
}

} // namespace

// Built once on the first call and returned by reference. tplanItemRecord, Price_Item_From_Tariff
// and tplanItemFields all walk this order.
const QStringList& tplanMoneyFields() {
    static const QStringList fields = {"a_price",     "a_cost",    "a_insura",    "a_person", "a_insura1", "a_insura2",
                                       "a_discount",  "a_discount1", "a_discount2", "a_differ", "a_tax",     "a_expert",
                                       "a_lab",       "a_help",    "a_round",     "cost",     "payment"};
    return fields;
}

// tplanItemRecord writes the flags in this order, each as "-1" or "0".
const QStringList& tplanFlagFields() {
    static const QStringList fields = {"_all", "_upper", "_lower", "_ur", "_ul", "_lr", "_ll", "done"};
    return fields;
}

// Holds the item keys and onum, then the money columns, dup_num, the flags, and last the dates and
// text columns. This includes the confir and sendr columns, which tplanItemRecord does not write.
const QStringList& tplanItemFields() {
    static const QStringList fields = [] {
        QStringList out = {"id_itm", "id_hdr", "vo", "c_insura", "c_insura_sub", "c_kind", "cs", "onum"};
        out += tplanMoneyFields();
        out += QStringList{"dup_num"};
        out += tplanFlagFields();
        out += QStringList{"done_date", "LNUM", "UR", "UL", "LL", "LR", "descr", "confir", "confir_date", "sendr",
                           "sendr_date"};
        return out;
    }();
    return fields;
}

bool tplanFlag(const QString& text) {
    // Only the first character counts, so "Yes", "true" and "T" are all true. Empty text is false.
    return !text.isEmpty() && QStringLiteral("TtYy").contains(text.at(0));
}

double tplanNumber(const QString& text) {
    QString t = trimmedText(text);
    t.remove(QLatin1Char(','));
    t.replace(QLatin1Char('/'), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

// The Error that Money::fromText throws on unreadable text is caught and turned into a default
// Money, so a bad value never interrupts the reading of a row.
Money tplanMoney(const QString& text) {
    try {
        return Money::fromText(trimmedText(text));
    } catch (const Error&) {
        return Money();
    }
}

// Writes 41 values in this order: seven integer keys, onum as a number, the seventeen money
// columns, dup_num as an integer, the eight flags as "-1" or "0", and seven raw text columns.
QString tplanItemRecord(const DataSet& items, int row) {
    QStringList values;
    for (const char* field : {"id_itm", "id_hdr", "vo", "c_insura", "c_insura_sub", "c_kind", "cs"})
        values << integerText(cell(items, row, QLatin1String(field)));
    values << numberText(cell(items, row, QStringLiteral("onum")));
    for (const QString& field : tplanMoneyFields())
        values << numberText(cell(items, row, field));
    values << integerText(cell(items, row, QStringLiteral("dup_num")));
    for (const QString& field : tplanFlagFields())
        values << (tplanFlag(cell(items, row, field)) ? QStringLiteral("-1") : QStringLiteral("0"));
    for (const char* field : {"done_date", "LNUM", "UR", "UL", "LL", "LR", "descr"})
        values << cell(items, row, QLatin1String(field));
    // Every value, the last one included, is followed by "~", and "&" closes the record. Joined by
    // Build_tplan_Items_Text, two records read "a~…~&~b~…~&".
    return values.join(tilde) + tilde + QStringLiteral("&");
}

// An inactive data set gives empty text. An active one with no rows gives empty text too, because
// joining no records yields nothing.
QString Build_tplan_Items_Text(const DataSet& items) {
    if (!items.isActive())
        return {};
    QStringList records;
    for (int row = 0; row < items.recordCount(); ++row)
        records << tplanItemRecord(items, row);
    return records.join(tilde);
}

// The header's np and cost are not sent. The items text is trimmed and always goes last, as the
// eleventh value.
QStringList Build_tplan_Save_Param(const TplanHeader& h, const QString& itemsText) {
    return {h.id_hdr,   h.sdate,    h.cp,       h.cp_expert, h.cp_exp_2, h.cp_exp_3,
            h.cp_tec,   h.cp_tec_2, h.cp_tec_3, h.descr,     trimmedText(itemsText)};
}

// Both characters are separators of the plan text, and tplanItemRecord writes descr without
// escaping, so either one would split the record.
bool tplanDescriptionAllowed(const QString& descr) {
    return !descr.contains(QLatin1Char('~')) && !descr.contains(QLatin1Char('&'));
}

QStringList tplanTariffParam(const QString& sdate, const QString& cp, const QString& cs, const QString& c_insura,
                             const QString& c_insura_sub, const QString& cp_expert, const QString& c_kind) {
    // Gives twelve values: the seven arguments at fixed places, with "0" in places seven, eight,
    // and ten to twelve.
    const QString zero = QStringLiteral("0");
    return {sdate, cp, cs, c_insura, c_insura_sub, cp_expert, zero, zero, c_kind, zero, zero, zero};
}

// Only row 0 of the answer is read.
std::optional<ItemAmounts> Price_Item_From_Tariff(const DataSet& tariff, double count) {
    // A status row has three columns; a tariff row has more.
    if (!tariff.isActive() || tariff.isEmpty() || tariff.fieldCount() <= 3)
        return std::nullopt;
    // A money column that the answer lacks counts as a default Money instead of failing.
    auto unit = [&](const QString& field) {
        const int column = tariff.fieldIndex(field);
        return column < 0 ? Money() : tplanMoney(tariff.valueAt(0, column));
    };
    const Money unitCost = unit(QStringLiteral("a_cost"));
    // A negative unit a_cost gives nothing, so the caller leaves the item's amounts as they were.
    if (unitCost < Money())
        return std::nullopt;
    ItemAmounts out;
    // a_price keeps the unit cost. Every other money column except payment is scaled by count,
    // a_cost included: a unit a_cost of 12.5 with count 3 gives a_price 12.5 and a_cost 37.5.
    // payment is left out of the map.
    out.insert(QStringLiteral("a_price"), unitCost);
    for (const QString& field : tplanMoneyFields())
        if (field != QLatin1String("a_price") && field != QLatin1String("payment"))
            out.insert(field, unit(field).timesHalfEven(count));
    return out;
}

void Recalc_Item_Amounts(ItemAmounts& a, double count) {
    // A key that is missing reads as a default Money, through QMap::value.
    const Money cost = a.value(QStringLiteral("a_price")).timesHalfEven(count);
    a.insert(QStringLiteral("a_cost"), cost);
    // a_person subtracts only a_insura, not the other insurer and discount shares that cost
    // subtracts.
    a.insert(QStringLiteral("a_person"), cost - a.value(QStringLiteral("a_insura")));
    Money payable = cost;
    for (const char* share :
         {"a_insura", "a_insura1", "a_insura2", "a_discount", "a_discount1", "a_discount2"})
        payable -= a.value(QLatin1String(share));
    for (const char* addition : {"a_differ", "a_tax", "a_round"})
        payable += a.value(QLatin1String(addition));
    // Example: price 100, count 2, a_insura 60, a_discount 10 and a_tax 5 give a_cost 200,
    // a_person 140 and cost 200 − 60 − 10 + 5 = 135.
    a.insert(QStringLiteral("cost"), payable);
}

Filter tplanServiceFilter(const QString& typed) {
    const QString text = trimmedText(typed);
    // Blank text gives a default Filter.
    if (text.isEmpty())
        return {};
    auto contains = [](const QString& field, const QString& part) {
        // Every match is a substring match, because the part gets "%" on both sides for LIKE.
        return Filter::like(field, QLatin1Char('%') + part + QLatin1Char('%'));
    };
    // Text that IsInteger accepts searches the service code cs, not the name.
    if (IsInteger(text))
        return contains(QStringLiteral("cs"), text);
    // The text is split at the first blank only, so "root canal 2" needs ns to hold both "root"
    // and "canal 2".
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank > 0)
        return contains(QStringLiteral("ns"), trimmedText(text.left(blank))) &&
               contains(QStringLiteral("ns"), trimmedText(text.mid(blank + 1)));
    return contains(QStringLiteral("ns"), text);
}

TplanMark tplanMark(int operation) {
    // Any other operation gives operation 0 with an empty question.
    switch (operation) {
    case 5341:
        return {5341, QStringLiteral("  انجام رکورد   \n\r\n\r")};
    case 5342:
        return {5342, QStringLiteral("   برگشت انجام  \n\r\n\r")};
    case 5344:
        return {5344, QStringLiteral("  تایید رکورد  \n\r\n\r")};
    case 5345:
        return {5345, QStringLiteral("  برگشت تایید  \n\r\n\r")};
    case 5347:
        return {5347, QStringLiteral(" ارسال رکورد   \n\r\n\r")};
    default:
        return {0, QString()};
    }
}

QString tplanTemplate(const QString& group) {
    // Group "3" gives "_tplan_f_3_.fr3". The group text goes in unchecked.
    return QStringLiteral("_tplan_f_%1_.fr3").arg(group);
}

} // namespace kv

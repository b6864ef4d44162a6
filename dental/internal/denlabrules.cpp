/*
 * Turns the laboratory order record, a tariff answer and typed box texts into the server value
 * lists and the displays the laboratory windows use. Every field read goes through textOf, which
 * gives an empty string for an unknown column or an empty dataset, so each value list keeps its
 * fixed length whatever the record holds. Numeric fields pass through denLabNumberText and amounts
 * through Money; text that cannot be read as a number goes on as typed, becomes zero or gives no
 * result, depending on the helper.
 */
#include "dental/internal/denlabrules.h"

#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/base/text.h"

#include <QLocale>
#include <cmath>

namespace kv {

namespace {

// An unknown field or an empty table gives an empty string instead of failing; the list builders
// below rely on this to fill every slot.
QString textOf(const DataSet& table, const char* field) {
    const int column = table.fieldIndex(QString::fromLatin1(field));
    if (column < 0 || table.isEmpty())
        return {};
    return table.value(column);
}

} // namespace

const QStringList& denLabOrderFields() {
    static const QStringList fields = {
        "id_den_lab", "cp_den_lab", "cp_expert", "cp", "cs", "onum", "inum", "a_cost", "a_differ", "cost",
        "sdate", "deliver_date", "alarm_date", "finish", "f_num", "d_num", "return_num", "descr",
        "received_date", "deliver_date_to_per", "ins_np", "edi_np", "ins_t", "edi_t", "ext_id", "c_shift",
        "c_branch", "cp_tec", "UR", "UL", "LR", "LL", "c_color"};
    return fields;
}

const QStringList& denLabLoadedFields() {
    static const QStringList fields = {
        "id_den_lab", "cp_den_lab", "cp_expert", "cp_tec", "cp", "cs", "inum", "onum", "a_cost", "a_differ",
        "cost", "sdate", "deliver_date", "alarm_date", "received_date", "deliver_date_to_per", "return_num",
        "ext_id", "finish", "f_num", "d_num", "UR", "UL", "LL", "LR", "descr", "c_color", "ins_np", "ins_t",
        "edi_np", "edi_t"};
    return fields;
}

// Text that parses as a number wins over the word rule: "-1" and "2" are true, "0" and "0.0"
// false; otherwise "Yes" or "true" is true and "No" or a blank is false.
bool denLabFlag(const QString& text) {
    const QString t = trimmedText(text);
    if (t.isEmpty())
        return false;
    bool number = false;
    const double value = t.toDouble(&number);
    if (number)
        return value != 0;
    const QChar first = t.front();
    return first == u'T' || first == u't' || first == u'Y' || first == u'y';
}

// Commas are dropped before parsing, so "1,250.5" gives 1250.5; text that still does not parse
// gives 0.0, the same as a real zero.
double denLabNumber(const QString& text) {
    QString t = trimmedText(text);
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? value : 0.0;
}

QString denLabNumberText(const QString& text) {
    QString t = trimmedText(text);
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return {};
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        return t;
    // Fifteen significant digits in 'g' form drop trailing zeros and a bare decimal mark: "1.50"
    // gives "1.5" and "1250000.0" gives "1250000".
    return QString::number(value, 'g', 15);
}

QString denLabMoneyDisplay(const QString& value) {
    QString t = trimmedText(value);
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return {};
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (!ok)
        return trimmedText(value);
    // The amount is rounded to a whole number, halves away from zero, before the English locale
    // adds comma groups: "1250.5" shows as "1,251".
    return QLocale(QLocale::English).toString(qint64(std::llround(number)));
}

// The fifth slot takes personCp, not the record's own cp; the seventh is a fixed "0"; the dates
// and the UR, UL, LL and LR texts go unchanged, and finish is sent as "-1" or "0".
QStringList denLabSaveValues(const DataSet& order, int key, int personCp) {
    auto number = [&](const char* field) { return denLabNumberText(textOf(order, field)); };
    auto text = [&](const char* field) { return textOf(order, field); };
    return {QString::number(key),
            number("cp_den_lab"),
            number("cp_expert"),
            number("cp_tec"),
            QString::number(personCp),
            number("cs"),
            QStringLiteral("0"),
            number("onum"),
            number("a_cost"),
            number("a_differ"),
            number("cost"),
            text("sdate"),
            text("deliver_date"),
            text("alarm_date"),
            text("received_date"),
            text("deliver_date_to_per"),
            number("return_num"),
            denLabFlag(text("finish")) ? QStringLiteral("-1") : QStringLiteral("0"),
            number("f_num"),
            number("d_num"),
            text("UR"),
            text("UL"),
            text("LL"),
            text("LR"),
            text("descr"),
            number("ext_id"),
            number("c_color")};
}

QStringList denLabTariffValues(const DataSet& order, const QString& userCode) {
    auto number = [&](const char* field) { return denLabNumberText(textOf(order, field)); };
    return {textOf(order, "sdate"),
            number("cp"),
            number("cs"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            number("cp_expert"),
            number("cp_den_lab"),
            QStringLiteral("0"),
            userCode};
}

std::optional<DenLabAmounts> denLabTariffAmounts(const DataSet& tariff, double onum) {
    const int column = tariff.fieldIndex(u"a_cost");
    if (!tariff.isActive() || tariff.recordCount() == 0 || column < 0)
        return std::nullopt;
    Money unit;
    try {
        // Only the last row's a_cost is used; a text Money cannot read throws Error, which here
        // gives no amounts, just as an empty answer does.
        unit = Money::fromText(tariff.valueAt(tariff.recordCount() - 1, column));
    } catch (const Error&) {
        return std::nullopt;
    }
    // Example: a unit a_cost of 125000 and onum 3 give a_cost and cost of 375000, with a_differ a
    // default-constructed Money.
    const Money amount = unit.timesHalfEven(onum);
    return DenLabAmounts{amount, Money(), amount};
}

Money denLabTotal(const QString& a_cost, const QString& a_differ) {
    auto money = [](const QString& text) {
        try {
            return Money::fromText(text);
        } catch (const Error&) {
            return Money();
        }
    };
    // A side that Money cannot read counts as a default Money instead of failing, so one
    // unreadable box still leaves the other's amount in the total.
    return money(a_cost) + money(a_differ);
}

std::optional<DenLabKeyOrDate> denLabKeyOrDate(const QString& typed) {
    const QString text = trimmedText(typed);
    // Length is tested first, so any text of ten or more characters, digits or not, lists by date
    // and never by key; "123" lists by key and "12a" lists nothing.
    if (text.size() >= 10)
        return DenLabKeyOrDate{QString(), text};
    if (IsInteger(text))
        return DenLabKeyOrDate{text, QString()};
    return std::nullopt;
}

std::optional<QString> denLabCode(const QString& typed) {
    const QString text = trimmedText(typed);
    if (!IsInteger(text))
        return std::nullopt;
    return text;
}

QStringList denLabStateValues(int button) {
    QStringList values = {QString(), QString(), QString()};
    // Example: button 1 gives {"", "1", ""}; a button outside 0..2 leaves all three empty.
    if (button >= 0 && button < 3)
        values[button] = QStringLiteral("1");
    return values;
}

QStringList denLabTakeOverValues(const QString& token, const QString& userCode, const QString& shift,
                                 const QString& branch, const QString& machineId, const QString& serverDate) {
    QStringList values = {token,
                          userCode,
                          shift,
                          branch,
                          QStringLiteral("machine_nm"),
                          QStringLiteral("machine_ip"),
                          machineId,
                          serverDate,
                          serverDate};
    // Nine empty strings follow the nine given values to make 18; serverDate fills two slots, and
    // the fifth and sixth slots hold the literal texts machine_nm and machine_ip.
    for (int i = 0; i < 9; ++i)
        values << QString();
    return values;
}

bool denLabLooksLikeDate(const QString& typed) {
    const QString text = trimmedText(typed);
    return text.size() == 10 && (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')));
}

Filter denLabServiceFilter(const QString& typed) {
    const QString text = trimmedText(typed);
    if (text.isEmpty())
        return {};
    // The typed text is wrapped in % on both sides, so it matches anywhere within ns.
    return Filter::like(QStringLiteral("ns"), QLatin1Char('%') + text + QLatin1Char('%'));
}

bool denLabTabVisible(int tab, const QString& caption) {
    return tab == 0 || !caption.isEmpty();
}

QString denLabTemplate(int group) {
    return QStringLiteral("den_lab_f_%1.fr3").arg(group);
}

QStringList labEditValues(const LabEditRow& row, const QString& cp_den_lab, const QString& amount,
                          const QString& descr) {
    QString plainAmount = trimmedText(amount);
    plainAmount.remove(QLatin1Char(','));
    // Only cp_den_lab goes through denLabNumberText; the amount keeps its own decimal form, so
    // "1.50" goes as "1.50" and "1,500" as "1500".
    return {QString::number(row.cp), QString::number(row.id_hdr), QString::number(row.id_reception),
            denLabNumberText(cp_den_lab), plainAmount, trimmedText(descr)};
}

} // namespace kv

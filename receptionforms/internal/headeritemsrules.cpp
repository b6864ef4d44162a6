/*
 * Helpers for a reception's header and item data sets. They define the fields of each set and
 * build stored-procedure parameter lists for listing, checking and writing. They also classify
 * search text, price an item from a tariff answer, recompute an item's payable amounts, sum items
 * and compose message texts. Pricing runs in this order: itemTariffParam builds the request,
 * itemTariffUsable vets the answer, priceItemFromTariff multiplies the unit amounts by itemCount,
 * ceilingExceeded tests the insurer ceiling, and Calc_Itm_Money recomputes a_person and cost.
 */
#include "receptionforms/internal/headeritemsrules.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/net/spparam.h"
#include "receptionforms/internal/receptionparams.h"

namespace kv {

using namespace receptionkit;

namespace {

// The line break placed between parts of every message text below.
const QString LfCr = QStringLiteral("\n\r");

// Item fields sent by the item check, in order (36 names).
const char* const checkItemBlock[] = {
    "cs",       "inum",        "onum",      "LNUM",          "UR",         "UL",          "LL",
    "LR",       "a_cost",      "a_insura",  "a_person",      "a_insura1",  "a_insura2",   "a_discount",
    "a_discount1", "a_differ", "a_tax",     "a_expert",      "a_lab",      "a_help",      "cost",
    "payment",  "c_pay",       "c_bnk",     "descr",         "num_insura_ceiling", "finished",
    "insura_settle", "insura_send", "insura_deductions", "expert_settle", "cc", "ccs", "c_kind",
    "cp_technician", "cp_den_lab"};

// Item fields sent when writing, in order (42 names); unlike the check block, it includes
// a_discount2 and the four percentages.
const char* const writeItemBlock[] = {
    "cs",          "inum",          "onum",         "LNUM",          "UR",          "UL",
    "LL",          "LR",            "a_cost",       "a_insura",      "a_person",    "a_insura1",
    "a_insura2",   "a_discount",    "a_discount1",  "a_discount2",   "a_differ",    "a_tax",
    "a_expert",    "a_lab",         "a_help",       "cost",          "payment",     "c_pay",
    "c_bnk",       "expert_perc",   "expert_ser_perc", "technician_perc", "technician_ser_perc",
    "descr",       "num_insura_ceiling", "finished", "insura_settle", "insura_send",
    "insura_deductions", "expert_settle", "cc",     "ccs",           "c_kind",      "cp_technician",
    "cp_den_lab"};

// Serves both to define the Money fields and to decide which values go through amountParam.
const QStringList& amountFields() {
    static const QStringList fields{"a_cost",     "a_insura",    "a_person",    "a_insura1", "a_insura2",
                                    "a_discount", "a_discount1", "a_discount2", "a_differ",  "a_tax",
                                    "a_expert",   "a_lab",       "a_help",      "cost",      "payment"};
    return fields;
}

// Percentages (names ending "_perc") and the two quantities are formatted like amounts.
bool isAmountField(const QString& name) {
    return amountFields().contains(name) || name.endsWith(QStringLiteral("_perc")) || name == u"onum" ||
           name == u"inum";
}

// The flag test comes first, so a flag field always goes through flagParam; any field that is
// neither flag nor amount is sent as its raw text.
QStringList block(const DataSet& item, const char* const* fields, size_t count) {
    QStringList v;
    for (size_t i = 0; i < count; ++i) {
        const QString name = QLatin1String(fields[i]);
        const QString text = textOf(item, fields[i]);
        if (receptionItemFlagFields().contains(name))
            v << flagParam(text);
        else if (isAmountField(name))
            v << amountParam(text);
        else
            v << text;
    }
    return v;
}

} // namespace

void addHdrItmHeaderFields(DataSet& h) {
    for (const char* f : {"id_hdr", "ref_row", "ent_num", "pnum"})
        h.addField(QLatin1String(f), FieldType::Integer);
    h.addField(QStringLiteral("sdate"), FieldType::Text, 10);
    for (const char* f : {"cp", "cp_expert", "cp_exp_2", "c_insura", "c_insura_sub"})
        h.addField(QLatin1String(f), FieldType::Integer);
    for (int i = 1; i <= 6; ++i)
        h.addField(QStringLiteral("date_%1").arg(i), FieldType::Text, 10);
    for (const char* f : {"cp_technician", "ccs", "cc"})
        h.addField(QLatin1String(f), FieldType::Integer);
    for (const char* f : {"ins_np", "ins_t", "edi_np", "edi_t"})
        h.addField(QLatin1String(f), FieldType::Text, 20);
    h.addField(QStringLiteral("descr"), FieldType::Text, 500);
    h.addField(QStringLiteral("c_shift"), FieldType::Integer);
    h.addField(QStringLiteral("c_branch"), FieldType::Integer);
}

void addHdrItmItemFields(DataSet& r) {
    for (const char* f : {"id_reception", "id_hdr"})
        r.addField(QLatin1String(f), FieldType::Integer);
    for (const char* f : {"inum", "onum"})
        r.addField(QLatin1String(f), FieldType::Float);
    for (const char* f : {"cc", "ccs", "c_kind", "cs", "cp_technician", "cp_den_lab"})
        r.addField(QLatin1String(f), FieldType::Integer);
    for (const QString& f : amountFields())
        r.addField(f, FieldType::Money);
    r.addField(QStringLiteral("c_pay"), FieldType::Integer);
    r.addField(QStringLiteral("c_bnk"), FieldType::Integer);
    for (const char* f : {"expert_perc", "expert_ser_perc", "technician_perc", "technician_ser_perc"})
        r.addField(QLatin1String(f), FieldType::Float);
    r.addField(QStringLiteral("descr"), FieldType::Text, 500);
    r.addField(QStringLiteral("LNUM"), FieldType::Text, 50);
    for (const char* f : {"UR", "UL", "LL", "LR"})
        r.addField(QLatin1String(f), FieldType::Text, 20);
    for (const QString& f : receptionItemFlagFields())
        r.addField(f, FieldType::Boolean);
    r.addField(QStringLiteral("num_insura_ceiling"), FieldType::Text, 20);
}

const QStringList& hdrItmListMoneyFields() {
    static const QStringList fields{"payment",  "cost",      "a_cost",     "a_insura",
                                    "a_person", "a_insura1", "a_insura2",  "a_discount",
                                    "a_discount1", "a_differ", "a_expert", "a_lab"};
    return fields;
}

// Three slots: the key slot is empty here, and headerListByKeyParam leaves the date slot empty
// instead.
QString headerListByDateParam(const QString& date, const QString& user) {
    return spParam({QString(), date, user});
}

QString headerListByKeyParam(const QString& key, const QString& user) {
    return spParam({key, QString(), user});
}

QString personSumsParam(const QString& cp, const QString& date, const QString& user) {
    return spParam({cp, date, user});
}

QString headerSumsParam(const DataSet& headers, const QString& user) {
    return spParam({textOf(headers, "sdate"), textOf(headers, "cp"), textOf(headers, "c_insura"),
                    textOf(headers, "c_insura_sub"), user});
}

QString zeroServiceListParam(const QString& user) {
    // Eight values: seven "0" followed by the user.
    return spParam(QStringList(7, QStringLiteral("0")) << user);
}

// Any ten-character text is treated as a date without being parsed. Otherwise the text must parse
// as an int: "1234" is a Key, while "12a" or a 12-digit number that overflows is Nothing.
HdrSearchKind classifyHdrSearch(const QString& trimmed) {
    if (trimmed.isEmpty())
        return HdrSearchKind::Nothing;
    if (trimmed.size() == 10)
        return HdrSearchKind::Date;
    bool ok = false;
    trimmed.toInt(&ok);
    return ok ? HdrSearchKind::Key : HdrSearchKind::Nothing;
}

// Non-numeric text searches names by substring. A whole number matches vo exactly, or also
// code_expert when that column exists.
std::optional<Filter> expertSearchFilter(const QString& trimmed, bool hasCodeColumn) {
    if (trimmed.isEmpty())
        return std::nullopt;
    bool whole = false;
    trimmed.toLongLong(&whole);
    if (!whole)
        return Filter::contains(QStringLiteral("name_expert"), trimmed);
    Filter byOrder = Filter::eq(QStringLiteral("vo"), trimmed);
    if (!hasCodeColumn)
        return byOrder;
    return byOrder || Filter::eq(QStringLiteral("code_expert"), trimmed);
}

Filter serviceFilter(int cc, int ccs, int c_kind, const QString& namePart) {
    Filter f = Filter::eq(QStringLiteral("cc"), cc) && Filter::eq(QStringLiteral("ccs"), ccs) &&
               Filter::eq(QStringLiteral("c_kind"), c_kind);
    if (!namePart.isEmpty())
        f = f && Filter::contains(QStringLiteral("ns"), namePart);
    return f;
}

QString itemTariffParam(const DataSet& h, const DataSet& item, const QString& user) {
    return spParam({textOf(h, "sdate"), textOf(h, "cp"), textOf(item, "cs"), textOf(h, "c_insura"),
                    textOf(h, "c_insura_sub"), textOf(h, "cp_expert"), textOf(item, "cp_technician"),
                    QStringLiteral("0"), textOf(item, "c_kind"), user});
}

// An answer with three or fewer columns counts as unusable, even when it has rows.
bool itemTariffUsable(const DataSet& answer) {
    return answer.isActive() && !answer.isEmpty() && answer.fieldCount() > 3;
}

double itemCount(const DataSet& item) {
    bool ok = false;
    // A quantity that fails to parse counts as 0, which prices every amount at zero.
    const double q = amountParam(textOf(item, "onum").trimmed()).toDouble(&ok);
    return ok ? q : 0;
}

Money hdrItmAmount(const QString& text) {
    // Unparseable text becomes zero Money instead of an exception.
    try {
        return Money::fromText(amountParam(text.trimmed()));
    } catch (const ConversionError&) {
        return Money();
    }
}

ItemCeiling priceItemFromTariff(DataSet& item, DataSet& answer, double count) {
    // Each unit amount from the tariff is multiplied by count with half-even rounding; for
    // example, an a_cost of 1000 with count 3 gives 3000.
    auto times = [&](const char* f) {
        setText(item, f, hdrItmAmount(textOf(answer, f)).timesHalfEven(count).toText());
    };
    for (const char* f : {"a_cost", "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount", "a_discount1"})
        times(f);
    // a_discount2 does not come from the tariff and is reset to 0 on each pricing.
    setText(item, "a_discount2", QStringLiteral("0"));
    for (const char* f : {"a_differ", "a_tax", "a_expert", "a_lab", "a_help", "cost"})
        times(f);
    ItemCeiling c;
    const int flag = answer.fieldIndex(u"insura_ceiling");
    // A missing insura_ceiling column means no ceiling applies.
    c.on = flag >= 0 && answer.field(flag).asBoolean();
    c.remain = hdrItmAmount(textOf(answer, "remain_insura_ceiling"));
    return c;
}

bool ceilingExceeded(const ItemCeiling& ceiling, const DataSet& item) {
    // Strictly greater: an a_insura equal to the remaining ceiling passes.
    return ceiling.on && hdrItmAmount(textOf(item, "a_insura")) > ceiling.remain;
}

QString ceilingMessage(const QString& caption, const Money& remain) {
    return caption + LfCr + Add_Thousands_Separators(remain.toText());
}

// Example: a_cost 1000, a_insura 700, a_discount 100 and a_differ 50 give an a_person of 300 and a
// cost of 250. a_tax, a_expert, a_lab, a_help and payment play no part.
void Calc_Itm_Money(DataSet& e) {
    auto a = [&e](const char* f) { return hdrItmAmount(textOf(e, f)); };
    setText(e, "a_person", (a("a_cost") - a("a_insura")).toText());
    const Money cost = a("a_cost") - a("a_insura") - a("a_insura1") - a("a_insura2") - a("a_discount") -
                       a("a_discount1") - a("a_discount2") + a("a_differ");
    setText(e, "cost", cost.toText());
}

// Returns nothing for empty or non-integer text (so "12.5" fails) or for a zero cost. For example,
// "10" on 5000 gives 500.
std::optional<Money> discountFromPercent(const QString& typed, const Money& aCost) {
    const QString t = typed.trimmed();
    bool ok = false;
    const int percent = t.toInt(&ok);
    if (t.isEmpty() || !ok || aCost == Money())
        return std::nullopt;
    return aCost.percentOfHalfEven(percent);
}

// 14 header fields, an empty slot, then the user, for 16 values.
QStringList headerCheckValues(const DataSet& h, const QString& user) {
    QStringList v;
    for (const char* f : {"sdate", "cp", "cp_expert", "cp_technician", "c_insura", "c_insura_sub", "cc", "ccs",
                          "date_1", "date_2", "date_3", "date_4", "date_5", "date_6"})
        v << textOf(h, f);
    v << QString() << user;
    return v;
}

// For a new header, the list starts with an empty slot and five header fields. For a stored one,
// it starts with id_reception and an empty slot. Both then add the 36 block values and the user.
QStringList itemCheckValues(const DataSet& h, const DataSet& item, bool newHeader, const QString& user) {
    QStringList v;
    if (newHeader) {
        v << QString();
        for (const char* f : {"cp", "cp_expert", "c_insura", "c_insura_sub", "sdate"})
            v << textOf(h, f);
    } else {
        v << textOf(item, "id_reception") << QString();
    }
    v << block(item, checkItemBlock, std::size(checkItemBlock)) << user;
    return v;
}

QStringList headerWriteValues(const DataSet& h, const QString& user) {
    QStringList v;
    for (const char* f : {"ref_row", "ent_num", "pnum", "sdate", "cp", "cp_expert", "cp_exp_2", "cp_technician",
                          "c_insura", "c_insura_sub", "cc", "ccs", "date_1", "date_2", "date_3", "date_4",
                          "date_5", "date_6", "descr", "c_shift", "c_branch"})
        v << textOf(h, f);
    v << user;
    return v;
}

QStringList itemWriteValues(const DataSet& item, const QString& headerKey, const QString& user) {
    QStringList v;
    // A new item (key 0 or less) omits the id slot, so its list is one value shorter.
    if (keyOf(textOf(item, "id_reception")) > 0)
        v << textOf(item, "id_reception");
    v << headerKey << block(item, writeItemBlock, std::size(writeItemBlock)) << user;
    return v;
}

ItemSums Sum_Itm_Cost_Payment(DataSet& items) {
    ItemSums s;
    if (!items.isActive())
        return s;
    // The cursor moves over every row with controls disabled, and is left past the last row
    // afterwards.
    items.disableControls();
    items.first();
    // The isEmpty test ends the loop at once for an empty set, with zero sums.
    while (!items.eof() && !items.isEmpty()) {
        s.cost += hdrItmAmount(textOf(items, "cost"));
        s.payment += hdrItmAmount(textOf(items, "payment"));
        ++s.rows;
        items.next();
    }
    items.enableControls();
    return s;
}

QString sumThisFactorMessage(const ItemSums& s) {
    // Caption, then the cost sum and the payment sum, each with thousands separators under its own
    // label, divided by blank lines.
    return QStringLiteral(" سرجمع این فاکتور ") + LfCr + LfCr + QStringLiteral(" قابل پرداخت ") + LfCr +
           Add_Thousands_Separators(s.cost.toText()) + LfCr + LfCr + QStringLiteral(" پرداختی ") + LfCr +
           Add_Thousands_Separators(s.payment.toText()) + LfCr + LfCr;
}

// The new number between blank lines, followed by a notice.
QString newFileNumberMessage(qint64 result) {
    return QStringLiteral(" شماره جدید ") + LfCr + LfCr + QString::number(result) + LfCr + LfCr +
           QStringLiteral(" لطفا جهت بروز شدن منتظر بمانید ");
}

// The given number set between a caption and a yes-or-no question.
QString letterNumberQuestion(const QString& number) {
    return QStringLiteral("  شماره  ") + LfCr + number + LfCr +
           QStringLiteral("  بعنوان شماره معرفی نامه اضافه شود ؟  ? ");
}

} // namespace kv

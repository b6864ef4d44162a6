/*
 * Prices one reception row from a tariff answer. tariffParam packs the header and row-editor
 * values into the tariff request, and unitTariffFromAnswer reads back the per-unit amounts and
 * percentages. priceRow scales these by the row's quantity, applies the franchise split and then
 * caps the insurer share by the person's ceiling from CeilingState. The percent-box helpers split
 * an amount by a typed whole percentage.
 */
#include "reception/internal/receptionpricing.h"

#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/session.h"

namespace kv {

const QString tariffLogBeforeText = QStringLiteral("big_str_all_reception_itm");

namespace {

// Gives empty text for a missing column or for an inactive or empty dataset.
QString currentText(const DataSet& ds, const char* name) {
    const int column = ds.fieldIndex(QString::fromLatin1(name));
    if (column < 0 || !ds.isActive() || ds.isEmpty())
        return {};
    return ds.value(column);
}

// A whole-number percentage typed into a box.
std::optional<qint64> typedPercent(const QString& typed) {
    const QString t = trimmedText(typed);
    // Only text that passes IsInteger is used; "12.5" or empty text gives nothing.
    if (t.isEmpty() || !IsInteger(t))
        return std::nullopt;
    return t.toLongLong();
}

} // namespace

std::optional<double> rowQuantity(const QString& text) {
    QString t = trimmedText(text);
    if (t.isEmpty())
        return std::nullopt;
    // Both '/' and the Arabic separator become the decimal point, so "2/5" gives 2.5; unparsable
    // text gives nothing rather than 0.
    t.replace(QLatin1Char('/'), QLatin1Char('.'));
    t.replace(QChar(0x066B), QLatin1Char('.')); // Arabic decimal separator
    bool ok = false;
    const double q = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return q;
}

QString tariffParam(const DataSet& header, const DataSet& editor, int serviceCode, const QString& allRowsText,
                    const LoginSession& session) {
    // Thirteen values in request order, with allRowsText last.
    return spParam({currentText(header, "sdate"), currentText(header, "cp"), QString::number(serviceCode),
                    currentText(editor, "c_insura"), currentText(editor, "c_insura_sub"),
                    currentText(header, "cp_expert"), currentText(header, "cp_technician"),
                    currentText(editor, "cp_den_lab"), currentText(editor, "c_kind"), QString::number(session.userCode),
                    currentText(header, "id_hdr"), currentText(editor, "id_reception"), allRowsText});
}

QStringList tariffLogLines() {
    return {QStringLiteral(" گرفتن تعرفه  "),
            QStringLiteral(" sp_param =@sdat ,@cp , @cs , @c_insura , @c_insura_sub , @cp_expert , @cp_den_lab , @lucp  ")};
}

std::optional<UnitTariff> unitTariffFromAnswer(const DataSet& answer) {
    // An answer with three fields or fewer is taken as no tariff.
    if (!answer.isActive() || answer.isEmpty() || answer.fieldCount() <= 3)
        return std::nullopt;
    UnitTariff t;
    t.percents = rowPercentsOf(answer);
    t.amounts = rowAmountsOf(answer);
    // a_discount2 and payment are not taken from the tariff; priceRow also zeroes a_discount2.
    t.amounts.a_discount2 = Money();
    t.amounts.payment = Money();
    return t;
}

void recomputeRowPayable(RowAmounts& r) {
    // a_person subtracts only the main insurer's share, while cost subtracts all shares and
    // discounts and then adds difference, tax and rounding. For a_cost 1,000, a_insura 700 and
    // a_insura1 100 with nothing else, a_person is 300 and cost is 200.
    r.a_person = r.a_cost - r.a_insura;
    r.cost = r.a_cost - r.a_insura - r.a_insura1 - r.a_insura2 - r.a_discount - r.a_discount1 - r.a_discount2 +
             r.a_differ + r.a_tax + r.a_round;
}

PricedRow priceRow(const UnitTariff& tariff, double quantity, const RowAmounts& current,
                   const PricingContext& context) {
    PricedRow out;
    out.percents = tariff.percents;
    out.amounts = current;
    const RowAmounts& unit = tariff.amounts;
    if (unit.a_cost < Money())
        return out; // no valid tariff for the key: only the percentages

    // Each unit amount is multiplied by the quantity with half-even rounding.
    auto times = [quantity](Money m) { return m.timesHalfEven(quantity); };
    RowAmounts& r = out.amounts;
    r.a_cost = times(unit.a_cost);
    r.a_insura = times(unit.a_insura);
    r.a_person = times(unit.a_person);
    r.a_insura1 = times(unit.a_insura1);
    r.a_insura2 = times(unit.a_insura2);
    r.a_discount = times(unit.a_discount);
    r.a_discount1 = times(unit.a_discount1);
    r.a_discount2 = Money();
    r.a_differ = times(unit.a_differ);
    r.a_tax = times(unit.a_tax);
    r.a_expert = times(unit.a_expert);
    r.a_lab = times(unit.a_lab);
    r.a_help = times(unit.a_help);
    r.a_round = times(unit.a_round);
    r.cost = times(unit.cost);
    // Marks the amounts as priced; the early return above leaves this flag unset.
    out.amountsSet = true;

    // The franchise split: the person's own insurer pays all but the person's percentage.
    const double p = context.franchisePercent;
    // With p 30, quantity 2 and unit a_cost 1,000, a_insura becomes 1,400 and a_person 600, both
    // computed from the unit cost rather than from the scaled shares.
    if (context.ownInsurer && context.usePercentage && p >= 0) {
        r.a_insura = unit.a_cost.percentOfHalfEven(quantity * (100 - p));
        r.a_person = unit.a_cost.percentOfHalfEven(quantity * p);
        recomputeRowPayable(r);
    }

    const CeilingState* ceiling = context.ceiling;
    // The cap is skipped when no ceiling is given, when it was read for another person, or when it
    // does not cap shares.
    if (!ceiling || ceiling->personCp != context.personCp || !ceiling->capsShares())
        return out;
    // A new row is limited by addLimit; an edited stored row is limited by L.
    const Money limit = context.addMode ? ceiling->addLimit() : ceiling->editRemainder;
    if (capSlotShare(r, *ceiling, limit)) {
        out.capped = true;
        recomputeRowPayable(r);
    }
    const Money share = slotShareValue(r, ceiling->slot);
    // Shown only for a positive share; L 500,000 and a share of 200,000 show "300,000".
    if (share > Money())
        out.boxText = ceilingBoxText(ceiling->editRemainder - share);
    return out;
}

std::optional<Money> percentBoxAmount(const QString& typed, Money a_person) {
    const auto p = typedPercent(typed);
    if (!p)
        return std::nullopt;
    // Takes the typed percent of a_person; 10 of 50,000 gives 5,000.
    return a_person.percentOfHalfEven(double(*p));
}

std::optional<FranchiseBoxSplit> franchiseBoxSplit(const QString& typed, Money a_cost) {
    const auto p = typedPercent(typed);
    if (!p)
        return std::nullopt;
    // Gives the typed percent of a_cost first, then the rest up to 100; 20 of 1,000 gives 200 and
    // 800.
    return FranchiseBoxSplit{a_cost.percentOfHalfEven(double(*p)), a_cost.percentOfHalfEven(double(100 - *p))};
}

} // namespace kv

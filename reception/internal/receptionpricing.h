#pragma once

#include "core/base/money.h"
#include "reception/internal/receptionceiling.h"
#include "reception/internal/rowamounts.h"

#include <QString>
#include <optional>

namespace kv {

class DataSet;
struct LoginSession;

// Pricing of one reception row: the tariff of one unit (1530) times the
// quantity, the franchise split, the ceiling cap and the payable. Products of
// an amount and a factor are rounded to four decimals, halves to even.

// ---- the tariff request (1530)

// The quantity typed in DBE_onum: "." "/" or "٫" as the decimal mark; nothing
// for an empty text or one that is no number.
std::optional<double> rowQuantity(const QString& text);
// The 13 values: header sdate, cp; the service code; row editor c_insura,
// c_insura_sub; header cp_expert, cp_technician; row editor cp_den_lab, c_kind;
// the user code; header id_hdr; row editor id_reception; the all-rows text.
// `header` and `editor` are read at their current records.
QString tariffParam(const DataSet& header, const DataSet& editor, int serviceCode, const QString& allRowsText,
                    const LoginSession& session);
// The log lines around the request, in order: the one before the all-rows text
// is built, then the two after.
extern const QString tariffLogBeforeText;
QStringList tariffLogLines();

// One unit's tariff as the answer gives it.
struct UnitTariff {
    RowPercents percents;
    RowAmounts amounts; // a_cost .. a_round and cost; a_discount2 and payment are 0
};
// The answer's current record (the gateway leaves the last); nothing when the
// answer is closed, empty or a bare status row (3 fields or fewer).
std::optional<UnitTariff> unitTariffFromAnswer(const DataSet& answer);

// ---- pricing

// Recompute_Row_Payable: a_person := a_cost - a_insura; cost := a_cost -
// a_insura - a_insura1 - a_insura2 - a_discount - a_discount1 - a_discount2 +
// a_differ + a_tax + a_round.
void recomputeRowPayable(RowAmounts& row);

// What decides the franchise split and the cap beside the tariff.
struct PricingContext {
    // The row editor's insurer and sub-insurer equal the person card's.
    bool ownInsurer = false;
    bool usePercentage = false;   // the card's use_percentage
    double franchisePercent = 0;  // the split runs for 0 and above
    // Add mode: the row grid is enabled (a new row). Edit mode: a stored row
    // taken back; the tariff then caps at the edit-mode remainder.
    bool addMode = true;
    // The ceiling of the reception's person; nullptr or one read for another
    // person: no cap.
    const CeilingState* ceiling = nullptr;
    int personCp = 0;
};

struct PricedRow {
    RowPercents percents;      // always taken from the tariff
    bool amountsSet = false;   // false for a tariff with a negative a_cost: amounts unchanged
    RowAmounts amounts;        // the row after pricing (the given amounts when not set)
    bool capped = false;       // the ceiling lowered the slot's share
    std::optional<QString> boxText; // E_Remain_Insura_Ceiling after pricing, when it changes
};
// Get_Row_Tariff from step 5 on: the percentages, the amounts times the
// quantity (a_discount2 0), the franchise split, the cap and the box.
PricedRow priceRow(const UnitTariff& tariff, double quantity, const RowAmounts& current,
                   const PricingContext& context);

// ---- the boxes of the row editor

// A percentage box (discount, discount 1, discount 2, tax): the amount for a
// whole-number percentage of a_person; nothing for any other text.
std::optional<Money> percentBoxAmount(const QString& typed, Money a_person);
// The franchise box: a_person := a_cost × p%, a_insura := a_cost × (100 − p)%
// for a whole number p; the payable is not recomputed. Nothing otherwise.
struct FranchiseBoxSplit {
    Money a_person, a_insura;
};
std::optional<FranchiseBoxSplit> franchiseBoxSplit(const QString& typed, Money a_cost);

} // namespace kv

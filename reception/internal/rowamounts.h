#pragma once

#include "core/base/money.h"

#include <QString>
#include <optional>

namespace kv {

class DataSet;

// The sixteen amounts of a reception row (the row editor's money fields).
struct RowAmounts {
    Money a_cost, a_insura, a_person, a_insura1, a_insura2, a_discount, a_discount1, a_discount2, a_differ,
        a_tax, a_expert, a_lab, a_help, a_round, cost, payment;
    bool operator==(const RowAmounts&) const = default;
};

// The five percentages of a row.
struct RowPercents {
    double insura_p_person = 0, expert_perc = 0, expert_ser_perc = 0, technician_perc = 0,
           technician_ser_perc = 0;
    bool operator==(const RowPercents&) const = default;
};

// A money text of a table: "," group marks dropped, "/" as the decimal mark
// read as "."; empty is 0. Anything else raises kv::ConversionError.
Money moneyOfText(const QString& text);

// The amounts of the current record; a missing field reads as 0.
RowAmounts rowAmountsOf(const DataSet& row);
RowPercents rowPercentsOf(const DataSet& row);
// Writes the amounts into the current record, which must be in edit or insert
// state, in the order the tariff sets them (a_cost, a_insura, a_person,
// a_insura1, a_insura2, a_discount, a_discount1, a_discount2, a_differ, a_tax,
// a_expert, a_lab, a_help, a_round, cost); payment, which no price sets, is
// left alone. Missing fields are skipped.
void writeRowAmounts(DataSet& row, const RowAmounts& amounts);
// Only a_person and cost (after a recompute of the payable).
void writePayable(DataSet& row, const RowAmounts& amounts);
void writeRowPercents(DataSet& row, const RowPercents& percents);

} // namespace kv

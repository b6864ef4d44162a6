#pragma once

#include "core/base/money.h"
#include "core/ui/pickerrules.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class DataSet;

// ---- marks of the selection grids

// The marks of a list gathered into a code and a name list (see collectMarked:
// the search filter is switched off first), the cursor put back on the row it
// stood on. `listNumber` heads the hint the grid shows afterwards.
struct GatheredMarks {
    MarkedRows marked;
    QString hint; // the list number, LF CR and the names
};
GatheredMarks gatherMarks(DataSet& list, const QString& keyField, const QString& nameField, int listNumber);

// What an "All" button does to the rows its grid shows: with the flag on it
// unmarks them and turns the flag off, with the flag off it marks them and turns
// it on. The cursor goes back to the row it stood on.
void toggleAllMarks(DataSet& list, bool& flag);

// A marked row is painted while its list is open and holds a row.
bool isMarkedRow(const DataSet& list, int row);

// ---- a tariff operation run over the marked rows

// Where the first twenty values of a run come from.
enum class RunColumn {
    TariffRow, // a listed operation while the tariff list holds rows: its current row
    NoTariffs, // a listed operation while no tariff row is shown: the service list and the filter
    Bulk,      // the four bulk commands: the filter only
};

// The texts a run reads, as the window holds them.
struct TariffRunValues {
    QString tariff_cs;  // current tariff row
    QString service_cs; // current row of the service list
    QString c_insura;   // current insurer row
    QString cp_expert;  // current expert row
    QString filter_c_insura_sub, filter_c_kind;
    QString row_c_kind;
    // cost, a_cost, a_insura, a_person, a_insura1, a_insura2, a_discount, a_differ,
    // a_expert, a_lab, a_help, a_round, person_perc of the current tariff row, as stored
    QStringList rowAmounts;
    QString act;
    QString insura_codes, expert_codes, service_codes;
    QString coefficient, percentage, increase_percent, help_percent, round_base; // as typed
};
extern const char* const tariffRowAmountFields[13];

// The 29 values of a run (the operation's values, then the user code).
QString tariffRunParam(RunColumn column, const TariffRunValues& values, const QString& userCode);
// 3850, the save of one tariff row: a run of the tariff row whose sub-insurer
// is the filter's.
QString tariffRowSaveParam(const TariffRunValues& values, const QString& userCode);
// A factor box's text as sent: trimmed, every "/" turned into ".".
QString runFactorText(const QString& typed);
// A row's act as sent: "-1" when its text begins with T, t, Y or y, else "0".
QString runActText(const QString& act);

// The number of a listed operation: nothing for 0 or less; a text that is not
// a whole number raises ConversionError.
std::optional<int> listedOperationNumber(const QString& c_permission);
// Posts a listed operation into its result table; true when the answer holds a
// row whose s_result is above 0 (a refusal has been shown by the gateway).
bool runListedOperation(DataSet& result, const QString& operation, const QString& param);

// ---- the tariff row's percentages

// `percentText` per cent of the amount when the trimmed text is a whole number,
// rounded to four decimals, halves to even.
std::optional<Money> wholePercentOf(const QString& percentText, Money amount);
// A percentage box's number as the row keeps it ("/" read as the decimal mark);
// raises ConversionError for a text that is not a number.
QString percentNumberText(const QString& typed);

} // namespace kv

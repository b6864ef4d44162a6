#pragma once

#include "core/base/money.h"
#include "core/data/dataset.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// What the header-and-items reception decides apart from its widgets: the
// buffers' columns, the parameter texts of its lists, checks and writes, the
// item's tariff under the insurer ceiling, the money rule and its messages.

// ---- the edit buffers

void addHdrItmHeaderFields(DataSet& header);
void addHdrItmItemFields(DataSet& items);
// The twelve columns of the item list shown as money (compared without case).
const QStringList& hdrItmListMoneyFields();

// ---- lists

// 2613 by day or date: '', the date, the user. By key: the key, '', the user.
QString headerListByDateParam(const QString& date, const QString& userCode);
QString headerListByKeyParam(const QString& key, const QString& userCode);
// 2652: the person ('' at start-up, then the person), the date ('' unless at start-up), the user.
QString personSumsParam(const QString& cp, const QString& date, const QString& userCode);
// 1533: sdate, cp, c_insura, c_insura_sub of the current header, the user.
QString headerSumsParam(const DataSet& headers, const QString& userCode);
// 1501 with "0" seven times: the service list of no insurer.
QString zeroServiceListParam(const QString& userCode);

// What the search-by-key-or-date box holds: exactly ten characters are a date
// whatever they are, else a 32-bit whole number is a header key.
enum class HdrSearchKind { Nothing, Date, Key };
HdrSearchKind classifyHdrSearch(const QString& trimmed);

// ---- filters the panels set on the lists

// The expert search: a whole number is the display order or the code, any
// other text a part of the name (the code only where the list has that
// column). An empty text: no filter (nothing).
std::optional<Filter> expertSearchFilter(const QString& trimmed, bool hasCodeColumn);
// The service list narrowed to a category, sub-category and kind, and by a
// part of the name when one is typed.
Filter serviceFilter(int cc, int ccs, int c_kind, const QString& namePart = {});

// ---- the tariff and the insurer ceiling

// The ceiling of the last usable tariff answer, for this window and its person.
struct ItemCeiling {
    bool on = false;
    Money remain;
};

// 1530: sdate, cp, cs, c_insura, c_insura_sub, cp_expert (header), the item's
// cp_technician, '0', the item's c_kind, the user; each as the field's text.
QString itemTariffParam(const DataSet& header, const DataSet& item, const QString& userCode);
// An answer that prices: open, a row, more than the three status columns.
bool itemTariffUsable(const DataSet& answer);
// The item's count; 0 for an empty or unreadable text.
double itemCount(const DataSet& item);
// Fills the current item (in edit) from the answer's current row times the
// count, a_discount2 := 0, and returns the ceiling the answer gives.
ItemCeiling priceItemFromTariff(DataSet& item, DataSet& answer, double count);

// Whether the item's a_insura lies above the remaining ceiling while one applies.
bool ceilingExceeded(const ItemCeiling& ceiling, const DataSet& item);
// "Insurance restrictions" (translated by the caller), LF CR and the remaining amount grouped.
QString ceilingMessage(const QString& translatedCaption, const Money& remain);

// a_person := a_cost − a_insura; cost := a_cost − a_insura − a_insura1 −
// a_insura2 − the three discounts + a_differ. The tax takes no part.
void Calc_Itm_Money(DataSet& item);

// A whole percentage of a_cost for a discount box, rounded half to even;
// nothing for an empty or fractional text or a zero a_cost.
std::optional<Money> discountFromPercent(const QString& typed, const Money& aCost);

// An amount column's text as money: "/" as the decimal mark, "," as group marks.
Money hdrItmAmount(const QString& text);

// ---- check and write

// 2607: 16 values; 2608: id_hdr and the same 16.
QStringList headerCheckValues(const DataSet& header, const QString& userCode);
// 2558 (new header, 43 values) or 2559 (stored header, 39 values) of the current item.
QStringList itemCheckValues(const DataSet& header, const DataSet& item, bool newHeader,
                            const QString& userCode);
// 2610: 22 values; 2611: id_hdr and the same 22.
QStringList headerWriteValues(const DataSet& header, const QString& userCode);
// 2615 (new item, 43 values) or 2616 (stored item, 44 values) under the header's key.
QStringList itemWriteValues(const DataSet& item, const QString& headerKey, const QString& userCode);

// ---- money actions

struct ItemSums {
    Money cost;
    Money payment;
    int rows = 0;
};
// Walks the items from the first to the last (the last stays current).
ItemSums Sum_Itm_Cost_Payment(DataSet& items);
QString sumThisFactorMessage(const ItemSums& sums);
// The new file number of a registered person.
QString newFileNumberMessage(qint64 result);
// The question before a letter number is put on the current item.
QString letterNumberQuestion(const QString& number);

} // namespace kv

#pragma once

#include "core/base/money.h"
#include "core/data/dataset.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// ---- the columns of a plan item

// The seventeen money columns, a_price to payment, in the order the plan text writes them.
const QStringList& tplanMoneyFields();
// The region and done flags, in the order the plan text writes them.
const QStringList& tplanFlagFields();
// Every stored column of an item (without its name lookups), as the item answer brings them.
const QStringList& tplanItemFields();

// A flag of a server answer: true when its text begins with T, t, Y or y.
bool tplanFlag(const QString& text);

// ---- the plan item text and the save

// One item as the plan text writes it: 41 values, each followed by "~", then "&".
QString tplanItemRecord(const DataSet& items, int row);
// Every item of the list, first to last, joined by "~"; empty without items.
QString Build_tplan_Items_Text(const DataSet& items);

// The plan header as the window holds it: the columns' texts.
struct TplanHeader {
    QString id_hdr, cp, np, sdate, descr, cp_expert, cp_exp_2, cp_exp_3, cp_tec, cp_tec_2, cp_tec_3, cost;
};
// The eleven values of 5337 and 5338 after the session prefix.
QStringList Build_tplan_Save_Param(const TplanHeader& header, const QString& itemsText);

// An item's description may not hold the plan text's separators.
bool tplanDescriptionAllowed(const QString& descr);
inline const QString tplanDescriptionRefusal =
    QStringLiteral(" علامت های ~ و & در شرح مجاز نیست ");

// ---- pricing

// The values of 5315 after the session prefix.
QStringList tplanTariffParam(const QString& sdate, const QString& cp, const QString& cs, const QString& c_insura,
                             const QString& c_insura_sub, const QString& cp_expert, const QString& c_kind);

// The amounts of an item, by column name.
using ItemAmounts = QMap<QString, Money>;

// The amounts the tariff answer gives for `count` units: a_price the unit's
// a_cost, the fifteen shares the unit's value times the count (four decimals,
// ties to even). Nothing when the answer is a status row, has no row or its
// a_cost is negative: the item keeps its amounts.
std::optional<ItemAmounts> Price_Item_From_Tariff(const DataSet& tariff, double count);

// a_cost, a_person and cost from the unit price, the count and the shares.
void Recalc_Item_Amounts(ItemAmounts& amounts, double count);

// A number typed or stored as text; 0 when empty or not a number.
double tplanNumber(const QString& text);
Money tplanMoney(const QString& text);

// ---- the service search

// The filter of the service list for a typed text; empty for a blank text.
Filter tplanServiceFilter(const QString& typed);

// ---- marks and side lists

struct TplanMark {
    int operation;
    QString question;
};
// 5341 done, 5342 not done, 5344 confirmed, 5345 not confirmed, 5347 sent.
TplanMark tplanMark(int operation);

// The print template of a popup group ("1" … "5", "5351" …).
QString tplanTemplate(const QString& group);

} // namespace kv

#pragma once

#include "core/base/money.h"
#include "core/data/dataset.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// ---- the order record

// The stored columns of an order, as the edit record keeps them (lookups aside).
const QStringList& denLabOrderFields();
// The columns a list row gives the edit record when it is loaded.
const QStringList& denLabLoadedFields();

// A flag of a list row or the edit record: a number (non-zero is true) or a
// word beginning with T, t, Y or y.
bool denLabFlag(const QString& text);

// A number or amount as the server takes it: "." as decimal mark and no group
// marks, whatever the workstation writes ("1,250,000" -> "1250000", "1.50" ->
// "1.5"); blank stays empty, and text that is no number goes as typed.
QString denLabNumberText(const QString& text);
double denLabNumber(const QString& text);
// An amount as the edit boxes show it: whole, with thousands separators
// ("750000" -> "750,000"); blank stays empty, and text that is no number shows as it is.
QString denLabMoneyDisplay(const QString& value);

// The 27 values of 2761 and 2762 after the session prefix: the order's key
// (0 for a new one), then the record's values, the person being `personCp`.
QStringList denLabSaveValues(const DataSet& order, int key, int personCp);

// ---- the tariff

// The nine values of 1561: sdate, cp, cs, "0", "0", cp_expert, cp_den_lab, "0", user.
QStringList denLabTariffValues(const DataSet& order, const QString& userCode);

struct DenLabAmounts {
    Money a_cost;
    Money a_differ;
    Money cost;
};
// The amounts of `onum` units at the tariff's last row: a_cost and cost the
// unit's a_cost times onum (four decimals, ties to even), a_differ 0. Nothing
// when the answer has no row or no a_cost column (a refusal's status row): the
// order keeps its amounts.
std::optional<DenLabAmounts> denLabTariffAmounts(const DataSet& tariff, double onum);

// The total of an order: tariff plus surplus.
Money denLabTotal(const QString& a_cost, const QString& a_differ);

// ---- the lists

// The key-or-date box: ten characters or more list by date, a shorter whole
// number by key; anything else lists nothing.
struct DenLabKeyOrDate {
    QString key;
    QString date;
};
std::optional<DenLabKeyOrDate> denLabKeyOrDate(const QString& typed);

// A whole number typed in a code box; nothing otherwise.
std::optional<QString> denLabCode(const QString& typed);

// The three values of 2768 before the user: which state button was pressed
// (0 not received, 1 not delivered to the person, 2 not finished).
QStringList denLabStateValues(int button);

// The 18 values of 2760 (taking over the receptions' laboratory items).
QStringList denLabTakeOverValues(const QString& token, const QString& userCode, const QString& shift,
                                 const QString& branch, const QString& machineId, const QString& serverDate);

// ---- the searches

// Enter in the person box with a date-like text (ten characters holding "/"
// or "\") only tells the user to use the list: it searches nothing.
bool denLabLooksLikeDate(const QString& typed);

// The service list's filter for a typed text; empty for a blank text.
Filter denLabServiceFilter(const QString& typed);

// ---- the settings

// A tab shows when its caption is not empty; the orders' tab always shows.
bool denLabTabVisible(int tab, const QString& caption);

// The report template of the popup's print group 1 ... 4.
QString denLabTemplate(int group);

// ---- the lab edit of a reception row

// The reception row the desk hands over for the lab edit.
struct LabEditRow {
    int cp = 0;           // the reception's person
    int id_hdr = 0;       // the reception header
    int id_reception = 0; // the reception row
    int cp_den_lab = 0;   // the row's laboratory
    Money a_lab;          // the row's laboratory amount
};

// The six values of 3664 and 3665 after the session prefix: the row, the
// laboratory, the amount typed (trimmed, every "," removed) and the
// description (trimmed).
QStringList labEditValues(const LabEditRow& row, const QString& cp_den_lab, const QString& amount,
                          const QString& descr);

} // namespace kv

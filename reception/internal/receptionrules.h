#pragma once

#include "core/base/money.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

class DataSet;

// Whether the user holds a code; the editor passes hasPermission (whole code).
using HoldsCode = std::function<bool(int code)>;

// ---- Field rights of the editor

// The read-only switch of each money and row control by the user's codes:
// 8203 makes the money controls read-only, then each control's own code
// (8310 … 8392) makes it editable when held and read-only when not.
QMap<QString, bool> moneyFieldReadOnly(const HoldsCode& holds);
// 8204 hides the money columns 6 to 10 of the row grid.
bool moneyColumnsHidden(const HoldsCode& holds);

// The read-only switch of the header controls after the edit button (8301 …
// 8308): the expert controls follow 8302 on the reception's own day and 8303
// on any other.
QMap<QString, bool> headerEditReadOnly(const HoldsCode& holds, const QString& receptionDate,
                                       const QString& serverDate);

// Taking a stored row back into the row editor: the refusal message, empty
// when allowed (8323 after the cash box, 8321 today, 8322 another day).
QString rowTakeBackRefusal(const HoldsCode& holds, bool rowHasCash, const QString& receptionDate,
                           const QString& serverDate);

// ---- Row checks of the add-row button

// The ceiling that limits one insurer share of the row being added.
struct CeilingLimit {
    bool inForce = false;
    int slot = -1; // 0 a_insura, 1 a_insura1, 2 a_insura2; other: none
    Money limit;   // remaining minus slot usage (add mode) or the edit-mode remainder
};

// What the client-side checks look at besides the row editor.
struct RowCheckContext {
    bool editMode = false;
    CeilingLimit ceiling;
    int codeCsForReception = 0;
    QString serverDate;
};

// The soft checks 3616 (header text) and then 3617 (row text); when either
// refuses, one question. True when the row may go on to the hard checks.
bool passSoftRowChecks(const QString& headerCheckText, const QString& rowCheckText);

// The hard checks 3615 and 3618 alone (the clinic does not check on the client).
bool passHardRowChecks(const QString& headerCheckText, const QString& rowCheckText);

// Every client-side check of a row, in order, gathered in one message (empty
// when the row passes). `editor` is the row editor, `card` the person's
// pricing defaults, `services` the editor's service list; `typedCs` the text
// of the service-code edit. The laboratory a service must not have is cleared
// from the editor. The file-insurer question is asked through the interaction.
struct RowCheckOutcome {
    QString message;
    bool focusLab = false;
    bool passed() const { return message.isEmpty(); }
};
RowCheckOutcome clientRowChecks(DataSet& editor, DataSet& card, DataSet& services, const QString& typedCs,
                                const QString& headerCheckText, const QString& rowCheckText,
                                const RowCheckContext& context);

// The person's ceiling settings cover the day: `tday` is not earlier than the
// server date (both year/month/day texts).
bool ceilingDayValid(const QString& tday, const QString& serverDate);

} // namespace kv

#pragma once

#include "core/data/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

// ---- multi-choice lists (experts, services): rows marked by `selected` = "1"

// Marks the rows whose key is one of the previous choice's codes, in the order
// given; a code the list lacks goes to `missing` and the others are still
// marked. A piece that is not an integer raises ConversionError there, the
// codes before it marked.
void markPreviousChoice(DataSet& list, const QString& keyField, const QString& codes,
                        const std::function<void(int code)>& missing);

// Toggles the current row's `selected` between "1" and "0" and saves the row.
void toggleSelected(DataSet& list);
// Sets `selected` of every row the list shows (the filter decides which).
void setAllSelected(DataSet& list, bool on);

// What OK hands back: the keys of the marked rows, comma-separated in list
// order, and their names joined by LF CR. The filter is removed first, so rows
// marked and then hidden by a search still count.
struct MarkedRows {
    QString codes;
    QString names;
};
MarkedRows collectMarked(DataSet& list, const QString& keyField, const QString& nameField);

// The search of a list: rows whose name field contains the text; nothing
// (the whole list) for a text that is empty once trimmed. The text stays a literal.
Filter nameSearch(const QString& nameField, const QString& typed);

// The marking colour: while the list holds two rows or more, a row whose
// `selected` is "1" is drawn money green.
bool isMarkedRowColoured(const DataSet& list, int row);

// ---- parameter texts

// 1565 and 1562: the session's user code alone.
QString pickerListParam();
// 2808: the session prefix, then the expert's code and display order.
QString expertOrderParam(const QString& cp, const QString& vo);
// 2450: the typed name (trimmed; empty for the whole list), an empty value, the user code.
QString userListParam(const QString& typed);

// ---- branch and shift

// Whether a shift's window covers the time: from_time <= time <= to_time,
// compared as texts character by character (both ends included).
bool shiftCoversTime(const QString& fromTime, const QString& toTime, const QString& time);
// The code of the first shift whose window covers the time; empty when none does.
QString firstShiftAt(const DataSet& shifts, const QString& time);
// The row (0-based, as the table shows it) of a shift code; -1 when missing.
int shiftRow(const DataSet& shifts, int shiftCode);
// Whether the code names a shift above 0 whose window covers the time.
bool isValidShift(const DataSet& shifts, int shiftCode, const QString& time);

} // namespace kv

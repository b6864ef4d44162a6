#pragma once

#include <QString>
#include <functional>

namespace kv {

class DataSet;

// ---- Parameter texts of the save (each value through the quoting routine)

// 3611 (new header, 16 values) or, for a header with an id_hdr, 3612 (17).
QString headerCheckParam(DataSet& header);
// 3613 (row of a new reception, 44 values) or 3614 (row of a stored one, 42):
// the current row of `rows`.
QString rowCheckParam(DataSet& header, DataSet& rows);
// 3621 (new header, 26 values) or 3622 (stored header, 29).
QString headerWriteParam(DataSet& header);
// 3627 (new row, 53 values) or 3628 (stored row, 54): the current row of
// `rows` under the header key the header write returned.
QString rowWriteParam(DataSet& rows, qint64 headerKey);

// ---- The check-then-write sequence

// How a refused or unanswered row is named: its 1-based number in the list
// and its service (code and name).
QString receptionRowName(DataSet& rows, int row);

// The server's checks of the header and then of every row, in row order; the
// first refusal ends them (its message shown by the gateway). The row list is
// left on the refused row, or after the last.
bool Check_Reception_Before_Save(DataSet& header, DataSet& rows);

struct ReceptionWriteResult {
    qint64 headerResult = 0; // s_result of 3621/3622: the header's id_hdr
    qint64 rowResult = 0;    // s_result of the last row written
    int refusedRow = -1;     // the 0-based row the server refused; -1 none
    bool complete() const { return headerResult > 0 && refusedRow < 0; }
};

// Writes the header and then the rows. The header key of a new reception is
// put into the header at once, and the key of each new row into its row, so
// that saving again after a refusal updates what was written instead of
// inserting it a second time. The rows stop at the first refusal, which is
// shown naming the row (its number in the list and its service) with the
// server's message.
ReceptionWriteResult Save_Reception(DataSet& header, DataSet& rows);

// Reads a stored reception: 2542 into `loadedHeader`, then 2543 into `loadedRows`.
void loadStoredReception(qint64 idHdr, DataSet& loadedHeader, DataSet& loadedRows);

// What the editor does around the save: the loaded mark it clears while the
// save runs (and always sets back), the reload after a complete save, and what
// follows it (buttons, print, close).
struct ReceptionSaveHooks {
    int* loadedMark = nullptr;
    std::function<void(qint64 headerKey)> reload;
    std::function<void()> afterSaved;
};

// The save button: posts pending edits, refuses an empty reception, checks,
// writes and reloads. True when the reception was written completely.
bool runReceptionSave(DataSet& header, DataSet& rows, const ReceptionSaveHooks& hooks);

// The mark the editor carries once it has finished showing and after each save.
constexpr int receptionLoadedMark = 99999;

} // namespace kv

#pragma once

#include "core/data/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

struct LoginSession;

// What the warehouse browser hands the stock document editor, and the goods
// item last chosen in a warehouse window.
struct WarehouseHandOff {
    int wh_hdr_to_edit = 0; // the document to open; 0 a new one
    int selected_cs = 0;
    QString selected_ns;
};
WarehouseHandOff& warehouseHandOff();

// ---- the stock document (header wh_hdr, items wh_itm)

// The header of a stock document as the editor holds it: the values as text.
struct StockHeader {
    QString wh_hdr, num, cp, c_wh, c_kind, sdate, descr, c_shift, c_branch;
};

// One item row of a stock document.
struct StockItem {
    QString wh_itm, wh_hdr, cs, c_unit, inum, onum, a_cost, cost, descr, exp_date;
    // Written under the header by an earlier save of this window that stopped
    // part-way (its wh_itm holds the key the server returned): it is not
    // posted a second time.
    bool written = false;
};

// A number field as it is sent: the plain decimal text of the number without
// group marks ("1,250.50" → "1250.5"); an unset field stays empty, and a text
// that is no number is sent as typed.
QString plainNumberText(const QString& text);

// A header that is on the server already (checked with 3222, written with 3224).
bool isStoredHeader(const StockHeader& header);
// An item row written before (written again with 3234; a new row goes with 3233).
bool isStoredItem(const StockItem& item);

// The header check: 3222 with ten values for a stored header, 3221 with nine for a new one.
int headerCheckOperation(const StockHeader& header);
QString headerCheckParam(const StockHeader& header, const QString& user);
// The header write: 3224 with the 3222 values, 3223 with the 3221 values.
int headerWriteOperation(const StockHeader& header);

// The item check of one row: 3232 (fourteen values) in a stored document,
// 3231 (thirteen, the first one empty) in a new one.
int itemCheckOperation(const StockHeader& header);
QString itemCheckParam(const StockHeader& header, const StockItem& item, const QString& user);
// The item write of one row under the written header `headerResult`: 3234
// with the row's key for a stored row, 3233 for a new one.
int itemWriteOperation(const StockItem& item);
QString itemWriteParam(const StockHeader& header, const QString& headerResult, const StockItem& item,
                       const QString& user);

// The 1-based numbers of the rows that cannot be saved: no goods code, or
// neither quantity above 0 once rounded to a whole number (halves to even).
QList<int> unsavableItemRows(const QList<StockItem>& items);

// The amount of a row: the incoming quantity times the unit price, then the
// outgoing one (it wins when both are above 0); `cost` as it stands when
// neither quantity is above 0. Plain decimal text.
QString stockRowCost(const StockItem& item);

// The outgoing quantity exceeds the known stock (an empty stock counts as 0).
bool exceedsStock(const QString& onum, const QString& a_stock);

// Sends one operation and answers its s_result; the window passes the gateway.
using StockExec = std::function<int(int operation, const QString& sp_param)>;

// The server's check of a whole document: the header, then each row in list
// order. The first refusal ends it (the rows after it are not sent).
struct StockCheckResult {
    bool passed = false;
    bool headerRefused = false;
    int refusedRow = -1; // 0-based row the server refused; -1 none
};
StockCheckResult stockDocumentCheck(const StockHeader& header, const QList<StockItem>& items,
                                    const QString& user, const StockExec& exec);

// The write of a checked document: the header, then (when it is accepted)
// every row in list order that is not written yet, one at a time through the
// multi-row save: the first row the server refuses, or whose answer cannot be
// read, stops the rows (the save shows which row and why), and each row
// inserted keeps the key the server returned, so a retry posts only the rest.
struct StockCommitResult {
    int headerResult = 0;
    qint64 lastItemResult = 0;
    QList<int> writtenRows; // 0-based rows newly inserted by this write
    QStringList rowKeys;    // per row: the key of a row newly inserted, else empty
    int refusedRow = -1;    // 0-based row the write stopped at; -1 none
    bool complete() const { return headerResult > 0 && refusedRow < 0; }
};
StockCommitResult stockDocumentCommit(const StockHeader& header, const QList<StockItem>& items,
                                      const QString& user, const StockExec& exec);

// ---- the warehouse browser

// The seven session values, one by one from the session.
QStringList sessionValues(const LoginSession& session);
// The seven session values followed by the document key (3227, 3228, 3051, 3052).
QString sessionDocumentParam(const LoginSession& session, const QString& wh_hdr);
// The sixteen values of the issue-note operations 3261, 3262, 3266 and 3267.
QString issueNoteParam(const LoginSession& session, const QString& serverDate);
// Kardex of one goods item (3241).
QString kardexParam(const QString& cs, const QString& serverDate, const QString& user);
// The list tabs 3242 … 3245.
QString listTabParam(const QString& serverDate, const QString& user);
// The last transactions tab (3246): the ready-quoted session prefix and four values more.
QString lastTransactionsParam(const QString& sessionPrefix, const QString& serverDate);

// The local goods search of both warehouse windows: the typed text anywhere
// in the code when it is a whole number, else anywhere in the name. The text
// is taken literally ("%" and "_" are plain characters).
bool goodsMatch(const QString& cs, const QString& ns, const QString& typed);
// Narrows the goods list to the rows that match; an empty text shows every
// row again and answers false. The rows that match are marked in a hidden
// column of the list's own.
bool filterGoods(DataSet& goods, const QString& typed);

// Rows of the operator's and the day's records are coloured by their document:
// an odd key is painted.
bool isOddDocument(const QString& wh_hdr);

// The message of a save with nothing to save, and the rows it names.
QString unsavableItemsMessage(const QList<int>& rows);

} // namespace kv

/*
 * Turns a stock document, a header and item rows all held as text, into the server operations that
 * check and write it, and builds the parameter texts of the warehouse browser's other operations.
 * Whether the header or an item already has a key chooses each operation number: 3221/3222 for the
 * header check, 3223/3224 for the header write, 3231/3232 for the item check and 3233/3234 for the
 * item write. stockDocumentCheck sends the header and then each row, stopping at the first
 * refusal. stockDocumentCommit writes the header and then posts the rows through MultiRowSave
 * under the key the header write answered. It also holds the local goods search and the helpers
 * that colour and count rows; warehouseHandOff is the state the browser and the editor share.
 */
#include "catalogue/internal/warehouserules.h"

#include "core/base/errors.h"
#include "core/base/money.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/net/multirowsave.h"
#include "core/net/spparam.h"
#include "core/session/session.h"

#include <cmath>

namespace kv {

// A function-local static: one hand-off for the whole program, made on the first call.
WarehouseHandOff& warehouseHandOff() {
    static WarehouseHandOff handOff;
    return handOff;
}

namespace {

// A text that cannot be read, an empty one included, counts as 0 in every quantity test.
double numberOf(const QString& text) {
    try {
        return Money::fromText(text).toDouble();
    } catch (const Error&) {
        return 0;
    }
}

Money moneyOf(const QString& text) {
    try {
        return Money::fromText(text);
    } catch (const Error&) {
        return Money();
    }
}

// toLongLong answers 0 for an empty or non-numeric text, so such a key counts as not stored.
qint64 keyOf(const QString& text) {
    return trimmedText(text).toLongLong();
}

// The values of an item row from the goods code on, as the checks and writes send them.
QStringList itemTail(const StockHeader& h, const StockItem& item, const QString& user) {
    // Twelve values: warehouse, kind, date, goods, in, out, unit, unit price, cost, description,
    // expiry and user. The check and the write put one or two values in front of them.
    return {h.c_wh,
            h.c_kind,
            h.sdate,
            plainNumberText(item.cs),
            plainNumberText(item.inum),
            plainNumberText(item.onum),
            plainNumberText(item.c_unit),
            plainNumberText(item.a_cost),
            plainNumberText(item.cost),
            item.descr,
            item.exp_date,
            user};
}

// For example, {2, 5} gives "2, 5".
QString rowList(const QList<int>& rows) {
    QStringList numbers;
    for (int row : rows)
        numbers << QString::number(row);
    return numbers.join(QStringLiteral(", "));
}

} // namespace

QString plainNumberText(const QString& text) {
    // Trimmed first, so "  " is sent as empty; a text Money cannot read goes out trimmed, as
    // typed.
    const QString t = trimmedText(text);
    if (t.isEmpty())
        return t;
    try {
        return Money::fromText(t).toText();
    } catch (const Error&) {
        return t;
    }
}

bool isStoredHeader(const StockHeader& header) {
    // Any key other than 0 counts here, while headerWriteOperation asks for a key above 0.
    return keyOf(header.wh_hdr) != 0;
}

bool isStoredItem(const StockItem& item) {
    return keyOf(item.wh_hdr) > 0;
}

int headerCheckOperation(const StockHeader& header) {
    return isStoredHeader(header) ? 3222 : 3221;
}

int headerWriteOperation(const StockHeader& header) {
    return keyOf(header.wh_hdr) > 0 ? 3224 : 3223;
}

QString headerCheckParam(const StockHeader& h, const QString& user) {
    // Nine values; a stored header puts its key in front, which makes ten. The header write sends
    // this same text.
    QStringList values{plainNumberText(h.num), plainNumberText(h.cp), plainNumberText(h.c_wh),
                       plainNumberText(h.c_kind), h.sdate, h.descr, plainNumberText(h.c_shift),
                       plainNumberText(h.c_branch), user};
    if (isStoredHeader(h))
        values.prepend(plainNumberText(h.wh_hdr));
    return spParam(values);
}

int itemCheckOperation(const StockHeader& header) {
    return isStoredHeader(header) ? 3232 : 3231;
}

QString itemCheckParam(const StockHeader& h, const StockItem& item, const QString& user) {
    QStringList values = itemTail(h, item, user);
    if (isStoredHeader(h))
        values = QStringList{plainNumberText(item.wh_itm), plainNumberText(item.wh_hdr)} + values;
    else
        values.prepend(QString());
    return spParam(values);
}

int itemWriteOperation(const StockItem& item) {
    return isStoredItem(item) ? 3234 : 3233;
}

QString itemWriteParam(const StockHeader& h, const QString& headerResult, const StockItem& item,
                       const QString& user) {
    // headerResult is the key the header write answered, so the rows of a new document go under
    // the header just inserted.
    QStringList values = QStringList{headerResult} + itemTail(h, item, user);
    if (isStoredItem(item))
        values.prepend(plainNumberText(item.wh_itm));
    return spParam(values);
}

QList<int> unsavableItemRows(const QList<StockItem>& items) {
    QList<int> rows;
    for (int i = 0; i < items.size(); ++i) {
        const StockItem& item = items.at(i);
        // nearbyint rounds halves to even in the default rounding mode.
        const bool quantity = std::nearbyint(numberOf(item.onum)) > 0 || std::nearbyint(numberOf(item.inum)) > 0;
        if (keyOf(item.cs) <= 0 || !quantity)
            rows << i + 1;
    }
    return rows;
}

QString stockRowCost(const StockItem& item) {
    const Money unitPrice = moneyOf(item.a_cost);
    QString cost = item.cost;
    const double in = numberOf(item.inum);
    const double out = numberOf(item.onum);
    // The outgoing quantity is checked second, so it wins when both are above 0: in 2, out 3 at
    // unit price 10 gives 30.
    if (in > 0)
        cost = (unitPrice * in).toText();
    if (out > 0)
        cost = (unitPrice * out).toText();
    return cost;
}

bool exceedsStock(const QString& onum, const QString& a_stock) {
    // An empty or unreadable stock reads as 0, so any positive outgoing quantity exceeds it.
    return numberOf(onum) > numberOf(a_stock);
}

StockCheckResult stockDocumentCheck(const StockHeader& header, const QList<StockItem>& items,
                                    const QString& user, const StockExec& exec) {
    StockCheckResult result;
    // A header answer of 0 or less ends the check before any row is sent.
    if (exec(headerCheckOperation(header), headerCheckParam(header, user)) <= 0) {
        result.headerRefused = true;
        return result;
    }
    const int operation = itemCheckOperation(header);
    for (int row = 0; row < items.size(); ++row) {
        // The first row answered below 1 is kept as 0-based and ends the loop, so the later rows
        // are never checked.
        if (exec(operation, itemCheckParam(header, items.at(row), user)) < 1) {
            result.refusedRow = row;
            return result;
        }
    }
    result.passed = true;
    return result;
}

StockCommitResult stockDocumentCommit(const StockHeader& header, const QList<StockItem>& items,
                                      const QString& user, const StockExec& exec) {
    StockCommitResult result;
    // The header write sends the check's parameter text, since the write takes the same values as
    // the check.
    result.headerResult = exec(headerWriteOperation(header), headerCheckParam(header, user));
    if (result.headerResult <= 0)
        return result;
    // The header's answer becomes the header key of every row written below.
    const QString headerKey = QString::number(result.headerResult);
    // The callbacks hold items, header, headerKey and user by reference; they are only called by
    // post, within this function.
    MultiRowSave save([&items](int row) { return OpNumber(itemWriteOperation(items.at(row))); },
                      [&](int row) { return itemWriteParam(header, headerKey, items.at(row), user); },
                      QStringLiteral("s_result"));
    // A row written by an earlier save that stopped part-way keeps its key, so post does not send
    // it again.
    for (int row = 0; row < items.size(); ++row)
        if (items.at(row).written)
            save.keepKey(row, items.at(row).wh_itm);
    const LoginSession& session = Login_Session();
    result.refusedRow = save.post(int(items.size()), session.sessionToken, session.userCodeText);
    for (int row = 0; row < items.size(); ++row) {
        const StockItem& item = items.at(row);
        // One entry for each row, so that rowKeys lines up with items by index.
        result.rowKeys << QString();
        if (item.written || !save.isWritten(row))
            continue;
        // The answer of the last row written now, an insert's new key or an update's result.
        result.lastItemResult = save.key(row).toLongLong();
        // An update answers a result, not a key: the row keeps the key it has.
        if (!isStoredItem(item)) {
            result.writtenRows << row;
            result.rowKeys.last() = save.key(row);
        }
    }
    return result;
}

QStringList sessionValues(const LoginSession& s) {
    return {s.sessionToken, s.userCodeText, s.shiftCodeText, s.branchCodeText,
            s.computerName, s.machineIpPlaceholder, s.machineId};
}

QString sessionDocumentParam(const LoginSession& session, const QString& wh_hdr) {
    return spParam(sessionValues(session) << wh_hdr);
}

QString issueNoteParam(const LoginSession& s, const QString& serverDate) {
    // Machine name and address go as the fixed texts shown here, not from the session. The nine
    // values and seven empties make sixteen.
    QStringList values{s.sessionToken,
                       s.userCodeText,
                       s.shiftCodeText,
                       s.branchCodeText,
                       QStringLiteral("machine_nm"),
                       QStringLiteral("machine_ip"),
                       s.machineId,
                       serverDate,
                       serverDate};
    for (int i = 0; i < 7; ++i)
        values << QString();
    return spParam(values);
}

QString kardexParam(const QString& cs, const QString& serverDate, const QString& user) {
    // Seven values: goods code, two empty, date, two empty, user.
    return spParam({cs, QString(), QString(), serverDate, QString(), QString(), user});
}

QString listTabParam(const QString& serverDate, const QString& user) {
    return spParam({QString(), QString(), QString(), serverDate, QString(), QString(), user});
}

QString lastTransactionsParam(const QString& sessionPrefix, const QString& serverDate) {
    // The prefix is already quoted, so it is joined by a comma in front of the four values spParam
    // builds.
    return sessionPrefix + QLatin1Char(',') + spParam({QString(), QString(), QString(), serverDate});
}

bool goodsMatch(const QString& cs, const QString& ns, const QString& typed) {
    const QString text = trimmedText(typed);
    if (text.isEmpty())
        return true;
    // "12" is looked for in the code and "ab" in the name, in both cases case-insensitively and as
    // plain text.
    return (IsInteger(text) ? cs : ns).contains(text, Qt::CaseInsensitive);
}

bool filterGoods(DataSet& goods, const QString& typed) {
    const QString foundField = QStringLiteral("kv_found");
    // The filter is switched off first, so every row gets a fresh mark and not only the rows the
    // last search showed.
    goods.setFiltered(false);
    if (trimmedText(typed).isEmpty() || !goods.isActive())
        return false;
    // The hidden column is added once and reused by later searches.
    if (!goods.hasField(foundField))
        goods.fieldDef(goods.addField(foundField)).visible = false;
    const int found = goods.fieldIndex(foundField);
    const int cs = goods.fieldIndex(u"cs");
    const int ns = goods.fieldIndex(u"ns");
    goods.disableControls();
    for (int row = 0; row < goods.recordCount(); ++row) {
        const bool match = goodsMatch(cs >= 0 ? goods.valueAt(row, cs) : QString(),
                                      ns >= 0 ? goods.valueAt(row, ns) : QString(), typed);
        goods.setValueAt(row, found, match ? QStringLiteral("1") : QStringLiteral("0"));
    }
    goods.enableControls();
    // Only rows whose mark is "1" stay shown.
    goods.setFilter(Filter::eq(foundField, QStringLiteral("1")));
    goods.setFiltered(true);
    return true;
}

bool isOddDocument(const QString& wh_hdr) {
    // Key 7 is painted and key 8 is not; a non-numeric key reads as 0 and is not painted.
    return keyOf(wh_hdr) % 2 != 0;
}

QString unsavableItemsMessage(const QList<int>& rows) {
    const QString message = QStringLiteral(" قلمهای فاکتور خالی میباشد - یا تعداد و نوع مشخص نشده  ");
    if (rows.isEmpty())
        return message;
    // The rows follow the message after LF CR and a label.
    return message + QStringLiteral("\n\r ردیف : ") + rowList(rows);
}

} // namespace kv

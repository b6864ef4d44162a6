/*
 * Rules behind the pick lists: marking, toggling and collecting rows through a `selected` column
 * that holds "1" or "0", building a name-search filter, the parameter texts of list operations
 * taken from the session, and finding the shift whose time window covers a given time. Most
 * data-set helpers first check that the list is active and has the fields they need, and otherwise
 * do nothing or return an empty or -1 result. The shift helpers build on each other: isValidShift
 * finds the row with shiftRow, then tests it with shiftCoversTime.
 */
#include "core/ui/pickerrules.h"

#include "core/base/errors.h"
#include "core/base/text.h"
#include "core/net/spparam.h"
#include "core/session/session.h"

namespace kv {

namespace {

// The column that every multi-choice helper reads and writes; the value "1" means marked, and any
// other value counts as unmarked.
const QString selectedField = QStringLiteral("selected");

} // namespace

namespace {

// The piece is trimmed before conversion, so " 12" from "3, 12" gives 12. An empty piece, as a
// trailing comma makes, is not an integer and throws.
int choiceCode(const QString& piece) {
    const QString text = trimmedText(piece);
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return code;
}

} // namespace

void markPreviousChoice(DataSet& list, const QString& keyField, const QString& codes,
                        const std::function<void(int code)>& missing) {
    // An empty code list changes nothing and reports no code as missing.
    if (codes.isEmpty())
        return;
    // Computed once. When it is false, every code goes to `missing` without a search, so the
    // caller still hears about each code.
    const bool markable = list.isActive() && list.hasField(keyField) && list.hasField(selectedField);
    const int selected = list.fieldIndex(selectedField);
    for (const QString& piece : codes.split(QLatin1Char(','))) {
        const int code = choiceCode(piece);
        // The key is searched for as the code's decimal text, case-insensitively.
        if (!markable || !list.locate(keyField, QString::number(code), DataSet::CaseInsensitive)) {
            missing(code);
            continue;
        }
        list.edit();
        list.setValue(selected, QStringLiteral("1"));
        list.post();
    }
}

void toggleSelected(DataSet& list) {
    if (!list.isActive() || list.isEmpty() || !list.hasField(selectedField))
        return;
    const int selected = list.fieldIndex(selectedField);
    list.edit();
    // Any value other than "1", the empty text included, counts as unmarked and becomes "1".
    list.setValue(selected,
                  list.value(selected) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
    list.post();
}

void setAllSelected(DataSet& list, bool on) {
    if (!list.isActive() || !list.hasField(selectedField))
        return;
    const int selected = list.fieldIndex(selectedField);
    const QString value = on ? QStringLiteral("1") : QStringLiteral("0");
    // Held until the function returns, so it spans every setValueAt of the loop.
    ControlsDisabled detached(list);
    for (int row = 0, count = list.recordCount(); row < count; ++row)
        list.setValueAt(row, selected, value);
}

MarkedRows collectMarked(DataSet& list, const QString& keyField, const QString& nameField) {
    MarkedRows marked;
    // The filter is cleared before the field checks, so even an early return leaves the list
    // unfiltered.
    list.setFilter(Filter());
    list.setFiltered(false);
    if (!list.isActive() || !list.hasField(selectedField) || !list.hasField(keyField) ||
        !list.hasField(nameField))
        return marked;
    const int selected = list.fieldIndex(selectedField);
    const int key = list.fieldIndex(keyField);
    const int name = list.fieldIndex(nameField);
    QStringList codes, names;
    for (int row = 0, count = list.recordCount(); row < count; ++row) {
        if (list.valueAt(row, selected) != QLatin1String("1"))
            continue;
        codes << list.valueAt(row, key);
        names << list.valueAt(row, name);
    }
    marked.codes = codes.join(QLatin1Char(','));
    // Example: marked rows with keys 5 and 9 give codes "5,9" and names "A\n\rB". When nothing is
    // marked, both texts are empty.
    marked.names = names.join(QStringLiteral("\n\r"));
    return marked;
}

Filter nameSearch(const QString& nameField, const QString& typed) {
    if (trimmedText(typed).isEmpty())
        return Filter();
    // Only the emptiness test trims. The pattern keeps the typed text as it is, so " ab" gives "%
    // ab%".
    return Filter::like(nameField, QLatin1Char('%') + typed + QLatin1Char('%'));
}

bool isMarkedRowColoured(const DataSet& list, int row) {
    // A list with fewer than two rows, or an index outside 0..count-1, is never coloured.
    if (list.recordCount() < 2 || row < 0 || row >= list.recordCount())
        return false;
    const int selected = list.fieldIndex(selectedField);
    return selected >= 0 && list.valueAt(row, selected) == QLatin1String("1");
}

QString pickerListParam() {
    return spParam({Login_Session().userCodeText});
}

QString expertOrderParam(const QString& cp, const QString& vo) {
    return Login_Session().withPrefix({cp, vo});
}

QString userListParam(const QString& typed) {
    return spParam({trimmedText(typed), QString(), Login_Session().userCodeText});
}

bool shiftCoversTime(const QString& fromTime, const QString& toTime, const QString& time) {
    // This is plain text comparison. With equal-width "HH:MM" texts, "09:30" falls inside
    // "08:00".."16:00", while a window such as "22:00".."06:00" covers no time at all.
    return time.compare(fromTime) >= 0 && time.compare(toTime) <= 0;
}

QString firstShiftAt(const DataSet& shifts, const QString& time) {
    const int code = shifts.fieldIndex(u"c_shift");
    const int from = shifts.fieldIndex(u"from_time");
    const int to = shifts.fieldIndex(u"to_time");
    if (!shifts.isActive() || code < 0 || from < 0 || to < 0)
        return QString();
    // When windows overlap, the first covering row in record order wins.
    for (int row = 0, count = shifts.recordCount(); row < count; ++row)
        if (shiftCoversTime(shifts.valueAt(row, from), shifts.valueAt(row, to), time))
            return shifts.valueAt(row, code);
    return QString();
}

int shiftRow(const DataSet& shifts, int shiftCode) {
    const int code = shifts.fieldIndex(u"c_shift");
    if (!shifts.isActive() || code < 0)
        return -1;
    const QString wanted = QString::number(shiftCode);
    for (int row = 0, count = shifts.recordCount(); row < count; ++row)
        if (trimmedText(shifts.valueAt(row, code)) == wanted)
            return row;
    return -1;
}

bool isValidShift(const DataSet& shifts, int shiftCode, const QString& time) {
    // Codes of 0 and below skip the lookup and always give false.
    const int row = shiftCode > 0 ? shiftRow(shifts, shiftCode) : -1;
    const int from = shifts.fieldIndex(u"from_time");
    const int to = shifts.fieldIndex(u"to_time");
    if (row < 0 || from < 0 || to < 0)
        return false;
    return shiftCoversTime(shifts.valueAt(row, from), shifts.valueAt(row, to), time);
}

} // namespace kv

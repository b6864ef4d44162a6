/*
 * Builds the parameter texts of a tariff operation run and manages the mark column of the
 * selection grids. The mark helpers work on a DataSet's "selected" field and put the cursor back
 * on the row it stood on. runValues lays out the 29 values of a run, twenty of them chosen by
 * RunColumn, and tariffRunParam and tariffRowSaveParam turn them into the spParam text. The save
 * differs from a run only in the third value, the sub-insurer. wholePercentOf works a percentage
 * in Money units with halves to even, and percentNumberText normalises a typed percentage or
 * raises ConversionError.
 */
#include "catalogue/internal/tariffoperationrules.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/ui/formcalls.h"

namespace kv {

namespace {

// The mark column; isMarkedRow reads "1" in it as marked.
const QString selectedField = QStringLiteral("selected");

// Answers empty when the list is closed, has no rows or lacks the field, and goBackTo then leaves
// the cursor where it is.
QString currentKey(const DataSet& list, const QString& keyField) {
    return list.isActive() && !list.isEmpty() && list.hasField(keyField) ? list.value(keyField) : QString();
}

void goBackTo(DataSet& list, const QString& keyField, const QString& key) {
    if (!key.isEmpty() && list.isActive() && list.hasField(keyField))
        list.locate(keyField, key);
}

} // namespace

// The order runValues reads rowAmounts in: index 0 is cost and index 12 is person_perc.
const char* const tariffRowAmountFields[13] = {
    "cost",     "a_cost",   "a_insura", "a_person", "a_insura1", "a_insura2",  "a_discount",
    "a_differ", "a_expert", "a_lab",    "a_help",   "a_round",   "person_perc"};

// ---- marks

GatheredMarks gatherMarks(DataSet& list, const QString& keyField, const QString& nameField, int listNumber) {
    // Read before collectMarked, which switches the filter off and moves the cursor, so the row
    // can be found again afterwards.
    const QString key = currentKey(list, keyField);
    GatheredMarks out;
    out.marked = collectMarked(list, keyField, nameField);
    // For example, list 3 gives "3", then LF CR, then the names.
    out.hint = QString::number(listNumber) + QStringLiteral("\n\r") + out.marked.names;
    goBackTo(list, keyField, key);
    return out;
}

void toggleAllMarks(DataSet& list, bool& flag) {
    // The flag turns even when the list cannot be marked, so the next press still takes the other
    // branch.
    flag = !flag;
    if (!list.isActive() || !list.hasField(selectedField))
        return;
    // Restored only while the old position still lies in 1..recordCount after the marks have
    // changed.
    const int at = list.recNo();
    setAllSelected(list, flag);
    if (at > 0 && at <= list.recordCount())
        list.setRecNo(at);
}

bool isMarkedRow(const DataSet& list, int row) {
    if (!list.isActive() || row < 0 || row >= list.recordCount())
        return false;
    // A list without the mark column paints no row.
    const int selected = list.fieldIndex(selectedField);
    return selected >= 0 && list.valueAt(row, selected) == QLatin1String("1");
}

// ---- runs

QString runFactorText(const QString& typed) {
    // For example, " 1/5 " becomes "1.5".
    QString text = trimmedText(typed);
    return text.replace(QLatin1Char('/'), QLatin1Char('.'));
}

QString runActText(const QString& act) {
    return isFlagSet(act) ? QStringLiteral("-1") : QStringLiteral("0");
}

namespace {

// Each column yields twenty values (six key values, then thirteen amounts and act, or fourteen
// empties), then the same eight factor and code values and the user code, 29 in all.
QStringList runValues(RunColumn column, const TariffRunValues& v, const QString& userCode) {
    QStringList values;
    switch (column) {
    case RunColumn::TariffRow:
        // The sub-insurer (index 2) and the laboratory (index 4) go empty here; tariffRowSaveParam
        // fills index 2.
        values << v.tariff_cs << v.c_insura << QString() << v.cp_expert << QString() << v.row_c_kind;
        for (int i = 0; i < 13; ++i)
            values << v.rowAmounts.value(i);
        values << runActText(v.act);
        break;
    case RunColumn::NoTariffs:
    case RunColumn::Bulk:
        // Only NoTariffs sends the service list's code; Bulk leaves the service empty.
        values << (column == RunColumn::NoTariffs ? v.service_cs : QString()) << v.c_insura
               << v.filter_c_insura_sub << v.cp_expert << QString() << v.filter_c_kind;
        for (int i = 0; i < 14; ++i)
            values << QString();
        break;
    }
    values << v.insura_codes << v.expert_codes << v.service_codes << runFactorText(v.coefficient)
           << runFactorText(v.percentage) << runFactorText(v.increase_percent)
           << runFactorText(v.help_percent) << runFactorText(v.round_base) << userCode;
    return values;
}

} // namespace

QString tariffRunParam(RunColumn column, const TariffRunValues& v, const QString& userCode) {
    return spParam(runValues(column, v, userCode));
}

QString tariffRowSaveParam(const TariffRunValues& v, const QString& userCode) {
    QStringList values = runValues(RunColumn::TariffRow, v, userCode);
    // Replaces the sub-insurer slot that runValues left empty.
    values[2] = v.filter_c_insura_sub;
    return spParam(values);
}

std::optional<int> listedOperationNumber(const QString& c_permission) {
    // " 12 " gives 12; "0" and "-3" give nothing; "abc" throws.
    const QString text = trimmedText(c_permission);
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    if (number <= 0)
        return std::nullopt;
    return number;
}

bool runListedOperation(DataSet& result, const QString& operation, const QString& param) {
    openTable(result, operation, param);
    // An s_result that is not a number reads as 0 and counts as a refusal.
    return hasRows(result) && currentText(result, u"s_result").toInt() > 0;
}

// ---- percentages

std::optional<Money> wholePercentOf(const QString& percentText, Money amount) {
    const QString t = trimmedText(percentText);
    if (t.isEmpty() || !IsInteger(t))
        return std::nullopt;
    // Amount units times the percentage, then divided by 100: units 12345 at 10 gives 123450, so q
    // is 1234 with remainder 50.
    const qint64 numerator = amount.units() * t.toLongLong();
    qint64 q = numerator / 100;
    const qint64 r = numerator % 100;
    // C++ division truncates toward zero, so the remainder takes the numerator's sign and only its
    // size is compared.
    const qint64 twice = 2 * (r < 0 ? -r : r);
    // Exactly half rounds to the even quotient: 123450 keeps 1234, while 123550 gives 1235 and
    // then 1236.
    if (twice > 100 || (twice == 100 && (q % 2) != 0))
        q += numerator < 0 ? -1 : 1;
    return Money::fromUnits(q);
}

QString percentNumberText(const QString& typed) {
    const QString text = runFactorText(typed);
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid floating point value").arg(trimmedText(typed)));
    // Up to fifteen significant digits and no trailing zeros: "12.50" gives "12.5" and "1/5" gives
    // "1.5".
    return QString::number(number, 'g', 15);
}

} // namespace kv

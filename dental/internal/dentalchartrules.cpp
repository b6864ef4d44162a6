/*
 * Implements the rules behind the dental chart window. They cover which teeth and regions exist,
 * how a selection becomes the items to save, the hint text of a tooth or region button, and how
 * rows are marked for transfer. They also build the parameter and question texts for the server
 * and the user. Every function works on strings or on a DataSet passed in, and apart from
 * constants the only state is the two lists built once on first use. applyFilter, itemRecordsHint
 * and toggleChartMark change the filter, cursor or current row of the DataSet they are given, so
 * the caller sees that table changed afterwards.
 */
#include "dental/internal/dentalchartrules.h"

#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/net/spparam.h"

namespace kv {

namespace {

// Hint and question lines are separated by a newline followed by a carriage return, in that order.
const QString crlf = QStringLiteral("\n\r");

// This returns an empty string rather than failing when the table lacks the field, so a hint just
// leaves that column blank.
QString rowText(const DataSet& table, int row, const char* field) {
    const int column = table.fieldIndex(QString::fromLatin1(field));
    return column < 0 ? QString() : table.valueAt(row, column);
}

// A tooth's hint line: ten values, each followed by two blanks.
QString toothHintLine(const DataSet& table, int row) {
    QString line;
    for (const char* field : {"id_dental_chart", "sdate", "nc", "ncs", "ns", "d_num", "dup_num", "cl", "n_expert",
                              "n_technician"})
        line += rowText(table, row, field) + QStringLiteral("  ");
    // Each record ends with two crlf pairs so records stand apart. A missing field still
    // contributes its two trailing blanks.
    return line + crlf + crlf;
}

// Region hints leave out d_num, dup_num and cl, and use single blanks except for two after nc and
// ncs. After the id, the _all hint has one blank and every other region has three.
QString regionHintLine(const DataSet& table, int row, bool wholeMouth) {
    const QString one(1, QLatin1Char(' '));
    const QString two(2, QLatin1Char(' '));
    return rowText(table, row, "id_dental_chart") + (wholeMouth ? one : QString(3, QLatin1Char(' '))) +
           rowText(table, row, "sdate") + one + rowText(table, row, "nc") + two + rowText(table, row, "ncs") + two +
           rowText(table, row, "ns") + one + rowText(table, row, "n_expert") + one +
           rowText(table, row, "n_technician") + one + crlf + crlf;
}

// The text is trimmed first, so " 0 " reads as 0. Text that is not a number also gives 0 from
// toInt, and toggleChartMark reads that as not sent.
int intOf(const QString& text) {
    return trimmedText(text).toInt();
}

} // namespace

const QStringList& chartToothNumbers() {
    // The list is built once, on the first call, as a function-local static. quadrant*10+tooth
    // gives 11..18, 21..28, 31..38 and 41..48; for example, quadrant 3 and tooth 4 give "34".
    static const QStringList numbers = [] {
        QStringList out;
        for (int quadrant = 1; quadrant <= 4; ++quadrant)
            for (int tooth = 1; tooth <= 8; ++tooth)
                out << QString::number(quadrant * 10 + tooth);
        return out;
    }();
    return numbers;
}

const QStringList& chartRegionNames() {
    static const QStringList names = {QStringLiteral("_ur"),    QStringLiteral("_ul"),    QStringLiteral("_ll"),
                                      QStringLiteral("_lr"),    QStringLiteral("_upper"), QStringLiteral("_lower"),
                                      QStringLiteral("_all")};
    return names;
}

// contains is an exact, case-sensitive match, so "_UR" is not a region.
bool isChartRegion(const QString& item) {
    return chartRegionNames().contains(item);
}

// This is also an exact match, so "1" or "016" is not one of the 32 teeth.
bool isChartTooth(const QString& item) {
    return chartToothNumbers().contains(item);
}

QString toothPictureName(const QString& tooth, ChartButtonState state) {
    // Every state other than Marked and HasRecords, Plain included, gets the BB_ prefix.
    const char* prefix = state == ChartButtonState::Marked       ? "SBB_"
                         : state == ChartButtonState::HasRecords ? "DBB_"
                                                                 : "BB_";
    return QLatin1String(prefix) + tooth + QStringLiteral(".bmp");
}

// Teeth follow the chart order, not the set's order: {"21","11"} gives "11,21". If a region is
// marked it replaces the teeth text; with {"_ur","_all"} marked the result is "_all", because _all
// comes later in chartRegionNames.
QString selectedTeethText(const QSet<QString>& markedTeeth, const QSet<QString>& markedRegions) {
    QStringList teeth;
    for (const QString& tooth : chartToothNumbers())
        if (markedTeeth.contains(tooth))
            teeth << tooth;
    QString text = teeth.join(QLatin1Char(','));
    for (const QString& region : chartRegionNames())
        if (markedRegions.contains(region))
            text = region; // the last one found wins
    return trimmedText(text);
}

// A region text gives exactly one item. Otherwise the text is read in steps of three, which fits
// two-digit teeth joined by single commas as selectedTeethText builds them, so "11,21,48" gives
// 11, 21 and 48. A step that is not one of the 32 teeth is dropped.
QStringList chartItemsToSave(const QString& selectionText) {
    if (isChartRegion(selectionText))
        return {selectionText};
    QStringList items;
    for (qsizetype at = 0; at < selectionText.size(); at += 3) {
        const QString number = selectionText.mid(at, 2);
        if (IsInteger(number) && isChartTooth(number))
            items << number;
    }
    return items;
}

// A closed table gives the empty set. Without a d_num column no teeth are checked, and a region
// with no column of its own is skipped. Each tooth and each region stops at its first matching
// row.
QSet<QString> chartItemsWithRecords(const DataSet& records) {
    QSet<QString> out;
    if (!records.isActive())
        return out;
    const int rows = records.recordCount();
    const int toothColumn = records.fieldIndex(u"d_num");
    if (toothColumn >= 0)
        for (const QString& tooth : chartToothNumbers())
            for (int row = 0; row < rows; ++row)
                if (records.valueAt(row, toothColumn).startsWith(tooth)) {
                    out.insert(tooth);
                    break;
                }
    for (const QString& region : chartRegionNames()) {
        const int column = records.fieldIndex(region);
        if (column < 0)
            continue;
        for (int row = 0; row < rows; ++row)
            if (records.valueAt(row, column).startsWith(QStringLiteral("True"))) {
                out.insert(region);
                break;
            }
    }
    return out;
}

// The result has 21 values: 10 from the entry, the tooth or "0", a fixed "0", seven region flags,
// descr and the user code. The flags follow the order _all, _upper, _lower, _ur, _ul, _lr, _ll,
// which differs from chartRegionNames. Only the item's own region gets "-1", so "_upper" gives
// 0,-1,0,0,0,0,0 and a tooth gives seven zeros.
QString chartRecordParam(const QString& serverDate, int chartCp, const ChartEntry& e, const QString& item,
                         const QString& userCode) {
    QStringList values{serverDate, QString::number(chartCp), e.cp_expert, e.cp_technician, e.c_kind, e.cc,
                       e.ccs,      e.c_kind_ser,             e.cs,        e.cl};
    values << (isChartTooth(item) ? item : QStringLiteral("0")) << QStringLiteral("0");
    for (const char* region : {"_all", "_upper", "_lower", "_ur", "_ul", "_lr", "_ll"})
        values << (item == QLatin1String(region) ? QStringLiteral("-1") : QStringLiteral("0"));
    values << e.descr << userCode;
    return spParam(values);
}

QString chartInsertQuestion(const ChartEntryNames& n, const QString& item) {
    const QString gap = crlf + crlf;
    return QStringLiteral(" Insert Records ? ") + gap + n.n_kind + gap + n.np + gap + n.n_expert + gap +
           n.n_technician + gap + n.nc + gap + n.ncs + gap + n.ns + crlf + crlf + QStringLiteral("For :") + gap + item;
}

QString chartDeleteQuestion(const QString& id, const QString& sdate, const QString& np, const QString& ns) {
    return QStringLiteral("  Delete Record :  ") + crlf + id + crlf + sdate + crlf + np + crlf + ns + crlf +
           QStringLiteral("   ? ");
}

// An empty filter also turns filtering off, so the table shows all rows rather than none.
void applyFilter(DataSet& table, const Filter& filter) {
    table.setFilter(filter);
    table.setFiltered(!filter.isEmpty());
}

// d_num is compared as a number; tooth text that is not a number compares against 0.
Filter toothRecordsFilter(const QString& tooth) {
    return Filter::eq(QStringLiteral("d_num"), tooth.toInt());
}

Filter regionRecordsFilter(const QString& region) {
    return Filter::eq(region, QStringLiteral("True"));
}

// The filter is cleared first so the empty check sees the whole table, not the previous item's
// rows. A region whose column is missing returns "" with the filter left cleared. After the text
// is built, the cursor returns to the first row of the item's filtered rows.
QString itemRecordsHint(DataSet& records, const QString& item) {
    if (!records.isActive())
        return {};
    applyFilter(records, Filter());
    if (records.isEmpty())
        return {};
    const bool region = isChartRegion(item);
    if (region && !records.hasField(item))
        return {};
    applyFilter(records, region ? regionRecordsFilter(item) : toothRecordsFilter(item));
    QString text;
    for (int row = 0; row < records.recordCount(); ++row)
        text += region ? regionHintLine(records, row, item == QLatin1String("_all")) : toothHintLine(records, row);
    records.first();
    return text;
}

// Every outcome except Nothing edits, posts and then advances the cursor, AlreadySent included, so
// repeated calls walk the list one row at a time. A row counts as sent when ext_id_hdr or
// ext_id_itm trims to a nonzero number, and a missing column counts as not sent. Only the trimmed
// text "1" counts as marked, so "0" or a blank becomes "1".
MarkOutcome toggleChartMark(DataSet& list, QString& chartSdate) {
    if (!list.isActive() || list.isEmpty() || !list.hasField(u"selected"))
        return MarkOutcome::Nothing;
    MarkOutcome outcome = MarkOutcome::Unmarked;
    list.edit();
    if (trimmedText(list.value(u"selected")) != QLatin1String("1")) {
        const bool sent = (list.hasField(u"ext_id_hdr") && intOf(list.value(u"ext_id_hdr")) != 0) ||
                          (list.hasField(u"ext_id_itm") && intOf(list.value(u"ext_id_itm")) != 0);
        if (sent) {
            outcome = MarkOutcome::AlreadySent;
        } else {
            list.fieldByName(u"selected").setAsString(QStringLiteral("1"));
            if (list.hasField(u"sdate"))
                chartSdate = list.value(u"sdate");
            outcome = MarkOutcome::Marked;
        }
    } else {
        list.fieldByName(u"selected").setAsString(QStringLiteral("0"));
    }
    list.post();
    list.next();
    return outcome;
}

Filter markedRowsFilter() {
    return Filter::eq(QStringLiteral("selected"), 1);
}

// A row passes only when all five conditions hold, so a marked row of another expert or another
// date is left out.
Filter rowsToSendFilter(int userCode, const QString& sdate) {
    return Filter::eq(QStringLiteral("selected"), 1) && Filter::eq(QStringLiteral("ext_id_hdr"), 0) &&
           Filter::eq(QStringLiteral("ext_id_itm"), 0) && Filter::eq(QStringLiteral("cp_expert"), userCode) &&
           Filter::eq(QStringLiteral("sdate"), sdate);
}

// Reading starts at the current row, or at row 0 when currentRow is negative, so rows above the
// cursor are left out. A missing id column still adds one empty entry per row.
QString rowsToSendIds(DataSet& list) {
    QStringList ids;
    if (!list.isActive() || list.isEmpty())
        return {};
    const int column = list.fieldIndex(u"id_dental_chart");
    for (int row = qMax(0, list.currentRow()); row < list.recordCount(); ++row)
        ids << (column < 0 ? QString() : list.valueAt(row, column));
    return ids.join(QLatin1Char(','));
}

// There are ten values in fixed order, with transferDescription in the seventh slot, after the
// ids.
QString transferParam(const TransferValues& v) {
    return spParam({v.sdate, QString::number(v.cp), QString::number(v.cp_expert), QString::number(v.c_insura),
                    QString::number(v.c_insura_sub), v.ids, transferDescription, v.shift, v.branch, v.userCode});
}

QString transferQuestion(const QString& n_insura, const QString& n_insura_sub) {
    return QStringLiteral(" ?   موارد فوق به پذیرش انتقال داده شوند  ") + crlf + QStringLiteral(" بیمه ") + crlf +
           n_insura + crlf + QStringLiteral(" زیر بیمه ") + crlf + n_insura_sub;
}

// " 20 " gives 20000. "0", "-5" or non-numeric text give nullopt. The limit is 2147483647/1000 =
// 2147483 seconds, so 2147483 gives 2147483000 ms and 2147484 is refused.
std::optional<int> refreshIntervalMs(const QString& timerText) {
    const QString text = trimmedText(timerText);
    if (!IsInteger(text))
        return std::nullopt;
    const qint64 seconds = text.toLongLong();
    // Zero would refresh without pause; a period past what a timer holds is no period.
    if (seconds <= 0 || seconds > std::numeric_limits<int>::max() / 1000)
        return std::nullopt;
    return int(seconds * 1000);
}

// For example, item 2 gives dental_chart_2.fr3; the item value is used as given.
QString chartPrintTemplate(int item) {
    return QStringLiteral("dental_chart_%1.fr3").arg(item);
}

// On the first line a number means shown when it is nonzero, so the "-1" that
// chartListSettingsLines writes reads back as true. Non-numeric text means shown only if it is
// "true" in any letter case. The second line, trimmed, replaces the "20" default, and any missing
// line keeps its default.
ChartListSettings chartListSettings(const QStringList& extraLines) {
    ChartListSettings s;
    if (!extraLines.isEmpty()) {
        const QString flag = trimmedText(extraLines.at(0));
        bool number = false;
        const int value = flag.toInt(&number);
        s.showDefaultList = number ? value != 0 : flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    if (extraLines.size() > 1)
        s.timerText = trimmedText(extraLines.at(1));
    return s;
}

// This writes the two lines that chartListSettings reads, with "-1" for shown, so a save and
// reload keeps the flag and the timer text.
QStringList chartListSettingsLines(const ChartListSettings& s) {
    return {s.showDefaultList ? QStringLiteral("-1") : QStringLiteral("0"), s.timerText};
}

} // namespace kv

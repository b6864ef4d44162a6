/*
 * Builds the parameter texts, captions, searches and panel rights that the report runner, the
 * result window and the batch operations window use, and keeps the main window's one filter row.
 * Most of the functions take values and return a text or a filter without touching widgets. The
 * ones that take a DataSet read or change that table's current row and state. Runs and lists send
 * their values through spParam or the session's withPrefix, and the order of the values in these
 * lists is the order the server receives them in.
 */
#include "reports/internal/reportrules.h"

#include "core/base/errors.h"
#include "core/base/programstate.h"
#include "core/base/proglog.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/session.h"

namespace kv {

namespace {

// Gives an empty text both when the column is missing and when the filter has no row, so callers
// never index a row that does not exist.
QString filterText(DataSet& filter, const QString& column) {
    const int index = filter.fieldIndex(column);
    return index < 0 || filter.isEmpty() ? QString() : filter.value(index);
}

// A missing column is skipped silently, so a filter table without a picker column still takes the
// other values.
void setFilterText(DataSet& filter, const QString& column, const QString& value) {
    const int index = filter.fieldIndex(column);
    if (index >= 0)
        filter.setValue(index, value);
}



// Reads `length` characters from `from`, with spaces trimmed, as a number. Any text that is not a
// whole number raises ConversionError quoting that slice, and dateKey passes this on to its
// caller.
int partNumber(const QString& text, int from, int length) {
    bool ok = false;
    const int n = text.mid(from, length).trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text.mid(from, length)));
    return n;
}

// Pads 1-9 to two characters, for example 9 gives "09", so a date part always keeps its width and
// the caret positions dateKey uses stay valid.
QString twoDigits(int n) {
    return n < 10 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
}

// The controls each code of the panel shows.
const QList<QPair<int, QStringList>>& codeControls() {
    // Each panel code from 8251 to 8268, paired with the object names it makes visible.
    // filterPanelRights and rightControlledFilterControls both walk this list in this order.
    static const QList<QPair<int, QStringList>> table = {
        {8251, {"L_fdate", "L_tdate", "DBE_fdate", "DBE_tdate"}},
        {8252, {"L_ftime", "L_ttime", "DBE_ftime", "DBE_ttime"}},
        {8253, {"E_Search_Per", "E_selected_cp", "E_selected_np", "BB_multi_select_per"}},
        {8254, {"E_Search_Expert", "DBE_cp_expert", "DBLCB_name_expert", "BB_multi_select_expert"}},
        {8255, {"E_Search_Ser", "DBE_cs", "DBLCB_ns", "BB_multi_select_ser"}},
        {8256, {"L_insura", "DBE_c_insura", "DBLCB_n_insura", "BB_multi_select_insura", "DBLCB_n_insura_sub"}},
        {8257, {"L_cc", "DBE_cc", "DBLCB_nc", "BB_multi_select_ser_c", "DBLCB_ncs"}},
        {8258, {"DBLCB_n_kind"}},
        {8259, {"L_pay", "DBLCB_n_pay"}},
        {8260, {"L_bnk", "DBLCB_n_bnk"}},
        {8261, {"L_branch", "DBE_c_branch", "DBLCB_n_branch", "BB_multi_select_branch"}},
        {8262, {"L_shift", "DBE_c_shift", "DBLCB_n_shift", "BB_multi_select_shift"}},
        {8263, {"L_user", "DBE_ins_cp", "BB_multi_select_user"}},
        {8264, {"L_descr", "DBE_descr"}},
        {8265, {"L_den_lab", "DBE_cp_den_lab", "DBLCB_n_den_lab"}},
        {8266, {"L_special_filter", "DBLCB_n_special_filter"}},
        {8267, {"L_technician", "DBE_cp_technician", "DBLCB_n_technician", "BB_multi_select_technican"}},
        {8268, {"L_from_price", "L_to_price", "DBE_from_price", "DBE_to_price"}},
    };
    return table;
}

} // namespace

DataSet& sharedFilter() {
    // One row of the main tables, shared between the runner and the batch window, so a filter set
    // in one is seen by the other.
    return mainTables().CDS_Filter;
}

bool isEditing(const DataSet& table) {
    // Both Edit and Insert count, because a row that was just appended must be posted like one
    // that was edited.
    return table.state() == DataSet::State::Edit || table.state() == DataSet::State::Insert;
}

void editSharedFilter() {
    DataSet& f = sharedFilter();
    if (!f.isActive())
        return;
    // An empty filter gets a fresh row, because setValue needs a current row; a row already being
    // edited is left as it is so its pending changes stay.
    if (f.isEmpty())
        f.append();
    else if (!isEditing(f))
        f.edit();
}

QString specialBoxKey(const QString& boxName) {
    if (boxName == u"DBLCB_n_special_date")
        return QStringLiteral("c_special_date");
    if (boxName == u"DBLCB_n_special_filter")
        return QStringLiteral("c_special_filter");
    if (boxName == u"DBLCB_n_special_insura")
        return QStringLiteral("c_special_insura");
    return QString();
}

// The font passed in keeps its family when no name was saved and its size when the saved size is
// outside 7-29. For example, size 5 leaves the point size unchanged.
QFont savedGridFont(QFont font, const QString& name, int size) {
    if (!name.isEmpty())
        font.setFamily(name);
    if (fontSizeApplies(size))
        font.setPointSize(size);
    return font;
}

const QStringList& runFilterColumns() {
    static const QStringList columns = {
        "fdate",  "tdate",         "ftime",       "ttime",     "cp",           "cp_expert",     "cs",
        "c_pay",  "c_bnk",         "c_insura",    "c_insura_sub", "ins_cp",    "edi_cp",        "del_cp",
        "descr",  "cc",            "ccs",         "cp_technician", "c_kind",   "c_shift",       "c_branch",
        "cp_str", "cp_expert_str", "cs_str",      "c_insura_str", "cc_str",    "cp_technican_str",
        "c_shift_str", "c_branch_str", "cp_den_lab", "c_special_filter", "from_price", "to_price",
        "c_special_date", "c_special_insura"};
    return columns;
}

void copyPickerChoices(DataSet& filter, const ProgramState& state) {
    if (!filter.isActive())
        return;
    // Same edit rule as editSharedFilter, but on the table passed in and with a post at the end,
    // so the codes are stored before a run reads them.
    if (filter.isEmpty())
        filter.append();
    else if (!isEditing(filter))
        filter.edit();
    setFilterText(filter, QStringLiteral("c_insura_str"), state.insura_select_codes);
    setFilterText(filter, QStringLiteral("cp_expert_str"), state.expert_select_codes);
    setFilterText(filter, QStringLiteral("cs_str"), state.service_select_codes);
    setFilterText(filter, QStringLiteral("cc_str"), state.ser_c_select_codes);
    // These four code-list columns get no picker value, so they are cleared so that an earlier
    // choice cannot go into the next run.
    for (const char* column : {"cp_str", "cp_technican_str", "c_shift_str", "c_branch_str"})
        setFilterText(filter, QString::fromLatin1(column), QString());
    if (isEditing(filter))
        filter.post();
}

QString runnerParam(const LoginSession& session, DataSet& filter, const QString& freeText) {
    // The first seven values are fixed: token, user, shift and branch codes, two literal
    // placeholders, and the machine id. The filter columns follow in runFilterColumns order, 35 of
    // them, and the free text comes last, 43 values in all.
    QStringList values = {session.sessionToken,   session.userCodeText, session.shiftCodeText,
                          session.branchCodeText, QStringLiteral("machine_nm"), QStringLiteral("machine_ip"),
                          session.machineId};
    for (const QString& column : runFilterColumns())
        values << filterText(filter, column);
    QString text = freeText.trimmed();
    // Line breaks become "[BR]" so the free text stays a single value inside the parameter string.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("[BR]"));
    values << text;
    return spParam(values);
}

QString resultCaption(const QString& n_permission, const QString& c_permission, const QString& report_operation,
                      int rows) {
    return n_permission + QStringLiteral("     ") + c_permission + QStringLiteral("      ") + report_operation +
           QStringLiteral("  تعداد ") + QString::number(rows);
}

bool fontSizeApplies(int size) {
    // Only sizes 7 to 29 pass; 6 and 30 are rejected.
    return size > 6 && size < 30;
}

Filter reportListSearch(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Filter();
    // Matches when either column contains the trimmed text; empty input gives an empty Filter,
    // which puts no condition on the list.
    return Filter::contains(QStringLiteral("report_operation"), t) ||
           Filter::contains(QStringLiteral("n_permission"), t);
}

Filter expertSearch(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Filter();
    // A whole number is compared exactly with vo or cp. For example, "12" matches vo 12 or cp 12,
    // while "ab" matches any name containing "ab".
    if (IsInteger(t))
        return Filter::eq(QStringLiteral("vo"), t) || Filter::eq(QStringLiteral("cp"), t);
    return Filter::contains(QStringLiteral("name_expert"), t);
}

QString fileNamePart(const QString& text) {
    QString out;
    for (const QChar c : text)
        out += (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c == u':') ? QChar(u'_') : c;
    // A leading dot gets "_" in front, so ".." becomes "_..", and an empty text becomes "_".
    if (out.isEmpty() || out.startsWith(u'.'))
        out.prepend(u'_');
    return out;
}

DateKeyResult dateKey(const QString& text, int caret, QChar key, const QString& serverDate) {
    DateKeyResult r;
    // A space replaces the whole box with the server date and puts the caret at its end.
    if (key == u' ') {
        r.handled = true;
        r.text = serverDate;
        r.caret = int(serverDate.size());
        return r;
    }
    if (key != u'+' && key != u'-')
        return r;
    const bool up = key == u'+';
    // Carets 8-10 step the day and 5-7 the month. Any other caret, including inside the year,
    // leaves the result unhandled.
    if (caret >= 8 && caret <= 10) {
        int day = partNumber(text, 8, 2);
        // The day stops at 31 going up and wraps from 1 to 31 going down, with no check of the
        // month. For example, day "09" with "+" becomes "10" and the caret goes to 9; anything
        // after the day is dropped.
        day = up ? (day == 31 ? 31 : day + 1) : (day == 1 ? 31 : day - 1);
        r = {true, text.left(8) + twoDigits(day), 9};
    } else if (caret >= 5 && caret <= 7) {
        int month = partNumber(text, 5, 2);
        // The month wraps both ways, 12 to 1 and 1 to 12, and keeps the "/dd" after it. For
        // example, "12" with "+" becomes "01" and the caret goes to 7.
        month = up ? (month == 12 ? 1 : month + 1) : (month == 1 ? 12 : month - 1);
        r = {true, text.left(5) + twoDigits(month) + text.mid(7, 3), 7};
    }
    return r;
}

std::optional<DateKeyResult> dateTyped(const QString& text) {
    const QString t = text.trimmed();
    // Four characters are the year and seven are year/month, so the separator is added and the
    // caret placed after it, at 5 or 8.
    if (t.size() == 4)
        return DateKeyResult{true, t + QLatin1Char('/'), 5};
    if (t.size() == 7)
        return DateKeyResult{true, t + QLatin1Char('/'), 8};
    return std::nullopt;
}

const QStringList& alwaysShownFilterControls() {
    static const QStringList controls = {"L_special_date", "DBLCB_n_special_date", "L_special_insura",
                                         "DBLCB_n_special_insura", "L_memo_text", "memo_text",
                                         "BB_Select_descr_a", "BB_Cancel"};
    return controls;
}

QStringList rightControlledFilterControls() {
    QStringList out;
    for (const auto& [code, controls] : codeControls())
        out += controls;
    return out;
}

FilterPanelRights filterPanelRights(const std::function<bool(int)>& holds) {
    FilterPanelRights rights;
    // Without 8250 the returned controls list is empty, whatever further codes the user holds.
    rights.panel = holds(8250);
    if (!rights.panel)
        return rights;
    for (const auto& [code, controls] : codeControls())
        if (holds(code))
            rights.controls += controls;
    return rights;
}

QStringList chartSeriesColumns(const QStringList& fields) {
    // The first column is taken as the category axis. A list with one field, or none, gives no
    // series.
    return fields.mid(1);
}

QString chartTitle(const QString& report_operation, const QString& fromDate, const QString& toDate) {
    return report_operation + QStringLiteral(" از  ") + fromDate + QStringLiteral(" تا ") + toDate;
}

QString listRunParam(const LoginSession& session, const QString& fromDate, const QString& toDate, int cp,
                     DataSet& filter) {
    QStringList values;
    // Eleven leading values, with the expert code and the insurance pair taken from the filter row
    // and the rest left empty. Then come 19 empty values and the three special codes, 33 values
    // after the session prefix.
    values << fromDate.trimmed() << toDate.trimmed() << QString() << QString() << QString::number(cp)
           << filterText(filter, QStringLiteral("cp_expert")) << QString() << QString() << QString()
           << filterText(filter, QStringLiteral("c_insura")) << filterText(filter, QStringLiteral("c_insura_sub"));
    for (int i = 19; i <= 37; ++i)
        values << QString();
    values << filterText(filter, QStringLiteral("c_special_filter"))
           << filterText(filter, QStringLiteral("c_special_date"))
           << filterText(filter, QStringLiteral("c_special_insura"));
    return session.withPrefix(values);
}

QString emptyListRunParam(const LoginSession& session) {
    QStringList values;
    // 33 empty values, the same count listRunParam sends, so both runs put the same number of
    // values after the prefix.
    for (int i = 8; i <= 40; ++i)
        values << QString();
    return session.withPrefix(values);
}

MarkedOperations gatherMarked(DataSet& result) {
    MarkedOperations marked;
    if (!result.isActive())
        return marked;
    // The current id is kept before filtering, so the cursor can be put back on the same row once
    // the filter is removed.
    const int key = result.fieldIndex(u"id_operation");
    const QString current = key >= 0 && !result.isEmpty() ? result.value(key) : QString();
    if (result.hasField(u"selected") && key >= 0) {
        // Only rows whose selected column is exactly "1" are seen while filtered. For example,
        // rows 5, 7 and 9 marked give ids "5,7,9" and count 3.
        result.setFilter(Filter::eq(QStringLiteral("selected"), QStringLiteral("1")));
        result.setFiltered(true);
        QStringList ids;
        for (int row = 0; row < result.recordCount(); ++row)
            ids << result.valueAt(row, key);
        marked.ids = ids.join(QLatin1Char(','));
        marked.count = int(ids.size());
    }
    // The filter is cleared even when no selected column exists, so the result is always left
    // unfiltered.
    result.setFiltered(false);
    result.setFilter(Filter());
    if (key >= 0 && !result.isEmpty())
        result.locate(QStringLiteral("id_operation"), current);
    return marked;
}

QString batchQuestion(const QString& name, int count, const QString& sdate, const QString& np,
                      const QString& fromDate, const QString& toDate) {
    const QString br = QStringLiteral("\n\r");
    return name + QStringLiteral("\n\r ? انجام شود ") + br + QStringLiteral(" تعداد موارد انتخابی ") + br +
           QString::number(count) + br + br + sdate.trimmed() + br + br + np + br + fromDate.trimmed() + br +
           toDate.trimmed();
}

QString batchDone(const QString& name, qint64 n) {
    const QString br = QStringLiteral("\n\r");
    return name + br + br + QStringLiteral(" انجام شد ") + br + br + QStringLiteral("تعداد") + br +
           QString::number(n) + br + QStringLiteral("مورد");
}

QString batchRunParam(const QString& id_operation, const QString& sdate, const QString& markedIds,
                      const QString& userCode) {
    // Exactly four values: the operation, the trimmed date, the comma-joined marked ids and the
    // user code.
    return spParam({id_operation, sdate.trimmed(), markedIds, userCode});
}

QString toothChangeParam(const LoginSession& session, const QString& id_operation, const QString& lnum) {
    QStringList values;
    // Eight values: the operation id, an empty value, lnum, then five empty values.
    values << id_operation << QString() << lnum;
    for (int i = 0; i < 5; ++i)
        values << QString();
    return session.withPrefix(values);
}

const QStringList& rowContextColumns() {
    static const QStringList columns = {"cp",         "cp_expert", "cp_technician", "c_insura", "c_insura_sub",
                                        "cs",         "cc",        "ccs",           "c_kind",   "cp_den_lab",
                                        "c_pay",      "c_bnk",     "ins_cp",        "edi_cp",   "del_cp",
                                        "c_permission", "id_operation", "c_permission"};
    return columns;
}

void RowContext::take(DataSet& result, DataSet& lists, DataSet& operations) {
    // Slots 15 and 17 are skipped, so the two permission codes survive a take when the lists or
    // operations table has no row.
    for (int i = 0; i < 18; ++i)
        if (i != 15 && i != 17)
            values[i] = 0;
    if (result.isActive() && !result.isEmpty()) {
        // Reads slots 0-14 and 16 by the column names at the same positions. A missing column
        // leaves 0, and text that is not a whole number also gives 0.
        for (int i = 0; i < 17; ++i) {
            if (i == 15)
                continue;
            const int column = result.fieldIndex(rowContextColumns().at(i));
            if (column < 0)
                continue;
            bool ok = false;
            const qint64 n = result.value(column).trimmed().toLongLong(&ok);
            values[i] = ok ? n : 0;
        }
    }
    // Writes the slot only when the table is open, has a row and has c_permission; otherwise the
    // slot keeps its earlier value.
    auto permission = [](DataSet& table, qint64& slot) {
        const int column = table.fieldIndex(u"c_permission");
        if (table.isActive() && !table.isEmpty() && column >= 0) {
            bool ok = false;
            const qint64 n = table.value(column).trimmed().toLongLong(&ok);
            slot = ok ? n : 0;
        }
    };
    permission(lists, values[15]);
    permission(operations, values[17]);
}

QString detailParam(const LoginSession& session, const QString& fromDate, const QString& toDate,
                    const RowContext& context, const QString& markedIds, const QString& sdate) {
    QStringList values;
    // Two trimmed dates and four empty values, then all 18 context numbers in slot order, the
    // marked ids and the trimmed date: 26 values after the prefix.
    values << fromDate.trimmed() << toDate.trimmed() << QString() << QString() << QString() << QString();
    for (qint64 v : context.values)
        values << QString::number(v);
    values << markedIds << sdate.trimmed();
    return session.withPrefix(values);
}

} // namespace kv

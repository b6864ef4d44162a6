/*
 * Checks the report helpers through small data sets and fixed inputs. These are the quoted
 * parameter lists that report runs send, the copying of picker choices into filter columns,
 * captions and chart titles, date editing keys, literal searches, file-name cleaning, panel rights
 * by permission code, the gathering of marked rows and the detail context. The local values helper
 * turns a parameter text back into a list, so each test can check values by position. A filter set
 * is declared, opened and given one posted empty row before any edit, and copyPickerChoices runs
 * before runnerParam in the tests that read picker columns.
 */
#include "reports/internal/reportrules.h"

#include "core/base/errors.h"
#include "core/base/programstate.h"
#include "core/net/spparam.h"
#include "core/session/session.h"
#include "core/session/sessionrecords.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A fixed login with every field filled. The prefix is built only after the other fields are set.
LoginSession session() {
    LoginSession s;
    s.sessionToken = "TOK";
    s.userCodeText = "12";
    s.userCode = 12;
    s.shiftCodeText = "1";
    s.branchCodeText = "2";
    s.computerName = "PC";
    s.machineIpPlaceholder = "Machine#IP";
    s.machineId = "mid";
    s.sessionPrefix = s.buildSessionPrefix();
    return s;
}

// Leaves the filter with exactly one posted row, so the tests can edit it and the parameter
// builders can read it as the current row.
void openFilter(DataSet& filter) {
    declareFilterFields(filter);
    filter.open();
    filter.append();
    filter.post();
}

// Splits on the quote-comma-quote joins, then drops the opening quote from the first piece and the
// closing quote from the last. For "'a','b'" this gives "a" and "b". For a single "'x'" both trims
// hit the same piece and give "x".
QStringList values(const QString& param) {
    QStringList out;
    for (const QString& v : param.split(QStringLiteral("','")))
        out << v;
    out.first().remove(0, 1);
    out.last().chop(1);
    return out;
}

} // namespace

// The runner parameter puts the fixed words machine_nm and machine_ip in places 4 and 5, where the
// list run parameter below puts the session's computer name and address. The free text is trimmed
// and its CRLF becomes [BR].
TEST(ReportRules, ARunWithEmptyFiltersSendsTheSessionThirtyFiveBlanksAndTheFreeText) {
    DataSet filter;
    openFilter(filter);
    ProgramState state;
    copyPickerChoices(filter, state);
    const QStringList v = values(runnerParam(session(), filter, QStringLiteral(" a\r\nb ")));
    ASSERT_EQ(v.size(), 43);
    EXPECT_EQ(v.mid(0, 7), (QStringList{"TOK", "12", "1", "2", "machine_nm", "machine_ip", "mid"}));
    for (int i = 7; i < 42; ++i)
        EXPECT_EQ(v[i], "") << i;
    EXPECT_EQ(v[42], "a[BR]b");
}

// The cp_str value 9 set here is expected empty afterwards. The four picker texts from the program
// state land in places 29 to 32, and fdate lands in place 7.
TEST(ReportRules, PickerChoicesGoToTheirStringColumns) {
    DataSet filter;
    openFilter(filter);
    filter.edit();
    filter.setValue(filter.fieldIndex(u"cp_str"), "9");
    filter.setValue(filter.fieldIndex(u"fdate"), "1399/01/01");
    filter.post();
    ProgramState state;
    state.insura_select_codes = "3,5";
    state.expert_select_codes = "7";
    state.service_select_codes = "101,201";
    state.ser_c_select_codes = "2";
    copyPickerChoices(filter, state);
    const QStringList v = values(runnerParam(session(), filter, QString()));
    ASSERT_EQ(v.size(), 43);
    EXPECT_EQ(v[7], "1399/01/01");
    EXPECT_EQ(v[28], "");        // cp_str emptied
    EXPECT_EQ(v[29], "7");       // cp_expert_str
    EXPECT_EQ(v[30], "101,201"); // cs_str
    EXPECT_EQ(v[31], "3,5");     // value 32: c_insura_str
    EXPECT_EQ(v[32], "2");       // cc_str
}

// fontSizeApplies is probed at both edges of its range: 7 and 29 hold, 6 and 30 do not.
TEST(ReportRules, CaptionAndFontSize) {
    EXPECT_EQ(resultCaption("rep_a", "3001", "Daily", 4), "rep_a     3001      Daily  تعداد 4");
    EXPECT_FALSE(fontSizeApplies(6));
    EXPECT_TRUE(fontSizeApplies(7));
    EXPECT_TRUE(fontSizeApplies(29));
    EXPECT_FALSE(fontSizeApplies(30));
}

// Each case gives a text, the caret, the key, the expected text and the caret after. A '+' on day
// 31 keeps 31, a '-' on day 01 wraps to 31, and the month wraps from 12 to 01 and back. A space
// gives the today text passed in, with the caret at 10.
TEST(ReportRules, DateKeys) {
    struct Case {
        QString text;
        int caret;
        QChar key;
        QString expected;
        int caretAfter;
    };
    const Case cases[] = {
        {"1399/05/31", 10, u'+', "1399/05/31", 9}, {"1399/05/01", 9, u'-', "1399/05/31", 9},
        {"1399/05/09", 8, u'+', "1399/05/10", 9},  {"1399/12/10", 6, u'+', "1399/01/10", 7},
        {"1399/01/10", 5, u'-', "1399/12/10", 7},  {"1399/01/10", 0, u' ', "1400/02/02", 10},
    };
    for (const Case& c : cases) {
        const DateKeyResult r = dateKey(c.text, c.caret, c.key, "1400/02/02");
        EXPECT_TRUE(r.handled) << c.text.toStdString();
        EXPECT_EQ(r.text, c.expected) << c.text.toStdString();
        EXPECT_EQ(r.caret, c.caretAfter) << c.text.toStdString();
    }
    // Keys are ignored with the caret in the year, and digit keys are ignored. A day that is not a
    // number throws rather than being ignored.
    EXPECT_FALSE(dateKey("1399/05/01", 3, u'+', "x").handled);
    EXPECT_FALSE(dateKey("1399/05/01", 9, u'5', "x").handled);
    EXPECT_THROW(dateKey("1399/05/ab", 9, u'+', "x"), ConversionError);
    // A slash is appended once the year is four digits and again once the month is complete, and a
    // half-typed month gives no result.
    EXPECT_EQ(dateTyped("1399")->text, "1399/");
    EXPECT_EQ(dateTyped("1399")->caret, 5);
    EXPECT_EQ(dateTyped("1399/05")->text, "1399/05/");
    EXPECT_FALSE(dateTyped("1399/0").has_value());
}

// "12" matches the row whose cp is 12 and the row holding 12 in its name and vo. "0%" matches only
// the literal "100%", and "_" matches nothing, so neither is treated as a wildcard.
TEST(ReportRules, SearchesMatchTypedWildcardsLiterally) {
    DataSet experts;
    for (const char* f : {"cp", "name_expert", "vo"})
        experts.addField(QString::fromLatin1(f));
    experts.open();
    experts.appendRecord({"12", "Dr A", "3"});
    experts.appendRecord({"5", "Dr 12a", "12"});
    experts.appendRecord({"6", "Dr 100%", "4"});
    experts.setFilter(expertSearch("12"));
    experts.setFiltered(true);
    EXPECT_EQ(experts.recordCount(), 2);
    experts.setFilter(expertSearch("12a"));
    EXPECT_EQ(experts.recordCount(), 1);
    EXPECT_EQ(experts.value(u"cp"), "5");
    experts.setFilter(expertSearch("0%"));
    EXPECT_EQ(experts.recordCount(), 1);
    experts.setFilter(expertSearch("_"));
    EXPECT_EQ(experts.recordCount(), 0);

    DataSet list;
    for (const char* f : {"c_permission", "n_permission", "report_operation"})
        list.addField(QString::fromLatin1(f));
    list.open();
    list.appendRecord({"3001", "rep_daily", "Daily"});
    list.appendRecord({"3002", "rep_x", "Cash 50%"});
    // The report list search trims its text and, with case-insensitive filtering, finds "Daily"
    // from " daily ". A bare "%" matches only the row that holds a percent sign.
    list.setFilter(reportListSearch(" daily "));
    list.setFilterCaseInsensitive(true);
    list.setFiltered(true);
    EXPECT_EQ(list.recordCount(), 1);
    list.setFilter(reportListSearch("%"));
    EXPECT_EQ(list.recordCount(), 1);
    list.setFilter(reportListSearch("nothing"));
    EXPECT_EQ(list.recordCount(), 0);
}

// Both kinds of slash become underscores, and an empty name or one starting with a dot gets a
// leading underscore. So "../../etc/x" becomes "_.._.._etc_x".
TEST(ReportRules, FileNamesStayInTheirFolder) {
    EXPECT_EQ(fileNamePart("rep_a"), "rep_a");
    EXPECT_EQ(fileNamePart("../../etc/x"), "_.._.._etc_x");
    EXPECT_EQ(fileNamePart("a\\b"), "a_b");
    EXPECT_EQ(fileNamePart(""), "_");
    EXPECT_EQ(fileNamePart(".."), "_..");
}

// Code 8250 alone opens the panel with no controls. Adding 8251 and 8268 yields the date labels
// and editors and then the price ones, in that order.
TEST(ReportRules, PanelRightsByExactCode) {
    const auto none = filterPanelRights([](int) { return false; });
    EXPECT_FALSE(none.panel);
    const auto only8250 = filterPanelRights([](int c) { return c == 8250; });
    EXPECT_TRUE(only8250.panel);
    EXPECT_TRUE(only8250.controls.isEmpty());
    const auto dates = filterPanelRights([](int c) { return c == 8250 || c == 8251 || c == 8268; });
    EXPECT_EQ(dates.controls, (QStringList{"L_fdate", "L_tdate", "DBE_fdate", "DBE_tdate", "L_from_price",
                                           "L_to_price", "DBE_from_price", "DBE_to_price"}));
}

TEST(ReportRules, ChartSeriesSkipTheFirstColumn) {
    EXPECT_EQ(chartSeriesColumns({"id", "name", "amount"}), (QStringList{"name", "amount"}));
    EXPECT_TRUE(chartSeriesColumns({"id"}).isEmpty());
    EXPECT_EQ(chartTitle("Daily", "1399/01/01", "1399/01/31"), "Daily از  1399/01/01 تا 1399/01/31");
}

// The list run sends 40 values: the session's real computer name and address, the trimmed
// from-date at place 7, the number at place 11 (even when 0) and the three special codes at the
// end.
TEST(ReportRules, AListRunSendsFortyValues) {
    DataSet filter;
    openFilter(filter);
    filter.edit();
    for (auto [col, v] : {std::pair{"cp_expert", "7"}, {"c_insura", "3"}, {"c_insura_sub", "31"},
                          {"c_special_filter", "8"}, {"c_special_date", "9"}, {"c_special_insura", "10"}})
        filter.setValue(filter.fieldIndex(QString::fromLatin1(col)), QString::fromLatin1(v));
    filter.post();
    const QStringList v = values(listRunParam(session(), " 1399/01/01 ", "1399/01/31", 55, filter));
    ASSERT_EQ(v.size(), 40);
    EXPECT_EQ(v.mid(0, 7), (QStringList{"TOK", "12", "1", "2", "PC", "Machine#IP", "mid"}));
    EXPECT_EQ(v[7], "1399/01/01");
    EXPECT_EQ(v[11], "55");
    EXPECT_EQ(v[12], "7");
    EXPECT_EQ(v[16], "3");
    EXPECT_EQ(v[17], "31");
    EXPECT_EQ(v.mid(37), (QStringList{"8", "9", "10"}));
    for (int i : {9, 10, 13, 14, 15, 18, 36})
        EXPECT_EQ(v[i], "") << i;
    EXPECT_EQ(values(listRunParam(session(), "", "", 0, filter))[11], "0");
    EXPECT_EQ(values(emptyListRunParam(session())).size(), 40);
}

// Rows marked "1" are gathered in row order as "17,42". An empty mark counts as unmarked.
// Afterwards the filter is off, all five records are back and the current row is the last marked
// one.
TEST(ReportRules, MarkedRowsAreGatheredInRowOrderAndTheFiltersDrop) {
    DataSet result;
    for (const char* f : {"selected", "id_operation", "cp", "np"})
        result.addField(QString::fromLatin1(f));
    result.open();
    result.appendRecord({"0", "11", "1", "Ali"});
    result.appendRecord({"1", "17", "2", "Reza"});
    result.appendRecord({"0", "23", "3", "Ali"});
    result.appendRecord({"", "31", "4", "Sara"});
    result.appendRecord({"1", "42", "5", "Reza"});
    result.setFilter(Filter::contains("np", "Reza"));
    result.setFiltered(true);
    result.setRecNo(2);
    const MarkedOperations marked = gatherMarked(result);
    EXPECT_EQ(marked.ids, "17,42");
    EXPECT_EQ(marked.count, 2);
    EXPECT_FALSE(result.filtered());
    EXPECT_EQ(result.recordCount(), 5);
    EXPECT_EQ(result.value(u"id_operation"), "42");
    // The batch run parameter trims the date and quotes its four values in the order given.
    EXPECT_EQ(batchRunParam("42", " 1399/02/02 ", marked.ids, "12"), "'42','1399/02/02','17,42','12'");
}

// The tooth change parameter has 15 values, with an empty value between the operation id and the
// tooth list.
TEST(ReportRules, BatchTextsAndToothChange) {
    EXPECT_EQ(batchQuestion("Close", 2, "1399/02/02 ", "Ali", "1399/01/01", "1399/01/31"),
              "Close\n\r ? انجام شود \n\r تعداد موارد انتخابی \n\r2\n\r\n\r1399/02/02\n\r\n\rAli\n\r1399/01/01\n\r"
              "1399/01/31");
    EXPECT_EQ(batchDone("Close", 3), "Close\n\r\n\r انجام شد \n\r\n\rتعداد\n\r3\n\rمورد");
    const QStringList v = values(toothChangeParam(session(), "17", "11,12"));
    ASSERT_EQ(v.size(), 15);
    EXPECT_EQ(v.mid(7, 3), (QStringList{"17", "", "11,12"}));
}

// The result row lacks the other columns the detail context reads, and these come out as "0". The
// list code 4111 and the operation id follow. The 99 set beforehand stays because the operations
// set has no rows.
TEST(ReportRules, DetailContextCountsMissingOrBadCellsAsZero) {
    DataSet result, lists, operations;
    for (const char* f : {"cp", "cp_expert", "c_insura", "id_operation", "c_kind"})
        result.addField(QString::fromLatin1(f));
    result.open();
    result.appendRecord({"1001", "7", "3", "17", "x1"});
    lists.addField("c_permission");
    lists.open();
    lists.appendRecord({"4111"});
    operations.addField("c_permission");
    operations.open();
    RowContext context;
    context.values[17] = 99; // kept while the operations list has no rows
    context.take(result, lists, operations);
    const QStringList v = values(detailParam(session(), " 1399/01/01", "1399/01/31", context, "17,42", "1399/02/02"));
    ASSERT_EQ(v.size(), 33);
    EXPECT_EQ(v.mid(7, 6), (QStringList{"1399/01/01", "1399/01/31", "", "", "", ""}));
    EXPECT_EQ(v.mid(13, 18), (QStringList{"1001", "7", "0", "3", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                          "0", "4111", "17", "99"}));
    EXPECT_EQ(v[31], "17,42");
    EXPECT_EQ(v[32], "1399/02/02");
}

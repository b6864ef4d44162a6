/*
 * Checks the rules behind the tariff operation window: the 29-value parameter each run column
 * sends, the act and factor texts, the operation number read from a list, and the marking of
 * insurer rows in a filterable list. sample() supplies one full set of run values, and factors
 * holds the nine trailing values that every column shares. listOf builds a three-field list,
 * optionally filtered by name, so the marking tests can see how gathering and toggling treat rows
 * that a search hides. The last tests cover payableAmount with a WholeRials choice and the
 * percentage helpers.
 */
#include "catalogue/internal/servicerules.h"
#include "catalogue/internal/tariffoperationrules.h"
#include "core/base/errors.h"
#include "core/data/dataset.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kv;

namespace {

// rowAmounts holds thirteen values including the grouped 1,250,000, which the expected TariffRow
// output shows sent unchanged. Blanks and slashes in coefficient and percentage exercise the
// factor conversion.
TariffRunValues sample() {
    TariffRunValues v;
    v.tariff_cs = "101";
    v.service_cs = "201";
    v.c_insura = "2";
    v.cp_expert = "7";
    v.filter_c_insura_sub = "21";
    v.filter_c_kind = "1";
    v.row_c_kind = "2";
    v.rowAmounts = {"375000", "1,250,000", "875000", "375000", "0", "0", "0", "0", "0", "0", "0", "-5", "30"};
    v.act = "True";
    v.insura_codes = "12,15,40";
    v.expert_codes = "7";
    v.service_codes = "101,102";
    v.coefficient = " 1/5 ";
    v.percentage = "12/5";
    v.increase_percent = "10";
    v.help_percent = "0";
    v.round_base = "1000";
    return v;
}

// The shared tail: the three code lists, coefficient and percentage written with points, then
// increase, help, round base and user code 12.
const QString factors = "'12,15,40','7','101,102','1.5','12.5','10','0','1000','12'";
// The thirteen amount slots that the two columns without a row leave empty.
const QString empty13 = "'','','','','','','','','','','','',''";

// Builds a list with c_insura, n_insura and selected, applies an optional like filter on the name
// and leaves the cursor on the first visible record.
std::unique_ptr<DataSet> listOf(const QList<QStringList>& rows, const QString& filterName = {}) {
    auto owned = std::make_unique<DataSet>("list");
    DataSet& list = *owned;
    for (const char* f : {"c_insura", "n_insura", "selected"})
        list.addField(QLatin1String(f));
    list.open();
    for (const QStringList& r : rows)
        list.appendRecord(r);
    if (!filterName.isEmpty()) {
        list.setFilter(Filter::like("n_insura", "%" + filterName + "%"));
        list.setFiltered(true);
    }
    list.first();
    return owned;
}

} // namespace

// TariffRow takes the tariff code, an empty sub-insurer, row_c_kind, the row amounts and act as
// -1. NoTariffs and Bulk take the filter's sub-insurer and kind with empty amounts and act, and
// Bulk also leaves the code empty. 6 + 13 + 1 + 9 makes the 29 values, checked here as 58 quotes.
TEST(TariffRun, TheTwentyNineValuesOfEachColumn) {
    const TariffRunValues v = sample();
    struct Case {
        RunColumn column;
        QString expected;
    } cases[] = {
        {RunColumn::TariffRow, "'101','2','','7','','2','375000','1,250,000','875000','375000','0','0','0','"
                               "0','0','0','0','-5','30','-1'," +
                                   factors},
        {RunColumn::NoTariffs, "'201','2','21','7','','1'," + empty13 + ",''," + factors},
        {RunColumn::Bulk, "'','2','21','7','','1'," + empty13 + ",''," + factors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.column));
        const QString param = tariffRunParam(c.column, v, "12");
        EXPECT_EQ(param, c.expected);
        EXPECT_EQ(param.count(QLatin1Char('\'')), 2 * 29);
    }
    // The save of one row takes its sub-insurer from the filter.
    EXPECT_EQ(
        tariffRowSaveParam(v, "12"),
        "'101','2','21','7','','2','375000','1,250,000','875000','375000','0','0','0','0','0','0','0','-5',"
        "'30','-1'," +
            factors);
}

// Cleared code lists become empty quoted values instead of being dropped.
TEST(TariffRun, EmptyMarksAreEmptyValues) {
    TariffRunValues v = sample();
    v.insura_codes.clear();
    v.expert_codes.clear();
    v.service_codes.clear();
    const QString param = tariffRunParam(RunColumn::Bulk, v, "12");
    EXPECT_TRUE(param.endsWith("'','','','1.5','12.5','10','0','1000','12'")) << param.toStdString();
}

// runActText sends -1 only for True, true or Yes; any other text, 1 and -1 included, becomes 0.
TEST(TariffRun, ActAndFactorTexts) {
    const std::pair<const char*, const char*> acts[] = {
        {"True", "-1"}, {"true", "-1"}, {"Yes", "-1"}, {"1", "0"}, {"False", "0"}, {"", "0"}, {"-1", "0"}};
    for (const auto& [act, sent] : acts)
        EXPECT_EQ(runActText(act), sent) << act;
    EXPECT_EQ(runFactorText(" 12/5 "), "12.5");
    EXPECT_EQ(runFactorText(""), "");
}

// A positive number comes back, zero or a negative gives nothing, and text that is not a number
// throws ConversionError.
TEST(TariffRun, ListedOperationNumber) {
    EXPECT_EQ(listedOperationNumber("3861"), 3861);
    EXPECT_FALSE(listedOperationNumber("0"));
    EXPECT_FALSE(listedOperationNumber("-3"));
    EXPECT_THROW(listedOperationNumber("abc"), ConversionError);
    EXPECT_THROW(listedOperationNumber(""), ConversionError);
}

// The search shows only Tamin, yet gatherMarks lifts it and collects both marked rows as "1,3",
// with their names joined by line-break pairs. It puts the number passed in front of the hint and
// leaves the cursor on Tamin, the row that was current.
TEST(TariffMarks, GatheringSwitchesTheSearchOffAndKeepsTheCurrentRow) {
    auto owned = listOf({{"1", "Azad", "1"}, {"2", "Tamin", "0"}, {"3", "Salamat", "1"}}, "Tamin");
    DataSet& list = *owned;
    ASSERT_EQ(list.recordCount(), 1);
    const GatheredMarks g = gatherMarks(list, "c_insura", "n_insura", 1566);
    EXPECT_EQ(g.marked.codes, "1,3");
    EXPECT_EQ(g.marked.names, "Azad\n\rSalamat");
    EXPECT_EQ(g.hint, "1566\n\rAzad\n\rSalamat");
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_EQ(list.value(u"c_insura"), "2");
}

// toggleAllMarks marks only the rows the filter shows and flips flag. The second press, under a
// narrower filter, unmarks only Tamin Plus, so code 2 stays marked.
TEST(TariffMarks, AllMarksWhatTheSearchShowsAndUnmarksOnTheSecondPress) {
    auto owned = listOf({{"1", "Azad", "0"}, {"2", "Tamin", "0"}, {"3", "Tamin Plus", "0"}}, "Tamin");
    DataSet& list = *owned;
    bool flag = false;
    toggleAllMarks(list, flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(gatherMarks(list, "c_insura", "n_insura", 1566).marked.codes, "2,3");
    list.setFilter(Filter::like("n_insura", "%Plus%"));
    list.setFiltered(true);
    toggleAllMarks(list, flag);
    EXPECT_FALSE(flag);
    EXPECT_EQ(gatherMarks(list, "c_insura", "n_insura", 1566).marked.codes, "2");
}

// Only "1" in selected counts as a mark; "0" and "2" do not.
TEST(TariffMarks, AMarkIsPaintedFromTheFirstRow) {
    EXPECT_TRUE(isMarkedRow(*listOf({{"1", "Azad", "1"}}), 0));
    const auto two = listOf({{"1", "Azad", "0"}, {"2", "Tamin", "2"}});
    EXPECT_FALSE(isMarkedRow(*two, 0));
    EXPECT_FALSE(isMarkedRow(*two, 1));
}

// ---- the tariff row's amounts

TEST(TariffRowPayable, RoundingOnTheWholeRialPart) {
    // With WholePart the rounding looks at the whole-rial part only. 3703.5 against 1000 uses
    // 3703, whose remainder 703 is above half, so a_round is 297 and cost is 3703.5 + 297 =
    // 4000.5. 12500 sits exactly at half and goes down by 500.
    struct Case {
        const char* name;
        const char* a_cost;
        const char* a_insura;
        const char* a_round;
        const char* base;
        const char* a_person;
        const char* cost;
        const char* round;
    } cases[] = {
        {"12500 rounds down", "20000", "7500", "0", "1000", "12500", "12000", "-500"},
        {"12501 rounds up", "20000", "7499", "0", "1000", "12501", "13000", "499"},
        {"negative", "0", "130", "0", "100", "-130", "-100", "30"},
        {"base 15 rounds nothing", "20000", "7499", "0", "15", "12501", "12501", "0"},
        {"base 0 rounds nothing", "20000", "7499", "7", "0", "12501", "12508", "7"},
        {"kept rounding", "20000", "7520", "20", "100", "12480", "12500", "20"},
        // A fraction of a rial: the remainder of the whole-rial part, no error.
        {"fraction", "12345", "8641.5", "0", "1000", "3703.5", "4000.5", "297"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TariffAmounts a;
        a.a_cost = Money::fromText(c.a_cost);
        a.a_insura = Money::fromText(c.a_insura);
        a.a_round = Money::fromText(c.a_round);
        const Payable p = payableAmount(a, c.base, WholeRials::WholePart);
        EXPECT_EQ(p.a_person.toText(), c.a_person);
        EXPECT_EQ(p.cost.toText(), c.cost);
        EXPECT_EQ(p.a_round.toText(), c.round);
    }
}

// WholeRials::Nearest first takes 3703.5 to 3704, giving a_round 296. On a whole a_person such as
// 4845, both choices round to cost 5000.
TEST(TariffRowPayable, TheTwoWindowsDifferOnlyInHowAFractionIsTaken) {
    TariffAmounts a;
    a.a_cost = Money::fromText("12345");
    a.a_insura = Money::fromText("8641.5"); // 3703.5: the service window takes 3704
    EXPECT_EQ(payableAmount(a, "1000", WholeRials::Nearest).a_round.toText(), "296");
    EXPECT_EQ(payableAmount(a, "1000", WholeRials::WholePart).a_round.toText(), "297");
    a.a_insura = Money::fromText("7500");
    for (WholeRials whole : {WholeRials::Nearest, WholeRials::WholePart})
        EXPECT_EQ(payableAmount(a, "1000", whole).cost.toText(), "5000");
}

// wholePercentOf takes a trimmed whole percentage of the amount, so 10% of 12345 is 1234.5, and it
// refuses a fraction or empty text. percentNumberText trims and turns a slash into a point, but
// throws on text that is not a number.
TEST(TariffRowPercentages, HelpAmountAndPercentageNumber) {
    EXPECT_EQ(wholePercentOf("10", Money::fromText("12345"))->toText(), "1234.5");
    EXPECT_EQ(wholePercentOf(" 3 ", Money::fromText("0.0050"))->toText(), "0.0002"); // half to even
    EXPECT_FALSE(wholePercentOf("2.5", Money::fromText("100")));
    EXPECT_FALSE(wholePercentOf("", Money::fromText("100")));
    EXPECT_EQ(percentNumberText(" 30 "), "30");
    EXPECT_EQ(percentNumberText("12/5"), "12.5");
    EXPECT_THROW(percentNumberText("abc"), ConversionError);
}

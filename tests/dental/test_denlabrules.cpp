/*
 * Checks the pure rules behind the lab order window, with no widgets or server: converting numbers
 * and money to text, reading flags, ordering the saved values, building the tariff request and
 * amounts, parsing the key-or-date box, the state and take-over values, and the search, tab and
 * template helpers. The local table() helper builds an open in-memory DataSet on its first record,
 * and the rules read that record.
 */
#include "core/data/dataset.h"
#include "dental/internal/denlabrules.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kv;

namespace {

// Fields must be added before open(), and rows appended only after it. first() leaves the cursor
// on row one so rules reading the current record see it.
std::unique_ptr<DataSet> table(const QStringList& fields, const QList<QStringList>& rows) {
    auto t = std::make_unique<DataSet>(QStringLiteral("t"));
    DataSet& d = *t;
    for (const QString& f : fields)
        d.addField(f);
    d.open();
    for (const QStringList& row : rows)
        d.appendRecord(row);
    d.first();
    return t;
}

} // namespace

// Thousands commas and surrounding spaces are removed and a zero fraction is dropped: "
// 750000.0000 " becomes "750000". Real fractions and signs stay, as in "-3.25". Empty and
// non-numeric text passes unchanged.
TEST(DenLabRules, NumbersGoOutWithAPointAndNoSeparators) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.5", "1.5"},   {"1,250,000", "1250000"}, {" 750000.0000 ", "750000"}, {"", ""},
        {"0", "0"},       {"12", "12"},             {"abc", "abc"},               {"-3.25", "-3.25"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(denLabNumberText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// Display rounds to a whole number with separators: "999.6" becomes "1,000". Already-separated
// text keeps its form, and unparseable text passes unchanged.
TEST(DenLabRules, AmountsShowWholeWithThousandsSeparators) {
    const std::pair<const char*, const char*> cases[] = {
        {"750000", "750,000"}, {"1,250,000", "1,250,000"}, {"0", "0"}, {"", ""}, {"999.6", "1,000"}, {"x", "x"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(denLabMoneyDisplay(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// "-1", "1" and the words true and yes in any case, including "y", read as on. Empty, "0" and any
// other word read as off.
TEST(DenLabRules, FlagsReadNumbersAndWords) {
    for (const char* on : {"-1", "1", "True", "true", "Yes", "y"})
        EXPECT_TRUE(denLabFlag(QLatin1String(on))) << on;
    for (const char* off : {"", "0", "False", "No", "x"})
        EXPECT_FALSE(denLabFlag(QLatin1String(off))) << off;
}

// The record's cp is 99, but value 4 is the 77 passed in, so the person comes from the argument.
// Value 0 is the key argument: "0" for a new order, "345" for an update. "750,000" goes out as
// "750000". finish "True" becomes "-1" and "0" stays "0".
TEST(DenLabRules, TheSaveValuesFollowTheOrderOfTheServer) {
    auto ordered = table(denLabOrderFields(), {});
    DataSet& order = *ordered;
    order.append();
    const std::pair<const char*, const char*> values[] = {
        {"cp_den_lab", "31"},        {"cp_expert", "12"},        {"cp_tec", "41"},
        {"cp", "99"},                {"cs", "501"},              {"onum", "1.5"},
        {"a_cost", "750,000"},       {"a_differ", "50000"},      {"cost", "800000"},
        {"sdate", "1402/01/06"},     {"deliver_date", "1402/01/10"}, {"alarm_date", "1402/01/09"},
        {"received_date", ""},       {"deliver_date_to_per", ""}, {"return_num", "0"},
        {"finish", "True"},          {"f_num", "2"},             {"d_num", "3"},
        {"UR", "1,2"},               {"UL", ""},                 {"LL", "6"},
        {"LR", ""},                  {"descr", "crown, o'clock"}, {"ext_id", "7001"},
        {"c_color", "4"}};
    for (const auto& [field, value] : values)
        order.fieldByName(QString::fromLatin1(field)).setAsString(QString::fromUtf8(value));
    const QStringList expected = {"0",    "31",         "12",         "41",         "77",   "501",
                                  "0",    "1.5",        "750000",     "50000",      "800000", "1402/01/06",
                                  "1402/01/10", "1402/01/09", "",     "",           "0",    "-1",
                                  "2",    "3",          "1,2",        "",           "6",    "",
                                  "crown, o'clock", "7001", "4"};
    EXPECT_EQ(denLabSaveValues(order, 0, 77), expected);
    EXPECT_EQ(denLabSaveValues(order, 0, 77).size(), 27); // 34 with the session prefix
    EXPECT_EQ(denLabSaveValues(order, 345, 77).first(), "345");
    order.fieldByName(u"finish").setAsString(QStringLiteral("0"));
    EXPECT_EQ(denLabSaveValues(order, 0, 77)[17], "0");
}

// The tariff request carries sdate, person, service, two zeros, expert, laboratory, a zero and the
// expert code passed in. The amounts take the last row's a_cost, "250,000", times 3: 750000 for
// a_cost and cost, with a_differ 0. An empty table, or a status row with no a_cost column, gives
// no amounts. denLabTotal adds its two texts and counts empty as 0.
TEST(DenLabRules, TheTariffTakesTheLastRowTimesTheCount) {
    auto ordered = table(denLabOrderFields(), {});
    DataSet& order = *ordered;
    order.append();
    for (const auto& [f, v] : {std::pair{"sdate", "1402/01/06"}, {"cp", "77"}, {"cs", "501"}, {"cp_expert", "12"},
                               {"cp_den_lab", "31"}})
        order.fieldByName(QString::fromLatin1(f)).setAsString(QLatin1String(v));
    EXPECT_EQ(denLabTariffValues(order, "12"),
              (QStringList{"1402/01/06", "77", "501", "0", "0", "12", "31", "0", "12"}));

    const auto tariffTable = table({"cs", "a_cost"}, {{"501", "100000"}, {"501", "250,000"}});
    const auto amounts = denLabTariffAmounts(*tariffTable, 3);
    ASSERT_TRUE(amounts);
    EXPECT_EQ(amounts->a_cost.toText(), "750000");
    EXPECT_EQ(amounts->cost.toText(), "750000");
    EXPECT_EQ(amounts->a_differ.toText(), "0");
    EXPECT_FALSE(denLabTariffAmounts(*table({"cs", "a_cost"}, {}), 3));
    // A refusal's status row has no a_cost column: the amounts stay.
    EXPECT_FALSE(denLabTariffAmounts(*table({"s_result", "s_message", "s_id"}, {{"0", "no", "0"}}), 3));

    EXPECT_EQ(denLabTotal("750000", "50,000").toText(), "800000");
    EXPECT_EQ(denLabTotal("", "").toText(), "0");
}

// The box text is trimmed. A date fills only date, and all digits fills only key. Letters or empty
// text give nothing. denLabCode also trims and rejects any non-digit.
TEST(DenLabRules, TheKeyOrDateBoxListsByDateOrKeyOrNothing) {
    const auto date = denLabKeyOrDate(" 1402/01/05 ");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->key, "");
    EXPECT_EQ(date->date, "1402/01/05");
    const auto key = denLabKeyOrDate("125");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, "125");
    EXPECT_EQ(key->date, "");
    EXPECT_FALSE(denLabKeyOrDate("abc"));
    EXPECT_FALSE(denLabKeyOrDate(""));
    EXPECT_EQ(denLabCode(" 40 "), QString("40"));
    EXPECT_FALSE(denLabCode("4a"));
}

// A state button's three values hold a single "1" at its index. The take-over list has 18 values:
// the four session values, the fixed machine words, the day twice, and nine empty values.
TEST(DenLabRules, StateButtonsAndTakeOverValues) {
    EXPECT_EQ(denLabStateValues(0), (QStringList{"1", "", ""}));
    EXPECT_EQ(denLabStateValues(1), (QStringList{"", "1", ""}));
    EXPECT_EQ(denLabStateValues(2), (QStringList{"", "", "1"}));
    const QStringList takeOver = denLabTakeOverValues("TOK", "12", "1", "2", "mid", "1402/01/06");
    EXPECT_EQ(takeOver.size(), 18);
    EXPECT_EQ(takeOver.mid(0, 9), (QStringList{"TOK", "12", "1", "2", "machine_nm", "machine_ip", "mid",
                                               "1402/01/06", "1402/01/06"}));
    EXPECT_EQ(takeOver.mid(9), QStringList(9, QString()));
}

// The date shape needs four, two and two digits separated by "/" or "\". Tab 0 is visible even
// with an empty caption; other tabs need a non-empty one.
TEST(DenLabRules, SearchesAndTabs) {
    EXPECT_TRUE(denLabLooksLikeDate("1402/01/05"));
    EXPECT_TRUE(denLabLooksLikeDate("1402\\01\\05"));
    EXPECT_FALSE(denLabLooksLikeDate("1402/01/5"));
    EXPECT_FALSE(denLabLooksLikeDate("Ali Rezaei"));
    EXPECT_TRUE(denLabServiceFilter("  ").isEmpty());
    EXPECT_FALSE(denLabServiceFilter("crown").isEmpty());
    EXPECT_TRUE(denLabTabVisible(0, ""));
    EXPECT_FALSE(denLabTabVisible(3, ""));
    EXPECT_TRUE(denLabTabVisible(3, "tab"));
    EXPECT_EQ(denLabTemplate(2), "den_lab_f_2.fr3");
}

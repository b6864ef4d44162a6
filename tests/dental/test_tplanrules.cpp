/*
 * Checks the pure treatment-plan rules without a window: how items are written into the save text,
 * how header values are ordered for saving, which descriptions are allowed, how tariff requests
 * are built and tariffs turned into amounts, how shares are recomputed, how services are filtered
 * and how flags are read. Tables are built in memory: itemTable adds every item field and appends
 * one posted row per entry, and tariffTable builds a one-row tariff.
 */
#include "core/data/dataset.h"
#include "dental/internal/tplanrules.h"
#include "tests/dental/dentalfixture.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::DentalTest;

namespace {

// An item list with the given values (column name, text) per row.
void itemTable(DataSet& t, const QList<QList<std::pair<const char*, const char*>>>& rows) {
    // Every item field is added so any value not given is written as empty text.
    for (const QString& field : tplanItemFields())
        t.addField(field);
    t.open();
    for (const auto& row : rows) {
        t.append();
        for (const auto& [field, value] : row)
            t.fieldByName(QString::fromLatin1(field)).setAsString(QString::fromUtf8(value));
        // Each row is posted so it becomes part of the table the rules read.
        t.post();
    }
}

void tariffTable(DataSet& t, const QStringList& fields, const QStringList& values) {
    DentalTest::fill(t, fields, {values});
}

} // namespace

TEST(TplanRules, TheItemTextWritesFortyOneValuesPerItem) {
    DataSet none;
    itemTable(none, {});
    // No items give an empty text, not a lone terminator.
    EXPECT_EQ(Build_tplan_Items_Text(none), QString());

    DataSet one;
    itemTable(one, {{{"vo", "1"},
                     {"cs", "12"},
                     {"onum", "2.5"},
                     {"a_price", "1500000"},
                     {"done", "True"},
                     {"LNUM", "6ç"},
                     {"confir", "True"},
                     {"confir_date", "1402/01/01"},
                     {"sendr", "True"},
                     {"_ur", "1"}}});
    const QString record = Build_tplan_Items_Text(one);
    const QStringList parts = record.split('~');
    // 41 values followed by the terminator &, so splitting on ~ gives 42 parts.
    ASSERT_EQ(parts.size(), 42);
    EXPECT_EQ(parts.last(), "&");
    EXPECT_EQ(parts.at(2), "1");       // vo
    EXPECT_EQ(parts.at(6), "12");      // cs
    EXPECT_EQ(parts.at(7), "2.5");     // onum at 8
    EXPECT_EQ(parts.at(8), "1500000"); // a_price at 9
    EXPECT_EQ(parts.at(9), "");        // an empty amount stays empty
    // The _ur value 1 is written as 0 because only true words count as flags; the done value True
    // is written as -1.
    EXPECT_EQ(parts.at(29), "0");      // "1" is no flag
    EXPECT_EQ(parts.at(33), "-1");     // done at 34
    EXPECT_EQ(parts.at(35), "6ç");     // LNUM at 36
    EXPECT_FALSE(record.contains("1402/01/01")); // the confirmed and sent marks are not written

    DataSet two;
    itemTable(two, {{{"vo", "1"}}, {{"vo", "2"}, {"descr", "O'Neil"}}});
    const QString both = Build_tplan_Items_Text(two);
    // Each record ends in ~&, and records follow each other directly, so the join shows as ~&~; a
    // quote in text is written as it is.
    EXPECT_EQ(both.count("~&"), 2);
    EXPECT_TRUE(both.contains("~&~")); // records joined by "~"
    EXPECT_TRUE(both.endsWith("O'Neil~&"));

    const TplanHeader header{"0", "77", "Ali", "1402/01/06", "", "12", "0", "0", "0", "0", "0", ""};
    // The person's name and one empty header value are left out, the date moves before the person,
    // and the item text is trimmed of spaces but keeps its ~&.
    EXPECT_EQ(Build_tplan_Save_Param(header, "  x~&  "),
              (QStringList{"0", "1402/01/06", "77", "12", "0", "0", "0", "0", "0", "", "x~&"}));
    // Descriptions containing either separator, ~ or &, are refused.
    EXPECT_FALSE(tplanDescriptionAllowed("a~b"));
    EXPECT_FALSE(tplanDescriptionAllowed("a&b"));
    EXPECT_TRUE(tplanDescriptionAllowed("crown, front"));
}

// The seven arguments are spread over twelve values with zeros filled in; the last argument lands
// in the ninth.
TEST(TplanRules, PricingMultipliesTheUnitTariffWithTiesToEven) {
    EXPECT_EQ(tplanTariffParam("1402/01/06", "77", "12", "2", "21", "12", "1"),
              (QStringList{"1402/01/06", "77", "12", "2", "21", "12", "0", "0", "1", "0", "0", "0"}));
    const QStringList fields = {"a_cost", "a_insura", "a_person", "cost"};
    struct Case {
        const char* unit;
        double count;
        const char* cost;
    };
    // 0.0001 × 0.5 = 0.00005 ties between 0 and 0.0001 and goes to 0; 0.0001 × 1.5 = 0.00015 goes
    // to 0.0002; 150000 × 2 is exact.
    for (const Case& c : {Case{"0.0001", 0.5, "0"}, Case{"0.0001", 1.5, "0.0002"}, Case{"150000", 2, "300000"}}) {
        DataSet tariff;
        tariffTable(tariff, fields, {c.unit, "0", c.unit, c.unit});
        const auto amounts = Price_Item_From_Tariff(tariff, c.count);
        ASSERT_TRUE(amounts) << c.unit;
        // a_price keeps the unit amount while a_cost and cost are multiplied; no payment field is
        // added.
        EXPECT_EQ(amounts->value("a_price").toText(), c.unit);
        EXPECT_EQ(amounts->value("a_cost").toText(), c.cost) << c.unit << " x " << c.count;
        EXPECT_EQ(amounts->value("cost").toText(), c.cost);
        EXPECT_FALSE(amounts->contains("payment"));
    }
    DataSet status;
    DentalTest::fill(status, {"s_result", "s_message", "s_param"}, {{"0", "no tariff", ""}});
    // A status row, a negative unit amount or an empty table yields no amounts.
    EXPECT_FALSE(Price_Item_From_Tariff(status, 2));
    DataSet negative;
    tariffTable(negative, fields, {"-5", "0", "0", "0"});
    EXPECT_FALSE(Price_Item_From_Tariff(negative, 2));
    DataSet empty;
    EXPECT_FALSE(Price_Item_From_Tariff(empty, 2));
}

TEST(TplanRules, RecalcTakesTheSharesFromTheTariffAmount) {
    ItemAmounts a{{"a_price", Money::fromWhole(1000)}, {"a_insura", Money::fromWhole(2000)}};
    // a_cost = 1000 × 3 = 3000, and a_person and cost take what insurance leaves: 3000 − 2000 =
    // 1000.
    Recalc_Item_Amounts(a, 3);
    EXPECT_EQ(a.value("a_cost"), Money::fromWhole(3000));
    EXPECT_EQ(a.value("a_person"), Money::fromWhole(1000));
    EXPECT_EQ(a.value("cost"), Money::fromWhole(1000));
    const std::pair<const char*, int> shares[] = {{"a_insura1", 100}, {"a_insura2", 50}, {"a_discount", 20},
                                                  {"a_discount1", 10}, {"a_discount2", 5}, {"a_differ", 30},
                                                  {"a_tax", 40},      {"a_round", 5},     {"a_expert", 999}};
    for (const auto& [field, value] : shares)
        a.insert(QLatin1String(field), Money::fromWhole(value));
    Recalc_Item_Amounts(a, 3);
    // 1000 − 100 − 50 − 20 − 10 − 5 + 30 + 40 + 5 = 890: the further insurers and discounts reduce
    // it, difference, tax and rounding add to it, and a_expert plays no part.
    EXPECT_EQ(a.value("cost"), Money::fromWhole(890));
}

TEST(TplanRules, ServiceSearchByCodeOrByWords) {
    DataSet services;
    DentalTest::fill(services, {"cs", "ns"},
                     {{"12", "gold crown front"}, {"112", "filling"}, {"7", "gold crown back"}, {"8", "crown front"}});
    struct Case {
        const char* typed;
        QStringList codes;
    };
    // Digits match codes containing them (12 finds 12 and 112); words must all appear in the name,
    // so gold crown front finds only 12; blank text gives an empty filter and every row.
    for (const Case& c : {Case{"12", {"12", "112"}}, Case{"gold crown front", {"12"}}, Case{"crown", {"12", "7", "8"}},
                          Case{"  ", {"12", "112", "7", "8"}}}) {
        const Filter f = tplanServiceFilter(QString::fromUtf8(c.typed));
        services.setFilter(f);
        // Filtering is switched off for an empty filter, so all rows show.
        services.setFiltered(!f.isEmpty());
        QStringList codes;
        for (int row = 0; row < services.recordCount(); ++row)
            codes << services.valueAt(row, 0);
        EXPECT_EQ(codes, c.codes) << c.typed;
    }
    EXPECT_EQ(tplanMark(5341).question, QStringLiteral("  انجام رکورد   \n\r\n\r"));
    EXPECT_EQ(tplanTemplate("5351"), "_tplan_f_5351_.fr3");
    // Flags are true words in any letter case; 1 and empty text are false.
    EXPECT_TRUE(tplanFlag("true"));
    EXPECT_TRUE(tplanFlag("Yes"));
    EXPECT_FALSE(tplanFlag("1"));
    EXPECT_FALSE(tplanFlag(""));
}

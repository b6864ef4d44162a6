/*
 * Unit tests for the header-and-items rules of the reception forms, run on bare DataSet tables
 * with no window. They cover how the search box classifies text, pricing a line from a tariff
 * answer, the money rule, the insurance ceiling, percentage discounts, the ordered value lists
 * sent to the server, the invoice sum and the expert filter. Tables come from Buffers, which gives
 * header and items the columns the rules read, or from row, which adds any missing text column and
 * posts one record. No test shares state with another; each builds its own tables.
 */
#include "core/base/money.h"
#include "core/data/dataset.h"
#include "receptionforms/internal/headeritemsrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A one-row table of text columns, in edit.
void row(DataSet& t, const QList<std::pair<QString, QString>>& values) {
    // Only absent columns are added, so a second call on the same table keeps its columns and
    // appends another record under them.
    for (const auto& [name, value] : values)
        if (!t.hasField(name))
            t.addField(name);
    // Opened on the first call only; later calls append to the table that is already open.
    if (!t.isActive())
        t.open();
    t.append();
    for (const auto& [name, value] : values)
        t.fieldByName(name).setAsString(value);
    t.post();
}

struct Buffers {
    DataSet header;
    DataSet items;
    Buffers() {
        // The rules read these columns by name, so both buffers get them before they are opened.
        addHdrItmHeaderFields(header);
        addHdrItmItemFields(items);
        header.open();
        items.open();
    }
};

} // namespace

TEST(HeaderItemsRules, TheSearchBoxTellsADateFromAKey) {
    const struct {
        const char* text;
        HdrSearchKind kind;
    } cases[] = {{"1234567890", HdrSearchKind::Date}, {"1402/05/10", HdrSearchKind::Date},
                 {"abcdefghij", HdrSearchKind::Date}, {"512", HdrSearchKind::Key},
                 {"-7", HdrSearchKind::Key},          {"ab", HdrSearchKind::Nothing},
                 {"", HdrSearchKind::Nothing},        {"99999999999", HdrSearchKind::Nothing},
                 {"12.5", HdrSearchKind::Nothing}};
    // Any ten-character text counts as a date, even letters. A whole number, a minus sign allowed,
    // counts as a key. Eleven digits, a decimal or a two-letter text is neither.
    for (const auto& c : cases)
        EXPECT_EQ(classifyHdrSearch(QString::fromLatin1(c.text)), c.kind) << c.text;
}

TEST(HeaderItemsRules, TheTariffMultipliesEveryAmountByTheCountAndReadsTheCeiling) {
    Buffers b;
    b.items.append();
    b.items.fieldByName(u"a_discount2").setAsString(QStringLiteral("40"));
    DataSet answer;
    row(answer, {{"a_cost", "150"},
                 {"a_insura", "105"},
                 {"a_person", "45"},
                 {"a_tax", "7.5"},
                 {"cost", "44"},
                 {"a_discount", "0.00025"},
                 {"insura_ceiling", "True"},
                 {"remain_insura_ceiling", "1,500"}});
    // With a count of 2 every amount of the answer doubles: 150 gives 300, 105 gives 210, 7.5
    // gives 15 and 44 gives 88. The typed a_discount2 of 40 is reset to 0. "True" turns the
    // ceiling on, and "1,500" is read past its thousands separator as 1500.
    const ItemCeiling c = priceItemFromTariff(b.items, answer, 2);
    EXPECT_EQ(b.items.value(u"a_cost"), QStringLiteral("300"));
    EXPECT_EQ(b.items.value(u"a_insura"), QStringLiteral("210"));
    EXPECT_EQ(b.items.value(u"a_tax"), QStringLiteral("15"));
    EXPECT_EQ(b.items.value(u"a_discount2"), QStringLiteral("0"));
    // The server's cost times the count, not what the money rule would make of it.
    EXPECT_EQ(b.items.value(u"cost"), QStringLiteral("88"));
    EXPECT_EQ(b.items.value(u"a_discount"), QStringLiteral("0.0006"));
    EXPECT_TRUE(c.on);
    EXPECT_EQ(c.remain, Money::fromWhole(1500));
}

TEST(HeaderItemsRules, TheMoneyRuleLeavesTheTaxOut) {
    Buffers b;
    b.items.append();
    for (const auto& [f, v] : QList<std::pair<const char*, const char*>>{{"a_cost", "1000"},
                                                                          {"a_insura", "600"},
                                                                          {"a_insura1", "100"},
                                                                          {"a_insura2", "50"},
                                                                          {"a_discount", "10"},
                                                                          {"a_discount1", "20"},
                                                                          {"a_discount2", "30"},
                                                                          {"a_differ", "5"},
                                                                          {"a_tax", "90"}})
        b.items.fieldByName(QString::fromLatin1(f)).setAsString(QString::fromLatin1(v));
    // The person share is a_cost less a_insura, 1000 − 600 = 400. Cost is that share less
    // a_insura1 and a_insura2 (150) and the three discounts (60), plus a_differ 5, which gives
    // 195. Counting the tax of 90 would have made 285.
    Calc_Itm_Money(b.items);
    EXPECT_EQ(b.items.value(u"a_person"), QStringLiteral("400"));
    EXPECT_EQ(b.items.value(u"cost"), QStringLiteral("195"));
}

TEST(HeaderItemsRules, TheCeilingCapsOnlyAnInsurerShareAboveTheRemainder) {
    Buffers b;
    b.items.append();
    b.items.fieldByName(u"a_insura").setAsString(QStringLiteral("650"));
    // The ceiling counts only when it is on and the insurer share is strictly above the remainder:
    // 650 against 500 exceeds it, and 650 against 650 does not.
    EXPECT_TRUE(ceilingExceeded({true, Money::fromWhole(500)}, b.items));
    EXPECT_FALSE(ceilingExceeded({false, Money::fromWhole(500)}, b.items));
    EXPECT_FALSE(ceilingExceeded({true, Money::fromWhole(650)}, b.items));
    // The message is the caption, then "\n\r", then the remainder grouped by thousands.
    EXPECT_EQ(ceilingMessage(QStringLiteral("Insurance restrictions"), Money::fromWhole(1500000)),
              QStringLiteral("Insurance restrictions\n\r1,500,000"));
}

TEST(HeaderItemsRules, APercentageBoxTakesOnlyAWholeNumberOfACost) {
    const struct {
        const char* typed;
        const char* cost;
        std::optional<Money> discount;
    } cases[] = {{"10", "250", Money::fromWhole(25)},
                 {" 10 ", "250", Money::fromWhole(25)},
                 {"10.5", "250", std::nullopt},
                 {"", "250", std::nullopt},
                 {"10", "0", std::nullopt}};
    // 10 percent of 250 gives 25, and spaces around the number are trimmed. A fraction, an empty
    // box or a zero cost gives no discount at all.
    for (const auto& c : cases)
        EXPECT_EQ(discountFromPercent(QString::fromLatin1(c.typed), Money::fromText(QString::fromLatin1(c.cost))),
                  c.discount)
            << c.typed;
}

TEST(HeaderItemsRules, TheChecksAndWritesLayTheValuesOutInTheirOrder) {
    Buffers b;
    row(b.header, {{"sdate", "1402/05/10"}, {"cp", "77"}, {"cp_expert", "7"}, {"c_insura", "2"},
                   {"c_insura_sub", "21"}, {"descr", "x"}, {"c_shift", "1"}, {"c_branch", "2"}});
    row(b.items, {{"cs", "5"}, {"onum", "1/5"}, {"a_cost", "1000/5"}, {"finished", "True"},
                  {"insura_send", ""}, {"a_discount2", "3"}, {"expert_perc", "30"}});

    // The value passed as "12" ends the header's check list.
    const QStringList hdrCheck = headerCheckValues(b.header, QStringLiteral("12"));
    ASSERT_EQ(hdrCheck.size(), 16);
    EXPECT_EQ(hdrCheck.first(), QStringLiteral("1402/05/10"));
    EXPECT_TRUE(hdrCheck[14].isEmpty());
    EXPECT_EQ(hdrCheck.last(), QStringLiteral("12"));

    // A fresh item's check list opens with an empty slot, then carries the header's person,
    // expert, insurer, sub-insurer and date before the service.
    const QStringList fresh = itemCheckValues(b.header, b.items, true, QStringLiteral("12"));
    ASSERT_EQ(fresh.size(), 43);
    EXPECT_TRUE(fresh[0].isEmpty());
    EXPECT_EQ(fresh.mid(1, 6), (QStringList{"77", "7", "2", "21", "1402/05/10", "5"}));
    EXPECT_EQ(fresh[8], QStringLiteral("1.5"));     // the count with "." as the decimal mark
    EXPECT_EQ(fresh[14], QStringLiteral("1000.5")); // a_cost
    EXPECT_EQ(fresh[32], QStringLiteral("-1"));     // finished
    EXPECT_EQ(fresh[34], QStringLiteral("0"));      // an empty flag
    EXPECT_FALSE(fresh.contains(QStringLiteral("3"))); // a_discount2 is not checked
    EXPECT_FALSE(fresh.contains(QStringLiteral("30"))); // nor the shares

    // For an item of a stored header the list is four values shorter. One more empty slot stands
    // in for the header's five values, so the service moves from index 6 to index 2.
    const QStringList stored = itemCheckValues(b.header, b.items, false, QStringLiteral("12"));
    ASSERT_EQ(stored.size(), 39);
    EXPECT_TRUE(stored[0].isEmpty()); // a new item of a stored header: its key travels empty
    EXPECT_TRUE(stored[1].isEmpty());
    EXPECT_EQ(stored[2], QStringLiteral("5"));

    // The header's write list begins with three empty slots before the date and person, and ends
    // with description, shift, branch and the passed "12".
    const QStringList hdrWrite = headerWriteValues(b.header, QStringLiteral("12"));
    ASSERT_EQ(hdrWrite.size(), 22);
    EXPECT_EQ(hdrWrite.mid(0, 5), (QStringList{"", "", "", "1402/05/10", "77"}));
    EXPECT_EQ(hdrWrite.mid(18, 4), (QStringList{"x", "1", "2", "12"}));

    // A new item's write list starts with the header id passed as "300". Unlike the check list, it
    // carries a_discount2 and expert_perc.
    const QStringList newItem = itemWriteValues(b.items, QStringLiteral("300"), QStringLiteral("12"));
    ASSERT_EQ(newItem.size(), 43);
    EXPECT_EQ(newItem[0], QStringLiteral("300"));
    EXPECT_EQ(newItem[16], QStringLiteral("3"));  // a_discount2 is written
    EXPECT_EQ(newItem[26], QStringLiteral("30")); // expert_perc
    EXPECT_EQ(newItem[32], QStringLiteral("-1"));

    b.items.edit();
    b.items.fieldByName(u"id_reception").setAsString(QStringLiteral("901"));
    b.items.post();
    // Once the item has its own id, that id is written first, ahead of the header id, which makes
    // 44 values.
    const QStringList storedItem = itemWriteValues(b.items, QStringLiteral("300"), QStringLiteral("12"));
    ASSERT_EQ(storedItem.size(), 44);
    EXPECT_EQ(storedItem.mid(0, 3), (QStringList{"901", "300", "5"}));
}

TEST(HeaderItemsRules, TheInvoiceSumWalksToTheLastItem) {
    Buffers b;
    row(b.items, {{"cost", "1000"}, {"payment", "200"}});
    row(b.items, {{"cost", "2500.5"}, {"payment", ""}});
    row(b.items, {{"cost", "0"}, {"payment", "300"}});
    b.items.first();
    // The sum walks from the current record to the end, so the cursor is put on the first record
    // beforehand. An empty payment counts as 0: cost is 1000 + 2500.5 + 0 = 3500.5 and payment is
    // 200 + 0 + 300 = 500.
    const ItemSums s = Sum_Itm_Cost_Payment(b.items);
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.cost, Money::fromText(QStringLiteral("3500.5")));
    EXPECT_EQ(s.payment, Money::fromWhole(500));
    // The walk leaves the cursor on the last record, the third.
    EXPECT_EQ(b.items.recNo(), 3);
    // Amounts are grouped with "," and each part is separated by "\n\r".
    EXPECT_EQ(sumThisFactorMessage(s),
              QStringLiteral(" سرجمع این فاکتور \n\r\n\r قابل پرداخت \n\r3,500.5\n\r\n\r پرداختی \n\r500\n\r\n\r"));
    DataSet closed;
    // A table that was never opened sums to zero rows.
    EXPECT_EQ(Sum_Itm_Cost_Payment(closed).rows, 0);
}

TEST(HeaderItemsRules, TheExpertSearchFiltersByOrderOrCodeForANumberAndByNameOtherwise) {
    DataSet experts;
    for (const char* f : {"cp", "vo", "code_expert", "name_expert"})
        experts.addField(QLatin1String(f));
    experts.open();
    experts.appendRecord({"7", "12", "3", "Dr Karimi"});
    experts.appendRecord({"8", "2", "12", "Dr Amini"});
    experts.appendRecord({"9", "3", "4", "Dr 12 Rad"});
    // An empty search gives no filter at all.
    EXPECT_FALSE(expertSearchFilter(QString(), true));
    // "12" matches one expert by vo and another by code_expert. The third, whose name holds "12",
    // is not matched, so two remain.
    experts.setFilter(*expertSearchFilter(QStringLiteral("12"), true));
    experts.setFiltered(true);
    EXPECT_EQ(experts.recordCount(), 2);
    // Text that is not a number filters on the name, which leaves the single expert with cp 8.
    experts.setFilter(*expertSearchFilter(QStringLiteral("Amin"), true));
    EXPECT_EQ(experts.recordCount(), 1);
    EXPECT_EQ(experts.value(u"cp"), QStringLiteral("8"));
}

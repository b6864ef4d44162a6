/*
 * Checks priceRow, which multiplies a unit tariff by a quantity and, for the own insurer with
 * percentages on, splits the total by the franchise percent. It also checks the helpers that
 * recompute a row's payable, parse the percent, franchise and quantity boxes, build the tariff
 * request text and read the tariff answer. Amounts are Money values parsed from text, and halves
 * at the fourth decimal go to the even digit, which several cases trace. The last test carries
 * RowAmounts from an editor table and back into it.
 */
#include "reception/internal/receptionpricing.h"

#include "core/session/session.h"
#include "tests/reception/receptiondatasets.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

Money m(const char* text) {
    return Money::fromText(QString::fromLatin1(text));
}

// Sets the four headline amounts as given rather than derived, and fixed percents of 30 and 40, so
// each test can check that percents are copied unchanged.
UnitTariff unit(const char* a_cost, const char* a_insura, const char* a_person, const char* cost) {
    UnitTariff t;
    t.amounts.a_cost = m(a_cost);
    t.amounts.a_insura = m(a_insura);
    t.amounts.a_person = m(a_person);
    t.amounts.cost = m(cost);
    t.percents.insura_p_person = 30;
    t.percents.expert_perc = 40;
    return t;
}

} // namespace

TEST(ReceptionPricing, TariffTimesQuantityWithFranchiseSplit) {
    struct Case {
        const char* name;
        UnitTariff tariff;
        double quantity;
        PricingContext context;
        bool amountsSet;
        const char *a_cost, *a_insura, *a_person, *cost;
    };
    // The split needs ownInsurer, usePercentage and a franchise percent not below zero; each
    // variant below turns one of these off.
    PricingContext plain;
    PricingContext own;
    own.ownInsurer = true;
    own.usePercentage = true;
    own.franchisePercent = 10;
    PricingContext ownNoPercentage = own;
    ownNoPercentage.usePercentage = false;
    PricingContext otherInsurer = own;
    otherInsurer.ownInsurer = false;
    PricingContext negativePercent = own;
    negativePercent.franchisePercent = -1;
    PricingContext ownHalf = own;
    ownHalf.franchisePercent = 50;

    // With a 10 per cent franchise, the 200,000 total splits as 180,000 to the insurer and 20,000
    // to the person, and the 20,000 also becomes the payable. Without a split, every amount is
    // simply doubled.
    const Case cases[] = {
        {"quantity 2", unit("100000", "70000", "30000", "30000"), 2, plain, true, "200000", "140000", "60000",
         "60000"},
        {"own insurer splits by the franchise", unit("100000", "70000", "30000", "30000"), 2, own, true,
         "200000", "180000", "20000", "20000"},
        {"no split without the use-percentage flag", unit("100000", "70000", "30000", "30000"), 2,
         ownNoPercentage, true, "200000", "140000", "60000", "60000"},
        {"no split for another insurer", unit("100000", "70000", "30000", "30000"), 2, otherInsurer, true,
         "200000", "140000", "60000", "60000"},
        {"no split below 0 per cent", unit("100000", "70000", "30000", "30000"), 2, negativePercent, true,
         "200000", "140000", "60000", "60000"},
        // 0.0001 × 1.5 = 0.00015 → 0.0002 and 0.0003 × 1.5 = 0.00045 → 0.0004: halves go to the even digit.
        {"quantity 1.5 rounds half to even", unit("100000.0001", "100000.0003", "0", "0.0005"), 1.5, plain,
         true, "150000.0002", "150000.0004", "0", "0.0008"},
        // The split of 0.0005 at 50%: 0.00025 → 0.0002; the person's share is then what the insurer leaves.
        {"the split rounds half to even", unit("0.0005", "0", "0", "0"), 1, ownHalf, true, "0.0005", "0.0002",
         "0.0003", "0.0003"},
        {"a negative a_cost keeps the amounts", unit("-1", "70000", "30000", "30000"), 2, own, false, "5", "4",
         "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The current amounts come back only when the tariff's a_cost is negative. Otherwise they
        // are replaced by the tariff's amounts.
        RowAmounts current;
        current.a_cost = m("5");
        current.a_insura = m("4");
        current.a_person = m("1");
        current.cost = m("1");
        current.a_discount2 = m("500");
        const PricedRow p = priceRow(c.tariff, c.quantity, current, c.context);
        EXPECT_EQ(p.percents, c.tariff.percents); // always copied
        EXPECT_EQ(p.amountsSet, c.amountsSet);
        EXPECT_EQ(p.amounts.a_cost, m(c.a_cost));
        EXPECT_EQ(p.amounts.a_insura, m(c.a_insura));
        EXPECT_EQ(p.amounts.a_person, m(c.a_person));
        EXPECT_EQ(p.amounts.cost, m(c.cost));
        // When the tariff sets the amounts, a_discount2 becomes zero because the tariff carries
        // none; when the current amounts are kept, it stays at 500.
        EXPECT_EQ(p.amounts.a_discount2, c.amountsSet ? Money() : m("500"));
        EXPECT_FALSE(p.capped);
        EXPECT_FALSE(p.boxText.has_value());
    }
}

TEST(ReceptionPricing, EveryAmountIsMultipliedAndTheAnswersCostStandsUntilARecompute) {
    // Each amount is a different number, so a missed or misplaced multiply by 3 would show.
    UnitTariff t = unit("1000", "600", "400", "333");
    t.amounts.a_insura1 = m("10");
    t.amounts.a_insura2 = m("20");
    t.amounts.a_discount = m("30");
    t.amounts.a_discount1 = m("40");
    t.amounts.a_differ = m("50");
    t.amounts.a_tax = m("60");
    t.amounts.a_expert = m("70");
    t.amounts.a_lab = m("80");
    t.amounts.a_help = m("90");
    t.amounts.a_round = m("5");
    RowAmounts current;
    current.payment = m("123");
    const PricedRow p = priceRow(t, 3, current, PricingContext{});
    const RowAmounts& r = p.amounts;
    EXPECT_EQ(r.a_insura1, m("30"));
    EXPECT_EQ(r.a_insura2, m("60"));
    EXPECT_EQ(r.a_discount, m("90"));
    EXPECT_EQ(r.a_discount1, m("120"));
    EXPECT_EQ(r.a_differ, m("150"));
    EXPECT_EQ(r.a_tax, m("180"));
    EXPECT_EQ(r.a_expert, m("210"));
    EXPECT_EQ(r.a_lab, m("240"));
    EXPECT_EQ(r.a_help, m("270"));
    EXPECT_EQ(r.a_round, m("15"));
    EXPECT_EQ(r.cost, m("999"));     // the answer's cost × 3, not recomputed without a split
    EXPECT_EQ(r.payment, m("123")); // no price touches what was paid
}

TEST(ReceptionPricing, PayableRecompute) {
    RowAmounts r;
    r.a_cost = m("200000");
    r.a_insura = m("100000");
    r.a_insura1 = m("10000");
    r.a_insura2 = m("5000");
    r.a_discount = m("1000");
    r.a_discount1 = m("2000");
    r.a_discount2 = m("3000");
    r.a_differ = m("400");
    r.a_tax = m("500");
    r.a_round = m("-100");
    r.a_expert = m("7777");
    r.a_lab = m("8888");
    r.a_help = m("9999");
    r.payment = m("50000");
    // The payable is a_person less a_insura1, a_insura2 and the three discounts, plus a_differ,
    // a_tax and a_round: 100,000 − 15,000 − 6,000 + 400 + 500 − 100. The expert, lab and help
    // amounts and the payment do not enter it.
    recomputeRowPayable(r);
    EXPECT_EQ(r.a_person, m("100000")); // the second and third insurers do not lower the person's share
    EXPECT_EQ(r.cost, m("79800"));
}

TEST(ReceptionPricing, PercentageAndFranchiseBoxes) {
    // The percent text is trimmed and must be a whole number, so 10 per cent of 60,000 is 6,000. A
    // fraction or empty text gives nullopt.
    EXPECT_EQ(percentBoxAmount(QStringLiteral("10"), m("60000")), m("6000"));
    EXPECT_EQ(percentBoxAmount(QStringLiteral(" 10 "), m("60000")), m("6000"));
    EXPECT_EQ(percentBoxAmount(QStringLiteral("12.5"), m("60000")), std::nullopt);
    EXPECT_EQ(percentBoxAmount(QString(), m("60000")), std::nullopt);
    // 0.0005 × 50% = 0.00025: half to even.
    EXPECT_EQ(percentBoxAmount(QStringLiteral("50"), m("0.0005")), m("0.0002"));

    // A 20 per cent franchise of 200,000 gives the person 40,000 and the insurer the remaining
    // 160,000; text that is not a number gives no split.
    const auto split = franchiseBoxSplit(QStringLiteral("20"), m("200000"));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->a_person, m("40000"));
    EXPECT_EQ(split->a_insura, m("160000"));
    EXPECT_FALSE(franchiseBoxSplit(QStringLiteral("abc"), m("200000")));
}

TEST(ReceptionPricing, QuantityText) {
    EXPECT_EQ(rowQuantity(QStringLiteral(" 2 ")), 2.0);
    EXPECT_EQ(rowQuantity(QStringLiteral("1.5")), 1.5);
    // A slash is read as a decimal point, so "1/5" is one and a half, not a fraction.
    EXPECT_EQ(rowQuantity(QStringLiteral("1/5")), 1.5);
    EXPECT_EQ(rowQuantity(QString()), std::nullopt);
    EXPECT_EQ(rowQuantity(QStringLiteral("x")), std::nullopt);
}

TEST(ReceptionPricing, TariffRequestAndAnswer) {
    LoginSession s;
    s.userCode = 12;
    auto header = tableOf(receptionHeaderFields());
    addRow(*header, {{"id_hdr", "120"}, {"sdate", "1403/01/15"}, {"cp", "7"}, {"cp_expert", "31"},
                     {"cp_technician", "32"}});
    auto editor = tableOf(receptionRowFields());
    addRow(*editor, {{"id_reception", "0"}, {"c_insura", "3"}, {"c_insura_sub", "4"}, {"cp_den_lab", "5"},
                     {"c_kind", "6"}});
    // The quoted order is: date, person, the number passed in, insurer, sub-insurer, cp_expert,
    // cp_technician, cp_den_lab, c_kind, user code, header id, row id, then the trailing text.
    EXPECT_EQ(tariffParam(*header, *editor, 1001, QStringLiteral("0,&"), s),
              "'1403/01/15','7','1001','3','4','31','32','5','6','12','120','0','0,&'");

    // The answer's last record is read; a bare status row is no tariff.
    DataSet answer;
    for (const char* f : {"a_cost", "a_insura", "a_person", "cost", "insura_p_person", "a_discount2"})
        answer.addField(QString::fromLatin1(f));
    answer.open();
    answer.appendRecord({"1", "1", "0", "0", "0", "9"});
    answer.appendRecord({"100,000", "70000", "30000", "30000", "12.5", "9"});
    // The first record is passed over in favour of the last one. The comma in "100,000" is
    // accepted, and a_discount2 reads as zero although the answer gives 9.
    const auto t = unitTariffFromAnswer(answer);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->amounts.a_cost, m("100000"));
    EXPECT_EQ(t->amounts.a_discount2, Money());
    EXPECT_EQ(t->percents.insura_p_person, 12.5);

    DataSet status;
    for (const char* f : {"s_result", "s_message", "s_param"})
        status.addField(QString::fromLatin1(f));
    status.open();
    status.appendRecord({"0", "no tariff", ""});
    // A status answer gives no tariff, and neither does a set that was never opened.
    EXPECT_FALSE(unitTariffFromAnswer(status));
    DataSet closed;
    EXPECT_FALSE(unitTariffFromAnswer(closed));
}

TEST(ReceptionPricing, RowAmountsRoundTripThroughTheEditor) {
    auto editor = tableOf(receptionRowFields());
    addRow(*editor, {{"a_cost", "1/5"}, {"payment", "77"}});
    // The editor's "1/5" is read as 1.5, the same way rowQuantity reads it.
    RowAmounts r = rowAmountsOf(*editor);
    EXPECT_EQ(r.a_cost, m("1.5"));
    r.a_cost = m("200000");
    r.cost = m("60000");
    r.payment = m("1");
    editor->edit();
    // The write sits between edit() and post(). payment, set to 1 in r, still reads 77 afterwards,
    // so writeRowAmounts leaves that field as it was.
    writeRowAmounts(*editor, r);
    editor->post();
    EXPECT_EQ(editor->value(u"a_cost"), "200000");
    EXPECT_EQ(editor->value(u"cost"), "60000");
    EXPECT_EQ(editor->value(u"payment"), "77");
}

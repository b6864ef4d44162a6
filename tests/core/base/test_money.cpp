/*
 * Checks Money, a fixed-point amount held as a signed 64-bit count of ten-thousandths, through its
 * text parser, its formatter, its arithmetic and its products with a double factor. Each test
 * builds amounts from raw units or from text through the two local helpers, then compares the
 * resulting units or text against a table of cases. Parse failures are expected as
 * ConversionError, while overflow in arithmetic and products is expected as Error. Rounding is
 * half away from zero, except in timesHalfEven and percentOfHalfEven, which round a half to the
 * even neighbour.
 */
#include "core/base/errors.h"
#include "core/base/money.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kv;

namespace {
// Passes raw units through unchanged, so units(15000) is the amount 1.5.
Money units(qint64 u) {
    return Money::fromUnits(u);
}
// Decodes the literal as UTF-8 before parsing, so the non-ASCII digits among the garbage cases
// reach the parser as real characters.
Money text(const char* t) {
    return Money::fromText(QString::fromUtf8(t));
}
} // namespace

TEST(Money, ParsesPlainAndGroupedTexts) {
    struct Case {
        const char* text;
        qint64 units;
    };
    // Each unit is one ten-thousandth, so "1,234.5" gives 1234.5 × 10000 = 12345000. Blank or
    // space-only text parses as zero, and commas only separate thousands before the point. The
    // last two rows reach exactly the qint64 limits.
    const Case cases[] = {
        {"1234", 12340000},
        {"-12.5", -125000},
        {"1,234.5", 12345000},
        {"1,234,567", 12345670000},
        {"  7 ", 70000},
        {"", 0},
        {"   ", 0},
        {"+3", 30000},
        {".5", 5000},
        {"5.", 50000},
        {"0.0001", 1},
        {"-0", 0},
        {"922337203685477.5807", std::numeric_limits<qint64>::max()},
        {"-922337203685477.5808", std::numeric_limits<qint64>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(c.text).units(), c.units);
    }
}

// The fifth decimal decides the result: "1.23456" becomes 12346 units, "0.000049999" stays 0, and
// "9.99995" carries into 100000 units. Negative amounts mirror positive ones.
TEST(Money, MoreThanFourDecimalsRoundHalfAwayFromZero) {
    struct Case {
        const char* text;
        qint64 units;
    };
    const Case cases[] = {
        {"0.00005", 1},       {"0.000049999", 0},    {"-0.00005", -1},    {"1.23456", 12346},
        {"-1.23455", -12346}, {"1.23454999", 12345}, {"9.99995", 100000}, {"-9.99995", -100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(c.text).units(), c.units);
    }
}

TEST(Money, GarbageRaisesAConversionError) {
    // "922337203685477.5808" is one unit past qint64 max and fails, although the same digits with
    // a minus are the minimum. Inner spaces, exponents, stray or doubled signs and commas after
    // the point are all rejected.
    for (const char* bad :
         {"abc", "12a", "1.2.3", "-", ".", "+", "--1", "1e5", "1 234", "1,,234", ",123", "123,", "1,234.5,6",
          "12.3,4", "۱۲", "922337203685477.5808", "99999999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(text(bad), ConversionError);
    }
}

TEST(Money, TextWithoutTrailingZerosOrWithFixedDecimals) {
    struct Case {
        qint64 units;
        const char* plain;
        const char* two;
        const char* none;
    };
    // The plain text drops trailing zeros, while two and zero decimals round half away from zero.
    // For example, 12350 units is 1.235, which gives 1.24 at two decimals and 1 at none. A
    // negative amount that rounds to zero prints without a minus: -40 units gives "0.00".
    const Case cases[] = {
        {125000, "12.5", "12.50", "13"},
        {120000, "12", "12.00", "12"},
        {-500, "-0.05", "-0.05", "0"},
        {-40, "-0.004", "0.00", "0"},
        {0, "0", "0.00", "0"},
        {12345, "1.2345", "1.23", "1"},
        {12350, "1.235", "1.24", "1"},
        {-12350, "-1.235", "-1.24", "-1"},
        {-25000, "-2.5", "-2.50", "-3"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808", "-922337203685477.58",
         "-922337203685478"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(units(c.units).toText(), QString::fromLatin1(c.plain));
        EXPECT_EQ(units(c.units).toText(2), QString::fromLatin1(c.two));
        EXPECT_EQ(units(c.units).toText(0), QString::fromLatin1(c.none));
    }
    // Asking for more decimals than are stored pads with zeros rather than failing.
    EXPECT_EQ(units(15000).toText(4), QStringLiteral("1.5000"));
    EXPECT_EQ(units(15000).toText(6), QStringLiteral("1.500000"));
    // Plain text must parse back to the same units, up to and including qint64 max.
    for (qint64 u :
         {qint64(0), qint64(1), qint64(-123456789), qint64(10000), std::numeric_limits<qint64>::max()})
        EXPECT_EQ(Money::fromText(units(u).toText()).units(), u);
}

TEST(Money, AdditionSubtractionAndComparison) {
    // Counting in decimal units avoids binary drift, so 0.1 + 0.2 is exactly 3000 units and ten
    // additions of 0.1 reach exactly 1.
    EXPECT_EQ((text("0.1") + text("0.2")).units(), 3000);
    EXPECT_EQ(text("0.3"), text("0.1") + text("0.2"));
    EXPECT_EQ((text("10") - text("12.5")).toText(), QStringLiteral("-2.5"));
    EXPECT_EQ((-text("3")).toText(), QStringLiteral("-3"));
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += text("0.1");
    EXPECT_EQ(sum, Money::fromWhole(1));
    sum -= text("1");
    EXPECT_EQ(sum, Money());
    EXPECT_LT(text("-1"), text("0"));
    EXPECT_GT(text("1,000"), text("999.9999"));
    EXPECT_DOUBLE_EQ(text("1.25").toDouble(), 1.25);

    // At the qint64 limits, addition, subtraction and negation raise rather than wrap. Negating
    // the minimum fails because +922337203685477.5808 cannot be held.
    const Money max = units(std::numeric_limits<qint64>::max());
    const Money min = units(std::numeric_limits<qint64>::min());
    EXPECT_THROW(max + units(1), Error);
    EXPECT_THROW(min - units(1), Error);
    EXPECT_THROW(-min, Error);
}

TEST(Money, ProductsTakeTheFactorAsWrittenAndRoundHalfAwayFromZero) {
    struct Case {
        qint64 units;
        double factor;
        qint64 product;
    };
    // The factor is taken in its decimal form, so 50 units × 0.09 is 4.5 and rounds to 5. 30000 ×
    // (1.0 / 3.0) gives 10000 with no stray unit, and 1e-300 shrinks 7 units to 0.
    const Case cases[] = {
        {50, 0.09, 5}, // 4.5 units: nine hundredths exactly, not the binary 0.0899999…
        {-50, 0.09, -5},
        {1, 0.5, 1},
        {-1, 0.5, -1},
        {3, 0.5, 2},
        {10000000, 0.15, 1500000},
        {30000, 1.0 / 3.0, 10000},
        {12345, 2, 24690},
        {12345, -1.5, -18518}, // 18517.5 → away from zero
        {7, 1e-300, 0},
        {1, 1e15, 1000000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // Both operand orders must give the same product.
        EXPECT_EQ((units(c.units) * c.factor).units(), c.product);
        EXPECT_EQ((c.factor * units(c.units)).units(), c.product);
    }
    // percentOf divides by 100, so 1,000,000 × 9 / 100 = 90000. In the fourth call, 123.4567 is
    // 1234567 units, and × 0.125 gives 154320.875, which rounds to 154321, printed as 15.4321.
    EXPECT_EQ(text("1,000,000").percentOf(9).toText(), QStringLiteral("90000"));
    EXPECT_EQ(text("0.0050").percentOf(10).units(), 5);
    EXPECT_EQ(text("0.0005").percentOf(10).units(), 1);                              // 0.5 unit
    EXPECT_EQ(text("123.4567").percentOf(12.5).toText(), QStringLiteral("15.4321")); // 15.43208…
    // Products beyond qint64 and a NaN factor raise Error.
    EXPECT_THROW(units(std::numeric_limits<qint64>::max()) * 2.0, Error);
    EXPECT_THROW(units(1) * 1e30, Error);
    EXPECT_THROW(units(1) * std::numeric_limits<double>::quiet_NaN(), Error);
}

TEST(Money, HalfEvenProducts) {
    struct Case {
        qint64 units;
        double factor;
        qint64 product;
    };
    // Results that are not exactly halfway round the same way as operator*, so 3.3 gives 3 and 3.7
    // gives 4.
    const Case cases[] = {
        {1, 1.5, 2},   // 1.5 → 2
        {3, 1.5, 4},   // 4.5 → 4
        {5, 0.5, 2},   // 2.5 → 2
        {7, 0.5, 4},   // 3.5 → 4
        {-3, 1.5, -4}, // the same for a negative amount
        {10, 0.33, 3}, // 3.3 → 3: only halves differ from the other rounding
        {10, 0.37, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(units(c.units).timesHalfEven(c.factor).units(), c.product);
    }
    // Only the rounding differs here: 4.5 units goes to 4 through timesHalfEven and to 5 through
    // operator*.
    EXPECT_EQ(units(3).timesHalfEven(1.5).units() + 1, (units(3) * 1.5).units()); // away from zero: 5
    // "0.0005" is 5 units, and 50% of it is 2.5, which rounds to the even 2.
    EXPECT_EQ(text("0.0005").percentOfHalfEven(50).units(), 2);                  // 2.5 units
    EXPECT_EQ(text("1,000,000").percentOfHalfEven(9).toText(), QStringLiteral("90000"));
}

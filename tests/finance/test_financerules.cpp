/*
 * Checks the pure helper rules behind the finance forms, with no window involved. The tests cover
 * how typed amounts, whole numbers and balances are parsed, which texts count as a day, when a
 * hand-off may start, how flags are encoded, which grid rows get a colour, and when a schedule
 * request is complete. Each test calls one helper with literal inputs and compares the result.
 */
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "finance/internal/depositrules.h"
#include "finance/internal/financerules.h"
#include "finance/internal/instalmentrules.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kv;

TEST(FinanceRules, AmountsGoAsPlainNumbersWithAPoint) {
    struct Case {
        const char* typed;
        const char* sent;
    };
    // German uses the comma as its decimal mark, so these cases show that amountParam still treats
    // "1,250,000" as group marks and sends "1250000" under that locale.
    QLocale::setDefault(QLocale(QLocale::German));
    // Empty and non-numeric text come back unchanged, a minus sign is kept, and "12.50" loses its
    // trailing zero.
    for (const Case& c : {Case{"1,250,000", "1250000"}, Case{"1.5", "1.5"}, Case{" 80000 ", "80000"},
                          Case{"3000000000", "3000000000"}, Case{"", ""}, Case{"abc", "abc"},
                          Case{"-300", "-300"}, Case{"12.50", "12.5"}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(amountParam(QString::fromUtf8(c.typed)), QString::fromUtf8(c.sent));
    }
    // QLocale::setDefault is process-wide, so the C locale is restored here to keep the German
    // default from leaking into later tests; failed EXPECTs do not return early, so this line is
    // still reached.
    QLocale::setDefault(QLocale::c());
}

TEST(FinanceRules, WholeNumbersReachBeyondThirtyTwoBitsAndRefuseMarks) {
    // 2147483648 is one past the largest signed 32-bit value, so the parsed result has to be held
    // in 64 bits.
    EXPECT_EQ(wholeNumber("2147483648"), 2147483648LL);
    EXPECT_EQ(wholeNumber(" 12 "), 12);
    EXPECT_FALSE(wholeNumber("12,000"));
    EXPECT_FALSE(wholeNumber("12.5"));
    EXPECT_FALSE(wholeNumber(""));
}

TEST(FinanceRules, BalancesAreMoney) {
    // Unlike wholeNumber, balanceAmount accepts group commas and a fraction, and it still reaches
    // past 32 bits.
    EXPECT_EQ(balanceAmount("3,000,000,000"), Money::fromWhole(3000000000LL));
    EXPECT_EQ(balanceAmount("1,250.5"), Money::fromText("1250.5"));
    EXPECT_EQ(balanceAmount("-300"), Money::fromWhole(-300));
    EXPECT_FALSE(balanceAmount("n/a"));
}

TEST(FinanceRules, ADayIsTenCharactersWithASlash) {
    EXPECT_TRUE(isDayText("1399/01/01"));
    // A backslash is accepted as the separator as well; "1399/1/1" is refused because it has only
    // 8 characters.
    EXPECT_TRUE(isDayText("1399\\01\\01"));
    EXPECT_FALSE(isDayText("1399/1/1"));
    EXPECT_FALSE(isDayText("1399-01-01"));
}

TEST(FinanceRules, AHandOffStartsOnlyForItsOwnPersonOnAnIdleWindow) {
    // Read case by case: a first value equal to the third on an idle window starts, 0 takes the
    // person, a different non-zero value is another person, and a true second argument with the
    // same person gives MidEntry.
    EXPECT_EQ(handOffStep(5, false, 5), HandOffStep::Start);
    EXPECT_EQ(handOffStep(0, false, 5), HandOffStep::TakePerson);
    EXPECT_EQ(handOffStep(9, false, 5), HandOffStep::OtherPerson);
    EXPECT_EQ(handOffStep(5, true, 5), HandOffStep::MidEntry);
    // Only refusing steps carry a message text; Start yields an empty one.
    EXPECT_FALSE(handOffRefusal(HandOffStep::OtherPerson).isEmpty());
    EXPECT_TRUE(handOffRefusal(HandOffStep::Start).isEmpty());
}

TEST(FinanceRules, FlagsGoAsMinusOneOrZero) {
    // Both spellings of true and both numeric forms, 1 and -1, encode as "-1".
    for (const char* set : {"True", "1", "-1", "true"})
        EXPECT_EQ(flagParam(set), "-1") << set;
    for (const char* clear : {"False", "0", ""})
        EXPECT_EQ(flagParam(clear), "0") << clear;
}

TEST(FinanceRules, RowColoursNeedTwoRows) {
    DataSet lines;
    for (const char* f : {"debtor", "creditor", "pdate"})
        lines.addField(QLatin1String(f));
    lines.open();
    lines.appendRecord({"1000", "0", "0"});
    // A single loan row gets no colour, as the test name says colours need two rows.
    EXPECT_EQ(instalmentColour(lines, 0, 0), std::nullopt);
    lines.appendRecord({"0", "500", "1402/01/01"});
    lines.appendRecord({"0", "500", "0"});
    lines.appendRecord({"100", "100", "0"});
    // Row 0 is debtor-only and turns yellow; row 1 is a creditor with a real pdate and turns
    // silver; row 2 has pdate "0" and row 3 has both sides set, so neither gets a colour.
    EXPECT_EQ(instalmentColour(lines, 0, 0), financeYellow);
    EXPECT_EQ(instalmentColour(lines, 1, 0), financeSilver);
    EXPECT_EQ(instalmentColour(lines, 2, 0), std::nullopt);
    EXPECT_EQ(instalmentColour(lines, 3, 0), std::nullopt);
    EXPECT_EQ(walletColour(lines, 1, 0), moneyGreen);
    // The same four rows under walletColour make row 1, a pure charge, green.
    EXPECT_EQ(walletColour(lines, 3, 0), std::nullopt); // both sides above 0
}

TEST(FinanceRules, AScheduleNeedsAPersonAnAmountAndACount) {
    ScheduleRequest r;
    r.cp = 5;
    r.amount = "1,000";
    r.count = "3";
    EXPECT_TRUE(scheduleComplete(r));
    // Each lambda breaks one field of a copy of the complete request, so each failure points to a
    // single rule; the unary + turns the capture-less lambdas into function pointers so they share
    // one type.
    for (auto broken : {+[](ScheduleRequest& x) { x.cp = 0; }, +[](ScheduleRequest& x) { x.amount = "0"; },
                        +[](ScheduleRequest& x) { x.count = "0"; }, +[](ScheduleRequest& x) { x.count = ""; }}) {
        ScheduleRequest b = r;
        broken(b);
        EXPECT_FALSE(scheduleComplete(b));
    }
}

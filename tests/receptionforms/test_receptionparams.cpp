/*
 * Checks the two parameter formatters that the reception forms use for yes/no flags and for
 * amounts.
 */
#include "receptionforms/internal/receptionparams.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::receptionkit;

// A yes/no box reaches the server as -1 or 0 whichever way it was typed or ticked.
TEST(ReceptionParams, FlagParamReadsEveryWayOfSayingYes) {
    // Trimmed 1, -1, True, yes and Y all give -1, while 2 is not taken as yes.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {{"-1", "-1"}, {"1", "-1"}, {"True", "-1"}, {" yes ", "-1"}, {"Y", "-1"},
                 {"0", "0"},   {"", "0"},   {"False", "0"}, {"no", "0"},     {"2", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(flagParam(QString::fromUtf8(c.typed)), QString::fromUtf8(c.sent)) << c.typed;
}

// A slash used as the decimal mark becomes a point, and a whole amount passes unchanged.
TEST(ReceptionParams, AmountParamSendsThePointAsTheDecimalMark) {
    EXPECT_EQ(amountParam(QStringLiteral("12/5")), QStringLiteral("12.5"));
    EXPECT_EQ(amountParam(QStringLiteral("1250000")), QStringLiteral("1250000"));
}

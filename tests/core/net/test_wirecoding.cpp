/*
 * Tests the wire text coding: modes 0 to 2 of Code_Wire_Text and Decode_Wire_Text, one reordering
 * pass and its inverse, the exact "error" answer check, and Base64 over UTF-8 bytes. Decoding text
 * that is not valid Base64 must throw AnswerError rather than crash.
 */
#include "core/base/errors.h"
#include "core/net/wirecoding.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(WireCoding, ModeTwoCodesAbcAsInTheProtocol) {
    // "jJWY" is "YWJj", the Base64 of "abc", reordered twice: one pass gives "WjYJ" (a case in the
    // next test), and a second pass gives "jJWY".
    EXPECT_EQ(Code_Wire_Text(QStringLiteral("abc"), 2), QStringLiteral("jJWY"));
    EXPECT_EQ(Decode_Wire_Text(QStringLiteral("jJWY"), 2), QStringLiteral("abc"));
}

// One pass puts the characters at odd indices first, then those at even indices: "abcdefg" gives b
// d f, then a c e g. Texts of length 0 or 1 stay as they are.
TEST(WireCoding, OneReorderingPassAndItsInverse) {
    struct Case {
        const char* plain;
        const char* once;
    };
    for (const Case& c : {Case{"abcdefg", "bdfaceg"}, Case{"abcdefgh", "bdfhaceg"}, Case{"YWJj", "WjYJ"},
                          Case{"", ""}, Case{"a", "a"}, Case{"ab", "ba"}}) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(reorderWireText(QString::fromLatin1(c.plain)), QString::fromLatin1(c.once));
        EXPECT_EQ(unreorderWireText(QString::fromLatin1(c.once)), QString::fromLatin1(c.plain));
    }
}

TEST(WireCoding, RoundTripInEveryModeKeepsInnerBreaksAndDropsOuterBlanks) {
    const QString plain = QStringLiteral("  id=2465\nsp_param='علی','O''Brien'\n  ");
    const QString expected = QStringLiteral("id=2465\nsp_param='علی','O''Brien'");
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        const QString wire = Code_Wire_Text(plain, mode);
        // The coded text has no outer blanks. Decoding returns the plain text with only its outer
        // blanks and line breaks removed; the inner break stays.
        EXPECT_EQ(wire, trimmedText(wire));
        EXPECT_EQ(Decode_Wire_Text(wire, mode), expected);
        EXPECT_EQ(Code_Wire_Text(QString(), mode), QString());
        EXPECT_EQ(Decode_Wire_Text(QString(), mode), QString());
    }
    // In mode 1 the inner line break survives the round trip without appearing as a raw newline in
    // the wire text.
    EXPECT_FALSE(Code_Wire_Text(plain, 1).contains(QLatin1Char('\n')));
}

TEST(WireCoding, ModeOutsideTheRangeGivesEmptyText) {
    for (int mode : {-1, 3, 99}) {
        EXPECT_EQ(Code_Wire_Text(QStringLiteral("abc"), mode), QString());
        EXPECT_EQ(Decode_Wire_Text(QStringLiteral("YWJj"), mode), QString());
    }
}

// The match is case-sensitive and allows no surrounding spaces; the QByteArray overload is checked
// too.
TEST(WireCoding, ErrorIsRecognisedOnlyExactly) {
    EXPECT_TRUE(isErrorAnswer(QStringLiteral("error")));
    EXPECT_TRUE(isErrorAnswer(QByteArray("error")));
    for (const char* other : {"Error", "ERROR", "error ", " error", "errors", ""})
        EXPECT_FALSE(isErrorAnswer(QString::fromLatin1(other))) << other;
}

TEST(WireCoding, InvalidBase64IsAnErrorNotACrash) {
    for (int mode : {1, 2})
        for (const char* bad : {"@@@@", "abc", "ab=c", "#"}) {
            SCOPED_TRACE(bad);
            EXPECT_THROW(Decode_Wire_Text(QString::fromLatin1(bad), mode), AnswerError);
        }
    // Persian letters are outside the Base64 alphabet too.
    EXPECT_THROW(Base64_Decode_Text(QStringLiteral("سلام")), AnswerError);
}

TEST(WireCoding, Base64WorksOnUtf8Bytes) {
    // "س" is the two UTF-8 bytes D8 B3, whose Base64 is "2LM=".
    EXPECT_EQ(Base64_Encode_Text(QStringLiteral("س")), QStringLiteral("2LM="));
    EXPECT_EQ(Base64_Decode_Text(QStringLiteral("2LM=")), QStringLiteral("س"));
}

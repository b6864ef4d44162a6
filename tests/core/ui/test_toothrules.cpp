/*
 * Tests the tooth label table and ToothSelection. Each label maps to a distinct two-character LNUM
 * token and back. A selection yields its texts in label order whatever the click order, and it can
 * also be set from typed labels or from LNUM text. selectionOf selects labels one by one. The
 * select-from tests start with 48 selected to show that each call replaces what was there.
 */
#include "core/ui/toothrules.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kv;

namespace {

ToothSelection selectionOf(const QStringList& labels) {
    ToothSelection s;
    for (const QString& label : labels)
        s.setSelected(label, true);
    return s;
}

} // namespace

// toothCount labels in a fixed order: 18 first, 21 at index 8, 1A at index 32, 4E last. A number
// that is no tooth, such as 19, gives an empty token.
TEST(ToothRules, LabelsAndTokens) {
    const QStringList& labels = toothLabels();
    ASSERT_EQ(labels.size(), toothCount);
    EXPECT_EQ(labels.first(), "18");
    EXPECT_EQ(labels.at(8), "21");
    EXPECT_EQ(labels.at(32), "1A");
    EXPECT_EQ(labels.last(), "4E");
    QSet<QString> tokens;
    for (const QString& label : labels) {
        SCOPED_TRACE(label.toStdString());
        const QString token = lnumToken(label);
        ASSERT_EQ(token.size(), 2);
        EXPECT_EQ(labelOfLnumToken(token), label);
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), toothCount);
    EXPECT_EQ(lnumToken(QStringLiteral("11")), QStringLiteral("1ç"));
    EXPECT_EQ(lnumToken(QStringLiteral("21")), QStringLiteral("é1"));
    EXPECT_EQ(lnumToken(QStringLiteral("3C")), QStringLiteral("èC"));
    EXPECT_EQ(lnumToken(QStringLiteral("48")), QStringLiteral("8ê"));
    EXPECT_EQ(lnumToken(QStringLiteral("19")), QString());
}

// ToothTexts holds the LNUM text and then four per-quadrant lists; count is the number selected.
// The LNUM text follows toothLabels order, so permanent teeth precede primary ones: 11, 31, 48,
// then 2E.
TEST(ToothRules, TextsInCanonicalOrder) {
    struct Case {
        const char* name;
        QStringList selected; // in the order clicked
        ToothTexts texts;
        int count;
    };
    const Case cases[] = {
        {"11, 21 and 1A", {"1A", "21", "11"}, {QStringLiteral("1ç,é1,Aç"), "1,A", "1", "", ""}, 3},
        {"18 before 11 whatever the order", {"11", "18"}, {QStringLiteral("8ç,1ç"), "8,1", "", "", ""}, 2},
        {"quadrant 1 before 2", {"21", "11"}, {QStringLiteral("1ç,é1"), "1", "1", "", ""}, 2},
        {"18, 11 and 1B", {"1B", "11", "18"}, {QStringLiteral("8ç,1ç,Bç"), "8,1,B", "", "", ""}, 3},
        {"every quadrant", {"48", "31", "2E", "11"}, {QStringLiteral("1ç,è1,8ê,éE"), "1", "E", "1", "8"}, 4},
        {"none", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToothSelection s = selectionOf(c.selected);
        EXPECT_EQ(s.texts(), c.texts);
        EXPECT_EQ(s.count(), c.count);
    }
}

// Any separator splits labels, but length limits apply. Fourteen labels joined by commas (41
// characters) select, fifteen (44) clear everything, and lengths 1, 3 and 4 select nothing.
// Primary labels must be upper case, unknown numbers such as 19 are skipped, and LNUM tokens are
// not read as labels.
TEST(ToothRules, SelectingFromTypedLabels) {
    QStringList fourteen;
    for (const char* l : {"18", "17", "16", "15", "14", "13", "12", "11", "21", "22", "23", "24", "25", "26"})
        fourteen << QString::fromLatin1(l);
    struct Case {
        const char* name;
        QString typed;
        QStringList selected;
    };
    const Case cases[] = {
        {"one label", "11", {"11"}},
        {"three labels, any separator", " 11-21 1A ", {"11", "21", "1A"}},
        {"fourteen labels (length 41)", fourteen.join(u','), fourteen},
        {"fifteen labels (length 44) clear everything", fourteen.join(u',') + ",27", {}},
        {"half a label (length 1)", "1", {}},
        {"length 3", "11,", {}},
        {"length 4", "11,2", {}},
        {"a lower-case primary label selects nothing", "1a", {}},
        {"an upper-case primary label", "1A", {"1A"}},
        {"a number that is no tooth", "19,11", {"11"}},
        {"LNUM tokens are not labels", QStringLiteral("1ç,é1"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToothSelection s = selectionOf({"48"}); // cleared first
        s.selectFromLabels(c.typed);
        QStringList expected = c.selected;
        // selectedLabels comes back in toothLabels order, so the expected list is sorted the same
        // way before comparing.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return toothLabels().indexOf(a) < toothLabels().indexOf(b);
        });
        EXPECT_EQ(s.selectedLabels(), expected);
    }
}

// selectFromLnum reads two-character tokens. A trailing single character or an unknown token is
// skipped, and typed labels select nothing. Unlike selectFromLabels, it accepts fifteen teeth.
TEST(ToothRules, SelectingFromLnum) {
    struct Case {
        const char* name;
        QString lnum;
        QStringList selected;
    };
    const Case cases[] = {
        {"é1 is 21", QStringLiteral("é1"), {"21"}},
        {"a whole text", QStringLiteral("1ç,é1,Aç"), {"11", "21", "1A"}},
        {"a trailing single character is ignored", QStringLiteral("1ç,é"), {"11"}},
        {"unknown tokens are skipped", QStringLiteral("xx,é1"), {"21"}},
        {"typed labels select nothing", "11,21", {}},
        {"no length rule",
         QStringLiteral("8ç,7ç,6ç,5ç,4ç,3ç,2ç,1ç,é1,é2,é3,é4,é5,é6,é7"),
         {"18", "17", "16", "15", "14", "13", "12", "11", "21", "22", "23", "24", "25", "26", "27"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToothSelection s = selectionOf({"48"});
        s.selectFromLnum(c.lnum);
        EXPECT_EQ(s.selectedLabels(), c.selected);
    }
}

/*
 * Tests the Tamin form's helper rules. These are the search text that is turned into a filter and
 * a log phrase, the confirmation text built from a request, and the small rules for counts, dates
 * and refusing a visit. The search rules are checked against both the log text and a live DataSet
 * filter, to show that typed "%" and "_" match only themselves.
 */
#include "eprescription/internal/taminrules.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(TaminRules, SearchTextChoosesCodeOrNameWords) {
    struct Case {
        QString typed;
        bool all;
        QString log;
    };
    const QList<Case> cases{
        {QStringLiteral("   "), true, QString()},
        {QStringLiteral(" 123 "), false, QStringLiteral(" cs like '%123%'")},
        {QStringLiteral("آسپرین"), false, QStringLiteral(" ns like '%آسپرین%'")},
        {QStringLiteral("a  b c "), false, QStringLiteral(" ns like '%a%' AND ns like '%b c%'")},
        {QStringLiteral("50%_x"), false, QStringLiteral(" ns like '%50%_x%'")},
    };
    for (const Case& c : cases) {
        const TaminSearch s = taminSearch(c.typed);
        EXPECT_EQ(s.all, c.all) << c.typed.toStdString();
        EXPECT_EQ(s.logText, c.log) << c.typed.toStdString();
    }
    // Typed text is compared as it stands: "%" and "_" are no wildcards.
    DataSet list;
    list.addField(QStringLiteral("cs"));
    list.addField(QStringLiteral("ns"));
    list.open();
    list.appendRecord({QStringLiteral("1"), QStringLiteral("a b c")});
    list.appendRecord({QStringLiteral("2"), QStringLiteral("50%_x")});
    list.appendRecord({QStringLiteral("3"), QStringLiteral("50ab")});
    // "50%_" matches only the record holding those characters literally. If "%" and "_" were
    // wildcards, "50ab" would match too.
    list.setFilter(taminSearch(QStringLiteral("50%_")).filter);
    list.setFiltered(true);
    EXPECT_EQ(list.recordCount(), 1);
    // "a b c" is one word, so it matches only the record with that exact phrase.
    list.setFilter(taminSearch(QStringLiteral("a b c")).filter);
    EXPECT_EQ(list.recordCount(), 1);
}

TEST(TaminRules, ConfirmationLayoutAndRowRules) {
    PrescriptionRequest r;
    r.patient = QStringLiteral("P");
    r.mobile = QStringLiteral("M");
    r.prescTypeId = 5;
    r.prescDate = "14020510";
    r.expireDate = "14020610";
    r.docId = QStringLiteral("D");
    r.docMobileNo = QStringLiteral("DM");
    r.docNationalCode = QStringLiteral("DN");
    r.comments = QStringLiteral("C");
    r.creatorType = QStringLiteral("4");
    // The title is joined to the patient with no separator, and every field is followed by "\n\r".
    // Fixed captions are set around the dates and the doctor block, and the question ends the
    // text.
    EXPECT_EQ(taminConfirmation(QStringLiteral("T "), r),
              QStringLiteral("T P\n\rM\n\r5\n\r تاریخ نسخه \n\r14020510\n\rاعتبار\n\r14020610\n\r\n\r  پزشک \n\r\n\r"
                             "D\n\rDM\n\rDN\n\rC\n\r4\n\r\n\r با اطلاعات فوق ثبت شود ؟ "));
    // Any count of zero or below becomes 1.
    EXPECT_EQ(countOrOne(0), 1);
    EXPECT_EQ(countOrOne(-2), 1);
    EXPECT_EQ(countOrOne(3), 3);
    // The later of the two dates wins. Plain string comparison is enough for these fixed-width
    // dates: "1402/05/01" gives way to the server's "1402/05/10", while "1402/06/01" is kept.
    EXPECT_EQ(effectiveDate(QStringLiteral("1402/05/01"), QStringLiteral("1402/05/10")), QStringLiteral("1402/05/10"));
    EXPECT_EQ(effectiveDate(QStringLiteral("1402/06/01"), QStringLiteral("1402/05/10")), QStringLiteral("1402/06/01"));
    // A code of "0" is refused when the flag is false or the token is empty. Any other code, even
    // with both missing, is not refused.
    EXPECT_TRUE(visitRefused(QStringLiteral("0"), true, QString()));
    EXPECT_TRUE(visitRefused(QStringLiteral("0"), false, QStringLiteral("T")));
    EXPECT_FALSE(visitRefused(QStringLiteral("0"), true, QStringLiteral("T")));
    EXPECT_FALSE(visitRefused(QString(), false, QString()));
}

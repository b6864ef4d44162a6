/*
 * Checks the helpers that build the quoted parameter texts for the appointment-book server calls,
 * plus the small parsers and colour rules the book uses. None of these tests needs a server or a
 * form. Every parameter text is a comma-separated list of single-quoted fields. The session-based
 * texts start with seven fields: token, user code, shift, branch, computer name, the machine IP
 * placeholder and machine id. Field counts are checked by counting the "','" separators and adding
 * one.
 */
#include "appointments/internal/timeingrules.h"
#include "core/session/session.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Each field gets a distinct text, so its position in a parameter list can be read off the
// expected string.
LoginSession session() {
    LoginSession s;
    s.sessionToken = QStringLiteral("TOK");
    s.userCode = 12;
    s.userCodeText = QStringLiteral("12");
    s.shiftCodeText = QStringLiteral("1");
    s.branchCodeText = QStringLiteral("2");
    s.computerName = QStringLiteral("PC");
    s.machineId = QStringLiteral("m");
    return s;
}

// Every written field is distinct, and the description holds an apostrophe that the writers must
// double: "it's" is sent as 'it''s'.
SlotValues sampleSlot() {
    SlotValues s;
    s.cs = 40;
    s.c_unit = 2;
    s.descr = QStringLiteral("it's");
    s.cr = 3;
    s.stime = QStringLiteral("09:00");
    s.etime = QStringLiteral("09:15");
    s.time_c = QStringLiteral("08:55");
    s.done = true;
    s.lock = true;
    s.c_cansel = 4;
    s.c_kind = 5;
    return s;
}

} // namespace

TEST(TimeingRules, SlotListSendsTheSessionValuesDayExpertAndKey) {
    const LoginSession s = session();
    // With no fourth argument the key field is sent as '0'. A fifth numeric argument (3) appends
    // an extra field, and a key of "55" takes the place of the '0'.
    EXPECT_EQ(slotListParam(s, "1402/10/20", "7"),
              QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m','1402/10/20','7','0'"));
    EXPECT_EQ(slotListParam(s, "1402/10/20", "7", "0", 3),
              QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m','1402/10/20','7','0','3'"));
    EXPECT_EQ(slotListParam(s, "1402/10/20", "7", "55"),
              QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m','1402/10/20','7','55'"));
    // Surrounding blanks are accepted, while a day one digit short and the empty text are not
    // bookable.
    EXPECT_TRUE(isBookableDay(" 1402/10/20 "));
    EXPECT_FALSE(isBookableDay("1402/10/2"));
    EXPECT_FALSE(isBookableDay(""));
}

TEST(TimeingRules, WriteTextsKeepTheirLayouts) {
    const SlotValues slot = sampleSlot();
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m'");
    // The update text follows the caller's prefix. Empty placeholders sit among the values, and
    // the flags come near the end, where the slot's true flags (done and lock) are sent as '-1'
    // and the others as '0'. The list closes with c_cansel 4 and c_kind 5.
    EXPECT_EQ(slotUpdateParam(prefix, 55, slot, 9, "7", "1402/10/20"),
              prefix + QStringLiteral(",'55','9','40','2','it''s','3','09:00','09:15','7','','','','08:55','',"
                                      "'1402/10/20','0','-1','0','0','0','0','0','0','-1','4','5'"));
    // The insert order differs from the update: day, expert, 0, cs and the times, then c_kind 5
    // before c_unit and the description, with the user code last.
    EXPECT_EQ(slotInsertParam("1402/10/20", "7", 0, slot, "12"),
              QStringLiteral("'1402/10/20','7','0','40','09:00','09:15','5','2','it''s','12'"));
    // The no-file variant has no session prefix, and the expert and day positions stay empty. The
    // user code "12" closes the list, which gives 27 fields.
    const QString noFile = slotUpdateNoFileParam(55, slot, 9, "12");
    EXPECT_EQ(noFile, QStringLiteral("'55','9','40','2','it''s','3','09:00','09:15','','','','','08:55','','',"
                                     "'0','-1','0','0','0','0','0','0','-1','4','5','12'"));
    EXPECT_EQ(noFile.count(QLatin1String("','")) + 1, 27);
    const LoginSession s = session();
    EXPECT_EQ(moveSlotParam(s, 55, 9, "1402/10/21", "8"),
              QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m','55','9','1402/10/21','8'"));
    // A null reason still yields an empty quoted field, so the field count does not change.
    EXPECT_EQ(cancelSlotParam(prefix, 55, 3, QString()), prefix + QStringLiteral(",'55','3',''"));
    EXPECT_EQ(personSlotsParam(s, "1402/10/20", "7", 9),
              QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m','1402/10/20','7','9'"));
    EXPECT_EQ(chartSlotParam(s, "1402/10/20", "2", "7"),
              QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m','1402/10/20','2','7'"));
}

TEST(TimeingRules, SearchSendsNineEmptyFlagsUnlessTheBoxesCount) {
    SlotSearch search;
    search.person = 9;
    search.fdate = QStringLiteral("1402/10/01");
    search.cp_expert = QStringLiteral("7");
    search.flags[1] = true;
    // With useFlags off, the nine flag positions are sent empty even though flags[1] is set. The
    // text has 23 fields and ends in the user code.
    const QString off = slotSearchParam(search, "12");
    EXPECT_EQ(off, QStringLiteral("'9','1402/10/01','','','','','7','','','','','','','','','','','','','','','','12'"));
    EXPECT_EQ(off.count(QLatin1String("','")) + 1, 23);
    // Once useFlags is on, every flag is sent: flags[1] as '-1' and the other eight as '0'.
    search.useFlags = true;
    EXPECT_EQ(slotSearchParam(search, "12"),
              QStringLiteral("'9','1402/10/01','','','','','7','','','','','','','0','-1','0','0','0','0','0','0','0','12'"));
}

TEST(TimeingRules, FlagsAndTimeColon) {
    // True, true, Y, yes, -1 and 1 all count as true; the listed others, including the empty text,
    // are false.
    for (const char* on : {"True", "true", "Y", "yes", "-1", "1"})
        EXPECT_TRUE(slotFlag(QString::fromLatin1(on))) << on;
    for (const char* off : {"False", "", "0", "N", "x"})
        EXPECT_FALSE(slotFlag(QString::fromLatin1(off))) << off;
    // Two leading characters get a colon appended, with no hour range check, so "90" passes. One
    // character, or a partial minute after a colon, gives nullopt. A doubled colon collapses, so
    // "09::3" becomes "09:3".
    EXPECT_EQ(withTimeColon("09"), std::optional<QString>(QStringLiteral("09:")));
    EXPECT_EQ(withTimeColon("90"), std::optional<QString>(QStringLiteral("90:")));
    EXPECT_EQ(withTimeColon("9"), std::nullopt);
    EXPECT_EQ(withTimeColon("09:1"), std::nullopt);
    EXPECT_EQ(withTimeColon("09::"), std::optional<QString>(QStringLiteral("09:")));
    EXPECT_EQ(withTimeColon("09::3"), std::optional<QString>(QStringLiteral("09:3")));
}

TEST(TimeingRules, CancelledAndDoneIsAYellowRowWithAMoneyGreenKey) {
    struct Case {
        bool cansel, done, lock, alarm, reserv;
        std::optional<QColor> row, key;
    };
    // These are the colours that colourFromText returns for clMoneyGreen and for the sky blue
    // named below.
    const QColor green(192, 220, 192), sky(166, 202, 240);
    // Each case gives the cansel, done, lock, alarm and reserv flags, then the expected result
    // with the second argument false and true. Only the cancelled cases give a first result,
    // yellow. The second result is money green for cancelled and done, yellow for cancelled alone,
    // and sky for alarm with reserv. It is red for lock with alarm, yellow for done with lock, and
    // none with no flags.
    const Case cases[] = {
        {true, true, false, false, false, slotYellow, green},
        {false, false, false, true, true, std::nullopt, sky},
        {false, false, true, true, false, std::nullopt, slotRed},
        {false, true, true, false, false, std::nullopt, slotYellow},
        {false, false, false, false, false, std::nullopt, std::nullopt},
        {true, false, false, false, false, slotYellow, slotYellow},
    };
    for (const Case& c : cases) {
        SlotValues s;
        s.cansel = c.cansel;
        s.done = c.done;
        s.lock = c.lock;
        s.alarm = c.alarm;
        s.reserv = c.reserv;
        EXPECT_EQ(slotCellColour(s, false), c.row);
        EXPECT_EQ(slotCellColour(s, true), c.key);
    }
}

TEST(TimeingRules, ColourTextsReadNamesAndBgrNumbers) {
    // Names match case-insensitively ("clmoneygreen"). Numbers in $-hex, 0x-hex or decimal keep
    // red in the low byte, so $000000FF and 255 are red and 0x00FF0000 is blue. An unknown name or
    // a negative number gives nullopt.
    EXPECT_EQ(colourFromText("clInfoBk"), QColor(255, 255, 225));
    EXPECT_EQ(colourFromText("clmoneygreen"), QColor(192, 220, 192));
    EXPECT_EQ(colourFromText("$000000FF"), QColor(255, 0, 0));
    EXPECT_EQ(colourFromText("0x00FF0000"), QColor(0, 0, 255));
    EXPECT_EQ(colourFromText("255"), QColor(255, 0, 0));
    EXPECT_EQ(colourFromText("clNoSuch"), std::nullopt);
    EXPECT_EQ(colourFromText("-16777192"), std::nullopt);
    // A colour with a name is written by name; any other is written as $00 followed by the blue,
    // green and red hex bytes. So (1,2,3) becomes $00030201, which reads back as the same colour.
    EXPECT_EQ(colourToText(QColor(255, 255, 225)), QStringLiteral("clInfoBk"));
    EXPECT_EQ(colourToText(QColor(166, 202, 240)), QStringLiteral("clSkyBlue"));
    EXPECT_EQ(colourToText(QColor(1, 2, 3)), QStringLiteral("$00030201"));
    EXPECT_EQ(colourFromText(colourToText(QColor(1, 2, 3))), QColor(1, 2, 3));
}

TEST(TimeingRules, ExpertSearchIsAStructuredFilter) {
    // Blank input gives an empty filter. A trimmed number matches vo, code_per_sub or cp exactly,
    // and any other text becomes a contains-match on name_expert. The apostrophe stays as typed
    // because it is a filter value, not query text.
    EXPECT_TRUE(expertSearchFilter("  ").isEmpty());
    EXPECT_EQ(expertSearchFilter(" 12 ").toString(),
              (Filter::eq("vo", "12") || Filter::eq("code_per_sub", "12") || Filter::eq("cp", "12")).toString());
    EXPECT_EQ(expertSearchFilter("O'Br").toString(), Filter::like("name_expert", "%O'Br%").toString());
    EXPECT_EQ(serviceSearchFilter("x'y").toString(), Filter::like("ns", "%x'y%").toString());
}

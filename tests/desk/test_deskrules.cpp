/*
 * Unit checks of the desk's pure rules. They cover reading and writing its ini settings, turning
 * timer text into intervals, and building the quoted, comma-joined parameter texts that server
 * requests take. They also cover choosing grid colours and working out a discount from a
 * percentage. No form is created: each rule is called with literal inputs and its result compared
 * directly. session() gives a fixed login whose seven-value prefix opens most parameter texts, and
 * valueCount counts the values in such a text.
 */
#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "desk/internal/deskconfig.h"
#include "desk/internal/deskrules.h"
#include "desk/internal/rowdialogrules.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

LoginSession session() {
    LoginSession s;
    s.userCode = 12;
    s.sessionPrefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
    return s;
}

// Counts commas plus one, so it is right only when no value holds a comma. The amounts tested go
// out with their commas stripped, e.g. 1,500,000 is sent as 1500000.
int valueCount(const QString& param) {
    return int(param.count(QLatin1Char(',')) + 1);
}

} // namespace

TEST(DeskConfig, TimerBelowSixtyOrNotAWholeNumberBecomesSixHundred) {
    const struct {
        const char* configured;
        const char* shown;
    } cases[] = {{"45", "600"}, {"abc", "600"}, {"60", "60"}, {"", "600"}, {" 900 ", "900"}, {"59", "600"}};
    // A whole number of at least 60 is kept after trimming. Anything else, including 59 and the
    // empty string, becomes 600.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        EXPECT_EQ(deskTimerText(QString::fromLatin1(c.configured)), QLatin1String(c.shown));
    }
}

TEST(DeskConfig, AMissingKeyKeepsItsValueAndTheKeysAfterItAreStillRead) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("config.ini")));
    {
        // readDeskConfig runs only after this block has committed every write.
        IniFile::Update update(ini);
        ini.writeString(QStringLiteral("Form"), QStringLiteral("Timer"), QStringLiteral("45"));
        ini.writeString(QStringLiteral("Form"), QStringLiteral("Show_BB_Min_Max"), QStringLiteral("True"));
        // No Show_RadioGroup_Return; the keys after it follow.
        ini.writeString(QStringLiteral("Form"), QStringLiteral("Act_Other_Server_to_Recive_File_With_Port_06P"),
                        QStringLiteral("-1"));
        ini.writeString(QStringLiteral("Form"), QStringLiteral("MyImage_Path"), QStringLiteral("/srv/images"));
        // A value that is not a number leaves the field as it was, which the 2048 set below shows.
        ini.writeString(QStringLiteral("Form"), QStringLiteral("MyImage_Path_all_jpg_size"), QStringLiteral("oops"));
        ini.writeString(QStringLiteral("Show_Default_Person_List"), QStringLiteral("Checked"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("Show_TabSheet_2_reception_0_f"), QStringLiteral("Enabled"), QStringLiteral("0"));
        // The empty caption written here replaces tab 2's design caption, while tab 4, which has
        // no caption key, keeps its design caption.
        ini.writeString(QStringLiteral("Show_TabSheet_2_reception_0_f"), QStringLiteral("Caption"), QString());
        ini.writeString(QStringLiteral("Show_TabSheet_3_reception_0_f"), QStringLiteral("Caption"), QStringLiteral("R3"));
        update.commit();
    }
    DeskSettings s;
    applyDeskPresets(s);
    s.MyImage_Path.jpgSize = 2048; // an earlier reading's value
    // The Timer of 45 is turned into 600 and '-1' counts as true. Keys with no entry keep whatever
    // the presets or the earlier assignment put there.
    readDeskConfig(ini, s);
    EXPECT_EQ(s.timer, QStringLiteral("600"));
    EXPECT_TRUE(s.Show_BB_Min_Max);
    EXPECT_FALSE(s.Show_RadioGroup_Return);
    EXPECT_TRUE(s.Act_Other_Server_to_Recive_File_With_Port_06P);
    EXPECT_EQ(s.MyImage_Path.path, QStringLiteral("/srv/images"));
    EXPECT_EQ(s.MyImage_Path.jpgSize, 2048);
    EXPECT_TRUE(s.showDefaultPersonList);
    EXPECT_TRUE(s.searchPerOnChange); // missing: the preset
    EXPECT_FALSE(s.tabs[2].enabled);
    EXPECT_EQ(s.tabs[2].caption, QString());
    EXPECT_EQ(s.tabs[3].caption, QStringLiteral("R3"));
    EXPECT_EQ(s.tabs[4].caption, deskTabDesignCaptions()[4]);
    EXPECT_TRUE(s.tabs[3].enabled);
}

TEST(DeskConfig, TheOptionFileGetsAFullCopyOfTheSwitches) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("option.ini")));
    DeskSettings s;
    applyDeskPresets(s);
    s.gridsLeftToRight = true;
    s.timer = QStringLiteral(" 900 ");
    s.tabs[5].enabled = false;
    // Every switch is written, including those left at their presets: the list tick goes out as 0,
    // the true grid switch as -1, the timer trimmed to 900 and tab 5 as 0. The grid section's key
    // is spelled Enabeld, and reading it needs the same spelling.
    writeDeskOptions(ini, s);
    const IniFile read(ini.fileName());
    EXPECT_EQ(read.readString(QStringLiteral("DBGrid_LeftToRight_reception_0_f"), QStringLiteral("Enabeld")), "-1");
    EXPECT_EQ(read.readString(QStringLiteral("Show_Default_Person_List"), QStringLiteral("Checked")), "0");
    EXPECT_EQ(read.readString(QStringLiteral("Form"), QStringLiteral("Timer")), "900");
    EXPECT_EQ(read.readString(QStringLiteral("Show_TabSheet_5_reception_0_f"), QStringLiteral("Enabled")), "0");
    EXPECT_EQ(read.readString(QStringLiteral("Form"), QStringLiteral("special_program_to_open_Images")),
              "ApixiaViewer_cmd.exe");
}

TEST(DeskRules, ListTimerTicksOnlyForSecondsThatFit) {
    // Seconds become milliseconds, so 60 gives 60000. 0 is valid but leaves the timer off. 3000000
    // s would be 3,000,000,000 ms, more than a 32-bit int's 2,147,483,647, so that timer stays off
    // too.
    EXPECT_EQ(listTimerFromText(QStringLiteral(" 60 ")).timer.intervalMs, 60000);
    EXPECT_TRUE(listTimerFromText(QStringLiteral("0")).valid);
    EXPECT_FALSE(listTimerFromText(QStringLiteral("0")).timer.active);
    EXPECT_FALSE(listTimerFromText(QStringLiteral("3000000")).timer.active);
    EXPECT_FALSE(listTimerFromText(QStringLiteral("x")).valid);
}

TEST(DeskRules, FieldSearchSendsTheSixBoxesTheInsurerAndTheUser) {
    // The text is the six boxes, then the insurer, then the user, each quoted; an empty box list
    // still yields six empty values. Values are trimmed and a single quote is doubled, so O'B
    // becomes 'O''B'.
    EXPECT_EQ(deskFieldSearchParam({}, QStringLiteral("5"), QStringLiteral("12")),
              QStringLiteral("'','','','','','','5','12'"));
    EXPECT_EQ(deskFieldSearchParam({" 1 ", "", "", " Ali ", "", "O'B"}, QString(), QStringLiteral("12")),
              QStringLiteral("'1','','','Ali','','O''B','','12'"));
    // Spaces alone and an insurer of 0 count as no criterion. Any box text or a non-zero insurer
    // is enough.
    EXPECT_FALSE(deskSearchHasCriterion({}, QString()));
    EXPECT_FALSE(deskSearchHasCriterion({" ", "", "", "", "", ""}, QStringLiteral("0")));
    EXPECT_TRUE(deskSearchHasCriterion({}, QStringLiteral("5")));
    EXPECT_TRUE(deskSearchHasCriterion({"", "", "", "", "", "x"}, QString()));
}

TEST(DeskRules, EditRefusalGathersBothReasons) {
    // The date reason ends with the codes 8322 and 8352, and the expert reason with 1514 and 8201,
    // each after \n\r.
    const QString date = QStringLiteral(" عدم مجوز  اضافه و ویراریش تاریخ غیر جاری \n\r8322\n\r8352");
    const QString expert = QStringLiteral("  محدودیت ویرایش سایر متخصصین  \n\r1514\n\r8201");
    const QString today = QStringLiteral("1402/05/10");
    const QString other = QStringLiteral("1402/05/09");
    // With no reason the result is an empty string. When both reasons apply, the date text comes
    // first and the two are joined with nothing between them.
    EXPECT_EQ(editRefusal(today, today, false, {false, false}), QString());
    EXPECT_EQ(editRefusal(other, today, true, {true, true}), QString());
    EXPECT_EQ(editRefusal(other, today, true, {false, true}), date);
    EXPECT_EQ(editRefusal(today, today, false, {false, true}), expert);
    EXPECT_EQ(editRefusal(other, today, false, {false, true}), date + expert);
}

TEST(DeskRules, ReportContextTakesTheColumnsTheRowHas) {
    DataSet detail;
    for (const char* f : {"id_reception", "id_hdr", "ref_row", "sdate", "cp_expert", "cs", "del_cp"})
        detail.addField(QString::fromLatin1(f));
    detail.open();
    detail.appendRecord({"9001", "120", "3", "1402/05/10", "7", "101", "12"});
    DeskContext c;
    c.c_kind = 4; // from an earlier row; the table has no c_kind
    int idReception = 1, idHdr = 2, refRow = 0;
    // The columns the row has are copied and the missing ones are reset, so c_kind drops from 4 to
    // 0. The three keys come back through the int references.
    fillDeskContext(c, idReception, idHdr, refRow, detail);
    EXPECT_EQ(c.c_kind, 0);
    EXPECT_EQ(idReception, 9001);
    EXPECT_EQ(idHdr, 120);
    EXPECT_EQ(refRow, 3);
    // The text has 33 values. 0 to 6 are the session prefix, 7 to 12 are six empty values, and 13
    // to 15 are the reception, header and ref_row keys. 16 is the person passed in (500), 17 is
    // cp_expert, 21 is cs and 32 is sdate.
    const QStringList v = reportParam(session(), c, idReception, idHdr, refRow, 500).split(QLatin1Char(','));
    ASSERT_EQ(v.size(), 33);
    EXPECT_EQ(v.mid(7, 6), QStringList(6, QStringLiteral("''")));
    EXPECT_EQ(v[13], "'9001'");
    EXPECT_EQ(v[14], "'120'");
    EXPECT_EQ(v[15], "'3'");
    EXPECT_EQ(v[16], "'500'");
    EXPECT_EQ(v[17], "'7'");
    EXPECT_EQ(v[21], "'101'");
    EXPECT_EQ(v[30], "'12'");
    EXPECT_EQ(v[31], "''");
    EXPECT_EQ(v[32], "'1402/05/10'");

    detail.close(); // a closed table keeps the keys and empties the rest
    fillDeskContext(c, idReception, idHdr, refRow, detail);
    EXPECT_EQ(idReception, 9001);
    EXPECT_EQ(c.cp_expert, 0);
    EXPECT_EQ(c.sdate, QString());
    // The 3676 text is the session prefix, then the person and ref_row, then two zeros.
    EXPECT_EQ(report3676Param(session(), 500, 3),
              QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid','500','3','0','0'"));
}

TEST(DeskRules, GridColours) {
    const QColor silver(192, 192, 192);
    // 3 gives moneyGreen but -3 gives skyBlue. True in the second value gives red, and a non-zero
    // third value gives silver even when the second is True.
    EXPECT_EQ(detailRowColour("3", "F", "0"), moneyGreen);
    EXPECT_EQ(detailRowColour("-3", "F", "0"), skyBlue);
    EXPECT_EQ(detailRowColour("4", "True", "0"), QColor(Qt::red));
    EXPECT_EQ(detailRowColour("3", "True", "77"), silver);
    // Thousands commas are ignored in the comparison, so 12,000 against 12000 is not short.
    EXPECT_TRUE(paymentShort("12,000", "11,000"));
    EXPECT_FALSE(paymentShort("12,000", "12000"));
    const struct {
        const char* field;
        const char* text;
        std::optional<QColor> colour;
    } cases[] = {{"remain", "12,000", QColor(Qt::yellow)}, {"remain", "-5", std::nullopt},
                 {"remain", "0", std::nullopt},           {"today_deposit", "", moneyGreen},
                 {"today_payment", "0", std::nullopt},    {"today_payment", "10", moneyGreen},
                 {"np", "Ali", std::nullopt}};
    // Only a positive remain is yellow. today_deposit is green even when empty, today_payment only
    // when non-zero, and np gets no colour.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        EXPECT_EQ(defaultPersonCellColour(QString::fromLatin1(c.field), QString::fromLatin1(c.text)), c.colour);
    }
}

TEST(RowDialogRules, DiscountFromAPercentageOfTheBase) {
    const struct {
        const char* base;
        const char* percent;
        std::optional<QString> amount;
    } cases[] = {{"12345", "7", QStringLiteral("864.15")}, {"1,250,000", "15", QStringLiteral("187500")},
                 {"100000", "15", QStringLiteral("15000")}, {"100000", "0", QStringLiteral("0")},
                 {"100000", "7.5", std::nullopt},          {"abc", "5", std::nullopt},
                 {"100000", " ", std::nullopt}};
    // The base may carry thousands commas, and whole results have no decimals: 12345 at 7 is
    // 864.15 and 1,250,000 at 15 is 187500. A fractional or blank percentage, or a non-numeric
    // base, gives no amount.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " at " + c.percent);
        EXPECT_EQ(discountFromPercent(QString::fromUtf8(c.base), QString::fromUtf8(c.percent)), c.amount);
    }
}

TEST(RowDialogRules, ParameterTextsOfTheThreeDialogs) {
    // The three key fields appear as '500','120','9001' right after the session prefix in each
    // text below.
    const RowDialogKeys k{500, 120, 9001};
    const QString discount = discountParam(session(), k, QStringLiteral("1,000"), QString(), QStringLiteral("2,500"),
                                           QStringLiteral("1402/05/10"), QStringLiteral(" note "), 1);
    // 16 values, the 7-value prefix plus nine. Amounts lose their commas and the note is trimmed.
    EXPECT_EQ(valueCount(discount), 16);
    EXPECT_TRUE(discount.endsWith(QStringLiteral("'500','120','9001','1000','','2500','1402/05/10','note','1'")));
    const QString differ = differParam(session(), k, QStringLiteral("1,500,000"), QStringLiteral("1402/05/10"),
                                       QString(), 0);
    // 14 values, the prefix plus seven; an empty note stays ''.
    EXPECT_EQ(valueCount(differ), 14);
    EXPECT_TRUE(differ.endsWith(QStringLiteral("'500','120','9001','1500000','1402/05/10','','0'")));
    const QString perc = percentageParam(session(), k, QStringLiteral("12/5"), QStringLiteral(" 35 "),
                                         QStringLiteral("0"), QStringLiteral("1/25"), QStringLiteral("d"));
    // 15 values. A slash in a percentage becomes a decimal point, so 12/5 is sent as 12.5 and 1/25
    // as 1.25, and the padded 35 is trimmed.
    EXPECT_EQ(valueCount(perc), 15);
    EXPECT_TRUE(perc.endsWith(QStringLiteral("'500','120','9001','12.5','35','0','1.25','d'")));
    // A whole percentage prints without decimals, a fractional one with them.
    EXPECT_EQ(percentageText(35), QStringLiteral("35"));
    EXPECT_EQ(percentageText(12.5), QStringLiteral("12.5"));
}

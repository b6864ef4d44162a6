/*
 * Tests the chart rules on plain values and DataSets without opening the window: the selection
 * text and its split, a record's parameter, items with records and their hints, toggling marks,
 * the transfer parameter, the refresh period, the list settings lines and file names. recordsTable
 * fills a DataSet with the eight columns these rules read, so a test supplies only rows.
 */
#include "core/data/dataset.h"
#include "dental/internal/dentalchartrules.h"
#include "tests/dental/dentalfixture.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::DentalTest;

namespace {

// Turns C string literals into a QSet for compact case tables.
QSet<QString> set(std::initializer_list<const char*> items) {
    QSet<QString> out;
    for (const char* i : items)
        out.insert(QString::fromLatin1(i));
    return out;
}

// Columns in row order: id, tooth, _ur, _all, selected, date, ext_id_hdr, ext_id_itm.
void recordsTable(DataSet& t, const QList<QStringList>& rows) {
    DentalTest::fill(t, {"id_dental_chart", "d_num", "_ur", "_all", "selected", "sdate", "ext_id_hdr", "ext_id_itm"},
                     rows);
}

} // namespace

// Teeth are joined by commas in ascending order, and any region replaces them. With both _ur and
// _all chosen the text is _all, and with nothing chosen it is empty.
TEST(DentalChartRules, SelectionTextListsTeethInChartOrderAndARegionReplacesThem) {
    struct Case {
        QSet<QString> teeth, regions;
        const char* text;
    };
    const Case cases[] = {
        {set({"21", "12", "11"}), {}, "11,12,21"},
        {set({"48", "11", "38"}), {}, "11,38,48"},
        {set({"11", "21"}), set({"_ll"}), "_ll"},
        {{}, set({"_upper"}), "_upper"},
        {{}, set({"_ur", "_all"}), "_all"},
        {{}, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectedTeethText(c.teeth, c.regions), QLatin1String(c.text));
}

TEST(DentalChartRules, TheSaveWalkTakesTheRegionOrEachToothOfTheText) {
    // A comma list gives each tooth and a region gives itself. Entries that are no tooth, such as
    // 19 or 1A, are dropped.
    EXPECT_EQ(chartItemsToSave("11,21,48"), (QStringList{"11", "21", "48"}));
    EXPECT_EQ(chartItemsToSave("_lower"), QStringList{"_lower"});
    EXPECT_EQ(chartItemsToSave(""), QStringList{});
    EXPECT_EQ(chartItemsToSave("19,1A,22"), QStringList{"22"}); // no such tooth, no number
}

TEST(DentalChartRules, OneRecordCarriesTheToothOrExactlyOneRegionFlag) {
    // The entry fills positions 2 to 9 and the description at 19, and the item fills tooth
    // position 10 or sets one region flag at 11 to 18 to -1 with tooth 0. For example, _upper sets
    // 13 and _ll sets 18. The apostrophe comes back intact.
    const ChartEntry entry{"12", "41", "3", "1", "11", "1", "501", "18", "O'Neil"};
    const QStringList tooth = DentalTest::paramValues(chartRecordParam("1402/01/06", 77, entry, "11", "12"));
    EXPECT_EQ(tooth, (QStringList{"1402/01/06", "77", "12", "41", "3", "1", "11", "1", "501", "18", "11", "0", "0",
                                  "0", "0", "0", "0", "0", "0", "O'Neil", "12"}));
    const QStringList upper = DentalTest::paramValues(chartRecordParam("1402/01/06", 77, entry, "_upper", "12"));
    ASSERT_EQ(upper.size(), 21);
    EXPECT_EQ(upper.mid(10, 9), (QStringList{"0", "0", "0", "-1", "0", "0", "0", "0", "0"}));
    const QStringList ll = DentalTest::paramValues(chartRecordParam("1402/01/06", 77, {}, "_ll", "12"));
    EXPECT_EQ(ll.mid(10, 9), (QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "-1"}));
    EXPECT_EQ(ll.at(2), QString()); // an empty field is sent empty
}

// Items with records are the non-zero teeth plus each region column set True. Each hint call
// replaces the list's filter, so _ur still finds record 3 after _all left none.
TEST(DentalChartRules, ItemsWithRecordsAndTheirHints) {
    DataSet t;
    recordsTable(t, {{"1", "16", "False", "False", "0", "1402/01/05", "0", "0"},
                              {"2", "16", "False", "False", "0", "1402/01/06", "0", "0"},
                              {"3", "0", "True", "False", "0", "1402/01/06", "0", "0"},
                              {"4", "21", "False", "False", "0", "1402/01/06", "0", "0"}});
    EXPECT_EQ(chartItemsWithRecords(t), set({"16", "21", "_ur"}));

    const QString hint = itemRecordsHint(t, "16");
    EXPECT_EQ(hint.count(QStringLiteral("\n\r\n\r")), 2);
    EXPECT_TRUE(hint.startsWith(QStringLiteral("1  1402/01/05  ")));
    EXPECT_EQ(t.recordCount(), 2); // the list stays narrowed to the tooth
    EXPECT_EQ(itemRecordsHint(t, "_all"), QString());
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(itemRecordsHint(t, "_ur").startsWith(QStringLiteral("3   1402/01/06 ")));

    // A DataSet never opened gives an empty hint and no items.
    DataSet closed;
    EXPECT_EQ(itemRecordsHint(closed, "16"), QString());
    EXPECT_TRUE(chartItemsWithRecords(closed).isEmpty());
}

// Row 2 has ext_id_hdr 9, so it counts as already sent.
TEST(DentalChartRules, MarkingKeepsSentRowsOutAndRemembersTheDate) {
    DataSet t;
    recordsTable(t, {{"1", "16", "", "", "0", "1402/01/05", "0", "0"},
                              {"2", "17", "", "", "0", "1402/01/06", "9", "0"},
                              {"3", "18", "", "", "0", "1402/01/06", "0", "0"}});
    QString sdate;
    // The first toggle marks row 1, keeps its date and moves on to row 2. Row 2 is sent, so it
    // stays unmarked, but the move still happens and the third toggle marks row 3.
    EXPECT_EQ(toggleChartMark(t, sdate), MarkOutcome::Marked);
    EXPECT_EQ(sdate, "1402/01/05");
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(toggleChartMark(t, sdate), MarkOutcome::AlreadySent);
    EXPECT_EQ(t.value(u"selected"), "0");
    EXPECT_EQ(toggleChartMark(t, sdate), MarkOutcome::Marked);
    EXPECT_EQ(sdate, "1402/01/06");
    t.first();
    // Toggling a marked row unmarks it, and an unopened DataSet gives Nothing.
    EXPECT_EQ(toggleChartMark(t, sdate), MarkOutcome::Unmarked);
    EXPECT_EQ(t.valueAt(0, t.fieldIndex(u"selected")), "0");
    DataSet closed;
    EXPECT_EQ(toggleChartMark(closed, sdate), MarkOutcome::Nothing);
}

TEST(DentalChartRules, TransferParameterInItsOrder) {
    // Values go out in struct order, with transferDescription placed after the id list.
    const TransferValues v{"1402/01/06", 77, 12, 2, 21, "5,7", "1", "2", "12"};
    EXPECT_EQ(DentalTest::paramValues(transferParam(v)),
              (QStringList{"1402/01/06", "77", "12", "2", "21", "5,7", transferDescription, "1", "2", "12"}));
}

// Spaces around the number are trimmed, and only a whole number above zero gives seconds times
// 1000. Zero, negatives, empty text, decimals and 9999999 give none.
TEST(DentalChartRules, RefreshPeriodNeedsAWholeNumberOfSecondsAboveZero) {
    struct Case {
        const char* text;
        std::optional<int> ms;
    };
    const Case cases[] = {{"15", 15000}, {" 20 ", 20000}, {"abc", std::nullopt}, {"0", std::nullopt},
                          {"-3", std::nullopt}, {"", std::nullopt}, {"1.5", std::nullopt}, {"9999999", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(refreshIntervalMs(QLatin1String(c.text)), c.ms) << c.text;
}

// Flag -1 and True read as on and 0 as off; a missing sixth line gives timer text 20. Picture
// names take a D prefix with records, S when marked and none when plain.
TEST(DentalChartRules, ListSettingsLinesReadBackAsWritten) {
    EXPECT_EQ(chartListSettingsLines({true, "15"}), (QStringList{"-1", "15"}));
    const ChartListSettings read = chartListSettings({"-1", "15"});
    EXPECT_TRUE(read.showDefaultList);
    EXPECT_EQ(read.timerText, "15");
    EXPECT_TRUE(chartListSettings({"True"}).showDefaultList);
    EXPECT_FALSE(chartListSettings({"0", "abc"}).showDefaultList);
    EXPECT_EQ(chartListSettings({}).timerText, "20"); // an older four-line file
    EXPECT_EQ(chartPrintTemplate(2), "dental_chart_2.fr3");
    EXPECT_EQ(toothPictureName("16", ChartButtonState::HasRecords), "DBB_16.bmp");
    EXPECT_EQ(toothPictureName("16", ChartButtonState::Marked), "SBB_16.bmp");
    EXPECT_EQ(toothPictureName("16", ChartButtonState::Plain), "BB_16.bmp");
}

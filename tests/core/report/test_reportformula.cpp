/*
 * Tests the expression language inside memo brackets: arithmetic, comparisons, text and date
 * functions, formatting, and aggregates over a band. The fixture registers a three-row data set as
 * ds, loads one template and fixes the clock. printed sets MemoX's text, prepares the report and
 * reads back what the title printed, so every case runs a full preparation. Title expressions read
 * ds at its first record, while the footer's aggregates run over all three rows of MasterData1.
 * Failures are checked through report.notes, which must name the memo and match the prepared
 * report's own notes.
 */
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportformula.h"
#include "core/report/reportsources.h"
#include "core/report/reporttemplate.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// One text in a title band (fields read at the first record), and a data band
// over three rows with a footer of aggregates.
const char* const formulaTemplate = R"(<TfrxReport>
  <Datasets><item DataSet="frxDBds" DataSetName="ds"/></Datasets>
  <TfrxReportPage Name="Page1" LeftMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxReportTitle Name="Title" Height="40" Top="20">
      <TfrxMemoView Name="MemoX" Width="700" Height="20" Text=""/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="20" Top="80" DataSetName="ds">
      <TfrxMemoView Name="MemoRow" Width="100" Height="20" Text="[ds.&#34;cost&#34;]"/>
    </TfrxMasterData>
    <TfrxFooter Name="Footer1" Height="20" Top="120">
      <TfrxMemoView Name="MemoSum" Width="100" Height="20" Text="[SUM(&#60;ds.&#34;cost&#34;&#62;, MasterData1)]"/>
      <TfrxMemoView Name="MemoAggregates" Left="100" Width="400" Height="20"
          Text="[COUNT(MasterData1)] [AVG(&#60;ds.&#34;cost&#34;&#62;, MasterData1)] [MIN(&#60;ds.&#34;cost&#34;&#62;, MasterData1)] [MAX(&#60;ds.&#34;cost&#34;&#62;)] [SUM(&#60;ds.&#34;a_cost&#34;&#62; - &#60;ds.&#34;a_insura&#34;&#62;, MasterData1)]"/>
      <TfrxMemoView Name="MemoFormatted" Left="500" Width="100" Height="20" DisplayFormat.Kind="fkNumeric"
          DisplayFormat.FormatStr="#,##0.00" Text="[SUM(&#60;ds.&#34;cost&#34;&#62;, MasterData1) * 1000]"/>
      <TfrxMemoView Name="MemoZero" Left="600" Width="100" Height="20" HideZeros="True"
          Text="[SUM(&#60;ds.&#34;cost&#34;&#62;, MasterData1) - 6000.75]"/>
      <TfrxMemoView Name="MemoTwoFormats" Left="0" Top="20" Width="300" Height="20"
          Text="[SUM(&#60;ds.&#34;cost&#34;&#62;, MasterData1)] / [COUNT(MasterData1) * 1000]">
        <Formats>
          <item FormatStr="%2.1n" Kind="fkNumeric"/>
          <item FormatStr="#,##0" Kind="fkNumeric"/>
        </Formats>
      </TfrxMemoView>
    </TfrxFooter>
  </TfrxReportPage>
</TfrxReport>)";

class ReportFormula : public ::testing::Test {
protected:
    void SetUp() override {
        resetReportState();
        ds.addField(QStringLiteral("a_cost"));
        ds.addField(QStringLiteral("a_insura"));
        ds.addField(QStringLiteral("c_kind"));
        ds.addField(QStringLiteral("cost"), FieldType::Money);
        ds.addField(QStringLiteral("name"));
        ds.addField(QStringLiteral("nid"));
        ds.addField(QStringLiteral("day"));
        ds.open();
        // The first record is the one the title reads: a_cost 125000 and a_insura 87540, whose
        // difference is 37460.
        ds.appendRecord({"125000", "87540", "1", "1000.5", "زهرا", "0012345678", "1402/02/31"});
        ds.appendRecord({"90000", "0", "2", "2000.25", "علی", "0098765432", "1402/03/01"});
        ds.appendRecord({"50000", "10000", "1", "3000", "مریم", "1234567890", "1402/03/02"});
        // The title reads the current record, so ds is moved back to the first one before any
        // preparation.
        ds.first();
        reportDataSets().add(QStringLiteral("ds"), &ds);
        ReportTemplate t;
        t.loadFromData(QByteArray(formulaTemplate));
        report.loadTemplate(std::move(t));
        report.setClock(QDateTime(QDate(2023, 5, 21), QTime(17, 9, 32)));
    }
    void TearDown() override { resetReportState(); }

    // The text MemoX prints for `text`.
    QString printed(const QString& text) {
        report.setMemoText(QStringLiteral("MemoX"), text);
        // Each call prepares again from the start, so the values and notes of an earlier case do
        // not carry over.
        const PreparedReport& prepared = report.prepare();
        // The title prints once, on page 1, so the first MemoX item there is the only one.
        return prepared.pages[0].itemsNamed(QStringLiteral("MemoX"))[0]->text;
    }

    QString textOf(const QString& name) {
        // Reads the last prepared report without preparing it again, so it must come after a
        // prepare call.
        return report.prepared().pages[0].itemsNamed(name)[0]->text;
    }

    DataSet ds;
    Report report;
};

} // namespace

TEST_F(ReportFormula, ExpressionsPrintTheirValues) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Worked values at the first record: 125000 × 0.09 = 11250 and 125000 × 1.09 = 136250. 1/3
    // prints with fifteen significant digits. Round sends halves to the even neighbour (2.5 to 2,
    // 3.5 to 4), while Trunc cuts toward zero. In Format, %1:s picks an argument by index, %m
    // prints money with two decimals and %x prints hex. 45067.5 lands at noon, since .5 is half a
    // day. In the title [Line#] is 0, and this one-page report makes TotalPages# × 10 equal 10.
    const Case cases[] = {
        // Arithmetic over the fields of the record, in fixed point
        {R"([<ds."a_cost"> - <ds."a_insura">])", "37460"},
        {R"([ds."a_cost" - ds."a_insura"])", "37460"},
        {R"([<ds."a_cost"> * 0.09])", "11250"},
        {"[0.1 + 0.2]", "0.3"},
        {"[(2 + 3) * 4 - -1]", "21"},
        {"[10 div 3] [10 mod 3] [7 / 2] [1 / 3]", "3 1 3.5 0.333333333333333"},
        {"[2 + 3 * 4]", "14"},
        // Past the range of amounts, numbers go on in floating point
        {"[900000000000000 * 900000000000000] [Abs(-922337203685477.5808)]", "8.1e+29 922337203685478"},
        // Comparisons and logic
        {R"([IIF(<ds."c_kind"> = 1, 'نقد', 'چک')])", "نقد"},
        {R"([IIF(<ds."c_kind"> = 2, 'نقد', 'چک')])", "چک"},
        {R"([(<ds."a_cost"> > 100000) and not (<ds."c_kind"> = 2)])", "True"},
        {R"([(<ds."a_cost"> < 100000) or (<ds."a_insura"> <> 87540)])", "False"},
        {"['b' > 'a'] [3 >= 3] [2 <= 1]", "True True False"},
        {"['' = 0] ['' < 1] ['10' > 9] ['x' = 1]",
         "True True True False"}, // a blank against a number is zero
        // Texts: joined, the field's own text kept (leading zeros)
        {R"([<ds."name"> + ' - ' + <ds."nid">])", "زهرا - 0012345678"},
        {R"(کد: [ds."nid"] نام: [ds."name"])", "کد: 0012345678 نام: زهرا"},
        {"['it''s']", "it's"},
        {R"([<frxDBds."name">])", "زهرا"}, // the data set's component name
        {"[Copy('abcdef', 2, 3)] [Length('سلام')] [Trim('  x  ')] [UpperCase('ab')] [LowerCase('AB')]",
         "bcd 4 x AB ab"},
        // Conversions and numbers
        {R"([FormatFloat('#,##0', 1234567)])", "1,234,567"},
        {R"([FormatFloat('#,##0.00', <ds."a_cost"> * 1.09)])", "136,250.00"},
        {"[IntToStr(42)] [StrToInt('12') + 1] [FloatToStr(2.5)] [StrToFloat('1.25') * 2]", "42 13 2.5 2.5"},
        {"[Round(2.5)] [Round(3.5)] [Round(-2.6)] [Trunc(-2.7)] [Abs(-3)] [Frac(2.75)]", "2 4 -3 -2 3 0.75"},
        {"[Format('%d items, %.2f, %s', [3, 2.5, 'x'])]", "3 items, 2.50, x"},
        {"[Format('%5d|%-4s|', [42, 'ab'])]", "   42|ab  |"},
        {"[Format('%1:s %0:s|%2:n|%m|%x|%.3d|%%', ['a', 'b', 1234567.891, 1234, 255, 7])]",
         "b a|1,234,567.89|1,234.00|FF|007|%"},
        // Dates, in the clinics' calendar (21 May 2023 is 1402/02/31)
        {"[FormatDateTime('yyyy/mm/dd hh:nn', Now)]", "1402/02/31 17:09"},
        {"[DateToStr(Date)] [TimeToStr(Now)] [Date] [Time]", "1402/02/31 17:09:32 1402/02/31 17:09:32"},
        {R"([FormatDateTime('yyyy/mm/dd', ds."day")])", "1402/02/31"},
        // A date as a number counts the days since 30 December 1899
        {"[FormatDateTime('yyyy/mm/dd hh:nn', 45067.5)]", "1402/02/31 12:00"},
        // System variables; the number of pages is known to expressions too
        {"[Page#] [Line#]", "1 0"},
        {"[IIF(<Page#> = <TotalPages#>, 'last page', 'more')] [TotalPages# * 10]", "last page 10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
        // Every case must also leave the notes empty, so a value that prints despite a hidden
        // error still fails the test.
        EXPECT_TRUE(report.notes().isEmpty()) << c.text << ": " << report.notes().join('\n').toStdString();
    }
}

// What cannot be evaluated prints nothing in its place and is named in the
// report's notes, which the preview and the printer show.
TEST_F(ReportFormula, WhatCannotBeEvaluatedIsNoted) {
    struct Case {
        const char* text;
        const char* shown;
        const char* noted;
    };
    // Only the text around a failed bracket prints, e.g. a[1 / 0]b leaves ab; at the first record
    // c_kind is 1, so dividing by c_kind - 1 is also a division by zero.
    const Case cases[] = {
        {"a[1 / 0]b", "ab", "division by zero"},
        {R"([<ds."a_cost"> / (<ds."c_kind"> - 1)])", "", "division by zero"},
        {"[NoSuchFunction(1)]", "", "the function nosuchfunction is not known"},
        {"[Unknown]", "", "the name Unknown is not known"},
        {R"([<ds."a_cost"> - ])", "", "ends too early"},
        {"[StrToInt('x1')]", "", "is not a whole number"},
        {R"([<ds."name"> * 2])", "", "is not a number"},
        {R"([<ds."nothing">])", "", "has no field \"nothing\""},
        {R"([Missing."x"])", "", "\"Missing\" is not available"},
        {"[Memo1.Text]", "", "script"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
        const QString notes = report.notes().join('\n');
        EXPECT_TRUE(notes.contains(QString::fromUtf8(c.noted))) << c.text << ": " << notes.toStdString();
        // The note must name MemoX, so it points to the memo it came from.
        EXPECT_TRUE(notes.contains(QStringLiteral("MemoX"))) << notes.toStdString();
        // report.notes and the prepared report's own notes must hold the same list.
        EXPECT_EQ(report.prepared().notes, report.notes());
    }
}

TEST_F(ReportFormula, AggregatesOverTheRecordsOfABand) {
    report.prepare();
    ASSERT_TRUE(report.notes().isEmpty()) << report.notes().join('\n').toStdString();
    // 1000.5 + 2000.25 + 3000 = 6000.75.
    EXPECT_EQ(textOf(QStringLiteral("MemoSum")), QStringLiteral("6000.75"));
    // COUNT, AVG, MIN, MAX (without a band: the footer's data band), and the sum of an expression.
    EXPECT_EQ(textOf(QStringLiteral("MemoAggregates")), QStringLiteral("3 2000.25 1000.5 3000 167460"));
    // Per row a_cost - a_insura is 37460, 90000 and 40000, so the expression sum is 167460.
    // MemoFormatted prints 6000.75 × 1000 = 6000750 through #,##0.00.
    EXPECT_EQ(textOf(QStringLiteral("MemoFormatted")), QStringLiteral("6,000,750.00"));
    // With HideZeros, 6000.75 - 6000.75 = 0 prints as an empty text. In MemoTwoFormats, 6000.75
    // through %2.1n gives 6,000.8 and 3 × 1000 through #,##0 gives 3,000.
    EXPECT_EQ(textOf(QStringLiteral("MemoZero")), QString());
    // Each expression with its own item of the text's format list.
    EXPECT_EQ(textOf(QStringLiteral("MemoTwoFormats")), QStringLiteral("6,000.8 / 3,000"));
}

TEST(ReportFormulaParser, AggregatesAreReadWithTheirBandAndFlags) {
    // SUM's second argument names the band and its third gives the flags; COUNT's only argument is
    // the band.
    const ReportFormulaPtr f = parseReportFormula(QStringLiteral("SUM(<ds.\"cost\">, GroupFooter1, 3) + COUNT(MasterData1)"));
    // The aggregate nodes come back in the order they appear in the formula.
    const QList<const ReportFormulaNode*> aggregates = reportAggregates(*f);
    ASSERT_EQ(aggregates.size(), 2);
    EXPECT_EQ(aggregates[0]->name, QStringLiteral("sum"));
    EXPECT_EQ(aggregates[0]->band, QStringLiteral("GroupFooter1"));
    EXPECT_EQ(aggregates[0]->flags, 3);
    EXPECT_EQ(aggregates[1]->name, QStringLiteral("count"));
    EXPECT_EQ(aggregates[1]->band, QStringLiteral("MasterData1"));
    // SUM with a number as its second argument, an unclosed parenthesis, an unclosed string and
    // five thousand nested parentheses all throw ReportFormulaError.
    EXPECT_THROW(parseReportFormula(QStringLiteral("SUM(1, 2)")), ReportFormulaError);
    EXPECT_THROW(parseReportFormula(QStringLiteral("(1 + 2")), ReportFormulaError);
    EXPECT_THROW(parseReportFormula(QStringLiteral("'open")), ReportFormulaError);
    EXPECT_THROW(parseReportFormula(QString(5000, QLatin1Char('(')) + QStringLiteral("1")), ReportFormulaError);
}

/*
 * Exercises report preparation end to end: a template is parsed from inline XML, data sets are
 * registered under the names its expressions use, and Report::prepare lays bands out into pages of
 * PreparedItems whose names, texts and rectangles the tests check. The fixture resets the shared
 * report state before and after each test, so registrations made by one test cannot reach another.
 * Further tests cover painting a prepared page to an image, writing a PDF, texts kept by older
 * designers, the notes left for what is not read, stretched and reprinted bands, display formats
 * and embedded pictures.
 */
#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportpainter.h"
#include "core/report/reportsources.h"
#include "core/report/reporttemplate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A list of our own: title, page header, one row per person, a summary with
// the total, and a page footer with the page's own total and the page numbers.
const char* const listTemplate = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">
  <Datasets>
    <item DataSet="frxDBPerson" DataSetName="Person"/>
  </Datasets>
  <Variables>
    <item Name=" Clinic"/>
    <item Name="Heading" Value="'Patients of the day'"/>
  </Variables>
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10"
      TopMargin="10" BottomMargin="10" Font.Name="Arial" Font.Height="-13" Font.Style="0">
    <TfrxReportTitle Name="ReportTitle1" Height="50" Top="18,89765" Width="718,1107">
      <TfrxMemoView Name="MemoHeading" Left="0" Top="0" Width="300" Height="20" Font.Height="-16" Font.Style="1"
          Text="[Heading] [Date]"/>
      <TfrxMemoView Name="MemoCenter" Left="300" Top="0" Width="300" Height="20" RTLReading="True" HAlign="haRight"
          Text="[msetting.&#34;center_name&#34;]"/>
      <TfrxMemoView Name="MemoSetByCode" Left="0" Top="25" Width="300" Height="20" Text="placeholder"/>
      <TfrxPictureView Name="Picture1" Left="620" Top="0" Width="80" Height="40"/>
    </TfrxReportTitle>
    <TfrxPageHeader Name="PageHeader1" Height="30" Top="90" Width="718,1107">
      <TfrxMemoView Name="MemoColumns" Left="0" Top="5" Width="700" Height="20" Frame.Typ="8"
          Text="cp     name     cost"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Height="20" Top="150" Width="718,1107" DataSet="frxDBPerson"
        DataSetName="Person" RowCount="0">
      <TfrxMemoView Name="MemoLine" Left="0" Top="0" Width="40" Height="20" Text="[Line#]"/>
      <TfrxMemoView Name="MemoCp" Left="40" Top="0" Width="80" Height="20" DataSet="frxDBPerson"
          DataSetName="Person" DataField="cp"/>
      <TfrxMemoView Name="MemoNp" Left="120" Top="0" Width="300" Height="20" Text="[Person.&#34;np&#34;]"/>
      <TfrxMemoView Name="MemoCost" Left="420" Top="0" Width="150" Height="20" HAlign="haRight"
          DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric" Text="[Person.&#34;cost&#34;]"/>
    </TfrxMasterData>
    <TfrxReportSummary Name="ReportSummary1" Height="30" Top="200" Width="718,1107">
      <TfrxMemoView Name="MemoTotal" Left="420" Top="0" Width="150" Height="20" HAlign="haRight"
          DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric"
          Text="[SUM(&#60;Person.&#34;cost&#34;&#62;,MasterData1)]"/>
    </TfrxReportSummary>
    <TfrxPageFooter Name="PageFooter1" Height="20" Top="260" Width="718,1107">
      <TfrxMemoView Name="MemoPageTotal" Left="420" Top="0" Width="150" Height="20"
          Text="[SUM(&#60;Person.&#34;cost&#34;&#62;,MasterData1)]"/>
      <TfrxMemoView Name="MemoPage" Left="0" Top="0" Width="200" Height="20" Text="[Page#] / [TotalPages#]"/>
      <TfrxLineView Name="Line1" Left="0" Top="0" Width="700" Height="0" Frame.Typ="4" Frame.Width="2"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
)";

// Parses the XML into a template that is returned by value, so each test can load a fresh copy of
// the same source.
ReportTemplate templateOf(const char* xml) {
    ReportTemplate t;
    t.loadFromData(QByteArray(xml));
    return t;
}

// Fixture with sixty persons, one settings record and the list template, loaded with a fixed clock
// so that dates print the same on every run.
class ReportPreparation : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared report state is reset before anything is registered, and again in TearDown,
        // because the registry is filled with the addresses of this fixture's data sets.
        resetReportState();
        persons.addField(QStringLiteral("cp"), FieldType::Integer);
        persons.addField(QStringLiteral("np"));
        persons.addField(QStringLiteral("cost"), FieldType::Money);
        persons.open();
        // Record i gets cp 1000+i, a numbered name and cost i × 10.5 with one decimal, e.g. i = 2
        // gives cp 1002 and cost 21.0; the ordering and sum checks below depend on these values.
        for (int i = 1; i <= 60; ++i)
            persons.appendRecord({QString::number(1000 + i), QStringLiteral("بیمار %1").arg(i),
                                  QString::number(i * 10.5, 'f', 1)});
        settings.addField(QStringLiteral("center_name"));
        settings.open();
        settings.appendRecord({QStringLiteral("مرکز نمونه")});
        // The settings set is put on its only record, because the title reads msetting fields
        // outside any data band, at the current record.
        settings.first();
        // These names must match the DataSetName values and the prefixes in the template's
        // expressions; the sets are passed by address, so they must stay alive while the report
        // uses them.
        reportDataSets().add(QStringLiteral("Person"), &persons);
        reportDataSets().add(QStringLiteral("msetting"), &settings);
        report.loadTemplate(templateOf(listTemplate));
        // With a fixed clock, [Date] in the title prints from this moment and not from the real
        // time.
        report.setClock(QDateTime(QDate(2023, 5, 21), QTime(17, 9, 32)));
    }
    void TearDown() override { resetReportState(); }

    DataSet persons;
    DataSet settings;
    Report report;
};

// Collects the texts of every item with the given name on one page, in the order itemsNamed
// returns them; the row checks depend on that order being top to bottom.
QStringList textsOf(const PreparedPage& page, const QString& name) {
    QStringList out;
    for (const PreparedItem* item : page.itemsNamed(name))
        out.append(item->text);
    return out;
}

} // namespace

TEST_F(ReportPreparation, RowsFollowInOrderAndBreakWhereTheBandNoLongerFits) {
    // The reference points into the report's own prepared result, which a later prepare call would
    // replace.
    const PreparedReport& prepared = report.prepare();
    // Sixty rows of 20 units cannot fit on one page, so exactly two pages are expected.
    ASSERT_EQ(prepared.pages.size(), 2);
    // Page 1: the body starts under the title (50) and page header (30) at the 10 mm margin, and ends
    // where the page footer (20) begins: (297 - 10) mm less 20 units; twenty units a row give 47 rows.
    const QStringList first = textsOf(prepared.pages[0], QStringLiteral("MemoCp"));
    const QStringList second = textsOf(prepared.pages[1], QStringLiteral("MemoCp"));
    // For 47 rows to fit and a 48th not to, the body from top+80 down to 277 mm less 20 units must
    // hold between 940 and 960 units. Page 2 has only the 30-unit header above its rows, so the
    // remaining 13 fit with room to spare.
    ASSERT_EQ(first.size(), 47);
    ASSERT_EQ(second.size(), 13);
    QStringList all = first + second;
    // Rows continue across the break without gaps or repeats: position i holds cp 1001+i.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(all[i], QString::number(1001 + i));
    // [Line#] keeps counting across pages, so the last row on page 2 reads 60, not 13.
    EXPECT_EQ(textsOf(prepared.pages[1], QStringLiteral("MemoLine")).last(), QStringLiteral("60"));
    EXPECT_EQ(textsOf(prepared.pages[0], QStringLiteral("MemoNp")).first(), QStringLiteral("بیمار 1"));

    // Positions: the first row right under the page header, each next row 20 units lower.
    const QList<const PreparedItem*> rows = prepared.pages[0].itemsNamed(QStringLiteral("MemoCp"));
    // top is the 10 mm margin in report units; the left margin is also 10 mm, so the same value
    // serves for x, and MemoCp's left is margin plus 40.
    const double top = 10 * reportUnitsPerMm;
    EXPECT_NEAR(rows[0]->rect.top(), top + 50 + 30, 0.01);
    EXPECT_NEAR(rows[0]->rect.left(), top + 40, 0.01);
    // Row 47 (index 46) sits 46 × 20 units below the first row.
    EXPECT_NEAR(rows[46]->rect.top(), top + 80 + 46 * 20, 0.01);
    EXPECT_LE(rows[46]->rect.bottom(), (297 - 10) * reportUnitsPerMm - 20 + 0.01);
    // Page 2 starts with the page header again and no title.
    EXPECT_TRUE(prepared.pages[1].itemsNamed(QStringLiteral("MemoHeading")).isEmpty());
    // The title prints only on page 1 while the page header repeats, so page 2's first row starts
    // at top+30.
    EXPECT_EQ(prepared.pages[1].itemsNamed(QStringLiteral("MemoColumns")).size(), 1);
    EXPECT_NEAR(prepared.pages[1].itemsNamed(QStringLiteral("MemoCp"))[0]->rect.top(), top + 30, 0.01);
    // The page footer sits at the bottom margin of every page.
    for (const PreparedPage& page : prepared.pages)
        EXPECT_NEAR(page.itemsNamed(QStringLiteral("MemoPage"))[0]->rect.top(),
                    (297 - 10) * reportUnitsPerMm - 20, 0.01);
}

TEST_F(ReportPreparation, PageNumbersAndSums) {
    const PreparedReport& prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 2);
    // Page 1 already reads 2 for [TotalPages#], so the page count must be known before the first
    // footer's text is final.
    EXPECT_EQ(textsOf(prepared.pages[0], QStringLiteral("MemoPage")), QStringList{QStringLiteral("1 / 2")});
    EXPECT_EQ(textsOf(prepared.pages[1], QStringLiteral("MemoPage")), QStringList{QStringLiteral("2 / 2")});
    // 10.5 × (1 + … + 60) = 19215; the page sums split it where the page broke (rows 1-47 and 48-60).
    EXPECT_EQ(textsOf(prepared.pages[1], QStringLiteral("MemoTotal")),
              QStringList{QStringLiteral("19,215.00")});
    // MemoPageTotal has no display format, so its sum prints bare: 10.5 × (1+…+47) = 10.5 × 1128 =
    // 11844.
    EXPECT_EQ(textsOf(prepared.pages[0], QStringLiteral("MemoPageTotal")),
              QStringList{QStringLiteral("11844")});
    // 10.5 × (48+…+60) = 10.5 × 702 = 7371, and 11844 + 7371 gives the report total of 19215.
    EXPECT_EQ(textsOf(prepared.pages[1], QStringLiteral("MemoPageTotal")),
              QStringList{QStringLiteral("7371")});
    // The second row's cost, 2 × 10.5, goes through %2.2n and shows two decimals.
    EXPECT_EQ(textsOf(prepared.pages[0], QStringLiteral("MemoCost"))[1], QStringLiteral("21.00"));
    // Preparing again gives the same pages (sums start from nothing).
    const PreparedReport again = report.prepare();
    // A second prepare must start its running sums from zero; if they carried over, the total
    // would double to 38,430.00.
    EXPECT_EQ(textsOf(again.pages[1], QStringLiteral("MemoTotal")), QStringList{QStringLiteral("19,215.00")});
}

TEST_F(ReportPreparation, TextsAndPicturesSetByNameAndRegisteredDataSets) {
    // Text set by name replaces the template's text but its brackets are still evaluated, so
    // [Page#] is filled in during preparation.
    ASSERT_TRUE(report.setMemoText(QStringLiteral("MemoSetByCode"), QStringLiteral("Set by code: [Page#]")));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(report.setPicture(QStringLiteral("Picture1"), picture));
    // Setting memo text on a picture item and setting a picture on an unknown name both return
    // false.
    EXPECT_FALSE(report.setMemoText(QStringLiteral("Picture1"), QStringLiteral("x")));
    EXPECT_FALSE(report.setPicture(QStringLiteral("NoSuchPicture"), picture));

    const PreparedPage& page = report.prepare().pages[0];
    EXPECT_EQ(textsOf(page, QStringLiteral("MemoSetByCode")), QStringList{QStringLiteral("Set by code: 1")});
    // MemoCenter reads center_name from the msetting set registered in SetUp.
    EXPECT_EQ(textsOf(page, QStringLiteral("MemoCenter")), QStringList{QStringLiteral("مرکز نمونه")});
    // The template's variable and the date in the clinics' calendar (21 May 2023 = 1402/02/31).
    EXPECT_EQ(textsOf(page, QStringLiteral("MemoHeading")),
              QStringList{QStringLiteral("Patients of the day 1402/02/31")});
    const QList<const PreparedItem*> pictures = page.itemsNamed(QStringLiteral("Picture1"));
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0]->kind, PreparedItem::Kind::Picture);
    // The item carries the image set by name, at its own 40 × 20 pixel size.
    EXPECT_EQ(pictures[0]->image.size(), QSize(40, 20));
    const PreparedItem* center = page.itemsNamed(QStringLiteral("MemoCenter"))[0];
    // RTLReading and HAlign="haRight" from the template come through as rightToLeft and a right
    // alignment flag.
    EXPECT_TRUE(center->rightToLeft);
    EXPECT_TRUE(center->alignment & Qt::AlignRight);
    // A new load forgets what was set by name.
    report.loadTemplate(templateOf(listTemplate));
    // After loadTemplate the placeholder text is back, so setMemoText has to be called again after
    // every load.
    EXPECT_EQ(textsOf(report.prepare().pages[0], QStringLiteral("MemoSetByCode")),
              QStringList{QStringLiteral("placeholder")});
}

// Renders page 1 to an image and writes the whole prepared report as a PDF into a temporary
// directory.
TEST_F(ReportPreparation, PagesPaintAndAPdfIsWritten) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    report.setPicture(QStringLiteral("Picture1"), picture);
    const PreparedReport& prepared = report.prepare();
    // At 96 dots per inch an A4 page is 210/25.4 × 96 ≈ 793.7 by 297/25.4 × 96 ≈ 1122.5 pixels,
    // which round to 794 × 1123.
    const QImage page = renderPreparedPage(prepared.pages[0], 96);
    EXPECT_EQ(page.size(), QSize(794, 1123));
    // The picture and the footer line are drawn where they were placed.
    const PreparedItem* pic = prepared.pages[0].itemsNamed(QStringLiteral("Picture1"))[0];
    // The picture's rect is read directly as a pixel position in this 96 dpi rendering, and the
    // pixel at its centre must be the fill colour.
    EXPECT_EQ(QColor(page.pixel(pic->rect.center().toPoint())), QColor(Qt::darkGreen));
    const PreparedItem* line = prepared.pages[0].itemsNamed(QStringLiteral("Line1"))[0];
    // 100 units along the 2-wide footer line, on its top edge, the grey level must be dark: below
    // 100 out of 255.
    EXPECT_LT(qGray(page.pixel(QPoint(int(line->rect.left()) + 100, int(line->rect.top())))), 100);
    // Setting KV_REPORT_PNG to a path saves the rendered page there so it can be looked at by eye.
    if (!qEnvironmentVariableIsEmpty("KV_REPORT_PNG"))
        page.save(qEnvironmentVariable("KV_REPORT_PNG"));

    // The temporary directory and the PDF inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    writeReportPdf(prepared, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The PDF's page tree must count two pages, one for each prepared page.
    EXPECT_TRUE(bytes.contains("/Count 2"));
    // Hidden files are listed too, so any temporary file left next to the PDF would fail this
    // check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.pdf")});
}

// Texts as older designers kept them: Memo.UTF8W, with expressions.
TEST_F(ReportPreparation, TextsOfOlderDesigners) {
    const char* xml = R"(<TfrxReport>
      <TfrxReportPage Name="Page1">
        <TfrxReportTitle Name="T" Height="40" Top="20">
          <TfrxMemoView Name="MemoOld" Width="200" Height="20" Memo.UTF8W="صفحه [Page#]"/>
        </TfrxReportTitle>
      </TfrxReportPage>
    </TfrxReport>)";
    // Memo.UTF8W is read as the memo's text, and the [Page#] inside it is evaluated just as in a
    // Text attribute.
    report.loadTemplate(templateOf(xml));
    EXPECT_EQ(textsOf(report.prepare().pages[0], QStringLiteral("MemoOld")), QStringList{QStringLiteral("صفحه 1")});
}

TEST_F(ReportPreparation, WhatIsNotReadIsNotedAndLeftOut) {
    // The script is not run, so its assignment to Memo1.Text never happens; it only shows up in
    // the notes.
    const char* xml = R"(<TfrxReport ScriptText.Text="begin&#13;&#10;  Memo1.Text := 'x';&#13;&#10;end.">
      <TfrxReportPage Name="Page1">
        <TfrxReportTitle Name="T" Height="40" Top="20">
          <TfrxMemoView Name="Memo1" Width="100" Height="20" Text="a[&#60;Person.&#34;cost&#34;&#62; * 2]b[Nobody.&#34;x&#34;]c[Memo2.Value]"/>
          <TfrxBarCodeView Name="BarCode1" Width="100" Height="20" BarType="bcCode39" Text="12"/>
          <TfrxRichView Name="Rich1" Width="10" Height="10"/>
          <TfrxShapeView Name="Shape1" Width="10" Height="10" Shape="skStar"/>
        </TfrxReportTitle>
        <TfrxGroupHeader Name="G" Height="20" Top="70"/>
      </TfrxReportPage>
    </TfrxReport>)";
    report.loadTemplate(templateOf(xml));
    // At the first record cost is 10.5, so <Person."cost"> * 2 prints 21, while [Nobody."x"] and
    // [Memo2.Value] print nothing, which gives a21bc.
    persons.first(); // read outside any data band: at the current record
    const PreparedReport& prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 1);
    EXPECT_EQ(textsOf(prepared.pages[0], QStringLiteral("Memo1")), QStringList{QStringLiteral("a21bc")});
    // The barcode is left off the page entirely and is only named in the notes, together with its
    // BarType.
    EXPECT_TRUE(prepared.pages[0].itemsNamed(QStringLiteral("BarCode1")).isEmpty());
    // The notes are joined into one string so each check can search for its phrase; the full text
    // is printed when a check fails.
    const QString notes = report.notes().join(QLatin1Char('\n'));
    EXPECT_TRUE(notes.contains(QStringLiteral("script is not run"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("It would set: Memo1.Text"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("\"Nobody\" is not available"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("Memo2.Value"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("BarCode1 (bcCode39)"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("Rich1 (TfrxRichView)"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("skStar"))) << notes.toStdString();
    // G has no data band after it, so the notes name it.
    EXPECT_TRUE(notes.contains(QStringLiteral("group header G has no data band"))) << notes.toStdString();
}

TEST_F(ReportPreparation, HeadersFootersChildrenAndStretch) {
    // The page is 100 mm square with no margins, so bands start at 0, and twenty rows of 20 units,
    // each with a 10-unit child, need more than one page.
    const char* xml = R"(<TfrxReport>
      <TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="100" LeftMargin="0" RightMargin="0" TopMargin="0"
          BottomMargin="0">
        <TfrxHeader Name="Header1" Height="20" Top="20" ReprintOnNewPage="True">
          <TfrxMemoView Name="MemoHead" Width="100" Height="20" Text="Head"/>
        </TfrxHeader>
        <TfrxMasterData Name="MasterData1" Height="20" Top="60" DataSetName="Person" Child="Child1" Stretched="True">
          <TfrxMemoView Name="MemoNp" Width="60" Height="20" StretchMode="smActualHeight" Text="[Person.&#34;np&#34;]"/>
        </TfrxMasterData>
        <TfrxChild Name="Child1" Height="10" Top="100">
          <TfrxMemoView Name="MemoChild" Width="60" Height="10" Text="child [Line#]"/>
        </TfrxChild>
        <TfrxFooter Name="Footer1" Height="20" Top="130">
          <TfrxMemoView Name="MemoFoot" Width="100" Height="20" Text="n=[Line#] s=[SUM(&#60;Person.&#34;cost&#34;&#62;)]"/>
        </TfrxFooter>
      </TfrxReportPage>
    </TfrxReport>)";
    // The sixty persons from SetUp are replaced by twenty records whose cost equals cp, so the
    // footer sum is 1+…+20 = 210.
    persons.emptyDataSet();
    persons.appendRecord({QStringLiteral("1"), QStringLiteral("short"), QStringLiteral("1")});
    // The second name is 40 w's with each "ww" pair turned into "w ", which makes twenty "w "
    // pairs, too wide for the 60-unit memo on one line.
    persons.appendRecord({QStringLiteral("2"),
                          QString(40, QLatin1Char('w')).replace(QLatin1String("ww"), QLatin1String("w ")),
                          QStringLiteral("2")});
    for (int i = 3; i <= 20; ++i)
        persons.appendRecord({QString::number(i), QStringLiteral("n"), QString::number(i)});
    report.loadTemplate(templateOf(xml));
    const PreparedReport& prepared = report.prepare();
    ASSERT_GE(prepared.pages.size(), 2);
    const PreparedPage& first = prepared.pages[0];
    const QList<const PreparedItem*> names = first.itemsNamed(QStringLiteral("MemoNp"));
    const QList<const PreparedItem*> children = first.itemsNamed(QStringLiteral("MemoChild"));
    ASSERT_GE(names.size(), 2);
    // The long text wraps, so its band grows and the child band follows it.
    EXPECT_NEAR(names[0]->rect.height(), 20, 0.01);
    EXPECT_GT(names[1]->rect.height(), 20);
    // The child band starts at the grown band's bottom, not at a fixed 20 units below its top.
    EXPECT_NEAR(children[1]->rect.top(), names[1]->rect.bottom(), 0.01);
    // [Line#] in the child reads the master row it follows, so the first child prints child 1.
    EXPECT_EQ(children[0]->text, QStringLiteral("child 1"));
    // The header is printed again at the top of the next page; the footer closes the list.
    EXPECT_EQ(prepared.pages[1].itemsNamed(QStringLiteral("MemoHead")).size(), 1);
    // ReprintOnNewPage puts Header1 at the very top of page 2, since the page has no margin.
    EXPECT_NEAR(prepared.pages[1].itemsNamed(QStringLiteral("MemoHead"))[0]->rect.top(), 0, 0.01);
    // The footer prints once, on the last page, with [Line#] at the last row and the sum taken
    // over all twenty records.
    EXPECT_EQ(prepared.pages.last().itemsNamed(QStringLiteral("MemoFoot"))[0]->text,
              QStringLiteral("n=20 s=210"));
}

// Each case passes a value, a DisplayFormat kind and a format string, and expects the text that is
// shown.
TEST(ReportDisplayFormat, NumbersDatesAndBooleans) {
    struct Case {
        const char* value;
        const char* kind;
        const char* format;
        const char* shown;
    };
    // Values that do not parse as numbers, such as abc, pass through unchanged. %2.0n and %d round
    // to whole numbers (1234.5 to 1,235, 12.7 to 13). A date already written as yyyy/mm/dd is kept
    // as it is, and fkText ignores the format string. In the boolean list the first word is for
    // false and the second for true.
    const Case cases[] = {
        {"1234567.891", "fkNumeric", "%2.2n", "1,234,567.89"},
        {"-1234.5", "fkNumeric", "%2.2n", "-1,234.50"},
        {"1234.5", "fkNumeric", "%2.0n", "1,235"},
        {"1234.5", "fkNumeric", "%g", "1234.5"},
        {"12.7", "fkNumeric", "%d", "13"},
        {"3", "fkNumeric", "%2.3f", "3.000"},
        {"1234567", "fkNumeric", "#,##0.00", "1,234,567.00"},
        {"1234.5", "fkNumeric", "#,##0.##", "1,234.5"},
        {"7", "fkNumeric", "0000", "0007"},
        {"0.25", "fkNumeric", "#.##", ".25"},
        {"abc", "fkNumeric", "%2.2n", "abc"},
        {"2023-05-21", "fkDateTime", "yyyy/mm/dd", "2023/05/21"},
        {"2023-05-21T17:09:00", "fkDateTime", "dd.mm.yyyy hh:nn", "21.05.2023 17:09"},
        {"1402/02/31", "fkDateTime", "yyyy/mm/dd", "1402/02/31"},
        {"True", "fkBoolean", "No,Yes", "Yes"},
        {"0", "fkBoolean", "No,Yes", "No"},
        {"1234.5", "fkText", "%2.2n", "1234.5"},
    };
    // The value and format are streamed when a check fails, so the failing case can be told apart
    // from the others.
    for (const Case& c : cases)
        EXPECT_EQ(applyDisplayFormat(QString::fromUtf8(c.value), QString::fromUtf8(c.kind),
                                     QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.shown))
            << c.value << " " << c.format;
}

// Builds the property by hand: one byte with the class name's length, then the name, then the PNG
// bytes, all written as upper-case hex.
TEST(ReportEmbeddedPicture, ReadsThePictureBehindItsClassName) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray className("TPngImage");
    const QByteArray prop = char(className.size()) + className + png;
    // embeddedPicture must skip past the class name and read the remaining bytes as an image of
    // the original size.
    const QImage back = embeddedPicture(QString::fromLatin1(prop.toHex().toUpper()));
    EXPECT_EQ(back.size(), QSize(3, 2));
    // A property without a readable picture gives a null QImage.
    EXPECT_TRUE(embeddedPicture(QStringLiteral("0854")).isNull());
}

/*
 * Tests the report engine's band layout. Each test loads an XML template from a string, registers
 * DataSets under the names the template reads, and checks the pages Report::prepare() lays out.
 * The cases cover group headers and footers with sums and counts, groups kept together, stretched
 * text that breaks across pages, detail bands filtered by their master, and new-page and
 * bottom-of-page bands. reportDataSets() is a shared registry that takes the addresses of each
 * test's local DataSets, so the fixture calls resetReportState() before and after every test.
 * Positions are compared in report units, with millimetres converted by reportUnitsPerMm.
 */
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/report/reporttemplate.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A list of claims grouped by insurer: the group header repeats on a new
// page, each group footer sums and counts its own rows, the summary the whole.
// A5 paper with 10 mm margins; no text stretches, so positions do not depend on fonts.
const char* const groupTemplate = R"(<TfrxReport>
  <Datasets><item DataSet="frxClaims" DataSetName="ds"/></Datasets>
  <TfrxReportPage Name="Page1" PaperWidth="148" PaperHeight="210" LeftMargin="10" RightMargin="10" TopMargin="10"
      BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="30" Top="20">
      <TfrxMemoView Name="MemoTitle" Width="400" Height="30" Text="Claims"/>
    </TfrxReportTitle>
    <TfrxPageHeader Name="PageHeader1" Height="20" Top="60">
      <TfrxMemoView Name="MemoColumns" Width="400" Height="20" Text="# name cost"/>
    </TfrxPageHeader>
    <TfrxGroupHeader Name="GroupHeader1" Height="24" Top="100" Condition="ds.&#34;c_insura&#34;" ReprintOnNewPage="True">
      <TfrxMemoView Name="MemoInsurer" Width="400" Height="24" Text="[ds.&#34;c_insura&#34;] [ds.&#34;n_insura&#34;]"/>
    </TfrxGroupHeader>
    <TfrxMasterData Name="MasterData1" Height="18" Top="140" DataSet="frxClaims" DataSetName="ds">
      <TfrxMemoView Name="MemoLine" Width="40" Height="18" Text="[Line#]"/>
      <TfrxMemoView Name="MemoName" Left="40" Width="200" Height="18" Text="[ds.&#34;np&#34;]"/>
      <TfrxMemoView Name="MemoCost" Left="240" Width="150" Height="18" DisplayFormat.Kind="fkNumeric"
          DisplayFormat.FormatStr="#,##0" Text="[ds.&#34;cost&#34;]"/>
    </TfrxMasterData>
    <TfrxGroupFooter Name="GroupFooter1" Height="22" Top="180">
      <TfrxMemoView Name="MemoGroupSum" Left="240" Width="150" Height="22" DisplayFormat.Kind="fkNumeric"
          DisplayFormat.FormatStr="#,##0" Text="[SUM(&#60;ds.&#34;cost&#34;&#62;,MasterData1)]"/>
      <TfrxMemoView Name="MemoGroupCount" Width="240" Height="22"
          Text="[ds.&#34;n_insura&#34;]: [COUNT(MasterData1)]"/>
    </TfrxGroupFooter>
    <TfrxReportSummary Name="ReportSummary1" Height="22" Top="220">
      <TfrxMemoView Name="MemoTotal" Left="240" Width="150" Height="22" DisplayFormat.Kind="fkNumeric"
          DisplayFormat.FormatStr="#,##0" Text="[SUM(&#60;ds.&#34;cost&#34;&#62;,MasterData1)]"/>
    </TfrxReportSummary>
    <TfrxPageFooter Name="PageFooter1" Height="20" Top="260">
      <TfrxMemoView Name="MemoPage" Width="200" Height="20" Text="[Page#] / [TotalPages#]"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>)";

// The prepared pages as lines of text: page, item, band, place (to a hundredth of a unit) and text.
QString pagesAsText(const PreparedReport& report) {
    // Builds the text the golden file is compared with, so any change in a band's position, size
    // or text shows up as a changed line.
    QString out;
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        // The text sits between bars so that leading or trailing spaces stay visible in a diff.
        for (const PreparedItem& item : report.pages[p].items)
            out += QStringLiteral("  %1 %2 %3 %4 %5 %6 |%7|\n")
                       .arg(item.name, item.band)
                       .arg(item.rect.left(), 0, 'f', 2)
                       .arg(item.rect.top(), 0, 'f', 2)
                       .arg(item.rect.width(), 0, 'f', 2)
                       .arg(item.rect.height(), 0, 'f', 2)
                       .arg(item.text);
    }
    return out;
}

// Each test gets a fresh Report; SetUp and TearDown reset the report state because the tests
// register addresses of their own local data sets.
class ReportBands : public ::testing::Test {
protected:
    void SetUp() override { resetReportState(); }
    void TearDown() override { resetReportState(); }

    // Parses the XML into a ReportTemplate and moves it into the report, replacing any template
    // loaded before.
    void load(const char* xml) {
        ReportTemplate t;
        t.loadFromData(QByteArray(xml));
        report.loadTemplate(std::move(t));
    }

    Report report;
};

} // namespace

// 40 claims of three insurers (16, 17 and 7): the second group breaks over
// to page 2 under its repeated header; each footer sums its own group.
TEST_F(ReportBands, GroupsWithSumsAndAPageBreakMatchTheGoldenPages) {
    // Only cost is typed Money; the other fields take the default type.
    DataSet claims;
    claims.addField(QStringLiteral("c_insura"));
    claims.addField(QStringLiteral("n_insura"));
    claims.addField(QStringLiteral("np"));
    claims.addField(QStringLiteral("cost"), FieldType::Money);
    claims.open();
    // Group g has sizes[g] rows, c_insura is g + 1, and cost is 10000 + 250 n over the running row
    // number n, so n runs 0–15, 16–32 and 33–39.
    const int sizes[] = {16, 17, 7};
    const char* names[] = {"تامین اجتماعی", "سلامت", "نیروهای مسلح"};
    int n = 0;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < sizes[g]; ++i, ++n)
            claims.appendRecord({QString::number(g + 1), QString::fromUtf8(names[g]),
                                 QStringLiteral("patient %1").arg(n + 1), QString::number(10000 + n * 250)});
    // The template reads its data set as "ds", so it is registered under that name before loading.
    reportDataSets().add(QStringLiteral("ds"), &claims);
    load(groupTemplate);
    const PreparedReport& prepared = report.prepare();
    // notes() collects problems met while preparing; a non-empty list is printed to show why the
    // test failed.
    ASSERT_TRUE(report.notes().isEmpty()) << report.notes().join('\n').toStdString();
    ASSERT_EQ(prepared.pages.size(), 2);

    // The sums of the groups and the whole: 10000 + 250 n over each group's rows.
    QStringList sums;
    QStringList counts;
    for (const PreparedPage& page : prepared.pages) {
        for (const PreparedItem* item : page.itemsNamed(QStringLiteral("MemoGroupSum")))
            sums.append(item->text);
        for (const PreparedItem* item : page.itemsNamed(QStringLiteral("MemoGroupCount")))
            counts.append(item->text);
    }
    // Group 1: 16 × 10000 + 250 × 120 = 190,000. Group 2: 17 × 10000 + 250 × 408 = 272,000. Group
    // 3: 7 × 10000 + 250 × 252 = 133,000. All are formatted with #,##0.
    EXPECT_EQ(sums, (QStringList{"190,000", "272,000", "133,000"}));
    EXPECT_EQ(counts, (QStringList{QStringLiteral("تامین اجتماعی: 16"), QStringLiteral("سلامت: 17"),
                                   QStringLiteral("نیروهای مسلح: 7")}));
    // The summary adds the three groups: 190,000 + 272,000 + 133,000 = 595,000, printed on the
    // last page. Its group header reads "2 سلامت", from "[c_insura] [n_insura]" of group 2.
    EXPECT_EQ(prepared.pages[1].itemsNamed(QStringLiteral("MemoTotal"))[0]->text, QStringLiteral("595,000"));
    // Page 2 opens with the page header and the second group's header again.
    EXPECT_EQ(prepared.pages[1].itemsNamed(QStringLiteral("MemoInsurer"))[0]->text, QStringLiteral("2 سلامت"));
    // [Line#] counts the rows of each group: the second group's last row heads page 2.
    EXPECT_EQ(prepared.pages[1].itemsNamed(QStringLiteral("MemoLine"))[0]->text, QStringLiteral("17"));

    // KV_SOURCE_DIR is pasted as a string literal in front of the relative path.
    const QString golden = QStringLiteral(KV_SOURCE_DIR "/tests/core/report/golden/group_pages.txt");
    const QString actual = pagesAsText(prepared);
    // With KV_UPDATE_GOLDEN set, the current pages overwrite the golden file first, so the
    // comparison that follows matches by construction.
    if (!qEnvironmentVariableIsEmpty("KV_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    // Compared as std::string, so a mismatch prints both texts in full.
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

// A group kept together starts a new page rather than break; no records print no groups.
TEST_F(ReportBands, AGroupKeptTogetherMovesWholeToTheNextPage) {
    // The same four fields, all default-typed, with no records yet.
    DataSet claims;
    for (const char* f : {"c_insura", "n_insura", "np", "cost"})
        claims.addField(QString::fromLatin1(f));
    claims.open();
    reportDataSets().add(QStringLiteral("ds"), &claims);
    // KeepTogether replaces the repeat-on-new-page attribute in the same template.
    const QByteArray xml = QByteArray(groupTemplate).replace("ReprintOnNewPage=\"True\"", "KeepTogether=\"True\"");
    {
        ReportTemplate t;
        t.loadFromData(xml);
        report.loadTemplate(std::move(t));
    }
    // With no records, the report still gives one page, with no group header and no group sum.
    const PreparedReport& empty = report.prepare();
    ASSERT_EQ(empty.pages.size(), 1);
    EXPECT_TRUE(empty.pages[0].itemsNamed(QStringLiteral("MemoInsurer")).isEmpty());
    EXPECT_TRUE(empty.pages[0].itemsNamed(QStringLiteral("MemoGroupSum")).isEmpty());

    const int sizes[] = {16, 17, 7};
    // Records are appended to the data set already registered, and prepare() runs again on the
    // same report.
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < sizes[g]; ++i)
            claims.appendRecord({QString::number(g + 1), QStringLiteral("g%1").arg(g + 1), QStringLiteral("p"),
                                 QStringLiteral("100")});
    const PreparedReport& prepared = report.prepare();
    ASSERT_TRUE(report.notes().isEmpty()) << report.notes().join('\n').toStdString();
    ASSERT_EQ(prepared.pages.size(), 2);
    QStringList first;
    for (const PreparedItem* item : prepared.pages[0].itemsNamed(QStringLiteral("MemoInsurer")))
        first.append(item->text);
    // Only group 1 starts on page 1. In the first test, page 1 held just 16 of group 2's 17 rows,
    // so the kept-together group 2 moves whole to page 2.
    EXPECT_EQ(first, QStringList{QStringLiteral("1 g1")});
    EXPECT_EQ(prepared.pages[0].itemsNamed(QStringLiteral("MemoLine")).size(), 16);
    const QList<const PreparedItem*> second = prepared.pages[1].itemsNamed(QStringLiteral("MemoInsurer"));
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0]->text, QStringLiteral("2 g2"));
    // The 10 mm top margin in report units plus the 20-unit page header; no title band comes
    // before it on page 2.
    EXPECT_NEAR(second[0]->rect.top(), 10 * reportUnitsPerMm + 20, 0.01); // right under the page header
    // 17 + 7 rows from groups 2 and 3.
    EXPECT_EQ(prepared.pages[1].itemsNamed(QStringLiteral("MemoLine")).size(), 24);
}

// A text of 30 lines grows its band past the end of the page: the lines that
// fit stay on page 1, the rest continue on page 2, and the band below follows them.
TEST_F(ReportBands, AStretchedTextMovesTheBandsBelowAndBreaksToANewPage) {
    // The 30 lines, joined with CR LF, become MemoBody's text, which is too tall for a 120 mm page
    // without margins.
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    const char* xml = R"(<TfrxReport>
      <TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="120" LeftMargin="0" RightMargin="0" TopMargin="0"
          BottomMargin="0">
        <TfrxReportTitle Name="ReportTitle1" Height="40" Top="20">
          <TfrxMemoView Name="MemoTitle" Width="300" Height="40" Text="Letter"/>
        </TfrxReportTitle>
        <TfrxMasterData Name="MasterData1" Height="20" Top="80" RowCount="1" Stretched="True">
          <TfrxMemoView Name="MemoBody" Width="300" Height="20" StretchMode="smActualHeight" Font.Height="-13"/>
          <TfrxMemoView Name="MemoUnder" Top="20" Width="300" Height="16" Text="signature"/>
        </TfrxMasterData>
        <TfrxReportSummary Name="ReportSummary1" Height="30" Top="140">
          <TfrxMemoView Name="MemoAfter" Width="300" Height="30" Text="after"/>
        </TfrxReportSummary>
      </TfrxReportPage>
    </TfrxReport>)";
    load(xml);
    // MemoBody has no Text in the template, so it is filled by name after loading.
    report.setMemoText(QStringLiteral("MemoBody"), lines.join(QStringLiteral("\r\n")));
    const PreparedReport& prepared = report.prepare();
    ASSERT_TRUE(report.notes().isEmpty()) << report.notes().join('\n').toStdString();
    ASSERT_EQ(prepared.pages.size(), 2);
    // With zero margins, the page's lowest printable point is the paper height in report units.
    const double pageBottom = 120 * reportUnitsPerMm;

    const QList<const PreparedItem*> first = prepared.pages[0].itemsNamed(QStringLiteral("MemoBody"));
    const QList<const PreparedItem*> second = prepared.pages[1].itemsNamed(QStringLiteral("MemoBody"));
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    // The 40-unit report title sits above it.
    EXPECT_NEAR(first[0]->rect.top(), 40, 0.01);
    EXPECT_LE(first[0]->rect.bottom(), pageBottom + 0.01);
    // The continuation starts at the very top of page 2, as the template has no page header.
    EXPECT_NEAR(second[0]->rect.top(), 0, 0.01);
    // Every line once, in order, split between the pages.
    const QStringList head = first[0]->text.split(QStringLiteral("\r\n"));
    const QStringList tail = second[0]->text.split(QStringLiteral("\r\n"));
    // Both parts hold several lines, so the break fell neither at the first line nor after the
    // last.
    EXPECT_GT(head.size(), 5);
    EXPECT_GT(tail.size(), 1);
    // Joined again, the parts equal the original list, so no line is lost or repeated at the
    // break.
    EXPECT_EQ(head + tail, lines);
    // The object under the text and the band after it move down with it.
    const PreparedItem* under = prepared.pages[1].itemsNamed(QStringLiteral("MemoUnder"))[0];
    EXPECT_NEAR(under->rect.top(), second[0]->rect.bottom(), 0.5);
    const PreparedItem* after = prepared.pages[1].itemsNamed(QStringLiteral("MemoAfter"))[0];
    EXPECT_NEAR(after->rect.top(), under->rect.bottom(), 0.5);
    // The summary follows the stretched band onto page 2 and is absent from page 1.
    EXPECT_TRUE(prepared.pages[0].itemsNamed(QStringLiteral("MemoAfter")).isEmpty());
}

// Detail rows under each master record (the detail band's filter picks them),
// a band that starts a new page, and a footer printed at the bottom of the page.
TEST_F(ReportBands, DetailBandsStartNewPageAndPrintAtBottom) {
    // Visit 1 gets two services, visit 2 gets one, and visit 3 gets none.
    DataSet visits;
    visits.addField(QStringLiteral("id"));
    visits.addField(QStringLiteral("np"));
    visits.open();
    visits.appendRecord({"1", "Sara"});
    visits.appendRecord({"2", "Reza"});
    visits.appendRecord({"3", "Mina"}); // no services: not printed
    DataSet services;
    services.addField(QStringLiteral("visit"));
    services.addField(QStringLiteral("ns"));
    services.open();
    services.appendRecord({"1", "x-ray"});
    services.appendRecord({"2", "filling"});
    // Visit 1's services are not adjacent; the detail band's filter picks them by value, not by
    // position.
    services.appendRecord({"1", "cleaning"});
    reportDataSets().add(QStringLiteral("visits"), &visits);
    reportDataSets().add(QStringLiteral("services"), &services);
    const char* xml = R"(<TfrxReport>
      <TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="100" LeftMargin="0" RightMargin="0" TopMargin="0"
          BottomMargin="0">
        <TfrxColumnHeader Name="ColumnHeader1" Height="10" Top="10">
          <TfrxMemoView Name="MemoColumn" Width="100" Height="10" Text="col"/>
        </TfrxColumnHeader>
        <TfrxMasterData Name="MasterData1" Height="20" Top="40" DataSetName="visits" StartNewPage="True">
          <TfrxMemoView Name="MemoVisit" Width="100" Height="20" Text="[visits.&#34;np&#34;]"/>
        </TfrxMasterData>
        <TfrxDetailData Name="DetailData1" Height="15" Top="80" DataSetName="services"
            Filter="&#60;services.&#34;visit&#34;&#62; = &#60;visits.&#34;id&#34;&#62;">
          <TfrxMemoView Name="MemoService" Width="100" Height="15" Text="[Line#] [services.&#34;ns&#34;]"/>
        </TfrxDetailData>
        <TfrxReportSummary Name="ReportSummary1" Height="20" Top="120" PrintAtBottom="True">
          <TfrxMemoView Name="MemoEnd" Width="100" Height="20" Text="end"/>
        </TfrxReportSummary>
      </TfrxReportPage>
    </TfrxReport>)";
    load(xml);
    const PreparedReport& prepared = report.prepare();
    ASSERT_TRUE(report.notes().isEmpty()) << report.notes().join('\n').toStdString();
    // StartNewPage puts Reza on page 2, and Mina, without services, prints on neither page.
    ASSERT_EQ(prepared.pages.size(), 2);
    auto texts = [&](int page, const char* name) {
        QStringList out;
        for (const PreparedItem* item : prepared.pages[page].itemsNamed(QString::fromLatin1(name)))
            out.append(item->text);
        return out;
    };
    EXPECT_EQ(texts(0, "MemoVisit"), QStringList{"Sara"});
    // [Line#] in the detail band restarts at 1 under each master record, so page 2 shows "1
    // filling".
    EXPECT_EQ(texts(0, "MemoService"), (QStringList{"1 x-ray", "2 cleaning"}));
    EXPECT_EQ(texts(1, "MemoVisit"), QStringList{"Reza"});
    EXPECT_EQ(texts(1, "MemoService"), QStringList{"1 filling"});
    // The column header repeats on each page, so page 2's master record starts just under its
    // height of 10.
    EXPECT_EQ(texts(0, "MemoColumn").size(), 1);
    EXPECT_EQ(texts(1, "MemoColumn").size(), 1);
    EXPECT_NEAR(prepared.pages[1].itemsNamed(QStringLiteral("MemoVisit"))[0]->rect.top(), 10, 0.01);
    // PrintAtBottom puts the summary's bottom on the page bottom: 100 mm, with no margins.
    EXPECT_NEAR(prepared.pages[1].itemsNamed(QStringLiteral("MemoEnd"))[0]->rect.bottom(),
                100 * reportUnitsPerMm, 0.01);

    // A visit without services prints when the master band asks for it.
    ReportTemplate t;
    // Swapping StartNewPage for PrintIfDetailEmpty drops the page break and also prints masters
    // that have no details.
    t.loadFromData(QByteArray(xml).replace("StartNewPage=\"True\"", "PrintIfDetailEmpty=\"True\""));
    report.loadTemplate(std::move(t));
    QStringList visitsPrinted;
    for (const PreparedPage& page : report.prepare().pages)
        for (const PreparedItem* item : page.itemsNamed(QStringLiteral("MemoVisit")))
            visitsPrinted.append(item->text);
    // All three visits, in order, Mina included.
    EXPECT_EQ(visitsPrinted, (QStringList{"Sara", "Reza", "Mina"}));
}

/*
 * Loads report templates from XML and checks the parsed tree: data sets, variables, pages, objects
 * and whether a script is present. It then checks that writing the template back keeps every
 * element, attribute and its order, and that invalid input is rejected with an Error. Saving goes
 * to a real file in a temporary directory. The colour helpers convert between the templates'
 * numeric or named colours and QColor in both directions.
 */
#include "core/base/errors.h"
#include "core/report/reporttemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

TEST(ReportTemplateFile, ReadsTheTreeAndWritesEverythingBack) {
    // Numbers use a comma as the decimal mark, text holds character references, and one attribute,
    // Unknown.Thing, is one the reader does not interpret.
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="4.9.32" DotMatrixReport="False" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">
  <Datasets><item DataSet="frxDB1" DataSetName="Cheque_List"/></Datasets>
  <Variables><item Name=" Category"/><item Name="Title" Value="&#39;چک&#39;"/></Variables>
  <TfrxReportPage Name="Page1" LeftMargin="10,5" Orientation="poLandscape">
    <TfrxMasterData Name="MasterData1" Height="18,89765" Top="100" DataSetName="Cheque_List">
      <TfrxMemoView Name="Memo1" Text="a&#13;&#10;&#60;b&#62; &amp; &#34;c&#34;" Unknown.Thing="kept"/>
      <TfrxRichView Name="Rich1" RichEdit="{\rtf1}"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)";
    ReportTemplate t;
    t.loadFromData(xml);
    // The script text is only an empty `begin … end.` block, so it does not count as a script.
    EXPECT_FALSE(t.hasScript());
    EXPECT_EQ(t.dataSetNames(), QStringList{QStringLiteral("Cheque_List")});
    // Only "Title" is listed; the entry named " Category", which has a leading space and no value,
    // is not.
    ASSERT_EQ(t.variables().size(), 1);
    EXPECT_EQ(t.variables()[0].first, QStringLiteral("Title"));
    EXPECT_EQ(t.variables()[0].second, QStringLiteral("'چک'"));
    ASSERT_EQ(t.reportPages().size(), 1);
    // "10,5" is read as 10.5.
    EXPECT_DOUBLE_EQ(t.reportPages()[0]->number(QStringLiteral("LeftMargin")), 10.5);
    const ReportNode* memo = t.findObject(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    // The character references decode to CR LF, angle brackets, an ampersand and quotes.
    EXPECT_EQ(memo->attribute(QStringLiteral("Text")), QStringLiteral("a\r\n<b> & \"c\""));
    EXPECT_TRUE(ReportTemplate::isMemo(*memo));
    EXPECT_TRUE(ReportTemplate::isBand(*memo->parent()));
    // "Memo1" already exists, so the next free name is "Memo2".
    EXPECT_EQ(t.uniqueName(QStringLiteral("Memo")), QStringLiteral("Memo2"));

    // Written back and read again, every element and attribute is still there, in order.
    ReportTemplate again;
    again.loadFromData(t.toXml());
    // Writing, reading and writing again gives byte-identical XML.
    EXPECT_EQ(again.toXml(), t.toXml());
    const ReportNode* back = again.findObject(QStringLiteral("Memo1"));
    EXPECT_EQ(back->attribute(QStringLiteral("Text")), QStringLiteral("a\r\n<b> & \"c\""));
    EXPECT_EQ(back->attribute(QStringLiteral("Unknown.Thing")), QStringLiteral("kept"));
    EXPECT_EQ(again.findObject(QStringLiteral("Rich1"))->attribute(QStringLiteral("RichEdit")),
              QStringLiteral("{\\rtf1}"));
    // Attribute order is preserved, with Name still first.
    EXPECT_EQ(back->attributes().first().first, QStringLiteral("Name"));
}

TEST(ReportTemplateFile, ScriptsAreRecognised) {
    ReportTemplate t;
    // A procedure declaration is enough for the template to count as having a script.
    t.loadFromData(R"(<TfrxReport ScriptText.Text="procedure X; begin end;&#13;&#10;begin&#13;&#10;end."/>)");
    EXPECT_TRUE(t.hasScript());
}

TEST(ReportTemplateFile, WhatIsNotATemplateIsRefused) {
    // The bad inputs are empty data, non-XML text, mismatched tags and a root element that is not
    // TfrxReport.
    for (const char* bad : {"", "not xml", "<TfrxReport><TfrxReportPage></TfrxReport>", "<html/>"}) {
        ReportTemplate t;
        EXPECT_THROW(t.loadFromData(QByteArray(bad)), Error) << bad;
        // A failed load leaves the template in the not-loaded state.
        EXPECT_FALSE(t.isLoaded());
    }
}

TEST(ReportTemplateFile, SavesThroughATemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.fr3"));
    ReportTemplate t;
    t.loadFromData(R"(<TfrxReport><TfrxReportPage Name="Page1"/></TfrxReport>)");
    t.saveToFile(path);
    ReportTemplate back;
    back.loadFromFile(path);
    EXPECT_EQ(back.fileName(), path);
    EXPECT_EQ(back.reportPages().size(), 1);
    // Only the target file is left in the directory, hidden files included, so no temporary file
    // remains after saving.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.fr3")});
    // Saving into a directory that does not exist throws instead of failing silently.
    EXPECT_THROW(t.saveToFile(dir.filePath(QStringLiteral("missing/a.fr3"))), Error);
}

TEST(ReportColors, WindowsColourNumbers) {
    // The numbers are read with red in the low byte, so 255 is red and 16711680 is blue.
    EXPECT_EQ(reportColor(QStringLiteral("255"), QColor()), QColor(255, 0, 0));
    EXPECT_EQ(reportColor(QStringLiteral("16711680"), QColor()), QColor(0, 0, 255));
    EXPECT_EQ(reportColor(QStringLiteral("-16777208"), QColor(1, 2, 3)), QColor(0, 0, 0)); // window text
    // 536870911 means no colour and gives an invalid QColor, not the fallback.
    EXPECT_FALSE(reportColor(QStringLiteral("536870911"), QColor(1, 2, 3)).isValid());     // none
    EXPECT_EQ(reportColor(QStringLiteral("clWhite"), QColor()), QColor(255, 255, 255));
    // An empty value gives the fallback colour.
    EXPECT_EQ(reportColor(QString(), QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(reportColorText(QColor(0, 0, 255)), QStringLiteral("16711680"));
}

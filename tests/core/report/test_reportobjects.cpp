/*
 * Checks the Code 128 and QR encoders on their own, then runs one template through the whole
 * report path. The template holds a memo with a highlight, a rotated memo, a barcode, a QR code, a
 * check box and a shape. That path is: register a data set, load the template, prepare the pages,
 * look up the prepared items by object name, and render the page to an image to test pixels. The
 * registry that `reportDataSets()` returns is shared global state, so the test clears it with
 * `resetReportState()` before and after.
 */
#include "core/data/dataset.h"
#include "core/report/reportbarcode.h"
#include "core/report/reportengine.h"
#include "core/report/reportpainter.h"
#include "core/report/reportsources.h"
#include "core/report/reporttemplate.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

const char* const receiptTemplate = R"(<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="100" LeftMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxMasterData Name="MasterData1" Height="120" Top="20" DataSetName="ds">
      <TfrxMemoView Name="MemoRest" Width="100" Height="20" Frame.Typ="15" Frame.Style="fsDash"
          Highlight.Condition="Value &#60; 0" Highlight.Font.Color="255" Highlight.Fill.BackColor="65535"
          Text="[&#60;ds.&#34;a_cost&#34;&#62; - &#60;ds.&#34;a_paid&#34;&#62;]"/>
      <TfrxMemoView Name="MemoSide" Left="100" Width="20" Height="100" Rotation="90" Frame.Typ="15"
          Frame.Style="fsDouble" Frame.Width="2" Text="[ds.&#34;np&#34;]"/>
      <TfrxBarCodeView Name="BarCode1" Left="130" Width="160" Height="50" BarType="bcCode128" Expression="&#60;ds.&#34;code&#34;&#62;"/>
      <TfrxBarcode2DView Name="Qr1" Left="300" Width="90" Height="90" BarType="bcCodeQR" Text="https://clinic.example/r/[ds.&#34;code&#34;]"/>
      <TfrxCheckBoxView Name="CheckInsured" Left="0" Top="30" Width="16" Height="16" DataSetName="ds" DataField="insured"
          CheckStyle="csCross" Frame.Typ="15"/>
      <TfrxShapeView Name="Shape1" Left="30" Top="30" Width="40" Height="20" Shape="skEllipse" Fill.BackColor="16711680"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)";

} // namespace

TEST(ReportBarcode, Code128PicksTheCodeSetAndAddsTheCheckSymbol) {
    // All digits: start C, the pairs 12 and 34, check (105 + 12 + 2 × 34) mod 103 = 82, stop.
    const QList<int> digits = code128Widths(QStringLiteral("1234"));
    // Each symbol of the start, the two pairs and the check has six widths summing to 11 modules
    // (2+1+1+2+3+2 = 11). The stop symbol has seven widths summing to 13.
    const QString expected = QStringLiteral("211232" "112232" "131123" "121241" "2331112");
    QString got;
    for (int w : digits)
        got += QString::number(w);
    EXPECT_EQ(got, expected);
    // Text in code set B: start B, one symbol a character, check, stop; every symbol 11 modules.
    const QList<int> text = code128Widths(QStringLiteral("PJJ123C"));
    // The widths alternate between bars and spaces, so their sum is the symbol's total width in
    // modules.
    int modules = 0;
    for (int w : text)
        modules += w;
    // Start B, the seven characters and the check make nine symbols of 11 modules each; the stop
    // adds 13, giving 99 + 13 = 112.
    EXPECT_EQ(modules, 11 * (1 + 7 + 1) + 13);
    // Text that no code set can encode yields an empty list rather than a partial symbol.
    EXPECT_TRUE(code128Widths(QStringLiteral("سلام")).isEmpty());
    // With code set C forced, the letter 'a' is not a digit, so nothing is encoded.
    EXPECT_TRUE(code128Widths(QStringLiteral("12a"), QLatin1Char('C')).isEmpty());
}

TEST(ReportBarcode, QrSymbolsHaveTheirFinderPatterns) {
    int size = 0;
    const QList<bool> m = qrModules(QStringLiteral("https://clinic.example/r/1234"), QStringLiteral("ecM"), size);
    // 21 modules a side is the smallest QR symbol, so no encoding can be narrower.
    ASSERT_GE(size, 21);
    ASSERT_EQ(m.size(), size * size);
    // The modules are stored row by row: index = y × size + x.
    auto dark = [&](int x, int y) { return m[y * size + x]; };
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(dark(i, 0));               // top-left finder, top edge
        EXPECT_TRUE(dark(size - 1 - i, 0));    // top-right finder
        EXPECT_TRUE(dark(0, size - 1 - i));    // bottom-left finder
    }
    // (1, 1) lies in the light ring inside the finder's dark outer border.
    EXPECT_FALSE(dark(1, 1));
    EXPECT_TRUE(dark(3, 3)); // the finder's centre
}

TEST(ReportObjects, BarcodesCheckBoxesShapesHighlightsRotationAndFrames) {
    // Clears any data sets a previous test left registered under the same name.
    resetReportState();
    DataSet ds;
    for (const char* f : {"a_cost", "a_paid", "np", "code", "insured"})
        ds.addField(QString::fromLatin1(f));
    ds.open();
    // In the first record, a_cost − a_paid = 100000 − 120000 = −20000, so `Value < 0` holds; the
    // second record gives 60000, so it does not.
    ds.appendRecord({"100000", "120000", "سارا احمدی", "R-20017", "1"});
    ds.appendRecord({"100000", "40000", "رضا", "R-20018", "0"});
    // The registry keeps a pointer to this local data set, which is why the state is reset again
    // before `ds` goes out of scope.
    reportDataSets().add(QStringLiteral("ds"), &ds);
    Report report;
    ReportTemplate t;
    t.loadFromData(QByteArray(receiptTemplate));
    report.loadTemplate(std::move(t));
    const PreparedReport& prepared = report.prepare();
    // Any notes the engine collected while preparing are printed if the assertion fails.
    ASSERT_TRUE(report.notes().isEmpty()) << report.notes().join('\n').toStdString();
    ASSERT_EQ(prepared.pages.size(), 1);
    const PreparedPage& page = prepared.pages[0];

    // The highlight holds for the overpaid first receipt only.
    const QList<const PreparedItem*> rest = page.itemsNamed(QStringLiteral("MemoRest"));
    ASSERT_EQ(rest.size(), 2);
    EXPECT_EQ(rest[0]->text, QStringLiteral("-20000"));
    // Highlight.Font.Color 255 reads as red and Highlight.Fill.BackColor 65535 as yellow.
    EXPECT_EQ(rest[0]->textColor, QColor(255, 0, 0));
    EXPECT_EQ(rest[0]->fill, QColor(255, 255, 0));
    EXPECT_EQ(rest[1]->text, QStringLiteral("60000"));
    EXPECT_EQ(rest[1]->textColor, QColor(0, 0, 0));
    // Without the highlight the memo has no fill at all, not a white one.
    EXPECT_FALSE(rest[1]->fill.isValid());
    EXPECT_EQ(rest[0]->frameStyle, Qt::DashLine);

    const PreparedItem* side = page.itemsNamed(QStringLiteral("MemoSide"))[0];
    // Rotation and the fsDouble frame style are carried from the template attributes onto the
    // prepared item.
    EXPECT_EQ(side->rotation, 90);
    EXPECT_TRUE(side->frameDouble);

    // Code 128 with its text under the bars; the QR code of an expanded text.
    const QList<const PreparedItem*> code = page.itemsNamed(QStringLiteral("BarCode1"));
    // Two records each produce one bars item and one text item, so there are 4.
    ASSERT_EQ(code.size(), 4); // bars and text, for each record
    EXPECT_EQ(code[0]->kind, PreparedItem::Kind::Bars);
    // The width list has an odd count that starts and ends with a bar, so there are n/2 + 1 bars;
    // for example, 61 widths give 31 bars.
    EXPECT_EQ(code[0]->bars.size(), code128Widths(QStringLiteral("R-20017")).size() / 2 + 1);
    EXPECT_EQ(code[1]->kind, PreparedItem::Kind::Text);
    EXPECT_EQ(code[1]->text, QStringLiteral("R-20017"));
    const PreparedItem* qr = page.itemsNamed(QStringLiteral("Qr1"))[0];
    int size = 0;
    // The memo text expands `[ds."code"]`, so the QR code encodes the first record's URL.
    const QList<bool> modules = qrModules(QStringLiteral("https://clinic.example/r/R-20017"), QStringLiteral("M"), size);
    // The prepared QR item draws one rectangle per dark module.
    EXPECT_EQ(qr->bars.size(), modules.count(true));

    const QList<const PreparedItem*> checks = page.itemsNamed(QStringLiteral("CheckInsured"));
    ASSERT_EQ(checks.size(), 2);
    // The field value "1" checks the box and "0" leaves it empty.
    EXPECT_TRUE(checks[0]->checked);
    EXPECT_FALSE(checks[1]->checked);
    EXPECT_EQ(checks[0]->checkStyle, QStringLiteral("csCross"));

    const PreparedItem* shape = page.itemsNamed(QStringLiteral("Shape1"))[0];
    EXPECT_EQ(shape->shape, QStringLiteral("skEllipse"));

    // Painted: the QR finder's corner is dark, the ellipse's corner is not filled, its centre is.
    const QImage image = renderPreparedPage(page, 96);
    // Setting `KV_REPORT_PNG` saves the rendered page so it can be inspected.
    if (!qEnvironmentVariableIsEmpty("KV_REPORT_PNG"))
        image.save(qEnvironmentVariable("KV_REPORT_PNG"));
    // One pixel inside the QR item's top-left corner falls within the finder's dark border.
    const QPointF corner = qr->rect.topLeft() + QPointF(1, 1);
    EXPECT_LT(qGray(image.pixel(corner.toPoint())), 80);
    // Fill.BackColor 16711680 reads as blue, and the ellipse covers the centre of its box.
    EXPECT_EQ(QColor(image.pixel(shape->rect.center().toPoint())), QColor(0, 0, 255));
    // The corner of the bounding box lies outside the ellipse, so it stays white.
    EXPECT_EQ(QColor(image.pixel((shape->rect.topLeft() + QPointF(2, 2)).toPoint())), QColor(Qt::white));
    // The cross of the ticked box is drawn, the empty box has none.
    EXPECT_LT(qGray(image.pixel(checks[0]->rect.center().toPoint())), 128);
    EXPECT_EQ(QColor(image.pixel(checks[1]->rect.center().toPoint())), QColor(Qt::white));
    // Removes the pointer to `ds` from the registry before `ds` is destroyed.
    resetReportState();
}

#include "core/report/reportengine.h"
#include "core/report/reportpainter.h"
#include "core/report/reportsources.h"
#include "core/report/reporttemplate.h"
#include "core/report/ui/reportpreview.h"
#include "tests/support/recordinginteraction.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A footer line of Persian text with digits, right to left, as the clinics' lists end.
const char* const persianTemplate = R"(<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="148" PaperHeight="100" LeftMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="40" Top="20">
      <TfrxMemoView Name="MemoCount" Width="300" Height="24" HAlign="haRight" RTLReading="True" Font.Name="Tahoma"
          Font.Height="-16" Text="تعداد اشخاص: [2 + 1]"/>
      <TfrxMemoView Name="MemoPage" Top="24" Width="300" Height="24" HAlign="haCenter" RTLReading="True"
          Font.Name="Tahoma" Font.Height="-16" Text="صفحه [Page#] از [TotalPages#]"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>)";

// A patient's name with joined letters, Persian letters and a lam-alef, and a line with digits.
const char* const nameTemplate = R"(<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="148" PaperHeight="100" LeftMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="60" Top="20">
      <TfrxMemoView Name="MemoName" Width="300" Height="24" HAlign="haRight" RTLReading="True" Font.Name="Tahoma"
          Font.Height="-16" Text="بیمار: لاله پژمان چگینی"/>
      <TfrxMemoView Name="MemoCount" Top="24" Width="300" Height="24" HAlign="haRight" RTLReading="True"
          Font.Name="Tahoma" Font.Height="-16" Text="تعداد اشخاص: [2 + 1]"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>)";

// A receipt whose script writes into a text: the script is not run.
const char* const scriptTemplate = R"(<TfrxReport ScriptText.Text="procedure MasterData1OnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  MemoSum.Text := FormatFloat('#,##0', Total);&#13;&#10;  Total := Total + 1;&#13;&#10;end;&#13;&#10;begin&#13;&#10;end.">
  <TfrxReportPage Name="Page1">
    <TfrxReportTitle Name="ReportTitle1" Height="40" Top="20" OnBeforePrint="MasterData1OnBeforePrint">
      <TfrxMemoView Name="MemoSum" Width="300" Height="24" Text="..."/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>)";

class ReportPreview : public ::testing::Test {
protected:
    void SetUp() override { resetReportState(); }
    void TearDown() override {
        setReportTextRunObserver({});
        resetReportState();
    }

    void loadFile(const char* name, const char* xml) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(xml));
        f.close();
        report.loadFromFile(path);
    }

    QTemporaryDir dir;
    Report report;
    test::RecordingInteraction ui;
};

QList<PaintedTextRun> runsOf(const QString& item, const QList<PaintedTextRun>& runs) {
    QList<PaintedTextRun> out;
    for (const PaintedTextRun& r : runs)
        if (r.item == item)
            out.append(r);
    return out;
}

} // namespace

// The preview draws its pages through the printer's and the PDF's painter: the
// same runs of glyphs in the same order at the same places, the digits of a
// right-to-left line on its left.
// An exported PDF carries its text: a Persian name is found and copied as it was typed, not as
// the joined forms the page draws. The pages themselves are drawn as in the preview (above).
TEST_F(ReportPreview, APersianNameInTheExportedPdfIsFoundAsTyped) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    loadFile("name.fr3", nameTemplate);
    const QString pdf = dir.filePath(QStringLiteral("name.pdf"));
    writeReportPdf(report.prepare(), pdf);

    QProcess extract;
    extract.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(30000));
    ASSERT_EQ(extract.exitCode(), 0);
    // A file whose cross references do not match its objects draws complaints from the reader.
    const QByteArray complaints = extract.readAllStandardError();
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();
    QString text = QString::fromUtf8(extract.readAllStandardOutput());
    // The reader marks right-to-left runs with direction controls; what a search sees is the letters.
    text.remove(
        QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    EXPECT_TRUE(text.contains(QStringLiteral("لاله پژمان چگینی"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("تعداد اشخاص"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3"))) << text.toStdString();
}

TEST_F(ReportPreview, ThePreviewPaintsTheSameTextRunsAsThePdf) {
    loadFile("count.fr3", persianTemplate);
    const PreparedReport& prepared = report.prepare();
    ASSERT_TRUE(report.notes().isEmpty()) << report.notes().join('\n').toStdString();

    QList<PaintedTextRun> previewRuns;
    QList<PaintedTextRun> pdfRuns;
    QList<PaintedTextRun>* target = &previewRuns;
    setReportTextRunObserver([&](const PaintedTextRun& run) { target->append(run); });

    ReportPreviewDialog preview(prepared);
    EXPECT_TRUE(preview.notice().isEmpty());
    preview.pageView()->setZoom(1.5);
    preview.pageView()->grab(); // paints the page as the screen shows it
    target = &pdfRuns;
    writeReportPdf(prepared, dir.filePath(QStringLiteral("count.pdf")));
    setReportTextRunObserver({});

    ASSERT_FALSE(previewRuns.isEmpty());
    ASSERT_EQ(previewRuns.size(), pdfRuns.size());
    for (qsizetype i = 0; i < previewRuns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(previewRuns[i].item, pdfRuns[i].item);
        EXPECT_EQ(previewRuns[i].glyphs, pdfRuns[i].glyphs);
        ASSERT_EQ(previewRuns[i].positions.size(), pdfRuns[i].positions.size());
        for (qsizetype g = 0; g < previewRuns[i].positions.size(); ++g)
            EXPECT_LT(QLineF(previewRuns[i].positions[g], pdfRuns[i].positions[g]).length(), 0.01);
    }

    // "تعداد اشخاص: 3" reads right to left: the 3 stands left of every Persian letter.
    const QList<PaintedTextRun> count = runsOf(QStringLiteral("MemoCount"), previewRuns);
    ASSERT_FALSE(count.isEmpty());
    double threeX = -1;
    double leftmostOther = 1e9;
    for (const PaintedTextRun& run : count) {
        // The digit's glyph in the font that drew this run (the Persian text may take another font).
        const QList<quint32> three = run.rawFont.glyphIndexesForString(QStringLiteral("3"));
        ASSERT_EQ(three.size(), 1);
        for (qsizetype g = 0; g < run.glyphs.size(); ++g) {
            if (run.glyphs[g] == three[0])
                threeX = run.positions[g].x();
            else
                leftmostOther = std::min(leftmostOther, run.positions[g].x());
        }
    }
    ASSERT_GE(threeX, 0);
    EXPECT_LT(threeX, leftmostOther);
}

TEST_F(ReportPreview, PagesTurnAndZoom) {
    loadFile("count.fr3", persianTemplate);
    PreparedReport prepared = report.prepare();
    prepared.pages.append(prepared.pages.first());
    ReportPreviewDialog preview(prepared);
    auto* label = preview.findChild<QLabel*>(QStringLiteral("L_Page"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("1 / 2"));
    preview.findChild<QAction*>(QStringLiteral("A_Next_Page"))->trigger();
    EXPECT_EQ(preview.pageIndex(), 1);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("2 / 2"));
    preview.findChild<QAction*>(QStringLiteral("A_Next_Page"))->trigger();
    EXPECT_EQ(preview.pageIndex(), 1);
    preview.findChild<QAction*>(QStringLiteral("A_First_Page"))->trigger();
    EXPECT_EQ(preview.pageIndex(), 0);
    const QSize before = preview.pageView()->size();
    preview.findChild<QAction*>(QStringLiteral("A_Zoom_In"))->trigger();
    EXPECT_GT(preview.pageView()->width(), before.width());
}

// A template whose script assigns to a text: the preview says so above the
// pages, and printing straight to the printer asks first, naming the template.
TEST_F(ReportPreview, AScriptThatIsNotRunIsShownAndDirectPrintingAsksFirst) {
    loadFile("receipt_1.fr3", scriptTemplate);
    const PreparedReport& prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 1);
    EXPECT_EQ(prepared.templateName, QStringLiteral("receipt_1.fr3"));

    ReportPreviewDialog preview(prepared);
    auto* notice = preview.findChild<QLabel*>(QStringLiteral("L_Report_Notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isHidden());
    const QString text = notice->text();
    EXPECT_TRUE(text.contains(QStringLiteral("receipt_1.fr3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("script is not run"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MemoSum.Text"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ReportTitle1.OnBeforePrint"))) << text.toStdString();
    // KV_REPORT_PREVIEW_PNG=<file> keeps a picture of the window to look at.
    if (!qEnvironmentVariableIsEmpty("KV_REPORT_PREVIEW_PNG")) {
        preview.resize(700, 500);
        preview.grab().save(qEnvironmentVariable("KV_REPORT_PREVIEW_PNG"));
    }

    // Direct printing: the question comes first; "No" prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    ui.answers.enqueue(Interaction::Answer::No);
    EXPECT_FALSE(printPreparedReport(prepared, printer));
    ASSERT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
    EXPECT_TRUE(ui.of(QStringLiteral("ask"))[0].contains(QStringLiteral("receipt_1.fr3")));
    EXPECT_TRUE(ui.of(QStringLiteral("ask"))[0].contains(QStringLiteral("MemoSum.Text")));
    EXPECT_FALSE(QFile::exists(pdf));
    ui.answers.enqueue(Interaction::Answer::Yes);
    EXPECT_TRUE(printPreparedReport(prepared, printer));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(ui.of(QStringLiteral("ask")).size(), 2);

    // A report with nothing left out prints without a question.
    loadFile("count.fr3", persianTemplate);
    EXPECT_TRUE(confirmPrintingWithNotes(report.prepare()));
    EXPECT_EQ(ui.of(QStringLiteral("ask")).size(), 2);
}

// The preview is no fixed 900x1000: on a 1366x768 screen it fits the screen, and it keeps
// its page shape where the screen has room.
TEST_F(ReportPreview, FitsOnTheScreen) {
    loadFile("count.fr3", persianTemplate);
    const PreparedReport& prepared = report.prepare();
    ReportPreviewDialog preview(prepared);
    preview.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(preview.frameGeometry().width(), screen.width());
    EXPECT_LE(preview.frameGeometry().height(), screen.height());
    EXPECT_LE(preview.width(), 900);
    if (screen.height() >= 1100)
        EXPECT_EQ(preview.size(), QSize(900, 1000));
}

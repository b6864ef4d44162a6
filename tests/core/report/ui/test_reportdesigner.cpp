/*
 * Tests the report designer at two levels. The first is the document model: it edits, adds,
 * removes and saves template objects, and objects it does not edit are kept. The second is the
 * designer window, driven through its named child widgets. The fixture writes a template to a
 * temporary file and registers a "Person" data set with the fields np and mobil. Each test edits,
 * then reloads the file from disk to see what was actually saved. A recording interaction stands
 * in for dialogs: it supplies queued answers and file names and records the questions and messages
 * shown.
 */
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportsources.h"
#include "core/report/reporttemplate.h"
#include "core/report/ui/reportdesigner.h"
#include "core/report/ui/reportpreview.h"
#include "tests/support/recordinginteraction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;

namespace {

const QByteArray designTemplate = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9" PreviewOptions.Zoom="1">
  <Datasets>
    <item DataSet="frxDBPerson" DataSetName="Person"/>
  </Datasets>
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10"
      BottomMargin="10" Font.Name="Tahoma" Font.Height="-13" Font.Style="0" MirrorMode="0">
    <TfrxReportTitle Name="ReportTitle1" Height="40" Top="20" Width="718">
      <TfrxMemoView Name="MemoTitle" Left="0" Top="0" Width="300" Height="20" Text="Title" Underlines="True"/>
      <TfrxBarCodeView Name="BarCode1" Left="400" Top="0" Width="100" Height="30" Text="123"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="20" Top="100" Width="718" DataSetName="Person">
      <TfrxMemoView Name="MemoNp" Left="0" Top="0" Width="200" Height="20" Text="[Person.&#34;np&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// Each test gets a fresh temporary directory, template file and data set.
class Designer : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the shared report state before "Person" is registered again.
        resetReportState();
        path = dir.filePath(QStringLiteral("list.fr3"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(designTemplate);
        f.close();
        persons.addField(QStringLiteral("np"));
        persons.addField(QStringLiteral("mobil"));
        persons.open();
        // The registry keeps a pointer to the fixture's member `persons`, so TearDown resets the
        // state while `persons` is still alive.
        reportDataSets().add(QStringLiteral("Person"), &persons);
    }
    void TearDown() override { resetReportState(); }

    // Reads the template back from disk, so a check only passes if the change was actually saved.
    ReportTemplate reloaded() const {
        ReportTemplate t;
        t.loadFromFile(path);
        return t;
    }

    QTemporaryDir dir;
    QString path;
    DataSet persons;
    test::RecordingInteraction ui;
};

} // namespace

TEST_F(Designer, DocumentEditsAreSavedAndTheRestOfTheTemplateKept) {
    ReportDesignDocument doc(path);
    ReportNode* title = doc.object(QStringLiteral("MemoTitle"));
    ASSERT_NE(title, nullptr);
    // BarCode1 is not returned by `object()` because the designer does not edit barcodes, but it
    // is still written back on save, as checked further down.
    EXPECT_EQ(doc.object(QStringLiteral("BarCode1")), nullptr); // not an object the designer edits
    EXPECT_EQ(doc.fontFamily(title), QStringLiteral("Tahoma")); // from the page
    // A page Font.Height of −13 pixels gives 10 points, consistent with 13 × 72 / 96 = 9.75
    // rounded.
    EXPECT_EQ(doc.fontPointSize(title), 10);

    doc.setText(title, QStringLiteral("فهرست بیماران\r\nروز"));
    doc.setGeometryMm(title, QRectF(5, 2, 80, 10));
    // 14 points is saved as Font.Height −19 (14 × 96 / 72 ≈ 18.7, rounded), and bold as Font.Style
    // 1.
    doc.setFont(title, QStringLiteral("DejaVu Sans"), 14, true);
    // Binding a data field also rewrites the memo text to the matching `[Person."mobil"]`
    // expression.
    doc.setDataField(doc.object(QStringLiteral("MemoNp")), QStringLiteral("Person"), QStringLiteral("mobil"));
    // Band index 1 of the first page is MasterData1, the second band.
    ReportNode* added = doc.addText(doc.bands(doc.pages()[0])[1]);
    ASSERT_NE(added, nullptr);
    // No object yet has that name, so the first added text is named Memo1.
    EXPECT_EQ(added->name(), QStringLiteral("Memo1"));
    EXPECT_TRUE(doc.isModified());
    doc.save();
    // Saving clears the modified flag.
    EXPECT_FALSE(doc.isModified());

    const ReportTemplate t = reloaded();
    const ReportNode* memo = t.findObject(QStringLiteral("MemoTitle"));
    EXPECT_EQ(memo->attribute(QStringLiteral("Text")), QStringLiteral("فهرست بیماران\r\nروز"));
    // Millimetres are stored in report units by multiplying by `reportUnitsPerMm`.
    EXPECT_NEAR(memo->number(QStringLiteral("Left")), 5 * reportUnitsPerMm, 0.001);
    EXPECT_NEAR(memo->number(QStringLiteral("Width")), 80 * reportUnitsPerMm, 0.001);
    EXPECT_EQ(memo->attribute(QStringLiteral("Font.Name")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(memo->attribute(QStringLiteral("Font.Height")), QStringLiteral("-19"));
    EXPECT_EQ(memo->attribute(QStringLiteral("Font.Style")), QStringLiteral("1"));
    // The designer leaves attributes it does not read untouched.
    EXPECT_EQ(memo->attribute(QStringLiteral("Underlines")), QStringLiteral("True")); // not read, still kept
    const ReportNode* np = t.findObject(QStringLiteral("MemoNp"));
    EXPECT_EQ(np->attribute(QStringLiteral("DataField")), QStringLiteral("mobil"));
    EXPECT_EQ(np->attribute(QStringLiteral("Text")), QStringLiteral("[Person.\"mobil\"]"));
    EXPECT_NE(t.findObject(QStringLiteral("BarCode1")), nullptr);
    // The root's own attributes also survive the save.
    EXPECT_EQ(t.root()->attribute(QStringLiteral("PreviewOptions.Zoom")), QStringLiteral("1"));
    EXPECT_EQ(t.findObject(QStringLiteral("Memo1"))->parent()->name(), QStringLiteral("MasterData1"));

    // The saved template prepares with the new binding.
    persons.appendRecord({QStringLiteral("Sara"), QStringLiteral("0912")});
    Report report;
    report.loadFromFile(path);
    const PreparedPage page = report.prepare().pages[0];
    ASSERT_EQ(page.itemsNamed(QStringLiteral("MemoNp")).size(), 1);
    EXPECT_EQ(page.itemsNamed(QStringLiteral("MemoNp"))[0]->text, QStringLiteral("0912"));

    // Removal only reaches the file after the next save.
    doc.remove(doc.object(QStringLiteral("Memo1")));
    doc.save();
    EXPECT_EQ(reloaded().findObject(QStringLiteral("Memo1")), nullptr);
}

TEST_F(Designer, WindowSelectsEditsAddsDeletesAndSaves) {
    ReportDesigner designer(path);
    designer.show();
    // The controls are found by their object names.
    auto* objects = designer.findChild<QListWidget*>(QStringLiteral("LB_Objects"));
    auto* text = designer.findChild<QPlainTextEdit*>(QStringLiteral("E_Text"));
    auto* field = designer.findChild<QComboBox*>(QStringLiteral("CB_Data_Field"));
    auto* left = designer.findChild<QDoubleSpinBox*>(QStringLiteral("SE_Left"));
    auto* size = designer.findChild<QSpinBox*>(QStringLiteral("SE_Font_Size"));
    auto* bold = designer.findChild<QCheckBox*>(QStringLiteral("CB_Bold"));
    auto* add = designer.findChild<QPushButton*>(QStringLiteral("BB_Add_Text"));
    auto* del = designer.findChild<QPushButton*>(QStringLiteral("BB_Delete"));
    auto* save = designer.findChild<QPushButton*>(QStringLiteral("BB_Save"));
    ASSERT_TRUE(objects && text && field && left && size && bold && add && del && save);
    // The list holds only the two memos; the barcode is left out.
    ASSERT_EQ(objects->count(), 2);

    objects->setCurrentRow(0); // ReportTitle1 / MemoTitle
    EXPECT_EQ(designer.selectedObject(), QStringLiteral("MemoTitle"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Title"));
    text->selectAll();
    // Typing over the selected text replaces the whole memo text.
    QTest::keyClicks(text, QStringLiteral("New title"));
    left->setValue(12.5);
    // 16 points is saved as Font.Height −21 (16 × 96 / 72 ≈ 21.3).
    size->setValue(16);
    bold->setChecked(true);

    ASSERT_TRUE(designer.selectObject(QStringLiteral("MemoNp")));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("[Person.\"np\"]"));
    // Choosing "Person.mobil" rewrites the memo text right away.
    field->setCurrentIndex(field->findText(QStringLiteral("Person.mobil")));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("[Person.\"mobil\"]"));

    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(designer.selectedObject(), QStringLiteral("Memo1"));
    EXPECT_EQ(objects->count(), 3);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(designer.selectedObject(), QStringLiteral("Memo2"));
    // Delete removes the selected Memo2, so the list goes from 4 back to 3.
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(objects->count(), 3);
    // A trailing " *" in the title marks unsaved changes.
    EXPECT_TRUE(designer.windowTitle().endsWith(QStringLiteral(" *")));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(designer.windowTitle().endsWith(QStringLiteral(" *")));

    const ReportTemplate t = reloaded();
    const ReportNode* title = t.findObject(QStringLiteral("MemoTitle"));
    EXPECT_EQ(title->attribute(QStringLiteral("Text")), QStringLiteral("New title"));
    EXPECT_NEAR(title->number(QStringLiteral("Left")), 12.5 * reportUnitsPerMm, 0.01);
    EXPECT_EQ(title->attribute(QStringLiteral("Font.Height")), QStringLiteral("-21"));
    EXPECT_EQ(title->attribute(QStringLiteral("Font.Style")), QStringLiteral("1"));
    EXPECT_EQ(t.findObject(QStringLiteral("MemoNp"))->attribute(QStringLiteral("DataField")),
              QStringLiteral("mobil"));
    EXPECT_NE(t.findObject(QStringLiteral("Memo1")), nullptr);
    EXPECT_EQ(t.findObject(QStringLiteral("Memo2")), nullptr);
    // No message was shown at any point during the edits.
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(Designer, ClosingWithChangesAsksFirst) {
    {
        ReportDesigner designer(path);
        designer.selectObject(QStringLiteral("MemoTitle"));
        designer.findChild<QPlainTextEdit*>(QStringLiteral("E_Text"))->setPlainText(QStringLiteral("kept?"));
        // Cancel makes the first `reject()` ask a question and keep the window open.
        ui.answers.enqueue(Interaction::Answer::Cancel);
        designer.reject();
        EXPECT_EQ(ui.of(QStringLiteral("ask")).size(), 1);
        // No closes the window and discards the edit, so the file still reads "Title".
        ui.answers.enqueue(Interaction::Answer::No);
        designer.reject();
    }
    EXPECT_EQ(reloaded().findObject(QStringLiteral("MemoTitle"))->attribute(QStringLiteral("Text")),
              QStringLiteral("Title"));
    {
        ReportDesigner designer(path);
        designer.selectObject(QStringLiteral("MemoTitle"));
        designer.findChild<QPlainTextEdit*>(QStringLiteral("E_Text"))->setPlainText(QStringLiteral("kept"));
        // Yes saves the edit before closing.
        ui.answers.enqueue(Interaction::Answer::Yes);
        designer.reject();
    }
    EXPECT_EQ(reloaded().findObject(QStringLiteral("MemoTitle"))->attribute(QStringLiteral("Text")),
              QStringLiteral("kept"));
}

TEST_F(Designer, PreviewExportsToPdf) {
    Report report;
    report.loadFromFile(path);
    ReportPreviewDialog preview(report.prepare());
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // The recording interaction supplies this path as the file the user chose.
    ui.files.enqueue(pdf);
    ASSERT_NE(preview.exportPdfAction(), nullptr);
    preview.exportPdfAction()->trigger();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    // An empty file name counts as a cancelled choice: no file is written and no error is shown.
    ui.files.enqueue(QString()); // cancelled: nothing happens
    preview.exportPdfAction()->trigger();
    EXPECT_TRUE(ui.of(QStringLiteral("error")).isEmpty());
}

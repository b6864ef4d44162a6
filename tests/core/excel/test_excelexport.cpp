#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/excel/excelexport.h"
#include "core/excel/excelimport.h"
#include "core/ui/excelcommands.h"
#include "tests/support/recordinginteraction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kv;

namespace {

QStringList cellTexts(const QList<SheetCell>& row) {
    QStringList out;
    for (const SheetCell& c : row)
        out.append(c.text);
    return out;
}

class ExcelExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QLatin1Char('/');
        permissions.addField(QStringLiteral("c_permission"));
        permissions.open();
        permissions.appendRecord({QStringLiteral("1093")});
        programState().permissionSet = &permissions;
        // 21 May 2023, 17:09:32.045
        setExcelExportClock([] { return QDateTime(QDate(2023, 5, 21), QTime(17, 9, 32, 45)); });

        table.addField(QStringLiteral("cp"), FieldType::Integer);
        table.addField(QStringLiteral("np"));
        table.addField(QStringLiteral("cost"), FieldType::Money);
        table.fieldDef(1).displayLabel = QStringLiteral("نام");
        table.open();
        table.appendRecord({QStringLiteral("1001"), QStringLiteral("علی رضایی"), QStringLiteral("125000.5")});
        table.appendRecord({QStringLiteral("7"), QString(), QStringLiteral("0")});
        table.appendRecord({QStringLiteral("12"), QStringLiteral("Sara \"O'Neil\""), QStringLiteral("-3")});
    }
    void TearDown() override { setExcelExportClock(nullptr); }

    QStringList filesUnder(const QString& folder) const {
        QStringList out;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out.append(QDir(root).relativeFilePath(it.next()));
        out.sort();
        return out;
    }

    QTemporaryDir dir;
    QString root;
    DataSet permissions;
    DataSet table;
    test::RecordingInteraction ui;
};

} // namespace

TEST_F(ExcelExport, XlsxGoesToTheDaysFolderUnderTheTimeStampedName) {
    Export_DataSet_To_Excel(table, root, QStringLiteral("Export"), QStringLiteral("_List_Timeing_"),
                            QStringLiteral("Timeing"));
    EXPECT_EQ(filesUnder(root),
              QStringList{QStringLiteral("Export/Timeing/2023521/_List_Timeing_20235211793245.xlsx")});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  Please Wait to Export ...  ")});
    EXPECT_EQ(ui.of(QStringLiteral("open")), QStringList{root + QStringLiteral("Export/Timeing/2023521")});
}

TEST_F(ExcelExport, XlsxHoldsTheFieldNamesThenEveryValueAsText) {
    const QString file = root + QStringLiteral("out.xlsx");
    table.first();
    ASSERT_TRUE(Write_DataSet_To_Xlsx(table, file));
    const SheetRows rows = readXlsxSheet(file);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(cellTexts(rows[0]), (QStringList{"cp", "np", "cost"}));
    EXPECT_EQ(cellTexts(rows[1]), (QStringList{"1001", "علی رضایی", "125000.5"}));
    EXPECT_EQ(cellTexts(rows[2]), (QStringList{"7", "", "0"}));
    EXPECT_EQ(cellTexts(rows[3]), (QStringList{"12", "Sara \"O'Neil\"", "-3"}));
    for (int r = 1; r < rows.size(); ++r) {
        for (const SheetCell& c : rows[r]) {
            if (!c.isEmpty()) {
                EXPECT_EQ(c.kind, SheetCell::Kind::Text) << c.text.toStdString();
            }
        }
    }
    // The table is left after its last record, and no temporary file stays behind.
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")});
}

TEST_F(ExcelExport, XlsxWritesTheFieldsDisplayText) {
    table.fieldDef(2).getText = [](const QString& v, bool) { return QStringLiteral("<%1>").arg(v); };
    const QString file = root + QStringLiteral("shown.xlsx");
    ASSERT_TRUE(Write_DataSet_To_Xlsx(table, file));
    EXPECT_EQ(readXlsxSheet(file)[1][2].text, QStringLiteral("<125000.5>"));
}

TEST_F(ExcelExport, AnEmptyTableGivesTheHeaderAlone) {
    table.emptyDataSet();
    const QString xlsx = root + QStringLiteral("empty.xlsx");
    ASSERT_TRUE(Write_DataSet_To_Xlsx(table, xlsx));
    const SheetRows rows = readXlsxSheet(xlsx);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(cellTexts(rows[0]), (QStringList{"cp", "np", "cost"}));

    ASSERT_TRUE(Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"),
                                            QStringLiteral("_List_Person_"), QStringLiteral("Person")));
    const SheetRows xls =
        readXlsSheet(root + QStringLiteral("Export/Person/2023521/_List_Person_20235211793245.xls"));
    ASSERT_EQ(xls.size(), 1);
    EXPECT_EQ(cellTexts(xls[0]), (QStringList{"cp", "نام", "cost"}));
}

TEST_F(ExcelExport, XlsOpensWithTheXlsReaderAndHoldsTheSameCells) {
    ASSERT_TRUE(Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"),
                                            QStringLiteral("_List_Person_"), QStringLiteral("Person")));
    const QString file = root + QStringLiteral("Export/Person/2023521/_List_Person_20235211793245.xls");
    EXPECT_EQ(filesUnder(root),
              QStringList{QStringLiteral("Export/Person/2023521/_List_Person_20235211793245.xls")});
    const SheetRows rows = readXlsSheet(file);
    ASSERT_EQ(rows.size(), 4);
    // Row 1 holds the display labels.
    EXPECT_EQ(cellTexts(rows[0]), (QStringList{"cp", "نام", "cost"}));
    EXPECT_EQ(cellTexts(rows[1]), (QStringList{"1001", "علی رضایی", "125000.5"}));
    EXPECT_EQ(cellTexts(rows[2]), (QStringList{"7", "", "0"}));
    EXPECT_EQ(cellTexts(rows[3]), (QStringList{"12", "Sara \"O'Neil\"", "-3"}));
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral("  Please Wait to Export ...  \n\rExport\\Person\\2023521\\")});
    EXPECT_EQ(ui.of(QStringLiteral("open")), QStringList{file});
    EXPECT_EQ(table.recNo(), 1);
}

TEST_F(ExcelExport, WithoutTheExportRightNothingIsWritten) {
    programState().permissionSet = nullptr;
    Export_DataSet_To_Excel(table, root, QStringLiteral("Export"), QStringLiteral("_List_Timeing_"),
                            QStringLiteral("Timeing"));
    EXPECT_FALSE(Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"),
                                             QStringLiteral("_List_Timeing_"), QStringLiteral("Timeing")));
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("No Export_To_Excel_Permission "),
                                          QStringLiteral("No Export_To_Excel_Permission ")}));
    EXPECT_TRUE(ui.of(QStringLiteral("open")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("Export")));
}

TEST_F(ExcelExport, TheExportRightIsFixedForTheRunAtItsFirstCheck) {
    EXPECT_TRUE(Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"), QStringLiteral("_List_"),
                                            QStringLiteral("Person")));
    permissions.emptyDataSet(); // the users' rights reloaded without 1093
    ui.clear();
    EXPECT_TRUE(Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"), QStringLiteral("_List_"),
                                            QStringLiteral("Person")));
    EXPECT_FALSE(ui.messages().contains(QStringLiteral("No Export_To_Excel_Permission ")));
}

TEST_F(ExcelExport, AFileThatCannotBeWrittenIsReported) {
    // A folder where the file should go makes the write fail.
    QDir().mkpath(root + QStringLiteral("Export/Timeing/2023521/_List_Timeing_20235211793245.xlsx"));
    Export_DataSet_To_Excel(table, root, QStringLiteral("Export"), QStringLiteral("_List_Timeing_"),
                            QStringLiteral("Timeing"));
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("  Please Wait to Export ...  "),
                                          QStringLiteral("Can not create xlsx file")}));
    EXPECT_TRUE(ui.of(QStringLiteral("open")).isEmpty());
}

TEST_F(ExcelExport, XlsRefusesMoreRowsThanTheFormatHolds) {
    DataSet big;
    big.addField(QStringLiteral("n"));
    big.open();
    for (int i = 0; i < 65536; ++i) // with the label row: one row too many
        big.appendRecord({QStringLiteral("x")});
    EXPECT_FALSE(Export_DataSet_To_Excel_Xls(big, root, QStringLiteral("Export"), QStringLiteral("big_"),
                                             QStringLiteral("Person")));
    ASSERT_EQ(ui.of(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(ui.of(QStringLiteral("error"))[0].contains(QStringLiteral("65536")));
    EXPECT_TRUE(ui.of(QStringLiteral("open")).isEmpty());
}

TEST(ExcelWaitWindow, IsASmallGreyBorderlessWindowWithAMovingBar) {
    std::unique_ptr<QWidget> w(makeExportWaitWindow());
    EXPECT_EQ(w->size(), QSize(150, 60));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(81, 81, 81));
    auto* label = w->findChild<QWidget*>(QStringLiteral("L_Wait"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("منتظر بمانید"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    auto* bar = w->findChild<QWidget*>(QStringLiteral("PB_Wait"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->property("maximum").toInt(), 0); // a marquee
}

/*
 * Tests the Excel export of a DataSet by reading the written files back. The xlsx side goes
 * through Export_DataSet_To_Excel and Write_DataSet_To_Xlsx, the Excel 97-2003 side through
 * Export_DataSet_To_Excel_Xls. The fixture fixes the export clock so folder and file names are
 * known in advance. It grants the export right through a one-row permission table. It builds three
 * rows with an integer field, a text field with a Persian display label and a money field. A
 * RecordingInteraction captures messages and open requests. TearDown clears the clock and resets
 * the session language.
 */
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/excel/excelexport.h"
#include "core/excel/excelimport.h"
#include "core/session/session.h"
#include "core/ui/excelcommands.h"
#include "tests/support/recordinginteraction.h"
#include "tests/support/workbookzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The message after an export: where the file is, its path as it is.
QString savedAt(const QString& file) {
    // The text before the path ends in a newline and a carriage return, and expected messages must
    // match it exactly.
    return QStringLiteral(" فایل اکسل ذخیره شد \n\r") + file;
}

QStringList cellTexts(const QList<SheetCell>& row) {
    QStringList out;
    for (const SheetCell& c : row)
        out.append(c.text);
    return out;
}

// Whether the first sheet of an Excel 97-2003 file reads from the right: the flag of its
// window record (WINDOW2, 18 bytes).
std::optional<bool> xlsFirstSheetRightToLeft(const QString& path) {
    // Looks for the record's four-byte header in the raw file and reads the two bytes after it as
    // a little-endian word; bit 0x0040 is the right-to-left flag. It returns nothing when the file
    // cannot be opened or the header is not found, so those cases fail a comparison instead of
    // reading as false.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("3e021200"));
    if (at < 0)
        return std::nullopt;
    const quint16 flags = quint16(quint8(bytes[at + 4])) | quint16(quint8(bytes[at + 5])) << 8;
    return (flags & 0x0040) != 0;
}

// Records, with every message, whether the export's file was already written.
class FileWatchingInteraction : public test::RecordingInteraction {
public:
    QString file;
    QList<bool> fileWasThere;
    // Checks for the file before passing the message on, so each entry of fileWasThere tells
    // whether the file existed when that message was shown.
    void showMessage(const QString& text, Icon icon) override {
        fileWasThere.append(QFileInfo::exists(file));
        RecordingInteraction::showMessage(text, icon);
    }
};

class ExcelExport : public ::testing::Test {
protected:
    // Points the global program state at the fixture's permission table, whose one code 1093 is
    // the right the exports check.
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
    // Language is reset because the Persian test leaves it at 2.
    void TearDown() override {
        setExcelExportClock(nullptr);
        Login_Session().languageCode = 1;
    }

    // Lists every file, hidden ones included, at any depth under folder, as paths relative to
    // root. The list is sorted so comparisons ignore listing order. Empty folders give no entry.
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

// The clock's year, month and day, joined without zero padding, give the day folder 2023521. Hour,
// minute, second and millisecond appended give the stamp 20235211793245. The xlsx export opens the
// day folder, not the file.
TEST_F(ExcelExport, XlsxGoesToTheDaysFolderUnderTheTimeStampedName) {
    Export_DataSet_To_Excel(table, root, QStringLiteral("Export"), QStringLiteral("_List_Timeing_"),
                            QStringLiteral("Timeing"));
    EXPECT_EQ(filesUnder(root),
              QStringList{QStringLiteral("Export/Timeing/2023521/_List_Timeing_20235211793245.xlsx")});
    EXPECT_EQ(ui.messages(),
              QStringList{savedAt(root + "Export/Timeing/2023521/_List_Timeing_20235211793245.xlsx")});
    EXPECT_EQ(ui.of(QStringLiteral("open")), QStringList{root + QStringLiteral("Export/Timeing/2023521")});
}

// Writes from the first record to a named file. Row one holds labels, with np shown by its display
// label. Every non-empty data cell, numbers included, must be stored as text.
TEST_F(ExcelExport, XlsxHoldsTheTitlesThenEveryValueAsText) {
    const QString file = root + QStringLiteral("out.xlsx");
    table.first();
    ASSERT_TRUE(Write_DataSet_To_Xlsx(table, file));
    const SheetRows rows = readXlsxSheet(file);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(cellTexts(rows[0]), (QStringList{"cp", "نام", "cost"}));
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

// A getText hook on the money field changes what is written, so the export must use each field's
// display text, not its stored value.
TEST_F(ExcelExport, XlsxWritesTheFieldsDisplayText) {
    table.fieldDef(2).getText = [](const QString& v, bool) { return QStringLiteral("<%1>").arg(v); };
    const QString file = root + QStringLiteral("shown.xlsx");
    ASSERT_TRUE(Write_DataSet_To_Xlsx(table, file));
    EXPECT_EQ(readXlsxSheet(file)[1][2].text, QStringLiteral("<125000.5>"));
}

// With no records, both formats still write the label row alone, and the xls file goes to the
// usual day folder under the usual stamp.
TEST_F(ExcelExport, AnEmptyTableGivesTheHeaderAlone) {
    table.emptyDataSet();
    const QString xlsx = root + QStringLiteral("empty.xlsx");
    ASSERT_TRUE(Write_DataSet_To_Xlsx(table, xlsx));
    const SheetRows rows = readXlsxSheet(xlsx);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(cellTexts(rows[0]), (QStringList{"cp", "نام", "cost"}));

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
    EXPECT_EQ(ui.messages(), QStringList{savedAt(file)});
    EXPECT_EQ(ui.of(QStringLiteral("open")), QStringList{file});
    // Unlike the xlsx writer, which leaves the table past its last record, the xls export leaves
    // it on record 1. It also opens the file itself rather than the folder.
    EXPECT_EQ(table.recNo(), 1);
}

// Nothing waits for a click before the export: the one message comes once the file is
// written and says where it is, its path as it is.
TEST_F(ExcelExport, TheExportStartsAtOnceAndItsMessageSaysWhereTheFileIs) {
    const QString folder = root + QStringLiteral("Export/Person/2023521/");
    const struct {
        const char* extension;
        std::function<void()> run;
        QString opened;
    } cases[] = {
        {".xlsx",
         [&] {
             Export_DataSet_To_Excel(table, root, QStringLiteral("Export"), QStringLiteral("_List_Person_"),
                                     QStringLiteral("Person"));
         },
         root + QStringLiteral("Export/Person/2023521")},
        {".xls",
         [&] {
             Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"),
                                         QStringLiteral("_List_Person_"), QStringLiteral("Person"));
         },
         folder + QStringLiteral("_List_Person_20235211793245.xls")},
    };
    // Each case gets a fresh FileWatchingInteraction watching the expected output. The single
    // message must come after the file exists and hold no backslash. The xlsx case opens the
    // folder; the xls case opens the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        FileWatchingInteraction watching;
        watching.file = folder + QStringLiteral("_List_Person_20235211793245") + QLatin1String(c.extension);
        c.run();
        EXPECT_EQ(watching.messages(), QStringList{savedAt(watching.file)});
        EXPECT_EQ(watching.fileWasThere, QList<bool>{true});
        EXPECT_FALSE(watching.messages().join(QString()).contains(QLatin1Char('\\')));
        EXPECT_EQ(watching.of(QStringLiteral("open")), QStringList{c.opened});
    }
}

// Under the Persian interface both formats read from the right; under another, from the left.
TEST_F(ExcelExport, ThePersianInterfaceGivesARightToLeftSheet) {
    // Language 1 is the Persian interface. Each pass writes under its own prefix so the two passes
    // do not share files. The xlsx sheet XML is searched for rightToLeft="1", and the xls flag is
    // read with xlsFirstSheetRightToLeft.
    for (const qint16 language : {qint16(1), qint16(2)}) {
        SCOPED_TRACE(language);
        Login_Session().languageCode = language;
        const bool persian = language == 1;
        const QString prefix = QStringLiteral("_L%1_").arg(language);
        const QString folder =
            root + QStringLiteral("Export/Person/2023521/") + prefix + QStringLiteral("20235211793245");
        Export_DataSet_To_Excel(table, root, QStringLiteral("Export"), prefix, QStringLiteral("Person"));
        const QByteArray sheet = test::readWorkbookPart(folder + QStringLiteral(".xlsx"),
                                                        QStringLiteral("xl/worksheets/sheet1.xml"));
        ASSERT_FALSE(sheet.isEmpty());
        EXPECT_EQ(sheet.contains("rightToLeft=\"1\""), persian) << sheet.left(400).toStdString();
        ASSERT_TRUE(Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"), prefix,
                                                QStringLiteral("Person")));
        EXPECT_EQ(xlsFirstSheetRightToLeft(folder + QStringLiteral(".xls")), std::optional<bool>(persian));
    }
}

// With no permission table set, both exports refuse with the same message, ask to open nothing and
// create not even the Export folder.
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

// Once one export has passed the check, emptying the permission table does not stop a second
// export or bring back the refusal message.
TEST_F(ExcelExport, TheExportRightIsFixedForTheRunAtItsFirstCheck) {
    EXPECT_TRUE(Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"), QStringLiteral("_List_"),
                                            QStringLiteral("Person")));
    permissions.emptyDataSet(); // the users' rights reloaded without 1093
    ui.clear();
    EXPECT_TRUE(Export_DataSet_To_Excel_Xls(table, root, QStringLiteral("Export"), QStringLiteral("_List_"),
                                            QStringLiteral("Person")));
    EXPECT_FALSE(ui.messages().contains(QStringLiteral("No Export_To_Excel_Permission ")));
}

// The expected file path already exists as a folder, so the write fails. The only message is the
// failure, and nothing is opened.
TEST_F(ExcelExport, AFileThatCannotBeWrittenIsReported) {
    // A folder where the file should go makes the write fail.
    QDir().mkpath(root + QStringLiteral("Export/Timeing/2023521/_List_Timeing_20235211793245.xlsx"));
    Export_DataSet_To_Excel(table, root, QStringLiteral("Export"), QStringLiteral("_List_Timeing_"),
                            QStringLiteral("Timeing"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Can not create xlsx file")});
    EXPECT_TRUE(ui.of(QStringLiteral("open")).isEmpty());
}

// 65536 records plus the label row make 65537 rows. The export must refuse, show exactly one error
// naming 65536, and open nothing.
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

// Checks the wait window's size, frameless flag, grey background, the white text of L_Wait and the
// bar PB_Wait; a maximum of 0 gives a busy bar with no set end.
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

/*
 * Tests the import of Excel workbooks into JSON text. Import_Excel_To_Json reads a .xlsx or .xls
 * file and returns a JSON array of row objects. Its flag picks whether the first row names the
 * members or the columns are named F1, F2 and so on. The inputs are files from the data folder,
 * files written on the spot by XlsWriter, and zip workbooks built around a crafted sheet. A
 * RecordingInteraction records what a failed import shows. An empty string means the import
 * failed. The last test calls sheetToDataSet directly to check how each column's type is chosen.
 */
#include "core/data/dataset.h"
#include "core/excel/excelimport.h"
#include "core/excel/xlswriter.h"
#include "tests/support/recordinginteraction.h"
#include "tests/support/workbookzip.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// KV_SOURCE_DIR is a string literal, so it joins the folder literal at compile time and the path
// is absolute under the source tree.
QString dataFile(const char* name) {
    return QStringLiteral(KV_SOURCE_DIR "/tests/core/excel/data/") +
           QString::fromUtf8(name);
}

// A parse failure is recorded as a non-fatal failure carrying the parser's reason. The document is
// then null and array() is empty, so the size checks that follow fail as well.
QJsonArray parsed(const QString& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.array();
}

// The pattern matches a name only after "{\r\n" or "\r\n, ", which is the layout the importer
// writes. For example, "[\r\n\r\n{\r\n\"cp\": \"1\"\r\n, \"np\": ..." yields cp, np.
QStringList memberNames(const QString& json) {
    // The member names of the first object in the order written (QJsonObject sorts its keys).
    static const QRegularExpression member(QStringLiteral("(?:\\{\\r\\n|\\r\\n, )\"([^\"]*)\": "));
    QStringList out;
    // Only text before the first '}' is searched, which confines the names to the first object.
    // With no '}', indexOf gives -1 and left(-1) keeps the whole string.
    const QString first = json.left(json.indexOf(QLatin1Char('}')));
    auto it = member.globalMatch(first);
    while (it.hasNext())
        out.append(it.next().captured(1));
    return out;
}

} // namespace

// The header row supplies the member names and a fully empty row produces no object. An empty
// ui.shown means nothing at all was shown, not just no messages.
TEST(ExcelImport, XlsxWithHeaderTakesTheFirstSheetInWorkbookOrder) {
    test::RecordingInteraction ui;
    const QString json = Import_Excel_To_Json(dataFile("import_persons.xlsx"), true);
    EXPECT_TRUE(ui.shown.isEmpty());
    // Checks that the members are written in the sheet's column order, which parsing into a
    // QJsonObject would lose.
    EXPECT_EQ(memberNames(json), (QStringList{"np", "birth", "mobil", "weight", "note"}));
    const QJsonArray rows = parsed(json);
    ASSERT_EQ(rows.size(), 2); // the empty third row is left out
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first[QStringLiteral("np")].toString(),
              QStringLiteral("علی")); // runs joined, phonetic left out
    EXPECT_EQ(first[QStringLiteral("birth")].toString(),
              QStringLiteral("2000-01-01")); // a built-in date format
    EXPECT_EQ(first[QStringLiteral("mobil")].toString(), QStringLiteral("09121234567"));
    // The whole weight column holds numbers, so the value is a JSON number rather than a string.
    EXPECT_EQ(first[QStringLiteral("weight")].toDouble(), 72.5);
    EXPECT_EQ(first[QStringLiteral("note")].toString(), QStringLiteral("two\r\nlines"));
    const QJsonObject second = rows[1].toObject();
    EXPECT_EQ(second[QStringLiteral("np")].toString(), QStringLiteral("Sara"));
    EXPECT_EQ(second[QStringLiteral("birth")].toString(),
              QStringLiteral("2023-03-15")); // a custom date format
    EXPECT_EQ(second[QStringLiteral("weight")].toDouble(), 60);
    // toString() on a member that is absent also gives an empty string, so this accepts either an
    // empty value or no member.
    EXPECT_EQ(second[QStringLiteral("note")].toString(), QString());
}

// Without a header the header row becomes data, so the same sheet gives three objects: the header
// and two rows, with the empty row still left out.
TEST(ExcelImport, XlsxWithoutHeaderNamesTheColumnsF1F2) {
    const QString json = Import_Excel_To_Json(dataFile("import_persons.xlsx"), false);
    EXPECT_EQ(memberNames(json), (QStringList{"F1", "F2", "F3", "F4", "F5"}));
    const QJsonArray rows = parsed(json);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("F2")].toString(), QStringLiteral("birth"));
    // A column of mixed kinds is text: its date stays a readable date, its number keeps "." as decimal mark.
    EXPECT_EQ(rows[1].toObject()[QStringLiteral("F2")].toString(), QStringLiteral("2000-01-01"));
    // F4 now also holds the text "weight", so the whole column is text and 72.5 arrives as the
    // string "72.5".
    EXPECT_EQ(rows[1].toObject()[QStringLiteral("F4")].toString(), QStringLiteral("72.5"));
}

// XlsWriter writes string cells, so every value comes back as a JSON string.
TEST(ExcelImport, XlsThroughTheXlsReaderWithAndWithoutHeader) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("persons.XLS")); // the extension in any letter case
    XlsWriter::writeFile(file, {{"cp", "np"}, {"1", "علی"}, {"2", "Sara"}});

    const QString withHeader = Import_Excel_To_Json(file, true);
    // This pins the exact text layout: CRLF line breaks, a blank line after "[" and before "]",
    // members separated by "\r\n, ", and objects separated by "}\r\n, \r\n{".
    EXPECT_EQ(withHeader,
              QStringLiteral("[\r\n\r\n{\r\n\"cp\": \"1\"\r\n, \"np\": \"علی\"\r\n}\r\n, \r\n{\r\n"
                             "\"cp\": \"2\"\r\n, \"np\": \"Sara\"\r\n}\r\n\r\n]"));
    const QJsonArray noHeader = parsed(Import_Excel_To_Json(file, false));
    ASSERT_EQ(noHeader.size(), 3);
    EXPECT_EQ(noHeader[0].toObject()[QStringLiteral("F1")].toString(), QStringLiteral("cp"));
    EXPECT_EQ(noHeader[2].toObject()[QStringLiteral("F2")].toString(), QStringLiteral("Sara"));
}

// A path that does not exist returns an empty string and shows nothing, unlike an unreadable file.
TEST(ExcelImport, MissingFileGivesNothingSilently) {
    test::RecordingInteraction ui;
    EXPECT_EQ(Import_Excel_To_Json(QStringLiteral("/nonexistent/persons.xlsx"), true), QString());
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST(ExcelImport, UnreadableFilesShowTheReason) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"broken.xlsx", "not a zip archive"},
        {"broken.xls", "not a compound file either, but long enough to be looked at......................"},
        {"persons.csv", "cp,np\n1,a\n"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        // A fresh recorder for each case keeps the count of one message tied to this file alone.
        test::RecordingInteraction ui;
        EXPECT_EQ(Import_Excel_To_Json(path, true), QString()) << c.name;
        ASSERT_EQ(ui.messages().size(), 1) << c.name;
        EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Excel Error: "))) << c.name;
    }
}

// The crafted sheet is read without a header, so columns are named F1 upward. The limits checked
// are column XFD and row 1048576. Going past either limit, or giving letters or digits that
// overflow, must name the offending reference in the message.
TEST(ExcelImport, CellReferencesPastTheFormatsLimitsAreRefusedNamingTheCell) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QByteArray sheetData;
        // The empty string marks the one case where the sheet is expected to load.
        const char* named; // what the message names; empty: the sheet reads
    };
    const Case cases[] = {
        {"letters that overflow a number", R"(<row r="1"><c r="MWLQKWL1"><v>1</v></c></row>)", "MWLQKWL1"},
        {"one column past XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "XFE1"},
        {"one row past the last", R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)", "A1048577"},
        {"a row number that overflows", R"(<row r="1"><c r="B99999999999"><v>1</v></c></row>)",
         "B99999999999"},
        {"a row element past the last", R"(<row r="1048577"><c><v>1</v></c></row>)", "1048577"},
        {"a letter that is not A to Z",
         "<row r=\"1\"><c r=\"\xd8\xa7"
         "1\"><v>1</v></c></row>",
         "\xd8\xa7"
         "1"},
        {"a cell outside any row", R"(<c><v>1</v></c>)", "outside any row"},
        {"the last column", R"(<row r="1"><c r="A1"><v>7</v></c><c r="XFD1"><v>1</v></c></row>)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("crafted.xlsx"));
        ASSERT_TRUE(test::writeWorkbookWithSheet(path, test::worksheetXml(c.sheetData)));
        test::RecordingInteraction ui;
        const QString json = Import_Excel_To_Json(path, false);
        // Tests for an empty named string by checking its first character.
        if (*c.named == 0) {
            EXPECT_TRUE(ui.messages().isEmpty());
            // The value 1 is a number and so is written unquoted. The output is cut to 200
            // characters on failure because 16384 columns make a very long line.
            EXPECT_TRUE(json.contains(QStringLiteral("\"F16384\": 1"))) << json.left(200).toStdString();
            continue;
        }
        EXPECT_EQ(json, QString());
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Excel Error: ")));
        EXPECT_TRUE(ui.messages()[0].contains(QString::fromUtf8(c.named))) << ui.messages()[0].toStdString();
    }
}

// A workbook that makes the .xls reader fail must still give an empty result and a single "Excel
// Error: " message.
TEST(ExcelImport, AnXlsThatBreaksItsReaderIsAnErrorNotACrash) {
    // A damaged workbook on which the .xls library reads past its buffers (found by fuzzing).
    QFile finding(QStringLiteral(KV_SOURCE_DIR "/tests/fuzz/findings/1-xls-freexl-iconv-read-overflow"));
    ASSERT_TRUE(finding.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.xls"));
    QFile xls(path);
    ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
    xls.write(finding.readAll().mid(1)); // the first byte picks the fuzzer's road
    xls.close();
    test::RecordingInteraction ui;
    EXPECT_EQ(Import_Excel_To_Json(path, true), QString());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Excel Error: ")))
        << ui.messages()[0].toStdString();
}

// Builds the sheet cells by hand. A number cell carries both its value and its text, which is the
// text a text column shows.
TEST(ExcelImport, ColumnsAreTypedOnlyWhenEveryValueAgrees) {
    auto number = [](double v) {
        SheetCell c;
        c.kind = SheetCell::Kind::Number;
        c.number = v;
        c.text = QString::number(v);
        return c;
    };
    auto text = [](const char* t) {
        SheetCell c;
        c.kind = SheetCell::Kind::Text;
        c.text = QString::fromUtf8(t);
        return c;
    };
    auto date = [](const char* t) {
        SheetCell c;
        c.kind = SheetCell::Kind::Date;
        c.text = QString::fromUtf8(t);
        return c;
    };
    // Data from the second row and the second column on: the used range decides.
    const SheetRows rows = {
        {},
        {{}, text("n"), text("mixed"), text("born"), text("")},
        {{}, number(1.5), number(12), date("1990-02-03"), text("x")},
        {{}, number(-2), text("A-7"), date("2001-12-31")},
    };
    DataSet table;
    sheetToDataSet(rows, true, table);
    ASSERT_EQ(table.fieldCount(), 4);
    // The empty header in the fourth used column is replaced by its position name, F4.
    EXPECT_EQ(table.fieldNames(), (QStringList{"n", "mixed", "born", "F4"}));
    EXPECT_EQ(table.fieldDef(0).type, FieldType::Float);
    EXPECT_EQ(table.fieldDef(1).type, FieldType::Text);
    EXPECT_EQ(table.fieldDef(2).type, FieldType::Date);
    EXPECT_EQ(table.fieldDef(3).type, FieldType::Text);
    EXPECT_EQ(table.recordCount(), 2);
    // valueAt takes (row, column). The numeric 12 reads as its text because its column is Text.
    EXPECT_EQ(table.valueAt(0, 1), QStringLiteral("12"));
    EXPECT_EQ(table.valueAt(1, 2), QStringLiteral("2001-12-31"));
}

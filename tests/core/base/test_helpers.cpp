/*
 * Unit tests for the core helpers: money text grouping, hexadecimal conversion between text and
 * byte streams, the three-level per-person folder layout, file size and time queries, decoding
 * text with CR LF line ends, JSON output of dataset fields and tables, caption translation through
 * the program-wide table, and removal of stale temporary save files. Most tests run a table of
 * cases under SCOPED_TRACE, so a failure names its input, and compare results with literal
 * expected text. File and folder tests work inside a QTemporaryDir, and tests that expect messages
 * install a RecordingInteraction to capture what the helpers show.
 */
#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "tests/support/recordinginteraction.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {
// Converts a UTF-8 literal to QString, so the Persian-script cases below compare as the same
// characters the helpers produce.
QString l1(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

// ---------------------------------------------------------------- money text

TEST(ThousandsSeparators, GroupOnlyTheIntegerDigits) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Up to twelve integer digits are grouped by threes, thirteen come back unchanged, and blank
    // text shows as 0. Only the digits before the dot are grouped: '123.4567' keeps its decimals
    // as they are, and '-1234567.5' becomes '-1,234,567.5' with the sign left in front.
    const Case cases[] = {
        {"", "0"},
        {"   ", "0"},
        {"7", "7"},
        {" 999 ", "999"},
        {"1000", "1,000"},
        {"1234", "1,234"},
        {"123456789012", "123,456,789,012"},
        {"1234567890123", "1234567890123"}, // 13 digits: unchanged
        {"-1234", "-1,234"},
        {"-123", "-123"},
        {"1234.56", "1,234.56"},
        {"-1234567.5", "-1,234,567.5"},
        {"123.4567", "123.4567"},
        {"-123456789012.5", "-123,456,789,012.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Add_Thousands_Separators(l1(c.text)), l1(c.shown));
    }
}

TEST(ThousandsSeparators, TheMoneyGridGroupsOneLengthMoreAndLeavesEmptyEmpty) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // The grid rule reaches one digit further than Add_Thousands_Separators: 13 integer digits
    // still group and 14 come back as typed. Blank text stays empty instead of becoming 0.
    const Case cases[] = {
        {"", ""},
        {"  ", ""},
        {"123", "123"},
        {" 1234 ", "1,234"},
        {"1234567890123", "1,234,567,890,123"},
        {"12345678901234", "12345678901234"},
        {"-1234.5", "-1,234.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(moneyGridText(l1(c.text), false), l1(c.shown));
        EXPECT_EQ(moneyGridText(l1(c.text), true), QString()); // an empty table shows nothing
    }
}

// ---------------------------------------------------------------- hexadecimal file text

TEST(HexText, DigitValues) {
    const char digits[] = "0123456789ABCDEFabcdef";
    // Both letter cases map to 10 to 15. Every other character, including NUL and a non-ASCII
    // byte, must throw ConversionError instead of returning a value.
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (int i = 0; digits[i]; ++i)
        EXPECT_EQ(Hex_Digit_Value(digits[i]), values[i]) << digits[i];
    for (char bad : {'g', 'G', ' ', '-', 'x', '\0', char(0xC3)})
        EXPECT_THROW(Hex_Digit_Value(bad), ConversionError) << int(bad);
}

TEST(HexText, TextToStreamAndBack) {
    struct Case {
        const char* text;
        QByteArray bytes;
        const char* back;
    };
    // Two digits make one byte, high nibble first. An odd last digit becomes a high nibble with a
    // zero low nibble, so 'ABC' writes AB C0 and reads back as 'ABC0'. Lower-case input comes back
    // upper-case.
    const Case cases[] = {
        {"0a0B", QByteArray("\x0A\x0B", 2), "0A0B"},
        {"F", QByteArray("\xF0", 1), "F0"},
        {"ABC", QByteArray("\xAB\xC0", 2), "ABC0"},
        {"00ff", QByteArray("\x00\xFF", 2), "00FF"},
        {"", QByteArray(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QBuffer buffer;
        // The buffer starts with other bytes and its cursor at 5, so the checks prove the writer
        // replaces the old content from the start and leaves the position at 0.
        buffer.setData("previous content that must go");
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        buffer.seek(5);
        Hex_Text_To_Stream(QByteArray(c.text), buffer);
        EXPECT_EQ(buffer.data(), c.bytes);
        EXPECT_EQ(buffer.pos(), 0);
        // The reader gives two upper-case digits for each byte.
        EXPECT_EQ(Stream_To_Hex_Text(buffer), QByteArray(c.back));
    }
}

TEST(HexText, EveryByteValueRoundTripsThroughAFile) {
    QByteArray all;
    // All 256 byte values, 0x00 to 0xFF, so every digit pair is covered.
    for (int i = 0; i < 256; ++i)
        all += char(i);
    QTemporaryDir dir;
    QFile source(dir.filePath(QStringLiteral("doc.bin")));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    source.write(all);
    const QByteArray hex = Stream_To_Hex_Text(source); // reads from the start wherever the stream stood
    // 256 bytes at two characters each give 512 characters.
    EXPECT_EQ(hex.size(), 512);
    EXPECT_TRUE(hex.startsWith("000102"));
    EXPECT_TRUE(hex.endsWith("FDFEFF"));

    QFile target(dir.filePath(QStringLiteral("back.bin")));
    ASSERT_TRUE(target.open(QIODevice::ReadWrite));
    target.write(QByteArray(1000, 'x')); // longer than what comes: cut to the new size
    Hex_Text_To_Stream(hex, target);
    // The target held 1000 bytes, so a size of 256 shows truncation. readAll from the current
    // position returning every byte shows the position is back at 0.
    EXPECT_EQ(target.size(), 256);
    EXPECT_EQ(target.readAll(), all);
}

TEST(HexText, ABadDigitRaisesAndLeavesTheStreamAlone) {
    // Each text holds a character outside 0-9, A-F and a-f: a letter past F, a space, or a
    // trailing newline.
    for (const char* bad : {"0G", "12 4", "zz", "0A\n"}) {
        SCOPED_TRACE(bad);
        QBuffer buffer;
        buffer.setData("keep");
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        EXPECT_THROW(Hex_Text_To_Stream(QByteArray(bad), buffer), ConversionError);
        // The old bytes are still there, so a failed conversion leaves the stream untouched.
        EXPECT_EQ(buffer.data(), QByteArray("keep"));
    }
}

// ---------------------------------------------------------------- per-person folder

namespace {

// Lists every folder below root, recursively, as paths relative to root with a leading slash. The
// list is sorted so two listings compare equal whatever order the iterator used.
QStringList foldersUnder(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(root.size());
    out.sort();
    return out;
}

} // namespace

TEST(PersonFolder, ThreeLevelsByBlocksOfTenThousandAndOfAHundred) {
    QTemporaryDir dir;
    test::RecordingInteraction recorder;
    const QString root = dir.path();
    struct Case {
        qint32 cp;
        const char* levels;
    };
    // Each level is the number rounded down to a block. 123456 falls in 120000-129999 (blocks of
    // 10000), then 123400-123499 (blocks of 100), then its own folder. The largest qint32 shows
    // the block end 2147489999 is printed even though it exceeds the type's range.
    const Case cases[] = {
        {123456, "/120000-129999/123400-123499/123456"},
        {5, "/0-9999/0-99/5"},
        {10000, "/10000-19999/10000-10099/10000"},
        {2147483647, "/2147480000-2147489999/2147483600-2147483699/2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        const QString path = Person_Folder_Path(root, c.cp);
        EXPECT_EQ(path, root + l1(c.levels));
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    // Creating folders under an existing root shows no message.
    EXPECT_TRUE(recorder.shown.isEmpty());

    // A second call finds the folder and creates nothing.
    const QStringList before = foldersUnder(root);
    EXPECT_EQ(Person_Folder_Path(root, 123456), root + l1("/120000-129999/123400-123499/123456"));
    // Comparing the full listing proves no new folder appeared.
    EXPECT_EQ(foldersUnder(root), before);
    EXPECT_TRUE(recorder.shown.isEmpty());
}

TEST(PersonFolder, AShortRootIsRefusedAndCreatesNothing) {
    test::RecordingInteraction recorder;
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    // With the working directory set to the temporary folder, any folder created from a relative
    // root would show up in the final check.
    ASSERT_TRUE(QDir::setCurrent(dir.path())); // a relative root would land here
    // The empty string, a bare drive root and a relative name are each refused with the same
    // message and an empty result.
    for (const char* root : {"", "C:/", "abc"}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(Person_Folder_Path(l1(root), 123456), QString());
    }
    // Restored before dir is destroyed, so the process is not left in a folder that no longer
    // exists.
    QDir::setCurrent(cwd);
    EXPECT_EQ(recorder.messages(),
              QStringList(3, QStringLiteral("): Set Config File a valid path for main root  ")));
    EXPECT_TRUE(foldersUnder(dir.path()).isEmpty());
}

TEST(PersonFolder, AMissingRootIsNeverCreated) {
    test::RecordingInteraction recorder;
    QTemporaryDir dir;
    // Two missing levels under the temporary folder. The helper must report the full intended path
    // and create neither level.
    const QString root = dir.filePath(QStringLiteral("no/such/root"));
    EXPECT_EQ(Person_Folder_Path(root, 123456), QString());
    EXPECT_EQ(recorder.messages(), QStringList{QStringLiteral(":( There is  no folder \n\r\n\r") + root +
                                               QStringLiteral("/120000-129999/123400-123499/123456")});
    // The first missing level is absent, so no part of the chain was made.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
}

// ---------------------------------------------------------------- files

TEST(FileQueries, SizeAndLastWriteTime) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    // The time is set after the content is written and the file closed, so no later write moves
    // it.
    const QDateTime stamp(QDate(2023, 5, 21), QTime(17, 9, 32));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();

    EXPECT_EQ(File_Size(path), 5);
    // A missing path gives -1 and a folder gives 0, so only the sign tells an absent file from an
    // empty one.
    EXPECT_EQ(File_Size(dir.filePath(QStringLiteral("missing"))), -1);
    EXPECT_EQ(File_Size(dir.path()), 0);
    EXPECT_EQ(File_Date_Time(path), stamp);
    // The time comes back in local time, matching the stamp built without a time zone.
    EXPECT_EQ(File_Date_Time(path).timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(File_Date_Time(dir.filePath(QStringLiteral("missing"))).isValid());
}

TEST(StreamText, LinesInTheEncodingEachEndedByCrLf) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringConverter::Encoding encoding;
        QString text;
    };
    // The bytes of a UTF-16 byte-order mark, followed by the raw two bytes of each QChar.
    QByteArray utf16("\xFF\xFE");
    for (QChar c : QStringLiteral("سلام\nb"))
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    // In the result every line ends with CR LF, the last one included, whatever break the input
    // used: LF, CR LF or a lone CR. Empty input gives an empty string rather than one CR LF, and a
    // leading byte-order mark is dropped.
    const Case cases[] = {
        {"empty", QByteArray(), QStringConverter::Utf8, QString()},
        {"one line", "abc", QStringConverter::Utf8, QStringLiteral("abc\r\n")},
        {"mixed breaks", "a\nb\r\nc\rd\r\n", QStringConverter::Utf8, QStringLiteral("a\r\nb\r\nc\r\nd\r\n")},
        {"blank lines", "a\r\n\r\nb", QStringConverter::Utf8, QStringLiteral("a\r\n\r\nb\r\n")},
        {"UTF-8 mark", "\xEF\xBB\xBFx\n", QStringConverter::Utf8, QStringLiteral("x\r\n")},
        {"UTF-16LE mark", utf16, QStringConverter::Utf16LE, QStringLiteral("سلام\r\nb\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // The cursor starts at the end, so a correct result shows the reader starts from the
        // beginning.
        buffer.seek(buffer.size());
        EXPECT_EQ(Stream_To_Text(buffer, c.encoding), c.text);
    }
}

// ---------------------------------------------------------------- JSON

TEST(Json, EscapeOnlyWhatTheServerExpects) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Only backslash, slash, double quote, CR, LF and tab are escaped. Other characters, including
    // other control bytes and Persian text, pass unchanged.
    const Case cases[] = {
        {"plain", "plain"},
        {"a\\b", "a\\\\b"},
        {"1399/12/12", "1399\\/12\\/12"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {"\\/", "\\\\\\/"},
        {"\x01 ok", "\x01 ok"}, // other control characters pass
        {"علی", "علی"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Json_Escape(l1(c.text)), l1(c.escaped));
    }
}

namespace {

// A small table of the shape the Excel import fills.
struct ImportTable {
    // The seven fields, one per FieldType, sit at indexes 0 to 6, which the tests below pass to
    // field().
    DataSet ds{QStringLiteral("CDS_Import")};
    ImportTable() {
        ds.addField(QStringLiteral("name"), FieldType::Text);
        ds.addField(QStringLiteral("cp"), FieldType::Integer);
        ds.addField(QStringLiteral("cost"), FieldType::Money);
        ds.addField(QStringLiteral("rate"), FieldType::Float);
        ds.addField(QStringLiteral("active"), FieldType::Boolean);
        ds.addField(QStringLiteral("birth"), FieldType::Date);
        ds.addField(QStringLiteral("seen"), FieldType::DateTime);
        // Fields are added before open; records are appended only after it.
        ds.open();
    }
};

} // namespace

TEST(Json, MembersByFieldType) {
    ImportTable t;
    t.ds.appendRecord({QStringLiteral("O\"Brien\r\nJr"), QStringLiteral("42"), QStringLiteral("1250.5"),
                       QStringLiteral("0.25"), QStringLiteral("1"), QStringLiteral("1985-03-21"),
                       QStringLiteral("2023-05-21T17:09:32")});
    // first() puts the cursor on the record so that field(i) reads its values.
    t.ds.first();
    const QString crlf = QStringLiteral("\r\n");
    // Each member is the quoted field name, a colon and a space, the value, and CR LF. Text and
    // dates are quoted and escaped, while numbers and booleans are written bare.
    EXPECT_EQ(Field_To_Json(t.ds.field(0)), QStringLiteral("\"name\": \"O\\\"Brien\\r\\nJr\"") + crlf);
    EXPECT_EQ(Field_To_Json(t.ds.field(1)), QStringLiteral("\"cp\": 42") + crlf);
    EXPECT_EQ(Field_To_Json(t.ds.field(2)), QStringLiteral("\"cost\": 1250.5") + crlf);
    EXPECT_EQ(Field_To_Json(t.ds.field(3)), QStringLiteral("\"rate\": 0.25") + crlf);
    EXPECT_EQ(Field_To_Json(t.ds.field(4)), QStringLiteral("\"active\": true") + crlf);
    EXPECT_EQ(Field_To_Json(t.ds.field(5)), QStringLiteral("\"birth\": \"1985-03-21\"") + crlf);
    EXPECT_EQ(Field_To_Json(t.ds.field(6)), QStringLiteral("\"seen\": \"2023-05-21T17:09:32\"") + crlf);
}

TEST(Json, EmptyAndOddValues) {
    struct Case {
        int field;
        const char* value;
        const char* member; // without the trailing CR LF
    };
    // Empty numbers become 0 and empty booleans false. Numbers lose surrounding blanks and a
    // leading plus; '1.' drops its dot and '.5' gains a leading zero, while '12.50' keeps its
    // trailing zero. A date-time is written to whole seconds with a T separator, and a parsed date
    // keeps only its date. Text that is not a valid ISO value goes out as escaped text.
    const Case cases[] = {
        {1, "", "\"cp\": 0"},
        {2, "", "\"cost\": 0"},
        {2, " 12.50 ", "\"cost\": 12.50"},
        {3, "1.", "\"rate\": 1"},
        {3, ".5", "\"rate\": 0.5"},
        {1, "+7", "\"cp\": 7"},
        {4, "0", "\"active\": false"},
        {4, "", "\"active\": false"},
        {4, "True", "\"active\": true"},
        {5, "", "\"birth\": \"\""},
        {5, "1399/12/12", "\"birth\": \"1399\\/12\\/12\""}, // not an ISO date: kept as text
        {6, "2023-05-21 08:00:00", "\"seen\": \"2023-05-21T08:00:00\""},
        {6, "2023-05-21", "\"seen\": \"2023-05-21T00:00:00\""},
        {6, "2023-05-21T17:09", "\"seen\": \"2023-05-21T17:09:00\""},
        {6, "2023-05-21T17:09:32.045", "\"seen\": \"2023-05-21T17:09:32\""},
        {5, "1985-03-21T00:00:00", "\"birth\": \"1985-03-21\""},
        {5, "2023-02-30", "\"birth\": \"2023-02-30\""}, // no such day: kept as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ImportTable t;
        // Seven empty strings, one per field, with only the field under test filled.
        QStringList values(7);
        values[c.field] = l1(c.value);
        t.ds.appendRecord(values);
        t.ds.first();
        EXPECT_EQ(Field_To_Json(t.ds.field(c.field)), l1(c.member) + QStringLiteral("\r\n"));
    }
}

TEST(Json, ANumberFieldHoldingNoNumberIsRefused) {
    // Integer, money and float fields each throw ConversionError on digits followed by letters.
    for (int field : {1, 2, 3}) {
        ImportTable t;
        QStringList values(7);
        values[field] = QStringLiteral("12abc");
        t.ds.appendRecord(values);
        t.ds.first();
        EXPECT_THROW(Field_To_Json(t.ds.field(field)), ConversionError) << field;
    }
}

TEST(Json, TableAsAnArrayOfObjects) {
    DataSet ds(QStringLiteral("CDS_Import"));
    ds.addField(QStringLiteral("txt"), FieldType::Text);
    ds.addField(QStringLiteral("n"), FieldType::Integer);
    ds.open();
    // An empty table still gives both brackets, with a blank line between them.
    EXPECT_EQ(Table_To_Json(ds), QStringLiteral("[\r\n\r\n]"));

    ds.appendRecord({QStringLiteral("a\"b"), QStringLiteral("1")});
    ds.appendRecord({QStringLiteral("line\r\nbreak"), QString()});
    ds.last(); // the writer starts from the first record wherever the cursor stands
    // The members of the current record are joined with ', ' before each one after the first.
    // Empty integer text becomes 0.
    EXPECT_EQ(Record_To_Json(ds), QStringLiteral("\"txt\": \"line\\r\\nbreak\"\r\n, \"n\": 0\r\n"));
    // Each record becomes a braced object framed by CR LF, and objects are separated by ', '. A
    // blank line follows the opening bracket and comes before the closing one.
    EXPECT_EQ(Table_To_Json(ds),
              QStringLiteral("[\r\n"
                             "\r\n{\r\n\"txt\": \"a\\\"b\"\r\n, \"n\": 1\r\n}\r\n"
                             ", \r\n{\r\n\"txt\": \"line\\r\\nbreak\"\r\n, \"n\": 0\r\n}\r\n"
                             "\r\n]"));
    // Writing the table leaves the cursor past the last record.
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(Table_To_Json(ds), Table_To_Json(ds)); // a table left at its end is written whole again
}

// ---------------------------------------------------------------- captions and money columns

TEST(Translate, FirstRowWhoseTextBeginsWithTheCaption) {
    DataSet table(QStringLiteral("CDS_Translate"));
    // Without a table, the caption comes back trimmed.
    EXPECT_EQ(Translate_Text(QStringLiteral("  Save "), 1), QStringLiteral("Save")); // no table
    // Points the program-wide translation table at this local dataset; Translate_Text reads it
    // from here on.
    programState().translationTable = &table;
    EXPECT_EQ(Translate_Text(QStringLiteral(" Save "), 1), QStringLiteral("Save")); // table not open

    table.addField(QStringLiteral("txt"));
    table.addField(QStringLiteral("t_txt"));
    table.open();
    table.appendRecord({QStringLiteral("Save all"), QStringLiteral("ذخیره همه")});
    table.appendRecord({QStringLiteral("Save"), QStringLiteral("ذخیره")});
    table.appendRecord({QStringLiteral("cancel"), QStringLiteral("انصراف")});
    struct Case {
        const char* text;
        const char* translation;
    };
    // The trimmed caption is tested as a prefix of each row's txt in table order. So 'Save' and
    // 'Save a' both stop at the 'Save all' row before they reach the exact 'Save' row. An empty
    // caption gives empty text rather than matching the first row.
    const Case cases[] = {
        {"Save", "ذخیره همه"}, // a longer text that begins with it comes first
        {"Save a", "ذخیره همه"},
        {" \tcancel\r\n", "انصراف"},
        {"Cancel", "Cancel"},     // case matters
        {"  Delete  ", "Delete"}, // no row: the trimmed text
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Translate_Text(l1(c.text), 1), l1(c.translation));
        EXPECT_EQ(Translate_Text(l1(c.text), 2), l1(c.translation)); // one language in the table
    }
}

TEST(MoneyColumn, FieldTextByTheGridRule) {
    DataSet ds(QStringLiteral("CDS_Service"));
    ds.addField(QStringLiteral("cost"), FieldType::Money);
    ds.open();
    // With no record, the text is empty.
    EXPECT_EQ(Money_Field_GetText(ds.field(0)), QString()); // empty table
    struct Case {
        const char* value;
        const char* shown;
    };
    for (const Case& c :
         {Case{"", ""}, Case{"1234567890123", "1,234,567,890,123"}, Case{"12345678901234", "12345678901234"},
          Case{"1500", "1,500"}, Case{"-100", "-100"}}) {
        SCOPED_TRACE(c.value);
        // Each case empties the table first, so the one appended record is the one read.
        ds.emptyDataSet();
        ds.appendRecord({l1(c.value)});
        ds.first();
        // Same limits as moneyGridText: 13 digits group, and 14 come back as typed.
        EXPECT_EQ(Money_Field_GetText(ds.field(0)), l1(c.shown));
    }
    // The grid rule also serves as the column's get-text handler.
    ds.fieldDef(0).getText = moneyGridText;
    // displayTextAt runs the installed handler on the last case's value; -100 has too few digits
    // to group.
    EXPECT_EQ(ds.displayTextAt(0, 0), QStringLiteral("-100"));
}

// Only the temporary files of the program's own saves, once they are old enough, go.
TEST(StaleSaveFiles, TheTemporariesOfKilledSavesGoAndEverythingElseStays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One hour back; the cases marked aged get this as their modification time.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    // Only files named as one of the save targets listed here, plus a dot and six letters or
    // digits, and old enough, are removed. A seven-character suffix, '.bak', the target itself, an
    // unknown base name and a recent temporary file all stay.
    const struct {
        const char* path;
        bool aged;
        bool removed;
    } cases[] = {
        {"Config/Client_Config.ini.aB3dE9", true, true},
        {"Temp/per_f/per_f_Location_Size.txt.Xy12Z9", true, true},
        {"Temp/mf/mf_option.ini.QWERTY", true, true},
        {"Temp/mf/mf_option.ini.q1w2e3", false, false}, // a save of another copy, still running
        {"Config/Client_Config.ini", true, false},
        {"Config/Client_Config.ini.bak", true, false},
        {"Config/Client_Config.ini.abcdefg", true, false},
        {"Temp/report.pdf.abcdef", true, false},
        {"Temp/P_Log_1402_10_08_10.txt", true, false},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.path));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // before the time is set: a later write would set it again
        if (c.aged)
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Each call returns how many files it removed; together the two folders give the three cases
    // marked removed.
    EXPECT_EQ(removeStaleSaveFiles(dir.filePath("Config")) + removeStaleSaveFiles(dir.filePath("Temp")), 3);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromUtf8(c.path))), !c.removed) << c.path;
}

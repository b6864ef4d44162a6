/*
 * Tests IniFile, the reader and writer of sectioned key=value files, against files built byte by
 * byte in a temporary folder. The fixture gives each test a fresh QTemporaryDir with path,
 * writeBytes and readBytes helpers, so checks compare the exact bytes on disk after each write.
 * The cases cover names that ignore letter case, values taken verbatim, booleans and numbers with
 * defaults, rewrites that keep the layout, line breaks and byte-order marks, folder creation,
 * refused writes, and IniFile::Update. An Update gathers several writes into one file replacement,
 * counted by FileReplacements.
 */
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "tests/support/filereplacements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("t.ini")) const { return dir.filePath(name); }

    void writeBytes(const QString& file, const QByteArray& bytes) const {
        QFile f(file);
        // ASSERT_TRUE in a void helper ends only this helper when it fails; the calling test keeps
        // running.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readBytes(const QString& file) const {
        QFile f(file);
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(IniFileTest, SectionAndKeyNamesIgnoreLetterCase) {
    writeBytes(path(), "[Form]\nTop=10\nEnabled=-1\n");
    IniFile ini(path());
    // The last spelling has blanks around it, so section names are trimmed before they are
    // compared.
    for (const char* section : {"Form", "form", "FORM", "fOrM", " Form "}) {
        SCOPED_TRACE(section);
        EXPECT_TRUE(ini.sectionExists(QString::fromLatin1(section)));
        EXPECT_EQ(ini.readString(QString::fromLatin1(section), QStringLiteral("TOP")), QStringLiteral("10"));
        EXPECT_EQ(ini.readInteger(QString::fromLatin1(section), QStringLiteral("top"), 0), 10);
        EXPECT_TRUE(ini.valueExists(QString::fromLatin1(section), QStringLiteral("eNaBlEd")));
    }
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Forms")));

    // Writing under another spelling replaces the existing line instead of adding one.
    ini.writeInteger(QStringLiteral("FORM"), QStringLiteral("TOP"), 20);
    // The file keeps its original spellings, [Form] and Top; only the value changed.
    EXPECT_EQ(readBytes(path()), QByteArray("[Form]\nTop=20\nEnabled=-1\n"));
}

TEST_F(IniFileTest, ValuesAreTakenVerbatim) {
    struct Case {
        const char* line;
        const char* value;
    };
    // The value is everything after the first '=', with only blanks and tabs trimmed from its
    // ends. Quotes, backslashes and a leading ';' stay as part of the value.
    const Case cases[] = {
        {"Path =  C:\\Docs\\x  ", "C:\\Docs\\x"},           // only surrounding blanks go
        {"Url=http://h:8080/a?b=c", "http://h:8080/a?b=c"}, // the first '=' ends the key
        {"Quoted=\"a b\"", "\"a b\""},                      // quotes stay
        {"Escape=a\\nb\\t", "a\\nb\\t"},                    // no escapes
        {"Semi= ;x", ";x"},
        {"Empty=", ""},
        {"Tabbed=\tv\t", "v"},
        {"Persian=نام برنامه", "نام برنامه"},
    };
    QByteArray file = "[s]\n";
    for (const Case& c : cases)
        file += QByteArray(c.line) + '\n';
    writeBytes(path(), file);

    IniFile ini(path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        // The key is the text before the first '=', trimmed, so 'Path ' looks up 'Path'.
        const QString key = line.left(line.indexOf(QLatin1Char('='))).trimmed();
        EXPECT_TRUE(ini.valueExists(QStringLiteral("s"), key));
        EXPECT_EQ(ini.readString(QStringLiteral("s"), key, QStringLiteral("default")),
                  QString::fromUtf8(c.value));
    }
    EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("Missing"), QStringLiteral("default")),
              QStringLiteral("default"));
    // A missing section read without a default gives an empty string.
    EXPECT_EQ(ini.readString(QStringLiteral("nosuch"), QStringLiteral("Path")), QString());

    // What is written comes back the same.
    ini.writeString(QStringLiteral("s"), QStringLiteral("New"), QStringLiteral("a\\b \"c\" ;d=e"));
    // A new object reads the file from disk, and 'new' in lower case finds the key written as
    // 'New'.
    EXPECT_EQ(IniFile(path()).readString(QStringLiteral("s"), QStringLiteral("new")),
              QStringLiteral("a\\b \"c\" ;d=e"));
}

TEST_F(IniFileTest, BooleansReadAsTheInstallationsWriteThem) {
    struct Case {
        const char* text;
        bool valid;
        bool value;
    };
    // Any integer reads as true unless it is zero, so '-1', '1' and '2' are true while '0' and
    // '00' are false. true and false match in any letter case. Empty text and other words are not
    // booleans, so the caller's default comes back.
    const Case cases[] = {
        {"-1", true, true},     {"0", true, false},   {"1", true, true},      {"2", true, true},
        {"00", true, false},    {"True", true, true}, {"FALSE", true, false}, {"tRuE", true, true},
        {"false", true, false}, {"", false, false},   {"yes", false, false},  {"abc", false, false},
    };
    QByteArray file = "[b]\n";
    int i = 0;
    for (const Case& c : cases)
        file += "k" + QByteArray::number(i++) + "=" + c.text + "\n";
    writeBytes(path(), file);

    IniFile ini(path());
    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString key = QStringLiteral("k%1").arg(i++);
        // Both defaults are tried, so a valid value is shown to win over the default either way.
        for (bool defaultValue : {false, true})
            EXPECT_EQ(ini.readBool(QStringLiteral("b"), key, defaultValue), c.valid ? c.value : defaultValue);
    }
    EXPECT_TRUE(ini.readBool(QStringLiteral("b"), QStringLiteral("missing"), true));

    ini.writeBool(QStringLiteral("w"), QStringLiteral("On"), true);
    ini.writeBool(QStringLiteral("w"), QStringLiteral("Off"), false);
    // true is written as -1 and false as 0, and a new section goes at the end of the file.
    EXPECT_TRUE(readBytes(path()).endsWith("[w]\nOn=-1\nOff=0\n"));
    IniFile again(path());
    EXPECT_TRUE(again.readBool(QStringLiteral("W"), QStringLiteral("on"), false));
    EXPECT_FALSE(again.readBool(QStringLiteral("W"), QStringLiteral("off"), true));
}

TEST_F(IniFileTest, NumbersThatDoNotConvertGiveTheDefault) {
    // Each key tests one parse. 'd' shows a 0x prefix is read as hexadecimal (0x1A gives 26). 'e'
    // and 'g' show that a fraction and a value too large for int give the default. 'f' shows a
    // comma is not a decimal point for readFloat.
    writeBytes(path(), "[n]\na=12\nb= -7 \nc=x\nd=0x1A\ne=1.5\nf=1,5\ng=99999999999\n");
    IniFile ini(path());
    const QString s = QStringLiteral("n");
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("a"), 5), 12);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("b"), 5), -7);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("c"), 5), 5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("d"), 5), 26);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("e"), 5), 5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("g"), 5), 5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("missing"), 5), 5);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("e"), 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("f"), 2.5), 2.5);
    // readFloat also accepts integer text.
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("a"), 0), 12.0);
}

TEST_F(IniFileTest, RewritingKeepsOrderCommentsAndBlankLines) {
    writeBytes(path(), "; installation settings\n"
                       "[Second]\n"
                       "Z = last\n"
                       "A=first\n"
                       "\n"
                       "[First]\n"
                       "; keep me\n"
                       "Key1=v1\n"
                       "Key2 = v2\n"
                       "\n");
    IniFile ini(path());
    // Sections and keys are listed in file order, with their stored spelling.
    EXPECT_EQ(ini.readSections(), (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));
    EXPECT_EQ(ini.readSection(QStringLiteral("second")),
              (QStringList{QStringLiteral("Z"), QStringLiteral("A")}));

    // Three writes show where lines go. A changed key stays in place, a key added to an existing
    // section follows its last key but comes before its trailing blank line, and a new section
    // goes at the end.
    ini.writeString(QStringLiteral("first"), QStringLiteral("key1"), QStringLiteral("changed"));
    ini.writeString(QStringLiteral("Second"), QStringLiteral("New"), QStringLiteral("added"));
    ini.writeString(QStringLiteral("Third"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(readBytes(path()), QByteArray("; installation settings\n"
                                            "[Second]\n"
                                            "Z = last\n"
                                            "A=first\n"
                                            "New=added\n"
                                            "\n"
                                            "[First]\n"
                                            "; keep me\n"
                                            "Key1=changed\n"
                                            "Key2 = v2\n"
                                            "\n"
                                            "[Third]\n"
                                            "K=v\n"));
    // QSaveFile leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.ini")});

    // Erasing a section removes its header and every line up to the next header, including its
    // comment and trailing blank line. The blank line before it stays with Second.
    ini.deleteKey(QStringLiteral("SECOND"), QStringLiteral("a"));
    ini.eraseSection(QStringLiteral("first"));
    EXPECT_EQ(readBytes(path()), QByteArray("; installation settings\n"
                                            "[Second]\n"
                                            "Z = last\n"
                                            "New=added\n"
                                            "\n"
                                            "[Third]\n"
                                            "K=v\n"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("First")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Second"), QStringLiteral("A")));
}

TEST_F(IniFileTest, TwoObjectsOnOneFileKeepEachOthersKeys) {
    IniFile first(path());
    IniFile second(path());
    // Each object sees the other's writes: the first object's later write keeps Left, and its read
    // returns the value the second object wrote.
    first.writeString(QStringLiteral("Form"), QStringLiteral("Top"), QStringLiteral("1"));
    second.writeString(QStringLiteral("Form"), QStringLiteral("Left"), QStringLiteral("2"));
    first.writeString(QStringLiteral("Other"), QStringLiteral("K"), QStringLiteral("3"));
    EXPECT_EQ(readBytes(path()), QByteArray("[Form]\nTop=1\nLeft=2\n[Other]\nK=3\n"));
    EXPECT_EQ(first.readString(QStringLiteral("Form"), QStringLiteral("Left")), QStringLiteral("2"));
}

TEST_F(IniFileTest, WindowsLineBreaksStayWindowsLineBreaks) {
    writeBytes(path(), "[a]\r\nx=1\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("1"));
    ini.writeString(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2"));
    // The added line takes the file's CR LF ending.
    EXPECT_EQ(readBytes(path()), QByteArray("[a]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(IniFileTest, ByteOrderMarksAreTolerated) {
    const QString persian = QStringLiteral("کلینیک");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QString text = QStringLiteral("[config]\r\nProgram_Name=") + persian + QStringLiteral("\r\n");
    QByteArray utf16("\xFF\xFE");
    // Builds UTF-16LE by hand after the FF FE mark, writing the low byte and then the high byte of
    // each character.
    for (QChar c : text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    const Case cases[] = {
        {"plain UTF-8", text.toUtf8()},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16LE with BOM", utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), c.bytes);
        IniFile ini(path());
        EXPECT_EQ(ini.readSections(), QStringList{QStringLiteral("config")});
        EXPECT_EQ(ini.readString(QStringLiteral("CONFIG"), QStringLiteral("program_name")), persian);

        // Rewritten as UTF-8 without a mark, and still read the same.
        ini.writeString(QStringLiteral("config"), QStringLiteral("Coding_Mode"), QStringLiteral("1"));
        // After a write the file is plain UTF-8 with no mark, whatever it was before, and the new
        // line uses the file's CR LF.
        EXPECT_EQ(readBytes(path()), (text + QStringLiteral("Coding_Mode=1\r\n")).toUtf8());
        EXPECT_EQ(IniFile(path()).readString(QStringLiteral("config"), QStringLiteral("Program_Name")),
                  persian);
    }
}

TEST_F(IniFileTest, WritingCreatesMissingFolders) {
    const QString nested = dir.filePath(QStringLiteral("Temp/mf/mf_option.ini"));
    // Reading a file that does not exist yet finds no section and gives the default.
    IniFile ini(nested);
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Form")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Form"), QStringLiteral("Top"), 7), 7);
    ini.writeInteger(QStringLiteral("Form"), QStringLiteral("Top"), 100);
    EXPECT_EQ(readBytes(nested), QByteArray("[Form]\nTop=100\n"));
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenRaisesAndLeavesNothingHalfDone) {
    writeBytes(path(QStringLiteral("plain")), "not a folder");
    // The folders for a path below a regular file cannot be created, so the write throws Error.
    IniFile blocked(dir.filePath(QStringLiteral("plain/sub/x.ini")));
    EXPECT_THROW(blocked.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")), Error);

    // A value or name that would change the shape of the file is refused before anything is written.
    writeBytes(path(), "[a]\nx=1\n");
    IniFile ini(path());
    // A newline in a value, '=' in a key, ']' in a section name and an empty key each throw.
    EXPECT_THROW(ini.writeString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1\n[b]\ny=2")),
                 Error);
    EXPECT_THROW(ini.writeString(QStringLiteral("a"), QStringLiteral("k=v"), QStringLiteral("1")), Error);
    EXPECT_THROW(ini.writeString(QStringLiteral("a]"), QStringLiteral("k"), QStringLiteral("1")), Error);
    EXPECT_THROW(ini.writeString(QStringLiteral("a"), QString(), QStringLiteral("1")), Error);
    // After the refused writes, both the file and the object keep the old value.
    EXPECT_EQ(readBytes(path()), QByteArray("[a]\nx=1\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("1"));
}

TEST_F(IniFileTest, AnUpdateReplacesTheFileOnceWithAllItsWritesOrNotAtAll) {
    const QByteArray before = "[Form]\nTop=1\nLeft=2\n";
    writeBytes(path(), before);
    IniFile ini(path());
    // Counts how many times the file at path() is replaced, to show the update writes only once.
    kv::test::FileReplacements replacements(path());
    {
        // While the Update exists, writes change what the object reads but not the file; commit
        // writes them all in one replacement.
        IniFile::Update update(ini);
        ini.writeInteger("Form", "Top", 10);
        ini.writeInteger("Form", "Left", 20);
        ini.writeBool("Other", "Enabled", true);
        // Deleting a key that does not exist is accepted inside the update and changes nothing.
        ini.deleteKey("Form", "Missing");
        EXPECT_EQ(readBytes(path()), before); // nothing on disk before the commit
        EXPECT_EQ(ini.readInteger("Form", "Top", 0), 10);
        update.commit();
    }
    EXPECT_EQ(readBytes(path()), QByteArray("[Form]\nTop=10\nLeft=20\n[Other]\nEnabled=-1\n"));
    EXPECT_EQ(replacements.count(), 1);

    // An update given up on (an exception on its way) writes nothing and forgets its writes.
    try {
        // The Update is destroyed during unwinding without a commit, so the file is not replaced
        // and its writes are dropped from memory too.
        IniFile::Update update(ini);
        ini.writeInteger("Form", "Top", 99);
        throw Error(QStringLiteral("interrupted"));
    } catch (const Error&) {
    }
    EXPECT_EQ(replacements.count(), 1);
    // The object reads 10 again, not 99.
    EXPECT_EQ(ini.readInteger("Form", "Top", 0), 10);
    EXPECT_EQ(IniFile(path()).readInteger("Form", "Top", 0), 10);
}

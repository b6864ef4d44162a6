/*
 * Tests XlsWriter, which turns rows of strings into .xls bytes: a compound file holding one
 * Workbook stream. Some tests read header fields directly with le32. Others write a file and read
 * it back through readXlsSheet to check the strings survive. The cases cover shared strings split
 * over several records, a file large enough to need extra sector-list sectors, and the row and
 * string sizes the writer refuses.
 */
#include "core/base/errors.h"
#include "core/excel/excelimport.h"
#include "core/excel/xlswriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Casting each byte to quint8 before widening stops bytes of 0x80 and above from sign-extending.
// For example, bytes 01 02 00 00 give 513.
quint32 le32(const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

// The temporary folder is deleted when the function returns, which happens after readXlsSheet has
// read the file.
SheetRows roundTrip(const QList<QStringList>& rows) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xls"));
    XlsWriter::writeFile(file, rows);
    return readXlsSheet(file);
}

} // namespace

TEST(XlsWriter, IsACompoundFileWithOneWorkbookStream) {
    const QByteArray file = XlsWriter::workbook({{"a"}});
    // Checks the compound file signature. The size must be a whole number of 512-byte sectors.
    EXPECT_TRUE(file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)));
    EXPECT_EQ(file.size() % 512, 0);
    // The directory names the root and the workbook stream.
    const quint32 dirSector = le32(file, 48);
    const QByteArray directory = file.mid(512 + qsizetype(dirSector) * 512, 512);
    // Directory entries are 128 bytes with UTF-16 names: the root is at offset 0 and the second
    // entry at 128. 10 and 8 are the character counts of the expected names.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData()), 10),
              QStringLiteral("Root Entry"));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + 128), 8),
              QStringLiteral("Workbook"));
}

TEST(XlsWriter, StringsSplitAcrossContinueRecordsReadBackWhole) {
    // Enough distinct strings to spill the shared string table over several
    // records, one of them longer than a record, in one and two bytes per character.
    QList<QStringList> rows;
    // The first string is longer than one record. The second uses a character outside Latin-1, so
    // it is stored two bytes per character.
    rows.append({QString(10000, QLatin1Char('x')) + QStringLiteral("end"), QString(5000, QChar(0x0628))});
    for (int i = 0; i < 3000; ++i)
        rows.append({QStringLiteral("row %1").arg(i), QStringLiteral("نام %1").arg(i), QString()});
    const SheetRows back = roundTrip(rows);
    ASSERT_EQ(back.size(), rows.size());
    EXPECT_EQ(back[0][0].text, rows[0][0]);
    EXPECT_EQ(back[0][1].text, rows[0][1]);
    for (int i = 1; i < rows.size(); ++i) {
        // Asserting at least two cells keeps the [1] index below in bounds.
        ASSERT_GE(back[i].size(), 2) << i;
        EXPECT_EQ(back[i][0].text, rows[i][0]) << i;
        EXPECT_EQ(back[i][1].text, rows[i][1]) << i;
        EXPECT_TRUE(back[i].size() < 3 || back[i][2].isEmpty());
    }
}

TEST(XlsWriter, ALargeWorkbookNeedsMoreThanTheHeadersFatList) {
    // Over 7 MB of strings: the sector table no longer fits the header's 109 entries.
    QList<QStringList> rows;
    // Each cell is about 63 characters, so 120000 cells hold over 7.5 million characters.
    for (int r = 0; r < 12000; ++r) {
        QStringList row;
        for (int c = 0; c < 10; ++c)
            row.append(QStringLiteral("cell %1/%2 ").arg(r).arg(c) + QString(50, QLatin1Char('-')));
        rows.append(row);
    }
    const QByteArray file = XlsWriter::workbook(rows);
    // A 512-byte sector-table sector lists 128 sectors, so the header's 109 entries cover about
    // 109*128*512 = 7,143,424 bytes. Beyond that, further table sectors must be listed in extra
    // list sectors, counted at offset 72.
    EXPECT_GT(le32(file, 44), 109u); // FAT sectors
    EXPECT_GT(le32(file, 72), 0u);   // DIFAT sectors
    const SheetRows back = roundTrip(rows);
    ASSERT_EQ(back.size(), rows.size());
    // The last cell and one from the middle show that no sector after the first 109 table sectors
    // was lost.
    EXPECT_EQ(back[11999][9].text, rows[11999][9]);
    EXPECT_EQ(back[5000][3].text, rows[5000][3]);
}

TEST(XlsWriter, RefusesWhatTheFormatCannotHold) {
    // 257 columns and a 32768-character string both throw Error, while 256 columns does not, so
    // these are the exact edges.
    EXPECT_THROW(XlsWriter::workbook({QStringList(257, QStringLiteral("x"))}), Error);
    EXPECT_THROW(XlsWriter::workbook({{QString(32768, QLatin1Char('x'))}}), Error);
    EXPECT_NO_THROW(XlsWriter::workbook({QStringList(256, QStringLiteral("x"))}));
}

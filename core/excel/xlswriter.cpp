/*
 * Builds an Excel 97-2003 file in memory. workbook() turns the rows into one BIFF8 stream, and
 * compoundFile() wraps that stream in a compound file of 512-byte sectors. The stream holds a
 * globals part (BOF, settings, fonts, formats, three BOUNDSHEET records, the shared string table,
 * EOF) followed by three worksheet substreams, and only the first of these holds cells. Each
 * distinct non-empty text is stored once in the shared string table, and each cell is a LABELSST
 * record that points at it by index, so sheetStream() must get the same index map that workbook()
 * built. Record bodies are assembled with the little-endian put helpers and framed by record().
 */
#include "core/excel/xlswriter.h"

#include "core/base/errors.h"

#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <vector>

namespace kv {

namespace {

// Writes the low 16 bits of v, least significant byte first; BIFF records and the compound file
// both store numbers this way.
void put16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// The low half goes first, so the four bytes come out little-endian.
void put32(QByteArray& b, quint32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Overwrites four bytes already in b, to fill in an offset that is known only after later data is
// appended; `at` must leave four bytes inside b.
void patch32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Frames a BIFF record as type, body length, body. The length field is 16 bits, and the shared
// string table, the one body that can grow large, keeps itself to maxRecordBody.
void record(QByteArray& stream, quint16 type, const QByteArray& body) {
    put16(stream, type);
    put16(stream, quint32(body.size()));
    stream.append(body);
}

constexpr quint16 BOF = 0x0809, EOF_ = 0x000A, CODEPAGE = 0x0042, WINDOW1 = 0x003D, FONT = 0x0031,
                  XF = 0x00E0, STYLE = 0x0293, BOUNDSHEET = 0x0085, SST = 0x00FC, CONTINUE = 0x003C,
                  EXTSST = 0x00FF, DIMENSIONS = 0x0200, WINDOW2 = 0x023E, LABELSST = 0x00FD,
                  DATEMODE = 0x0022;
// The largest body a BIFF8 record may have; the shared string table spills past it into CONTINUE
// records.
constexpr qsizetype maxRecordBody = 8224;

// The beginning-of-file record that opens the globals and each worksheet substream; `kind` tells
// which one it opens.
QByteArray bofBody(quint16 kind) {
    QByteArray b;
    put16(b, 0x0600); // BIFF8
    put16(b, kind);   // 5 workbook globals, 0x10 worksheet
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x00000006);
    return b;
}

// A font record. The height is in twentieths of a point, so 200 gives 10 points. The name is
// stored as a length byte, a flag byte of 0 for one byte per character, then the characters.
QByteArray fontBody() {
    QByteArray b;
    put16(b, 200);    // 10 points
    put16(b, 0);      // plain
    put16(b, 0x7FFF); // automatic colour
    put16(b, 400);    // normal weight
    put16(b, 0);
    b.append(char(0)); // no underline
    b.append(char(0));
    b.append(char(0));
    b.append(char(0));
    const QByteArray name("Arial");
    b.append(char(name.size()));
    b.append(char(0)); // one byte per character
    b.append(name);
    return b;
}

// A cell format on font 0 and number format 0. With `style` set it is a style format; without it,
// it is the single cell format that every LABELSST names.
QByteArray xfBody(bool style) {
    QByteArray b;
    put16(b, 0); // font
    put16(b, 0); // General
    put16(b, style ? 0xFFF5 : 0x0001);
    b.append(char(0x20)); // bottom aligned
    b.append(char(0));
    b.append(char(0));
    b.append(char(style ? 0xF4 : 0x00));
    put32(b, 0);
    put32(b, 0);
    put16(b, 0x20C0); // automatic pattern colours
    return b;
}

// A sheet name as a BIFF8 short string: a one-byte length, a flag byte of 0 for one byte per
// character, then the Latin-1 bytes.
QByteArray shortName(const QString& name) {
    QByteArray b;
    const QByteArray latin = name.toLatin1();
    b.append(char(latin.size()));
    b.append(char(0));
    b.append(latin);
    return b;
}

// True when every character is below U+0100, so the string can be stored with one byte per
// character.
bool fitsOneByte(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// The shared string table: an SST record and as many CONTINUE records as it
// needs, then its EXTSST index. `start` is where it begins in the stream.
QByteArray sharedStrings(const QStringList& strings, quint32 total, quint32 start) {
    // Each element is one record body: the first becomes the SST, the rest become CONTINUE
    // records. The SST body opens with the count of all text cells (`total`) and then the count of
    // distinct strings.
    std::vector<QByteArray> bodies(1);
    put32(bodies[0], total);
    put32(bodies[0], quint32(strings.size()));
    // EXTSST indexes every perBucket-th string. For 100 strings, (100 + 127) / 128 = 1, which is
    // raised to the minimum of 8; for 2000 strings it is 2127 / 128 = 16.
    const int perBucket = std::max(8, int((strings.size() + 127) / 128));
    struct Bucket {
        quint32 position;
        quint16 offset;
    };
    QList<Bucket> buckets;
    // The stream position of the newest record's header: `start` plus each earlier record's 4-byte
    // header and body.
    auto recordStart = [&]() -> quint32 {
        quint32 at = start;
        for (size_t i = 0; i + 1 < bodies.size(); ++i)
            at += 4 + quint32(bodies[i].size());
        return at;
    };
    quint32 currentStart = start;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString& s = strings[i];
        const bool narrow = fitsOneByte(s);
        // A string's length and flags never split across records.
        if (bodies.back().size() + 4 > maxRecordBody) {
            bodies.emplace_back();
            currentStart = recordStart();
        }
        // A bucket records the string's absolute stream position and its offset within its record,
        // both counting the 4-byte header. This holds only because `start` is where the SST record
        // begins in the workbook stream.
        if (i % perBucket == 0)
            buckets.append(
                {currentStart + 4 + quint32(bodies.back().size()), quint16(4 + bodies.back().size())});
        // The string header is its length in characters and a flag byte, 0 for one byte per
        // character and 1 for UTF-16. With the check above, this 3-byte header and at least one
        // more byte fit before a record boundary.
        put16(bodies.back(), quint32(s.size()));
        bodies.back().append(char(narrow ? 0 : 1));
        const int width = narrow ? 1 : 2;
        qsizetype done = 0;
        while (done < s.size()) {
            // How many characters still fit in this record. A wide string can leave one odd byte
            // unused: at 8223 bytes the room is 0, and the string moves on to a CONTINUE record.
            qsizetype room = (maxRecordBody - bodies.back().size()) / width;
            if (room <= 0) {
                bodies.emplace_back();
                currentStart = recordStart();
                bodies.back().append(char(narrow ? 0 : 1)); // a continued string repeats its flags
                // The new body holds only the flag byte, so 8223 bytes remain: room for 8223
                // narrow characters or 4111 wide ones.
                room = (maxRecordBody - 1) / width;
            }
            const qsizetype n = std::min(room, s.size() - done);
            for (qsizetype k = 0; k < n; ++k) {
                const char16_t u = s[done + k].unicode();
                if (narrow)
                    bodies.back().append(char(u));
                else
                    put16(bodies.back(), u);
            }
            done += n;
        }
    }
    QByteArray out;
    for (size_t i = 0; i < bodies.size(); ++i)
        record(out, i == 0 ? SST : CONTINUE, bodies[i]);
    // EXTSST holds the bucket size, then for each bucket its position, its in-record offset and a
    // reserved zero.
    QByteArray ext;
    put16(ext, quint32(perBucket));
    for (const Bucket& b : buckets) {
        put32(ext, b.position);
        put16(ext, b.offset);
        put16(ext, 0);
    }
    record(out, EXTSST, ext);
    return out;
}

// A worksheet substream: BOF, DIMENSIONS, WINDOW2, one LABELSST per non-empty text, then EOF.
// Every non-empty text must be a key of `index`, since index.value gives 0 for a missing key.
QByteArray sheetStream(const QList<QStringList>& rows, const QHash<QString, quint32>& index, bool active,
                       bool rightToLeft) {
    QByteArray s;
    record(s, BOF, bofBody(0x0010));
    QByteArray dim;
    int columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, int(r.size()));
    // DIMENSIONS holds the first row, one past the last row, the first column and one past the
    // last column. Sheet2 and Sheet3 get no rows, so all four values are 0.
    put32(dim, 0);
    put32(dim, quint32(rows.size()));
    put16(dim, 0);
    put16(dim, quint32(columns));
    put16(dim, 0);
    record(s, DIMENSIONS, dim);
    QByteArray window;
    constexpr quint32 sheetRightToLeft = 0x0040;
    // The active sheet carries one flag bit more than the others, and workbook() makes only Sheet1
    // active.
    put16(window, (active ? 0x06B6 : 0x02B6) | (rightToLeft ? sheetRightToLeft : 0));
    put16(window, 0);
    put16(window, 0);
    put16(window, 64);
    put16(window, 0);
    put16(window, 0);
    put16(window, 0);
    put32(window, 0);
    record(s, WINDOW2, window);
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString& text = rows[r][c];
            if (text.isEmpty())
                continue;
            QByteArray cell;
            put16(cell, quint32(r));
            put16(cell, quint32(c));
            // Index 15 is the sixteenth XF: the cell format that workbook() writes after the 15
            // style formats.
            put16(cell, 15); // the default cell format
            put32(cell, index.value(text));
            record(s, LABELSST, cell);
        }
    record(s, EOF_, {});
    return s;
}

} // namespace

// Checks the limits before building anything, then collects the distinct texts in first-seen
// order. For rows {"a","b"},{"a",""}, total is 3 text cells, unique is {"a","b"} and index maps a
// to 0 and b to 1. Empty texts are not counted and become blank cells.
QByteArray XlsWriter::workbook(const QList<QStringList>& rows, bool rightToLeft) {
    if (rows.size() > maxRows)
        throw Error(QStringLiteral("An Excel 97-2003 sheet holds at most %1 rows; this table needs %2.")
                        .arg(maxRows)
                        .arg(rows.size()));
    QStringList unique;
    QHash<QString, quint32> index;
    quint32 total = 0;
    for (const QStringList& r : rows) {
        if (r.size() > maxColumns)
            throw Error(
                QStringLiteral("An Excel 97-2003 sheet holds at most %1 columns; this table needs %2.")
                    .arg(maxColumns)
                    .arg(r.size()));
        for (const QString& text : r) {
            if (text.isEmpty())
                continue;
            // The limit counts UTF-16 units, the unit that a shared string's 16-bit length counts.
            if (text.size() > 32767)
                throw Error(
                    QStringLiteral("A cell of an Excel 97-2003 sheet holds at most 32767 characters."));
            ++total;
            if (!index.contains(text)) {
                index.insert(text, quint32(unique.size()));
                unique.append(text);
            }
        }
    }

    const QStringList sheetNames = {QStringLiteral("Sheet1"), QStringLiteral("Sheet2"),
                                    QStringLiteral("Sheet3")};
    QByteArray globals;
    record(globals, BOF, bofBody(0x0005));
    QByteArray codepage;
    put16(codepage, 1200); // UTF-16
    record(globals, CODEPAGE, codepage);
    QByteArray window;
    put16(window, 0);
    put16(window, 0);
    put16(window, 0x3000);
    put16(window, 0x1E00);
    put16(window, 0x0038);
    put16(window, 0);
    put16(window, 0);
    put16(window, 1);
    put16(window, 0x0258);
    record(globals, WINDOW1, window);
    QByteArray dateMode;
    put16(dateMode, 0);
    record(globals, DATEMODE, dateMode);
    // Five font records and fifteen style formats come before the single cell format, which
    // therefore gets index 15.
    for (int i = 0; i < 5; ++i)
        record(globals, FONT, fontBody());
    for (int i = 0; i < 15; ++i)
        record(globals, XF, xfBody(true));
    record(globals, XF, xfBody(false));
    QByteArray style;
    put16(style, 0x8000); // the built-in Normal style on format 0
    style.append(char(0));
    style.append(char(char(0xFF)));
    record(globals, STYLE, style);
    QList<qsizetype> sheetOffsets;
    for (const QString& name : sheetNames) {
        QByteArray body;
        // The BOUNDSHEET body starts 4 bytes past the current end, and its first four bytes will
        // hold the sheet's stream offset.
        sheetOffsets.append(globals.size() + 4);
        put32(body, 0); // filled in below
        body.append(char(0));
        body.append(char(0));
        body.append(shortName(name));
        record(globals, BOUNDSHEET, body);
    }
    // At this point globals.size() is where the SST record will start, which sharedStrings needs
    // for its EXTSST positions.
    globals.append(sharedStrings(unique, total, quint32(globals.size())));
    record(globals, EOF_, {});

    QByteArray stream = globals;
    for (qsizetype i = 0; i < sheetNames.size(); ++i) {
        // The offset is patched before the sheet is appended, so stream.size() is exactly where
        // this sheet's BOF begins.
        patch32(stream, sheetOffsets[i], quint32(stream.size()));
        // Only the first sheet receives the rows; the other two are empty but still need
        // substreams for their BOUNDSHEET entries.
        stream.append(sheetStream(i == 0 ? rows : QList<QStringList>(), index, i == 0, rightToLeft));
    }
    return compoundFile(stream);
}

// The file is laid out as a 512-byte header, the stream's sectors from sector 0, one directory
// sector, the FAT sectors, then any DIFAT sectors. Sector n therefore starts at byte 512 × (n +
// 1).
QByteArray XlsWriter::compoundFile(const QByteArray& workbookStream) {
    constexpr quint32 sectorSize = 512;
    constexpr quint32 freeSect = 0xFFFFFFFF, endOfChain = 0xFFFFFFFE, fatSect = 0xFFFFFFFD,
                      difSect = 0xFFFFFFFC, noStream = 0xFFFFFFFF;
    QByteArray data = workbookStream;
    // Streams under 4096 bytes would belong in the mini stream; padding keeps them in ordinary sectors.
    if (data.size() < 4096)
        data.append(QByteArray(4096 - data.size(), '\0'));
    // The directory records this size, which includes the padding up to 4096 but not the padding
    // to a whole sector. A 5000-byte stream keeps size 5000 and is padded to 5120 bytes, which is
    // 10 sectors.
    const quint32 streamSize = quint32(data.size());
    if (data.size() % sectorSize)
        data.append(QByteArray(sectorSize - data.size() % sectorSize, '\0'));
    const quint32 streamSectors = quint32(data.size()) / sectorSize;
    const quint32 dirSectors = 1;
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // Each FAT sector maps 128 sectors, FAT and DIFAT sectors included, so adding FAT sectors can
    // call for more of them; the loop stops at the first count that covers everything. For 200
    // stream sectors, 1 FAT sector gives 202 sectors, which need 2; with 2 the total is 203, which
    // still needs 2.
    for (;;) {
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
        const quint32 total = streamSectors + dirSectors + fatSectors + difatSectors;
        const quint32 needed = (total + 127) / 128;
        if (needed <= fatSectors)
            break;
        fatSectors = needed;
    }
    const quint32 dirStart = streamSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;
    const quint32 totalSectors = difatStart + difatSectors;

    // Entries past totalSectors stay free and fill out the last FAT sector.
    std::vector<quint32> fat(size_t(fatSectors) * 128, freeSect);
    // The stream is one contiguous chain: each sector points to the next, and the last one ends
    // the chain.
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? i + 1 : endOfChain;
    fat[dirStart] = endOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = fatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = difSect;
    Q_ASSERT(totalSectors <= fat.size());

    // The header comes to exactly 512 bytes: 76 bytes of fields and the 109-entry DIFAT array.
    QByteArray header;
    header.append(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9); // 512-byte sectors
    put16(header, 6); // 64-byte mini sectors
    header.append(QByteArray(6, '\0'));
    put32(header, 0); // directory sectors (version 3)
    put32(header, fatSectors);
    put32(header, dirStart);
    put32(header, 0);
    // This is the mini stream cutoff. Because of the padding above, the Workbook stream is never
    // below it.
    put32(header, 4096);
    put32(header, endOfChain); // no mini FAT
    put32(header, 0);
    put32(header, difatSectors ? difatStart : endOfChain);
    put32(header, difatSectors);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? fatStart + i : freeSect);

    // A 128-byte directory entry: the name in UTF-16 with a terminating zero, padded to 64 bytes,
    // then its byte length including the terminator (18 for "Workbook"), type, colour, left and
    // right siblings, child, zeroed class id, state and times, start sector and size.
    auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        put16(e, 0);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint32(name.size() + 1) * 2);
        e.append(char(type));
        e.append(char(name.isEmpty() ? 0 : 1)); // black
        put32(e, noStream);
        put32(e, noStream);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 8 + 8, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray directory;
    // Entry 0 is the root (type 5), and its child is entry 1, the Workbook stream (type 2), which
    // starts at sector 0. The two blank entries fill the directory sector to 512 bytes.
    directory.append(entry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0));
    directory.append(entry(QStringLiteral("Workbook"), 2, noStream, 0, streamSize));
    directory.append(entry(QString(), 0, noStream, 0, 0));
    directory.append(entry(QString(), 0, noStream, 0, 0));

    QByteArray out = header;
    out.append(data);
    out.append(directory);
    // fat holds fatSectors × 128 entries, so this writes exactly fatSectors sectors.
    for (quint32 v : fat)
        put32(out, v);
    // Each DIFAT sector continues the header's list from entry 109 + 127 × d. Its last slot holds
    // the next DIFAT sector's number, or end of chain for the last one.
    for (quint32 d = 0; d < difatSectors; ++d) {
        QByteArray sector;
        for (quint32 k = 0; k < 127; ++k) {
            const quint32 n = 109 + d * 127 + k;
            put32(sector, n < fatSectors ? fatStart + n : freeSect);
        }
        put32(sector, d + 1 < difatSectors ? difatStart + d + 1 : endOfChain);
        out.append(sector);
    }
    return out;
}

// The whole workbook is built first, so rows that break a limit throw before any file is touched.
// QSaveFile writes to a temporary file and commit renames it into place; a failed write makes
// commit fail, and any existing file stays as it was.
void XlsWriter::writeFile(const QString& path, const QList<QStringList>& rows, bool rightToLeft) {
    const QByteArray bytes = workbook(rows, rightToLeft);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    file.write(bytes);
    if (!file.commit())
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace kv

/*
 * Reads the first worksheet of a legacy .xls or a zipped .xlsx workbook into rows of typed cells,
 * then turns those rows into a table and JSON text. readFirstSheet picks the reader by file
 * suffix. For .xls, the FreeXL library runs in a forked child, which hands back an encoded result
 * through a pipe. For .xlsx, libzip opens the archive and the package relationships lead to the
 * workbook, its first sheet, the shared strings and the styles, each streamed with
 * QXmlStreamReader. Both readers fill SheetRows through setCell, so empty cells are never stored;
 * sheetToDataSet then crops to the used range, names and types the columns, and
 * Import_Excel_To_Json shows any Error to the user and returns an empty string.
 */
#include "core/excel/excelimport.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"

#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <climits>
#include <cmath>

#include <freexl.h>
#include <zip.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {

namespace {

// Whole numbers below 1e15 in magnitude print without a decimal point or exponent, so 3.0 gives
// "3"; anything else uses the shortest round-trip form, so 0.1 gives "0.1". The bound keeps the
// qint64 cast exact, and NaN and infinities go to the 'g' branch.
QString numberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Keeps both the value and its display text, so later steps can use either.
SheetCell numberCell(double value) {
    SheetCell cell;
    cell.kind = SheetCell::Kind::Number;
    cell.number = value;
    cell.text = numberText(value);
    return cell;
}

// An empty string yields an Empty cell, which setCell then drops.
SheetCell textCell(const QString& text) {
    SheetCell cell;
    cell.kind = text.isEmpty() ? SheetCell::Kind::Empty : SheetCell::Kind::Text;
    cell.text = text;
    return cell;
}

// Grows the row list and the target row only as far as needed: a lone cell at row 4, column 3
// gives five rows, and only the last of them has four cells. Empty cells are never stored and
// never extend the shape.
void setCell(SheetRows& rows, int row, int column, const SheetCell& cell) {
    if (cell.isEmpty())
        return;
    if (rows.size() <= row)
        rows.resize(row + 1);
    QList<SheetCell>& r = rows[row];
    if (r.size() <= column)
        r.resize(column + 1);
    r[column] = cell;
}

// ---------------------------------------------------------------- .xls

QString freexlReason(int code) {
    // Turns a FreeXL return code into the message shown to the user; codes not listed keep their
    // number in the text.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("the file is not an Excel 97-2003 workbook");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("the file holds no workbook");
    default:
        return QStringLiteral("the workbook is damaged or of a version that is not read (code %1)").arg(code);
    }
}

// Closes the handle whether the reader returns or throws, so the throws below need no cleanup of
// their own.
struct FreexlHandle {
    const void* handle = nullptr;
    ~FreexlHandle() {
        if (handle)
            freexl_close(handle);
    }
};

// Only the sheet at index 0 is selected. Cells are walked row by row over the reported dimensions,
// and a cell the library cannot return, or of a type not handled below, is skipped. It runs inside
// the child process started by readXlsSheet.
SheetRows readXlsInThisProcess(const QString& path) {
    FreexlHandle xls;
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), &xls.handle);
    if (rc != FREEXL_OK)
        throw Error(freexlReason(rc));
    // A sheet count that cannot be read is treated the same as zero sheets.
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw Error(QStringLiteral("the workbook holds no sheet"));
    rc = freexl_select_active_worksheet(xls.handle, 0);
    if (rc != FREEXL_OK)
        throw Error(freexlReason(rc));
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    rc = freexl_worksheet_dimensions(xls.handle, &rowCount, &columnCount);
    if (rc != FREEXL_OK)
        throw Error(freexlReason(rc));
    SheetRows rows;
    for (unsigned int r = 0; r < rowCount; ++r)
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                continue;
            SheetCell cell;
            switch (value.type) {
            case FREEXL_CELL_INT:
                // The integer is widened to double, so .xls integers and doubles share the Number
                // kind.
                cell = numberCell(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = numberCell(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell = textCell(QString::fromUtf8(value.value.text_value));
                break;
            // The library hands dates and times over as text; they are stored as given, with no
            // number.
            case FREEXL_CELL_DATE:
                cell.kind = SheetCell::Kind::Date;
                cell.text = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATETIME:
                cell.kind = SheetCell::Kind::DateTime;
                // The space between date and time becomes 'T', so the text has the same ISO form
                // that the .xlsx reader writes for DateTime cells.
                cell.text =
                    QString::fromUtf8(value.value.text_value).replace(QLatin1Char(' '), QLatin1Char('T'));
                break;
            case FREEXL_CELL_TIME:
                cell.kind = SheetCell::Kind::Time;
                cell.text = QString::fromUtf8(value.value.text_value);
                break;
            default:
                continue;
            }
            setCell(rows, int(r), int(c), cell);
        }
    return rows;
}

// The rows, or the reason they could not be read, as the reading process hands them back.
QByteArray encodeSheet(const SheetRows& rows, const QString& failure) {
    // Layout: the failure text, the row count, then for each row its cell count, and for each cell
    // its kind, text and number. decodeSheet reads the same order, so both sides must change
    // together. An empty failure text means success.
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << failure << qint32(rows.size());
    for (const QList<SheetCell>& row : rows) {
        stream << qint32(row.size());
        for (const SheetCell& cell : row)
            stream << qint32(cell.kind) << cell.text << cell.number;
    }
    return out;
}

// Reverses encodeSheet. A non-empty failure is rethrown as an Error, so the child's message
// reaches the user unchanged.
SheetRows decodeSheet(const QByteArray& bytes) {
    QDataStream stream(bytes);
    QString failure;
    qint32 rowCount = 0;
    stream >> failure >> rowCount;
    if (!failure.isEmpty())
        throw Error(failure);
    SheetRows rows;
    // The status checks bound both loops, so a corrupt count cannot make them run past the end of
    // the data.
    for (qint32 r = 0; r < rowCount && stream.status() == QDataStream::Ok; ++r) {
        qint32 cellCount = 0;
        stream >> cellCount;
        QList<SheetCell> row;
        for (qint32 c = 0; c < cellCount && stream.status() == QDataStream::Ok; ++c) {
            qint32 kind = 0;
            SheetCell cell;
            stream >> kind >> cell.text >> cell.number;
            cell.kind = SheetCell::Kind(kind);
            row.append(cell);
        }
        rows.append(row);
    }
    // This also covers an empty answer: with no bytes at all, the first read already sets
    // ReadPastEnd. Partial rows are never returned.
    if (stream.status() != QDataStream::Ok)
        throw Error(QStringLiteral("the workbook is damaged or of a version that is not read"));
    return rows;
}

// Present when the program is built with a sanitizer (the fuzzing build).
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

// Loops because write may accept fewer bytes than asked, as on a pipe once the answer exceeds its
// buffer; EINTR restarts the call. Any other failure, or a zero-byte write, returns false, and the
// child then exits with status 1.
bool writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

SheetRows readXlsSheet(const QString& path) {
    // The .xls library reads past its buffers on some damaged workbooks. It runs
    // in a child process, so that such a file ends the child and not the program.
    const QString damaged = QStringLiteral("the workbook is damaged or of a version that is not read");
    // O_CLOEXEC keeps both descriptors from passing into any program that a process later starts
    // through exec.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw Error(QStringLiteral("the workbook cannot be read: no pipe to its reader"));
    // The child is a copy of the whole program. It leaves only through _exit, which skips the
    // destructors and exit handlers that belong to the parent's state.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw Error(QStringLiteral("the workbook cannot be read: its reader cannot be started"));
    }
    if (child == 0) {
        ::close(fds[0]);
        // What the library or a sanitizer says while it fails is not the program's to show,
        // and a fuzzer's death handler must not take the child's end for its own.
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0)
            ::dup2(null, STDERR_FILENO);
        // Weak symbol: its address is null unless the build links a sanitizer runtime, so the call
        // is made only there.
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(nullptr);
        // With the default actions, a crash ends the child by a signal instead of running any
        // handler the program installed, and the parent sees an abnormal exit.
        for (const int deadly : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            ::signal(deadly, SIG_DFL);
        // Every outcome is encoded as one answer: the rows on success, the Error's message on
        // failure, and the generic damaged message for any other exception.
        QByteArray out;
        try {
            out = encodeSheet(readXlsInThisProcess(path), QString());
        } catch (const Error& e) {
            out = encodeSheet({}, e.message());
        } catch (...) {
            out = encodeSheet({}, damaged);
        }
        ::_exit(writeAll(fds[1], out) ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent's copy of the write end is closed just before this point, so read returns zero
    // once the child exits or closes its end, and that ends the loop.
    QByteArray received;
    char buffer[65536];
    for (;;) {
        // A reader that neither answers nor ends within a minute is taken as stuck on the file.
        pollfd wait{fds[0], POLLIN, 0};
        // The minute counts from the last data received, not from the start, because each arriving
        // chunk restarts the wait.
        const int ready = ::poll(&wait, 1, 60000);
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout (zero) or a poll failure kills the child. The exit-status check below then
        // throws.
        if (ready <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        // A read failure other than EINTR ends the loop the same way as end of file.
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // Reaps the child even after SIGKILL, so no zombie process remains.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A crash, a kill or a failed write is reported as a damaged workbook. A clean exit that
    // carries a failure message is left to decodeSheet.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error(damaged);
    return decodeSheet(received);
}

// ---------------------------------------------------------------- .xlsx

namespace {

// Owns a libzip archive opened read-only; zip_discard releases it without writing anything back.
// Part names are looked up ignoring case.
struct ZipArchive {
    zip_t* archive = nullptr;
    ~ZipArchive() {
        if (archive)
            zip_discard(archive);
    }

    bool has(const QString& name) const {
        return zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // Reads the whole part into memory in 64 KiB chunks. A failed lookup, stat, open or read
    // throws an Error naming the part, and the entry is closed on both the error path and the
    // normal path.
    QByteArray read(const QString& name) const {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            throw Error(QStringLiteral("the workbook has no part %1").arg(name));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0)
            throw Error(QStringLiteral("the part %1 cannot be read").arg(name));
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (!file)
            throw Error(QStringLiteral("the part %1 cannot be read: %2")
                            .arg(name, QString::fromUtf8(zip_strerror(archive))));
        QByteArray out;
        char buffer[65536];
        for (;;) {
            // zip_fread returns 0 at the end of the entry and a negative value on a read or
            // decompression error.
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(file);
                throw Error(QStringLiteral("the part %1 is damaged").arg(name));
            }
            if (n == 0)
                break;
            out.append(buffer, qsizetype(n));
        }
        zip_fclose(file);
        return out;
    }
};

// A part named by a relationship, relative to the folder of the part that names it.
QString resolvePart(const QString& base, const QString& target) {
    // A leading slash means a path from the package root, which libzip names without the slash:
    // "/xl/workbook.xml" gives "xl/workbook.xml". Otherwise ".." drops one folder from the base;
    // base "xl" with target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& piece : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".."))
            parts.removeLast();
        else if (piece != QLatin1String("."))
            parts.append(piece);
    }
    return parts.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl"; a part at the root gives an empty string.
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// A part's relationships sit in a _rels folder beside it: "xl/workbook.xml" maps to
// "xl/_rels/workbook.xml.rels", and the empty name used for the package maps to "_rels/.rels".
QString relsOf(const QString& part) {
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

struct Relationship {
    QString type;
    QString target;
};

// Maps each relationship Id to its type and target, with targets kept as written. A part without a
// relationships file gives an empty map, a repeated Id keeps the last entry, and XML errors here
// are not reported.
QHash<QString, Relationship> readRelationships(const ZipArchive& zip, const QString& part) {
    QHash<QString, Relationship> out;
    const QString rels = relsOf(part);
    if (!zip.has(rels))
        return out;
    QXmlStreamReader xml(zip.read(rels));
    while (!xml.atEnd()) {
        xml.readNext();
        // name() is the local name, so any namespace prefix on the element is ignored.
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            out.insert(
                a.value(QLatin1String("Id")).toString(),
                {a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
        }
    }
    return out;
}

// Example: "A_x0042_C" becomes "ABC". Exactly four hex digits are taken, giving one UTF-16 unit.
// Text without "_x" is returned before the expression runs.
QString decodeEscapes(QString text) {
    // Characters XML cannot carry are written as _xHHHH_.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Appends the text between the previous match and this one, followed by the decoded
        // character.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of a string item: its <t> elements, phonetic runs left out.
QString readStringItem(QXmlStreamReader& xml) {
    // The t elements inside rPh runs would otherwise be appended to the visible text. The counter
    // tracks depth, so nested runs also stay out. Reading stops at the end tag of the element the
    // reader stood on (si or is), which leaves the caller's reader just past the item. Escapes are
    // decoded once, on the joined text.
    QString text;
    int phonetic = 0;
    // The name is copied before reading on, because readNext changes what name() returns.
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return decodeEscapes(text);
}

// Each si element adds one entry in document order, so a cell's index selects its string; an item
// with no text still takes its slot as an empty string.
QStringList readSharedStrings(const QByteArray& data) {
    QStringList out;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            out.append(readStringItem(xml));
    }
    // An XML error fails the import, because every index past a broken item would select the wrong
    // string.
    if (xml.hasError())
        throw Error(QStringLiteral("the shared strings cannot be read: %1").arg(xml.errorString()));
    return out;
}

enum class DateKind { None, Date, DateTime, Time };

// Built-in format ids in the listed ranges are taken as dates or times without looking at any
// code, and 22 is the only one read as date and time. For other ids the custom code decides.
// Quoted text, backslash escapes, bracketed parts, and the _ and * fill pairs are removed, and
// only the section before the first ';' counts. Examples: "dd/mm/yyyy hh:mm" gives DateTime,
// "hh:mm:ss" gives Time, "mmm" gives Date, and "0.00" gives None.
DateKind dateKindOfFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return id == 22 ? DateKind::DateTime : DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (code.isEmpty())
        return DateKind::None;
    QString c = code;
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]|_.|\\*."));
    c.remove(quoted);
    c = c.section(QLatin1Char(';'), 0, 0).toLower();
    const bool day = c.contains(QLatin1Char('d')) || c.contains(QLatin1Char('y'));
    const bool time = c.contains(QLatin1Char('h')) || c.contains(QLatin1Char('s'));
    if (day && time)
        return DateKind::DateTime;
    // A lone 'm' counts as a month only when no hour or second letter is present and no 0 or #
    // digit placeholder marks the code as a number format.
    if (day || (c.contains(QLatin1Char('m')) && !time && !c.contains(QLatin1Char('0')) &&
                !c.contains(QLatin1Char('#'))))
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    return DateKind::None;
}

// Custom numFmt codes are collected as they appear, and each xf inside cellXfs maps to one
// DateKind. The result is indexed by a cell's s attribute. Other xf lists, such as cellStyleXfs,
// are ignored through the flag. An xf without numFmtId reads as id 0, which is not a date. XML
// errors are not reported; a list that stops early leaves the later styles as plain numbers.
QList<DateKind> readCellFormats(const QByteArray& data) {
    QHash<int, QString> codes;
    QList<DateKind> out;
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                out.append(dateKindOfFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return out;
}

// The format's limits: column XFD and row 1,048,576.
constexpr int maxSheetColumns = 16384;
// In cellReference's letter arithmetic, XFD is 24*676 + 6*26 + 4 = 16384, which matches the column
// limit.
constexpr int maxSheetRows = 1048576;

// Always throws, naming the offending place in the message.
[[noreturn]] void outsideTheSheet(const QString& where) {
    throw Error(
        QStringLiteral("the cell %1 lies outside the sheet (past column XFD or row 1048576)").arg(where));
}

// "B12" → row 11, column 1. Letters A to Z only, then digits only; a
// reference past the format's limits is refused with the cell named.
bool cellReference(QStringView ref, int& row, int& column) {
    // Letters are read ignoring case as a base-26 number with A as 1: "AA3" gives 1*26 + 1 = 27,
    // so column 26 and row 2. False is returned for no letters, no digits, any other character, or
    // row 0. Limits throw instead, so the message names the reference.
    qsizetype i = 0;
    int c = 0;
    for (; i < ref.size(); ++i) {
        const char16_t u = ref[i].toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        if (i >= 3) // four letters are past XFD already, and would overflow soon after
            outsideTheSheet(ref.toString());
        c = c * 26 + (u - u'A' + 1);
    }
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (qsizetype j = i; j < ref.size(); ++j) {
        // isDigit also accepts digits of other scripts; the check against '9' keeps only ASCII 0
        // to 9.
        if (!ref[j].isDigit() || ref[j].unicode() > u'9')
            return false;
        r = r * 10 + (ref[j].unicode() - u'0');
        // Checked after every digit, so a long run of digits is refused before r can overflow.
        if (r > maxSheetRows)
            outsideTheSheet(ref.toString());
    }
    if (r < 1)
        return false;
    // Three letters reach up to ZZZ, which is 18278 and past XFD, so the column limit is checked
    // after the loop.
    if (c > maxSheetColumns)
        outsideTheSheet(ref.toString());
    row = int(r - 1);
    column = c - 1;
    return true;
}

// Splits the serial into whole days and the fraction of a day rounded to seconds. In the 1900
// system, 60.75 counts 60 days from the earlier base, with the time 18:00:00. A fraction that
// rounds up to a full day moves to the next day at 00:00:00. The unconverted serial is kept in
// number.
SheetCell serialDateCell(double serial, DateKind kind, bool date1904) {
    SheetCell cell;
    double days = std::floor(serial);
    qint64 seconds = qint64(std::llround((serial - days) * 86400.0));
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    // Serial 1 is 1 January 1900; the format's fictitious 29 February 1900 shifts the earlier serials by a
    // day.
    QDate base = date1904 ? QDate(1904, 1, 1) : (serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    // In the 1904 system, serial 0 is the base day itself, and no shift applies.
    const QDate day = base.addDays(qint64(days));
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    switch (kind) {
    case DateKind::Time:
        cell.kind = SheetCell::Kind::Time;
        cell.text = time.toString(QStringLiteral("HH:mm:ss"));
        break;
    case DateKind::DateTime:
        cell.kind = SheetCell::Kind::DateTime;
        cell.text = day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
                    time.toString(QStringLiteral("HH:mm:ss"));
        break;
    default:
        cell.kind = SheetCell::Kind::Date;
        cell.text = day.toString(QStringLiteral("yyyy-MM-dd"));
        break;
    }
    cell.number = serial;
    return cell;
}

// On failure libzip gives only an error code. It is turned into text through a zip_error_t, which
// is released before the throw.
void openArchive(ZipArchive& zip, const QString& path) {
    int error = 0;
    zip.archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (zip.archive)
        return;
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    throw Error(QStringLiteral("the file is not an Excel workbook (%1)").arg(reason));
}

// The workbook part: named by the package's relationships, in its usual place otherwise.
QString workbookPartOf(const ZipArchive& zip) {
    // The type is matched by its ending, whatever namespace URI precedes it. If several
    // officeDocument relationships exist, the last one read wins; with none, the usual path is
    // kept.
    QString part = QStringLiteral("xl/workbook.xml");
    for (const Relationship& r : readRelationships(zip, QString()))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            part = resolvePart(QString(), r.target);
    return part;
}

// What the sheet's cells need from the rest of the workbook.
struct WorkbookContext {
    // Empty until readWorkbookPart finds the first sheet; readXlsxSheet treats an empty value as a
    // workbook with no sheet.
    QString sheetPart;
    bool date1904 = false;
    // Indexed by the value of a cell whose type is s.
    QStringList shared;
    // Indexed by a cell's s attribute, as built by readCellFormats.
    QList<DateKind> formats;
};

// The first sheet's part and the date system, from the workbook part.
void readWorkbookPart(const ZipArchive& zip, const QString& workbookPart,
                      const QHash<QString, Relationship>& rels, WorkbookContext& context) {
    // Relationship targets are relative to the workbook's folder, not to the package root.
    const QString base = folderOf(workbookPart);
    QXmlStreamReader xml(zip.read(workbookPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A value of "1" or "true" selects the 1904 system; anything else, including a missing
        // attribute, keeps the 1900 system.
        if (xml.name() == QLatin1String("workbookPr")) {
            const QString v = xml.attributes().value(QLatin1String("date1904")).toString();
            context.date1904 =
                v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (xml.name() == QLatin1String("sheet") && context.sheetPart.isEmpty()) {
            QString id;
            // The relationship attribute is matched by its local name "id", so its namespace
            // prefix is not checked.
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            const auto it = rels.constFind(id);
            // A relationship that is not found falls back to the usual path of the first sheet.
            context.sheetPart = it != rels.constEnd() ? resolvePart(base, it->target)
                                                      : base + QStringLiteral("/worksheets/sheet1.xml");
        }
    }
    if (xml.hasError())
        throw Error(QStringLiteral("the workbook part cannot be read: %1").arg(xml.errorString()));
}

// The shared strings and the cell formats, each optional.
void readSharedParts(const ZipArchive& zip, const QString& base, const QHash<QString, Relationship>& rels,
                     WorkbookContext& context) {
    // The usual file names beside the workbook are the defaults, and the workbook's relationships
    // override them. Either part may be absent. Without shared strings, a cell that names one
    // throws later; without styles, no number is taken as a date.
    QString sharedPart = base + QStringLiteral("/sharedStrings.xml");
    QString stylesPart = base + QStringLiteral("/styles.xml");
    for (const Relationship& r : rels) {
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            sharedPart = resolvePart(base, r.target);
        else if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = resolvePart(base, r.target);
    }
    if (zip.has(sharedPart))
        context.shared = readSharedStrings(zip.read(sharedPart));
    if (zip.has(stylesPart))
        context.formats = readCellFormats(zip.read(stylesPart));
}

// A <c> element as written, before its type is applied.
struct RawCell {
    // type is the t attribute (empty for plain numbers), style is the s attribute or 0, and value
    // is the text of v.
    QString type;
    int style = 0;
    QString value;
    QString inlineText;
    bool hasInline = false;
};

// Reads the cell's children up to its end element; formulas are skipped, only their results count.
void readCellContent(QXmlStreamReader& xml, RawCell& raw) {
    // Formulas are skipped whole, so their text never lands in value; only the cached result in v
    // is read. The loop stops at the cell's own end tag, which leaves the reader ready for the
    // next cell.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("v"))
                raw.value = xml.readElementText();
            else if (xml.name() == QLatin1String("is")) {
                raw.inlineText = readStringItem(xml);
                raw.hasInline = true;
            } else if (xml.name() == QLatin1String("f")) {
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            break;
        }
    }
}

SheetCell numericCell(const RawCell& raw, const WorkbookContext& context) {
    bool ok = false;
    const double number = raw.value.toDouble(&ok);
    if (!ok)
        return textCell(raw.value);
    if (raw.style >= 0 && raw.style < context.formats.size() && context.formats[raw.style] != DateKind::None)
        return serialDateCell(number, context.formats[raw.style], context.date1904);
    return numberCell(number);
}

SheetCell sheetCell(const RawCell& raw, const WorkbookContext& context) {
    const QString& type = raw.type;
    const QString& value = raw.value;
    SheetCell cell;
    // A shared-string index that is unreadable or out of range fails the import rather than
    // picking another string.
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = value.toInt(&ok);
        if (!ok || i < 0 || i >= context.shared.size())
            throw Error(QStringLiteral("a cell names a shared string the workbook does not hold"));
        cell = textCell(context.shared[i]);
    } else if (type == QLatin1String("inlineStr")) {
        cell = textCell(raw.hasInline ? raw.inlineText : value);
    } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
        cell = textCell(decodeEscapes(value));
    } else if (type == QLatin1String("b")) {
        // "1" (after trimming) is true and any other value is false; an empty value makes the cell
        // Empty.
        cell.kind = value.isEmpty() ? SheetCell::Kind::Empty : SheetCell::Kind::Boolean;
        cell.text = value.trimmed() == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false");
    } else if (type == QLatin1String("d")) {
        // A 'T' in the ISO value makes the cell a DateTime, reformatted to whole seconds when it
        // parses. Otherwise the first ten characters are kept.
        const QDateTime at = QDateTime::fromString(value, Qt::ISODate);
        cell.kind = value.contains(QLatin1Char('T')) ? SheetCell::Kind::DateTime : SheetCell::Kind::Date;
        cell.text = cell.kind == SheetCell::Kind::DateTime && at.isValid()
                        ? at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                        : value.left(10);
    } else if (!value.isEmpty()) {
        cell = numericCell(raw, context);
    }
    return cell;
}

// Rows and cells may omit their r attributes. A row without one follows the previous row, and a
// cell without one takes the column after the previous cell in the same row. For example, <row
// r="3"> followed by three cells without references fills row index 2, columns 0 to 2.
SheetRows readSheetPart(const QByteArray& data, const WorkbookContext& context) {
    SheetRows rows;
    QXmlStreamReader xml(data);
    int rowIndex = -1;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
            // An r that is 0, negative or unreadable counts as absent. Because rowIndex starts at
            // -1, a first row without r becomes row 0.
            const qint64 next = ok && r > 0 ? r - 1 : qint64(rowIndex) + 1;
            if (next >= maxSheetRows)
                outsideTheSheet(QStringLiteral("in row %1").arg(next + 1));
            rowIndex = int(next);
            nextColumn = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        int row = rowIndex;
        int column = nextColumn;
        // An explicit reference overrides both row and column, even when it disagrees with the
        // enclosing row.
        if (a.hasAttribute(QLatin1String("r")) && !cellReference(a.value(QLatin1String("r")), row, column))
            throw Error(QStringLiteral("the cell reference %1 of the sheet cannot be read")
                            .arg(a.value(QLatin1String("r")).toString()));
        // Covers the implicit case, where the column after XFD would reach 16384.
        if (column >= maxSheetColumns)
            outsideTheSheet(QStringLiteral("after XFD%1").arg(row + 1));
        nextColumn = column + 1;
        RawCell raw;
        raw.type = a.value(QLatin1String("t")).toString();
        raw.style = a.value(QLatin1String("s")).toInt();
        readCellContent(xml, raw);
        // Only a cell before any row element and without its own reference still has row -1 here.
        if (row < 0)
            throw Error(QStringLiteral("the sheet has a cell outside any row"));
        setCell(rows, row, column, sheetCell(raw, context));
    }
    // An XML error anywhere fails the whole sheet; rows already read are discarded.
    if (xml.hasError())
        throw Error(QStringLiteral("the sheet cannot be read: %1").arg(xml.errorString()));
    return rows;
}

} // namespace

// The order of steps is required. The workbook's relationships lead to both the sheet and the
// shared parts, and those parts must be in the context before readSheetPart converts cells. The
// archive is discarded when zip leaves scope, also on any thrown Error.
SheetRows readXlsxSheet(const QString& path) {
    ZipArchive zip;
    openArchive(zip, path);
    const QString workbookPart = workbookPartOf(zip);
    const QHash<QString, Relationship> rels = readRelationships(zip, workbookPart);
    WorkbookContext context;
    readWorkbookPart(zip, workbookPart, rels, context);
    if (context.sheetPart.isEmpty())
        throw Error(QStringLiteral("the workbook holds no sheet"));
    readSharedParts(zip, folderOf(workbookPart), rels, context);
    return readSheetPart(zip.read(context.sheetPart), context);
}

SheetRows readFirstSheet(const QString& path) {
    // The suffix alone, compared ignoring case, chooses the reader. A file with a misleading
    // suffix fails in that reader's own checks.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return readXlsSheet(path);
    if (suffix == QLatin1String("xlsx"))
        return readXlsxSheet(path);
    throw Error(QStringLiteral("the file type .%1 is not an Excel workbook (.xls or .xlsx)").arg(suffix));
}

// ---------------------------------------------------------------- table and JSON

void sheetToDataSet(const SheetRows& rows, bool header, DataSet& table) {
    // Fields are cleared and rebuilt, so the table holds only this sheet's columns. The used range
    // is the smallest box that holds every non-empty cell, so a blank left margin or blank top
    // rows are dropped. A sheet with no value gives an opened table with no fields.
    table.close();
    table.clearFields();
    int firstRow = -1;
    int lastRow = -1;
    int firstColumn = INT_MAX;
    int lastColumn = -1;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty()) {
                if (firstRow < 0)
                    firstRow = r;
                lastRow = r;
                firstColumn = std::min(firstColumn, c);
                lastColumn = std::max(lastColumn, c);
            }
    if (firstRow < 0) {
        table.open();
        return;
    }
    // Positions beyond a row's stored length read as an empty cell, because rows differ in length.
    auto cellAt = [&](int r, int c) -> SheetCell {
        if (r < rows.size() && c < rows[r].size())
            return rows[r][c];
        return {};
    };
    const int columns = lastColumn - firstColumn + 1;

    QStringList names;
    QSet<QString> taken;
    for (int i = 0; i < columns; ++i) {
        // With header, the first used row names the columns. A blank name becomes F plus the
        // position within the range, so the third column gets F3.
        QString name = header ? cellAt(firstRow, firstColumn + i).text.trimmed() : QString();
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(i + 1);
        // Field names are unique without regard to letter case.
        QString unique = name;
        // Example: the headers "Name", "name" and "Name" give "Name", "name1" and "Name2".
        for (int n = 1; taken.contains(unique.toLower()); ++n)
            unique = name + QString::number(n);
        taken.insert(unique.toLower());
        names.append(unique);
    }

    QList<int> dataRows;
    // Wholly empty rows inside the range are skipped, so blank separator lines produce no records.
    for (int r = header ? firstRow + 1 : firstRow; r <= lastRow; ++r) {
        bool any = false;
        for (int c = firstColumn; c <= lastColumn && !any; ++c)
            any = !cellAt(r, c).isEmpty();
        if (any)
            dataRows.append(r);
    }

    // Each cell kind sets one bit, and each column's mask records which kinds it holds.
    auto bit = [](SheetCell::Kind kind) { return 1 << int(kind); };
    const int number = bit(SheetCell::Kind::Number);
    const int boolean = bit(SheetCell::Kind::Boolean);
    const int date = bit(SheetCell::Kind::Date);
    const int dateTime = bit(SheetCell::Kind::DateTime);
    for (int i = 0; i < columns; ++i) {
        int kinds = 0;
        for (int r : dataRows) {
            const SheetCell cell = cellAt(r, firstColumn + i);
            if (!cell.isEmpty())
                kinds |= bit(cell.kind);
        }
        // A column takes a type only when every value has it; mixed columns stay text, so nothing is lost.
        FieldType type = FieldType::Text;
        // Example: a column of Date and DateTime cells becomes DateTime, while Date mixed with
        // Number stays Text. A column holding only Time cells, or no values, is also Text.
        if (kinds == number)
            type = FieldType::Float;
        else if (kinds == boolean)
            type = FieldType::Boolean;
        else if (kinds == date)
            type = FieldType::Date;
        else if (kinds != 0 && (kinds & ~(date | dateTime)) == 0)
            type = FieldType::DateTime;
        table.addField(names[i], type);
    }
    table.open();
    for (int r : dataRows) {
        QStringList values;
        values.reserve(columns);
        // Each value is passed as its text form whatever the column's type: dates are already
        // ISO-style text, and numbers come from numberText.
        for (int c = firstColumn; c <= lastColumn; ++c)
            values.append(cellAt(r, c).text);
        table.appendRecord(values);
    }
    // Leaves the table positioned at its first record.
    table.first();
}

// A missing file returns an empty string without any message. An Error while reading or converting
// is shown to the user and also gives an empty string, so the result alone cannot tell the two
// apart. Other exceptions pass through.
QString Import_Excel_To_Json(const QString& fileName, bool header) {
    QString result;
    if (!QFileInfo::exists(fileName))
        return result;
    try {
        const SheetRows rows = readFirstSheet(fileName);
        DataSet table;
        sheetToDataSet(rows, header, table);
        result = Table_To_Json(table);
    } catch (const Error& e) {
        interaction().showMessage(QStringLiteral("Excel Error: ") + e.message());
        return QString();
    }
    return result;
}

} // namespace kv

/*
 * Stand-alone utilities with no shared state: digit grouping for money texts, conversion between a
 * device's bytes and hexadecimal text, the three-level folder of a person's code, file time and
 * size queries, line-end normalisation of device text, a copy that never overwrites, and removal
 * of temporary files left by interrupted saves. The hexadecimal helpers raise kv errors. The
 * folder helper reports through a message and returns an empty path. The file helpers answer with
 * false, -1 or an invalid time.
 */
#include "core/base/helpers.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cmath>

namespace kv {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Groups the integer digits of a trimmed number text when their count lies in
// [minDigits, maxDigits]; a leading sign and the decimal part stay outside.
QString groupIntegerPart(const QString& text, qsizetype minDigits, qsizetype maxDigits) {
    // Example "-1234567.5": start is 1, point is 8 and digits is 7. A comma goes before index i
    // when 7 - i is a multiple of three, i.e. at 1 and 4, giving "-1,234,567.5".
    const qsizetype start = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    qsizetype point = text.indexOf(QLatin1Char('.'), start);
    if (point < 0)
        point = text.size();
    const qsizetype digits = point - start;
    if (digits < minDigits || digits > maxDigits)
        return text;
    QString out = text.left(start);
    out.reserve(text.size() + digits / 3);
    for (qsizetype i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0)
            out += QLatin1Char(',');
        out += text[start + i];
    }
    out += QStringView(text).sliced(point);
    return out;
}

} // namespace

// ---------------------------------------------------------------- money text

QString Add_Thousands_Separators(const QString& text) {
    const QString t = trimmedText(text);
    // A blank text counts as zero here, whereas moneyGridText shows it empty.
    if (t.isEmpty())
        return QStringLiteral("0");
    return groupIntegerPart(t, 4, 12);
}

QString moneyGridText(const QString& text, bool tableEmpty) {
    if (tableEmpty)
        return QString();
    // An empty text has zero integer digits, below the minimum of four, so it comes back empty.
    // Thirteen digits are grouped here but left as they are by Add_Thousands_Separators.
    return groupIntegerPart(trimmedText(text), 4, 13);
}

// ---------------------------------------------------------------- hexadecimal file text

QByteArray Stream_To_Hex_Text(QIODevice& stream) {
    if (!stream.isReadable())
        throw Error(QStringLiteral("The stream cannot be read."));
    // A sequential device cannot seek, so it is read from its current position.
    if (!stream.isSequential())
        stream.seek(0);
    return stream.readAll().toHex().toUpper();
}

int Hex_Digit_Value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    throw ConversionError(QStringLiteral("'%1' is not a valid hexadecimal digit").arg(QLatin1Char(c)));
}

void Hex_Text_To_Stream(const QByteArray& text, QIODevice& stream) {
    // Rounding up makes an odd last digit the high half of a byte: "ABC" gives 0xAB and 0xC0.
    const qsizetype n = (text.size() + 1) / 2;
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const int high = Hex_Digit_Value(text[2 * i]);
        const int low = 2 * i + 1 < text.size() ? Hex_Digit_Value(text[2 * i + 1]) : 0;
        bytes[i] = char(high * 16 + low);
    }

    // Every digit is decoded before this point, so a ConversionError leaves the device as it was.
    // Files are shortened and a QBuffer's array is emptied so no old bytes follow shorter content.
    // Other devices are only written over from their start.
    if (auto* file = qobject_cast<QFileDevice*>(&stream)) {
        if (!file->resize(0))
            throw Error(file->errorString());
    } else if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        buffer->seek(0);
        buffer->buffer().clear();
    }
    if (!stream.isSequential())
        stream.seek(0);
    if (stream.write(bytes) != bytes.size())
        throw Error(stream.errorString());
    if (!stream.isSequential())
        stream.seek(0);
}

// ---------------------------------------------------------------- files and folders

QString Person_Folder_Path(const QString& root, qint32 cp) {
    if (root.size() < 4) {
        interaction().showMessage(QStringLiteral("): Set Config File a valid path for main root  "));
        return QString();
    }
    // Example: cp 1234567 gives a = 1230000 and b = 1234500, so the path is
    // root/1230000-1239999/1234500-1234599/1234567.
    const qint64 code = cp;
    const qint64 a = code / 10000 * 10000;
    const qint64 b = code / 100 * 100;
    const QString level1 =
        root + QLatin1Char('/') + QString::number(a) + QLatin1Char('-') + QString::number(a + 9999);
    const QString level2 =
        level1 + QLatin1Char('/') + QString::number(b) + QLatin1Char('-') + QString::number(b + 99);
    const QString level3 = level2 + QLatin1Char('/') + QString::number(code);

    if (!QFileInfo(level3).isDir()) {
        // One level at a time, so a missing root is never made.
        QDir dir;
        // mkdir, unlike mkpath, makes one level and fails when the parent is missing. An absent
        // root therefore stops the loop at the first level instead of being created.
        for (const QString& level : {level1, level2, level3})
            if (!QFileInfo(level).isDir() && !dir.mkdir(level))
                break;
    }
    // This is checked again after the attempt, so a folder made by someone else in the meantime
    // still counts.
    if (QFileInfo(level3).isDir())
        return level3;
    interaction().showMessage(QStringLiteral(":( There is  no folder ") + QStringLiteral("\n\r\n\r") +
                              level3);
    return QString();
}

QDateTime File_Date_Time(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QDateTime();
    return info.lastModified().toLocalTime();
}

qint64 File_Size(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    return info.isDir() ? 0 : info.size();
}

QString Stream_To_Text(QIODevice& stream, QStringConverter::Encoding encoding) {
    if (!stream.isSequential())
        stream.seek(0);
    QStringDecoder decoder(encoding); // skips a leading byte-order mark
    const QString text = decoder(stream.readAll());
    QString out;
    out.reserve(text.size() + 16);
    qsizetype begin = 0;
    const qsizetype n = text.size();
    // CR, LF and CR LF each end a line and become CR LF, and the last line gets one too:
    // "a\rb\n\nc" becomes "a\r\nb\r\n\r\nc\r\n". An empty device gives an empty text.
    while (begin < n) {
        qsizetype end = begin;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        out += QStringView(text).sliced(begin, end - begin);
        out += crlf;
        // A CR directly followed by LF is one break, so the LF is skipped instead of making an
        // empty line.
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        begin = end + 1;
    }
    return out;
}

bool copyFileNoReplace(const QString& source, const QString& target) {
    if (QFileInfo::exists(target) || !QFileInfo(source).isFile())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The temporary file sits in the target's folder so the rename stays on one file system. It is
    // deleted automatically on every early return.
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    if (!temp.open())
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (temp.write(buffer, n) != n)
            return false;
    }
    if (!temp.flush())
        return false;
    temp.setPermissions(in.permissions());
    // QFile::rename never replaces an existing file.
    if (!temp.rename(target))
        return false;
    // After the rename the temporary object names the target, so auto-removal must be turned off
    // or the finished copy would be deleted.
    temp.setAutoRemove(false);
    return true;
}

int removeStaleSaveFiles(const QString& folder, int minimumAgeSeconds) {
    static const QRegularExpression saveTemporary(QStringLiteral("^.+\\.(ini|txt)\\.[A-Za-z0-9]{6}$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minimumAgeSeconds);
    int removed = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Both times are compared in UTC. A file changed after the cut-off is skipped, and one
        // that cannot be removed is not counted.
        if (!saveTemporary.match(info.fileName()).hasMatch() || info.lastModified().toUTC() > before)
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace kv

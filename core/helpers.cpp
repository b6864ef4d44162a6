/*
 * Helpers shared across the program: caption translation through the program's translation table,
 * thousands grouping of number text, hexadecimal text to and from streams, a per-person folder
 * tree, file facts, line-ending normalization and JSON text of a DataSet. The JSON path runs
 * Table_To_Json to Record_To_Json to Field_To_Json, which picks jsonNumber, jsonDate or escaped
 * text by the field's type. quoted and Json_Escape serve all of these, and the crlf constant ends
 * lines both in Stream_To_Text and in the JSON output.
 */
#include "core/helpers.h"

#include "core/dataset.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "core/programstate.h"
#include "core/wirecoding.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

namespace kv {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Groups the integer digits of a trimmed number text when their count lies in
// [minDigits, maxDigits]; a leading sign and the decimal part stay outside.
QString groupIntegerPart(const QString& text, qsizetype minDigits, qsizetype maxDigits) {
    // For example, "-1234567.89" has start 1 and point 8, so 7 digits. A comma goes before each
    // digit that has a multiple of three digits after it, giving "-1,234,567.89". The characters
    // are not checked to be digits.
    const qsizetype start = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    qsizetype point = text.indexOf(QLatin1Char('.'), start);
    if (point < 0)
        point = text.size();
    const qsizetype digits = point - start;
    // Outside the range the text is returned unchanged: "123" has only 3 digits, so it stays as it
    // is.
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

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A number member is written as the field holds it when that is already a
// JSON number; otherwise it is read as a number and written with "." as the
// decimal mark. A text that is no number at all would make the array
// unreadable, so it is refused.
QString jsonNumber(const Field& field, bool integer) {
    // An empty text is written as 0, so the member stays a number.
    const QString t = trimmedText(field.asString());
    if (t.isEmpty())
        return QStringLiteral("0");
    static const QRegularExpression jsonInteger(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    static const QRegularExpression jsonDecimal(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    // A text already in JSON form is kept as written, so "1.50" stays "1.50" with no rounding.
    if ((integer ? jsonInteger : jsonDecimal).match(t).hasMatch())
        return t;
    bool ok = false;
    // Other texts are converted: "007" fails the pattern because of its leading zeros and becomes
    // 7, and "+2.5" becomes 2.5. Infinite or NaN values are refused, since JSON has no number for
    // them.
    if (integer) {
        const qlonglong v = t.toLongLong(&ok, 10);
        if (ok)
            return QString::number(v);
    } else {
        const double v = QLocale::c().toDouble(t, &ok);
        if (ok && std::isfinite(v))
            return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }
    throw ConversionError(QStringLiteral("'%1' is not a valid number for field '%2'").arg(t, field.name()));
}

QString jsonDate(const Field& field, bool withTime) {
    const QString t = trimmedText(field.asString());
    // Only ISO texts count as dates: a Persian date such as 1399/12/12 must not pass for a Gregorian one.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{2}:\\d{2}(?::\\d{2})?)(?:\\.\\d+)?)?$"));
    const QRegularExpressionMatch m = iso.match(t);
    // A text that matches the pattern but names no real day, such as 2021-02-30, gives an invalid
    // date and falls through to plain text.
    const QDate date =
        m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
    QTime time(0, 0);
    if (m.hasMatch() && !m.captured(2).isEmpty()) {
        const QString hms = m.captured(2);
        // Any fraction of a second is matched but dropped. "2021-03-02 14:05" becomes
        // "2021-03-02T14:05:00" for a date-time field and "2021-03-02" for a date field.
        time = QTime::fromString(hms, hms.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    }
    if (date.isValid() && time.isValid()) {
        // Date and time are written apart: a local-time conversion could move a time in a DST gap.
        QString iso = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (withTime)
            iso += QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss"));
        return quoted(iso);
    }
    // A value of another shape (a Persian date, say) is passed on as text rather than lost.
    return quoted(Json_Escape(t));
}

} // namespace

// ---------------------------------------------------------------- captions

QString Translate_Text(const QString& text, qint16 /*languageCode*/) {
    // The language code is not used. The translation comes from the first row, in table order,
    // whose txt begins with the trimmed text, matched case-sensitively. Without an active table,
    // either column or a match, the trimmed text itself is returned.
    const QString trimmed = trimmedText(text);
    const DataSet* table = programState().translationTable;
    if (!table || !table->isActive() || trimmed.isEmpty())
        return trimmed;
    const int txt = table->fieldIndex(u"txt");
    const int translation = table->fieldIndex(u"t_txt");
    if (txt < 0 || translation < 0)
        return trimmed;
    const int rows = table->recordCount();
    for (int row = 0; row < rows; ++row)
        if (table->valueAt(row, txt).startsWith(trimmed, Qt::CaseSensitive))
            return table->valueAt(row, translation);
    return trimmed;
}

// ---------------------------------------------------------------- money text

QString Add_Thousands_Separators(const QString& text) {
    // An empty text gives "0". Numbers with 4 to 12 integer digits are grouped, so "12345" becomes
    // "12,345".
    const QString t = trimmedText(text);
    if (t.isEmpty())
        return QStringLiteral("0");
    return groupIntegerPart(t, 4, 12);
}

// Used for money grid cells: an empty table gives blank text, up to 13 integer digits are grouped,
// and a blank text stays blank.
QString moneyGridText(const QString& text, bool tableEmpty) {
    if (tableEmpty)
        return QString();
    return groupIntegerPart(trimmedText(text), 4, 13);
}

QString Money_Field_GetText(const Field& field) {
    const DataSet* table = field.dataSet();
    if (!table || table->isEmpty())
        return QString();
    return moneyGridText(field.asString(), false);
}

// ---------------------------------------------------------------- hexadecimal file text

QByteArray Stream_To_Hex_Text(QIODevice& stream) {
    // A non-sequential device is rewound so the whole content is read whatever its position; the
    // bytes 0x0A 0xFF give "0AFF".
    if (!stream.isReadable())
        throw Error(QStringLiteral("The stream cannot be read."));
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
    // An odd number of digits fills the last byte's low half with 0, so "ABC" gives 0xAB 0xC0. All
    // digits are decoded before the stream is touched, so a bad digit leaves the stream unchanged.
    const qsizetype n = (text.size() + 1) / 2;
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const int high = Hex_Digit_Value(text[2 * i]);
        const int low = 2 * i + 1 < text.size() ? Hex_Digit_Value(text[2 * i + 1]) : 0;
        bytes[i] = char(high * 16 + low);
    }

    // The old content is cleared first, so a shorter result leaves no trailing bytes; other
    // devices are only written from the start.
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
    // The stream is rewound again so the caller can read the new bytes from the start.
    if (!stream.isSequential())
        stream.seek(0);
}

// ---------------------------------------------------------------- files and folders

QString Person_Folder_Path(const QString& root, qint32 cp) {
    // Roots shorter than four characters are refused with a message.
    if (root.size() < 4) {
        interaction().showMessage(QStringLiteral("): Set Config File a valid path for main root  "));
        return QString();
    }
    const qint64 code = cp;
    // For example, code 1234567 gives a = 1230000 and b = 1234500, so the path is
    // root/1230000-1239999/1234500-1234599/1234567.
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
        // The loop stops at the first level that cannot be made; the check below decides the
        // result.
        for (const QString& level : {level1, level2, level3})
            if (!QFileInfo(level).isDir() && !dir.mkdir(level))
                break;
    }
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
    // Returns an invalid date-time when the path does not exist.
    return info.lastModified().toLocalTime();
}

qint64 File_Size(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    // Returns -1 for a missing path and 0 for a folder.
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
    // Each CR, LF or CRLF ends a line and is replaced by CRLF, and the last line gets one even
    // when it has no ending: "a\rb" becomes "a\r\nb\r\n" and "a\n" becomes "a\r\n". An empty input
    // gives an empty output.
    while (begin < n) {
        qsizetype end = begin;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        out += QStringView(text).sliced(begin, end - begin);
        out += crlf;
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        begin = end + 1;
    }
    return out;
}

// ---------------------------------------------------------------- JSON text of a data set

QString Json_Escape(const QString& text) {
    // Backslashes are doubled first, so the backslashes added by the later replacements are not
    // doubled again.
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('/'), QLatin1String("\\/"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return out;
}

QString Field_To_Json(const Field& field) {
    QString value;
    switch (field.def().type) {
    case FieldType::Text:
        value = quoted(Json_Escape(field.asString()));
        break;
    case FieldType::Integer:
        value = jsonNumber(field, true);
        break;
    case FieldType::Float:
    case FieldType::Money:
        value = jsonNumber(field, false);
        break;
    case FieldType::Boolean:
        value = field.asBoolean() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case FieldType::Date:
        value = jsonDate(field, false);
        break;
    case FieldType::DateTime:
        value = jsonDate(field, true);
        break;
    }
    // Every member ends with CRLF, so the ", " separator from Record_To_Json begins the next line.
    return quoted(Json_Escape(field.name())) + QStringLiteral(": ") + value + crlf;
}

QString Record_To_Json(DataSet& table) {
    QString out;
    for (int i = 0; i < table.fieldCount(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += Field_To_Json(table.field(i));
    }
    return out;
}

QString Table_To_Json(DataSet& table) {
    // Rewinds unless already on the first record, reads every record with next() and leaves the
    // table at eof. An empty table gives "[", CRLF, CRLF, "]".
    if (table.currentRow() != 0 || table.eof())
        table.first();
    QString records;
    bool firstRecord = true;
    while (!table.eof()) {
        if (!firstRecord)
            records += QStringLiteral(", ");
        firstRecord = false;
        records += crlf + QLatin1Char('{') + crlf + Record_To_Json(table) + QLatin1Char('}') + crlf;
        table.next();
    }
    return QLatin1Char('[') + crlf + records + crlf + QLatin1Char(']');
}

} // namespace kv

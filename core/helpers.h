#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringConverter>

class QIODevice;

namespace kv {

class DataSet;
class Field;

// ---- captions

// The translation of a caption: `t_txt` of the first row of the translation
// table whose `txt` begins with the trimmed text (case-sensitive), else the
// trimmed text. The table holds one language, so the code takes no part.
QString Translate_Text(const QString& text, qint16 languageCode);

// ---- money text

// "," between groups of three digits of the integer part, for 4 to 12
// integer digits; a sign and the decimal part stay outside the groups
// (-1234 → -1,234, 1234.56 → 1,234.56). Fewer or more digits: unchanged.
// An empty or blank text gives "0".
QString Add_Thousands_Separators(const QString& text);

// The money grid rule: 4 to 13 integer digits grouped as above, other
// lengths unchanged; an empty value, or an empty table, shows empty.
QString moneyGridText(const QString& text, bool tableEmpty);

// The text a money grid column shows for the field's current value, by the
// rule above (moneyGridText itself can serve as FieldDef::getText).
QString Money_Field_GetText(const Field& field);

// ---- hexadecimal file text

// The whole content of the device, from its start, as two upper-case hexadecimal digits per byte.
QByteArray Stream_To_Hex_Text(QIODevice& stream);
// 0-9, A-F and a-f; any other character raises kv::ConversionError.
int Hex_Digit_Value(char c);
// Replaces the content of the device by the bytes of the text (an odd text
// is completed with "0") and positions it at its start. The text is checked
// before the device is touched; a bad digit raises kv::ConversionError.
void Hex_Text_To_Stream(const QByteArray& text, QIODevice& stream);

// ---- files and folders

// <root>/<a>-<a+9999>/<b>-<b+99>/<cp> with a = cp div 10000 × 10000 and
// b = cp div 100 × 100, creating missing levels below the root (never the
// root itself). A root under four characters, or a folder that cannot be
// made, is reported in a message and gives "".
QString Person_Folder_Path(const QString& root, qint32 cp);

// The file's last-write time, local; invalid when the file does not exist.
QDateTime File_Date_Time(const QString& path);
// The file's size in bytes, -1 when not found (0 for a folder).
qint64 File_Size(const QString& path);

// The whole device read as lines in the encoding (its byte-order mark
// skipped), each line followed by CR LF.
QString Stream_To_Text(QIODevice& stream, QStringConverter::Encoding encoding);

// ---- JSON text of a data set

// \ → \\, / → \/, " → \", CR → \r, LF → \n, TAB → \t; nothing else.
QString Json_Escape(const QString& text);
// One member of the current record: "name": value, then CR LF.
QString Field_To_Json(const Field& field);
// The members of the current record joined by ", ".
QString Record_To_Json(DataSet& table);
// Every record (from the first) as an array of objects.
QString Table_To_Json(DataSet& table);

} // namespace kv

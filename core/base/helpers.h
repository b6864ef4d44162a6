#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringConverter>

class QIODevice;

namespace kv {

// ---- money text

// "," between groups of three digits of the integer part, for 4 to 12
// integer digits; a sign and the decimal part stay outside the groups
// (-1234 → -1,234, 1234.56 → 1,234.56). Fewer or more digits: unchanged.
// An empty or blank text gives "0".
QString Add_Thousands_Separators(const QString& text);

// The money grid rule: 4 to 13 integer digits grouped as above, other
// lengths unchanged; an empty value, or an empty table, shows empty.
QString moneyGridText(const QString& text, bool tableEmpty);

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

// Copies a file to a target that must not exist yet: through a temporary
// file in the target's folder, moved into place without replacing anything.
bool copyFileNoReplace(const QString& source, const QString& target);

// Removes what saves stopped half-way (the program killed) left in `folder` and its sub-folders:
// the temporary file a save writes beside its target, named after the program's own .ini or .txt
// file with a dot and six letters or digits behind it ("Client_Config.ini.aB3dE9"). One younger
// than `minimumAgeSeconds` may belong to a save still running in another copy of the program
// and stays. Returns how many were removed.
int removeStaleSaveFiles(const QString& folder, int minimumAgeSeconds = 60);

} // namespace kv

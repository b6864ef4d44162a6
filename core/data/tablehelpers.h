#pragma once

#include <QString>

namespace kv {

class DataSet;
class Field;

// ---- captions

// The translation of a caption: `t_txt` of the first row of the translation
// table whose `txt` begins with the trimmed text (case-sensitive), else the
// trimmed text. The table holds one language, so the code takes no part.
QString Translate_Text(const QString& text, qint16 languageCode);

// ---- money columns

// The text a money grid column shows for the field's current value, by the
// money grid rule (moneyGridText itself can serve as FieldDef::getText).
QString Money_Field_GetText(const Field& field);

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

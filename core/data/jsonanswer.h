#pragma once

#include <QStringList>
#include <cstddef>

namespace kv {

class DataSet;

// Loads decoded JSON text (UTF-8, already free of wire coding) into a table.
// Raises AnswerError when it is not an object with a "Data" array; a table
// half-loaded by a broken answer is put back as it was.
void loadJsonAnswer(const char* data, size_t size, size_t capacity, DataSet* table);
// The same for text that may not be valid UTF-8: false, and the table
// untouched, when it is not (the parser checks the bytes as it indexes them).
bool loadJsonAnswerIfUtf8(const char* data, size_t size, size_t capacity, DataSet* table);

// The rows of decoded JSON text, each row's values joined by ",".
QStringList jsonAnswerLines(const char* data, size_t size, size_t capacity);

bool isValidUtf8(const char* data, size_t size);

} // namespace kv

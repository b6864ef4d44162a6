#pragma once

#include <QByteArray>

#include <cstddef>
#include <string>
#include <vector>

namespace kv::bench {

// A generated server answer, {"Data":[…]}, as the server writes it: every
// character outside ASCII as a \u escape, some values as JSON strings and
// the amounts as bare numbers, dates as "1402/10/08".
struct GeneratedAnswer {
    QByteArray json; // with the parser's padding free behind it
    int rows = 0;
    int columns = 0;
    size_t textUtf8Bytes = 0;  // the cells' text after unescaping, in UTF-8
    size_t textUtf16Units = 0; // the same text in UTF-16 units
    std::string firstName;     // fname of row 0, UTF-8, to check a load
};

// Twenty columns of a clinic's service list: names, codes, dates, amounts.
// The same count always gives the same bytes.
GeneratedAnswer generateServiceAnswer(int rows);

// A small list answer of the given shape, for round-trip benchmarks.
GeneratedAnswer generatePersonAnswer(int rows, int columns);

// A window's list: the columns it reads first (keys, names, dates and amounts
// made up after their names), then the service list's columns up to `columns`.
GeneratedAnswer generateListAnswer(int rows, const std::vector<std::string>& ownColumns, int columns = 20);

} // namespace kv::bench

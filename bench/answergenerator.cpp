/*
 * Builds JSON answers shaped like the server's table replies, for benchmarks: one object whose
 * Data array holds one object per row. Each generator seeds its own Sequence with a fixed number,
 * so the same arguments always give the same bytes, and it draws values from fixed Persian word
 * lists. Writer accumulates the text, escaping non-ASCII characters as the server does, and
 * tallies rows, columns and the UTF-8 and UTF-16 sizes of the values. finish is called once after
 * the last row to close the array and fill json.
 */
#include "bench/answergenerator.h"

#include "core/net/httpclient.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kv::bench {

namespace {

// A fixed linear congruential sequence: the same answer on every machine.
class Sequence {
public:
    explicit Sequence(uint64_t seed) : m_state(seed) {}
    uint32_t next() {
        // A 64-bit linear congruential step that returns the top 31 bits, because the low bits of
        // such a sequence repeat in short cycles.
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(m_state >> 33);
    }
    // n must be above 0; the remainder yields a value from 0 to n-1.
    uint32_t below(uint32_t n) { return next() % n; }
    // N comes from the array type, so the index is always within the array.
    template <typename T, size_t N> const T& pick(const std::array<T, N>& items) { return items[below(N)]; }

private:
    uint64_t m_state;
};

const std::array<const char*, 12> firstNames{"علی", "محمد", "زهرا", "فاطمه", "حسین", "مریم",
                                             "رضا", "سارا", "مهدی", "نرگس",  "امیر", "کوثر"};
const std::array<const char*, 10> lastNames{"احمدی", "محمدی", "حسینی", "رضایی", "کریمی",
                                            "موسوی", "جعفری", "صادقی", "قاسمی", "نوروزی"};
const std::array<const char*, 8> services{"ترمیم کامپوزیت",
                                          "جرم‌گیری و بروساژ",
                                          "عصب‌کشی دندان آسیا",
                                          "کشیدن دندان عقل",
                                          "روکش سرامیکی",
                                          "ایمپلنت",
                                          "ویزیت و معاینه",
                                          "رادیوگرافی پانورکس"};
const std::array<const char*, 6> insurers{"تامین اجتماعی", "خدمات درمانی", "نیروهای مسلح",
                                          "آزاد",          "بیمه ایران",   "بیمه دانا"};
const std::array<const char*, 6> notes{"",
                                       "بیمار سابقه حساسیت به پنی‌سیلین دارد",
                                       "نوبت بعدی دو هفته دیگر",
                                       "پرداخت در دو قسط",
                                       "ارجاع از درمانگاه شماره ۲",
                                       "تماس گرفته شود"};

// The body of a JSON string, as the server writes it: \u escapes for all but ASCII.
void appendJsonString(std::string& out, const std::string& utf8) {
    out.push_back('"');
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    char escape[8];
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out.push_back('\\');
            out.push_back(char(u));
        } else if (u < 0x20 || u >= 0x80) {
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(u));
            out.append(escape);
        } else {
            out.push_back(char(u));
        }
    }
    out.push_back('"');
}

struct Cell {
    const char* name;
    std::string value;
    bool number; // written bare
};

class Writer {
public:
    // The answer is held by reference and must outlive the writer; the counters below add to its
    // fields rather than reset them.
    explicit Writer(GeneratedAnswer& answer) : m_answer(answer) { m_out = "{\"Data\":["; }

    void row(const std::vector<Cell>& cells) {
        // The row count doubles as the first-row test, so a comma goes before every row except the
        // first.
        if (m_answer.rows > 0)
            m_out.push_back(',');
        m_out.push_back('{');
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                m_out.push_back(',');
            appendJsonString(m_out, cells[i].name);
            m_out.push_back(':');
            if (cells[i].number)
                m_out.append(cells[i].value);
            else
                appendJsonString(m_out, cells[i].value);
            // Sizes count the raw values only, before escaping and without names or quotes: "علی"
            // adds 6 UTF-8 bytes and 3 UTF-16 units.
            m_answer.textUtf8Bytes += cells[i].value.size();
            m_answer.textUtf16Units +=
                size_t(QString::fromUtf8(cells[i].value.data(), qsizetype(cells[i].value.size())).size());
        }
        m_out.push_back('}');
        // Overwritten on each row, so columns reports the cell count of the last row.
        m_answer.columns = int(cells.size());
        ++m_answer.rows;
    }

    void finish() {
        m_out.append("]}");
        QByteArray bytes;
        // Room for HttpClient::answerPadding extra bytes is reserved past the end, though only the
        // text itself is appended.
        bytes.reserve(qsizetype(m_out.size()) + HttpClient::answerPadding);
        bytes.append(m_out.data(), qsizetype(m_out.size()));
        m_answer.json = bytes;
    }

private:
    GeneratedAnswer& m_answer;
    std::string m_out;
};

std::string digits(Sequence& seq, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s.push_back(char('0' + seq.below(10)));
    return s;
}

// Keeps only the last two decimal digits: 8 gives "08" and 123 gives "23".
std::string twoDigits(uint32_t n) {
    return {char('0' + n / 10 % 10), char('0' + n % 10)};
}

// Year 1401 to 1403, month 01 to 12, day 01 to 29.
std::string jalaliDate(Sequence& seq) {
    return "140" + std::to_string(1 + seq.below(3)) + "/" + twoDigits(1 + seq.below(12)) + "/" +
           twoDigits(1 + seq.below(29));
}

} // namespace

GeneratedAnswer generateServiceAnswer(int rows) {
    GeneratedAnswer answer;
    Writer writer(answer);
    // A fixed seed, distinct from the other generators, so each answer kind has its own repeatable
    // sequence.
    Sequence seq(1402);
    std::vector<Cell> cells;
    for (int r = 0; r < rows; ++r) {
        const std::string fname = seq.pick(firstNames);
        const std::string lname = seq.pick(lastNames);
        // Prices run from 500000 to 50490000 in steps of 10000; when below(4) draws 0, the row
        // gets a tenth off.
        const uint32_t price = (50 + seq.below(5000)) * 10000;
        const uint32_t discount = seq.below(4) == 0 ? price / 10 : 0;
        // cInsura runs from 1 to 6, so insurers[cInsura - 1] below always stays in range.
        const uint32_t cInsura = 1 + seq.below(uint32_t(insurers.size()));
        // Hour 08 to 19 with minutes 00, 15, 30 or 45; the same time goes into both ftime and
        // edi_date.
        const std::string time = twoDigits(8 + seq.below(12)) + ":" + twoDigits(seq.below(4) * 15);
        // Braced-list elements are evaluated left to right, so values are drawn in column order;
        // reordering cells changes every later value. ins_share runs from 0.05 to 0.95 and, like
        // the other number cells, is written bare.
        cells = {
            {"cp", std::to_string(100000 + r), false},
            {"np", fname + " " + lname, false},
            {"fname", fname, false},
            {"lname", lname, false},
            {"father", seq.pick(firstNames), false},
            {"nid", digits(seq, 10), false},
            {"mobil", "09" + digits(seq, 9), false},
            {"fdate", jalaliDate(seq), false},
            {"ftime", time, false},
            {"c_service", std::to_string(1000 + seq.below(400)), true},
            {"n_service", seq.pick(services), false},
            {"price", std::to_string(price), true},
            {"discount", std::to_string(discount), true},
            {"pay", std::to_string(price - discount), true},
            {"c_insura", std::to_string(cInsura), true},
            {"n_insura", insurers[cInsura - 1], false},
            {"ins_share", "0." + std::to_string(seq.below(10)) + "5", true},
            {"expert", std::string("دکتر ") + seq.pick(lastNames), false},
            {"descr", seq.pick(notes), false},
            {"edi_date", jalaliDate(seq) + " " + time, false},
        };
        if (r == 0)
            answer.firstName = fname;
        writer.row(cells);
    }
    writer.finish();
    return answer;
}

GeneratedAnswer generatePersonAnswer(int rows, int columns) {
    static const std::array<const char*, 10> names{"cp",    "np",  "fname", "lname",    "father",
                                                   "mobil", "nid", "fdate", "c_insura", "descr"};
    GeneratedAnswer answer;
    Writer writer(answer);
    Sequence seq(1403);
    std::vector<Cell> cells;
    std::vector<std::string> extraNames;
    // Columns past the ten named ones are called col10, col11 and so on; a columns value under ten
    // just cuts the named list short.
    for (int c = int(names.size()); c < columns; ++c)
        extraNames.push_back("col" + std::to_string(c));
    for (int r = 0; r < rows; ++r) {
        const std::string fname = seq.pick(firstNames);
        const std::string lname = seq.pick(lastNames);
        // All ten named values are drawn on every row, even when fewer columns are written, so the
        // sequence advances the same way for any columns value up to ten.
        const std::array<std::string, 10> values{std::to_string(2000 + r),
                                                 fname + " " + lname,
                                                 fname,
                                                 lname,
                                                 seq.pick(firstNames),
                                                 "09" + digits(seq, 9),
                                                 digits(seq, 10),
                                                 jalaliDate(seq),
                                                 std::to_string(1 + seq.below(6)),
                                                 seq.pick(notes)};
        cells.clear();
        for (int c = 0; c < columns; ++c) {
            if (c < int(names.size()))
                cells.push_back({names[size_t(c)], values[size_t(c)], false});
            else
                cells.push_back({extraNames[size_t(c) - names.size()].c_str(), digits(seq, 4), false});
        }
        if (r == 0)
            answer.firstName = fname;
        writer.row(cells);
    }
    writer.finish();
    return answer;
}

namespace {

bool startsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

// A value that reads like the column's name: codes repeat over a short list,
// so lookups find their rows; ids count up.
Cell madeUpCell(const std::string& name, int row, Sequence& seq) {
    // Tests run in order and the first match wins: "id_date" is an id, "edi_date" a date, and
    // "cp_expert" a code. The returned name points into the caller's string.
    if (startsWith(name, "id"))
        return {name.c_str(), std::to_string(row + 1), false};
    if (name.find("date") != std::string::npos)
        return {name.c_str(), jalaliDate(seq), false};
    if (startsWith(name, "n_") || startsWith(name, "name") || name == "np" || name == "ns" ||
        name == "person" || name == "expert")
        return {name.c_str(), std::string(seq.pick(firstNames)) + " " + seq.pick(lastNames), false};
    // Codes cycle from 1 to 40 by row, so row 40 repeats row 0's code and lookups keep finding
    // rows.
    if (startsWith(name, "c_") || startsWith(name, "cp") || name == "cs" || name == "cc" || name == "ccs")
        return {name.c_str(), std::to_string(1 + row % 40), false};
    if (startsWith(name, "a_") || name == "cost" || name == "remain")
        return {name.c_str(), std::to_string((50 + seq.below(5000)) * 10000), false};
    if (name == "time")
        return {name.c_str(), twoDigits(8 + seq.below(12)) + ":" + twoDigits(seq.below(4) * 15), false};
    // Any other name gets a note, which may be the empty one.
    return {name.c_str(), seq.pick(notes), false};
}

} // namespace

GeneratedAnswer generateListAnswer(int rows, const std::vector<std::string>& ownColumns, int columns) {
    // The service list's columns, after the window's own.
    static const std::array<const char*, 20> serviceNames{
        "cp",       "np",       "fname",     "lname",     "father", "nid",      "mobil",
        "fdate",    "ftime",    "c_service", "n_service", "price",  "discount", "pay",
        "c_insura", "n_insura", "ins_share", "expert",    "descr",  "edi_date"};
    // The window's own columns come first, then service columns not already present until the
    // count reaches columns; a columns value below ownColumns' size still keeps every own column.
    std::vector<std::string> names = ownColumns;
    for (const char* n : serviceNames)
        if (int(names.size()) < columns && std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);
    GeneratedAnswer answer;
    Writer writer(answer);
    Sequence seq(1404);
    std::vector<Cell> cells;
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        for (const std::string& n : names)
            cells.push_back(madeUpCell(n, r, seq));
        if (r == 0)
            answer.firstName = cells.front().value;
        writer.row(cells);
    }
    writer.finish();
    return answer;
}

} // namespace kv::bench

/*
 * Reads a server answer with simdjson's on-demand parser: a JSON object whose "Data" member is an
 * array of row objects. walkAnswer calls three callbacks for each row: begin, then member for each
 * member, then end. loadJsonAnswerIfUtf8 feeds these calls into a DataSet::Loader and abandons the
 * loader on any throw. jsonAnswerLines joins each row's values into one comma-separated line.
 * Errors become AnswerError through badAnswer, except invalid UTF-8, which travels as NotUtf8 so
 * that a caller can return false instead.
 */
#include "core/data/jsonanswer.h"

#include "core/base/errors.h"
#include "core/data/dataset.h"

#include <simdjson.h>
#include <string>

namespace kv {

namespace sj = simdjson;

namespace {

// Strips bytes up to 32 (spaces and control characters) from both ends, so " 12 " becomes "12".
// The first test returns a value whose two end bytes are both above 32 without scanning it.
inline std::string_view trimmedBytes(std::string_view v) {
    // Most values are written without spaces around them.
    if (v.empty() || (static_cast<unsigned char>(v.front()) > 32 && static_cast<unsigned char>(v.back()) > 32))
        return v;
    size_t b = 0, e = v.size();
    while (b < e && static_cast<unsigned char>(v[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= 32)
        --e;
    return v.substr(b, e - b);
}

// Builds the message, adds simdjson's text for the code when one is given, and throws AnswerError.
[[noreturn]] void badAnswer(const char* what, sj::error_code code = sj::SUCCESS) {
    QString text = QStringLiteral("The server's answer cannot be read: %1").arg(QLatin1String(what));
    if (code != sj::SUCCESS)
        text += QStringLiteral(" (%1)").arg(QLatin1String(sj::error_message(code)));
    throw AnswerError(text);
}

// Raised before any row is visited when the text is not valid UTF-8.
struct NotUtf8 {};

sj::ondemand::parser& threadParser() {
    // thread_local gives each thread its own parser, reused by every answer on that thread and
    // never shared across threads.
    thread_local sj::ondemand::parser parser;
    return parser;
}

// The text of a key between its quotes, or nothing when it holds an escape.
// The parser has checked the document's structure: the closing quote is there.
std::string_view plainKey(sj::ondemand::raw_json_string key) {
    const char* start = key.raw();
    const char* end = start;
    // Stops at the first quote. A backslash before it yields a view with null data, which the
    // caller tests in order to fall back to unescaping.
    while (*end != '"') {
        if (*end == '\\')
            return {};
        ++end;
    }
    return std::string_view(start, size_t(end - start));
}

// Visits the "Data" array's objects: for each row `begin`, each member
// (key, value text) and `end`. Values: strings unescaped, numbers as written,
// literals as words, nested values empty; all trimmed.
template <typename Begin, typename Member, typename End>
void walkAnswer(const char* data, size_t size, size_t capacity, Begin&& begin, Member&& member, End&& end) {
    auto& parser = threadParser();
    sj::padded_string padded;
    sj::padded_string_view view;
    // The parser reads past the end of the text. When the caller's buffer already has
    // SIMDJSON_PADDING spare bytes, it is used in place; otherwise the text is copied into a
    // padded string.
    if (capacity >= size + sj::SIMDJSON_PADDING) {
        view = sj::padded_string_view(data, size, capacity);
    } else {
        padded = sj::padded_string(data, size);
        view = padded;
    }
    sj::ondemand::document doc;
    if (auto err = parser.iterate(view).get(doc)) {
        // A UTF-8 failure is kept apart from other parse errors so that loadJsonAnswerIfUtf8 can
        // report it as false.
        if (err == sj::UTF8_ERROR)
            throw NotUtf8{};
        badAnswer("not JSON", err);
    }
    sj::ondemand::object root;
    if (auto err = doc.get_object().get(root))
        badAnswer("not a JSON object", err);
    bool found = false;
    for (auto fieldResult : root) {
        sj::ondemand::field field;
        if (auto err = std::move(fieldResult).get(field))
            badAnswer("broken JSON", err);
        std::string_view key;
        if (auto err = field.unescaped_key().get(key))
            badAnswer("broken JSON", err);
        // Members before "Data" are skipped, and on-demand iteration steps over their values.
        if (key != "Data")
            continue;
        sj::ondemand::array rows;
        if (auto err = field.value().get_array().get(rows))
            badAnswer("\"Data\" is not an array", err);
        found = true;
        for (auto rowResult : rows) {
            sj::ondemand::object row;
            if (auto err = std::move(rowResult).get_object().get(row))
                badAnswer("a row of \"Data\" is not an object", err);
            begin();
            for (auto memberResult : row) {
                sj::ondemand::field m;
                if (auto err = std::move(memberResult).get(m))
                    badAnswer("broken JSON", err);
                // A key as written, when it holds no escape (column names never do):
                // no copy of it is made. An escaped key is unescaped.
                std::string_view name = plainKey(m.key());
                // A null data pointer, not an empty view, marks an escaped key, so an empty key ""
                // still takes the path without a copy.
                if (name.data() == nullptr) {
                    if (auto err = m.unescaped_key().get(name))
                        badAnswer("broken JSON", err);
                }
                sj::ondemand::value value = m.value();
                sj::ondemand::json_type type;
                if (auto err = value.type().get(type))
                    badAnswer("broken JSON", err);
                std::string_view text;
                switch (type) {
                case sj::ondemand::json_type::string:
                    if (auto err = value.get_string().get(text))
                        badAnswer("broken JSON", err);
                    break;
                case sj::ondemand::json_type::number:
                case sj::ondemand::json_type::boolean:
                case sj::ondemand::json_type::null:
                    // Numbers and literals keep their token as written: 1.50 stays 1.50, and null
                    // arrives as the word null.
                    text = value.raw_json_token();
                    if (type == sj::ondemand::json_type::boolean) {
                        bool b = false;
                        // The literal is parsed only to check it, so a malformed word starting
                        // with t or f is reported as broken JSON.
                        if (auto err = value.get_bool().get(b))
                            badAnswer("broken JSON", err);
                    } else if (type == sj::ondemand::json_type::null) {
                        bool isNull = false;
                        if (auto err = value.is_null().get(isNull); err || !isNull)
                            badAnswer("broken JSON", err);
                    }
                    break;
                case sj::ondemand::json_type::object:
                case sj::ondemand::json_type::array:
                    text = {}; // nested values arrive empty; the parser steps over them
                    break;
                }
                // Both views point into the parser's buffers and hold only during the call, so a
                // callback must copy whatever it keeps.
                member(name, trimmedBytes(text));
            }
            end();
        }
        break; // the first "Data" member counts
    }
    if (!found)
        badAnswer("no \"Data\" array");
}
} // namespace

void loadJsonAnswer(const char* data, size_t size, size_t capacity, DataSet* table) {
    if (!table)
        return;
    // Here the UTF-8 failure that loadJsonAnswerIfUtf8 reports as false becomes an AnswerError.
    if (!loadJsonAnswerIfUtf8(data, size, capacity, table))
        badAnswer("not JSON", sj::UTF8_ERROR);
}

bool loadJsonAnswerIfUtf8(const char* data, size_t size, size_t capacity, DataSet* table) {
    if (!table)
        return true;
    // abandon runs in both catch paths, undoing a partial load before the function returns false
    // or rethrows.
    DataSet::Loader load(*table);
    int row = -1;
    try {
        walkAnswer(
            data, size, capacity, [&] { load.beginRow(); },
            [&](std::string_view name, std::string_view value) { load.setCell(load.column(name), value); },
            [&] {
                load.endRow();
                ++row;
            });
    } catch (const NotUtf8&) {
        load.abandon();
        return false;
    } catch (...) {
        load.abandon();
        throw;
    }
    return true;
}

QStringList jsonAnswerLines(const char* data, size_t size, size_t capacity) {
    QStringList out;
    QStringList row;
    try {
        walkAnswer(
            data, size, capacity, [&] { row.clear(); },
            [&](std::string_view, std::string_view value) {
                // Values are taken in member order and names are ignored: the row {"a":"x","b":1}
                // gives the line x,1.
                row << QString::fromUtf8(value.data(), qsizetype(value.size()));
            },
            [&] { out << row.join(QLatin1Char(',')); });
    } catch (const NotUtf8&) {
        // Here invalid UTF-8 is reported like any other unreadable answer.
        badAnswer("not JSON", sj::UTF8_ERROR);
    }
    return out;
}

bool isValidUtf8(const char* data, size_t size) {
    return sj::validate_utf8(data, size);
}

} // namespace kv

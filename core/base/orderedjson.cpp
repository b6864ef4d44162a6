/*
 * Builds JSON values that keep object members in insertion order and writes them as compact or
 * indented text, plus a helper that re-indents JSON text received from elsewhere. Each constructor
 * sets the kind and the one field that kind reads. Objects and arrays hold name and value pairs in
 * m_members, arrays with empty names. write recurses with an indent depth where -1 means compact.
 * jsonPrettyText checks the text with QJsonDocument first, then re-indents it by scanning
 * characters, leaving string contents untouched.
 */
#include "core/base/orderedjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace kv {

OrderedJson::OrderedJson(const QString& text) : m_kind(Kind::String), m_text(text) {}
// The bytes are read as UTF-8.
OrderedJson::OrderedJson(const char* text) : m_kind(Kind::String), m_text(QString::fromUtf8(text)) {}
OrderedJson::OrderedJson(qint64 number) : m_kind(Kind::Integer), m_number(number) {}
OrderedJson::OrderedJson(int number) : m_kind(Kind::Integer), m_number(number) {}
OrderedJson::OrderedJson(bool flag) : m_kind(Kind::Bool), m_flag(flag) {}

OrderedJson OrderedJson::object() {
    OrderedJson v;
    v.m_kind = Kind::Object;
    return v;
}

OrderedJson OrderedJson::array() {
    OrderedJson v;
    v.m_kind = Kind::Array;
    return v;
}

OrderedJson& OrderedJson::add(const QString& name, const OrderedJson& value) {
    // add is for objects and append for arrays; the kind is checked only in debug builds.
    Q_ASSERT(m_kind == Kind::Object);
    // Names are not checked for duplicates: adding one twice writes both members.
    m_members.append({name, value});
    return *this;
}

OrderedJson& OrderedJson::append(const OrderedJson& value) {
    Q_ASSERT(m_kind == Kind::Array);
    m_members.append({QString(), value});
    return *this;
}

QByteArray jsonQuoted(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"': out.append("\\\""); break;
        case u'\\': out.append("\\\\"); break;
        case u'/': out.append("\\/"); break;
        case u'\b': out.append("\\b"); break;
        case u'\t': out.append("\\t"); break;
        case u'\n': out.append("\\n"); break;
        case u'\f': out.append("\\f"); break;
        case u'\r': out.append("\\r"); break;
        default:
            if (c < 32 || c > 127) {
                out.append("\\u");
                out.append(hex[(c >> 12) & 15]);
                out.append(hex[(c >> 8) & 15]);
                out.append(hex[(c >> 4) & 15]);
                out.append(hex[c & 15]);
            } else {
                out.append(char(c));
            }
        }
    }
    out.append('"');
    return out;
}

namespace {

void newLine(QByteArray& out, int indent) {
    out.append('\n');
    // Four spaces per level.
    out.append(QByteArray(indent * 4, ' '));
}

} // namespace

void OrderedJson::write(QByteArray& out, int indent) const {
    // At -1 everything goes on one line without blanks; from 0 up each member goes on its own line
    // one level deeper, and the closing bracket returns to this level, so {"a":1} at 0 becomes {,
    // four spaces and "a": 1, then }.
    switch (m_kind) {
    case Kind::Null: out.append("null"); return;
    case Kind::Bool: out.append(m_flag ? "true" : "false"); return;
    case Kind::Integer: out.append(QByteArray::number(m_number)); return;
    case Kind::String: out.append(jsonQuoted(m_text)); return;
    case Kind::Array:
    case Kind::Object: break;
    }
    const bool isObject = m_kind == Kind::Object;
    out.append(isObject ? '{' : '[');
    bool first = true;
    for (const auto& [name, value] : m_members) {
        if (!first)
            out.append(',');
        first = false;
        if (indent >= 0)
            newLine(out, indent + 1);
        if (isObject) {
            out.append(jsonQuoted(name));
            out.append(indent >= 0 ? ": " : ":");
        }
        value.write(out, indent >= 0 ? indent + 1 : -1);
    }
    // An empty object or array stays "{}" or "[]" on one line.
    if (indent >= 0 && !m_members.isEmpty())
        newLine(out, indent);
    out.append(isObject ? '}' : ']');
}

QByteArray OrderedJson::compact() const {
    QByteArray out;
    write(out, -1);
    return out;
}

QByteArray OrderedJson::pretty() const {
    QByteArray out;
    write(out, 0);
    return out;
}

bool jsonPrettyText(const QByteArray& json, QByteArray& out, QString* error) {
    QJsonParseError parseError;
    // Only the parse error is used; the parsed document is dropped.
    QJsonDocument::fromJson(json, &parseError);
    const QByteArray trimmed = json.trimmed();
    // fromJson takes objects and arrays only; a bare value is re-indented as it stands.
    if (parseError.error != QJsonParseError::NoError) {
        // The wrapped text must give exactly one element, so a bare 5 or "x" passes while "1,2" is
        // refused.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + trimmed + "]", &parseError);
        if (trimmed.isEmpty() || parseError.error != QJsonParseError::NoError || wrapped.array().size() != 1) {
            if (error)
                *error = trimmed.isEmpty() ? QStringLiteral("The answer is empty, not JSON.")
                                           : QStringLiteral("The answer is not JSON: %1 at %2.")
                                                 .arg(parseError.errorString())
                                                 .arg(parseError.offset);
            return false;
        }
    }
    QByteArray result;
    int indent = 0;
    bool inString = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char c = trimmed.at(i);
        if (inString) {
            result.append(c);
            // A backslash copies the next character as well, so an escaped quote does not end the
            // string.
            if (c == '\\' && i + 1 < trimmed.size())
                result.append(trimmed.at(++i));
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; result.append(c); break;
        case '{':
        case '[': {
            // Looks past blanks so "{ }" prints as "{}".
            qsizetype j = i + 1;
            while (j < trimmed.size() && QChar::isSpace(uchar(trimmed.at(j))))
                ++j;
            if (j < trimmed.size() && (trimmed.at(j) == '}' || trimmed.at(j) == ']')) {
                result.append(c).append(trimmed.at(j)); // an empty one stays on its line
                i = j;
                break;
            }
            result.append(c);
            newLine(result, ++indent);
            break;
        }
        case '}':
        case ']':
            // The depth drops before the line break, so the closer lines up with its opener.
            newLine(result, --indent);
            result.append(c);
            break;
        case ',': result.append(c); newLine(result, indent); break;
        case ':': result.append(": "); break;
        case ' ':
        case '\t':
        case '\n':
        // Blanks outside strings are dropped; every break, indent and the space after a colon come
        // from this loop.
        case '\r': break;
        // Numbers and true, false and null are copied character by character.
        default: result.append(c);
        }
    }
    // out is left untouched when the text is refused.
    out = result;
    return true;
}

} // namespace kv

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kv {

// A JSON value written with its object members in the order they were added
// (QJsonObject sorts them, and some outside services read members by position).
// The compact text is plain ASCII: "/" goes as \/, every character outside
// printable ASCII as \uXXXX with upper-case hex digits of its UTF-16 unit.
class OrderedJson {
public:
    enum class Kind { Null, Bool, Integer, String, Array, Object };

    OrderedJson() = default; // null
    OrderedJson(const QString& text);
    OrderedJson(const char* text);
    OrderedJson(qint64 number);
    OrderedJson(int number);
    OrderedJson(bool flag);

    static OrderedJson object();
    static OrderedJson array();

    Kind kind() const { return m_kind; }

    // Adds a member to an object (kept in this order) and returns the object.
    OrderedJson& add(const QString& name, const OrderedJson& value);
    // Appends an element to an array and returns the array.
    OrderedJson& append(const OrderedJson& value);

    QByteArray compact() const;
    // Four blanks per level, one member or element per line.
    QByteArray pretty() const;

private:
    void write(QByteArray& out, int indent) const; // indent < 0: compact

    Kind m_kind = Kind::Null;
    bool m_flag = false;
    qint64 m_number = 0;
    QString m_text;
    QList<QPair<QString, OrderedJson>> m_members; // object members or array elements (empty names)
};

// A JSON string literal, quotes included, escaped as above.
QByteArray jsonQuoted(const QString& text);

// Re-indents JSON text with four blanks per level, keeping member order and the
// text of every token. Returns false (and leaves `out` alone) when the text is not
// a JSON value; `error` then says why.
bool jsonPrettyText(const QByteArray& json, QByteArray& out, QString* error = nullptr);

} // namespace kv

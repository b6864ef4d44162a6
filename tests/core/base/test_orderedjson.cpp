/*
 * Checks OrderedJson, a JSON builder that keeps members in the order they were added, and
 * jsonPrettyText, which reformats existing JSON text. compact() writes ASCII with no blanks and
 * pretty() indents four blanks per level. Reformatting the compact text must give the same output
 * as pretty().
 */
#include "core/base/orderedjson.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(OrderedJson, KeepsMemberOrderAndWritesCompactAscii) {
    OrderedJson inner = OrderedJson::object();
    inner.add("z", 1).add("a", QStringLiteral("ا/\"\\\n\t\x01é"));
    OrderedJson list = OrderedJson::array();
    list.append(true).append(OrderedJson()).append(qint64(-7));
    OrderedJson doc = OrderedJson::object();
    doc.add("b", inner).add("a", list).add("empty", OrderedJson::array());
    EXPECT_EQ(doc.compact(),
              QByteArray(R"({"b":{"z":1,"a":"\u0627\/\"\\\n\t\u0001\u00E9"},"a":[true,null,-7],"empty":[]})"));
}

TEST(OrderedJson, PrettyIndentsFourBlanksPerLevel) {
    OrderedJson doc = OrderedJson::object();
    doc.add("p", QStringLiteral("x")).add("o", OrderedJson::object().add("k", 2)).add("e", OrderedJson::array());
    const QByteArray expected = "{\n    \"p\": \"x\",\n    \"o\": {\n        \"k\": 2\n    },\n    \"e\": []\n}";
    EXPECT_EQ(doc.pretty(), expected);
    QByteArray out;
    ASSERT_TRUE(jsonPrettyText(doc.compact(), out));
    EXPECT_EQ(out, expected);
}

TEST(OrderedJson, PrettyTextKeepsOrderAndStringsAndRefusesNonJson) {
    QByteArray out;
    ASSERT_TRUE(jsonPrettyText(R"( {"b":"a, {b}: [c]", "a" : [1,2]} )", out));
    EXPECT_EQ(out, QByteArray("{\n    \"b\": \"a, {b}: [c]\",\n    \"a\": [\n        1,\n        2\n    ]\n}"));
    ASSERT_TRUE(jsonPrettyText("\"x\"", out));
    EXPECT_EQ(out, QByteArray("\"x\""));
    QString error;
    out = "kept";
    // On failure the output buffer keeps its old content and the error text is filled in. Empty
    // input fails in the same way.
    EXPECT_FALSE(jsonPrettyText("<html><body>502 Bad Gateway</body></html>", out, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(jsonPrettyText("", out, &error));
    EXPECT_EQ(out, QByteArray("kept"));
}

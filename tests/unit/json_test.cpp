/*
 * Checks that JSON text survives reading and writing: number kinds, key order, escapes, repeated
 * keys and the refusal of malformed input. Most tests parse a text and compare the resulting
 * value, or its serialized form, with one built in code. Objects keep their keys in order, so
 * comparing serialized text also checks the position of each key.
 */
#include "foundation/Json.h"

#include <gtest/gtest.h>

using namespace zeltra;

TEST(Json, NumbersKeepTheirLiteralKind) {
    // The spelling decides the kind, not the value: 5 and 5.0 are equal but differ in type.
    // 9223372036854775807 is the largest signed 64-bit integer, and one more becomes a Double.
    const std::pair<const char*, JsonValue::Type> cases[] = {
        {"5", JsonValue::Integer},
        {"5.0", JsonValue::Double},
        {"-0", JsonValue::Integer},
        {"1e3", JsonValue::Double},
        {"3.25", JsonValue::Double},
        {"9223372036854775807", JsonValue::Integer},
        {"9223372036854775808", JsonValue::Double},  // beyond 64 bits
    };
    for (auto [text, type] : cases) {
        auto v = JsonValue::parse(text);
        ASSERT_TRUE(v) << text;
        EXPECT_EQ(v->type(), type) << text;
    }
}

TEST(Json, WritesKeysInOrderAndDoublesWithFraction) {
    JsonObject o{{"Zeta", 1},
                 {"Alpha", 3.0},
                 {"Mid", JsonValue()},
                 {"Flag", true},
                 {"Text", "a\"b\\c\n\u00e9"},
                 {"List", JsonArray{1.5, "x"}}};
    // In the raw strings \n is a backslash and an n, as the writer must escape it, while the
    // accented letter is expected as its two plain UTF-8 bytes. The 3.0 keeps its fraction so that
    // it is read back as a Double.
    EXPECT_EQ(JsonValue(o).serialize(),
              R"({"Zeta":1,"Alpha":3.0,"Mid":null,"Flag":true,"Text":"a\"b\\c\n)"
              "\xc3\xa9"
              R"(","List":[1.5,"x"]})");
    // No fraction is added here, since the exponent alone makes it a Double when read again.
    EXPECT_EQ(JsonValue(1e20).serialize(), "1e+20");
    EXPECT_EQ(JsonValue(0.1).serialize(), "0.1");
}

TEST(Json, RoundTripOfUnicodeAndEscapes) {
    auto v = JsonValue::parse(R"({"a":"\u0627\u0633\u0645 \ud83d\ude00 \/ \t","b":[{},[]]})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->toObject().find("a")->toString(), QString::fromUtf8("اسم 😀 / \t"));
    auto again = JsonValue::parse(v->serialize());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *v);
}

TEST(Json, RejectsMalformedText) {
    // Includes text after a complete value, a number with a leading zero and a real line break
    // inside a string.
    const char* bad[] = {"",    "{",     "{\"a\":}", "[1,]", "01x", "\"abc",    "{\"a\" 1}",
                         "tru", "[1] 2", "\"\\x\"",  "-",    "1.",  "\"a\nb\"", "{\"a\":1,}"};
    for (const char* text : bad) {
        QString error;
        EXPECT_FALSE(JsonValue::parse(text, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // Deep nesting is refused instead of exhausting the stack.
    QByteArray deep(100000, '[');
    EXPECT_FALSE(JsonValue::parse(deep));
}

// A repeated key keeps its first position and takes the last value, in narrow
// objects and in wide ones (which the reader indexes by key).
TEST(Json, RepeatedKeysInNarrowAndWideObjects) {
    // Each generated member ends with a comma, so the tail must hold at least one member or the
    // text is malformed.
    auto wide = [](int n, const QByteArray& tail) {
        QByteArray text = "{";
        for (int i = 0; i < n; ++i) text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        return text + tail + "}";
    };
    // Builds the same object without the parser: append adds the keys in order, then insert
    // overwrites the value of an existing key where it stands.
    auto expected = [](int n, std::initializer_list<std::pair<int, int>> changed) {
        JsonObject o;
        for (int i = 0; i < n; ++i) o.append("k" + QString::number(i), i);
        for (auto [k, v] : changed) o.insert("k" + QString::number(k), v);
        return JsonValue(o);
    };
    const struct {
        int n;
        QByteArray tail;
        JsonValue value;
    } cases[] = {
        {2, R"("k0":7)", expected(2, {{0, 7}})},
        {15, R"("k3":7)", expected(15, {{3, 7}})},
        {16, R"("k0":7)", expected(16, {{0, 7}})},
        {40, R"("k3":7,"k39":8,"k3":9,"k40":40)", expected(41, {{3, 9}, {39, 8}})},
    };
    for (const auto& c : cases) {
        const auto v = JsonValue::parse(wide(c.n, c.tail));
        ASSERT_TRUE(v) << c.n;
        EXPECT_EQ(v->serialize(), c.value.serialize()) << c.n;
    }
}

// The reader shares the text of a key that repeats across records; keys that
// only look alike (a prefix, an escaped form, a long key, more distinct keys
// than it shares) must still be read exactly as written.
TEST(Json, KeysOfManyRecordsAreReadExactly) {
    const QByteArray longKey(100, 'x');
    QByteArray text = "[";
    for (int i = 0; i < 3000; ++i) {
        text += "{\"Id\":" + QByteArray::number(i) + ",\"IdX\":1,\"I\\u0064\":2,\"a\\\"b\":3,\"" +
                longKey + "\":4,\"k" + QByteArray::number(i) + "\":\"v\\n" +
                QByteArray::number(i) + "\"},";
    }
    // Removes the comma after the last record, which the parser would reject.
    text.chop(1);
    text += "]";
    const auto v = JsonValue::parse(text);
    ASSERT_TRUE(v);
    const JsonArray& list = v->toArray();
    ASSERT_EQ(list.size(), 3000u);
    for (int i : {0, 1, 1500, 2999}) {
        const JsonObject& o = list[std::size_t(i)].toObject();
        ASSERT_EQ(o.size(), 5u) << i;  // "Id" given twice: the second value wins
        EXPECT_EQ(o.at(0).first, QStringLiteral("Id"));
        EXPECT_EQ(o.at(0).second, JsonValue(2));
        EXPECT_EQ(o.at(1).first, QStringLiteral("IdX"));
        EXPECT_EQ(o.at(2).first, QStringLiteral("a\"b"));
        EXPECT_EQ(o.at(3).first, QString::fromLatin1(longKey));
        EXPECT_EQ(o.at(4).first, "k" + QString::number(i));
        EXPECT_EQ(o.at(4).second.toString(), "v\n" + QString::number(i));
    }
}

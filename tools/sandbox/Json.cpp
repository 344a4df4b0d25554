/*
 * Reads, edits and writes JSON values. Json::parse() gives the bytes to a Parser that descends
 * recursively and builds the tree of values, and dump() walks the tree back into compact text
 * through dumpTo(). Numbers travel as text in m_text all the way, so reading and writing back does
 * not reformat them. Look-ups and edits scan the member vector from the front, which keeps key
 * order and makes the first of several equal keys the one that counts.
 */
#include "Json.h"

#include <charconv>
#include <cmath>

namespace sandbox {

// std::to_chars picks the shortest text that reads back as the same double, whatever the locale.
// The text gets ".0" only if it has neither a point nor an exponent: 3 becomes 3.0, while 0.25 and
// 1e+300 stay as they are. Without this, isInteger() would take a reread 3 for an integer.
void appendJsonReal(QByteArray& out, double v) {
    // NaN ends here too; to_chars would spell it in letters, which no JSON reader takes as a
    // number.
    if (!std::isfinite(v)) {
        // JSON has no infinities; an absurd value is clearer than invalid JSON.
        out.append("0.0");
        return;
    }
    // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of
    // room and its error code needs no test.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the length has to come from res.ptr.
    QByteArray text(buf, res.ptr - buf);
    if (!text.contains('.') && !text.contains('e') && !text.contains('E')) text.append(".0");
    out.append(text);
}

void appendJsonString(QByteArray& out, QStringView s) {
    static const char hex[] = "0123456789abcdef";
    // In UTF-8 the bytes of a multi-byte character are all 0x80 or above, so the byte loop cannot
    // mistake one for a quote or backslash and copies them through unescaped.
    const QByteArray utf8 = s.toUtf8();
    out.append('"');
    for (char c : utf8) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative, pass
        // the test for u < 0x20 and be escaped as control characters.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            default:
                if (u < 0x20) {
                    out.append("\\u00");
                    out.append(hex[u >> 4]);
                    out.append(hex[u & 15]);
                } else {
                    out.append(c);
                }
        }
    }
    out.append('"');
}

// A non-finite v still yields a Number, with the text 0.0, and not a null.
Json Json::real(double v) {
    Json j;
    j.m_type = Type::Number;
    appendJsonReal(j.m_text, v);
    return j;
}

// The text is not checked here and dumpTo() writes it out raw, so the caller must pass a valid
// JSON number. parseNumber() does, because it hands over only what it has scanned.
Json Json::numberText(QByteArray text) {
    Json j;
    j.m_type = Type::Number;
    j.m_text = std::move(text);
    return j;
}

// Judges the spelling and not the value: 3.0 and 1e2 are whole numbers but do not count as
// integers.
bool Json::isInteger() const {
    return m_type == Type::Number && !m_text.contains('.') && !m_text.contains('e') &&
           !m_text.contains('E');
}

// Integer text is converted directly, because a detour through double would lose digits above
// 2^53. Only text that fails there, such as 3.7, goes through double and is cut towards zero, here
// to 3.
qint64 Json::toInt(qint64 fallback) const {
    if (m_type != Type::Number) return fallback;
    bool ok = false;
    const qint64 v = m_text.toLongLong(&ok);
    if (ok) return v;
    const double d = m_text.toDouble(&ok);
    return ok ? static_cast<qint64>(d) : fallback;
}

double Json::toDouble(double fallback) const {
    if (m_type != Type::Number) return fallback;
    bool ok = false;
    const double d = m_text.toDouble(&ok);
    // The fallback also covers a literal beyond the range of double, such as 1e999.
    return ok ? d : fallback;
}

// Counts elements or members only; a string has size 0, whatever its length.
qsizetype Json::size() const {
    if (m_type == Type::Array) return static_cast<qsizetype>(m_array.size());
    if (m_type == Type::Object) return static_cast<qsizetype>(m_object.size());
    return 0;
}

// The pointer leads into m_object, so a later set() or remove() on this object can leave it
// dangling.
const Json* Json::find(QStringView key) const {
    if (m_type != Type::Object) return nullptr;
    for (const auto& m : m_object)
        if (m.first == key) return &m.second;
    return nullptr;
}

Json* Json::find(QStringView key) {
    if (m_type != Type::Object) return nullptr;
    for (auto& m : m_object)
        if (m.first == key) return &m.second;
    return nullptr;
}

// An exact match wins wherever it stands. With the members id and Id, the key Id finds the second,
// while ID matches neither exactly and gets the first.
const Json* Json::findNoCase(QStringView key) const {
    if (const Json* exact = find(key)) return exact;
    if (m_type != Type::Object) return nullptr;
    for (const auto& m : m_object)
        if (m.first.compare(key, Qt::CaseInsensitive) == 0) return &m.second;
    return nullptr;
}

// Returns a copy, and a null value for an absent key as well; use contains() or find() to tell an
// absent key from a stored null.
Json Json::value(QStringView key) const {
    const Json* v = find(key);
    return v ? *v : Json();
}

void Json::set(const QString& key, Json v) {
    // Setting a key on anything but an object discards the old value, array elements included, and
    // starts from an empty object.
    if (m_type != Type::Object) {
        *this = Json::object();
    }
    if (Json* existing = find(key)) {
        *existing = std::move(v);
        return;
    }
    m_object.emplace_back(key, std::move(v));
}

// Removes the first match only, so a later duplicate of the key then becomes visible to find().
// Returning at once matters, as erase() invalidates the iterator.
bool Json::remove(QStringView key) {
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        if (it->first == key) {
            m_object.erase(it);
            return true;
        }
    }
    return false;
}

// Appends to the caller's buffer and passes the same buffer down the recursion, so nested values
// need no temporary texts.
void Json::dumpTo(QByteArray& out) const {
    switch (m_type) {
        case Type::Null:
            out.append("null");
            break;
        case Type::Bool:
            out.append(m_bool ? "true" : "false");
            break;
        case Type::Number:
            out.append(m_text);
            break;
        case Type::String:
            appendJsonString(out, m_string);
            break;
        case Type::Array: {
            out.append('[');
            bool first = true;
            for (const auto& v : m_array) {
                if (!first) out.append(',');
                first = false;
                v.dumpTo(out);
            }
            out.append(']');
            break;
        }
        case Type::Object: {
            out.append('{');
            bool first = true;
            for (const auto& m : m_object) {
                if (!first) out.append(',');
                first = false;
                appendJsonString(out, m.first);
                out.append(':');
                m.second.dumpTo(out);
            }
            out.append('}');
            break;
        }
    }
}

QByteArray Json::dump() const {
    QByteArray out;
    dumpTo(out);
    return out;
}

// Numbers compare by literal, so 3 and 3.0 differ. Objects compare as vectors, so the same members
// in another order are unequal too.
bool Json::operator==(const Json& other) const {
    if (m_type != other.m_type) return false;
    switch (m_type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return m_bool == other.m_bool;
        case Type::Number:
            return m_text == other.m_text;
        case Type::String:
            return m_string == other.m_string;
        case Type::Array:
            return m_array == other.m_array;
        case Type::Object:
            return m_object == other.m_object;
    }
    return false;
}

namespace {

class Parser {
public:
    // Keeps bare pointers into text, which must outlive the parser and stay unchanged meanwhile.
    explicit Parser(const QByteArray& text) : m_p(text.constData()), m_end(m_p + text.size()) {}

    std::optional<Json> parseDocument(QString* error) {
        skipSpace();
        std::optional<Json> v = parseValue(0);
        if (v) {
            skipSpace();
            if (m_p != m_end) fail("unexpected text after the JSON value");
        }
        // The test is on m_error and not on v, because for input such as "1 2" v holds the 1 while
        // the trailing text has already been reported.
        if (!m_error.isEmpty()) {
            if (error) *error = m_error;
            return std::nullopt;
        }
        return v;
    }

private:
    // Members are initialised in this order: m_end and m_start are both computed from m_p, so m_p
    // must stay first.
    const char* m_p;
    const char* m_end;
    const char* m_start = m_p;
    QString m_error;

    // Keeps only the first message, whose offset counts bytes from the start of the text. The
    // returned nullopt converts to any optional, so parse methods can return the call directly.
    std::nullopt_t fail(const char* what) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("invalid JSON at offset %1: %2")
                          .arg(m_p - m_start)
                          .arg(QString::fromLatin1(what));
        return std::nullopt;
    }

    void skipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) ++m_p;
    }

    // Moves m_p only after a full match, so an error offset points at the first letter of the
    // word. It does not look at what follows; in "truex" the caller trips over the x.
    bool literal(const char* word) {
        const char* q = m_p;
        for (const char* w = word; *w; ++w, ++q)
            if (q == m_end || *q != *w) return false;
        m_p = q;
        return true;
    }

    // Callers skip white space first, since a blank would fall through to parseNumber() and fail.
    std::optional<Json> parseValue(int depth) {
        // Limits the recursion and with it the stack use. The outermost value has depth 0; an
        // empty array at depth 200 still parses, but an element inside it fails.
        if (depth > 200) return fail("nesting too deep");
        if (m_p == m_end) return fail("unexpected end");
        switch (*m_p) {
            case '{':
                return parseObject(depth);
            case '[':
                return parseArray(depth);
            case '"': {
                auto s = parseString();
                if (!s) return std::nullopt;
                return Json(*s);
            }
            case 't':
                if (literal("true")) return Json(true);
                return fail("bad literal");
            case 'f':
                if (literal("false")) return Json(false);
                return fail("bad literal");
            case 'n':
                if (literal("null")) return Json();
                return fail("bad literal");
            default:
                return parseNumber();
        }
    }

    // Only finds the end of the literal by the JSON grammar and converts nothing, so long numbers
    // keep all their digits.
    std::optional<Json> parseNumber() {
        const char* begin = m_p;
        if (m_p != m_end && *m_p == '-') ++m_p;
        if (m_p == m_end || !isdigit(static_cast<unsigned char>(*m_p))) return fail("bad number");
        // A leading zero must stand alone: for 01 the scan stops after the 0, and the caller
        // rejects the 1 as unexpected.
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p != m_end && isdigit(static_cast<unsigned char>(*m_p))) ++m_p;
        }
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !isdigit(static_cast<unsigned char>(*m_p)))
                return fail("bad fraction");
            while (m_p != m_end && isdigit(static_cast<unsigned char>(*m_p))) ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || !isdigit(static_cast<unsigned char>(*m_p)))
                return fail("bad exponent");
            while (m_p != m_end && isdigit(static_cast<unsigned char>(*m_p))) ++m_p;
        }
        return Json::numberText(QByteArray(begin, m_p - begin));
    }

    // Needs four bytes left before it reads any, so the loop requires no end test. On a bad digit
    // m_p has already moved past it.
    bool hex4(unsigned& out) {
        if (m_end - m_p < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Must be called with m_p on the opening quote, which it skips unchecked. It collects bytes
    // and decodes them together at the end, so multi-byte characters copied byte by byte arrive
    // whole.
    std::optional<QString> parseString() {
        ++m_p;  // opening quote
        QByteArray utf8;
        while (true) {
            if (m_p == m_end) {
                fail("unterminated string");
                return std::nullopt;
            }
            const char c = *m_p++;
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in string");
                return std::nullopt;
            }
            if (c != '\\') {
                utf8.append(c);
                continue;
            }
            if (m_p == m_end) {
                fail("unterminated escape");
                return std::nullopt;
            }
            const char e = *m_p++;
            switch (e) {
                case '"':
                    utf8.append('"');
                    break;
                case '\\':
                    utf8.append('\\');
                    break;
                case '/':
                    utf8.append('/');
                    break;
                case 'b':
                    utf8.append('\b');
                    break;
                case 'f':
                    utf8.append('\f');
                    break;
                case 'n':
                    utf8.append('\n');
                    break;
                case 'r':
                    utf8.append('\r');
                    break;
                case 't':
                    utf8.append('\t');
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) {
                        fail("bad \\u escape");
                        return std::nullopt;
                    }
                    if (cp >= 0xD800 && cp < 0xDC00 && m_end - m_p >= 6 && m_p[0] == '\\' &&
                        m_p[1] == 'u') {
                        m_p += 2;
                        unsigned low = 0;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                            fail("bad surrogate pair");
                            return std::nullopt;
                        }
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    const char32_t ch = cp;
                    utf8.append(QString::fromUcs4(&ch, 1).toUtf8());
                    break;
                }
                default:
                    fail("bad escape");
                    return std::nullopt;
            }
        }
        return QString::fromUtf8(utf8);
    }

    std::optional<Json> parseArray(int depth) {
        ++m_p;
        Json::Array items;
        skipSpace();
        // The empty array needs its own exit, because the loop demands a value on each round. That
        // is also why [1,] fails: after the comma parseValue() meets the bracket.
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return Json(std::move(items));
        }
        while (true) {
            skipSpace();
            auto v = parseValue(depth + 1);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
            skipSpace();
            if (m_p == m_end) return fail("unterminated array");
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                return Json(std::move(items));
            }
            return fail("expected , or ]");
        }
    }

    std::optional<Json> parseObject(int depth) {
        ++m_p;
        Json::Object members;
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return Json(std::move(members));
        }
        while (true) {
            skipSpace();
            if (m_p == m_end || *m_p != '"') return fail("expected a key");
            auto key = parseString();
            if (!key) return std::nullopt;
            skipSpace();
            if (m_p == m_end || *m_p != ':') return fail("expected :");
            ++m_p;
            skipSpace();
            auto v = parseValue(depth + 1);
            if (!v) return std::nullopt;
            // Appends without looking for an equal key, so duplicates survive in the order read
            // and dump() writes them all.
            members.emplace_back(std::move(*key), std::move(*v));
            skipSpace();
            if (m_p == m_end) return fail("unterminated object");
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                return Json(std::move(members));
            }
            return fail("expected , or }");
        }
    }
};

}  // namespace

// The result owns copies of its texts, so text may go away afterwards. On success *error is left
// untouched.
std::optional<Json> Json::parse(const QByteArray& text, QString* error) {
    Parser p(text);
    return p.parseDocument(error);
}

}  // namespace sandbox

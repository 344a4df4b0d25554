/*
 * Turns JSON text into JsonValue trees, writes the trees back as compact text and converts them to
 * and from QVariant. Reading goes through Parser, a recursive-descent reader used for one
 * document: value() looks at the first byte and hands over to object(), array(), string() or
 * number(), which move the one cursor p_ forward. A failure records its message in error_ and
 * travels up as an empty optional. Writing walks the tree in serializeTo(), which appends to one
 * shared buffer. The number form survives both ways: 5 stays an Integer and 5.0 a Double.
 */
#include "Json.h"

#include <QHash>
#include <QVariantList>
#include <QVariantMap>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace zeltra {

JsonObject::JsonObject(std::initializer_list<Member> members) : members_(members) {}

// Tries the hinted position first and then scans from the front, so a wrong or out-of-range hint
// costs time but still finds the key. The pointer leads into members_ and dangles once insert() or
// append() makes the vector grow.
const JsonValue* JsonObject::find(const QString& key, std::size_t hint) const {
    if (hint < members_.size() && members_[hint].first == key) return &members_[hint].second;
    for (const auto& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

void JsonObject::insert(const QString& key, JsonValue value) {
    for (auto& m : members_)
        if (m.first == key) {
            m.second = std::move(value);
            return;
        }
    members_.emplace_back(key, std::move(value));
}

// If the key is already there, both members stay: size() and the serialized text include both,
// while find() without a hint returns the earlier one.
void JsonObject::append(QString key, JsonValue value) {
    members_.emplace_back(std::move(key), std::move(value));
}

// Compares the member vectors pairwise, so order counts: {"a":1,"b":2} and {"b":2,"a":1} are not
// equal.
bool JsonObject::operator==(const JsonObject& o) const {
    return members_ == o.members_;
}

// The shared_ptr<const void> keeps the deleter of the real type, so the payload is destroyed
// correctly. type_ must name that same type, because str(), arr() and obj() cast back without
// checking. Copies of a value share one payload, which is why it is const.
JsonValue::JsonValue(QString s)
    : type_(String), shared_(std::make_shared<const QString>(std::move(s))) {}
JsonValue::JsonValue(const char* s) : JsonValue(QString::fromUtf8(s)) {}
JsonValue::JsonValue(JsonArray a)
    : type_(Array), shared_(std::make_shared<const JsonArray>(std::move(a))) {}
JsonValue::JsonValue(JsonObject o)
    : type_(Object), shared_(std::make_shared<const JsonObject>(std::move(o))) {}

QString JsonValue::toString() const {
    return type_ == String ? str() : QString();
}

// Another type yields a static empty array, so the returned reference is valid in either case.
// Callers that must tell a wrong type from an empty array have to check isArray() first.
const JsonArray& JsonValue::toArray() const {
    static const JsonArray empty;
    return type_ == Array ? arr() : empty;
}

const JsonObject& JsonValue::toObject() const {
    static const JsonObject empty;
    return type_ == Object ? obj() : empty;
}

QString JsonValue::typeName(Type t) {
    switch (t) {
        case Null:
            return QStringLiteral("null");
        case Bool:
            return QStringLiteral("boolean");
        case Integer:
            return QStringLiteral("integer");
        case Double:
            return QStringLiteral("floating-point number");
        case String:
            return QStringLiteral("text");
        case Array:
            return QStringLiteral("array");
        case Object:
            return QStringLiteral("object");
    }
    return {};
}

// The types must match before the contents are compared, so Integer 5 and Double 5.0 are unequal
// although they are the same number. Doubles follow the usual floating-point rule: a NaN is not
// equal even to itself.
bool JsonValue::operator==(const JsonValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Null:
            return true;
        case Bool:
        case Integer:
            return int_ == o.int_;
        case Double:
            return double_ == o.double_;
        case String:
            return str() == o.str();
        case Array:
            return arr() == o.arr();
        case Object:
            return obj() == o.obj();
    }
    return false;
}

namespace {

// Works on the UTF-8 bytes: quotes, backslashes and control characters are escaped, and the bytes
// of non-ASCII characters pass through unchanged.
void writeString(QByteArray& out, const QString& s) {
    out += '"';
    const QByteArray utf8 = s.toUtf8();
    for (char c : utf8) {
        // Bytes of multi-byte characters are 0x80 and above and would be negative where char is
        // signed; unsigned, they are not mistaken for control characters below 0x20.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void writeDouble(QByteArray& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";  // JSON has no NaN or infinity
        return;
    }
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so the buffer cannot run out.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    out.append(text.data(), static_cast<qsizetype>(text.size()));
    // 3.0 comes out as "3" and would be read back as an Integer; the suffix makes it "3.0". A text
    // such as "1e+30" already has an exponent and is left alone.
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

class Parser {
public:
    explicit Parser(QByteArrayView text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<JsonValue> document(QString* error) {
        skipSpace();
        auto v = value(0);
        if (v) {
            skipSpace();
            // A complete value followed by anything but white space is an error: in "1 2" the
            // value 1 is read and then thrown away.
            if (p_ != end_) v = fail("unexpected text after the JSON value");
        }
        if (!v && error) *error = error_;
        return v;
    }

    // A document that must be an array, each element handed on as read.
    bool elements(const std::function<void(JsonValue&&)>& each, QString* error) {
        const bool ok = readElements(each);
        if (!ok && error) *error = error_;
        return ok;
    }

private:
    // Bounds the recursion of value(), array() and object(), so deeply nested text gives an error
    // instead of exhausting the stack. The outermost value has depth 0, so a number inside 512
    // arrays is still read and one inside 513 is not.
    static constexpr int kMaxDepth = 512;

    bool readElements(const std::function<void(JsonValue&&)>& each) {
        skipSpace();
        if (p_ == end_ || *p_ != '[') return failed("expected an array");
        ++p_;
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
        } else {
            while (true) {
                skipSpace();
                // Elements start at depth 1, as they would inside array(), so both ways of reading
                // accept the same nesting.
                auto v = value(1);
                if (!v) return false;
                // The element is handed on before the rest of the text has been checked. When the
                // result is false, `each` may therefore already have received the elements before
                // the error.
                each(std::move(*v));
                skipSpace();
                if (p_ == end_) return failed("unterminated array");
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ == ']') {
                    ++p_;
                    break;
                }
                return failed("expected , or ] in array");
            }
        }
        skipSpace();
        return p_ == end_ || failed("unexpected text after the JSON value");
    }

    std::optional<JsonValue> fail(const char* what) {
        // The first message wins, since it is made nearest to the cause; the callers further up
        // only pass the empty optional on. The offset counts bytes, not characters.
        if (error_.isEmpty())
            error_ = QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(what)).arg(offset());
        return std::nullopt;
    }
    bool failed(const char* what) {
        fail(what);
        return false;
    }
    qsizetype offset() const { return p_ - start_; }
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // Moves the cursor only on a full match. It does not look at the byte after the word: in
    // "truex" the literal is accepted and the caller then stumbles over the x.
    bool literal(const char* word) {
        const auto n = static_cast<qsizetype>(std::strlen(word));
        if (end_ - p_ < n || std::memcmp(p_, word, static_cast<std::size_t>(n)) != 0) return false;
        p_ += n;
        return true;
    }

    std::optional<JsonValue> value(int depth) {
        if (depth > kMaxDepth) return fail("JSON nested too deeply");
        if (p_ == end_) return fail("unexpected end of JSON");
        switch (*p_) {
            case '{':
                return object(depth);
            case '[':
                return array(depth);
            case '"': {
                auto s = string();
                if (!s) return std::nullopt;
                return JsonValue(std::move(*s));
            }
            case 't':
                if (literal("true")) return JsonValue(true);
                return fail("invalid literal");
            case 'f':
                if (literal("false")) return JsonValue(false);
                return fail("invalid literal");
            case 'n':
                if (literal("null")) return JsonValue();
                return fail("invalid literal");
            default:
                return number();
        }
    }

    // Scans the number by the JSON grammar first and converts afterwards, because from_chars alone
    // would also accept forms that JSON forbids, such as "inf" or "01".
    std::optional<JsonValue> number() {
        const char* begin = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_)))
            return fail("invalid value");
        // A leading zero stands alone. In "01" the number ends after the 0, and the remaining 1
        // makes the caller fail.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        bool isDouble = false;
        if (p_ != end_ && *p_ == '.') {
            isDouble = true;
            ++p_;
            if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_)))
                return fail("invalid number");
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            isDouble = true;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_)))
                return fail("invalid number");
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        if (!isDouble) {
            std::int64_t i = 0;
            // 9223372036854775807 still fits here; 9223372036854775808 is out of range and falls
            // through to the double conversion.
            auto res = std::from_chars(begin, p_, i);
            if (res.ec == std::errc() && res.ptr == p_) return JsonValue(i);
            // Too large for 64 bits: keep it as a number with a fraction.
        }
        double d = 0;
        auto res = std::from_chars(begin, p_, d);
        // A number beyond the range of a double, such as 1e400, is refused rather than turned into
        // infinity.
        if (res.ec != std::errc() || res.ptr != p_) return fail("number out of range");
        return JsonValue(d);
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads four hex digits as one UTF-16 unit: 00e9 gives 14 * 16 + 9 = 233. The cursor moves
    // only on success, so a failed call leaves it at the first digit.
    std::optional<char16_t> hex4() {
        if (end_ - p_ < 4) return std::nullopt;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexDigit(p_[i]);
            if (h < 0) return std::nullopt;
            v = v * 16 + h;
        }
        p_ += 4;
        return static_cast<char16_t>(v);
    }

    // A text without escapes (nearly all of them) is converted straight from
    // the document.
    std::optional<QString> string() {
        ++p_;  // opening quote
        const char* runStart = p_;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20)
            ++p_;
        if (p_ != end_ && *p_ == '"') {
            ++p_;
            return QString::fromUtf8(runStart, p_ - 1 - runStart);
        }
        // The fast scan stopped at an escape, a control character or the end. runStart still marks
        // the start of the text, so the loop goes on from p_ and the first flush() also copies
        // what was scanned already.
        QByteArray utf8;
        QString result;
        // Copies the plain bytes since runStart. It must run before p_ passes the closing quote or
        // a backslash, or that byte would land in the text.
        auto flush = [&] { utf8.append(runStart, p_ - runStart); };
        while (true) {
            if (p_ == end_) {
                fail("unterminated text");
                return std::nullopt;
            }
            const char c = *p_;
            if (c == '"') {
                flush();
                ++p_;
                result += QString::fromUtf8(utf8);
                return result;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in text");
                return std::nullopt;
            }
            if (c != '\\') {
                ++p_;
                continue;
            }
            flush();
            ++p_;
            if (p_ == end_) {
                fail("unterminated text");
                return std::nullopt;
            }
            const char e = *p_++;
            switch (e) {
                case '"':
                    utf8 += '"';
                    break;
                case '\\':
                    utf8 += '\\';
                    break;
                case '/':
                    utf8 += '/';
                    break;
                case 'b':
                    utf8 += '\b';
                    break;
                case 'f':
                    utf8 += '\f';
                    break;
                case 'n':
                    utf8 += '\n';
                    break;
                case 'r':
                    utf8 += '\r';
                    break;
                case 't':
                    utf8 += '\t';
                    break;
                case 'u': {
                    auto u = hex4();
                    if (!u) {
                        fail("invalid \\u escape");
                        return std::nullopt;
                    }
                    char16_t units[2] = {*u, 0};
                    int count = 1;
                    if (QChar::isHighSurrogate(*u) && end_ - p_ >= 6 && p_[0] == '\\' &&
                        p_[1] == 'u') {
                        const char* save = p_;
                        p_ += 2;
                        auto low = hex4();
                        if (low && QChar::isLowSurrogate(*low)) {
                            units[1] = *low;
                            count = 2;
                        } else {
                            // The second escape is no low surrogate or is malformed. Going back to
                            // its backslash lets the next round of the loop read it on its own and
                            // report an error if it has one.
                            p_ = save;
                        }
                    }
                    utf8 += QString(reinterpret_cast<const QChar*>(units), count).toUtf8();
                    break;
                }
                default:
                    fail("invalid escape in text");
                    return std::nullopt;
            }
            // The next plain run starts after the escape; otherwise flush() would copy the
            // escape's raw characters too.
            runStart = p_;
        }
    }

    std::optional<JsonValue> array(int depth) {
        ++p_;
        JsonArray items;
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return JsonValue(std::move(items));
        }
        while (true) {
            skipSpace();
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
            skipSpace();
            if (p_ == end_) return fail("unterminated array");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == ']') {
                ++p_;
                return JsonValue(std::move(items));
            }
            return fail("expected , or ] in array");
        }
    }

    // A repeated key keeps its first position and takes the last value. Small
    // objects are searched member by member; from kIndexFrom members on, the keys
    // are looked up in a hash, so that a wide object costs linear time, not
    // quadratic (a hostile answer of a million keys would otherwise hang).
    static constexpr std::size_t kIndexFrom = 16;

    // The keys of the records of a list repeat: each distinct plain key is
    // made once and shared, instead of a text per member.
    std::optional<QString> key() {
        const char* begin = p_ + 1;
        const char* q = begin;
        while (q != end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20) ++q;
        // Keys with an escape, keys over the length limit and broken keys go to string(). The
        // cursor has not moved yet, so string() starts again at the opening quote and reports any
        // error itself.
        if (q == end_ || *q != '"' || q - begin > kInternedKeyLength) return string();
        const std::string_view raw(begin, static_cast<std::size_t>(q - begin));
        p_ = q + 1;
        if (const auto it = keys_.find(raw); it != keys_.end()) return it->second;
        QString made = QString::fromUtf8(begin, q - begin);
        // Once the table is full, new keys are still made but no longer remembered, so a document
        // with endless different keys cannot grow it further.
        if (keys_.size() < kInternedKeys) keys_.emplace(raw, made);
        return made;
    }

    std::optional<JsonValue> object(int depth) {
        ++p_;
        std::vector<JsonObject::Member> members;
        // The records of a list have the same members: sized as the last object.
        members.reserve(lastObjectSize_);
        // Maps a key to its position in members. It stays empty until an object already has
        // kIndexFrom members and another one arrives.
        QHash<QString, std::size_t> index;
        auto put = [&](QString key, JsonValue value) {
            if (members.size() < kIndexFrom) {
                for (auto& m : members)
                    if (m.first == key) {
                        m.second = std::move(value);
                        return;
                    }
            } else {
                // Runs once per object: when the 17th member arrives, the 16 earlier keys are
                // indexed, and from then on each new key is added as it comes.
                if (index.isEmpty())
                    for (std::size_t i = 0; i < members.size(); ++i)
                        index.insert(members[i].first, i);
                if (const auto it = index.constFind(key); it != index.cend()) {
                    members[*it].second = std::move(value);
                    return;
                }
                // Must come before the emplace_back below: the size is still the position the new
                // member will get, and the key has not been moved away.
                index.insert(key, members.size());
            }
            members.emplace_back(std::move(key), std::move(value));
        };
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return JsonValue(JsonObject(std::move(members)));
        }
        auto done = [&] {
            // Capped, so that one very wide object does not make each small object after it
            // reserve as much room.
            lastObjectSize_ = std::min<std::size_t>(members.size(), kIndexFrom);
            return JsonValue(JsonObject(std::move(members)));
        };
        while (true) {
            skipSpace();
            if (p_ == end_ || *p_ != '"') return fail("expected a key in object");
            auto key = this->key();
            if (!key) return std::nullopt;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return fail("expected : in object");
            ++p_;
            skipSpace();
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            put(std::move(*key), std::move(*v));
            skipSpace();
            if (p_ == end_) return fail("unterminated object");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                return done();
            }
            return fail("expected , or } in object");
        }
    }

    static constexpr qsizetype kInternedKeyLength = 64;
    static constexpr std::size_t kInternedKeys = 1024;

    const char* p_;
    const char* end_;
    // Initialized from p_, so it has to be declared after it; it keeps the start of the text for
    // offset().
    const char* start_ = p_;
    QString error_;
    // The views point into the document text, so the text must stay in place for as long as the
    // parser is in use.
    std::unordered_map<std::string_view, QString> keys_;
    std::size_t lastObjectSize_ = 0;
};

}  // namespace

// Recurses with the same buffer, so nested values are appended in place without a temporary text
// for each level. Members are written in their stored order.
void JsonValue::serializeTo(QByteArray& out) const {
    switch (type_) {
        case Null:
            out += "null";
            break;
        case Bool:
            out += int_ ? "true" : "false";
            break;
        case Integer:
            out += QByteArray::number(static_cast<qlonglong>(int_));
            break;
        case Double:
            writeDouble(out, double_);
            break;
        case String:
            writeString(out, str());
            break;
        case Array: {
            out += '[';
            bool first = true;
            for (const auto& v : arr()) {
                if (!first) out += ',';
                first = false;
                v.serializeTo(out);
            }
            out += ']';
            break;
        }
        case Object: {
            out += '{';
            bool first = true;
            for (const auto& [k, v] : obj()) {
                if (!first) out += ',';
                first = false;
                writeString(out, k);
                out += ':';
                v.serializeTo(out);
            }
            out += '}';
            break;
        }
    }
}

QByteArray JsonValue::serialize() const {
    QByteArray out;
    serializeTo(out);
    return out;
}

// The texts in the result are copies, so the bytes passed in may be released after the call.
std::optional<JsonValue> JsonValue::parse(QByteArrayView text, QString* error) {
    return Parser(text).document(error);
}

bool JsonValue::parseElements(QByteArrayView text, const std::function<void(JsonValue&&)>& each,
                              QString* error) {
    return Parser(text).elements(each, error);
}

// A QVariantMap sorts by key, so the member order of objects is lost here, and of repeated keys
// the last value remains.
QVariant JsonValue::toVariant() const {
    switch (type_) {
        case Null:
            return QVariant::fromValue(nullptr);
        case Bool:
            return int_ != 0;
        case Integer:
            // Naming qlonglong fixes the variant's type on platforms where std::int64_t is a long.
            return QVariant::fromValue<qlonglong>(int_);
        case Double:
            return double_;
        case String:
            return str();
        case Array: {
            QVariantList list;
            for (const auto& v : arr()) list << v.toVariant();
            return list;
        }
        case Object: {
            QVariantMap map;
            for (const auto& [k, v] : obj()) map.insert(k, v.toVariant());
            return map;
        }
    }
    return {};
}

// An invalid variant and a null pointer both become Null, which brings back what toVariant() makes
// of a Null.
JsonValue JsonValue::fromVariant(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return {};
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return static_cast<std::int64_t>(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return v.toDouble();
        case QMetaType::QString:
            return v.toString();
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            JsonArray a;
            for (const auto& item : v.toList()) a.push_back(fromVariant(item));
            return a;
        }
        case QMetaType::QVariantMap: {
            JsonObject o;
            const auto map = v.toMap();
            // The keys of a map are distinct, so append() can skip the search that insert() would
            // make for each one.
            for (auto it = map.begin(); it != map.end(); ++it)
                o.append(it.key(), fromVariant(it.value()));
            return o;
        }
        default:
            // Other types, a QDate for example, are stored as the text QVariant converts them to,
            // which is empty where no such conversion exists.
            return v.toString();
    }
}

}  // namespace zeltra

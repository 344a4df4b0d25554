#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

namespace sandbox {

// A JSON value whose objects keep their key order and whose numbers keep their
// literal text, so that an answer can say 3.0 where the client demands a
// fraction and a received body can be shown exactly as the client wrote it.
class Json {
public:
    enum class Type : unsigned char { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<Json>;
    using Member = std::pair<QString, Json>;
    using Object = std::vector<Member>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : m_type(Type::Bool), m_bool(b) {}
    Json(int v) : Json(static_cast<qint64>(v)) {}
    Json(qint64 v) : m_type(Type::Number), m_text(QByteArray::number(v)) {}
    Json(const char* s) : m_type(Type::String), m_string(QString::fromUtf8(s)) {}
    Json(QString s) : m_type(Type::String), m_string(std::move(s)) {}
    Json(Array a) : m_type(Type::Array), m_array(std::move(a)) {}
    Json(Object o) : m_type(Type::Object), m_object(std::move(o)) {}

    // A floating-point number, always written with a fraction or an exponent (3.0, 0.25).
    static Json real(double v);
    // A number from its literal text, kept as it is.
    static Json numberText(QByteArray text);
    static Json array() { return Json(Array{}); }
    static Json object() { return Json(Object{}); }
    // An integer, or null when absent.
    static Json optionalInt(std::optional<qint64> v) { return v ? Json(*v) : Json(); }

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Number; }
    // A number written without fraction and exponent.
    bool isInteger() const;
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool toBool(bool fallback = false) const { return isBool() ? m_bool : fallback; }
    qint64 toInt(qint64 fallback = 0) const;
    double toDouble(double fallback = 0.0) const;
    QString toString(const QString& fallback = {}) const {
        return isString() ? m_string : fallback;
    }
    const QByteArray& numberLiteral() const { return m_text; }

    const Array& items() const { return m_array; }
    Array& items() { return m_array; }
    const Object& members() const { return m_object; }
    Object& members() { return m_object; }
    void push(Json v) { m_array.push_back(std::move(v)); }
    qsizetype size() const;

    // Object access. find() answers null when the key is absent or this is no object.
    const Json* find(QStringView key) const;
    Json* find(QStringView key);
    // Case-insensitive look-up, for bodies whose key spelling the protocol leaves open.
    const Json* findNoCase(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }
    Json value(QStringView key) const;
    // Replaces the value of an existing key in place, or appends the key.
    void set(const QString& key, Json v);
    bool remove(QStringView key);

    QByteArray dump() const;
    void dumpTo(QByteArray& out) const;

    static std::optional<Json> parse(const QByteArray& text, QString* error = nullptr);

    bool operator==(const Json& other) const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    QByteArray m_text;  // number literal
    QString m_string;
    Array m_array;
    Object m_object;
};

void appendJsonString(QByteArray& out, QStringView s);
void appendJsonReal(QByteArray& out, double v);

}  // namespace sandbox

#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zeltra {

class JsonValue;
class JsonObject;

using JsonArray = std::vector<JsonValue>;

// A JSON value that remembers whether a number was written as an integer
// (5) or with a fraction or exponent (5.0): some answers demand one form.
class JsonValue {
public:
    enum Type { Null, Bool, Integer, Double, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : type_(Bool), int_(b) {}
    JsonValue(int i) : type_(Integer), int_(i) {}
    JsonValue(std::int64_t i) : type_(Integer), int_(i) {}
    JsonValue(long long i) : type_(Integer), int_(static_cast<std::int64_t>(i)) {}
    JsonValue(double d) : type_(Double), double_(d) {}
    JsonValue(QString s);
    JsonValue(const char* s);
    JsonValue(JsonArray a);
    JsonValue(JsonObject o);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Null; }
    bool isBool() const { return type_ == Bool; }
    bool isInteger() const { return type_ == Integer; }
    bool isDouble() const { return type_ == Double; }
    bool isNumber() const { return type_ == Integer || type_ == Double; }
    bool isString() const { return type_ == String; }
    bool isArray() const { return type_ == Array; }
    bool isObject() const { return type_ == Object; }

    bool toBool() const { return type_ == Bool && int_ != 0; }
    std::int64_t toInteger() const {
        return type_ == Integer || type_ == Bool ? int_
               : type_ == Double                ? static_cast<std::int64_t>(double_)
                                                : 0;
    }
    double toDouble() const {
        return type_ == Double                       ? double_
               : type_ == Integer || type_ == Bool ? static_cast<double>(int_)
                                                    : 0.0;
    }
    QString toString() const;
    const JsonArray& toArray() const;
    const JsonObject& toObject() const;

    // "integer", "number", "text", ... for error messages.
    static QString typeName(Type t);

    // Compact JSON text; doubles always carry a fraction or exponent (3.0).
    QByteArray serialize() const;
    void serializeTo(QByteArray& out) const;

    // Parses a whole document; on failure returns nullopt and sets error.
    static std::optional<JsonValue> parse(QByteArrayView text, QString* error = nullptr);
    // Reads a document that must be an array, handing each element to `each`
    // as soon as it is read: a list of records is never held whole. Returns
    // false and sets error when the text is not JSON or not an array; what
    // `each` throws passes through.
    static bool parseElements(QByteArrayView text, const std::function<void(JsonValue&&)>& each,
                              QString* error = nullptr);

    // Conversions for maps handed to screens and tests.
    QVariant toVariant() const;
    static JsonValue fromVariant(const QVariant& v);

    bool operator==(const JsonValue& o) const;
    bool operator!=(const JsonValue& o) const { return !(*this == o); }

private:
    const QString& str() const { return *static_cast<const QString*>(shared_.get()); }
    const JsonArray& arr() const { return *static_cast<const JsonArray*>(shared_.get()); }
    const JsonObject& obj() const { return *static_cast<const JsonObject*>(shared_.get()); }

    // Kept small: an answer of 150,000 records holds well over a million values.
    Type type_ = Null;
    union {
        std::int64_t int_ = 0;
        double double_;
    };
    // The text, array or object, by type_.
    std::shared_ptr<const void> shared_;
};

// A JSON object that keeps its keys in insertion order: request bodies and
// record forms are written with their keys in a fixed order.
class JsonObject {
public:
    using Member = std::pair<QString, JsonValue>;

    JsonObject() = default;
    JsonObject(std::initializer_list<Member> members);
    // Takes members whose keys are already distinct (the reader's).
    explicit JsonObject(std::vector<Member> members) : members_(std::move(members)) {}

    // The member's value, or nullptr when the key is absent. The hint is the
    // position where the key is expected (records usually arrive in order).
    const JsonValue* find(const QString& key, std::size_t hint = 0) const;
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // Sets key, replacing an earlier value in its position or appending.
    void insert(const QString& key, JsonValue value);
    // Appends without looking for an earlier key (builders that know keys are new).
    void append(QString key, JsonValue value);

    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }
    const Member& at(std::size_t i) const { return members_[i]; }
    void reserve(std::size_t n) { members_.reserve(n); }

    bool operator==(const JsonObject& o) const;

private:
    std::vector<Member> members_;
};

}  // namespace zeltra

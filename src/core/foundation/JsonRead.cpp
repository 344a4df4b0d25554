/*
 * Reads members of a JsonObject with a type check and throws an AppError that names the record and
 * the key when something does not fit. The require functions go through required(), which refuses
 * a missing or null member; the optional ones go through optional(), which treats both as absent.
 * Either way the type is checked before the value is converted, because the conversions of
 * JsonValue return a default for a wrong type instead of failing.
 */
#include "JsonRead.h"

namespace zeltra::json {

namespace {
[[noreturn]] void wrongType(const QString& record, const QString& key, const char* expected,
                            const JsonValue& v) {
    fail(record, key,
         QStringLiteral("must be %1, found %2")
             .arg(QLatin1String(expected), JsonValue::typeName(v.type())));
}
}  // namespace

void fail(const QString& record, const QString& key, const QString& problem) {
    // The three-argument arg() fills all places in one pass, so a "%1" inside a key is not
    // replaced. A result reads: user: "age" is missing.
    throw AppError(QStringLiteral("%1: \"%2\" %3").arg(record, key, problem));
}

// Returns a reference into the object, so it must not be kept after the object is changed or
// destroyed.
const JsonValue& required(const JsonObject& o, const QString& key, const QString& record,
                          std::size_t hint) {
    const JsonValue* v = o.find(key, hint);
    if (!v) fail(record, key, QStringLiteral("is missing"));
    if (v->isNull()) fail(record, key, QStringLiteral("is null"));
    return *v;
}

const JsonValue* optional(const JsonObject& o, const QString& key, std::size_t hint) {
    const JsonValue* v = o.find(key, hint);
    return v && !v->isNull() ? v : nullptr;
}

// 5.0 is refused rather than cut to 5. So is an integer too large for 64 bits, since the parser
// stores it as a Double.
std::int64_t requireInteger(const JsonObject& o, const QString& key, const QString& record) {
    const auto& v = required(o, key, record);
    if (!v.isInteger()) wrongType(record, key, "an integer", v);
    return v.toInteger();
}

// Takes 5 as well as 5.0. Integers beyond 2^53 may be rounded by the conversion to double.
double requireNumber(const JsonObject& o, const QString& key, const QString& record) {
    const auto& v = required(o, key, record);
    if (!v.isNumber()) wrongType(record, key, "a number", v);
    return v.toDouble();
}

// Demands the written form: 5.0 and 5e0 pass, while 5 fails with "found integer".
double requireFractional(const JsonObject& o, const QString& key, const QString& record) {
    const auto& v = required(o, key, record);
    if (!v.isDouble()) wrongType(record, key, "a floating-point number", v);
    return v.toDouble();
}

QString requireString(const JsonObject& o, const QString& key, const QString& record) {
    const auto& v = required(o, key, record);
    if (!v.isString()) wrongType(record, key, "text", v);
    return v.toString();
}

bool requireBool(const JsonObject& o, const QString& key, const QString& record) {
    const auto& v = required(o, key, record);
    if (!v.isBool()) wrongType(record, key, "a boolean", v);
    return v.toBool();
}

const JsonArray& requireArray(const JsonObject& o, const QString& key, const QString& record) {
    const auto& v = required(o, key, record);
    if (!v.isArray()) wrongType(record, key, "an array", v);
    return v.toArray();
}

const JsonObject& requireObject(const JsonObject& o, const QString& key, const QString& record) {
    const auto& v = required(o, key, record);
    if (!v.isObject()) wrongType(record, key, "an object", v);
    return v.toObject();
}

// Only a missing or null member gives nullopt; one of the wrong type still throws, so bad data is
// not taken for absent data.
std::optional<std::int64_t> optionalInteger(const JsonObject& o, const QString& key,
                                            const QString& record) {
    const auto* v = optional(o, key);
    if (!v) return std::nullopt;
    if (!v->isInteger()) wrongType(record, key, "an integer", *v);
    return v->toInteger();
}

std::optional<double> optionalNumber(const JsonObject& o, const QString& key,
                                     const QString& record) {
    const auto* v = optional(o, key);
    if (!v) return std::nullopt;
    if (!v->isNumber()) wrongType(record, key, "a number", *v);
    return v->toDouble();
}

std::optional<QString> optionalString(const JsonObject& o, const QString& key,
                                      const QString& record) {
    const auto* v = optional(o, key);
    if (!v) return std::nullopt;
    if (!v->isString()) wrongType(record, key, "text", *v);
    return v->toString();
}

std::optional<bool> optionalBool(const JsonObject& o, const QString& key, const QString& record) {
    const auto* v = optional(o, key);
    if (!v) return std::nullopt;
    if (!v->isBool()) wrongType(record, key, "a boolean", *v);
    return v->toBool();
}

// nullptr means absent, which differs from a pointer to an empty array. The pointer leads into the
// object's own data and must not outlive it.
const JsonArray* optionalArray(const JsonObject& o, const QString& key, const QString& record) {
    const auto* v = optional(o, key);
    if (!v) return nullptr;
    if (!v->isArray()) wrongType(record, key, "an array", *v);
    return &v->toArray();
}

const JsonObject* optionalObject(const JsonObject& o, const QString& key, const QString& record) {
    const auto* v = optional(o, key);
    if (!v) return nullptr;
    if (!v->isObject()) wrongType(record, key, "an object", *v);
    return &v->toObject();
}

// For values that have no key of their own, such as a whole document or an array element; the
// message therefore names just the record.
const JsonObject& asObject(const JsonValue& v, const QString& record) {
    if (!v.isObject())
        throw AppError(QStringLiteral("%1: expected an object, found %2")
                           .arg(record, JsonValue::typeName(v.type())));
    return v.toObject();
}

const JsonArray& asArray(const JsonValue& v, const QString& record) {
    if (!v.isArray())
        throw AppError(QStringLiteral("%1: expected an array, found %2")
                           .arg(record, JsonValue::typeName(v.type())));
    return v.toArray();
}

}  // namespace zeltra::json

#pragma once

#include "Error.h"
#include "Json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zeltra::json {

// Strict readers of answer objects. Each failure throws AppError naming the
// record and the key, e.g. `LoginResponse: "Id" must be an integer, found text`.
[[noreturn]] void fail(const QString& record, const QString& key, const QString& problem);

// The value of a key that must be present and not null.
const JsonValue& required(const JsonObject& o, const QString& key, const QString& record,
                          std::size_t hint = 0);
// nullptr when the key is absent or null.
const JsonValue* optional(const JsonObject& o, const QString& key, std::size_t hint = 0);

std::int64_t requireInteger(const JsonObject& o, const QString& key, const QString& record);
// Any JSON number.
double requireNumber(const JsonObject& o, const QString& key, const QString& record);
// A number written with a fraction or exponent (5.0, not 5).
double requireFractional(const JsonObject& o, const QString& key, const QString& record);
QString requireString(const JsonObject& o, const QString& key, const QString& record);
bool requireBool(const JsonObject& o, const QString& key, const QString& record);
const JsonArray& requireArray(const JsonObject& o, const QString& key, const QString& record);
const JsonObject& requireObject(const JsonObject& o, const QString& key, const QString& record);

std::optional<std::int64_t> optionalInteger(const JsonObject& o, const QString& key,
                                            const QString& record);
std::optional<double> optionalNumber(const JsonObject& o, const QString& key,
                                     const QString& record);
std::optional<QString> optionalString(const JsonObject& o, const QString& key,
                                      const QString& record);
std::optional<bool> optionalBool(const JsonObject& o, const QString& key, const QString& record);
const JsonArray* optionalArray(const JsonObject& o, const QString& key, const QString& record);
const JsonObject* optionalObject(const JsonObject& o, const QString& key, const QString& record);

// The value itself must be an object (an array element, a whole answer).
const JsonObject& asObject(const JsonValue& v, const QString& record);
const JsonArray& asArray(const JsonValue& v, const QString& record);

// Reads every element of an array in order through reader(const JsonObject&).
template <class F>
auto readList(const JsonArray& array, const QString& record, F reader) {
    std::vector<decltype(reader(std::declval<const JsonObject&>()))> out;
    out.reserve(array.size());
    for (const auto& item : array) out.push_back(reader(asObject(item, record)));
    return out;
}

}  // namespace zeltra::json

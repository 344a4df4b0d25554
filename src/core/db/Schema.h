#pragma once

// Table descriptions: each record is described once, as a list of columns
// (SQL type, null rule, key, JSON rule, empty value). That one list declares
// the record's fields and drives its CREATE statement, its column map (binding
// and reading rows) and both JSON directions, so they cannot drift apart.
//
// A description is a macro taking a column macro F and calling it once per
// column, in table order:
//
//     F(Type, Name, Null, Json, Empty)
//
//   Type   Int (INTEGER, 64-bit), Flag (INTEGER 0/1, bool), Real (REAL, double),
//          Text (TEXT, QString)
//   Name   the column name, which is also the C++ field name
//   Null   Key (NOT NULL, part of the primary key), NotNull, or Null (the
//          field is a std::optional)
//   Json   Req (key must be present with a value of its kind), Opt (may be
//          missing or null: no value), Def(v) (missing or null gives v)
//   Empty  the value of a default-constructed record
//
// The JSON key is the column name with its first letter in upper case (the
// same spelling for every table but StoreCategory, whose columns are lower
// camel case).

#include "foundation/Json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace zeltra {

class Statement;

enum class ColType { Int, Flag, Real, Text };
enum class ColNull { Key, NotNull, Null };
enum class JsonRule { Required, Optional, Default };

template <ColType T>
struct ColCpp;
template <>
struct ColCpp<ColType::Int> {
    using type = std::int64_t;
};
template <>
struct ColCpp<ColType::Flag> {
    using type = bool;
};
template <>
struct ColCpp<ColType::Real> {
    using type = double;
};
template <>
struct ColCpp<ColType::Text> {
    using type = QString;
};

template <ColType T, ColNull N>
using FieldT = std::conditional_t<N == ColNull::Null, std::optional<typename ColCpp<T>::type>,
                                  typename ColCpp<T>::type>;

struct ColumnInfo {
    const char* name;
    ColType type;
    ColNull null;
    JsonRule json;
    QString jsonKey;

    const char* sqlType() const;
    bool notNull() const { return null != ColNull::Null; }
    bool primaryKey() const { return null == ColNull::Key; }
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;

    TableInfo(QString tableName, std::vector<ColumnInfo> cols);
    // The table name as a quoted identifier: `Name`.
    QString quotedName() const;
    std::vector<int> keyColumns() const;
    // CREATE TABLE IF NOT EXISTS `T` (`c` TYPE NOT NULL, ..., PRIMARY KEY (`k`, ...))
    QString createSql() const;
    // INSERT INTO `T` (`c1`, ...) VALUES (?1, ...)
    QString insertSql() const;
    // UPDATE `T` SET `c1` = ?1, ... WHERE `k` = ?i AND ... (key placeholders reuse
    // the column's own position)
    QString updateSql() const;
};

// The tables of the database file, in creation order.
const std::vector<const TableInfo*>& schemaTables();

// JSON helpers used by the generated readers and writers. `hint` is the
// column's position: objects usually arrive with their keys in field order.
namespace recjson {
struct Required {};
struct Optional {};
template <class V>
struct Default {
    V value;
};
template <class V>
Default<V> withDefault(V v) {
    return Default<V>{std::move(v)};
}

// The value of a key that must be present, not null and of the field's kind.
void take(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
          std::int64_t& out);
void take(const JsonObject& o, const char* rec, const QString& key, std::size_t hint, bool& out);
void take(const JsonObject& o, const char* rec, const QString& key, std::size_t hint, double& out);
void take(const JsonObject& o, const char* rec, const QString& key, std::size_t hint, QString& out);
// Same, for a key that may be missing or null: returns false then.
bool takeIfPresent(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                   std::int64_t& out);
bool takeIfPresent(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                   bool& out);
bool takeIfPresent(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                   double& out);
bool takeIfPresent(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                   QString& out);

template <class T>
void read(const JsonObject& o, const char* rec, const QString& key, std::size_t hint, T& out,
          Required) {
    take(o, rec, key, hint, out);
}
template <class T>
void read(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
          std::optional<T>& out, Required) {
    T v{};
    take(o, rec, key, hint, v);
    out = std::move(v);
}
template <class T>
void read(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
          std::optional<T>& out, Optional) {
    T v{};
    if (takeIfPresent(o, rec, key, hint, v))
        out = std::move(v);
    else
        out.reset();
}
template <class T, class V>
void read(const JsonObject& o, const char* rec, const QString& key, std::size_t hint, T& out,
          Default<V> d) {
    if (!takeIfPresent(o, rec, key, hint, out)) out = T(d.value);
}
template <class T, class V>
void read(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
          std::optional<T>& out, Default<V> d) {
    T v{};
    if (takeIfPresent(o, rec, key, hint, v))
        out = std::move(v);
    else
        out = T(d.value);
}

inline JsonValue value(std::int64_t v) {
    return JsonValue(v);
}
inline JsonValue value(bool v) {
    return JsonValue(v);
}
inline JsonValue value(double v) {
    return JsonValue(v);
}
inline JsonValue value(const QString& v) {
    return JsonValue(v);
}
template <class T>
JsonValue value(const std::optional<T>& v) {
    return v ? value(*v) : JsonValue();
}
}  // namespace recjson

}  // namespace zeltra

// ---- macros that turn a description into a record ----

#define ZELTRA_DB_MEMBER(T, N, K, J, E) \
    ::zeltra::FieldT<::zeltra::ColType::T, ::zeltra::ColNull::K> N = E;
#define ZELTRA_DB_COUNT(T, N, K, J, E) +1

// Inside a struct: the fields, the description and the row functions.
#define ZELTRA_RECORD(Rec)                                                     \
    ZELTRA_COLUMNS_##Rec(ZELTRA_DB_MEMBER) static constexpr int kColumnCount = \
        0 ZELTRA_COLUMNS_##Rec(ZELTRA_DB_COUNT);                               \
    static constexpr const char* kRecordName = #Rec;                           \
    static const ::zeltra::TableInfo& table();                                 \
    /* Binds every column, in order, to ?first.. of the statement. */          \
    void bindTo(::zeltra::Statement& s, int first = 1) const;                  \
    /* A record from the current row (columns in table order). */              \
    static Rec readFrom(const ::zeltra::Statement& s);                         \
    bool operator==(const Rec&) const = default;

// Inside a struct: the JSON form.
#define ZELTRA_RECORD_JSON(Rec)                                            \
    /* Throws AppError naming the record and the key when a key fails. */  \
    static Rec fromJson(const ::zeltra::JsonObject& o);                    \
    /* Every key in field order; null for no value, booleans for flags. */ \
    ::zeltra::JsonObject toJson() const;

#define ZELTRA_DB_JSON_RULE_Req ::zeltra::JsonRule::Required
#define ZELTRA_DB_JSON_RULE_Opt ::zeltra::JsonRule::Optional
#define ZELTRA_DB_JSON_RULE_Def(x) ::zeltra::JsonRule::Default
#define ZELTRA_DB_JSON_ARG_Req \
    ::zeltra::recjson::Required {}
#define ZELTRA_DB_JSON_ARG_Opt \
    ::zeltra::recjson::Optional {}
#define ZELTRA_DB_JSON_ARG_Def(x) ::zeltra::recjson::withDefault(x)

#define ZELTRA_DB_INFO(T, N, K, J, E) \
    ::zeltra::ColumnInfo{             \
        #N, ::zeltra::ColType::T, ::zeltra::ColNull::K, ZELTRA_DB_JSON_RULE_##J, {}},
#define ZELTRA_DB_BIND(T, N, K, J, E) s.bind(i++, N);
#define ZELTRA_DB_READ(T, N, K, J, E) s.read(i++, r.N);
#define ZELTRA_DB_FROM_JSON(T, N, K, J, E)                                                    \
    ::zeltra::recjson::read(o, kRecordName, cols[i].jsonKey, i, r.N, ZELTRA_DB_JSON_ARG_##J); \
    ++i;
#define ZELTRA_DB_TO_JSON(T, N, K, J, E) o.append(cols[i++].jsonKey, ::zeltra::recjson::value(N));

// In a .cpp: the description and row functions of a record kept in table TableName.
#define ZELTRA_DEFINE_RECORD(Rec, TableName)                                        \
    const ::zeltra::TableInfo& Rec::table() {                                       \
        static const ::zeltra::TableInfo t(QStringLiteral(TableName),               \
                                           {ZELTRA_COLUMNS_##Rec(ZELTRA_DB_INFO)}); \
        return t;                                                                   \
    }                                                                               \
    void Rec::bindTo(::zeltra::Statement& s, int i)                                 \
        const {ZELTRA_COLUMNS_##Rec(ZELTRA_DB_BIND)} Rec                            \
        Rec::readFrom(const ::zeltra::Statement& s) {                               \
        Rec r;                                                                      \
        int i = 0;                                                                  \
        ZELTRA_COLUMNS_##Rec(ZELTRA_DB_READ) return r;                              \
    }

// In a .cpp: the JSON reader and writer of a record.
#define ZELTRA_DEFINE_RECORD_JSON(Rec)                      \
    Rec Rec::fromJson(const ::zeltra::JsonObject& o) {      \
        const auto& cols = table().columns;                 \
        Rec r;                                              \
        std::size_t i = 0;                                  \
        ZELTRA_COLUMNS_##Rec(ZELTRA_DB_FROM_JSON) return r; \
    }                                                       \
    ::zeltra::JsonObject Rec::toJson() const {              \
        const auto& cols = table().columns;                 \
        ::zeltra::JsonObject o;                             \
        o.reserve(cols.size());                             \
        std::size_t i = 0;                                  \
        ZELTRA_COLUMNS_##Rec(ZELTRA_DB_TO_JSON) return o;   \
    }

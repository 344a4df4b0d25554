/*
 * Builds the SQL text for a table from its column list and reads single JSON values into record
 * fields. The TableInfo constructor completes the list with JSON keys; the three SQL builders then
 * walk it in table order, so parameter ?n stands for column n counted from 1, the order in which a
 * record binds itself. On the JSON side each take or takeIfPresent overload passes to one
 * template, which finds the key, decides about missing and null, and hands the value to the
 * convert overload for the field's C++ type. Failures leave through json::fail with the record and
 * key.
 */
#include "db/Schema.h"

#include "foundation/JsonRead.h"

#include <QStringList>

namespace zeltra {

// Flag shares INTEGER with Int, so the file itself does not tell a boolean from a number; only the
// column description does.
const char* ColumnInfo::sqlType() const {
    switch (type) {
        case ColType::Int:
        case ColType::Flag:
            return "INTEGER";
        case ColType::Real:
            return "REAL";
        case ColType::Text:
            return "TEXT";
    }
    // The switch covers all four ColType values, so only a value outside the enum gets here.
    return "";
}

namespace {
// The name goes between the backticks unescaped, so it must not hold a backtick itself.
QString quoted(const QString& name) {
    return QLatin1Char('`') + name + QLatin1Char('`');
}
QString quoted(const char* name) {
    return quoted(QString::fromLatin1(name));
}
}  // namespace

// Whatever jsonKey the caller passed is overwritten: a column `storeId` gets the key `StoreId`,
// and `StoreId` stays as it is. Names must not be empty, since the first character is written to.
TableInfo::TableInfo(QString tableName, std::vector<ColumnInfo> cols)
    : name(std::move(tableName)), columns(std::move(cols)) {
    for (auto& c : columns) {
        QString key = QString::fromLatin1(c.name);
        key[0] = key[0].toUpper();
        c.jsonKey = key;
    }
}

QString TableInfo::quotedName() const {
    return quoted(name);
}

// Positions count from 0 and follow table order, which is also the order of the columns in a
// composite primary key.
std::vector<int> TableInfo::keyColumns() const {
    std::vector<int> keys;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        if (columns[i].primaryKey()) keys.push_back(i);
    return keys;
}

// The key is a table constraint, so one form serves single and composite keys. A description needs
// at least one Key column, as SQLite rejects an empty PRIMARY KEY ().
QString TableInfo::createSql() const {
    QStringList cols;
    for (const auto& c : columns) {
        QString def = quoted(c.name) + QLatin1Char(' ') + QLatin1String(c.sqlType());
        if (c.notNull()) def += QLatin1String(" NOT NULL");
        cols << def;
    }
    QStringList keys;
    for (int k : keyColumns()) keys << quoted(columns[k].name);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (%3))")
        .arg(quotedName(), cols.join(QLatin1String(", ")), keys.join(QLatin1String(", ")));
}

// Parameters count from ?1 while columns count from 0, hence the i + 1.
QString TableInfo::insertSql() const {
    QStringList cols, params;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        cols << quoted(columns[i].name);
        params << QStringLiteral("?%1").arg(i + 1);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quotedName(), cols.join(QLatin1String(", ")), params.join(QLatin1String(", ")));
}

// Key columns are in SET too, where they are given the value they already have. That keeps the
// numbering equal to insertSql, so one binding serves both: with columns a (key) and b it reads
// SET a = ?1, b = ?2 WHERE a = ?1. A key therefore cannot be changed this way.
QString TableInfo::updateSql() const {
    QStringList sets, where;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(quoted(columns[i].name)).arg(i + 1);
    for (int k : keyColumns())
        where << QStringLiteral("%1 = ?%2").arg(quoted(columns[k].name)).arg(k + 1);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(quotedName(), sets.join(QLatin1String(", ")), where.join(QLatin1String(" AND ")));
}

// ---- JSON ----

namespace recjson {

namespace {
// Missing and null come out alike here, as the Opt and Def rules want; takeImpl does its own
// lookup to tell them apart.
const JsonValue* present(const JsonObject& o, const QString& key, std::size_t hint) {
    const JsonValue* v = o.find(key, hint);
    return v && !v->isNull() ? v : nullptr;
}

[[noreturn]] void wrong(const char* rec, const QString& key, const char* expected,
                        const JsonValue& v) {
    json::fail(QLatin1String(rec), key,
               QStringLiteral("must be %1, found %2")
                   .arg(QLatin1String(expected), JsonValue::typeName(v.type())));
}

// The converters are strict: a value of another kind fails instead of being coerced, and `out` is
// written only after the check.
void convert(const JsonValue& v, const char* rec, const QString& key, std::int64_t& out) {
    if (!v.isInteger()) wrong(rec, key, "an integer", v);
    out = v.toInteger();
}
void convert(const JsonValue& v, const char* rec, const QString& key, bool& out) {
    if (!v.isBool()) wrong(rec, key, "a boolean", v);
    out = v.toBool();
}
void convert(const JsonValue& v, const char* rec, const QString& key, double& out) {
    if (!v.isNumber()) wrong(rec, key, "a number", v);
    out = v.toDouble();
}
void convert(const JsonValue& v, const char* rec, const QString& key, QString& out) {
    if (!v.isString()) wrong(rec, key, "text", v);
    out = v.toString();
}

// Missing and null are reported separately, and both are ruled out before the value is
// dereferenced.
template <class T>
void takeImpl(const JsonObject& o, const char* rec, const QString& key, std::size_t hint, T& out) {
    const JsonValue* v = o.find(key, hint);
    if (!v) json::fail(QLatin1String(rec), key, QStringLiteral("is missing"));
    if (v->isNull()) json::fail(QLatin1String(rec), key, QStringLiteral("is null"));
    convert(*v, rec, key, out);
}
// False leaves `out` untouched, and the caller then applies its default. A present value of the
// wrong kind still fails; it never falls back to the default.
template <class T>
bool takeIfPresentImpl(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                       T& out) {
    const JsonValue* v = present(o, key, hint);
    if (!v) return false;
    convert(*v, rec, key, out);
    return true;
}
}  // namespace

void take(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
          std::int64_t& out) {
    takeImpl(o, rec, key, hint, out);
}
void take(const JsonObject& o, const char* rec, const QString& key, std::size_t hint, bool& out) {
    takeImpl(o, rec, key, hint, out);
}
void take(const JsonObject& o, const char* rec, const QString& key, std::size_t hint, double& out) {
    takeImpl(o, rec, key, hint, out);
}
void take(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
          QString& out) {
    takeImpl(o, rec, key, hint, out);
}
bool takeIfPresent(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                   std::int64_t& out) {
    return takeIfPresentImpl(o, rec, key, hint, out);
}
bool takeIfPresent(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                   bool& out) {
    return takeIfPresentImpl(o, rec, key, hint, out);
}
bool takeIfPresent(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                   double& out) {
    return takeIfPresentImpl(o, rec, key, hint, out);
}
bool takeIfPresent(const JsonObject& o, const char* rec, const QString& key, std::size_t hint,
                   QString& out) {
    return takeIfPresentImpl(o, rec, key, hint, out);
}

}  // namespace recjson

}  // namespace zeltra

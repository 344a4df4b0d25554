#pragma once

// The generic part of a data-access object: one table's records written and
// read through prepared statements kept per DAO, positional parameters ?1..?n.
// All operations are synchronous and throw AppError (DatabaseError for
// SQLite's failures).

#include "db/Records.h"
#include "db/Sqlite.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zeltra {

// How a record is kept in its row. The User row keeps Password, Token and
// DeviceToken protected; every other record is kept as it is.
template <class R>
struct StoredForm {
    static const R& write(const R& r, R& /*scratch*/) { return r; }
    static void read(R& /*r*/) {}
};
template <>
struct StoredForm<User> {
    static const User& write(const User& r, User& scratch);
    static void read(User& r);
};

// The rule of a batch write.
enum class SaveRule {
    InsertElseUpdate,  // insert; when that fails, update the row with the same key
    InsertOnly,        // insert; a failure skips the record
};

struct RowError {
    std::size_t index;  // position of the record in the batch
    QString message;
};

struct BatchResult {
    std::size_t inserted = 0;
    std::size_t updated = 0;
    std::vector<RowError> errors;  // the records skipped, in batch order
    std::size_t saved() const { return inserted + updated; }
};

class StatementCache {
public:
    explicit StatementCache(Connection& c) : c_(c) {}
    Connection& connection() const { return c_; }
    // The prepared statement for this text, prepared on first use.
    Statement& get(const QString& sql);

private:
    Connection& c_;
    std::unordered_map<QString, std::unique_ptr<Statement>> statements_;
};

namespace detail {
[[noreturn]] void failTwoRows(const QString& sql);
// A query must give the record's columns, in table order.
void checkColumns(const Statement& s, int expected);
// "?1,?2,...,?n" (long lists: "?,?,...,?", bound the same way)
QString placeholders(int n);
// Sizes of the chunks an IN list of n values is run in: at most `limit` values
// each, the last one rounded up to a power of two (padded by repeating the
// last value) so that few distinct statements are prepared.
std::vector<std::pair<int, int>> inChunks(int n, int limit);

inline void bindAll(Statement&, int) {}
template <class A, class... Rest>
void bindAll(Statement& s, int i, const A& a, const Rest&... rest) {
    s.bind(i, a);
    bindAll(s, i + 1, rest...);
}
}  // namespace detail

template <class R>
class Dao {
public:
    explicit Dao(Connection& c) : statements_(c) {}
    virtual ~Dao() = default;
    Dao(const Dao&) = delete;
    Dao& operator=(const Dao&) = delete;

protected:
    Connection& connection() const { return statements_.connection(); }

    // Inserts the record; a row with the same key aborts the insert with an
    // error and nothing is written.
    void insert(const R& record) {
        R scratch;
        auto& s = statements_.get(R::table().insertSql());
        StoredForm<R>::write(record, scratch).bindTo(s);
        s.execute();
    }

    // Sets every column of the row with the record's key; no row, no change.
    void update(const R& record) {
        R scratch;
        auto& s = statements_.get(R::table().updateSql());
        StoredForm<R>::write(record, scratch).bindTo(s);
        s.execute();
    }

    // Saves a batch inside one transaction (or inside the caller's open one):
    // each record by the rule, a record that fails skipped and reported in the
    // result without losing the others. Throws only when the transaction
    // itself is lost (then nothing of the batch is kept).
    BatchResult saveAll(std::span<const R> records, SaveRule rule) {
        BatchResult result;
        if (records.empty()) return result;
        Transaction tx(connection());
        auto& ins = statements_.get(R::table().insertSql());
        Statement* upd =
            rule == SaveRule::InsertElseUpdate ? &statements_.get(R::table().updateSql()) : nullptr;
        R scratch;
        QString error;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const R& stored = StoredForm<R>::write(records[i], scratch);
            stored.bindTo(ins);
            if (ins.tryExecute(error)) {
                ++result.inserted;
                continue;
            }
            lostTransaction(error);
            if (upd) {
                QString updateError;
                stored.bindTo(*upd);
                if (upd->tryExecute(updateError) && connection().changes() > 0) {
                    ++result.updated;
                    continue;
                }
                lostTransaction(updateError);
                if (!updateError.isEmpty()) error = updateError;
            }
            result.errors.push_back({i, error});
        }
        tx.commit();
        return result;
    }

    // A query that gives at most one record; two rows are an error naming the
    // statement.
    template <class... A>
    std::optional<R> single(const QString& sql, const A&... args) {
        StatementUse s(statements_.get(sql));
        detail::bindAll(*s, 1, args...);
        if (!s->step()) return std::nullopt;
        detail::checkColumns(*s, R::kColumnCount);
        R r = R::readFrom(*s);
        if (s->step()) detail::failTwoRows(sql);
        StoredForm<R>::read(r);
        return r;
    }

    template <class... A>
    std::vector<R> list(const QString& sql, const A&... args) {
        std::vector<R> out;
        StatementUse s(statements_.get(sql));
        detail::bindAll(*s, 1, args...);
        collect(*s, out);
        return out;
    }

    // prefix + "?1,...,?n)" with one placeholder per value, in list order; a
    // list longer than SQLite's parameter limit runs in chunks.
    template <class V>
    std::vector<R> listIn(const QString& prefix, const std::vector<V>& input) {
        std::vector<R> out;
        const int limit = connection().parameterLimit();
        // One statement ignores repeated values; over several chunks a repeated
        // value would find its rows twice, so repeats are dropped first.
        std::vector<V> unique;
        if (static_cast<int>(input.size()) > limit) {
            std::unordered_set<V> seen;
            for (const auto& v : input)
                if (seen.insert(v).second) unique.push_back(v);
        }
        const std::vector<V>& values = unique.empty() ? input : unique;
        const int n = static_cast<int>(values.size());
        // Look-ups by key find about one row per value; the later chunks
        // append to this room instead of growing the vector.
        out.reserve(values.size());
        for (auto [first, size] : detail::inChunks(n, limit)) {
            StatementUse s(statements_.get(prefix + detail::placeholders(size) + QLatin1Char(')')));
            for (int k = 0; k < size; ++k) s->bind(k + 1, values[std::min(first + k, n - 1)]);
            collect(*s, out);
        }
        return out;
    }

    // A query read column by column: row(statement) for each row, for look-ups
    // that need a few columns of many rows rather than whole records.
    template <class Row, class... A>
    void each(const QString& sql, Row&& row, const A&... args) {
        StatementUse s(statements_.get(sql));
        detail::bindAll(*s, 1, args...);
        while (s->step()) row(std::as_const(*s));
    }

    template <class... A>
    void run(const QString& sql, const A&... args) {
        auto& s = statements_.get(sql);
        detail::bindAll(s, 1, args...);
        s.execute();
    }

private:
    void collect(Statement& s, std::vector<R>& out) {
        detail::checkColumns(s, R::kColumnCount);
        // Records are large and a catalogue has 100,000 of them: growing the
        // vector step by step costs more than reading the rows. It is sized
        // from the last run of the statement or, the first time, from the
        // table's largest rowid (an upper bound of its rows; memory reserved
        // but never written costs next to nothing).
        const std::size_t before = out.size();
        if (out.empty()) out.reserve(s.lastRowCount() ? s.lastRowCount() : rowBound());
        while (s.step()) {
            out.push_back(R::readFrom(s));
            StoredForm<R>::read(out.back());
        }
        s.setLastRowCount(out.size() - before);
    }
    std::size_t rowBound() {
        StatementUse s(
            statements_.get(QStringLiteral("SELECT max(rowid) FROM ") + R::table().quotedName()));
        std::int64_t n = 0;
        if (s->step()) s->read(0, n);
        return static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, 1 << 20));
    }
    // SQLite rolls the whole transaction back on some failures (disk full, I/O
    // error): then the batch cannot go on row by row.
    void lostTransaction(const QString& error) {
        if (!connection().inTransaction()) throw AppError(error);
    }

    StatementCache statements_;
};

}  // namespace zeltra

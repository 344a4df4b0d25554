#pragma once

// A thin layer over the SQLite C API: one connection, prepared statements with
// positional parameters (?1..?n), and transactions. Every failure throws
// DatabaseError, an AppError that also carries SQLite's result code.

#include "foundation/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zeltra {

class DatabaseError : public AppError {
public:
    DatabaseError(QString message, int code) : AppError(std::move(message)), code_(code) {}
    // SQLite's primary result code (SQLITE_CONSTRAINT, SQLITE_NOTADB, ...).
    int code() const { return code_; }

private:
    int code_;
};

class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return sql_; }
    // Rows the last full run of a query gave: a size hint for the next run.
    std::size_t lastRowCount() const { return lastRowCount_; }
    void setLastRowCount(std::size_t n) { lastRowCount_ = n; }
    int parameterCount() const;

    // Binding by position, 1-based. A plain text is never bound as NULL.
    void bind(int index, std::int64_t v);
    void bind(int index, int v) { bind(index, static_cast<std::int64_t>(v)); }
    void bind(int index, bool v) { bind(index, static_cast<std::int64_t>(v ? 1 : 0)); }
    void bind(int index, double v);
    void bind(int index, const QString& v);
    void bindNull(int index);
    // The bytes are copied; an empty value is an empty blob, not NULL.
    void bindBlob(int index, QByteArrayView v);
    template <class T>
    void bind(int index, const std::optional<T>& v) {
        if (v)
            bind(index, *v);
        else
            bindNull(index);
    }

    // Runs one step: true when a row is ready, false when done.
    bool step();
    // Runs a statement that returns no rows, then resets it.
    void execute();
    // Same, without throwing: false on failure, with the error's text.
    bool tryExecute(QString& error);
    // Back to the start, bindings cleared.
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    // Reading by position, 0-based. A NULL reads as 0, 0.0, false or "" for a
    // plain field and as no value for an optional one.
    void read(int column, std::int64_t& out) const;
    void read(int column, bool& out) const;
    void read(int column, double& out) const;
    void read(int column, QString& out) const;
    // The column's bytes (a text's UTF-8), valid until the next step or reset.
    QByteArrayView readBytes(int column) const;
    template <class T>
    void read(int column, std::optional<T>& out) const {
        if (isNull(column)) {
            out.reset();
        } else {
            T v{};
            read(column, v);
            out = std::move(v);
        }
    }

private:
    QString errorText(int rc) const;
    [[noreturn]] void fail(int rc) const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    // UTF-8 of the bound texts, one buffer per parameter, reused from bind to
    // bind so that writing a row allocates nothing.
    std::vector<QByteArray> texts_;
    std::size_t lastRowCount_ = 0;
};

// Resets a statement when the scope ends, whatever happened.
class StatementUse {
public:
    explicit StatementUse(Statement& s) : s_(s) {}
    ~StatementUse() { s_.reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    Statement* operator->() { return &s_; }
    Statement& operator*() { return s_; }

private:
    Statement& s_;
};

class Connection {
public:
    // Opens (creating when missing) the file for reading and writing.
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

    // Runs one or more statements without parameters.
    void exec(const QString& sql);
    // The first column of the first row of a query, as an integer.
    std::int64_t queryInt(const QString& sql);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    bool inTransaction() const;
    // The most parameters one statement may have.
    int parameterLimit() const;
    // Writes the WAL back into the main file (tests and tools).
    void checkpoint();

    [[noreturn]] void fail(int rc, const QString& what) const;

private:
    sqlite3* db_ = nullptr;
    QString path_;
};

// One transaction on a connection: BEGIN IMMEDIATE on construction, COMMIT on
// commit(), ROLLBACK when destroyed uncommitted. Inside an open transaction it
// joins it and does nothing itself.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& c_;
    bool owner_ = false;
    bool done_ = false;
};

}  // namespace zeltra

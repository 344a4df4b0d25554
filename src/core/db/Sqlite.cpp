/*
 * Runs SQL on a SQLite file and turns failures into DatabaseError carrying SQLite's message and
 * the statement at fault. A Statement is prepared once, then bound, stepped, read row by row and
 * reset before its next use; parameters count from 1, columns from 0. Connection owns the handle
 * that statements and transactions work through. Transaction groups writes: the outermost one
 * begins and commits, and those made inside it join it.
 */
#include "db/Sqlite.h"

#include <sqlite3.h>
#include <QStringEncoder>

namespace zeltra {

namespace {
// With a handle, the text is that of the connection's latest failed call, so it must be read
// before another call replaces it.
QString sqliteText(sqlite3* db, int rc) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}
}  // namespace

// ---- Statement ----

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql) {
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::fail(int rc) const {
    // The low byte is the primary code: an extended 2067 (unique constraint) becomes 19
    // (constraint).
    throw DatabaseError(errorText(rc), rc & 0xff);
}

int Statement::parameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

void Statement::bind(int index, std::int64_t v) {
    const int rc = sqlite3_bind_int64(stmt_, index, v);
    if (rc != SQLITE_OK) fail(rc);
}

void Statement::bind(int index, double v) {
    const int rc = sqlite3_bind_double(stmt_, index, v);
    if (rc != SQLITE_OK) fail(rc);
}

void Statement::bind(int index, const QString& v) {
    int rc;
    // Null and empty strings both bind as empty text, not as SQL NULL; bindNull is the way to
    // store NULL.
    if (v.isEmpty()) {
        rc = sqlite3_bind_text(stmt_, index, "", 0, SQLITE_STATIC);
    } else {
        // Checked before the index sizes texts_, whose slot 0 stays unused because parameters
        // start at 1.
        if (index < 1 || index > parameterCount()) fail(SQLITE_RANGE);
        if (texts_.size() <= static_cast<std::size_t>(index)) texts_.resize(index + 1);
        QByteArray& buffer = texts_[index];
        // UTF-8 needs at most 3 bytes per UTF-16 unit: "é" is 1 unit and 2 bytes, an emoji 2 units
        // and 4 bytes, within the 6 reserved.
        buffer.resize(v.size() * 3);
        QStringEncoder utf8(QStringEncoder::Utf8);
        char* end = utf8.appendToBuffer(buffer.data(), v);
        // The buffer lives until the next bind of this parameter, which comes
        // after the statement was reset.
        rc = sqlite3_bind_text(stmt_, index, buffer.constData(),
                               static_cast<int>(end - buffer.constData()), SQLITE_STATIC);
    }
    if (rc != SQLITE_OK) fail(rc);
}

void Statement::bindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) fail(rc);
}

void Statement::bindBlob(int index, QByteArrayView v) {
    // The non-null "" makes an empty view a zero-length blob; a null pointer would bind NULL.
    // SQLite copies the bytes, so the caller's buffer need not outlive the call.
    const int rc = sqlite3_bind_blob64(stmt_, index, v.isEmpty() ? "" : v.data(),
                                       sqlite3_uint64(v.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(rc);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(rc);
}

void Statement::execute() {
    StatementUse use(*this);
    while (step()) {
    }
}

bool Statement::tryExecute(QString& error) {
    int rc;
    do {
        rc = sqlite3_step(stmt_);
    } while (rc == SQLITE_ROW);
    // The message is taken before reset() touches the connection again; on success `error` is left
    // as it was.
    if (rc != SQLITE_DONE) error = errorText(rc);
    reset();
    return rc == SQLITE_DONE;
}

QString Statement::errorText(int rc) const {
    return QStringLiteral("The local database failed: %1 (in \"%2\")")
        .arg(sqliteText(db_, rc), sql_);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; clearing them makes a parameter not bound next time
    // NULL instead of the previous run's value.
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

void Statement::read(int column, std::int64_t& out) const {
    // NULL reads as 0, so callers that must tell them apart ask isNull first.
    out = sqlite3_column_int64(stmt_, column);
}

void Statement::read(int column, bool& out) const {
    // Any stored value other than 0 is true, whatever its storage class.
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_NULL:
            out = false;
            break;
        case SQLITE_INTEGER:
            out = sqlite3_column_int64(stmt_, column) != 0;
            break;
        case SQLITE_FLOAT:
            out = sqlite3_column_double(stmt_, column) != 0.0;
            break;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            // Only the exact text "0" is false here; "00" and an empty text are true.
            out = !(text && QByteArrayView(text) == "0");
        }
    }
}

void Statement::read(int column, double& out) const {
    out = sqlite3_column_double(stmt_, column);
}

// The view points into SQLite's own memory: copy it before the next step or reset. NULL and a
// zero-length blob both give an empty view.
QByteArrayView Statement::readBytes(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    return data ? QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, column))
                : QByteArrayView();
}

void Statement::read(int column, QString& out) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) {
        out = QString();
        return;
    }
    // The length is asked after the text, so it counts the UTF-8 bytes and keeps any embedded NUL.
    out = QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

// ---- Connection ----

Connection::Connection(const QString& path) : path_(path) {
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle: its message is read first, then it is
        // closed here, as a throwing constructor never reaches the destructor.
        const QString text = sqliteText(db_, rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DatabaseError(
            QStringLiteral("The local database %1 cannot be opened: %2").arg(path, text), rc);
    }
    sqlite3_extended_result_codes(db_, 0);
}

Connection::~Connection() {
    // Statements still alive keep the connection's resources until the last one is finalized.
    sqlite3_close_v2(db_);
}

void Connection::fail(int rc, const QString& what) const {
    throw DatabaseError(
        QStringLiteral("The local database failed: %1 (in \"%2\")").arg(sqliteText(db_, rc), what),
        rc & 0xff);
}

void Connection::exec(const QString& sql) {
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
}

std::int64_t Connection::queryInt(const QString& sql) {
    Statement s(db_, sql);
    std::int64_t v = 0;
    // Only the first row counts; no row, or a NULL, gives 0.
    if (s.step()) s.read(0, v);
    return v;
}

std::int64_t Connection::changes() const {
    return sqlite3_changes64(db_);
}

bool Connection::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

int Connection::parameterLimit() const {
    // A limit of -1 changes nothing and returns the current value.
    return sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

void Connection::checkpoint() {
    // Moves the write-ahead log into the database and cuts the log to zero bytes; another
    // connection in the way can make this fail as busy.
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, QStringLiteral("checkpoint"));
}

// ---- Transaction ----

Transaction::Transaction(Connection& c) : c_(c) {
    if (!c_.inTransaction()) {
        // IMMEDIATE takes the write lock now, so a competing writer is met here and not halfway
        // through the changes.
        c_.exec(QStringLiteral("BEGIN IMMEDIATE"));
        owner_ = true;
    }
}

Transaction::~Transaction() {
    if (owner_ && !done_ && c_.inTransaction()) {
        // Called directly, since exec() could throw out of a destructor.
        sqlite3_exec(c_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    if (!owner_ || done_) return;
    // SQLite may itself roll back after some errors, such as a full disk; the caller must then
    // learn that its writes are gone.
    if (!c_.inTransaction())
        throw DatabaseError(QStringLiteral("The local database rolled the changes back."), 1);
    c_.exec(QStringLiteral("COMMIT"));
    // Set only after COMMIT succeeds, so a failed one leaves the destructor to roll back.
    done_ = true;
}

}  // namespace zeltra

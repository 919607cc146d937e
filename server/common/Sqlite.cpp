// SQLite connections, statements and transactions, raising SqliteError on every failure.
#include "Sqlite.h"

namespace web {
namespace {

// With a connection at hand, the message and the extended code come from its latest error, so no
// other SQLite call may come between the failure and this one.
[[noreturn]] void fail(sqlite3* db, int code, const std::string& doing) {
    std::string message = doing + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    throw SqliteError(db ? sqlite3_extended_errcode(db) : code, message);
}

}  // namespace

// Only the first statement in the text is compiled. If this throws, the destructor does not run,
// but SQLite leaves a null statement on error, so nothing leaks.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc, "prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Indexes start at 1, as SQLite counts parameters. Returning the statement lets calls be chained.
Statement& Statement::bind(int index, std::int64_t value) {
    int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
    return *this;
}

Statement& Statement::bind(int index, double value) {
    int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may go away
    // before step().
    int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
    return *this;
}

// Returns true while there is a row to read and false when the statement has finished. Column
// values belong to the current row and must be read before the next step.
bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, rc, "step");
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const {
    // The text is fetched before its length, because fetching may convert the value to UTF-8 and
    // change the byte count. SQL NULL becomes an empty string.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

Connection::Connection(const std::string& path, int busyTimeoutMs) {
    // One connection serves one thread at a time (the pool sees to it), so SQLite's own mutex is not needed.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails; its message must be read
        // before the handle is closed.
        std::string message = "open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(rc, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // The timeout is set before the first statement, so that switching to WAL also waits for a
    // lock held by another connection.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
    } catch (...) {
        // A constructor that throws gets no destructor call, so the handle has to be closed here.
        sqlite3_close(db_);
        throw;
    }
}

Connection::~Connection() { sqlite3_close(db_); }

void Connection::exec(const std::string& sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message is copied before sqlite3_free releases SQLite's buffer; without one, the
        // generic text for the code is used.
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(sqlite3_extended_errcode(db_), "exec: " + message);
    }
}

WriteTransaction::WriteTransaction(Connection& connection) : connection_(connection) {
    // IMMEDIATE takes the write lock at the start. A transaction that reads first and writes later
    // then cannot fail halfway because another writer got in between.
    connection_.exec("BEGIN IMMEDIATE");
}

// Leaving the scope without a commit, by an early return or an exception, undoes the changes.
// Errors are caught because a destructor must not throw.
WriteTransaction::~WriteTransaction() {
    if (done_) return;
    try {
        connection_.exec("ROLLBACK");
    } catch (const SqliteError&) {
        // Nothing more to undo: SQLite already rolled the transaction back when it failed.
    }
}

void WriteTransaction::commit() {
    connection_.exec("COMMIT");
    // Reached only if COMMIT succeeded; after a failed commit the destructor still rolls back.
    done_ = true;
}

ConnectionPool::ConnectionPool(std::string path, int busyTimeoutMs)
    : path_(std::move(path)), busyTimeoutMs_(busyTimeoutMs) {}

// The lock is released before a new connection is opened, so opening a file does not hold up other
// threads. The pool grows with the number of leases held at once.
ConnectionPool::Lease ConnectionPool::acquire() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    return Lease(*this, std::make_unique<Connection>(path_, busyTimeoutMs_));
}

void ConnectionPool::giveBack(std::unique_ptr<Connection> connection) {
    // The pointer is null when the connection was moved out of the lease before; there is nothing
    // to return then.
    if (!connection) return;
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace web

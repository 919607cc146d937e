// A thin SQLite layer for the web service: connections, prepared statements, write transactions.
#pragma once

#include "StoreError.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// A failed SQLite call; unavailable() when the database stayed locked past the busy timeout.
class SqliteError : public StoreError {
public:
    SqliteError(int code, const std::string& what) : StoreError(what, isBusy(code)), code_(code) {}
    int code() const { return code_; }
    bool uniqueViolation() const { return code_ == SQLITE_CONSTRAINT_UNIQUE; }

private:
    static bool isBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

    int code_;
};

// One prepared statement; values are bound by position, starting at 1. Statements come from their
// connection's cache: when this one ends it is reset for the next use rather than compiled again.
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    // Runs to the next row: true when a row is ready to read, false when done.
    bool step();
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    friend class Connection;
    // `cached`: the statement stays with the connection; otherwise it is finalized at the end.
    Statement(sqlite3* db, sqlite3_stmt* stmt, bool* inUse);

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    bool* inUse_;  // the cache entry's flag, or null for a statement of its own
};

// One open database connection for one thread at a time: WAL journal, a busy timeout.
class Connection {
public:
    Connection(const std::string& path, int busyTimeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs statements that take no values and return no rows.
    void exec(const std::string& sql);
    // The statement for `sql`, compiled on its first use on this connection and kept; a second
    // statement of the same text while the first is still in use gets one of its own.
    Statement prepare(std::string_view sql);
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

private:
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };

    sqlite3* db_ = nullptr;
    std::map<std::string, Cached, std::less<>> statements_;
};

// BEGIN IMMEDIATE: the write lock is taken at the start, so two writers never each hold a read
// lock while waiting for the other. Rolls back unless commit() was called.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

// Connections to one database file, lent to one request at a time and reused.
class ConnectionPool {
public:
    ConnectionPool(std::string path, int busyTimeoutMs);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() { pool_.giveBack(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

    // A connection for the caller's use until the lease ends; opens a new one when none is idle.
    Lease acquire();

private:
    void giveBack(std::unique_ptr<Connection> connection);

    std::string path_;
    int busyTimeoutMs_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace web

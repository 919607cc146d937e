// A thin libpq layer for the account store: connections with statements prepared once each,
// results, the errors by SQLSTATE, and a pool of connections that drops broken ones.
#pragma once

#include "StoreError.h"

#include <libpq-fe.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// A failed libpq call: unavailable() when the server could not be reached or the connection broke.
class PostgresError : public StoreError {
public:
    PostgresError(const std::string& what, std::string sqlstate, bool connectionLost);
    const std::string& sqlstate() const { return sqlstate_; }
    // The database undid the transaction on its own (serialization failure, deadlock): run it again.
    bool retryable() const { return sqlstate_ == "40001" || sqlstate_ == "40P01"; }
    bool connectionLost() const { return connectionLost_; }

private:
    std::string sqlstate_;
    bool connectionLost_;
};

// The rows of one statement, in text form.
class PgResult {
public:
    explicit PgResult(PGresult* result) : result_(result, &PQclear) {}
    int rows() const { return PQntuples(result_.get()); }
    int affected() const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    double real(int row, int column) const;

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

// One connection for one thread at a time.
class PgConnection {
public:
    // Connects to `url`; throws PostgresError (unavailable) when the server cannot be reached.
    explicit PgConnection(const std::string& url);
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Statements without values, several at once allowed (the schema, BEGIN, COMMIT).
    void exec(const std::string& sql);
    // The statement for `sql` with the values bound to $1, $2, ...: prepared on its first use on
    // this connection and kept. Values are never put into the SQL text.
    PgResult query(std::string_view sql, const std::vector<std::string>& values = {});
    // The connection failed and must not be used again.
    bool broken() const { return PQstatus(conn_.get()) != CONNECTION_OK; }

private:
    [[noreturn]] void fail(PGresult* result, const std::string& doing);

    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_;
    std::map<std::string, std::string, std::less<>> prepared_;  // SQL -> statement name
};

// Connections to one database, lent to one request at a time; a broken one is dropped on its
// return, so the next request connects afresh.
class PgPool {
public:
    explicit PgPool(std::string url) : url_(std::move(url)) {}

    class Lease {
    public:
        Lease(PgPool& pool, std::unique_ptr<PgConnection> connection, bool reused)
            : pool_(pool), connection_(std::move(connection)), reused_(reused) {}
        ~Lease() { pool_.giveBack(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PgConnection& operator*() { return *connection_; }
        PgConnection* operator->() { return connection_.get(); }
        // The connection waited in the pool: the server may have dropped it since.
        bool reused() const { return reused_; }

    private:
        PgPool& pool_;
        std::unique_ptr<PgConnection> connection_;
        bool reused_;
    };

    Lease acquire();
    // Drops every idle connection (they all went with the server the one that failed went with).
    void dropIdle();

private:
    void giveBack(std::unique_ptr<PgConnection> connection);

    std::string url_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
};

}  // namespace web

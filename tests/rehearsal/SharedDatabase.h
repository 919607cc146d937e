// The one database several server processes share in a rehearsal: how each program is pointed at
// it, and a probe that reads and sets rows directly, as an operator's console would.
#pragma once

#include "PostgresServer.h"
#include "TempDir.h"

#include "Sqlite.h"

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rehearsal {

class SharedDatabase {
public:
    virtual ~SharedDatabase() = default;
    // What to add to a server's command line and environment so it uses this database.
    virtual std::vector<std::string> serverArguments() const = 0;
    virtual std::vector<std::string> serverEnvironment() const = 0;
    // The first column of the first row `sql` returns (0 when none).
    virtual std::int64_t number(const std::string& sql) = 0;
    // Runs `sql`, which returns no rows.
    virtual void exec(const std::string& sql) = 0;
};

// One SQLite file on this machine: several processes share it through its locks.
class SqliteDatabase : public SharedDatabase {
public:
    explicit SqliteDatabase(const kelo_test::TempDir& dir) : path_(dir.file("kelo-web.sqlite3")) {}

    std::vector<std::string> serverArguments() const override { return {"--db", path_}; }
    std::vector<std::string> serverEnvironment() const override { return {}; }
    std::int64_t number(const std::string& sql) override {
        web::Statement st = connection().prepare(sql);
        return st.step() ? st.integer(0) : 0;
    }
    void exec(const std::string& sql) override { connection().exec(sql); }

private:
    web::Connection& connection() {
        if (!db_) db_ = std::make_unique<web::Connection>(path_, 5000);
        return *db_;
    }

    std::string path_;
    std::unique_ptr<web::Connection> db_;
};

// A database of its own on the test process's PostgreSQL server, named to the programs by its URL
// through the environment, as `db.url` of kelo.conf may be overridden.
class PostgresDatabase : public SharedDatabase {
public:
    explicit PostgresDatabase(std::string url) : url_(std::move(url)) {}
    ~PostgresDatabase() override {
        if (conn_) PQfinish(conn_);
    }

    std::vector<std::string> serverArguments() const override { return {}; }
    std::vector<std::string> serverEnvironment() const override { return {"KELO_DB_URL=" + url_}; }
    // The password of the URL (postgresql://user:password@host...), which no log may show.
    std::string password() const {
        std::size_t start = url_.find(':', url_.find("://") + 3) + 1, end = url_.find('@');
        return url_.substr(start, end - start);
    }
    std::int64_t number(const std::string& sql) override {
        PGresult* r = run(sql, PGRES_TUPLES_OK);
        std::int64_t n = PQntuples(r) > 0 ? std::stoll(PQgetvalue(r, 0, 0)) : 0;
        PQclear(r);
        return n;
    }
    void exec(const std::string& sql) override { PQclear(run(sql, PGRES_COMMAND_OK)); }

private:
    // Connects on first use and again after a restart of the server broke the connection.
    PGresult* run(const std::string& sql, ExecStatusType expected) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            if (conn_) PQfinish(conn_);
            conn_ = PQconnectdb(url_.c_str());
        }
        PGresult* r = PQexec(conn_, sql.c_str());
        if (PQresultStatus(r) != expected) {
            std::string why = PQerrorMessage(conn_);
            PQclear(r);
            throw std::runtime_error(sql + ": " + why);
        }
        return r;
    }

    std::string url_;
    PGconn* conn_ = nullptr;
};

}  // namespace rehearsal

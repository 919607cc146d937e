// The account database of one test, on either backend: a fresh SQLite file, or a fresh database on
// the test process's own PostgreSQL server. The same store tests run on both.
#pragma once

#include "AccountBackend.h"
#include "PostgresServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>

namespace storetest {

enum class Backend { Sqlite, Postgres };

inline const auto kBackends = ::testing::Values(Backend::Sqlite, Backend::Postgres);
inline const char* nameOf(Backend backend) { return backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"; }
inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) { return nameOf(info.param); }
inline void PrintTo(Backend backend, std::ostream* out) { *out << nameOf(backend); }

class TestDatabase {
public:
    explicit TestDatabase(Backend backend) : backend_(backend) {
        if (backend_ == Backend::Sqlite) {
            path_ = dir_.file("accounts.sqlite3");
            return;
        }
        if (kelo_test::PostgresServer::skipRequested()) return;
        auto& server = kelo_test::PostgresServer::shared();
        if (server.running()) url_ = server.createDatabase();
        if (url_.empty()) problem_ = server.error();
    }

    // A PostgreSQL database was asked for, and the developer asked to skip those.
    bool skipped() const { return backend_ == Backend::Postgres && kelo_test::PostgresServer::skipRequested(); }
    bool ready() const { return backend_ == Backend::Sqlite || !url_.empty(); }
    const std::string& problem() const { return problem_; }
    Backend backend() const { return backend_; }
    const std::string& url() const { return url_; }
    const std::string& path() const { return path_; }

    // A backend with connections of its own, as another server process would have.
    std::shared_ptr<web::AccountBackend> open() const {
        return backend_ == Backend::Sqlite ? web::openSqliteBackend(path_) : web::openPostgresBackend(url_);
    }

    // Runs one statement as an operator would (to reach states like level 49); false when it fails.
    bool exec(const std::string& sql) const { return query(sql, nullptr); }
    // The first column of the first row of `sql` as a number.
    long long number(const std::string& sql) const {
        std::string out;
        EXPECT_TRUE(query(sql, &out)) << sql;
        return std::atoll(out.c_str());
    }

private:
    bool query(const std::string& sql, std::string* first) const {
        if (backend_ == Backend::Sqlite) {
            sqlite3* db = nullptr;
            sqlite3_open(path_.c_str(), &db);
            sqlite3_busy_timeout(db, 5000);
            sqlite3_stmt* st = nullptr;
            bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
            int rc = ok ? sqlite3_step(st) : SQLITE_ERROR;
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
            if (ok && first && rc == SQLITE_ROW) first->assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            sqlite3_close(db);
            return ok;
        }
        PGconn* conn = PQconnectdb(url_.c_str());
        PGresult* r = PQexec(conn, sql.c_str());
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (ok && first && PQntuples(r) > 0) first->assign(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(conn);
        return ok;
    }

    Backend backend_;
    kelo_test::TempDir dir_;
    std::string path_, url_, problem_;
};

// In a fixture's SetUp: skips the test when asked to, fails it when its database cannot be had.
#define KELO_OPEN_TEST_DATABASE(database)                                                            \
    do {                                                                                              \
        if ((database).skipped()) GTEST_SKIP() << kelo_test::PostgresServer::skipMessage();           \
        ASSERT_TRUE((database).ready()) << "no test database: " << (database).problem();              \
    } while (0)

}  // namespace storetest

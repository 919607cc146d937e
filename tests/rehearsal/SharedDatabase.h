// The one database several server processes share in a rehearsal: how each program is pointed at
// it, and a probe that reads and sets rows directly, as an operator's console would.
#pragma once

#include "TempDir.h"

#include "Sqlite.h"

#include <cstdint>
#include <memory>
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

}  // namespace rehearsal

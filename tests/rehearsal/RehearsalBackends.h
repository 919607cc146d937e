// The databases a rehearsal runs on: one SQLite file shared on one machine, and PostgreSQL.
#pragma once

#include "SharedDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rehearsal {

enum class Backend { Sqlite, Postgres };

inline std::vector<Backend> rehearsalBackends() { return {Backend::Sqlite, Backend::Postgres}; }

inline const char* backendText(Backend b) { return b == Backend::Sqlite ? "Sqlite" : "Postgres"; }
inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) { return backendText(info.param); }
// How gtest prints the parameter of a failed case.
inline void PrintTo(Backend b, std::ostream* out) { *out << backendText(b); }

// A fresh shared database of `backend`; null, with the reason in `problem`, when it could not be
// had. PostgreSQL is skipped only when a developer asked for it (the test command never does).
inline std::unique_ptr<SharedDatabase> openDatabase(Backend backend, const kelo_test::TempDir& dir, std::string& problem) {
    if (backend == Backend::Sqlite) return std::make_unique<SqliteDatabase>(dir);
    auto& server = kelo_test::PostgresServer::shared();
    std::string url = server.running() ? server.createDatabase() : "";
    if (url.empty()) {
        problem = server.error();
        return nullptr;
    }
    return std::make_unique<PostgresDatabase>(url);
}


}  // namespace rehearsal

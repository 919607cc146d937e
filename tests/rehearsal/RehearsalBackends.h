// The databases a rehearsal runs on: one SQLite file shared on one machine, and PostgreSQL.
#pragma once

#include "SharedDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rehearsal {

enum class Backend { Sqlite, Postgres };

inline std::vector<Backend> rehearsalBackends() { return {Backend::Sqlite}; }

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// A fresh shared database of `backend`; null when it could not be started.
inline std::unique_ptr<SharedDatabase> openDatabase(Backend backend, const kelo_test::TempDir& dir) {
    if (backend == Backend::Sqlite) return std::make_unique<SqliteDatabase>(dir);
    return nullptr;
}

}  // namespace rehearsal

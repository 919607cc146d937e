// Which database the accounts are in: `db.url = postgresql://...` in kelo.conf (or KELO_DB_URL) for
// PostgreSQL, else the SQLite file both servers share on one machine.
#pragma once

#include "AccountBackend.h"
#include "ServerSettings.h"

#include "engine/ConfigFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace web {

inline constexpr const char* kDatabaseUrlKey = "db.url";

// The URL with its password (in the user part or as a `password` parameter) replaced by "***".
std::string maskPassword(std::string_view url);

// Opens the configured backend and logs where the accounts are, the password masked. Throws
// std::runtime_error for a db.url that is not postgresql://, StoreError when the database fails.
std::shared_ptr<AccountBackend> openConfiguredBackend(const engine::ConfigFile& config, const std::string& sqlitePath,
                                                      const LogLine& log);

}  // namespace web

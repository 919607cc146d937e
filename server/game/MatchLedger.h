// The game server's side of the account database: logins checked against the stored key digests,
// and each finished match credited to both players in one transaction.
#pragma once

#include "AccountService.h"

#include "Sqlite.h"

#include <memory>
#include <string>

namespace game {

class MatchLedger {
public:
    // Opens the web service's database at `path`, creating its tables when they are missing, and
    // the table of credited matches.
    explicit MatchLedger(const std::string& path, int busyTimeoutMs = 5000);

    // The profile when account `index` exists and `key` has its digest (compared in constant time).
    LoginAnswer checkLogin(std::int64_t index, const std::string& key);
    // Applies the rules to both sides and records the match, all in one BEGIN IMMEDIATE transaction.
    MatchCredit credit(const MatchRecord& record);

private:
    std::unique_ptr<web::Connection> db_;
};

}  // namespace game

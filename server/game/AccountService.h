// What the rooms ask of the account database: checking a login, crediting a finished match.
#pragma once

#include "OnlineRules.h"

#include "AccountBackend.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace game {

struct LoginAnswer {
    // LoggedInElsewhere: another game server sharing the database has this account logged in.
    enum class Kind { Accepted, NotAuthorised, StorageFailed, LoggedInElsewhere };
    Kind kind = Kind::NotAuthorised;
    web::Profile profile;  // when accepted
};

// One player's side of a finished match.
struct MatchSide {
    std::int64_t account = 0;
    online::Outcome outcome = online::Outcome::Draw;
    int maxChain = 0;
    std::array<bool, kItemCount> picks{};
};

// A finished match, its sides by room role at the start (maker first).
struct MatchRecord {
    std::array<MatchSide, 2> sides;
};

struct MatchCredit {
    bool credited = false;  // false: the database failed and nothing changed
    std::array<web::Profile, 2> profiles;  // after the match, as stored
    std::array<online::Result, 2> results;
};

// Answers come back through `done`, on the thread that runs the rooms, possibly later.
class AccountService {
public:
    virtual ~AccountService() = default;
    virtual void checkLogin(std::int64_t index, std::string key, std::function<void(LoginAnswer)> done) = 0;
    virtual void creditMatch(MatchRecord record, std::function<void(MatchCredit)> done) = 0;
    // The connection of an accepted login has gone (its answer may have come too late for it).
    virtual void loggedOut(std::int64_t account) = 0;
};

}  // namespace game

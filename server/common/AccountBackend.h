// Where the accounts are kept: the one interface both servers' rules are written against, with a
// backend on SQLite (one machine, the default) and one on PostgreSQL (servers on several machines).
#pragma once

#include "Rules.h"
#include "StoreError.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// The schema version both backends keep (SQLite's user_version, PostgreSQL's schema_version row).
inline constexpr int kSchemaVersion = 2;

// One player's profile as the replies carry it.
struct Profile {
    std::int64_t id = 0;
    std::string nickname;
    double rate = 0;
    std::array<int, 5> records{};  // record1..record5
    int level = 0;
    int exp = 0;
    std::int64_t coins = 0;
    int winStreak = 0;
    std::array<int, rules::kItemCount> itemLevels{};  // Cloud, Bubble, Magnet
    std::int64_t resultSerial = 0;
};

// An account as stored: the profile and what only the servers see.
struct AccountRow {
    Profile profile;
    bool giftTaken = false;
    std::string keyDigest;
};

// A credited online match, one row of online_matches.
struct OnlineMatchRow {
    std::int64_t maker = 0, joiner = 0;
    std::string makerOutcome, joinerOutcome;  // "win", "loss", "draw", "disconnect"
    int makerChain = 0, joinerChain = 0;
};

// The statements of one transaction. In a write transaction the rows read stay locked until it ends.
class AccountTransaction {
public:
    virtual ~AccountTransaction() = default;
    virtual std::optional<AccountRow> rowByDigest(const std::string& keyDigest) = 0;
    virtual std::optional<AccountRow> rowById(std::int64_t id) = 0;
    // A new account with the starting profile; none when the nickname is taken, ASCII letter case ignored.
    virtual std::optional<std::int64_t> insertAccount(std::string_view nickname, const std::string& keyDigest) = 0;
    // Writes every column a change may touch: the profile's numbers and the gift.
    virtual void saveAccount(const AccountRow& row) = 0;
    // Keeps an accepted report's signature; false when the account had it accepted before.
    virtual bool acceptSignature(std::int64_t account, std::string_view signature) = 0;
    virtual void recordOnlineMatch(const OnlineMatchRow& match) = 0;
};

// Logins held by the game servers sharing one database, so an account plays on one of them at a time.
// Each server is known by its identity and keeps itself alive; its claims lapse when it stops doing so.
class SessionRegistry {
public:
    virtual ~SessionRegistry() = default;
    // A server starting under `server`: alive, and holding no login yet (a restart forgets the old ones).
    virtual void serverStarted(const std::string& server) = 0;
    virtual void serverAlive(const std::string& server) = 0;
    // A clean stop: the server and all its logins go.
    virtual void serverStopped(const std::string& server) = 0;
    // Takes the account's login for `server`: true when no live server other than this one holds it.
    // A server not heard of for `lapseSeconds` holds nothing.
    virtual bool claim(std::int64_t account, const std::string& server, int lapseSeconds) = 0;
    virtual void release(std::int64_t account, const std::string& server) = 0;
};

class AccountBackend {
public:
    virtual ~AccountBackend() = default;
    // Runs `change` as one transaction and commits it. A transaction the database undid on its own
    // (PostgreSQL's serialization failures and deadlocks) is run again a bounded number of times, so
    // `change` sets its results afresh on each run. Throws StoreError.
    virtual void write(const std::function<void(AccountTransaction&)>& change) = 0;
    // Runs `look` without taking locks.
    virtual void read(const std::function<void(AccountTransaction&)>& look) = 0;
    // The registry of game server logins when several machines share the database; none on SQLite,
    // where one game server serves the machine and keeps its own rule.
    virtual SessionRegistry* sessions() = 0;
    // Where the accounts are, for the log; never a password.
    virtual std::string describe() const = 0;
};

// The SQLite file at `path`, created readable by its owner only, with its tables.
std::shared_ptr<AccountBackend> openSqliteBackend(const std::string& path, int busyTimeoutMs = 5000);
// The PostgreSQL database at `url` (postgresql://...), its tables created when missing.
std::shared_ptr<AccountBackend> openPostgresBackend(const std::string& url);

}  // namespace web

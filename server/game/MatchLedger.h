// The game server's side of the account database: logins checked against the stored key digests,
// each finished match credited to both players in one transaction, and, where several game servers
// share the database, one login per account across all of them.
#pragma once

#include "AccountService.h"

#include "AccountBackend.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace game {

// One thread at a time uses a ledger (the game server's database thread).
class MatchLedger {
public:
    // A game server not heard of for this long holds no login (three missed keep-alives).
    static constexpr int kLapseSeconds = 30;
    static constexpr int kAliveEverySeconds = 10;

    explicit MatchLedger(std::shared_ptr<web::AccountBackend> backend);
    // The SQLite file at `path`, its tables created when they are missing.
    explicit MatchLedger(const std::string& path, int busyTimeoutMs = 5000);

    // The identity under which this server holds logins in a shared database, e.g. host:portA:portB;
    // a restart under the same identity forgets the logins of the run before. Without one (or on
    // SQLite) logins are not counted across servers.
    void serveAs(const std::string& server);
    // Tells the shared database this server is still alive, and hands back logins whose release failed.
    void keepAlive();
    // A clean stop: every login this server held is let go.
    void stopServing();

    // The profile when account `index` exists and `key` has its digest (compared in constant time),
    // and no other live game server holds its login.
    LoginAnswer checkLogin(std::int64_t index, const std::string& key);
    // The connection of an accepted login has gone.
    void loggedOut(std::int64_t account);
    // Applies the rules to both sides and records the match, all in one transaction.
    MatchCredit credit(const MatchRecord& record);

private:
    bool release(std::int64_t account);

    std::shared_ptr<web::AccountBackend> backend_;
    std::string server_;
    std::unordered_map<std::int64_t, int> held_;  // accepted logins per account on this server
    std::set<std::int64_t> releaseOwed_;          // accounts let go while the database was away
};

}  // namespace game

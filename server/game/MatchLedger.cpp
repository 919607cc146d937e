// Logins and match credits on the shared account database.
#include "MatchLedger.h"

#include "Secrets.h"

#include <algorithm>

namespace game {
namespace {

// Checks logins against stored account rows and credits finished matches, both through one
// backend. Logins are claimed in the shared registry only after serveAs has set server_; without
// it, or on a backend with no registry, checkLogin skips the claim and the keep-alive does
// nothing. An accepted claim raises the account's count in held_, loggedOut lowers it, and a
// release that failed waits in releaseOwed_ for a later keepAlive. Storage errors during a login
// or a credit become part of the answer instead of reaching the caller.
const char* outcomeName(online::Outcome outcome) {
    switch (outcome) {
        case online::Outcome::Win: return "win";
        case online::Outcome::Loss: return "loss";
        case online::Outcome::Draw: return "draw";
        case online::Outcome::Disconnect: return "disconnect";
    }
    return "";
}

}  // namespace

MatchLedger::MatchLedger(std::shared_ptr<web::AccountBackend> backend) : backend_(std::move(backend)) {}

MatchLedger::MatchLedger(const std::string& path, int busyTimeoutMs)
    : backend_(web::openSqliteBackend(path, busyTimeoutMs)) {}

void MatchLedger::serveAs(const std::string& server) {
    web::SessionRegistry* sessions = backend_->sessions();
    if (!sessions) return;
    // Called before server_ is set: if it throws, the ledger does not take on an identity the
    // registry has not recorded.
    sessions->serverStarted(server);
    server_ = server;
}

void MatchLedger::keepAlive() {
    web::SessionRegistry* sessions = backend_->sessions();
    if (!sessions || server_.empty()) return;
    try {
        sessions->serverAlive(server_);
    } catch (const web::StoreError&) {
        return;  // the next keep-alive tries again; past the lapse other servers may take our logins
    }
    // Reached only when the alive call went through. A release that fails again keeps its entry
    // for the next round.
    for (auto it = releaseOwed_.begin(); it != releaseOwed_.end();) {
        it = release(*it) ? releaseOwed_.erase(it) : std::next(it);
    }
}

void MatchLedger::stopServing() {
    web::SessionRegistry* sessions = backend_->sessions();
    if (!sessions || server_.empty()) return;
    try {
        sessions->serverStopped(server_);
    } catch (const web::StoreError&) {
        // Unreachable at the stop: the logins lapse with the missing keep-alives.
    }
    // Cleared even when the stop could not be stored, so a late loggedOut finds no count and
    // releases nothing.
    server_.clear();
    held_.clear();
    releaseOwed_.clear();
}

LoginAnswer MatchLedger::checkLogin(std::int64_t index, const std::string& key) {
    LoginAnswer answer;
    try {
        std::optional<web::AccountRow> row;
        backend_->read([&](web::AccountTransaction& tx) { row = tx.rowById(index); });
        if (!row || !web::constantTimeEqual(web::accountKeyDigest(key), row->keyDigest)) return answer;
        // Claimed on every login, a second window on this server included: the database, not this
        // server's memory, says who holds the account (after a lapse another server may).
        if (web::SessionRegistry* sessions = server_.empty() ? nullptr : backend_->sessions()) {
            if (!sessions->claim(index, server_, kLapseSeconds)) {
                answer.kind = LoginAnswer::Kind::LoggedInElsewhere;
                return answer;
            }
            ++held_[index];
            // The account is in use again. An owed release left here would let the next keepAlive
            // give up the claim just made.
            releaseOwed_.erase(index);
        }
        answer.kind = LoginAnswer::Kind::Accepted;
        answer.profile = row->profile;
    } catch (const web::StoreError&) {
        answer = LoginAnswer{};
        answer.kind = LoginAnswer::Kind::StorageFailed;
    }
    return answer;
}

void MatchLedger::loggedOut(std::int64_t account) {
    auto it = held_.find(account);
    // With two windows open the first logout takes the count from 2 to 1 and stops here; the
    // second reaches 0 and releases.
    if (it == held_.end() || --it->second > 0) return;
    held_.erase(it);
    if (!release(account)) releaseOwed_.insert(account);
}

bool MatchLedger::release(std::int64_t account) {
    try {
        backend_->sessions()->release(account, server_);
        return true;
    } catch (const web::StoreError&) {
        return false;
    }
}

MatchCredit MatchLedger::credit(const MatchRecord& record) {
    MatchCredit out;
    try {
        backend_->write([&](web::AccountTransaction& tx) {
            out = MatchCredit{};
            // Both rows are locked in the order of their indices, so two credits never wait on each other.
            std::array<std::optional<web::AccountRow>, 2> before;
            // Accounts 7 and 3 give first = 1, so row 3 is read before row 7.
            int first = record.sides[0].account <= record.sides[1].account ? 0 : 1;
            before[first] = tx.rowById(record.sides[first].account);
            before[1 - first] = tx.rowById(record.sides[1 - first].account);
            for (int i = 0; i < 2; ++i) {
                if (!before[i]) continue;
                const MatchSide& side = record.sides[i];
                // Uses the rating as read, not the one already updated in out. If the opponent's
                // row is gone, the player's own rating stands in, which makes the expected score
                // 0.5.
                double opponentRate = before[1 - i] ? before[1 - i]->profile.rate : before[i]->profile.rate;
                out.profiles[i] = before[i]->profile;
                out.results[i] = online::apply(out.profiles[i], opponentRate, side.outcome, side.maxChain, side.picks);
                web::AccountRow after = *before[i];
                after.profile = out.profiles[i];
                tx.saveAccount(after);
            }
            tx.recordOnlineMatch({record.sides[0].account, record.sides[1].account, outcomeName(record.sides[0].outcome),
                                  outcomeName(record.sides[1].outcome), out.results[0].maxChain,
                                  out.results[1].maxChain});
        });
        out.credited = true;
    } catch (const web::StoreError&) {
        // Drops profiles filled in before the failure, so a caller cannot take an unsaved result
        // for a stored one.
        out = MatchCredit{};
    }
    return out;
}

}  // namespace game

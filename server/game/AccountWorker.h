// Runs the database work of the rooms on a thread of its own, so a slow commit never holds up the
// relay; each answer is posted back to the rooms' thread. When idle it keeps the server's logins alive.
#pragma once

#include "AccountService.h"
#include "MatchLedger.h"

#include <asio/io_context.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace game {

class AccountWorker : public AccountService {
public:
    AccountWorker(MatchLedger& ledger, asio::io_context& io);
    ~AccountWorker() override;

    void checkLogin(std::int64_t index, std::string key, std::function<void(LoginAnswer)> done) override;
    void creditMatch(MatchRecord record, std::function<void(MatchCredit)> done) override;
    void loggedOut(std::int64_t account) override;
    // Finishes the work already queued (a match being credited is written whole), then stops.
    void finish();

private:
    void queue(std::function<void()> job);
    void run();

    MatchLedger& ledger_;
    asio::io_context& io_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool finishing_ = false;
    std::thread thread_;
};

}  // namespace game

// The database thread of the game server.
#include "AccountWorker.h"

#include <asio/post.hpp>

#include <chrono>

namespace game {

// Runs the ledger's work on one thread, in the order it was queued, and posts each answer to the
// io_context, so `done` never runs on the database thread. The mutex guards only the queue and the
// finishing flag. The thread starts during construction, so thread_ must stay the last member,
// after everything run() uses.
AccountWorker::AccountWorker(MatchLedger& ledger, asio::io_context& io)
    : ledger_(ledger), io_(io), thread_([this] { run(); }) {}

AccountWorker::~AccountWorker() { finish(); }

void AccountWorker::checkLogin(std::int64_t index, std::string key, std::function<void(LoginAnswer)> done) {
    queue([this, index, key = std::move(key), done = std::move(done)]() mutable {
        LoginAnswer answer = ledger_.checkLogin(index, key);
        asio::post(io_, [done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
    });
}

void AccountWorker::creditMatch(MatchRecord record, std::function<void(MatchCredit)> done) {
    queue([this, record, done = std::move(done)]() mutable {
        MatchCredit credit = ledger_.credit(record);
        asio::post(io_, [done = std::move(done), credit = std::move(credit)]() mutable { done(std::move(credit)); });
    });
}

void AccountWorker::loggedOut(std::int64_t account) {
    queue([this, account] { ledger_.loggedOut(account); });
}

void AccountWorker::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
    // run() returns only once the queue is empty, so this waits for all queued work. The
    // joinable() test lets the destructor call finish() again.
    if (thread_.joinable()) thread_.join();
}

void AccountWorker::queue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void AccountWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    auto aliveAt = std::chrono::steady_clock::now() + std::chrono::seconds(MatchLedger::kAliveEverySeconds);
    while (true) {
        bool woken = wake_.wait_until(lock, aliveAt, [this] { return finishing_ || !jobs_.empty(); });
        // Checked after jobs too, so a long queue cannot starve the keep-alive.
        if (std::chrono::steady_clock::now() >= aliveAt) {
            lock.unlock();
            ledger_.keepAlive();
            lock.lock();
            aliveAt = std::chrono::steady_clock::now() + std::chrono::seconds(MatchLedger::kAliveEverySeconds);
            // Nothing was waiting, so wait again; falling through would meet the empty queue below
            // and end the thread.
            if (!woken) continue;
        }
        // Woken with no job left means finishing_ is set.
        if (jobs_.empty()) return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked while the job runs, so the rooms can queue more without waiting for the
        // database.
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace game

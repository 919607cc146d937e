// The game server's rooms without sockets: a recording outbox, account work held until flushed, and
// players registered in a fresh database.
#pragma once

#include "AccountStore.h"
#include "Lobby.h"
#include "MatchLedger.h"
#include "Reply.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gametest {

using game::ConnectionId;
using Fields = std::vector<std::string>;

// A message as bytes on the wire: the type byte, each field after a 0x02, the end byte.
inline std::string message(int type, const Fields& fields = {}) {
    return web::encodeReply(static_cast<char>(type), fields);
}

// Splits what a connection received into messages: [0] the type as a number, then the fields.
inline std::vector<Fields> messagesIn(const std::string& bytes) {
    std::vector<Fields> out;
    std::size_t start = 0;
    while (true) {
        auto end = bytes.find('\x03', start);
        if (end == std::string::npos) break;
        std::string frame = bytes.substr(start, end - start);
        start = end + 1;
        Fields fields;
        std::size_t at = 0;
        while (true) {
            auto sep = frame.find('\x02', at);
            fields.push_back(frame.substr(at, sep - at));
            if (sep == std::string::npos) break;
            at = sep + 1;
        }
        fields[0] = std::to_string(static_cast<unsigned char>(frame[0]));
        out.push_back(fields);
    }
    return out;
}

class RecordingOutbox : public game::Outbox {
public:
    void send(ConnectionId id, std::string bytes) override { received[id] += bytes; }
    void close(ConnectionId id) override { closed.insert(id); }

    // The messages `id` got since the last call.
    std::vector<Fields> take(ConnectionId id) {
        auto out = messagesIn(received[id]);
        received[id].clear();
        return out;
    }
    std::map<ConnectionId, std::string> received;
    std::set<ConnectionId> closed;
};

// The real ledger, its answers held back until flush() as a database thread would deliver them.
class HeldAccounts : public game::AccountService {
public:
    explicit HeldAccounts(game::MatchLedger& ledger) : ledger_(ledger) {}
    void checkLogin(std::int64_t index, std::string key, std::function<void(game::LoginAnswer)> done) override {
        held_.push_back([=, this] { done(ledger_.checkLogin(index, key)); });
    }
    void creditMatch(game::MatchRecord record, std::function<void(game::MatchCredit)> done) override {
        held_.push_back([=, this] { done(ledger_.credit(record)); });
    }
    void loggedOut(std::int64_t account) override {
        held_.push_back([=, this] { ledger_.loggedOut(account); });
    }
    std::size_t held() const { return held_.size(); }
    void flush() {
        while (!held_.empty()) {
            auto job = std::move(held_.front());
            held_.pop_front();
            job();
        }
    }

private:
    game::MatchLedger& ledger_;
    std::deque<std::function<void()>> held_;
};

struct Account {
    std::int64_t index = 0;
    std::string key;
    std::string nickname;
};

}  // namespace gametest

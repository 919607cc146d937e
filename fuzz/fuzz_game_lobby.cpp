// Fuzzes the game server's framing and rooms: a script of connections, byte chunks, departures,
// clock ticks and database answers drives the Lobby. It must never crash, never write to a
// connection it has let go, never send a message it could not have framed itself, and let go of
// every accepted login exactly once (a game server sharing the database releases it then).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "Lobby.h"

namespace {

// Accounts 1..4 with the key "key"; answers wait until the script delivers them.
class ScriptedAccounts : public game::AccountService {
public:
    void checkLogin(std::int64_t index, std::string key, std::function<void(game::LoginAnswer)> done) override {
        held.push_back([this, index, key, done] {
            game::LoginAnswer answer;
            if (index >= 1 && index <= 4 && key == "key") {
                ++logins[index];
                answer.kind = game::LoginAnswer::Kind::Accepted;
                answer.profile.id = index;
                answer.profile.nickname = "n" + std::to_string(index);
                answer.profile.coins = 1200;
                answer.profile.level = 1;
                answer.profile.rate = 1000;
            }
            done(answer);
        });
    }
    void creditMatch(game::MatchRecord record, std::function<void(game::MatchCredit)> done) override {
        held.push_back([record, done] {
            game::MatchCredit credit;
            credit.credited = true;
            for (int i = 0; i < 2; ++i) credit.profiles[i].id = record.sides[i].account;
            done(credit);
        });
    }
    void loggedOut(std::int64_t account) override {
        if (--logins[account] < 0) std::abort();  // let go more often than accepted
    }
    void deliver() {
        while (!held.empty()) {
            auto job = std::move(held.front());
            held.pop_front();
            job();
        }
    }
    std::deque<std::function<void()>> held;
    std::map<std::int64_t, int> logins;  // accepted and not yet let go
};

class CheckedOutbox : public game::Outbox {
public:
    void send(game::ConnectionId id, std::string bytes) override {
        if (!open.count(id)) std::abort();
        if (bytes.size() < 2 || bytes.back() != '\x03' || bytes.find('\x03') != bytes.size() - 1) std::abort();
    }
    void close(game::ConnectionId id) override {
        if (!open.erase(id)) std::abort();
    }
    std::set<game::ConnectionId> open;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckedOutbox out;
    ScriptedAccounts accounts;
    game::LobbySettings settings;
    settings.maxConnections = 6;
    game::Lobby lobby(out, accounts, [](const std::string&) {}, settings, 1);
    game::Millis now = 0;
    game::ConnectionId next = 1;
    size_t at = 0;
    auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    auto pick = [&]() -> game::ConnectionId {
        if (out.open.empty()) return 0;
        auto it = out.open.begin();
        std::advance(it, byte() % out.open.size());
        return *it;
    };
    while (at < size) {
        uint8_t op = byte();
        switch (op % 8) {
            case 0:
                if (out.open.size() < 8) {
                    out.open.insert(next);
                    lobby.connected(next++, byte() & 1 ? game::Port::FriendRooms : game::Port::QuickMatch, now);
                }
                break;
            case 1:
                if (game::ConnectionId id = pick()) {
                    out.open.erase(id);
                    lobby.disconnected(id);
                }
                break;
            case 2:
                now += byte() * 200;
                lobby.tick(now);
                break;
            case 3:
                accounts.deliver();
                break;
            default: {
                game::ConnectionId id = pick();
                size_t length = byte();
                length = std::min(length, size - at);
                if (id) lobby.received(id, std::string_view(reinterpret_cast<const char*>(data + at), length), now);
                at += length;
                now += 10;
                break;
            }
        }
    }
    // Everyone leaves and every answer arrives: no login may be left held.
    for (game::ConnectionId id : std::set<game::ConnectionId>(out.open)) {
        out.open.erase(id);
        lobby.disconnected(id);
    }
    accounts.deliver();
    for (const auto& [account, count] : accounts.logins) {
        if (count != 0) std::abort();
    }
    return 0;
}

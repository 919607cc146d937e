// Players of a rehearsal: accounts registered through a web service, and the scripted game-server
// client's steps of a friend-room match as the game sends them.
#pragma once

#include "GameClient.h"
#include "MessageType.h"
#include "WebServiceHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace rehearsal {

struct Player {
    webtest::Account account;
    std::string nickname;
};

// Registers `nickname` through the web service on `webPort`; fails the test when refused.
inline Player registerPlayer(int webPort, const std::string& nickname) {
    webtest::Reply r = webtest::GameClient(webPort).newUser(nickname);
    EXPECT_EQ(r.code, 5) << "registering " << nickname;
    return {{r.at(webtest::kIndex), r.at(webtest::kKey)}, nickname};
}

inline std::string loginBytes(const Player& p) {
    return gametest::message(game::kLogin, {p.account.index, p.account.key, game::kProtocolVersion});
}

// Logs in on `client` and returns the login result (field 1 of the answer; 0 when none came).
inline int logIn(gametest::TcpClient& client, const Player& p) {
    client.send(loginBytes(p));
    return std::atoi(client.readFields()[1].c_str());
}

// Runs `count` copies of `work(i)` at once and waits for them all.
inline void together(int count, const std::function<void(int)>& work) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) threads.emplace_back(work, i);
    for (auto& t : threads) t.join();
}

// Reads until a message of `type` arrives; false when the connection closed or went silent first.
inline bool readUntil(gametest::TcpClient& client, int type) {
    while (true) {
        std::string m = client.read(5000);
        if (m.empty()) return false;
        if (static_cast<unsigned char>(m[0]) == type) return true;
    }
}

// Two players meet in a friend room on game server port `portB` and play `matches` matches, the
// maker and the joiner losing in turn. Returns how many ended with both players told the result.
inline int playFriendMatches(int portB, const Player& maker, const Player& joiner, int matches) {
    gametest::TcpClient m(portB), j(portB);
    if (logIn(m, maker) != game::kLoginAccepted || logIn(j, joiner) != game::kLoginAccepted) return 0;
    m.send(gametest::message(game::kRoomMade, {""}));
    if (!readUntil(m, game::kRoomMade)) return 0;
    j.send(gametest::message(game::kJoinFriend, {maker.nickname, ""}));
    if (!readUntil(j, game::kOpponentIn) || !readUntil(m, game::kOpponentIn)) return 0;
    const std::string ready = gametest::message(game::kReady, {"1", "0", "0", "0", ""});
    int finished = 0;
    for (int match = 0; match < matches; ++match) {
        m.send(ready);
        j.send(ready);
        if (!readUntil(m, game::kMatchStart) || !readUntil(j, game::kMatchStart)) break;
        gametest::TcpClient& loser = match % 2 ? m : j;
        gametest::TcpClient& winner = match % 2 ? j : m;
        winner.send(gametest::message(game::kRelease, {"1"}) + gametest::message(game::kClear, {"1"}));
        loser.send(gametest::message(game::kTopOut, {"1"}));
        if (!readUntil(winner, game::kTopOut) || !readUntil(loser, game::kTopOut)) break;
        ++finished;
        // The game sends a few messages a second: keep under the server's flood limit.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return finished;
}

}  // namespace rehearsal

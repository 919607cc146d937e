// Two headless programs play each other through the reference servers, as two players would: one
// makes a friend room, the other joins it by nickname, both declare ready, the computer plays each
// player's board, the match is judged and credited, and the next match starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

using webtest::Child;

// Waits until `child`'s standard error holds `text`, at most `bound` of real time.
bool errorsReach(Child& child, const std::string& text, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        if (child.readErrors().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(OnlinePrograms, AFriendRoomMatchIsPlayedJudgedAndFollowedByTheNext) {
    kelo_test::TempDir servers, maker, joiner;
    Child game(KELO_GAME_PROGRAM, {"--port-a", "0", "--port-b", "0", "--db", servers.file("db.sqlite3")}, servers.path());
    int portA = 0, portB = 0;
    const std::string listening = game.waitForLine("kelo-game: listening on ");
    ASSERT_EQ(std::sscanf(listening.c_str(), "kelo-game: listening on 127.0.0.1:%d and 127.0.0.1:%d", &portA, &portB), 2)
        << game.errors();
    ASSERT_EQ(Child(KELO_WEB_PROGRAM, {"--write-default-config"}, servers.path()).waitForExit(), 0);
    Child web(KELO_WEB_PROGRAM, {"--port", "0", "--db", servers.file("db.sqlite3")}, servers.path(),
              {"KELO_GAME_PORT_A=" + std::to_string(portA), "KELO_GAME_PORT_B=" + std::to_string(portB)});
    const std::string line = web.waitForLine("kelo-web: listening on http://127.0.0.1:");
    ASSERT_FALSE(line.empty()) << web.errors();
    const std::string url = line.substr(line.find("http://"));
    const std::string conf = readFile(servers.file("kelo.conf"));
    maker.write("kelo.conf", conf);
    joiner.write("kelo.conf", conf);

    // A weak player against a strong one, so that the match ends soon.
    const std::vector<std::string> common = {"--headless", "--match", "2", "--frames", "30000"};
    auto args = [&](std::vector<std::string> own) {
        own.insert(own.begin(), common.begin(), common.end());
        return own;
    };
    Child first(KELO_PROGRAM, args({"--make-room", "--autoplay", "0", "--nickname", "Ann"}), maker.path(),
                {"KELO_WEB_URL=" + url});
    ASSERT_TRUE(errorsReach(game, "made a friend room", std::chrono::seconds(30))) << game.readErrors();
    Child second(KELO_PROGRAM, args({"--join", "Ann", "--autoplay", "11", "--nickname", "Bo"}), joiner.path(),
                 {"KELO_WEB_URL=" + url});
    ASSERT_TRUE(errorsReach(game, "match 1 started", std::chrono::seconds(30))) << game.readErrors();
    // The match is judged, both see the result and declare ready again.
    EXPECT_TRUE(errorsReach(game, "match 2 started", std::chrono::seconds(240))) << game.readErrors();
    EXPECT_EQ(first.readErrors().find("failed"), std::string::npos) << first.errors();
    EXPECT_EQ(second.readErrors().find("failed"), std::string::npos) << second.errors();
}

}  // namespace

// Headless programs play each other through the reference servers, as players would: pairs meet by
// quick match and in friend rooms, the computer plays each player's board, every match is judged and
// the next follows. Each program traces both its boards; what one program's own board did must be what
// the other replayed, and the database must hold each match once, in both accounts' counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "MatchTally.h"
#include "Sqlite.h"
#include "TempDir.h"
#include "TraceCompare.h"

namespace {

using webtest::Child;
using Clock = std::chrono::steady_clock;

// How many matches, over how many pairs at once. Each match lasts a minute or two of real time, so
// pairs play side by side, the first pairs two matches in a row (the room stays and the next match
// follows); sanitizer builds run few. KELO_ONLINE_MATCHES and KELO_ONLINE_PAIRS ask for other
// numbers (scripts/online-agreement runs a hundred).
#ifdef KELO_SANITIZED
constexpr int kMatches = 2, kPairs = 2;
#else
constexpr int kMatches = 20, kPairs = 16;
#endif
// The longest a match may take in real time, start to result; the computer stages below end theirs
// in one to two minutes.
constexpr auto kMatchBound = std::chrono::seconds(300);

int fromEnvironment(const char* name, int otherwise) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : otherwise;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The game server and the web service on loopback, one database, as scripts/play starts them.
class Servers {
public:
    bool Start(std::string& error) {
        game_ = std::make_unique<Child>(KELO_GAME_PROGRAM,
                                        std::vector<std::string>{"--port-a", "0", "--port-b", "0", "--db", database()},
                                        dir_.path());
        const webtest::GamePorts ports = webtest::waitForGamePorts(*game_);
        if (ports.a == 0) {
            error = "kelo-game did not start: " + game_->errors();
            return false;
        }
        if (Child(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_.path()).waitForExit() != 0) {
            error = "kelo-web could not write its settings";
            return false;
        }
        web_ = std::make_unique<Child>(
            KELO_WEB_PROGRAM, std::vector<std::string>{"--port", "0", "--db", database()}, dir_.path(),
            std::vector<std::string>{"KELO_GAME_PORT_A=" + std::to_string(ports.a), "KELO_GAME_PORT_B=" + std::to_string(ports.b)});
        const int webPort = webtest::waitForWebPort(*web_);
        if (webPort == 0) {
            error = "kelo-web did not start: " + web_->errors();
            return false;
        }
        url_ = "http://127.0.0.1:" + std::to_string(webPort);
        conf_ = readFile(dir_.file("kelo.conf"));
        return true;
    }

    // Waits until the game server has logged `what` at least `count` times, at most `bound`.
    bool GameLogReaches(const std::string& what, size_t count, std::chrono::seconds bound) {
        const auto deadline = Clock::now() + bound;
        while (occurrences(game_->readErrors(), what) < count) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    std::string database() const { return dir_.file("db.sqlite3"); }
    const std::string& url() const { return url_; }
    const std::string& conf() const { return conf_; }
    const std::string& gameLog() { return game_->readErrors(); }

private:
    kelo_test::TempDir dir_;
    std::unique_ptr<Child> game_, web_;
    std::string url_, conf_;
};

// One headless program: its own settings folder (and so its own account), its trace, its seed.
struct Program {
    std::string nickname;
    int stage = 0;
    long seed = 0;
    kelo_test::TempDir dir;
    std::unique_ptr<Child> child;
    int status = -1;
    bool ended = false;

    std::string trace() const { return dir.file("trace.txt"); }

    void Start(const Servers& servers, std::vector<std::string> room, int matches) {
        dir.write("kelo.conf", servers.conf());
        // A cap on the frames, in case the last result never comes; the test's own bound is shorter.
        const long frames = long(matches) * 60 * std::chrono::seconds(kMatchBound).count() + 60 * 60;
        std::vector<std::string> args = {"--headless", "--match", room[0], "--autoplay", std::to_string(stage),
                                         "--nickname", nickname, "--seed", std::to_string(seed), "--trace", trace(),
                                         "--matches", std::to_string(matches), "--frames", std::to_string(frames)};
        args.insert(args.end(), room.begin() + 1, room.end());
        child = std::make_unique<Child>(KELO_PROGRAM, args, dir.path(), std::vector<std::string>{"KELO_WEB_URL=" + servers.url()});
    }
};

struct Pair {
    bool friendRoom = false;
    int matches = 0;
    Program first, second;  // in a friend room the first makes it and the second joins by nickname
};

std::int64_t accountOf(web::Connection& db, const std::string& nickname) {
    auto st = db.prepare("SELECT id FROM accounts WHERE nickname = ?");
    st.bind(1, nickname);
    return st.step() ? st.integer(0) : -1;
}

TEST(OnlinePrograms, QuickAndFriendRoomMatchesEndTheirTracesAgreeAndEachIsCreditedOnce) {
    const unsigned seed = std::getenv("KELO_TEST_SEED") ? unsigned(std::atol(std::getenv("KELO_TEST_SEED"))) : std::random_device{}();
    const int matchCount = fromEnvironment("KELO_ONLINE_MATCHES", kMatches);
    const int pairCount = std::min(matchCount, fromEnvironment("KELO_ONLINE_PAIRS", kPairs));
    std::printf("KELO_TEST_SEED=%u: %d matches over %d pairs, every other pair by quick match\n", seed, matchCount, pairCount);
    const auto began = Clock::now();

    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;

    // A weaker stage against the strongest, which ends a match in one to three minutes (the pairs that
    // play twice take the quickest); the strong side changes seats from pair to pair, so both roles
    // of both rooms see chains and garbage.
    constexpr int kWeakStages[] = {0, 1, 2, 3, 6, 9};
    constexpr int kStrongStage = 11;
    std::vector<std::unique_ptr<Pair>> pairs;
    for (int i = 0; i < pairCount; ++i) {
        auto pair = std::make_unique<Pair>();
        pair->friendRoom = i % 2 == 1;
        pair->matches = matchCount / pairCount + (i < matchCount % pairCount);
        const std::string stem = (pair->friendRoom ? "f" : "q") + std::to_string(i);
        pair->first.nickname = stem + "a";
        pair->second.nickname = stem + "b";
        const int weak = kWeakStages[i % 6];
        const bool strongFirst = i / 2 % 2 == 1;
        pair->first.stage = strongFirst ? kStrongStage : weak;
        pair->second.stage = strongFirst ? weak : kStrongStage;
        pair->first.seed = long(seed) + 2 * i;
        pair->second.seed = long(seed) + 2 * i + 1;
        std::printf("pair %s, %d matches: %s stage %d seed %ld, %s stage %d seed %ld\n", stem.c_str(), pair->matches,
                    pair->first.nickname.c_str(), pair->first.stage, pair->first.seed, pair->second.nickname.c_str(),
                    pair->second.stage, pair->second.seed);
        pairs.push_back(std::move(pair));
    }

    // Friend rooms are found by nickname: all start at once (a join that finds no room yet is tried
    // again). Quick matches pair the oldest waiting player, so quick pairs are seated one after the
    // other once every friend room is full.
    size_t friendPairs = 0;
    for (auto& pair : pairs) {
        if (!pair->friendRoom) continue;
        pair->first.Start(servers, {"2", "--make-room"}, pair->matches);
        pair->second.Start(servers, {"2", "--join", pair->first.nickname}, pair->matches);
        ++friendPairs;
    }
    size_t logins = 2 * friendPairs, joins = friendPairs;
    ASSERT_TRUE(servers.GameLogReaches("joined room", joins, std::chrono::seconds(60))) << servers.gameLog();
    for (auto& pair : pairs) {
        if (pair->friendRoom) continue;
        pair->first.Start(servers, {"1"}, pair->matches);
        ASSERT_TRUE(servers.GameLogReaches("logged in as account", ++logins, std::chrono::seconds(60))) << servers.gameLog();
        pair->second.Start(servers, {"1"}, pair->matches);
        ++logins;
        ASSERT_TRUE(servers.GameLogReaches("joined room", ++joins, std::chrono::seconds(60))) << servers.gameLog();
    }

    // The matches end: every program closes the result of its last match and ends by itself.
    int mostMatches = 0;
    for (auto& pair : pairs) mostMatches = std::max(mostMatches, pair->matches);
    const auto deadline = Clock::now() + mostMatches * kMatchBound;
    for (bool all = false; !all && Clock::now() < deadline;) {
        all = true;
        for (auto& pair : pairs)
            for (Program* p : {&pair->first, &pair->second}) {
                if (!p->ended) p->ended = p->child->ended(p->status);
                if (!p->ended) p->child->readErrors();
                all = all && p->ended;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    for (auto& pair : pairs)
        for (Program* p : {&pair->first, &pair->second}) {
            EXPECT_TRUE(p->ended) << p->nickname << " still playing after " << seconds << " s";
            EXPECT_EQ(p->status, 0) << p->nickname << ": " << p->child->errors();
        }

    // Each program's own board against the other's replay of it, game by game.
    int played = 0, agreed = 0, remainderAtEnd = 0, allClears = 0, allClearsApart = 0;
    for (auto& pair : pairs) {
        const auto first = BoardTrace::ReadFile(pair->first.trace(), error);
        ASSERT_TRUE(first) << error;
        const auto second = BoardTrace::ReadFile(pair->second.trace(), error);
        ASSERT_TRUE(second) << error;
        const TraceComparison comparison = CompareTraces(*first, *second);
        const std::string report = comparison.Describe();
        EXPECT_TRUE(comparison.agrees()) << pair->first.nickname << " / " << pair->second.nickname << ":\n" << report;
        EXPECT_EQ(comparison.games.size(), size_t(pair->matches)) << report;
        for (const GameComparison& g : comparison.games) {
            ++played;
            agreed += g.agrees();
            remainderAtEnd += g.remainderDiffersAtEnd();
            for (const ReplayComparison* c : {&g.firstOwn, &g.secondOwn}) {
                allClears += c->playedAllClears;
                allClearsApart += c->playedAllClears != c->replayedAllClears;
            }
            // The board that topped out is replayed to its end: that is how the other side judged it. When
            // both top out within the replays' lag, each side judges its own board first and both
            // replays stop a little short; a replay that stalls stops far shorter.
            EXPECT_LE(std::min(g.firstOwn.playedTurns - g.firstOwn.replayedTurns, g.secondOwn.playedTurns - g.secondOwn.replayedTurns), 1)
                << pair->first.nickname << " game " << g.game << ":\n" << report;
        }
    }

    // The database holds each match once, between the two players of its pair, in both accounts.
    web::Connection db(servers.database(), 5000);
    auto integrity = db.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(integrity.step());
    EXPECT_EQ(integrity.text(0), "ok");
    auto total = db.prepare("SELECT COUNT(*) FROM online_matches");
    ASSERT_TRUE(total.step());
    EXPECT_EQ(total.integer(0), matchCount) << "one row per match played, none for anyone else";
    for (auto& pair : pairs) {
        const std::int64_t a = accountOf(db, pair->first.nickname), b = accountOf(db, pair->second.nickname);
        ASSERT_GT(a, 0) << pair->first.nickname;
        ASSERT_GT(b, 0) << pair->second.nickname;
        auto between = db.prepare(
            "SELECT COUNT(*), SUM(maker_outcome IN ('win', 'loss') AND joiner_outcome IN ('win', 'loss') AND "
            "maker_outcome <> joiner_outcome) FROM online_matches WHERE (maker = ?1 AND joiner = ?2) OR (maker = ?2 AND joiner = ?1)");
        between.bind(1, a).bind(2, b);
        ASSERT_TRUE(between.step());
        EXPECT_EQ(between.integer(0), pair->matches) << pair->first.nickname << " and " << pair->second.nickname << " played each other";
        EXPECT_EQ(between.integer(1), pair->matches) << "every match had a winner and a loser";
        for (std::int64_t account : {a, b}) {
            const gametest::MatchTally tally = gametest::matchTally(db, account);
            EXPECT_EQ(tally.counters, tally.rows) << "account " << account << ": wins, losses, draws, disconnects";
            EXPECT_EQ(tally.counters[0] + tally.counters[1] + tally.counters[2] + tally.counters[3], pair->matches)
                << "account " << account;
        }
    }

    std::printf("online matches: %d played in %.0f s, %d agreed, attackRemainder differed at the end in %d; "
                "all-clears %d, of which the replay gave a different count in %d\n",
                played, seconds, agreed, remainderAtEnd, allClears, allClearsApart);
}

}  // namespace

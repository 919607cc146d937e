// kelo-game as a program: bytes on the wire with scripted clients, the web service handing out its
// ports, a clean stop, and kill -9 in the middle of matches leaving every match credited whole or not at all.
#include "ChildProcess.h"
#include "GameClient.h"
#include "MatchTally.h"
#include "WebServiceHarness.h"

#include "Sqlite.h"

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

namespace gametest {
namespace {

using webtest::Child;

// The accounts and the server use the same database file in a folder of the test's own. A test may
// call start() several times: each new server then finds what the earlier ones stored, and the
// port members describe the latest one.
class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override { database_ = dir_.file("kelo-web.sqlite3"); }

    // Starts kelo-game on two free ports; false when it did not say it listens.
    bool start(std::unique_ptr<Child>& child) {
        // Port 0 lets the system pick a free port, so the real numbers are known only from the
        // line the server prints.
        child = std::make_unique<Child>(KELO_GAME_PROGRAM,
                                        std::vector<std::string>{"--db", database_, "--port-a", "0", "--port-b", "0"},
                                        dir_.path());
        // Blocks until the server says it listens, so clients can connect as soon as start()
        // returns true. Without that line both ports stay 0 and start() fails.
        const webtest::GamePorts ports = webtest::waitForGamePorts(*child);
        portA_ = ports.a;
        portB_ = ports.b;
        return portA_ > 0 && portB_ > 0;
    }

    // Registers through the store directly, without the web service, and keeps the key, which the
    // login message needs. The store lives only for this call.
    Account account(const std::string& nick) {
        web::AccountStore store(database_);
        auto r = store.registerNickname(nick);
        return {r.profile.id, r.key, nick};
    }

    static std::string loginBytes(const Account& a) {
        return message(game::kLogin, {std::to_string(a.index), a.key, "2"});
    }

    // Each test holds its server in a local variable, so the child has been killed and reaped
    // before this folder object is destroyed.
    kelo_test::TempDir dir_;
    std::string database_;
    int portA_ = 0, portB_ = 0;
};

TEST_F(GameProcessTest, AQuickMatchOnTheWire) {
    Account ann = account("Ann"), ben = account("Ben");
    std::unique_ptr<Child> server;
    ASSERT_TRUE(start(server)) << server->errors();

    TcpClient a(portA_), b(portA_);
    ASSERT_TRUE(a.connected() && b.connected());
    a.send(loginBytes(ann));
    // The literals are split after \x02 because a hex escape takes in every hex digit that
    // follows: "\x021" would be one character, and the A of "Ann" or the B of "Ben" would be
    // swallowed too.
    EXPECT_EQ(a.read(), "\x14\x02" "2\x02" "1\x02" "1000.0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02"
                        "0\x02" "0\x02" "Ann\x03");
    a.send("2\x02\x03");
    EXPECT_EQ(a.read(), "1\x03");
    // Ben's login and request arrive in one piece and his ready split over two.
    b.send(loginBytes(ben) + "2\x02\x03");
    // The login reply must come before the answer to the request, although both messages arrived
    // together.
    EXPECT_EQ(b.readFields()[1], "2");
    EXPECT_EQ(b.read(), "3\x03");
    EXPECT_EQ(b.read(), "8\x02" "1\x02" "1000.0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "Ann\x03");
    EXPECT_EQ(a.read(), "8\x02" "1\x02" "1000.0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "0\x02" "Ben\x03");

    // The server puts the sender's role in front of the fields it was sent and gives the result to
    // both players: 1, 0, 1, 0 from Ann becomes 1, 1, 0, 1, 0.
    a.send("B\x02" "1\x02" "0\x02" "1\x02" "0\x02\x03");
    EXPECT_EQ(a.read(), "B\x02" "1\x02" "1\x02" "0\x02" "1\x02" "0\x03");
    EXPECT_EQ(b.read(), "B\x02" "1\x02" "1\x02" "0\x02" "1\x02" "0\x03");
    // The first piece has no end byte, so the server has to keep it until the rest comes. Ben's 1,
    // 0, 0, 0 then goes out as 2, 1, 0, 0, 0, with his own role in front.
    b.send("B\x02" "1\x02" "0\x02");
    b.send("0\x02" "0\x02\x03");
    EXPECT_EQ(b.read(), "B\x02" "2\x02" "1\x02" "0\x02" "0\x02" "0\x03");
    EXPECT_EQ(a.read(), "B\x02" "2\x02" "1\x02" "0\x02" "0\x02" "0\x03");
    // Only the type of this message is known beforehand; what matters is that both players get the
    // very same bytes.
    std::string go = a.read();
    EXPECT_EQ(go.substr(0, 2), "C\x02");
    EXPECT_EQ(b.read(), go);

    // A move written with the wrong role reaches Ben with Ann's own.
    a.send("E\x02" "2\x02" "3\x02" "11\x02" "1\x03");
    EXPECT_EQ(b.read(), "E\x02" "1\x02" "3\x02" "11\x02" "1\x03");
    a.send("N\x02" "2\x02\x03");
    EXPECT_EQ(b.read(), "N\x02" "2\x02\x03");
    b.send("K\x02" "2\x03");
    // The declarators of one declaration are evaluated from left to right, so these three reads
    // take the messages in the order they arrived.
    auto aboutAnn = a.readFields(), aboutBen = a.readFields(), result = a.readFields();
    EXPECT_EQ(aboutAnn[0], "58");
    EXPECT_EQ(aboutAnn[1], "1");
    // Both players started at 1000.0. Ben's K message ends the match in Ann's favour, and she
    // gains 16.
    EXPECT_EQ(aboutAnn[4], "1016.0");
    EXPECT_EQ(aboutBen[1], "2");
    EXPECT_EQ(result[0], "75");
    EXPECT_EQ(b.readFields()[0], "58");
    EXPECT_EQ(b.readFields()[0], "58");
    EXPECT_EQ(b.readFields()[0], "75");
    // Ann's board plays on until its replay of Ben reaches the top-out; that is no offence.
    a.send("D\x02" "1\x03");
    a.send("\x0a\x02\x03");
    // An empty read means either silence for 300 ms or a closed connection, so the next check is
    // needed to tell them apart.
    EXPECT_TRUE(a.read(300).empty());
    EXPECT_FALSE(a.closed());

    ASSERT_EQ(kill(server->pid(), SIGTERM), 0);
    // waitForExit also drains stderr after the exit, so the log searched below is complete.
    EXPECT_EQ(server->waitForExit(), 0);
    EXPECT_NE(server->errors().find("stopped"), std::string::npos) << server->errors();
    for (const Account& acc : {ann, ben}) {
        EXPECT_EQ(server->errors().find(acc.key), std::string::npos) << "no key in the log";
    }
    EXPECT_EQ(server->errors().find("Ann"), std::string::npos) << "no message contents in the log";
    EXPECT_TRUE(a.waitForClose());
}

TEST_F(GameProcessTest, AnOffenderIsDroppedAndTheMatchBesideItPlaysOn) {
    Account ann = account("Ann"), ben = account("Ben"), bad = account("bad");
    std::unique_ptr<Child> server;
    ASSERT_TRUE(start(server)) << server->errors();
    TcpClient a(portB_), b(portB_);
    a.send(loginBytes(ann) + "O\x02\x03");
    // Ben asks for the room once it is made: both logins are checked on the database thread, so
    // his could otherwise be answered first and find no room.
    for (int i = 0; i < 2; ++i) a.read();
    // The room is asked for as "ANN" while its maker is "Ann": the lookup must ignore case.
    b.send(loginBytes(ben) + "P\x02" "ANN\x02\x03");
    for (int i = 0; i < 3; ++i) b.read();
    // Takes the last message about the joining, so that nothing older is waiting when the ready
    // message is tested below.
    a.read();

    TcpClient offender(portA_);
    offender.send(loginBytes(bad));
    offender.read();
    // 400 bytes with no end byte never make a message, so the server has to give up on the sender
    // by size instead of waiting for the end.
    offender.send(std::string(400, 'D'));
    EXPECT_TRUE(offender.waitForClose());
    // This client sends a well-formed message, but as its first one and without a login, which
    // must also cost it the connection.
    TcpClient silentStart(portA_);
    silentStart.send(message(game::kReady, {"1", "0", "0", "0", ""}));
    EXPECT_TRUE(silentStart.waitForClose());

    a.send("B\x02" "1\x02" "0\x02" "0\x02" "0\x02\x03");
    // 66 is the code of 'B': Ann's ready message still reaches Ben after two other clients were
    // dropped.
    EXPECT_EQ(b.readFields()[0], "66");
    EXPECT_FALSE(b.closed());
}

TEST_F(GameProcessTest, TheWebServiceHandsOutThePortsTheGameServerTook) {
    std::unique_ptr<Child> server;
    ASSERT_TRUE(start(server)) << server->errors();
    // This run only writes kelo.conf into the folder and exits. The web service below starts with
    // that file, and the test reads the signature texts from it.
    ASSERT_EQ(Child(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_.path()).waitForExit(), 0);
    Child web(KELO_WEB_PROGRAM, {"--port", "0", "--db", database_}, dir_.path(),
              {"KELO_GAME_PORT_A=" + std::to_string(portA_), "KELO_GAME_PORT_B=" + std::to_string(portB_)});
    int webPort = webtest::waitForWebPort(web);
    ASSERT_NE(webPort, 0) << web.errors();
    engine::ConfigFile config = engine::ConfigFile::load(dir_.file("kelo.conf"));
    std::string nick = "Kel";
    // The request is signed as the service expects: the MD5 of prefix, nickname and suffix, with
    // both texts taken from the service's own settings file.
    std::string sig = md5(config.get("sig.newuser.prefix") + nick + config.get("sig.newuser.suffix"));
    webtest::Reply made = webtest::GameClient(webPort).get("/app/kelo/newuser.php?nick=" + nick + "&key=" + sig);
    ASSERT_EQ(made.code, 5);
    EXPECT_EQ(made.at(webtest::kPortA), std::to_string(portA_));
    EXPECT_EQ(made.at(webtest::kPortB), std::to_string(portB_));

    // The account the web service just made logs in to the game server.
    TcpClient client(portA_);
    client.send(loginBytes({std::stoll(made.at(webtest::kIndex)), made.at(webtest::kKey), nick}));
    EXPECT_EQ(client.readFields()[1], "2");
}

TEST_F(GameProcessTest, AFolderInPlaceOfTheDatabaseOrTheSettingsFileIsNoCrash) {
    std::filesystem::create_directory(dir_.file("kelo.conf"));
    // No ports are given on the command line, so they would have to come from the settings, which
    // cannot be read. Exit status 1 also rules out a crash, because waitForExit returns -1 for a
    // program ended by a signal.
    Child noSettings(KELO_GAME_PROGRAM, {"--db", database_}, dir_.path());
    EXPECT_EQ(noSettings.waitForExit(), 1);
    EXPECT_NE(noSettings.errors().find("kelo.conf is not a regular file"), std::string::npos) << noSettings.errors();
    EXPECT_NE(noSettings.errors().find("no port a"), std::string::npos) << noSettings.errors();

    // No account is registered in this test, so the database path is still free for a folder. With
    // the ports given as arguments, the unreadable settings no longer stop the server and it gets
    // as far as the database.
    std::filesystem::create_directory(database_);
    Child noDatabase(KELO_GAME_PROGRAM, {"--db", database_, "--port-a", "0", "--port-b", "0"}, dir_.path());
    EXPECT_EQ(noDatabase.waitForExit(), 1);
    EXPECT_NE(noDatabase.errors().find("cannot start"), std::string::npos) << noDatabase.errors();
}

// Pairs of players play match after match as fast as they can while the server is killed at a
// random moment, three times over; afterwards every credited match shows in both accounts' counters
// exactly once and the database passes its integrity check.
TEST_F(GameProcessTest, KillNineDuringMatchesLeavesEveryMatchCreditedWholeOrNotAtAll) {
    // The seed decides only the delay before each kill. Setting KELO_TEST_SEED to a printed value
    // repeats those delays, but not the way the threads interleave.
    unsigned seed = std::getenv("KELO_TEST_SEED") ? std::atoi(std::getenv("KELO_TEST_SEED")) : std::random_device{}();
    std::printf("KELO_TEST_SEED=%u\n", seed);
    std::mt19937 random(seed);
    constexpr int kPairs = 16;
    std::vector<Account> accounts;
    // Pair p uses account 2p as the maker and 2p + 1 as the joiner, the same in all three rounds.
    for (int i = 0; i < 2 * kPairs; ++i) accounts.push_back(account("k" + std::to_string(i)));

    int disconnectsSeen = 0;
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<Child> server;
        ASSERT_TRUE(start(server)) << server->errors();
        std::atomic<int> lost{0};
        std::vector<std::thread> players;
        for (int p = 0; p < kPairs; ++p) {
            // p and the port are copied because the loop variable moves on while the thread runs;
            // the accounts and the counter are shared by reference and outlive the join below.
            players.emplace_back([&, p, port = portB_] {
                TcpClient maker(port), joiner(port);
                maker.send(loginBytes(accounts[2 * p]) + "O\x02\x03");
                // Both replies, to the login and to the room request, must be in before the joiner
                // asks for the room, or it might not exist yet.
                maker.read();
                maker.read();
                joiner.send(loginBytes(accounts[2 * p + 1]) + "P\x02" + accounts[2 * p].nickname + "\x02\x03");
                for (int i = 0; i < 3; ++i) joiner.read();
                maker.read();
                for (int match = 0; !maker.closed() && !joiner.closed(); ++match) {
                    maker.send("B\x02" "1\x02" "0\x02" "0\x02" "0\x02\x03");
                    joiner.send("B\x02" "1\x02" "0\x02" "0\x02" "0\x02\x03");
                    // A read that times out returns an empty text, which is not "C", so the loop
                    // tries again; only the message or a closed connection ends it. A killed
                    // server therefore cannot leave the thread stuck here.
                    while (!maker.closed() && maker.read(2000).substr(0, 1) != "C") {}
                    while (!joiner.closed() && joiner.read(2000).substr(0, 1) != "C") {}
                    // The joiner loses matches 0, 2, 4 and the maker 1, 3, 5, so both accounts
                    // collect wins and losses.
                    TcpClient& loser = match % 2 ? maker : joiner;
                    TcpClient& winner = match % 2 ? joiner : maker;
                    winner.send("D\x02" "1\x03" "H\x02" "1\x03" "H\x02" "1\x03");
                    loser.send("K\x02" "1\x03");
                    while (!winner.closed() && winner.read(2000).substr(0, 1) != "K") {}
                    while (!loser.closed() && loser.read(2000).substr(0, 1) != "K") {}
                    // At the game's pace a player sends a few messages a second: stay under the flood limit.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
                // Counts a pair only when both of its connections were closed from the server's
                // side.
                if (maker.waitForClose(5000) && joiner.waitForClose(5000)) lost += 2;
            });
        }
        // Kills the server between 300 and 999 ms after the players were started, so the pairs can
        // be at different points of a match.
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 700));
        server->readErrors();
        ASSERT_EQ(kill(server->pid(), SIGKILL), 0);
        for (auto& t : players) t.join();
        disconnectsSeen += lost;
        // A program ended by SIGKILL has no exit status, hence -1. The call also reaps the child.
        EXPECT_EQ(server->waitForExit(), -1);
    }
    // Three rounds with 16 pairs of two clients make 96.
    EXPECT_EQ(disconnectsSeen, 3 * 2 * kPairs) << "every client saw the connection go";

    // Opened after the last kill, so SQLite first recovers whatever an interrupted transaction
    // left behind.
    web::Connection db(database_, 5000);
    auto integrity = db.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(integrity.step());
    EXPECT_EQ(integrity.text(0), "ok");
    auto matches = db.prepare("SELECT COUNT(*) FROM online_matches");
    matches.step();
    EXPECT_GE(matches.integer(0), kPairs) << "matches were played before the kills";
    auto offences = db.prepare("SELECT COUNT(*) FROM online_matches WHERE maker_outcome = 'disconnect' OR joiner_outcome = 'disconnect'");
    offences.step();
    EXPECT_EQ(offences.integer(0), 0) << "nobody was dropped: the clients kept to the game's pace";
    for (const Account& a : accounts) {
        // A match stored for only one side would show here: its row would count for both players,
        // while the counters of one had not moved.
        const MatchTally tally = matchTally(db, a.index);
        ASSERT_TRUE(tally.found) << a.nickname;
        EXPECT_EQ(tally.counters, tally.rows) << a.nickname << ": wins, losses, draws, disconnects";
    }
}

}  // namespace
}  // namespace gametest

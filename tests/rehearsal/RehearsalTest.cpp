// Two web services and two game servers on one shared database, as on two machines: every rule of
// the accounts holds across them, with requests racing each other from both sides.
#include "Deployment.h"
#include "Players.h"
#include "RehearsalBackends.h"

#include <atomic>

namespace rehearsal {
namespace {

using webtest::GameClient;
using webtest::Reply;

constexpr int kRacers = 16;

class RehearsalTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres && kelo_test::PostgresServer::skipRequested()) {
            GTEST_SKIP() << kelo_test::PostgresServer::skipMessage();
        }
        std::string problem;
        database_ = openDatabase(GetParam(), dir_, problem);
        ASSERT_TRUE(database_) << problem;
        deployment_ = std::make_unique<Deployment>(*database_, dir_, 2);
        ASSERT_EQ(deployment_->problem(), "");
    }

    int web(int i) const { return deployment_->webPort(i % 2); }
    SharedDatabase& db() { return *database_; }

    // Runs `kRacers` copies of `request(client, i)` at once, alternating the two web services, and
    // returns how many got each reply code.
    std::map<int, int> race(const std::function<Reply(GameClient&, int)>& request) {
        std::mutex mutex;
        std::map<int, int> codes;
        together(kRacers, [&](int i) {
            GameClient client(web(i));
            int code = request(client, i).code;
            std::lock_guard<std::mutex> lock(mutex);
            ++codes[code];
        });
        return codes;
    }

    kelo_test::TempDir dir_;
    std::unique_ptr<SharedDatabase> database_;
    std::unique_ptr<Deployment> deployment_;
};

TEST_P(RehearsalTest, ANicknameTakenOnOneServiceIsTakenOnTheOtherInAnyLetterCase) {
    registerPlayer(web(0), "Mira");
    for (const char* nick : {"Mira", "MIRA", "mira"}) {
        EXPECT_EQ(GameClient(web(1)).newUser(nick).code, 4) << nick;
        EXPECT_EQ(GameClient(web(0)).newUser(nick).code, 4) << nick;
    }
    const char* spellings[] = {"race", "RACE", "Race", "rAcE"};
    auto codes = race([&](GameClient& c, int i) { return c.newUser(spellings[i % 4]); });
    EXPECT_EQ(codes[5], 1) << "one registration of the name wins";
    EXPECT_EQ(codes[4], kRacers - 1);
    EXPECT_EQ(db().number("SELECT COUNT(*) FROM accounts WHERE lower(nickname) IN ('race', 'mira')"), 2);
}

TEST_P(RehearsalTest, AReportCreditedOnOneServiceIsRefusedOnTheOther) {
    Player p = registerPlayer(web(0), "serial");
    Reply first = GameClient(web(1)).report(p.account, 1, 1, 3, 2);
    ASSERT_EQ(first.code, 5);
    EXPECT_EQ(first.number(1), 2) << "the next serial";
    EXPECT_EQ(GameClient(web(0)).report(p.account, 1, 1, 3, 2).code, 4) << "replayed on the other service";
    Reply before = GameClient(web(0)).userInfo(p.account);
    EXPECT_EQ(before.number(webtest::kSerial), 2);

    auto codes = race([&](GameClient& c, int) { return c.report(p.account, 2, 1, 3, 2); });
    EXPECT_EQ(codes[5], 1) << "the same report sent to both services at once counts once";
    EXPECT_EQ(codes[4], kRacers - 1);
    Reply after = GameClient(web(1)).userInfo(p.account);
    EXPECT_EQ(after.number(webtest::kSerial), 3);
    EXPECT_EQ(db().number("SELECT COUNT(*) FROM accepted_signatures WHERE account_id = " + p.account.index), 2);
    // Two identical credits, so the second adds what the first did.
    EXPECT_EQ(after.number(webtest::kCoins) - before.number(webtest::kCoins),
              before.number(webtest::kCoins) - 3000);
}

TEST_P(RehearsalTest, ASignatureAcceptedOnOneServiceIsRefusedOnTheOther) {
    Player p = registerPlayer(web(0), "signed");
    const std::string id = p.account.index;
    db().exec("UPDATE accounts SET result_serial = 5 WHERE id = " + id);
    ASSERT_EQ(GameClient(web(0)).report(p.account, 5, 1, 12, 3).code, 5);
    Reply credited = GameClient(web(0)).userInfo(p.account);
    // (sn 51, stage 2) signs the same text as (sn 5, stage 12).
    db().exec("UPDATE accounts SET result_serial = 51 WHERE id = " + id);
    EXPECT_EQ(GameClient(web(1)).report(p.account, 51, 1, 2, 3).code, 4);
    Reply after = GameClient(web(1)).userInfo(p.account);
    EXPECT_EQ(after.number(webtest::kSerial), 51) << "no serial used";
    EXPECT_EQ(after.number(webtest::kCoins), credited.number(webtest::kCoins)) << "nothing credited";
    EXPECT_EQ(GameClient(web(1)).report(p.account, 51, 1, 2, 4).code, 5) << "a real report still counts";
}

TEST_P(RehearsalTest, TheGiftIsGivenOnceAcrossBothServices) {
    Player p = registerPlayer(web(1), "gifted");
    auto codes = race([&](GameClient& c, int) { return c.gift(p.account); });
    EXPECT_EQ(codes[5], 1);
    EXPECT_EQ(codes[6], kRacers - 1);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(GameClient(web(i)).userInfo(p.account).number(webtest::kCoins), 5000);
}

TEST_P(RehearsalTest, AnUpgradeIsBoughtOnceWhenBothServicesSellItAtOnce) {
    Player p = registerPlayer(web(0), "upper");
    auto codes = race([&](GameClient& c, int) { return c.upgrade(p.account, 1, 0); });
    EXPECT_EQ(codes[5], 1) << "the level check holds across the services";
    EXPECT_EQ(codes[4], kRacers - 1);
    Reply info = GameClient(web(1)).userInfo(p.account);
    EXPECT_EQ(info.number(webtest::kCloud), 1);
    EXPECT_EQ(info.number(webtest::kCoins), 3000 - 600);
}

// The game servers keep their logins in the shared database only on PostgreSQL: on SQLite one game
// server serves the machine.
using SharedLoginsTest = RehearsalTest;

TEST_P(SharedLoginsTest, AnAccountIsLoggedInOnOneGameServerAtATime) {
    Player p = registerPlayer(web(0), "roamer");
    const std::string keepAlive = gametest::message(game::kKeepAlive, {""});
    auto onA = std::make_unique<gametest::TcpClient>(deployment_->gamePorts(0).a);
    ASSERT_EQ(logIn(*onA, p), game::kLoginAccepted);
    {
        gametest::TcpClient onB(deployment_->gamePorts(1).a);
        EXPECT_EQ(logIn(onB, p), game::kLoginServerBusy) << "the other game server holds the login";
        EXPECT_TRUE(onB.waitForClose());
    }
    onA->send(keepAlive);
    EXPECT_TRUE(onA->read(300).empty() && !onA->closed()) << "the first login stays";

    // The player leaves server A; server B takes the login as soon as A has let it go, and then
    // A refuses it in turn.
    onA.reset();
    bool taken = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !taken && std::chrono::steady_clock::now() < deadline;) {
        gametest::TcpClient onB(deployment_->gamePorts(1).b);
        taken = logIn(onB, p) == game::kLoginAccepted;
        if (taken) {
            gametest::TcpClient backOnA(deployment_->gamePorts(0).b);
            EXPECT_EQ(logIn(backOnA, p), game::kLoginServerBusy);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_TRUE(taken) << deployment_->logs();
}

TEST_P(RehearsalTest, OnlineMatchesOnBothGameServersAreCreditedOnce) {
    constexpr int kPairsPerServer = 2, kMatches = 3;
    std::vector<Player> players;
    for (int i = 0; i < 4 * kPairsPerServer; ++i) players.push_back(registerPlayer(web(i), "on" + std::to_string(i)));
    std::atomic<int> finished{0};
    together(2 * kPairsPerServer, [&](int pair) {
        int portB = deployment_->gamePorts(pair % 2).b;
        finished += playFriendMatches(portB, players[2 * pair], players[2 * pair + 1], kMatches);
    });
    ASSERT_EQ(finished, 2 * kPairsPerServer * kMatches) << deployment_->logs();
    EXPECT_EQ(db().number("SELECT COUNT(*) FROM online_matches"), finished.load());
    for (std::size_t i = 0; i < players.size(); ++i) {
        // Read on the service the player did not register on.
        Reply info = GameClient(web(static_cast<int>(i) + 1)).userInfo(players[i].account);
        EXPECT_EQ(info.number(webtest::kRecord1) + info.number(webtest::kRecord1 + 1), kMatches) << players[i].nickname;
        const std::string& id = players[i].account.index;
        EXPECT_EQ(db().number("SELECT COUNT(*) FROM online_matches WHERE maker = " + id + " OR joiner = " + id), kMatches);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RehearsalTest, ::testing::ValuesIn(rehearsalBackends()), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, SharedLoginsTest, ::testing::Values(Backend::Postgres), backendName);

}  // namespace
}  // namespace rehearsal

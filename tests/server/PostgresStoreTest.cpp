// What only PostgreSQL has: the database server going away mid-request and coming back, and one
// login per account across the game servers that share it.
#include "AccountStore.h"
#include "Endpoints.h"
#include "GameServerHarness.h"
#include "MatchLedger.h"
#include "Reply.h"
#include "TestDatabase.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace storetest {
namespace {

using kelo_test::PostgresServer;

class PostgresStoreTest : public ::testing::Test {
protected:
    PostgresStoreTest() : database_(Backend::Postgres) {}
    void SetUp() override {
        KELO_OPEN_TEST_DATABASE(database_);
        store_ = std::make_unique<web::AccountStore>(database_.open());
    }
    // A test that stopped the server leaves it running for the next one.
    void TearDown() override {
        if (!PostgresServer::skipRequested()) {
            EXPECT_TRUE(server().start()) << server().error();
        }
    }

    static PostgresServer& server() { return PostgresServer::shared(); }

    // Runs `operation`, which must fail as "database unavailable".
    template <typename Operation>
    static void expectUnavailable(const char* what, Operation operation) {
        try {
            operation();
            ADD_FAILURE() << what << " succeeded with the database down";
        } catch (const web::StoreError& e) {
            EXPECT_TRUE(e.unavailable()) << what << ": " << e.what();
        }
    }

    TestDatabase database_;
    std::unique_ptr<web::AccountStore> store_;
};

TEST_F(PostgresStoreTest, WhileTheDatabaseIsDownRequestsFailCleanlyAndAfterwardsTheStoreReconnectsByItself) {
    auto a = store_->registerNickname("steady");
    ASSERT_TRUE(a.created);
    ASSERT_EQ(store_->reportMatch(a.key, 1, true, 1, 0, "first").result, web::Change::Done);
    game::MatchLedger ledger(database_.open());
    ASSERT_EQ(ledger.checkLogin(a.profile.id, a.key).kind, game::LoginAnswer::Kind::Accepted);
    web::Signer signer;
    web::Endpoints endpoints(*store_, signer, web::GameServers{});

    server().stop();
    expectUnavailable("a profile read", [&] { store_->findByKey(a.key); });
    expectUnavailable("a match report", [&] { store_->reportMatch(a.key, 2, true, 1, 0, "second"); });
    expectUnavailable("a registration", [&] { store_->registerNickname("newcomer"); });
    expectUnavailable("the gift", [&] { store_->takeGift(a.key); });
    web::Answer answer = endpoints.handle("/app/kelo/userinfo.php", {{"id", std::to_string(a.profile.id)}, {"key", a.key}});
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.body, web::encodeReply(web::kCodeRefused));
    EXPECT_EQ(ledger.checkLogin(a.profile.id, a.key).kind, game::LoginAnswer::Kind::StorageFailed)
        << "the lobby answers this with login result 3";
    game::MatchRecord match;
    match.sides[0] = {a.profile.id, game::online::Outcome::Win, 0, {}};
    match.sides[1] = {a.profile.id, game::online::Outcome::Loss, 0, {}};
    EXPECT_FALSE(ledger.credit(match).credited);

    ASSERT_TRUE(server().start()) << server().error();
    // The first requests after the restart are served: the broken connections are replaced.
    EXPECT_EQ(ledger.checkLogin(a.profile.id, a.key).kind, game::LoginAnswer::Kind::Accepted);
    auto report = store_->reportMatch(a.key, 2, true, 1, 0, "second");
    EXPECT_EQ(report.result, web::Change::Done);
    EXPECT_EQ(report.profile.resultSerial, 3);
    EXPECT_EQ(report.profile.coins, 3000 + 2 * 45) << "each acknowledged report once, the failed ones not at all";
    EXPECT_FALSE(store_->registerNickname("steady").created);
    EXPECT_TRUE(store_->registerNickname("newcomer").created);
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM online_matches"), 0);
}

TEST_F(PostgresStoreTest, ARestartWhileTheConnectionsWaitInThePoolCostsNoRequest) {
    auto a = store_->registerNickname("idle");
    // Several connections in the pool, all made before the restart.
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) readers.emplace_back([&] { store_->findByKey(a.key); });
    for (auto& t : readers) t.join();
    ASSERT_TRUE(server().restart()) << server().error();
    EXPECT_TRUE(store_->findByKey(a.key));
    ASSERT_TRUE(server().restart()) << server().error();
    EXPECT_EQ(store_->upgradeItem(a.key, 1, 0).result, web::Change::Done);
    EXPECT_EQ(store_->findByKey(a.key)->itemLevels[0], 1);
}

TEST_F(PostgresStoreTest, AChangeInFlightWhoseConnectionDropsFailsAndLeavesNothingHalfDone) {
    auto a = store_->registerNickname("inflight");
    // An operator's transaction holds the account's row, so the report waits inside its own
    // transaction; then its connection is cut, as a restart cuts it, while the row stays held (a
    // restart would free the row too, and the report could win the race to it and commit).
    PGconn* holder = PQconnectdb(database_.url().c_str());
    PQclear(PQexec(holder, "BEGIN"));
    PQclear(PQexec(holder, ("SELECT 1 FROM accounts WHERE id = " + std::to_string(a.profile.id) + " FOR UPDATE").c_str()));
    std::atomic<int> outcome{0};  // 1 credited, 2 unavailable, 3 another failure
    std::thread reporter([&] {
        try {
            store_->reportMatch(a.key, 1, true, 12, 36, "held");
            outcome = 1;
        } catch (const web::StoreError& e) {
            outcome = e.unavailable() ? 2 : 3;
        }
    });
    const std::string waiting = "FROM pg_stat_activity WHERE wait_event_type = 'Lock'";
    for (int i = 0; i < 500 && database_.number("SELECT COUNT(*) " + waiting) != 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(database_.number("SELECT COUNT(pg_terminate_backend(pid)) " + waiting), 1) << "the report waited on the row";
    reporter.join();
    PQclear(PQexec(holder, "ROLLBACK"));
    PQfinish(holder);
    EXPECT_EQ(outcome.load(), 2) << "the report in flight failed as unavailable";
    auto profile = store_->findByKey(a.key);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->coins, 3000);
    EXPECT_EQ(profile->resultSerial, 1);
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM accepted_signatures"), 0);
    EXPECT_EQ(store_->reportMatch(a.key, 1, true, 12, 36, "held").result, web::Change::Done) << "the player sends it again";
}

TEST_F(PostgresStoreTest, ACreditCaughtInADeadlockIsRunAgainAndCountsOnce) {
    auto winner = store_->registerNickname("first");
    auto loser = store_->registerNickname("second");
    ASSERT_LT(winner.profile.id, loser.profile.id);
    game::MatchLedger ledger(database_.open());
    // An operator holds the second row; the credit locks the first and waits for the second; the
    // operator then asks for the first: a deadlock, which the database ends by undoing the credit.
    PGconn* op = PQconnectdb(database_.url().c_str());
    auto lockRow = [&](std::int64_t id) {
        return "SELECT 1 FROM accounts WHERE id = " + std::to_string(id) + " FOR UPDATE";
    };
    PQclear(PQexec(op, "BEGIN"));
    PQclear(PQexec(op, lockRow(loser.profile.id).c_str()));
    game::MatchCredit credit;
    std::thread crediting([&] {
        game::MatchRecord match;
        match.sides[0] = {winner.profile.id, game::online::Outcome::Win, 0, {}};
        match.sides[1] = {loser.profile.id, game::online::Outcome::Loss, 0, {}};
        credit = ledger.credit(match);
    });
    for (int i = 0; i < 500; ++i) {
        if (database_.number("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'") == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(PQsendQuery(op, lockRow(winner.profile.id).c_str()), 1);
    bool operatorGotIt = false;
    while (PGresult* r = PQgetResult(op)) {
        operatorGotIt = operatorGotIt || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
    }
    PQclear(PQexec(op, "ROLLBACK"));
    PQfinish(op);
    crediting.join();
    EXPECT_TRUE(operatorGotIt) << "the database undid the credit, not the operator's transaction";
    EXPECT_TRUE(credit.credited) << "the undone credit ran again once the rows were free";
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM online_matches"), 1);
    EXPECT_EQ(store_->findByKey(winner.key)->records[0], 1);
    EXPECT_EQ(store_->findByKey(loser.key)->records[1], 1);
}

TEST_F(PostgresStoreTest, AnAccountIsLoggedInOnOneGameServerAtATime) {
    auto a = store_->registerNickname("roamer");
    game::MatchLedger first(database_.open()), second(database_.open());
    first.serveAs("host:1:2");
    second.serveAs("host:3:4");
    using Kind = game::LoginAnswer::Kind;
    auto login = [&](game::MatchLedger& ledger) { return ledger.checkLogin(a.profile.id, a.key).kind; };

    EXPECT_EQ(login(first), Kind::Accepted);
    EXPECT_EQ(login(second), Kind::LoggedInElsewhere);
    EXPECT_EQ(login(first), Kind::Accepted) << "a second window on the same server (the lobby closes the older)";
    first.loggedOut(a.profile.id);
    EXPECT_EQ(login(second), Kind::LoggedInElsewhere) << "the newer window still plays on the first server";
    first.loggedOut(a.profile.id);
    EXPECT_EQ(login(second), Kind::Accepted);
    EXPECT_EQ(login(first), Kind::LoggedInElsewhere);

    // A server not heard of past the lapse holds nothing; one that keeps alive keeps its logins.
    second.keepAlive();
    EXPECT_EQ(login(first), Kind::LoggedInElsewhere);
    ASSERT_TRUE(database_.exec("UPDATE game_servers SET seen_at = now() - interval '31 seconds' WHERE server_id = 'host:3:4'"));
    EXPECT_EQ(login(first), Kind::Accepted);
    EXPECT_EQ(login(second), Kind::LoggedInElsewhere);

    // A restart under the same identity forgets the logins of the run before; a clean stop lets go of all.
    game::MatchLedger restarted(database_.open());
    restarted.serveAs("host:1:2");
    EXPECT_EQ(login(second), Kind::Accepted);
    second.stopServing();
    EXPECT_EQ(login(restarted), Kind::Accepted);
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM game_sessions"), 1);
}

TEST_F(PostgresStoreTest, TheLobbyAnswersALoginHeldByAnotherServerWithResult3) {
    auto a = store_->registerNickname("elsewhere");
    game::MatchLedger other(database_.open()), mine(database_.open());
    other.serveAs("other:1:2");
    mine.serveAs("mine:3:4");
    ASSERT_EQ(other.checkLogin(a.profile.id, a.key).kind, game::LoginAnswer::Kind::Accepted);
    gametest::HeldAccounts accounts(mine);
    gametest::RecordingOutbox out;
    std::vector<std::string> log;
    game::Lobby lobby(out, accounts, [&](const std::string& line) { log.push_back(line); }, {}, 7);
    lobby.connected(1, game::Port::QuickMatch, 0);
    lobby.received(1, gametest::message(game::kLogin, {std::to_string(a.profile.id), a.key, "2"}), 0);
    accounts.flush();
    auto got = out.take(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][1], "3");
    EXPECT_EQ(out.closed.count(1), 1u);

    other.loggedOut(a.profile.id);
    lobby.connected(2, game::Port::QuickMatch, 0);
    lobby.received(2, gametest::message(game::kLogin, {std::to_string(a.profile.id), a.key, "2"}), 0);
    accounts.flush();
    EXPECT_EQ(out.take(2)[0][1], "2");
    lobby.disconnected(2);
    accounts.flush();
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM game_sessions"), 0) << "the login ends with its connection";
}

}  // namespace
}  // namespace storetest

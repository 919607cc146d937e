// PostgreSQL restarted while kelo-web and kelo-game are under load: what is in flight fails cleanly
// (503 with code 4; login result 3), both servers reconnect by themselves, and every change a
// client was told of is in the database exactly once afterwards.
#include "Deployment.h"
#include "Players.h"
#include "RehearsalBackends.h"

#include <atomic>
#include <map>

namespace rehearsal {
namespace {

using webtest::GameClient;
using webtest::Reply;
using Clock = std::chrono::steady_clock;

// What one client knows of its account: every report it was told was credited, and how many
// failed with the outcome unknown.
struct Ledger {
    Player player;
    // The serial the next report must carry. It starts at 1 for a new account and afterwards comes
    // from the server's replies, not from counting here.
    long long serial = 1;
    bool stale = false;  // a report failed: learn the serial from the profile first
    std::vector<std::string> creditedSignatures;
    // Reports answered 503 may or may not have been stored, so this is the slack allowed between
    // the credits known here and the rows in the database.
    int unknownReports = 0;
};

// Outcomes over all clients.
struct Tally {
    // Atomic because all client threads count here while the test thread polls the totals.
    std::atomic<int> webDone{0}, webUnavailable{0}, loginsDone{0}, loginsUnavailable{0};
    std::atomic<int> webDoneAfter{0}, loginsDoneAfter{0};  // succeeded after the restart ended
    // Guards the three vectors below while clients run; the test reads them without it once the
    // threads are joined.
    std::mutex mutex;
    std::vector<std::string> unclean;  // anything but the answer or a clean refusal
    std::vector<Player> registered;    // acknowledged registrations
    std::vector<std::string> unknownRegistrations;

    void fault(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        unclean.push_back(what);
    }
};

// Status and code must both match: a 503 with another code is recorded as a fault.
bool unavailable(const Reply& r) { return r.status == 503 && r.code == 4; }

// Holds the deployment under test and the two client loops that load it. The loops only record
// what they were told; the test compares those records with the database after they end.
class DatabaseRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (kelo_test::PostgresServer::skipRequested()) GTEST_SKIP() << kelo_test::PostgresServer::skipMessage();
        std::string problem;
        database_ = openDatabase(Backend::Postgres, dir_, problem);
        ASSERT_TRUE(database_) << problem;
        deployment_ = std::make_unique<Deployment>(*database_, dir_, 1);
        ASSERT_EQ(deployment_->problem(), "");
    }

    // One web client: reports on its accounts, now and then registering another, until `stop`.
    void webClient(int client, std::vector<Ledger>& ledgers, const std::atomic<bool>& stop,
                   const std::atomic<bool>& restarted) {
        GameClient web(deployment_->webPort(0));
        for (int n = 0; !stop; ++n) {
            // Every eighth turn registers, beginning with the first, so there is an account to
            // report on. Client 3 at n = 16 asks for "r3n2"; no nickname is asked for twice, so
            // more than one row for it means a doubled registration.
            if (n % 8 == 0) {
                std::string nick = "r" + std::to_string(client) + "n" + std::to_string(n / 8);
                Reply r = web.newUser(nick);
                if (r.code == 5) {
                    Player p{{r.at(webtest::kIndex), r.at(webtest::kKey)}, nick};
                    ledgers.push_back(Ledger{p, 1, false, {}, 0});
                    // Only the tally needs the lock; the ledgers belong to this thread alone.
                    std::lock_guard<std::mutex> lock(tally_.mutex);
                    tally_.registered.push_back(p);
                } else if (unavailable(r)) {
                    ++tally_.webUnavailable;
                    std::lock_guard<std::mutex> lock(tally_.mutex);
                    tally_.unknownRegistrations.push_back(nick);
                } else {
                    tally_.fault("registration answered " + std::to_string(r.status) + " code " + std::to_string(r.code));
                }
                continue;
            }
            // Still empty if every registration so far was refused; the turns pass until the next
            // one is due.
            if (ledgers.empty()) continue;
            // Takes the accounts in turn: with three ledgers, n = 9, 10, 11 picks 0, 1, 2. The
            // reference stays valid because the vector grows only in the branch above, which ends
            // its turn.
            Ledger& l = ledgers[static_cast<std::size_t>(n) % ledgers.size()];
            if (l.stale) {
                // After a failed report the old serial may already be used up, if the credit was
                // stored and only the answer was lost. The profile tells which serial is next;
                // while it is unavailable too, the ledger stays stale and asks again on a later
                // turn.
                Reply info = web.userInfo(l.player.account);
                if (info.code == 5) {
                    l.serial = info.number(webtest::kSerial);
                    l.stale = false;
                } else if (unavailable(info)) {
                    ++tally_.webUnavailable;
                } else {
                    tally_.fault("profile answered " + std::to_string(info.status) + " code " + std::to_string(info.code));
                }
                continue;
            }
            const webtest::Account& a = l.player.account;
            Reply r = web.report(a, l.serial, 2, 1, 0);
            if (r.code == 5) {
                // Rebuilds the signature of the report just credited, to look up its row later.
                // The signed text is the serial, the three values sent and the key: serial 7 gives
                // "7210" followed by the key.
                l.creditedSignatures.push_back(
                    webtest::signature("usersingle", std::to_string(l.serial) + "210" + a.key));
                l.serial = r.number(1);
                ++tally_.webDone;
                // The flag is read after the reply, so a report sent during the restart counts
                // here if its answer came once the flag was set.
                if (restarted) ++tally_.webDoneAfter;
            } else if (unavailable(r)) {
                ++l.unknownReports;
                l.stale = true;
                ++tally_.webUnavailable;
            } else {
                tally_.fault("report answered " + std::to_string(r.status) + " code " + std::to_string(r.code));
                l.stale = true;
            }
        }
    }

    // One game client: logs in on a new connection again and again until `stop`.
    void gameClient(const Player& player, const std::atomic<bool>& stop, const std::atomic<bool>& restarted) {
        while (!stop) {
            // A fresh connection each pass, closed at the end of it, so a connection broken by one
            // failure cannot spoil the next login.
            gametest::TcpClient c(deployment_->gamePorts(0).a);
            int result = logIn(c, player);
            if (result == game::kLoginAccepted) {
                ++tally_.loginsDone;
                if (restarted) ++tally_.loginsDoneAfter;
            } else if (result == game::kLoginServerBusy) {
                ++tally_.loginsUnavailable;
            } else {
                tally_.fault("login answered " + std::to_string(result));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Members are destroyed in reverse order, so the deployment goes before the database and the
    // folder it was built on.
    kelo_test::TempDir dir_;
    std::unique_ptr<SharedDatabase> database_;
    std::unique_ptr<Deployment> deployment_;
    Tally tally_;
};

TEST_F(DatabaseRestartTest, InFlightRequestsFailCleanlyTheServersReconnectAndNothingAcknowledgedIsLostOrDoubled) {
    constexpr int kWebClients = 8, kGameClients = 4;
    std::vector<Player> gamers;
    for (int i = 0; i < kGameClients; ++i) gamers.push_back(registerPlayer(deployment_->webPort(0), "g" + std::to_string(i)));
    // One vector per web client, all created before the threads start: each thread writes only its
    // own, without a lock, and the references stay valid.
    std::vector<std::vector<Ledger>> ledgers(kWebClients);
    std::atomic<bool> stop{false}, restarted{false};
    std::vector<std::thread> clients;
    for (int i = 0; i < kWebClients; ++i) clients.emplace_back([&, i] { webClient(i, ledgers[i], stop, restarted); });
    for (int i = 0; i < kGameClients; ++i) clients.emplace_back([&, i] { gameClient(gamers[i], stop, restarted); });

    std::this_thread::sleep_for(std::chrono::seconds(1));
    int doneBefore = tally_.webDone;
    // The result is only kept here and asserted after the join, because leaving the test with
    // threads still running would end the whole process.
    bool restartedOk = kelo_test::PostgresServer::shared().restart();
    restarted = true;
    // The servers find the database again by themselves, within a few seconds of its return.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    // Stops early once both servers have answered enough requests after the restart; otherwise the
    // load runs to the deadline and the expectations below report the shortfall.
    while (Clock::now() < deadline && (tally_.webDoneAfter < 20 || tally_.loginsDoneAfter < 4)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop = true;
    for (auto& t : clients) t.join();
    ASSERT_TRUE(restartedOk) << kelo_test::PostgresServer::shared().error();
    std::printf("web: %d reports credited (%d before the restart), %d answers 503; game: %d logins, %d answered 3\n",
                tally_.webDone.load(), doneBefore, tally_.webUnavailable.load(), tally_.loginsDone.load(),
                tally_.loginsUnavailable.load());

    EXPECT_GT(doneBefore, 0) << "load ran before the restart";
    EXPECT_GE(tally_.webDoneAfter, 20) << "the web service reconnected\n" << deployment_->logs();
    EXPECT_GE(tally_.loginsDoneAfter, 4) << "the game server reconnected\n" << deployment_->logs();
    EXPECT_GT(tally_.webUnavailable, 0) << "the restart was felt by the web service";
    EXPECT_GT(tally_.loginsUnavailable, 0) << "the restart was felt by the game server";
    for (const std::string& what : tally_.unclean) ADD_FAILURE() << what;
    // The servers logged the lost connections and where the accounts are, never the password.
    std::string logs = deployment_->logs();
    std::string password = static_cast<PostgresDatabase&>(*database_).password();
    // A very short password could turn up in the logs by chance and make the search below
    // meaningless.
    ASSERT_GE(password.size(), 8u);
    EXPECT_EQ(logs.find(password), std::string::npos) << logs;
    EXPECT_NE(logs.find(":***@"), std::string::npos) << logs;

    SharedDatabase& db = *database_;
    for (const Player& p : tally_.registered) {
        EXPECT_EQ(db.number("SELECT COUNT(*) FROM accounts WHERE lower(nickname) = '" + p.nickname + "' AND id = " +
                            p.account.index), 1) << p.nickname;
    }
    // A registration answered 503 may have been stored or not, so zero rows and one row are both
    // right.
    for (const std::string& nick : tally_.unknownRegistrations) {
        EXPECT_LE(db.number("SELECT COUNT(*) FROM accounts WHERE lower(nickname) = '" + nick + "'"), 1) << nick;
    }
    int credited = 0;
    for (const auto& mine : ledgers) {
        for (const Ledger& l : mine) {
            const std::string& id = l.player.account.index;
            for (const std::string& sig : l.creditedSignatures) {
                EXPECT_EQ(db.number("SELECT COUNT(*) FROM accepted_signatures WHERE account_id = " + id +
                                    " AND signature = '" + sig + "'"), 1) << l.player.nickname << " lost a credit";
            }
            // With 5 known credits and 2 unknown reports, 5 to 7 rows are accepted.
            std::int64_t rows = db.number("SELECT COUNT(*) FROM accepted_signatures WHERE account_id = " + id);
            EXPECT_GE(rows, static_cast<std::int64_t>(l.creditedSignatures.size()));
            EXPECT_LE(rows, static_cast<std::int64_t>(l.creditedSignatures.size()) + l.unknownReports)
                << l.player.nickname << ": a credit nobody asked for";
            // Serials start at 1 and move on by one per credit, so 6 rows must leave the serial at
            // 7. This holds exactly even where the outcome of a report was unknown.
            EXPECT_EQ(db.number("SELECT result_serial FROM accounts WHERE id = " + id), rows + 1)
                << l.player.nickname << ": one serial per credit";
            credited += static_cast<int>(l.creditedSignatures.size());
        }
    }
    // Cross-checks the bookkeeping: the ledgers together must hold as many credits as the shared
    // counter.
    EXPECT_EQ(credited, tally_.webDone.load());
}

}  // namespace
}  // namespace rehearsal

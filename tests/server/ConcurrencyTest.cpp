// Many players at once: every request is answered, and no coin or name is counted twice.
#include "WebServiceHarness.h"

#include <atomic>
#include <map>

namespace webtest {
namespace {

using ConcurrencyTest = StoreTest;

constexpr int kThreads = 16;

// Runs `request(thread)` on kThreads threads at once and returns each reply.
template <typename Request>
std::vector<Reply> together(int port, Request request) {
    // Sized before the threads start, so each thread writes only its own element and needs no
    // lock.
    std::vector<Reply> replies(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            GameClient client(port);
            // Each thread builds its client first, counts itself in and then spins until all 16
            // have done so, which makes the requests start close together.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            replies[t] = request(client, t);
        });
    }
    // The threads hold references to this function's locals, so they must all end before it
    // returns.
    for (auto& th : threads) th.join();
    return replies;
}

// Looking up a code that no reply had gives 0, since operator[] on the map adds the missing entry.
std::map<int, int> countCodes(const std::vector<Reply>& replies) {
    std::map<int, int> counts;
    for (const Reply& r : replies) ++counts[r.code];
    return counts;
}

TEST_P(ConcurrencyTest, SameNicknameFromManyPlayersMakesOneAccount) {
    auto replies = together(port(), [](GameClient& c, int) { return c.newUser("rush"); });
    auto counts = countCodes(replies);
    EXPECT_EQ(counts[5], 1);
    EXPECT_EQ(counts[4], kThreads - 1);
    // A refused name still comes with HTTP status 200; the refusal shows only in the reply's code.
    for (const Reply& r : replies) EXPECT_EQ(r.status, 200);
}

// Every thread asks for the step from level 0, so once one purchase is made the other 15 requests
// no longer fit the account. One level at 600 leaves 3000 - 600 = 2400 coins.
TEST_P(ConcurrencyTest, RepeatedUpgradePressesBuyOneLevel) {
    Account a = registerAccount("presser");
    auto replies = together(port(), [&](GameClient& c, int) { return c.upgrade(a, 1, 0); });
    auto counts = countCodes(replies);
    EXPECT_EQ(counts[5], 1);
    EXPECT_EQ(counts[4], kThreads - 1);
    Reply info = client().userInfo(a);
    EXPECT_EQ(info.number(kCoins), 2400);
    EXPECT_EQ(info.number(kCloud), 1);
}

TEST_P(ConcurrencyTest, GiftAndReportRacesCountOnce) {
    Account a = registerAccount("racer");
    auto gifts = together(port(), [&](GameClient& c, int) { return c.gift(a); });
    EXPECT_EQ(countCodes(gifts)[5], 1);
    EXPECT_EQ(countCodes(gifts)[6], kThreads - 1);
    // All the reports carry serial 1, so a single win is credited: 45 coins on top of the starting
    // 3000 and the gift's 2000.
    auto reports = together(port(), [&](GameClient& c, int) { return c.report(a, 1, 1, 1, 0); });
    EXPECT_EQ(countCodes(reports)[5], 1);
    EXPECT_EQ(client().userInfo(a).number(kCoins), 3000 + 2000 + 45);
}

TEST_P(ConcurrencyTest, MixedTrafficIsAllAnsweredAndBalancesAddUp) {
    // Each thread owns an account and works it hard while the others do the same.
    std::vector<Account> accounts;
    for (int t = 0; t < kThreads; ++t) {
        accounts.push_back(registerAccount("mix" + std::to_string(t)));
        // The upgrades below cost 3800, more than the starting 3000 plus the 225 won on the way.
        setColumn(accounts.back(), "coins", 100000);
    }
    auto replies = together(port(), [&](GameClient& c, int t) {
        const Account& a = accounts[t];
        Reply last;
        long long serial = 1;
        for (int round = 0; round < 5; ++round) {
            Reply r = c.report(a, serial, 1, 1, 0);
            if (r.code != 5) return r;
            // The reply to an accepted report carries the serial that the next report sends.
            serial = r.number(1);
            // Rounds 0 to 4 buy items 1, 2, 3, 1, 2 from levels 0, 0, 0, 1, 1, which gives the
            // final levels 2, 2 and 1 checked below.
            if ((r = c.upgrade(a, 1 + round % 3, round / 3)).code != 5) return r;
            if ((last = c.userInfo(a)).code != 5) return last;
        }
        return last;
    });
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(replies[t].code, 5) << "thread " << t << " got status " << replies[t].status;
        // 5 wins at stage 1 (45 each) minus upgrades 600+600+600+1000+1000.
        EXPECT_EQ(replies[t].number(kCoins), 100000 + 5 * 45 - 3800) << "thread " << t;
        EXPECT_EQ(replies[t].number(kCloud), 2);
        EXPECT_EQ(replies[t].number(kBubble), 2);
        EXPECT_EQ(replies[t].number(kMagnet), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrencyTest, storetest::kBackends, storetest::backendName);

}  // namespace
}  // namespace webtest

// Item upgrades (price 400 L + 600, cap 50) and the one-time coin gift, as the lobby and tutorial see them.
#include "WebServiceHarness.h"

namespace webtest {
namespace {

using PurchaseTest = StoreTest;

TEST_P(PurchaseTest, UpgradeChargesTheLevelPriceAndRaisesOnlyThatItem) {
    Account a = registerAccount("buyer");  // starts with 3000 coins
    struct Step {
        int type, lv;
        long long coins;
        int cloud, bubble, magnet;
    };
    const Step steps[] = {
        {1, 0, 2400, 1, 0, 0},  // 600
        {1, 1, 1400, 2, 0, 0},  // 1000
        {3, 0, 800, 2, 0, 1},   // 600
        {2, 0, 200, 2, 1, 1},   // 600
    };
    for (const Step& s : steps) {
        Reply r = client().upgrade(a, s.type, s.lv);
        ASSERT_EQ(r.code, 5) << "item " << s.type << " at level " << s.lv;
        ASSERT_EQ(r.fields.size(), 5u);
        EXPECT_EQ(r.number(1), s.coins);
        EXPECT_EQ(r.number(2), s.cloud);
        EXPECT_EQ(r.number(3), s.bubble);
        EXPECT_EQ(r.number(4), s.magnet);
    }
    Reply info = client().userInfo(a);
    EXPECT_EQ(info.number(kCoins), 200);
    EXPECT_EQ(info.number(kCloud), 2);
    EXPECT_EQ(info.number(kBubble), 1);
    EXPECT_EQ(info.number(kMagnet), 1);
}

TEST_P(PurchaseTest, UpgradeNeedsTheWholePrice) {
    const std::pair<long long, int> cases[] = {{20200, 5}, {20199, 4}};  // level 49: 49 * 400 + 600
    for (auto [coins, code] : cases) {
        Account a = registerAccount(code == 5 ? "exact" : "short");
        setColumn(a, "bubble_level", 49);
        setColumn(a, "coins", coins);
        Reply r = client().upgrade(a, 2, 49);
        EXPECT_EQ(r.code, code) << coins << " coins";
        Reply info = client().userInfo(a);
        EXPECT_EQ(info.number(kCoins), code == 5 ? 0 : coins) << "a refused upgrade costs nothing";
        EXPECT_EQ(info.number(kBubble), code == 5 ? 50 : 49);
    }
}

TEST_P(PurchaseTest, LevelFiftyIsTheCap) {
    Account a = registerAccount("capped");
    setColumn(a, "magnet_level", 50);
    setColumn(a, "coins", 1000000);
    EXPECT_EQ(client().upgrade(a, 3, 50).code, 4);
    Reply info = client().userInfo(a);
    EXPECT_EQ(info.number(kMagnet), 50);
    EXPECT_EQ(info.number(kCoins), 1000000);
}

TEST_P(PurchaseTest, UpgradeRefusesAStaleLevelOrUnknownItem) {
    Account a = registerAccount("stale");
    ASSERT_EQ(client().upgrade(a, 1, 0).code, 5);
    EXPECT_EQ(client().upgrade(a, 1, 0).code, 4) << "a repeated press for level 0 does not buy level 2";
    EXPECT_EQ(client().upgrade(a, 4, 0).code, 4);
    EXPECT_EQ(client().upgrade(a, 0, 0).code, 4);
    Reply info = client().userInfo(a);
    EXPECT_EQ(info.number(kCoins), 2400);
    EXPECT_EQ(info.number(kCloud), 1);
}

TEST_P(PurchaseTest, GiftIsGivenOnceThenCode6) {
    Account a = registerAccount("lucky");
    Reply first = client().gift(a);
    ASSERT_EQ(first.code, 5);
    ASSERT_EQ(first.fields.size(), 2u);
    EXPECT_EQ(first.number(1), 5000);
    Reply again = client().gift(a);
    EXPECT_EQ(again.code, 6);
    EXPECT_EQ(again.fields.size(), 1u);
    EXPECT_EQ(client().userInfo(a).number(kCoins), 5000) << "the replayed gift gave nothing";
    Account b = registerAccount("lucky2");
    EXPECT_EQ(client().gift(b).code, 5) << "the gift is once per account";
}

TEST_P(PurchaseTest, CoinsNeverPassTheGamesLimit) {
    Account a = registerAccount("wealthy");
    setColumn(a, "coins", 2147483000);
    Reply gift = client().gift(a);
    ASSERT_EQ(gift.code, 5);
    EXPECT_EQ(gift.number(1), 2147483647);
    Reply report = client().report(a, 1, 1, 12, 36);
    ASSERT_EQ(report.code, 5);
    EXPECT_EQ(report.number(4), 2147483647) << "the reward is paid up to the limit";
    EXPECT_EQ(client().userInfo(a).number(kCoins), 2147483647);
}

TEST_P(PurchaseTest, SignedRequestsOfAnUnknownAccountAreCode4) {
    Account ghost{"1", std::string(32, 'f')};
    EXPECT_EQ(client().upgrade(ghost, 1, 0).code, 4);
    EXPECT_EQ(client().gift(ghost).code, 4);
    EXPECT_EQ(client().report(ghost, 1, 1, 1, 0).code, 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, PurchaseTest, storetest::kBackends, storetest::backendName);

}  // namespace
}  // namespace webtest

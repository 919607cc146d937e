// What each code-5 reply writes: the profile of user-info and new-user, upgrades, match reports, the gift.
#include <gtest/gtest.h>

#include "WebTestSupport.h"
#include "online/hAccount.h"
#include "online/hWebReply.h"
#include "online/hWebResults.h"

namespace {

hWebReply reply(std::initializer_list<std::string> fields) {
    std::string bytes;
    for (const std::string& f : fields) bytes += (bytes.empty() ? "" : "\x02") + f;
    bytes += "\x03";
    return hWebReply::ReadBody(bytes.data(), bytes.size());
}

// A profile reply whose every field differs from the others.
hWebReply profileReply() {
    return reply({"\x05", "31", "k31", "Kelo", "1247.8", "11", "12", "13", "14", "7", "120", "4321", "3", "15",
                  "21", "22", "23", "hostA", "9001", "hostB", "9002", "17"});
}

class WebResults : public webtest::GameTest {};

TEST_F(WebResults, ProfileFieldsLandInTheirPlaces) {
    const hWebProfile p = hWebProfile::From(profileReply());
    EXPECT_EQ(p.userIndex, "31");
    EXPECT_EQ(p.userKey, "k31");
    EXPECT_EQ(p.nickname, "Kelo");
    EXPECT_FLOAT_EQ(p.rate, 1247.8f);
    EXPECT_EQ(std::vector<int>({p.record1, p.record2, p.record3, p.record4}), std::vector<int>({11, 12, 13, 14}));
    EXPECT_EQ(p.level, 7);
    EXPECT_EQ(p.exp, 120);
    EXPECT_EQ(p.coins, 4321);
    EXPECT_EQ(p.winStreak, 3);
    EXPECT_EQ(p.record5, 15);
    EXPECT_EQ(std::vector<int>({p.cloudLevel, p.bubbleLevel, p.magnetLevel}), std::vector<int>({21, 22, 23}));
    EXPECT_EQ(p.serverHostA, "hostA");
    EXPECT_EQ(p.serverPortA, 9001);
    EXPECT_EQ(p.serverHostB, "hostB");
    EXPECT_EQ(p.serverPortB, 9002);
    EXPECT_EQ(p.resultSerial, 17);
}

TEST_F(WebResults, CodeByteAloneGivesZerosAndEmptyTexts) {
    const hWebProfile p = hWebProfile::From(reply({"\x05"}));
    EXPECT_EQ(p.nickname, "");
    EXPECT_EQ(p.serverHostB, "");
    EXPECT_EQ(p.coins, 0);
    EXPECT_EQ(p.resultSerial, 0);
    EXPECT_FLOAT_EQ(p.rate, 0);
}

TEST_F(WebResults, TheAccountCheckKeepsTheStoredIdentityAndRegistrationTakesTheNewOne) {
    hGame* g = hGame::get();
    g->userIndex = "5";
    g->userKey = "stored";
    hAccount::WriteProfile(hWebProfile::From(profileReply()), false);
    EXPECT_EQ(g->userIndex, "5");
    EXPECT_EQ(g->userKey, "stored");
    EXPECT_EQ(g->nickname, "Kelo");
    EXPECT_EQ(g->serverHostA, "hostA");
    EXPECT_EQ(g->resultSerial, 17);

    hAccount::WriteProfile(hWebProfile::From(profileReply()), true);
    EXPECT_EQ(g->userIndex, "31");
    EXPECT_EQ(g->userKey, "k31");
    hAccount::StoreIdentity();
    EXPECT_EQ(storedText("INDEX"), "31");
    EXPECT_EQ(storedText("IDKEY"), "k31");
}

TEST_F(WebResults, ForgettingTheAccountEmptiesTheStoreButNotMemory) {
    hGame* g = hGame::get();
    g->userIndex = "5";
    g->userKey = "stored";
    hAccount::StoreIdentity();
    hAccount::ForgetStoredAccount();
    EXPECT_EQ(storedText("INDEX"), "");
    EXPECT_EQ(storedText("IDKEY"), "");
    EXPECT_EQ(g->userIndex, "5");
    EXPECT_EQ(g->userKey, "stored");
}

TEST_F(WebResults, UpgradeAndGiftTruncateTheirCoins) {
    hAccount::WriteUpgrade(hWebUpgrade::From(reply({"\x05", "1500.9", "3", "0", "50"})));
    hGame* g = hGame::get();
    EXPECT_EQ(g->coins, 1500);
    EXPECT_EQ(std::vector<int>({g->cloudLevel, g->bubbleLevel, g->magnetLevel}), std::vector<int>({3, 0, 50}));
    hAccount::WriteGift(hWebGift::From(reply({"\x05", "3500.99"})));
    EXPECT_EQ(g->coins, 3500);
}

TEST_F(WebResults, MatchReportWritesTheAccountAndTellsALevelRise) {
    hGame* g = hGame::get();
    g->level = 4;
    const hWebReport won = hWebReport::From(reply({"\x05", "9", "5", "12", "3130", "130", "26", "136", "27"}));
    EXPECT_EQ(hAccount::WriteReport(won), 5);
    EXPECT_EQ(g->resultSerial, 9);
    EXPECT_EQ(g->level, 5);
    EXPECT_EQ(g->exp, 12);
    EXPECT_EQ(g->coins, 3130);
    EXPECT_EQ(won.finalCoins, 136);
    EXPECT_EQ(won.finalExp, 27);
    EXPECT_EQ(hAccount::WriteReport(won), 0) << "the same level again is no rise";
}

TEST(WebReport, BaseAmountsTakeTheChainBonusOff) {
    const struct {
        int outcome, maxChain, chainCoins, chainExp, baseCoins, baseExp;
    } cases[] = {
        {1, 3, 130, 26, 100, 20},  // a win: 10 coins per chain step
        {2, 3, 62, 26, 50, 20},    // a loss: 4 coins per chain step
        {1, 0, 45, 12, 45, 12},
    };
    for (const auto& c : cases) {
        hWebReport r;
        r.chainCoins = c.chainCoins;
        r.chainExp = c.chainExp;
        EXPECT_EQ(r.baseCoins(c.outcome, c.maxChain), c.baseCoins) << "outcome " << c.outcome;
        EXPECT_EQ(r.baseExp(c.maxChain), c.baseExp);
    }
}

}  // namespace

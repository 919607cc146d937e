// The upgrade panel's texts and prices, its ring, and the purchase: the price checked, one request at
// a time, failures, and a real purchase against kelo-web on loopback.
#include "LobbyTestSupport.h"

namespace lobbytest {
namespace {

// Reads the panel's labels and drives purchases on a running lobby. Each test enters the lobby
// first, since panel() goes through the running scene.
class Upgrade : public LobbyTest {
protected:
    hUpgrade* panel() const { return lobby()->upgradePanel(); }
    std::string text(int tag) const { return panel()->getChildByTag<engine::Label>(tag)->getString(); }
    std::string price() const {
        return panel()->buyButton()->getChildByTag<engine::Label>(hUpgrade::kPrice)->getString();
    }
    void openPanel() {
        press(lobby()->top()->upgradeButton());
        advance(0.4);
    }
    // Calls the lobby's handler directly instead of touching the button, so a repeated purchase
    // reaches the handler's own check for a waiting request and is not stopped earlier by a box on
    // top.
    void buy() { lobby()->touchUpInsideUpgrade(panel()->buyButton(), ControlEvent::TouchUpInside); }
};

// The priced rows, with the 1000 for level 1 in the purchase test below, fit 600 + 400 per level:
// level 49 gives 600 + 19600 = 20200. The percentage grows by 2 a level, so 49 shows 98. Level 50
// is the top, where the button goes away.
TEST_F(Upgrade, TextsAndPricesFollowTheLevel) {
    const struct {
        int item, level;
        const char* effect;
        const char* next;
        const char* price;  // empty: the button is hidden
    } cases[] = {
        {hUpgrade::Cloud, 0, "CREATECLOUD 0% INC", "Lv.1", "600"},
        {hUpgrade::Bubble, 49, "ITEMTIME 98% INC", "Lv.50", "20200"},
        {hUpgrade::Magnet, 50, "UPCOMPLETE", "Max", ""},
        {hUpgrade::Cloud, 50, "UPCOMPLETE", "Max", ""},
    };
    enter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        hGame* game = hGame::get();
        // All three items get the row's level, so the table needs no link from an item to its
        // field.
        game->cloudLevel = game->bubbleLevel = game->magnetLevel = c.level;
        panel()->Refresh(c.item);
        EXPECT_EQ(text(hUpgrade::kEffect), c.effect);
        EXPECT_EQ(text(hUpgrade::kNextLevel), c.next);
        EXPECT_EQ(text(hUpgrade::kFirstLevel + c.item), "Lv." + std::to_string(c.level));
        // An empty price starts with the terminating zero, so such a row expects a hidden button.
        EXPECT_EQ(panel()->buyButton()->isVisible(), *c.price != 0);
        if (*c.price) {
            EXPECT_EQ(price(), c.price);
        } else if (c.item == hUpgrade::Cloud) {
            // At the top level the Cloud's price label is still set, to 0, though its button is
            // hidden.
            EXPECT_EQ(price(), "0");
        }
        EXPECT_EQ(panel()->getChildByTag(hUpgrade::kRing)->getPosition(),
                  panel()->getChildByTag(hUpgrade::kFirstTab + c.item)->getPosition());
    }
}

TEST_F(Upgrade, TheRingPopsOnlyWhenTheItemChanges) {
    enter();
    openPanel();
    EXPECT_EQ(played("sfx_bubble.mp3"), 0) << "opening selects the Cloud quietly";
    Node* ring = panel()->getChildByTag(hUpgrade::kRing);
    // The first tab is the Cloud's, which opening has already selected, so this press must start
    // neither the pop nor its sound.
    press(panel()->getChildByTag(hUpgrade::kFirstTabButton));
    EXPECT_EQ(ring->getNumberOfRunningActions(), 0);
    EXPECT_EQ(played("sfx_bubble.mp3"), 0);
    // The panel's handler is called directly, with TouchDown; the tab two places after the Cloud's
    // selects the Magnet.
    panel()->touchUpInsideAction(panel()->getChildByTag(hUpgrade::kFirstTabButton + 2), ControlEvent::TouchDown);
    EXPECT_EQ(panel()->selectedItem, hUpgrade::Magnet);
    EXPECT_EQ(ring->getNumberOfRunningActions(), 1);
    EXPECT_EQ(played("sfx_bubble.mp3"), 1);
    // Long enough for the pop to finish; the ring must come back to its full size, not stay
    // enlarged.
    advance(0.35);
    EXPECT_FLOAT_EQ(ring->getScale(), 1.0f);
}

// The first Cloud level costs 600, so 599 and 600 coins are the two sides of the price check.
TEST_F(Upgrade, ExactlyThePriceSendsAndOneCoinLessSaysCoinnot) {
    enter();
    openPanel();
    hGame::get()->coins = 599;
    buy();
    EXPECT_EQ(message(hMsgbox::kTagMessage), "COINNOT");
    EXPECT_EQ(countTagged(hMsgbox::kTagLoading), 0) << "nothing is sent";
    EXPECT_FALSE(lobby()->upgradeWaiting());
    advance(0.4);
    tapNode(lobby()->getChildByTag<hMsgbox>(hMsgbox::kTagMessage)->panel()->getChildByTag(hMsgbox::kOk));
    advance(0.4);
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 0) << "its OK removes it";

    hGame::get()->coins = 600;
    buy();  // no web service set up: the request fails at the next frame
    EXPECT_EQ(countTagged(hMsgbox::kTagLoading), 1);
    EXPECT_TRUE(lobby()->upgradeWaiting());
    // No frame has run since the first purchase, so its request is still waiting and this one must
    // be dropped.
    buy();
    EXPECT_EQ(countTagged(hMsgbox::kTagLoading), 1) << "one request at a time";
    advance(0.5);
    EXPECT_EQ(countTagged(hMsgbox::kTagLoading), 0);
    EXPECT_EQ(message(hMsgbox::kTagMessage), "DISCONNECT");
    EXPECT_EQ(hGame::get()->coins, 600) << "a failure changes nothing";
    EXPECT_FALSE(lobby()->upgradeWaiting());
}

// Adds a loopback service and a registered account. The settings are written before registering,
// because the registration has to reach this service.
class UpgradeService : public Upgrade {
protected:
    void SetUp() override {
        Upgrade::SetUp();
        writeSettings(service.settings());
        ASSERT_TRUE(webtest::registerAccount("buyer"));
    }
    // The balance the service holds for the account.
    int serviceCoins() {
        // -1 means no reply yet and -2 a reply other than done, so a refused request ends the wait
        // at once instead of running it out. The callback writes to this local, which is why
        // frames are run here until it changes.
        int coins = -1;
        hGame* game = hGame::get();
        hWeb::send(hWeb::load().UserInfo(game->userIndex, game->userKey),
                   [&](engine::HttpClient*, const engine::HttpResponse& response) {
                       const hWebReply reply = hWebReply::Read(&response);
                       coins = reply.code == hWebReply::kDone ? hWebProfile::From(reply).coins : -2;
                   });
        EXPECT_TRUE(webtest::runFramesUntil([&] { return coins != -1; }));
        return coins;
    }
    webtest::LoopbackWebService service;
};

TEST_F(UpgradeService, ABoughtLevelRefreshesThePanelAndTheBarAndIsChargedOnce) {
    enter();
    const int start = hGame::get()->coins;
    ASSERT_GE(start, 600);
    openPanel();
    buy();
    buy();  // pressed again while the first waits
    ASSERT_TRUE(webtest::runFramesUntil([&] { return !lobby()->upgradeWaiting(); }));
    EXPECT_EQ(hGame::get()->cloudLevel, 1);
    EXPECT_EQ(hGame::get()->coins, start - 600);
    // The done note carries the loading box's tag, so a box under that tag after the reply is the
    // note and not a request still waiting.
    EXPECT_EQ(message(hMsgbox::kTagLoading), "UPMSG");
    EXPECT_EQ(played("sfx_upgrade.mp3"), 1);
    EXPECT_EQ(text(hUpgrade::kFirstLevel), "Lv.1");
    EXPECT_EQ(price(), "1000");
    EXPECT_EQ(lobby()->top()->getChildByTag<engine::Label>(hTop::kCoins)->getString(), std::to_string(start - 600));
    advance(1.5);
    EXPECT_EQ(countTagged(hMsgbox::kTagLoading), 0) << "the done note goes by itself";
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 0) << "no DISCONNECT";
    // Asked from the service, as the game's own count would not show a second charge made there.
    EXPECT_EQ(serviceCoins(), start - 600) << "charged once";

    // The next level is bought at its own price.
    buy();
    ASSERT_TRUE(webtest::runFramesUntil([&] { return !lobby()->upgradeWaiting(); }));
    EXPECT_EQ(hGame::get()->cloudLevel, 2);
    // 600 for the first level and 1000 for the second make 1600.
    EXPECT_EQ(serviceCoins(), start - 1600);
}

}  // namespace
}  // namespace lobbytest

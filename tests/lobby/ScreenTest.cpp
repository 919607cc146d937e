// The lobby as a screen: its music and banner advert, the panels' blocker, and the back key's exit
// question.
#include <memory>
#include <vector>

#include "LobbyTestSupport.h"
#include "engine/HostBridge.h"

namespace lobbytest {
namespace {

// Stands in for the platform's host calls: it drops the first argument and keeps each method name
// in call order. The host bridge takes ownership of the recorder, so the list is shared with the
// fixture, which can still read it after handing the recorder over.
class RecordingHost : public engine::HostBridge {
public:
    explicit RecordingHost(std::shared_ptr<std::vector<std::string>> calls) : calls_(std::move(calls)) {}
    void callStaticVoidMethod(const std::string&, const std::string& method) override { calls_->push_back(method); }

private:
    std::shared_ptr<std::vector<std::string>> calls_;
};

class Screen : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        engine::HostBridge::install(std::make_unique<RecordingHost>(hostCalls));
    }
    // The recorder stays installed through the base teardown, so a host call made there still has
    // somewhere to go.
    void TearDown() override {
        LobbyTest::TearDown();
        engine::HostBridge::install(nullptr);
    }
    std::shared_ptr<std::vector<std::string>> hostCalls = std::make_shared<std::vector<std::string>>();
};

TEST_F(Screen, EnteringPlaysTheLobbyMusicAndShowsTheBannerWhichLeavingHides) {
    enter(false);
    EXPECT_NE(audio->currentMusic().find("bgm_lobby.mp3"), std::string::npos);
    // The whole list is compared, so a second or unexpected host call fails here too.
    EXPECT_EQ(*hostCalls, (std::vector<std::string>{"ShowAdPopup"}));
    Director::getInstance()->replaceScene(engine::Scene::create());
    Director::getInstance()->stepFrame();
    EXPECT_EQ(*hostCalls, (std::vector<std::string>{"ShowAdPopup", "HideAdPopup"}));
}

TEST_F(Screen, AnOpenPanelIsCoveredUntilItsCloseButton) {
    enter();
    Node* blocker = lobby()->getChildByTag(LobbyScene::kBlocker);
    EXPECT_FALSE(blocker->isVisible());
    press(lobby()->top()->upgradeButton());
    EXPECT_TRUE(blocker->isVisible());
    advance(0.4);
    const std::vector<int> before(std::begin(lobby()->carouselPos), std::end(lobby()->carouselPos));
    // Both tries go through real touches at screen positions. press() would send the event
    // straight to the arrow and pass the blocker by.
    tapNode(lobby()->getChildByTag(LobbyScene::kLeftArrow));  // under the blocker
    controls_test::touchDown(Vec2(600, 80));
    controls_test::touchMove(Vec2(700, 80));
    controls_test::touchUp(Vec2(700, 80));
    advance(0.5);
    EXPECT_EQ(std::vector<int>(std::begin(lobby()->carouselPos), std::end(lobby()->carouselPos)), before);
    tapNode(lobby()->upgradePanel()->closeButton());
    advance(0.4);
    EXPECT_FALSE(blocker->isVisible());
    EXPECT_FALSE(lobby()->upgradePanel()->isVisible());
}

TEST_F(Screen, TheBackKeyAsksBeforeLeaving) {
    enter();
    // The exit question is already a child before the key is pressed, and the same box serves both
    // rounds, so boxShown tells whether it is open, not its presence.
    auto* question = lobby()->getChildByTag<hMsgbox>(hMsgbox::kTagExit);
    controls_test::key(engine::KeyCode::Back);
    EXPECT_TRUE(question->boxShown);
    advance(0.4);
    tapNode(question->panel()->getChildByTag(hMsgbox::kCancel));
    advance(0.4);
    EXPECT_FALSE(question->boxShown);
    EXPECT_FALSE(Director::getInstance()->hasEnded());
    controls_test::key(engine::KeyCode::Back);
    advance(0.4);
    tapNode(question->panel()->getChildByTag(hMsgbox::kOk));
    // Checked without another frame: OK ends the director within the tap itself.
    EXPECT_TRUE(Director::getInstance()->hasEnded());
}

}  // namespace
}  // namespace lobbytest

// Whole headless computer matches: the computer steering the player's board from the stage card
// through the banners, play, the judge, the report and the result panel back to the cards; and the
// screen replaced at many moments of a running match, with nothing left behind.
#include <cstdio>
#include <cstdlib>

#include "MatchTestSupport.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteBatchNode.h"
#include "online/hSocket.h"

namespace matchtest {
namespace {

long testSeed() {
    const char* env = std::getenv("KELO_TEST_SEED");
    const long seed = env ? std::atol(env) : 7;
    std::printf("match seed %ld (KELO_TEST_SEED)\n", seed);
    return seed;
}

class MatchWholeTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        writeSettings(service.settings());
        ASSERT_TRUE(webtest::registerAccount("autoplay"));
        srand48(testSeed());
    }
    // Mode 3 with stage card `card` chosen by the screen and the player's board steered by `stage`.
    void enterAutoplay(int stage, int card) {
        enter(ComputerMatch);
        screen()->SetAutoplay(stage, card);
    }
    webtest::LoopbackWebService service;
};

TEST_F(MatchWholeTest, AComputerMatchRunsFromTheStageCardBackToTheCards) {
    enterAutoplay(11, 0);
    bool banners = false, comets = false, judged = false, counted = false;
    auto* batch = screen()->getChildByTag<engine::SpriteBatchNode>(MainScene::kEffects);
    bool back = false;
    // Frames run on the fixed step; the report's reply comes on real time meanwhile.
    ASSERT_TRUE(webtest::runFramesUntil([&] {
        banners = banners || screen()->getChildByTag(MainScene::kGoBanner);
        comets = comets || batch->getChildrenCount() > 0;
        judged = judged || player()->gameOver != 0;
        counted = counted || (screen()->resultPanel()->isCounting());
        back = counted && room()->isVisible() && card(1)->isEnabled();
        return back;
    }));
    EXPECT_TRUE(banners);
    EXPECT_TRUE(comets);
    EXPECT_TRUE(judged);
    EXPECT_EQ(hGame::get()->stageOpen, 1);  // the strong computer beat stage 0 for the player
    EXPECT_EQ(storedText("STAGE"), "1");
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 0);
    EXPECT_FALSE(shown(hBoard::kPlayerTag));
    EXPECT_GT(player()->maxChain, 0);
}

// Leaves for another scene at frame `leaveAt` of a match with the screen's own driver, then runs on.
void playAndLeave(MatchTest& t, long leaveAt, int mode) {
    hGame::get()->gameMode = mode;
    Director::getInstance()->runWithScene(MainScene::createScene());
    MainScene::running()->SetAutoplay(11, 0);
    for (long f = 0; f < leaveAt; ++f) Director::getInstance()->stepFrame();
    Director::getInstance()->replaceScene(engine::Scene::create());
    for (int f = 0; f < 120; ++f) Director::getInstance()->stepFrame();
}

TEST_F(MatchWholeTest, LeavingAtAnyMomentLeavesNothingPointingAtTheScreen) {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    const int observers = centre->observerCount(hSocket::kNotiReceived);
    // Cards, ready and go banners, the first pairs, comets and counters, a judge, the result's count.
    for (int mode : {ComputerMatch, SinglePlay}) {
        for (long leaveAt = 1; leaveAt < 60 * 70; leaveAt += 173) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " frame " << leaveAt);
            playAndLeave(*this, leaveAt, mode);
            EXPECT_EQ(MainScene::running(), nullptr);
            EXPECT_EQ(centre->observerCount(hSocket::kNotiReceived), observers);
            EXPECT_EQ(hGame::get()->attackSoundBusy + hGame::get()->bigAttackSoundBusy, 0);
        }
    }
}

}  // namespace
}  // namespace matchtest

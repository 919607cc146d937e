// The player's roads through the lobby, headless against kelo-web on loopback: from the title to the
// lobby, each tile to its match screen and back; and the controls panel to the editor, a drag, the
// exit, and a match screen that lays its d-pad out as dragged.
#include "LobbyTestSupport.h"
#include "screens/MainScene.h"
#include "screens/PadScene.h"
#include "screens/TitleScene.h"
#include "screens/hMatchInput.h"
#include "widgets/hSingle.h"

namespace lobbytest {
namespace {

class Road : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        writeSettings(service.settings());
        ASSERT_TRUE(webtest::registerAccount("walker"));
        hGame::get()->helpDone = 1;
    }
    // Fades run on game time.
    void waitForScene(const std::string& name) {
        for (int f = 0; f < 240 && runningSceneName() != name; ++f) Director::getInstance()->stepFrame();
        ASSERT_EQ(runningSceneName(), name);
    }
    // Turns the carousel with the right arrow until tile `tag` is in front, then taps it.
    void openTile(int tag) {
        const int i = tag - LobbyScene::kFirstTile;
        for (int n = 0; n < 4 && lobby()->carouselPos[i] != LobbyScene::kFront; ++n) {
            press(lobby()->getChildByTag(LobbyScene::kRightArrow));
            advance(0.5);
        }
        ASSERT_EQ(lobby()->carouselPos[i], LobbyScene::kFront);
        tapNode(lobby()->tile(i));
        waitForScene("MainScene");
    }
    webtest::LoopbackWebService service;
};

TEST_F(Road, FromTheTitleThroughEachTileToItsMatchScreenAndBack) {
    Director::getInstance()->runWithScene(TitleScene::createScene());
    auto* title = static_cast<TitleScene*>(Director::getInstance()->getRunningScene()->getChildren().front().get());
    advance(2.1);
    ASSERT_TRUE(webtest::runFramesUntil([&] { return title->getChildByTag(TitleScene::kTouchImage)->isVisible(); }));
    controls_test::tap(Vec2(640, 300));
    waitForScene("LobbyScene");
    advance(kSpinSeconds);
    EXPECT_EQ(lobby()->top()->getChildByTag<engine::Label>(hTop::kCoins)->getString(),
              std::to_string(hGame::get()->coins));

    for (int tag : {LobbyScene::kFirstTile, LobbyScene::kFirstTile + 3, LobbyScene::kFirstTile + 1,
                    LobbyScene::kFirstTile + 2}) {
        SCOPED_TRACE(tag);
        openTile(tag);
        ASSERT_EQ(hGame::get()->gameMode, LobbyScene::ModeOfTile(tag));
        MainScene* screen = MainScene::running();
        ASSERT_NE(screen, nullptr);
        const int mode = hGame::get()->gameMode;
        if (mode == SinglePlay) {
            auto* menu = screen->getChildByTag<hMsgbox>(hMsgbox::kTagMenu);
            screen->touchUpInsideSingle(menu->panel()->getChildByTag(hSingle::kTagExit), ControlEvent::TouchUpInside);
        } else if (mode == ComputerMatch) {
            advance(0.5);
            Node* exit = screen->getChildByTag(MainScene::kRoomLayer)->getChildByTag(MainScene::kExitButton);
            screen->touchUpInsideSingleBattle(exit, ControlEvent::TouchUpInside);
        } else {
            // The online rooms' way back opens with the game server's login, which is not here: the
            // screen is left as a lost connection would leave it.
            EXPECT_NE(screen->getChildByTag(hMsgbox::kTagLoading), nullptr) << "connecting";
            Director::getInstance()->replaceScene(TitleScene::createLobbyScene(), 1.0f);
        }
        waitForScene("LobbyScene");
        advance(kSpinSeconds);
        EXPECT_TRUE(lobby()->carouselIdle);
    }
}

TEST_F(Road, TheEditorsDragIsTheLayoutOfTheNextMatch) {
    enter();
    press(lobby()->top()->menu()->getChildByTag(hTop::kControlsButton));
    advance(0.4);
    tapNode(lobby()->controlsPanel()->typeButton(3));
    EXPECT_EQ(hGame::get()->padType, 3);
    tapNode(lobby()->controlsPanel()->getChildByTag(hJoyset::kCustom));
    waitForScene("PadScene");
    advance(1.6);

    Node* left = PadScene::running()->getChildByTag(PadScene::kPadLeft);
    const Vec2 from = left->getPosition();
    controls_test::touchDown(from);
    controls_test::touchMove(from + Vec2(60, 200));
    controls_test::touchMove(from + Vec2(300, 240));
    controls_test::touchUp(from + Vec2(300, 240));
    tapNode(PadScene::running()->getChildByTag(PadScene::kExit));
    waitForScene("LobbyScene");
    advance(kSpinSeconds);

    openTile(LobbyScene::kFirstTile);  // against the computer
    Node* layer = MainScene::running()->getChildByTag(hMatchInput::kTagDPadLayer);
    ASSERT_NE(layer, nullptr);
    Node* button = layer->getChildByTag(hMatchInput::kTagPadLeft);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), from + Vec2(300, 240));
    EXPECT_EQ(storedText("PadLeftX"), std::to_string(int(from.x + 300))) << "saved by the exit";
}

}  // namespace
}  // namespace lobbytest

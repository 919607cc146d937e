// MainScene: headless play, where the computer steers the player's board and the screen presses its
// own stage card and result button.
#include "board/hBoard.h"
#include "engine/ControlButton.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"

using namespace engine;

namespace {
// The result panel is closed this long after it was shown, when its count has long ended.
constexpr float kResultReading = 8;
const char* const kAutoplayKey = "Autoplay";
}  // namespace

void MainScene::SetAutoplay(int stage, int card) {
    hBoard* player = playerBoard();
    player->aiEnabled = true;
    player->aiLevel = stage;
    autoplayCard_ = card;
    autoplayPicked_ = false;
    resultShownFor_ = 0;
    schedule([this](float dt) { AutoplayStep(dt); }, 0, kAutoplayKey);
}

void MainScene::AutoplayStep(float dt) {
    if (hGame::get()->gameMode != ComputerMatch) return;
    Node* room = roomLayer();
    if (!autoplayPicked_ && room->isVisible()) {
        auto* card = room->getChildByTag<ControlButton>(kFirstCard + autoplayCard_);
        if (!card || !card->isEnabled()) return;
        autoplayPicked_ = true;
        touchUpInsideSingleBattle(card, ControlEvent::TouchUpInside);
        return;
    }
    Node* result = resultLayer();
    if (!result->isVisible()) {
        resultShownFor_ = 0;
        return;
    }
    resultShownFor_ += dt;
    if (resultShownFor_ < kResultReading) return;
    if (Node* close = ResultCloseButton()) touchUpInsideResultLayer(close, ControlEvent::TouchUpInside);
    unschedule(kAutoplayKey);
}

// MainScene: headless play, where the computer steers the player's board and the screen presses its
// own stage card and result button.
#include "board/hBoard.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"
#include "widgets/hResult.h"

using namespace engine;

namespace {
// The result panel is closed this long after its count has ended, as a player would read it.
constexpr float kResultReading = 2;
constexpr float kCardLook = 1.5f;
const char* const kAutoplayKey = "Autoplay";
}  // namespace

void MainScene::SetAutoplay(int stage, int card) {
    // The player's own item levels stay: the computer only steers.
    hBoard* player = playerBoard();
    player->aiEnabled = true;
    player->aiLevel = stage;
    autoplayCard_ = card;
    autoplayPicked_ = false;
    autoplayWaited_ = 0;
    resultShownFor_ = 0;
    schedule([this](float dt) { AutoplayStep(dt); }, 0, kAutoplayKey);
}

void MainScene::AutoplayStep(float dt) {
    const int mode = hGame::get()->gameMode;
    if (mode == SinglePlay) return;
    Node* room = roomLayer();
    if (online_) {
        OnlineAutoplayStep(dt);
    } else if (!autoplayPicked_ && room->isVisible()) {
        // The cards are looked at for a moment, as a player would, before one is chosen.
        autoplayWaited_ += dt;
        if (autoplayWaited_ < kCardLook) return;
        auto* card = room->getChildByTag<ControlButton>(kFirstCard + autoplayCard_);
        if (!card || !card->isEnabled()) return;
        autoplayPicked_ = true;
        touchUpInsideSingleBattle(card, ControlEvent::TouchUpInside);
        return;
    }
    hResult* panel = resultPanel();
    if (!panel || !resultLayer()->isVisible() || panel->isCounting()) {
        resultShownFor_ = 0;
        resultClosed_ = false;
        return;
    }
    if (resultClosed_) return;  // still rolling up: one close per result
    resultShownFor_ += dt;
    if (resultShownFor_ < kResultReading) return;
    touchUpInsideResultLayer(panel->closeButton(), ControlEvent::TouchUpInside);
    resultClosed_ = true;
    // Online the room stays: the next match follows, unless the run was given its number of matches.
    if (!online_) unschedule(kAutoplayKey);
    else if (matchLimit_ > 0 && ++matchesClosed_ >= matchLimit_) Director::getInstance()->end();
}

// MainScene: the player's controls, built and run by the input helper on this screen's layer.
#include "screens/MainScene.h"
#include "screens/hMatchInput.h"
#include "shell/hGame.h"
#include "widgets/hTop.h"

void MainScene::initInput() {
    input_ = std::make_unique<hMatchInput>(this);
    switch (hGame::get()->padType) {
    case 3: input_->initDPadLayer(); break;
    case 4: input_->initPadLayer(); break;
    default: input_->initTouchListener(); break;
    }
    input_->initKeyListener();
    // The top bar folds its panels away at any touch of the screen.
    input_->onAnyTouchBegan = [this] {
        if (auto* top = getChildByTag<hTop>(hTop::kTagMatch)) top->Hide();
    };
}

void MainScene::StartInput() { input_->scheduleStepkey(); }

void MainScene::padTouchEvent(int direction) { input_->padTouchEvent(direction); }

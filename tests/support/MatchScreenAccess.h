// What the match screen's tests ask of a running match screen: entering it in a mode, its boards
// and its room layer. Mixed into the fixtures of the match and online-match tests.
#pragma once

#include "board/hBoard.h"
#include "engine/Director.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"

struct MatchScreenAccess {
    // A new match screen in `mode` as the running scene, after its first frame.
    static MainScene* enter(int mode) {
        hGame::get()->gameMode = mode;
        engine::Director::getInstance()->runWithScene(MainScene::createScene());
        engine::Director::getInstance()->stepFrame();
        return screen();
    }
    static MainScene* screen() { return MainScene::running(); }
    static hBoard* player() { return screen()->playerBoard(); }
    static hBoard* opponent() { return screen()->opponentBoard(); }
    static engine::Node* room() { return screen()->getChildByTag(MainScene::kRoomLayer); }
};

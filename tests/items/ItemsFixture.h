// Two boards with the standard driver and the player's six item buttons on the screen, as a computer
// match has them, and helpers to find the effect layers and the item timers.
#pragma once

#include "BoardFixture.h"
#include "engine/ProgressTimer.h"
#include "board/hBoardPlay.h"

class ItemsTest : public BoardTest {
protected:
    static constexpr float kLeftEdge = 55, kRightEdge = 1280 - 55;

    // Builds both boards with `items` on both panels and starts a game on each; the boards are
    // running (state 2) but paused, so only the items move.
    void start(hBoardItems items = {true, true, true}, bool isNetworked = false) {
        buttons = engine::Layer::create();
        for (int item = 1; item <= 3; ++item) {
            buttons->addChild(engine::Node::create(), 0, 10 * item + 1);
            buttons->addChild(engine::Node::create(), 0, 10 * item + 2);
            buttons->getChildByTag(10 * item + 1)->setPosition(kLeftEdge, 0);
            buttons->getChildByTag(10 * item + 2)->setPosition(kRightEdge, 0);
        }
        scene->addChild(buttons, 8000, 8000);
        host.items = items;
        build(isNetworked);
        for (hBoard* b : {player, opponent}) {
            b->setDriver(hBoardPlay::get());
            b->SetGame();
            b->state = 2;
            b->paused = true;
        }
        frames(1);
    }

    static engine::Node* overlay(const hBoard* b) { return b->getChildByTag(1000)->getChildByTag(10000); }
    static engine::Node* magnetLayer(const hBoard* b) { return b->getChildByTag(1000)->getChildByTag(10001); }
    static engine::Node* bubbleLayer(const hBoard* b) { return b->getChildByTag(1999); }
    // Item timers 1000 (cloud), 2000 (bubble), 3000 (magnet) and their icons 999, 1999, 2999.
    static engine::Node* timer(const hBoard* b, int tag) { return b->getChildByTag(4500)->getChildByTag(tag); }
    // Children of `layer` at z-order `z`.
    static int countAt(const engine::Node* layer, int z) {
        int n = 0;
        for (const auto& child : layer->getChildren()) n += child->getLocalZOrder() == z;
        return n;
    }
    static void use(hBoard* b, int item) { b->UseItem(item); }
    static bool active(const hBoard* b, int item) {
        return item == 1 ? b->cloudActive : item == 2 ? b->bubbleActive : b->magnetActive;
    }
    static bool available(const hBoard* b, int item) { return item == 1 ? b->hasCloud : item == 2 ? b->hasBubble : b->hasMagnet; }
    static void seconds(double s) { engine::Director::getInstance()->advance(s); }

    engine::Node* buttons = nullptr;
};

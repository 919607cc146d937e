// Two boards with the standard driver and the player's six item buttons on the screen, as a computer
// match has them, and helpers to find the effect layers and the item timers.
#pragma once

#include "BoardFixture.h"
#include "engine/ProgressTimer.h"

class ItemsTest : public BoardTest {
protected:
    static constexpr float kLeftEdge = 55, kRightEdge = 1280 - 55;
    static constexpr int kItems[] = {hBoard::CloudItem, hBoard::BubbleItem, hBoard::MagnetItem};

    // Builds both boards with `items` on both panels and starts a game on each; the boards are
    // running (state 2) but paused, so only the items move.
    void start(hBoardItems items = {true, true, true}, bool isNetworked = false) {
        buttons = engine::Layer::create();
        for (int item : kItems)
            for (int edge : {0, 1}) {
                engine::Node* button = engine::Node::create();
                button->setPosition(edge == 0 ? kLeftEdge : kRightEdge, 0);
                buttons->addChild(button, 0, hBoard::ItemButtonTag(item, edge));
            }
        scene->addChild(buttons, hBoard::kItemButtonLayerTag, hBoard::kItemButtonLayerTag);
        host.items = items;
        build(isNetworked);
        for (hBoard* b : {player, opponent}) {
            b->Start();
            b->paused = true;
        }
        frames(1);
    }

    static engine::Node* overlay(const hBoard* b) { return clip(b)->getChildByTag(hBoard::kOverlayTag); }
    static engine::Node* magnetLayer(const hBoard* b) { return clip(b)->getChildByTag(hBoard::kMagnetLayerTag); }
    static engine::Node* bubbleLayer(const hBoard* b) { return b->getChildByTag(hBoard::kBubbleLayerTag); }
    // The timer of `item` on the item layer, and its icon.
    static engine::Node* timer(const hBoard* b, int item) { return itemLayer(b)->getChildByTag(hBoard::ItemTimerTag(item)); }
    static engine::Node* icon(const hBoard* b, int item) { return itemLayer(b)->getChildByTag(hBoard::ItemIconTag(item)); }
    static engine::Node* itemLayer(const hBoard* b) { return b->getChildByTag(hBoard::kItemLayerTag); }
    static engine::Node* clip(const hBoard* b) { return b->getChildByTag(hBoard::kClipTag); }
    // Children of `layer` at z-order `z`.
    static int countAt(const engine::Node* layer, int z) {
        int n = 0;
        for (const auto& child : layer->getChildren()) n += child->getLocalZOrder() == z;
        return n;
    }
    static void use(hBoard* b, int item) { b->UseItem(item); }
    static bool active(const hBoard* b, int item) {
        return item == hBoard::CloudItem ? b->cloudActive : item == hBoard::BubbleItem ? b->bubbleActive : b->magnetActive;
    }
    static bool available(const hBoard* b, int item) {
        return item == hBoard::CloudItem ? b->hasCloud : item == hBoard::BubbleItem ? b->hasBubble : b->hasMagnet;
    }
    static void seconds(double s) { engine::Director::getInstance()->advance(s); }

    engine::Node* buttons = nullptr;
};

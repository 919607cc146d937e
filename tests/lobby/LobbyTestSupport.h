// Driving a headless lobby: entering it, finding its tiles, panels and boxes, touching and pressing.
#pragma once

#include <algorithm>
#include <string>

#include "InputDriver.h"
#include "WebTestSupport.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "screens/LobbyScene.h"
#include "widgets/hJoyset.h"
#include "widgets/hMsgbox.h"
#include "widgets/hTop.h"
#include "widgets/hUpgrade.h"

namespace lobbytest {

using engine::ControlButton;
using engine::ControlEvent;
using engine::Director;
using engine::Node;
using engine::Vec2;

// The opening spin takes 60 steps of a frame each, and the snap one more.
constexpr double kSpinSeconds = 1.2;

class LobbyTest : public webtest::GameTest {
protected:
    // A new lobby as the running scene, after its first frame; with `rest`, after the opening spin.
    LobbyScene* enter(bool rest = true) {
        Director::getInstance()->runWithScene(LobbyScene::createScene());
        Director::getInstance()->stepFrame();
        if (rest) advance(kSpinSeconds);
        return lobby();
    }
    LobbyScene* lobby() const { return LobbyScene::running(); }
    std::string runningSceneName() const { return Director::getInstance()->getRunningScene()->getName(); }
    // The middle of a node on the screen.
    static Vec2 middle(const Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
    static void tapNode(const Node* node) { controls_test::tap(middle(node)); }
    // Sends a button's release as the engine does when a press ends on it.
    static void press(Node* button) {
        static_cast<ControlButton*>(button)->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    }
    int countTagged(int tag) const {
        const auto& children = lobby()->getChildren();
        return int(std::count_if(children.begin(), children.end(), [tag](const auto& c) { return c->getTag() == tag; }));
    }
    std::string message(int tag) const {
        auto* box = lobby()->getChildByTag<hMsgbox>(tag);
        auto* label = box ? box->panel()->getChildByTag<engine::Label>(hMsgbox::kLabel) : nullptr;
        return label ? label->getString() : "<no box>";
    }
    int played(const std::string& file) const {
        const auto effects = audio->effectsPlayed();
        return int(std::count_if(effects.begin(), effects.end(), [&](const std::string& path) {
            return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
        }));
    }
};

}  // namespace lobbytest

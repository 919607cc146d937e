// Driving a headless match screen: entering it in a play mode, finding its children, pressing its
// buttons, and an account registered with kelo-web on loopback for the computer match's report.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MatchScreenAccess.h"
#include "WebTestSupport.h"
#include "board/hBoard.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/HostBridge.h"
#include "screens/MainScene.h"
#include "widgets/hInfo.h"
#include "widgets/hMsgbox.h"
#include "widgets/hName.h"
#include "widgets/hResult.h"
#include "widgets/hSingle.h"
#include "widgets/hTop.h"

namespace matchtest {

using engine::ControlButton;
using engine::ControlEvent;
using engine::Director;
using engine::Node;

// Remembers every host call, in order.
class RecordingHost : public engine::HostBridge {
public:
    explicit RecordingHost(std::shared_ptr<std::vector<std::string>> calls) : calls_(std::move(calls)) {}
    void callStaticVoidMethod(const std::string&, const std::string& method) override { calls_->push_back(method); }

private:
    std::shared_ptr<std::vector<std::string>> calls_;
};

class MatchTest : public webtest::GameTest, public MatchScreenAccess {
protected:
    void SetUp() override {
        webtest::GameTest::SetUp();
        engine::HostBridge::install(std::make_unique<RecordingHost>(hostCalls));
        hGame::get()->padType = 1;
    }
    void TearDown() override {
        webtest::GameTest::TearDown();
        engine::HostBridge::install(nullptr);
    }

    ControlButton* card(int stage) const { return room()->getChildByTag<ControlButton>(MainScene::kFirstCard + stage); }
    bool shown(int tag) const {
        Node* n = screen()->getChildByTag(tag);
        return n && n->isVisible();
    }
    hMsgbox* menu() const { return screen()->getChildByTag<hMsgbox>(hMsgbox::kTagMenu); }
    ControlButton* menuButton(int tag) const { return menu()->panel()->getChildByTag<ControlButton>(tag); }
    // The children of the screen under `tag`.
    int countTagged(int tag) const {
        const auto& children = screen()->getChildren();
        return int(std::count_if(children.begin(), children.end(), [tag](const auto& c) { return c->getTag() == tag; }));
    }
    int hostCallCount(const std::string& method) const { return int(std::count(hostCalls->begin(), hostCalls->end(), method)); }
    // How often an effect named `file` has played.
    int played(const std::string& file) const {
        const auto effects = audio->effectsPlayed();
        return int(std::count_if(effects.begin(), effects.end(), [&](const std::string& path) {
            return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
        }));
    }
    // Mode 3: presses stage card `stage` and runs until the boards start.
    void playStage(int stage) {
        screen()->touchUpInsideSingleBattle(card(stage), ControlEvent::TouchUpInside);
        advance(0.5 + 2.4);
    }

    std::shared_ptr<std::vector<std::string>> hostCalls = std::make_shared<std::vector<std::string>>();
};

}  // namespace matchtest

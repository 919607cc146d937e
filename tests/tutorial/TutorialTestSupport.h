// Driving a headless tutorial: entering it with the generated pictures, finding its children,
// waiting for the next indicator, tapping the lower screen and its buttons.
#pragma once

#include <algorithm>
#include <string>

#include "InputDriver.h"
#include "WebTestSupport.h"
#include "board/hBoardHelp.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "screens/HelpScene.h"
#include "widgets/hMsgbox.h"

namespace tutorialtest {

using engine::Director;
using engine::Node;
using engine::Vec2;

// Below the credits window's height: where a tap advances.
const Vec2 kLowTap(640, 200);

class TutorialTest : public webtest::GameTest {
protected:
    void SetUp() override {
        webtest::GameTest::SetUp();
        // The real pictures, so sizes and picture names are those a player sees.
        engine::FileUtils::getInstance()->setSearchPaths({KELO_RESOURCES_DIR});
    }

    // Makes a new tutorial the running scene and runs its first frame.
    HelpScene* enter() {
        Director::getInstance()->runWithScene(HelpScene::createScene());
        Director::getInstance()->stepFrame();
        return help();
    }
    // The tutorial layer of the running scene; null when another scene runs.
    HelpScene* help() const {
        engine::Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<HelpScene*>(scene->getChildren().front().get());
    }
    Node* child(int tag) const { return help() ? help()->getChildByTag(tag) : nullptr; }
    bool nextShown() const { return child(HelpScene::kNext) && child(HelpScene::kNext)->isVisible(); }
    // The file name a sprite child shows, without its folder.
    std::string picture(int tag) const {
        auto* s = dynamic_cast<engine::Sprite*>(child(tag));
        if (!s || !s->getTexture()) return "<none>";
        const std::string& name = s->getTexture()->name();
        return name.substr(name.rfind('/') + 1);
    }
    // Frames until the next indicator shows, at most `limit` seconds of game time.
    bool waitForNext(double limit = 15) {
        for (double t = 0; t < limit; t += Director::kFrameSeconds) {
            if (nextShown()) return true;
            Director::getInstance()->stepFrame();
        }
        return nextShown();
    }
    // The next indicator, then a tap on the lower screen.
    void advanceByTouch() {
        ASSERT_TRUE(waitForNext()) << "step " << help()->stepNumber << " never showed the next indicator";
        controls_test::tap(kLowTap);
    }
    // One touch event holding several touches that end together, as (identifier, place).
    static void endTogether(std::initializer_list<std::pair<int, Vec2>> touches) {
        engine::InputEvent down, up;
        down.type = engine::InputEvent::Type::TouchesBegan;
        up.type = engine::InputEvent::Type::TouchesEnded;
        for (const auto& [id, at] : touches) {
            down.touches.push_back({id, at});
            up.touches.push_back({id, at});
        }
        controls_test::send(down);
        controls_test::send(up);
    }
    // A touch down and up on the middle of `node`.
    static void tapNode(const Node* node) {
        const engine::Size s = node->getContentSize();
        controls_test::tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    }
    int played(const std::string& file) const {
        const auto effects = audio->effectsPlayed();
        return int(std::count_if(effects.begin(), effects.end(), [&](const std::string& path) {
            return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
        }));
    }
    // "HELP" as the next start reads it from disk.
    int storedHelp() {
        engine::SettingsStore* store = engine::SettingsStore::getInstance();
        store->setDirectory(settingsDir.path());
        return store->getIntegerForKey("HELP", -1);
    }
    // A player who has finished the tutorial once.
    void helpDoneBefore() {
        hGame::StoreInt("HELP", 1);
        hGame::get()->helpDone = 1;
    }
    std::string runningSceneName() const { return Director::getInstance()->getRunningScene()->getName(); }
};

}  // namespace tutorialtest

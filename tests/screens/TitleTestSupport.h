// Driving a headless title screen: entering it, finding its boxes, tapping their buttons, typing a nickname.
#pragma once

#include <algorithm>
#include <string>

#include "InputDriver.h"
#include "screens/TitleScene.h"
#include "WebTestSupport.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "widgets/hMsgbox.h"

namespace webtest {

using engine::Director;
using engine::Node;

class TitleTest : public GameTest {
protected:
    // A kelo.conf pointing the game at `url` with the tests' signature texts.
    void pointAt(const std::string& url) { writeSettings("web.url = " + url + "\n" + signatureSettings()); }

    // Makes a new title the running scene (as the intro hands over) and, unless told not to, runs
    // its first frame.
    TitleScene* enter(bool firstFrame = true) {
        Director::getInstance()->runWithScene(TitleScene::createScene());
        if (firstFrame) Director::getInstance()->stepFrame();
        return title();
    }
    // The title layer of the running scene; null when another scene runs.
    TitleScene* title() const {
        engine::Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<TitleScene*>(scene->getChildren().front().get());
    }
    hMsgbox* box(int tag) const { return title() ? title()->getChildByTag<hMsgbox>(tag) : nullptr; }
    bool boxShown(int tag) const {
        hMsgbox* b = box(tag);
        return b && b->boxShown;
    }
    bool visible(int tag) const {
        Node* n = title() ? title()->getChildByTag(tag) : nullptr;
        return n && n->isVisible();
    }
    // The text of a box's message label.
    std::string message(int tag) const {
        hMsgbox* b = box(tag);
        auto* label = b ? b->panel()->getChildByTag<engine::Label>(hMsgbox::kLabel) : nullptr;
        return label ? label->getString() : "<no box>";
    }
    // What the nickname box shows.
    std::string shownNickname() const {
        hMsgbox* b = box(hMsgbox::kTagNickname);
        auto* label = b ? b->panel()->getChildByTag<engine::Label>(hMsgbox::kNickText) : nullptr;
        return label ? label->getString() : "<no box>";
    }

    // A touch down and up on the middle of `node`.
    static void tapNode(const Node* node) {
        const engine::Size s = node->getContentSize();
        controls_test::tap(node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }
    // Waits for the box under `tag` to finish popping up, taps its button `button` (OK or cancel),
    // then lets the box's animation run.
    void press(int tag, int button = hMsgbox::kOk) {
        advance(0.4);
        hMsgbox* b = box(tag);
        ASSERT_NE(b, nullptr) << "no box " << tag;
        tapNode(b->panel()->getChildByTag(button));
        advance(0.5);
    }
    // Taps the nickname field and types `text` into it.
    void typeNickname(const std::string& text) {
        hMsgbox* b = box(hMsgbox::kTagNickname);
        ASSERT_NE(b, nullptr);
        controls_test::tap(b->panel()->convertToWorldSpace(engine::Vec2(350, 160)));
        controls_test::type(text);
    }
    // The nickname box two seconds after entering, with `text` typed and OK tapped.
    void registerAs(const std::string& text) {
        advance(2.2);
        typeNickname(text);
        tapNode(box(hMsgbox::kTagNickname)->panel()->getChildByTag(hMsgbox::kOk));
    }
    // How often an effect named `file` has played.
    int played(const std::string& file) const {
        const auto effects = audio->effectsPlayed();
        return int(std::count_if(effects.begin(), effects.end(), [&](const std::string& path) {
            return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
        }));
    }
    std::string runningSceneName() const { return Director::getInstance()->getRunningScene()->getName(); }
};

}  // namespace webtest

// [Tutorial][Gift] The coin gift at the end of the credits against a canned web service: its three
// answers, any other code, a failed request, and a reply that comes after the tutorial is gone.
#include <chrono>

#include "../screens/CannedService.h"
#include "TutorialTestSupport.h"
#include "engine/Label.h"
#include "shell/LocalizedString.h"

namespace tutorialtest {
namespace {

class TutorialGift : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        writeSettings("web.url = " + service.url() + "\n" + webtest::signatureSettings());
        hGame::get()->userKey = "key-1";
        hGame::get()->coins = 20;
        enter()->StartAt(HelpScene::kLastStep);
        for (int f = 0; f < 2400 && help()->isScheduled(&HelpScene::step); ++f) Director::getInstance()->stepFrame();
    }
    Node* gift() const { return child(HelpScene::kCredits)->getChildByTag(HelpScene::kGift); }
    hMsgbox* box(int tag) const { return help() ? help()->getChildByTag<hMsgbox>(tag) : nullptr; }
    std::string message(int tag) const {
        hMsgbox* b = box(tag);
        auto* label = b ? b->panel()->getChildByTag<engine::Label>(hMsgbox::kLabel) : nullptr;
        return label ? label->getString() : "<no box>";
    }
    // Presses the gift button and runs frames until the reply has been handled: the gift's sound,
    // or a message box.
    void askForTheGift() {
        tapNode(gift());
        ASSERT_NE(box(hMsgbox::kTagLoading), nullptr) << "the loading box comes at once";
        ASSERT_TRUE(webtest::runFramesUntil(
            [&] { return played("sfx_upgrade.mp3") > 0 || box(hMsgbox::kTagMessage) != nullptr; }));
    }
    // Frames on real time for a while, so that a reply on its way has arrived.
    static void runFramesFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        webtest::runFramesUntil([&] { return std::chrono::steady_clock::now() > end; });
    }

    webtest::CannedService service;
};

TEST_F(TutorialGift, TheThreeAnswersAndAnyOtherCode) {
    const struct {
        std::string body;
        int status;
        int coins;
        const char* box;  // the key of the OK box shown, or null
    } cases[] = {
        {"\x05\x02" "1500.9\x03", 200, 1500, nullptr},
        {"\x06\x03", 200, 20, "COINONCE"},
        {"\x04\x03", 200, 20, "DISCONNECT"},
        // Left open by the reply's rules: the box must not stay over the tutorial.
        {"\x07\x03", 200, 20, "DISCONNECT"},
        {"\x05\x02" "99", 200, 20, "DISCONNECT"},  // no end byte
        {"", 500, 20, "DISCONNECT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body + " " + std::to_string(c.status));
        SetUp();  // a fresh tutorial at the end of its credits for each answer
        service.answer(c.body, c.status);
        audio->clearCalls();
        askForTheGift();
        EXPECT_EQ(hGame::get()->coins, c.coins);
        if (!c.box) {
            EXPECT_EQ(message(hMsgbox::kTagLoading), LocalizedString::Create("COINGET"));
            EXPECT_EQ(played("sfx_upgrade.mp3"), 1);
            EXPECT_EQ(box(hMsgbox::kTagMessage), nullptr);
            advance(1.5);
            EXPECT_EQ(box(hMsgbox::kTagLoading), nullptr) << "the done note goes by itself";
        } else {
            EXPECT_EQ(box(hMsgbox::kTagLoading), nullptr) << "the loading box and its blocker are gone";
            EXPECT_EQ(message(hMsgbox::kTagMessage), LocalizedString::Create(c.box));
            EXPECT_EQ(played("sfx_upgrade.mp3"), 0);
            ASSERT_NE(box(hMsgbox::kTagMessage), nullptr);
            advance(0.4);
            tapNode(box(hMsgbox::kTagMessage)->panel()->getChildByTag(hMsgbox::kOk));
            advance(0.5);
            EXPECT_EQ(box(hMsgbox::kTagMessage), nullptr) << "OK removes the box";
            EXPECT_GE(played("sfx_drop.mp3"), 2) << "the press and the OK";
        }
        // The tutorial goes on: the next advance still leaves for the lobby.
        advance(1.5);
        ASSERT_TRUE(waitForNext());
        controls_test::tap(kLowTap);
        advance(1.2);
        EXPECT_EQ(runningSceneName(), "LobbyScene");
    }
    const auto targets = service.targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front().rfind("/app/kelo/useregg.php?key=key-1&enc=", 0), 0u) << targets.front();
}

TEST_F(TutorialGift, OneRequestAtATime) {
    service.hold();
    tapNode(gift());
    tapNode(gift());
    service.release();
    ASSERT_TRUE(webtest::runFramesUntil([&] { return service.answered() >= 1; }));
    runFramesFor(std::chrono::milliseconds(300));
    EXPECT_EQ(service.answered(), 1);
}

TEST_F(TutorialGift, AReplyAfterTheTutorialIsGoneIsDropped) {
    service.answer("\x05\x02" "900\x03");
    service.hold();
    tapNode(gift());
    ASSERT_TRUE(webtest::runFramesUntil([&] { return service.targets().size() == 1; }));
    Director::getInstance()->replaceScene(engine::Scene::create(), 0.5f);
    advance(1);
    ASSERT_EQ(help(), nullptr);
    service.release();
    ASSERT_TRUE(webtest::runFramesUntil([&] { return service.answered() == 1; }));
    runFramesFor(std::chrono::milliseconds(300));
    EXPECT_EQ(hGame::get()->coins, 20);
    EXPECT_EQ(played("sfx_upgrade.mp3"), 0);
}

TEST_F(TutorialGift, TheButtonTakesNoPressBeforeItHasRolledIntoTheWindow) {
    enter()->StartAt(HelpScene::kLastStep);
    advance(30);  // below the window but on the screen, where nothing shows it
    ASSERT_LT(gift()->getPositionY(), 0);
    ASSERT_GT(gift()->convertToWorldSpace(engine::Vec2()).y, 0);
    tapNode(gift());
    advance(0.5);
    EXPECT_EQ(box(hMsgbox::kTagLoading), nullptr);
    EXPECT_TRUE(service.targets().empty());
}

}  // namespace
}  // namespace tutorialtest

// [Tutorial] The tutorial scene: its build, entering, the advance rules, the step order, "HELP" on
// the eleventh advance only, the skip button, the credits roll, and leaving at any moment.
#include <memory>

#include "TutorialTestSupport.h"
#include "board/hMover.h"
#include "engine/ClippingNode.h"
#include "engine/RandomSeed.h"

namespace tutorialtest {
namespace {

using Tutorial = TutorialTest;

// Plays the tutorial headlessly from entry to lobby and checks what each moment shows, sounds and
// stores. Tests begin by making a tutorial the running scene, because the helpers that find the
// layer and its children return null without one. From there they tap the lower screen, press skip
// or jump with StartAt, let frames pass, and read stepNumber, the children by tag, the effects
// played and the stored "HELP". Step 0 is the introduction, ten demonstration steps follow, and
// one more advance leaves for the lobby.
TEST_F(Tutorial, TheBuildPlacesEveryChildInItsStartingState) {
    HelpScene* h = enter();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(runningSceneName(), "HelpScene");
    EXPECT_EQ(h->stepNumber, 0);
    const struct {
        int tag;
        Vec2 at;
        bool visible;
    } children[] = {
        {HelpScene::kBackground, {640, 400}, true}, {HelpScene::kPhone, {841.5f, 544}, true},
        {HelpScene::kCover, {841.5f, 544}, true},   {HelpScene::kBoard, {655, 400}, false},
        {HelpScene::kCredits, {545, 373}, false},   {HelpScene::kText, {405, 220}, true},
        {HelpScene::kHintA, {680, 480}, false},     {HelpScene::kHintB, {950, 600}, false},
        {HelpScene::kPair, {650, 500}, false},      {HelpScene::kHand, {945, 450}, false},
    };
    for (const auto& c : children) {
        SCOPED_TRACE(c.tag);
        Node* n = child(c.tag);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getLocalZOrder(), c.tag);
        EXPECT_EQ(n->getPosition(), c.at);
        EXPECT_EQ(n->isVisible(), c.visible);
    }
    EXPECT_TRUE(nextShown()) << "the introduction can be left at once";
    EXPECT_EQ(child(HelpScene::kNext)->getPositionX(), 1160);
    EXPECT_EQ(child(HelpScene::kSkip), nullptr) << "only for a player who has finished once";
    EXPECT_EQ(picture(HelpScene::kPhone), "phone_bgr_0_en.png");
    EXPECT_EQ(picture(HelpScene::kText), "help_text_0_en.png");
    EXPECT_EQ(picture(HelpScene::kSky), "help_bgr_sub.png");
    const Node* sky = child(HelpScene::kSky);
    EXPECT_FLOAT_EQ(sky->getPositionY() + sky->getContentSize().height / 2, 800) << "against the top edge";
    EXPECT_FLOAT_EQ(h->getChildByTag<hBoardHelp>(HelpScene::kBoard)->getScale(), 0.95f);
    EXPECT_FLOAT_EQ(child(HelpScene::kPair)->getScale(), 0.95f);
    // The credits window is the phone screen's size, its halves and the gift button below it.
    auto* credits = static_cast<engine::ClippingNode*>(child(HelpScene::kCredits));
    EXPECT_EQ(credits->getContentSize(), child(HelpScene::kCover)->getContentSize());
    EXPECT_EQ(credits->getChildByTag(HelpScene::kCreditsUpper)->getPosition(), Vec2(296, 0));
    EXPECT_EQ(credits->getChildByTag(HelpScene::kCreditsLower)->getPosition(), Vec2(296, -1024));
    EXPECT_EQ(credits->getChildByTag(HelpScene::kGift)->getPosition(), Vec2(296, -2080));
    // The screen cover starts black and opaque and fades out.
    EXPECT_EQ(child(HelpScene::kCover)->getColor(), (engine::Color3B{0, 0, 0}));
    advance(0.4);
    EXPECT_EQ(child(HelpScene::kCover)->getOpacity(), 0);
}

// The music is compared by part of its path, so the folder it loads from does not matter. After
// the back key the scene must still be the tutorial, with no exit box on it and no step taken.
TEST_F(Tutorial, EnteringPlaysTheGameMusicAndTheKeysDoNothing) {
    enter();
    EXPECT_NE(audio->currentMusic().find("bgm_game.mp3"), std::string::npos) << audio->currentMusic();
    controls_test::key(engine::KeyCode::Back);
    advance(0.5);
    ASSERT_NE(help(), nullptr) << "the back key does not leave";
    EXPECT_EQ(help()->getChildByTag(hMsgbox::kTagExit), nullptr);
    EXPECT_EQ(help()->stepNumber, 0);
}

TEST_F(Tutorial, OnlyATouchBelowTheCreditsWindowWhileTheIndicatorShowsAdvances) {
    enter();
    controls_test::tap(Vec2(640, 374));
    EXPECT_EQ(help()->stepNumber, 0) << "above 373 never";
    EXPECT_TRUE(nextShown());
    // Above 373 ends the event: the touch after it is not looked at.
    endTogether({{0, Vec2(640, 500)}, {1, kLowTap}});
    // The second touch was low enough to advance by itself, so a step still at 0 shows that the
    // high touch before it ended the whole event.
    EXPECT_EQ(help()->stepNumber, 0);
    // A touch with an identifier above 4 is passed over; the next one in the event counts.
    endTogether({{5, kLowTap}});
    EXPECT_EQ(help()->stepNumber, 0);
    endTogether({{7, kLowTap}, {1, kLowTap}});
    EXPECT_EQ(help()->stepNumber, 1);
    EXPECT_FALSE(nextShown());
    // Step 1 is under way: taps do nothing until its first pass shows the indicator.
    for (int i = 0; i < 100 && help(); ++i) controls_test::tap(kLowTap);
    // The loop stops early once the tutorial is gone, and this line reports that before help() is
    // used again.
    ASSERT_NE(help(), nullptr) << "the taps went through to the lobby";
    EXPECT_EQ(help()->stepNumber, 1);
    ASSERT_TRUE(waitForNext());
    // Two touches of one event: the first advances and hides the indicator, the second finds it hidden.
    endTogether({{0, kLowTap}, {1, kLowTap}});
    // Had both touches counted, this would be step 3.
    EXPECT_EQ(help()->stepNumber, 2);
    // One click for each advance that was taken, to step 1 and to step 2; the ignored taps make no
    // sound.
    EXPECT_EQ(played("sfx_click.mp3"), 2);
}

TEST_F(Tutorial, FastTapsCannotPassAStepBeforeItsIndicatorShows) {
    enter();
    controls_test::tap(kLowTap);
    // The tap above has already left the introduction, whose indicator shows from the start, so
    // the count begins at 1.
    int steps = 1;
    // A tap every other frame for all the steps: each waits for its own indicator.
    for (int frame = 0; frame < 60 * 200 && help()->stepNumber < HelpScene::kLastStep; frame += 2) {
        // Read before the tap, since a tap that counts hides the indicator and changes the step.
        const bool ready = nextShown();
        const int before = help()->stepNumber;
        controls_test::tap(kLowTap);
        ASSERT_EQ(help()->stepNumber, before + (ready ? 1 : 0)) << "at step " << before;
        steps += ready;
    }
    // One step from the first tap and nine from the loop make ten. The loop's frame limit would
    // otherwise let a stuck tutorial pass unnoticed.
    EXPECT_EQ(steps, HelpScene::kLastStep);
}

TEST_F(Tutorial, TheStepsComeInTheirOrderAndOnlyTheEleventhAdvanceWritesHelp) {
    // Row i describes step i + 1. The text numbers do not follow the steps: step 5 shows text 10,
    // and steps 6 to 10 show texts 5 to 9.
    const struct {
        const char* phone;
        const char* text;
        bool board, pair, credits;
    } steps[] = {
        {"phone_bgr_1.png", "help_text_1_en.png", false, true, false},
        {"phone_bgr_1.png", "help_text_2_en.png", false, true, false},
        {"phone_bgr_1.png", "help_text_3_en.png", false, true, false},
        {"phone_bgr_2.png", "help_text_4_en.png", false, true, false},
        {"phone_bgr_6.png", "help_text_10_en.png", false, false, false},
        {"phone_bgr_3.png", "help_text_5_en.png", true, false, false},
        {"phone_bgr_3.png", "help_text_6_en.png", true, false, false},
        {"phone_bgr_3.png", "help_text_7_en.png", true, false, false},
        {"phone_bgr_4.png", "help_text_8_en.png", true, false, false},
        {"phone_bgr_5_en.png", "help_text_9_en.png", false, false, true},
    };
    enter();
    for (int i = 0; i < HelpScene::kLastStep; ++i) {
        SCOPED_TRACE(i + 1);
        advanceByTouch();
        ASSERT_EQ(help()->stepNumber, i + 1);
        EXPECT_EQ(picture(HelpScene::kPhone), steps[i].phone);
        EXPECT_EQ(picture(HelpScene::kText), steps[i].text);
        EXPECT_EQ(child(HelpScene::kBoard)->isVisible(), steps[i].board);
        EXPECT_EQ(child(HelpScene::kPair)->isVisible(), steps[i].pair);
        EXPECT_EQ(child(HelpScene::kCredits)->isVisible(), steps[i].credits);
        // -1 is the default storedHelp() passes for a missing key, so nothing has been written to
        // disk, not even a 0.
        EXPECT_EQ(storedHelp(), -1) << "not yet";
        EXPECT_EQ(hGame::get()->helpDone, 0);
    }
    advanceByTouch();
    // Checked before any more time passes: the value is stored by the advance itself and does not
    // wait for the lobby to open.
    EXPECT_EQ(storedHelp(), 1);
    EXPECT_EQ(hGame::get()->helpDone, 1);
    advance(1.2);
    EXPECT_EQ(runningSceneName(), "LobbyScene");
    // Ten steps and the advance that leaves, one click each.
    EXPECT_EQ(played("sfx_click.mp3"), 11);
}

TEST_F(Tutorial, TheSkipButtonGoesThroughEveryStepAndLandsInTheLobbyOnce) {
    // Must come before entering, because the button is either there or absent from the moment the
    // scene is built.
    helpDoneBefore();
    enter();
    Node* skip = child(HelpScene::kSkip);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->getLocalZOrder(), HelpScene::kSkip);
    const char* texts[] = {"help_text_1_en.png", "help_text_2_en.png", "help_text_3_en.png", "help_text_4_en.png",
                           "help_text_10_en.png", "help_text_5_en.png", "help_text_6_en.png", "help_text_7_en.png",
                           "help_text_8_en.png", "help_text_9_en.png"};
    // Pressed at once, each time, while no step has shown its indicator.
    for (int i = 0; i < HelpScene::kLastStep; ++i) {
        // Unlike a tap on the lower screen, the button does not wait for the indicator, so each
        // press moves exactly one step even though no frames are waited for in between.
        tapNode(child(HelpScene::kSkip));
        ASSERT_EQ(help()->stepNumber, i + 1);
        EXPECT_EQ(picture(HelpScene::kText), texts[i]);
    }
    tapNode(child(HelpScene::kSkip));
    // Pressed again during the fade: nothing more.
    for (int i = 0; i < 5 && help(); ++i) tapNode(child(HelpScene::kSkip));
    // Ten presses through the steps and one to leave; the presses made during the fade add no
    // click.
    EXPECT_EQ(played("sfx_click.mp3"), 11);
    advance(1.2);
    ASSERT_EQ(runningSceneName(), "LobbyScene");
    // Kept to compare by address: a second opening of the lobby would put another scene object in
    // its place.
    const engine::Scene* lobby = Director::getInstance()->getRunningScene();
    advance(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), lobby) << "the lobby opened once";
    EXPECT_EQ(storedHelp(), 1);
}

TEST_F(Tutorial, TheCreditsRollFor2175CallsAndLeaveTheGiftButtonAt95) {
    // Jumps straight to the credits, without playing through the earlier steps.
    enter()->StartAt(HelpScene::kLastStep);
    Node* credits = child(HelpScene::kCredits);
    ASSERT_TRUE(credits->isVisible());
    Node* lower = credits->getChildByTag(HelpScene::kCreditsLower);
    Node* gift = credits->getChildByTag(HelpScene::kGift);
    int calls = 0;
    // The limit of 3000 frames lies well above the expected 2175, so a roll that never stops fails
    // the checks below and does not hang the test.
    for (int frame = 0; frame < 3000 && help()->isScheduled(&HelpScene::step); ++frame) {
        const float before = lower->getPositionY();
        Director::getInstance()->stepFrame();
        // Counts only frames in which the lower half moved, so a scheduled call that changes
        // nothing would not be hidden in the total.
        calls += lower->getPositionY() != before;
    }
    EXPECT_EQ(calls, 2175);
    EXPECT_FALSE(help()->isScheduled(&HelpScene::step));
    // The roll moves everything up by one unit a call: the lower half from -1024 to 1151, the gift
    // from -2080 to 95 and the upper half from 0 to 2175.
    EXPECT_FLOAT_EQ(lower->getPositionY(), 1151);
    EXPECT_FLOAT_EQ(gift->getPositionY(), 95);
    EXPECT_FLOAT_EQ(credits->getChildByTag(HelpScene::kCreditsUpper)->getPositionY(), 2175);
    // Two more seconds must not move the button, as the player has to be able to press it where it
    // came to rest.
    advance(2);
    EXPECT_FLOAT_EQ(gift->getPositionY(), 95);
}

TEST_F(Tutorial, TheTutorialSkyDrawsFifteenCloudsThatNeverResetBelow300) {
    // Set before entering, because the clouds are drawn while the scene is being built.
    engine::fixDrawSeed(42);
    enter();
    Node* layer = child(HelpScene::kCloudLayer);
    ASSERT_EQ(layer->getChildrenCount(), 15u);
    // Does two jobs: it checks that each cloud lies from 300 up to but not including 700, and it
    // returns place and scale for comparing two skies. It reads whichever layer was last assigned.
    auto places = [&] {
        std::vector<float> v;
        for (int i = 1; i <= HelpScene::kClouds; ++i) {
            Node* c = layer->getChildByTag(i);
            EXPECT_GE(c->getPositionY(), 300) << "cloud " << i;
            EXPECT_LT(c->getPositionY(), 700) << "cloud " << i;
            v.insert(v.end(), {c->getPositionX(), c->getPositionY(), c->getScaleX()});
        }
        return v;
    };
    const auto first = places();
    advance(5);
    // Called for its range checks alone; after five seconds the places themselves are not
    // compared.
    places();
    // The same seed draws the same sky, whatever the game's own generator did meanwhile.
    srand48(7);
    // Moves the C library's generator on, so a sky that drew from it would come out different from
    // the first.
    lrand48();
    enter();
    // The layer must be looked up again, since the old pointer belongs to the tutorial that was
    // just replaced.
    layer = child(HelpScene::kCloudLayer);
    EXPECT_EQ(places(), first);
    // Lifts the fixed seed so that tests run later do not draw with it.
    engine::fixDrawSeed(std::nullopt);
}

// A tutorial that says when it is gone.
class WatchedHelp : public HelpScene {
public:
    static engine::Scene* createScene(std::shared_ptr<bool> gone) {
        auto* h = new WatchedHelp();
        h->autorelease();
        h->init();
        // Must be set before the layer can be destroyed, because the destructor writes through
        // this pointer.
        h->gone_ = std::move(gone);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(h);
        return scene;
    }
    ~WatchedHelp() override { *gone_ = true; }

private:
    // Shared with the test, so the flag can still be read after the layer that sets it is gone.
    std::shared_ptr<bool> gone_;
};

TEST_F(Tutorial, LeavingDuringAnyDemonstrationLeavesNothingBehind) {
    // Eleven starting steps at five moments each make 55 departures, spread so that they fall at
    // different points of the demonstrations.
    for (int step = 0; step <= HelpScene::kLastStep; ++step)
        for (const double at : {0.3, 1.7, 3.1, 4.6, 7.9}) {
            SCOPED_TRACE(::testing::Message() << "step " << step << " at " << at);
            auto gone = std::make_shared<bool>(false);
            Director::getInstance()->runWithScene(WatchedHelp::createScene(gone));
            Director::getInstance()->stepFrame();
            help()->StartAt(step);
            advance(at);
            Director::getInstance()->replaceScene(engine::Scene::create(), 0.5f);
            // Runs well past the half-second scene change, since the old scene may be kept until
            // that change is over.
            advance(2);
            EXPECT_TRUE(*gone);
            // The gate lives in the game object and outlives the scene; left taken by a drop cut
            // short, it would carry over into whatever is played next.
            EXPECT_EQ(hGame::get()->dropSoundBusy, 0);
        }
}

}  // namespace
}  // namespace tutorialtest

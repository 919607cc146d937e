// [Single] The single-play HUD: its time and counter texts, label places per language, clock, turn reports, menu.
#include "GameFixture.h"
#include "engine/ControlButton.h"
#include "engine/LabelAtlas.h"
#include "widgets/hMsgbox.h"
#include "widgets/hSingle.h"

using engine::Vec2;

namespace {

// Puts a HUD on the test scene, drives it through its public fields and methods, and reads the
// outcome back from its child labels by tag. Clock tests move simulated time with advance, so the
// seconds come from the running schedule and not from a direct call. Turn tests set the elapsed
// time by hand first, because a reported turn copies it as the time of the last chain. The menu
// and the pause button come from static makers and are checked without a HUD.
class Single : public GameTest {
protected:
    hSingle* make() {
        hSingle* hud = hSingle::create();
        scene->addChild(hud, hSingle::kTagHud, hSingle::kTagHud);
        return hud;
    }
    // The label is dereferenced without a null check, so the tag must belong to a LabelAtlas
    // child.
    static std::string text(hSingle* hud, int tag) { return hud->getChildByTag<engine::LabelAtlas>(tag)->getString(); }
};

TEST_F(Single, TimeTextsShowMinutesOfAnyLengthAndTwoDigitSeconds) {
    hSingle* hud = make();
    // Minutes are not folded into hours: 3725 = 62 * 60 + 5 gives "62" and "05", and 6000 gives
    // the three-digit "100".
    const struct {
        int seconds;
        const char *minutes, *rest;
    } cases[] = {{3725, "62", "05"}, {6000, "100", "00"}, {0, "00", "00"}, {59, "00", "59"}};
    for (const auto& c : cases) {
        hud->elapsed = c.seconds;
        // The same value goes into both clocks, so a single Refresh has to format both pairs of
        // labels.
        hud->lastChainTime = c.seconds;
        hud->Refresh();
        EXPECT_EQ(text(hud, hSingle::kMinutes), c.minutes);
        EXPECT_EQ(text(hud, hSingle::kSeconds), c.rest);
        EXPECT_EQ(text(hud, hSingle::kLastMinutes), c.minutes);
        EXPECT_EQ(text(hud, hSingle::kLastSeconds), c.rest);
    }
}

TEST_F(Single, LabelsStandWhereTheLanguageOfTheirCaptionsWantsThem) {
    const struct {
        int tag;
        float en, ko, ja, y;
    } rows[] = {{hSingle::kMinutes, 233, 233, 233, 570},   {hSingle::kSeconds, 252, 252, 252, 570},
                {hSingle::kMaxChain, 295, 242, 237, 480},  {hSingle::kChainSteps, 295, 240, 237, 387},
                {hSingle::kAttackTotal, 295, 270, 263, 294}, {hSingle::kLastMinutes, 233, 233, 233, 200},
                {hSingle::kLastSeconds, 252, 252, 252, 200}, {hSingle::kLastChain, 295, 242, 237, 108},
                {hSingle::kLastAttack, 295, 270, 263, 13}};
    // 1 reads the ko column and 2 the ja column; 0 and 5 both read en, so a number without a
    // column of its own must fall back to those places.
    for (int lang : {0, 1, 2, 5}) {
        // Set before the HUD is made, so that its creation already sees the language.
        hGame::get()->language = lang;
        hSingle* hud = make();
        for (const auto& r : rows) {
            const float x = lang == 1 ? r.ko : lang == 2 ? r.ja : r.en;
            engine::Node* label = hud->getChildByTag(r.tag);
            EXPECT_EQ(label->getPosition(), Vec2(x, r.y)) << "label " << r.tag << " language " << lang;
            // Seconds hang from their left edge and the other labels from their right. Minutes
            // therefore grow leftwards from 233 and never run into the seconds at 252.
            const bool left = r.tag == hSingle::kSeconds || r.tag == hSingle::kLastSeconds;
            EXPECT_EQ(label->getAnchorPoint(), Vec2(left ? 0 : 1, 0.5f));
        }
        // The next round adds its HUD under the same tag, so the old one has to go first.
        hud->removeFromParent();
    }
}

TEST_F(Single, TheClockCountsWholeSecondsFromStartAndThePauseMenuDoesNotStopIt) {
    hSingle* hud = make();
    hMsgbox* menu = hSingle::CreateMenu();
    scene->addChild(menu, hMsgbox::kTagMenu, hMsgbox::kZMenu);
    hud->Start();
    hud->Start();  // started again: still one second a second
    // Half a second past the tick keeps the reading clear of a boundary. A second schedule left by
    // the repeated Start would give 4 here.
    advance(2.5);
    EXPECT_EQ(hud->elapsed, 2);
    menu->Show();
    advance(3.0);
    EXPECT_EQ(hud->elapsed, 5);
    EXPECT_EQ(text(hud, hSingle::kSeconds), "05");
    hud->Reset();  // a retry: zeroed, and still counting through the new game's banners
    advance(2.0);
    EXPECT_EQ(hud->elapsed, 2);
    advance(3.0);
    // The count is 2 + 3 = 5 when it stops; a clock still running would read 8 after the next
    // three seconds.
    hud->Stop();
    advance(3.0);
    EXPECT_EQ(hud->elapsed, 5);
    hud->Reset();
    EXPECT_EQ(hud->elapsed, 0);
}

TEST_F(Single, OnlyTurnsWithAChainChangeTheHudAndLastAttackIsThatTurnsAlone) {
    hSingle* hud = make();
    hud->elapsed = 40;
    // The first argument is this turn's chain; the others are running values for the game: garbage
    // sent, chain steps and longest chain.
    hud->ReportTurn(3, 12, 3, 3);
    EXPECT_EQ(hud->lastChainTime, 40);
    EXPECT_EQ(hud->lastChain, 3);
    EXPECT_EQ(hud->lastAttack, 12);
    hud->elapsed = 55;
    hud->ReportTurn(0, 12, 3, 3);  // no chain: all stays
    EXPECT_EQ(hud->lastChainTime, 40);
    EXPECT_EQ(text(hud, hSingle::kLastSeconds), "40");
    hud->elapsed = 70;
    // The total went from 12 to 20, so this turn alone sent 8. At 70 seconds the minutes label
    // turns to "01".
    hud->ReportTurn(2, 20, 5, 3);
    EXPECT_EQ(hud->lastChainTime, 70);
    EXPECT_EQ(hud->lastChain, 2);
    EXPECT_EQ(hud->lastAttack, 8) << "the garbage of the last turn with a chain only";
    EXPECT_EQ(hud->attackTotal, 20);
    EXPECT_EQ(hud->chainSteps, 5);
    EXPECT_EQ(hud->maxChain, 3);
    EXPECT_EQ(text(hud, hSingle::kLastAttack), "8");
    EXPECT_EQ(text(hud, hSingle::kAttackTotal), "20");
    EXPECT_EQ(text(hud, hSingle::kLastMinutes), "01");
}

TEST_F(Single, TheMenuCarriesResumeRetryAndExitAndThePauseButtonStartsDisabled) {
    hMsgbox* menu = hSingle::CreateMenu();
    scene->addChild(menu, hMsgbox::kTagMenu, hMsgbox::kZMenu);
    EXPECT_FALSE(menu->isVisible());
    engine::Node* panel = menu->panel();
    const Vec2 centre(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    const struct {
        int tag;
        float dy;
    } buttons[] = {{hSingle::kTagResume, 120}, {hSingle::kTagRetry, 0}, {hSingle::kTagExit, -120}};
    for (const auto& b : buttons) {
        auto* button = panel->getChildByTag<engine::ControlButton>(b.tag);
        // Stops the test before a missing button is dereferenced.
        ASSERT_NE(button, nullptr) << b.tag;
        // Places are in the panel's own space. Steps of 120 between buttons 111 high leave gaps of
        // 9.
        EXPECT_EQ(button->getPosition(), centre + Vec2(0, b.dy));
        EXPECT_EQ(button->getPreferredSize(), engine::Size(300, 111));
    }
    engine::ControlButton* pause = hSingle::CreatePauseButton();
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_EQ(pause->getPosition(), Vec2(1280 - 120, 800 - 90));
    EXPECT_EQ(pause->getPreferredSize(), engine::Size(165, 140));
}

}  // namespace

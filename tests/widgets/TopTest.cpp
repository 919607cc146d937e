// [Top] The top bar: experience bar and its guards, the three switches, Change3, the profile slide, the stand-in.
#include <climits>

#include "GameFixture.h"
#include "InputDriver.h"
#include "engine/ControlButton.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "widgets/hMsgbox.h"
#include "screens/HelpScene.h"
#include "widgets/hTop.h"

using engine::ControlButton;
using engine::Vec2;

namespace {

// Builds the top bar as the lobby or the match screen uses it and checks what it shows and stores.
// Values go into the shared game object before the bar is made, since make refreshes it at once.
// Most buttons are pressed by sending their control event, while the profile strip is tapped
// through the input driver. Animated changes are read in two stages: the shown flags right after
// the press, the positions and scales after advance has outlasted the animation.
class Top : public GameTest {
protected:
    hTop* make(bool match) {
        hTop* bar = hTop::create();
        // The bar's origin is its lower edge, so this puts its top at 800, the top of the screen.
        bar->setPosition(0, 800 - hTop::kHeight);
        scene->addChild(bar, match ? hTop::kTagMatch : hTop::kTagLobby, match ? hTop::kTagMatch : hTop::kTagLobby);
        bar->Refresh();
        // Change3 comes after the bar is on the scene and refreshed, and reduces the menu to the
        // match version.
        if (match) bar->Change3();
        return bar;
    }
    static ControlButton* button(engine::Node* parent, int tag) { return parent->getChildByTag<ControlButton>(tag); }
    static void press(engine::Node* parent, int tag) {
        // The event skips touch testing, so a switch can be pressed without opening the options
        // menu first.
        button(parent, tag)->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    }
    std::string text(int tag) const { return top->profile()->getChildByTag<engine::Label>(tag)->getString(); }
    engine::Rect icon(int tag) const { return top->menu()->getChildByTag<engine::Sprite>(tag)->getTextureRect(); }
    int stored(const char* key) {
        engine::SettingsStore::getInstance()->setDirectory(settings.path());  // as at the next launch
        // The default of -99 tells a key that was never written from a stored 0.
        return engine::SettingsStore::getInstance()->getIntegerForKey(key, -99);
    }
    int sounds(const char* file) const {
        int n = 0;
        // Played effects are matched by part of their path, so a folder in front of the name does
        // not matter.
        for (const std::string& p : audio->effectsPlayed()) n += p.find(file) != std::string::npos;
        return n;
    }
    hTop* top = nullptr;
};

TEST_F(Top, ExperienceBarIsTheShareOfTheLevelsNeedCappedAtFull) {
    // The need is 50 * (level + 1), with negative levels counted as 0: level 3 needs 200, level -7
    // needs 50. The full bar is 252 wide and grows by whole percents, so 101 of 200 still gives
    // 50% and 126. Below 0 and above the need the scale is clamped, but the text keeps the raw
    // number. At INT_MAX the need is 50 * 2147483648, beyond a 32-bit int.
    const struct {
        int level, exp;
        float scale;
        const char* text;
    } cases[] = {
        {3, 100, 126, "100/200 xp"},   {3, 300, 252, "300/200 xp"},     {3, 0, 0, "0/200 xp"},
        {3, 101, 126, "101/200 xp"},   {-1, 30, 151.2f, "30/50 xp"},     {-7, 30, 151.2f, "30/50 xp"},
        {3, INT_MAX, 252, "2147483647/200 xp"}, {3, -40, 0, "-40/200 xp"},
        {INT_MAX, 5, 0, "5/107374182400 xp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " exp " << c.exp);
        hGame::get()->level = c.level;
        hGame::get()->exp = c.exp;
        top = make(false);
        engine::Node* bar = top->profile()->getChildByTag(hTop::kExpBar);
        EXPECT_FLOAT_EQ(bar->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(bar->getScaleY(), 0.3f);
        EXPECT_EQ(text(hTop::kExpText), c.text);
        // The next case makes a new bar under the same tag.
        top->removeFromParent();
    }
}

TEST_F(Top, RefreshFillsTheProfileFromTheGame) {
    hGame* g = hGame::get();
    // The expected texts follow from these values: 1420.25 is cut to one decimal, the coin bonus
    // equals the level in percent, and the experience bonus is twice that, 14% for level 7.
    g->coins = 1234, g->level = 7, g->rate = 1420.25f, g->winStreak = 4, g->record5 = 9;
    top = make(false);
    EXPECT_EQ(top->getChildByTag<engine::Label>(hTop::kCoins)->getString(), "1234");
    EXPECT_EQ(text(hTop::kLevel), "Lv.7");
    EXPECT_EQ(text(hTop::kRate), "1420.2");
    EXPECT_EQ(text(hTop::kStreak), "4");
    EXPECT_EQ(text(hTop::kRecord5), "9");
    EXPECT_EQ(text(hTop::kCoinBonus), "7%");
    EXPECT_EQ(text(hTop::kExpBonus), "14%");
}

TEST_F(Top, SwitchesToggleStoreAtOnceAndShowTheirValue) {
    hGame::get()->bgmOff = 2;  // stored 2: music on; the first press turns it off
    top = make(false);
    EXPECT_EQ(icon(hTop::kMusicIcon), engine::Rect(453, 1958, 80, 72));
    press(top->menu(), hTop::kMusicButton);
    EXPECT_EQ(hGame::get()->bgmOff, 1);
    EXPECT_EQ(icon(hTop::kMusicIcon), engine::Rect(601, 1823, 80, 72));
    EXPECT_EQ(stored("BGM"), 1);
    // From 1 the switch goes to 0 and not back to 2; both 0 and 2 mean that the music is on.
    press(top->menu(), hTop::kMusicButton);
    EXPECT_EQ(stored("BGM"), 0);
    EXPECT_NE(audio->currentMusic().find("bgm_lobby.mp3"), std::string::npos) << "the lobby's music again";

    press(top->menu(), hTop::kEffectsButton);
    EXPECT_EQ(hGame::get()->sfxOff, 1);
    EXPECT_EQ(stored("SFX"), 1);
    EXPECT_EQ(icon(hTop::kEffectsIcon), engine::Rect(1306, 1566, 80, 72));

    auto* view = engine::Director::getInstance()->getOpenGLView();
    press(top->menu(), hTop::kScreenButton);
    EXPECT_EQ(stored("SCREEN"), 1);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll) << "at once";
    EXPECT_EQ(icon(hTop::kScreenIcon), engine::Rect(1474, 1432, 80, 72));
    // The second press restores the stretched picture as well as the stored 0, so both directions
    // apply without a restart.
    press(top->menu(), hTop::kScreenButton);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_EQ(stored("SCREEN"), 0);
}

TEST_F(Top, OnTheMatchScreenTheMusicSwitchRestartsTheWaitingMusic) {
    top = make(true);
    press(top->menu(), hTop::kMusicButton);
    // Two presses turn the switch over and back. The music then playing must be the waiting piece,
    // where the lobby bar starts bgm_lobby.mp3.
    press(top->menu(), hTop::kMusicButton);
    EXPECT_NE(audio->currentMusic().find("bgm_wait.mp3"), std::string::npos);
}

TEST_F(Top, Change3LeavesThreeSwitchesOnTheSmallMenu) {
    top = make(true);
    engine::Node* m = top->menu();
    EXPECT_FALSE(top->upgradeButton()->isVisible());
    EXPECT_EQ(m->getContentSize(), engine::Size(324, 162));
    // The anchor lies near the upper right corner, so scaling opens the menu from there. The
    // lower-left corner is found by taking 0.9 * 324 and 162 off the position.
    EXPECT_EQ(m->getAnchorPoint(), Vec2(0.9f, 1));
    // Lower-left corner at (1280 - 324 - 23, 106 - 162 - 85).
    EXPECT_EQ(m->getPosition() - Vec2(0.9f * 324, 162), Vec2(933, -141));
    EXPECT_FLOAT_EQ(m->getScale(), 0);
    EXPECT_EQ(m->getChildByTag<engine::Sprite>(hTop::kMenuPicture)->getTextureRect(), engine::Rect(1230, 766, 324, 162));
    EXPECT_EQ(m->getChildByTag(hTop::kMenuPicture)->getPosition(), Vec2(162, 81));
    EXPECT_EQ(button(m, hTop::kMenuCatch)->getPreferredSize(), engine::Size(324, 162));
    EXPECT_EQ(m->getChildByTag(hTop::kMenuCatch)->getPosition(), Vec2(162, 81));
    const int switches[][2] = {{hTop::kMusicButton, hTop::kMusicIcon}, {hTop::kEffectsButton, hTop::kEffectsIcon},
                               {hTop::kScreenButton, hTop::kScreenIcon}};
    // Button and icon are separate children that must share a centre: 60, 160 and 260 across the
    // 324 wide menu.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->getChildByTag(switches[i][0])->getPosition(), Vec2(60 + 100.0f * float(i), 60));
        EXPECT_EQ(m->getChildByTag(switches[i][1])->getPosition(), Vec2(60 + 100.0f * float(i), 60));
    }
    EXPECT_FALSE(m->getChildByTag(hTop::kControlsButton)->isVisible());
    EXPECT_FALSE(m->getChildByTag(hTop::kTutorialButton)->isVisible());

    // A fresh bar without Change3 keeps the wide menu of 533, whose left edge is 1280 - 533 - 23 =
    // 724. The change on the other bar must not reach it.
    hTop* lobby = hTop::create();
    scene->addChild(lobby);
    EXPECT_EQ(lobby->menu()->getPosition() - Vec2(0.9f * 533, 162), Vec2(724, -141));
    EXPECT_EQ(lobby->menu()->getChildByTag(hTop::kTutorialButton)->getPosition(), Vec2(470, 60));
}

TEST_F(Top, ASecondTapWhileTheProfileSlidesDoesNothing) {
    top = make(false);
    const Vec2 strip(200, 800 - 110);  // the panel's strip below the bar
    controls_test::tap(strip);
    EXPECT_TRUE(top->infoShown);
    controls_test::tap(strip);  // 2 frames into the 0.2 s slide
    // 0.3 s outlasts the slide, so the position below is the resting one.
    advance(0.3);
    EXPECT_TRUE(top->infoShown);
    EXPECT_FLOAT_EQ(top->profile()->getPositionY(), hTop::kProfileDown);
    // One sound for two taps shows that the second was dropped and not queued.
    EXPECT_EQ(sounds("sfx_spin.mp3"), 1);
    controls_test::tap(strip);
    advance(0.3);
    EXPECT_FALSE(top->infoShown);
    EXPECT_FLOAT_EQ(top->profile()->getPositionY(), hTop::kProfileUp);
}

TEST_F(Top, OptionsMenuPopsOpenAndClosesAndHideClosesWhatIsOpen) {
    top = make(false);
    press(top, hTop::kOptionsButton);
    EXPECT_TRUE(top->optionsShown);
    EXPECT_TRUE(top->menu()->isVisible());
    press(top, hTop::kOptionsButton);  // while it pops: nothing
    advance(0.35);
    EXPECT_TRUE(top->optionsShown);
    EXPECT_FLOAT_EQ(top->menu()->getScale(), 1.0f);
    // Opens the profile too, so that Hide has both panels to close.
    press(top->profile(), hTop::kProfileButton);
    advance(0.3);
    top->Hide();
    // Both flags fall as soon as Hide is called; the menu turns invisible only when its closing
    // animation is over.
    EXPECT_FALSE(top->infoShown);
    EXPECT_FALSE(top->optionsShown);
    advance(0.35);
    EXPECT_FALSE(top->menu()->isVisible());
    EXPECT_FLOAT_EQ(top->profile()->getPositionY(), hTop::kProfileUp);
    top->Hide();  // nothing open: nothing happens
    // A Hide that started the closing animation again would leave an action running on the menu.
    EXPECT_EQ(top->menu()->getNumberOfRunningActions(), 0);
}

TEST_F(Top, TheTutorialButtonOpensTheTutorialAndTheControlsAreTheLobbys) {
    top = make(false);
    press(top->menu(), hTop::kControlsButton);
    EXPECT_EQ(scene->getChildByTag(hMsgbox::kTagMessage), nullptr) << "the lobby wires the controls button";
    press(top->menu(), hTop::kTutorialButton);
    advance(1.1);  // the fade through black
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, scene);
    // The tutorial is looked for as the first child of the new scene. The cast gives null for
    // another type, so the check covers the kind of screen and not just the change.
    EXPECT_NE(dynamic_cast<HelpScene*>(running->getChildren().front().get()), nullptr);
    EXPECT_EQ(sounds("sfx_drop.mp3"), 1);
}

}  // namespace

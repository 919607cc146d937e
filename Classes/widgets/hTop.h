// The top bar of the lobby and the match screen: coins, the sliding profile panel and the options menu.
#pragma once

#include "engine/ControlButton.h"
#include "engine/Scene.h"

class hTop : public engine::Layer {
public:
    // Children of the bar.
    static constexpr int kBar = 2, kCoinBox = 3, kCoins = 4, kProfile = 150, kOptionsButton = 301,
                         kUpgradeButton = 302, kMenu = 310;
    // Children of the profile panel.
    static constexpr int kProfileBack = 151, kLevel = 154, kClassIcon = 153, kNickname = 155, kExpBack = 156,
                         kExpBar = 157, kExpText = 158, kClassName = 159, kRate = 160, kRecord1 = 161, kRecord2 = 162,
                         kRecord3 = 163, kRecord4 = 164, kStreak = 165, kRecord5 = 166, kCoinBonus = 167,
                         kExpBonus = 168, kProfileButton = 300;
    // Children of the options menu.
    static constexpr int kMenuPicture = 311, kMusicIcon = 312, kEffectsIcon = 313, kScreenIcon = 315,
                         kMenuCatch = 321, kMusicButton = 322, kEffectsButton = 323, kControlsButton = 324,
                         kScreenButton = 325, kTutorialButton = 327;
    // The bar under the lobby and under the match screen.
    static constexpr int kTagLobby = 202, kTagMatch = 9100;
    static constexpr float kWidth = 1280, kHeight = 106;
    // The profile panel's lower edge when slid up and when slid down.
    static constexpr float kProfileUp = 106 - 500 + 380, kProfileDown = 106 - 500;

    // The bar of 1280 x 106 (placed by its lower-left corner), the nickname set from the profile.
    static hTop* create();

    // Fills every label, the class pictures and the experience bar from the player's profile.
    void Refresh();
    // Slides the profile panel up and closes the options menu, each only when open and at rest.
    void Hide();
    // The match screen's form: no upgrade button, a three-switch menu, no controls or tutorial.
    void Change3();
    // The bar's buttons by tag: the panel's slide, the menu, the three switches, the tutorial.
    void touchUpInsideAction(engine::Ref* sender, engine::ControlEvent event);

    // The upgrade button, for the lobby to wire.
    engine::ControlButton* upgradeButton() const { return getChildByTag<engine::ControlButton>(kUpgradeButton); }
    engine::Node* profile() const { return getChildByTag(kProfile); }
    engine::Node* menu() const { return getChildByTag(kMenu); }

    // The experience bar's horizontal scale for `exp` of `level`, and the need of that level;
    // a level below 0 counts as 0, and the sums are worked without overflow.
    static float ExpBarScale(int level, int exp);
    static long long ExpNeed(int level);

    bool infoShown = false;
    bool optionsShown = false;

protected:
    hTop() = default;
    bool init();

private:
    void buildProfile();
    void buildMenu();
    void slideProfile();
    void toggleMenu();
    void setIcon(int icon, int value);
    void layoutMenu(float width, engine::Rect picture, float firstX);
};

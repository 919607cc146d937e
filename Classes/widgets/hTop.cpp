// hTop: the bar's build, its refresh, the profile slide, the options menu and its switches.
#include "widgets/hTop.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "engine/ActionInstants.h"
#include "engine/ActionMove.h"
#include "engine/ActionScale.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "screens/HelpScene.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "widgets/NameFit.h"
#include "widgets/hMsgbox.h"

using namespace engine;

namespace {

// A tiny cut of the picture for buttons that serve as touch areas; setPreferredSize then stretches
// them over whatever they cover.
const Rect kInvisible(2046, 2046, 2, 2);
const Color4B kDarkOutline{7, 0, 1, 255};
constexpr float kProfileWidth = 420, kProfileHeight = 500;
constexpr float kMenuHeight = 162;
// Room for the nickname from its start to the panel's right rim.
constexpr float kNicknameRoom = 280;

struct Switch {
    int button, icon;
    Rect normal, one;  // the icon for a value other than 1, and for 1
};
// The order matters: buildMenu pairs these rows by index with the three stored settings, and
// layoutMenu places them from left to right.
const Switch kSwitches[] = {
    {hTop::kMusicButton, hTop::kMusicIcon, {453, 1958, 80, 72}, {601, 1823, 80, 72}},
    {hTop::kEffectsButton, hTop::kEffectsIcon, {1306, 1640, 80, 72}, {1306, 1566, 80, 72}},
    {hTop::kScreenButton, hTop::kScreenIcon, {856, 1773, 80, 72}, {1474, 1432, 80, 72}},
};

// A toggle turns 1 into 0 and anything else into 1.
int toggled(int value) { return value == 1 ? 0 : 1; }

Label* valken(const char* text, float size, Color4B colour) {
    Label* label = Label::createWithTTF(TTFConfig(hUtil::kLatinFont, size, 2), text, TextHAlignment::Center);
    label->setTextColor(colour);
    label->enableOutline(kDarkOutline, 2);
    return label;
}

// The value is taken as long long, so int fields are widened on the way in and `format` must
// always use %lld, once.
void setText(Node* parent, int tag, const char* format, long long value) {
    char text[48];
    std::snprintf(text, sizeof(text), format, value);
    parent->getChildByTag<Label>(tag)->setString(text);
}

// The menu's lower-left corner for a menu of `width`, below the options button.
Vec2 menuPosition(float width) {
    // The result is where the menu's anchor (0.9, 1) goes, not the corner itself, so the factors
    // must match the anchor set in buildMenu. The right edge stays 23 from the bar's edge for any
    // width: a width of 533 puts the anchor at kWidth - 76.3, and 324 puts it at kWidth - 55.4.
    const Vec2 lowerLeft(hTop::kWidth - width - 23, hTop::kHeight - kMenuHeight - 85);
    return lowerLeft + Vec2(0.9f * width, 1.0f * kMenuHeight);
}

}  // namespace

hTop* hTop::create() {
    auto* bar = new hTop();
    bar->autorelease();
    bar->init();
    return bar;
}

// Builds the bar with placeholder texts; Refresh has to be called to show the player's values.
bool hTop::init() {
    setContentSize(Size(kWidth, kHeight));
    Sprite* bar = hUtil::CreateSprite(Rect(0, 0, 1280, 106));
    bar->setPosition(640, kHeight - bar->getContentSize().height / 2);
    addChild(bar, kBar, kBar);

    Sprite* box = hUtil::CreateSprite(Rect(1288, 1360, 274, 70));
    box->setPosition(kWidth - box->getContentSize().width / 2 - 130, kHeight - box->getContentSize().height / 2 - 10);
    addChild(box, kCoinBox, kCoinBox);
    Label* coins = Label::createWithTTF(TTFConfig(hUtil::kLatinFont, 33, 1), "0", TextHAlignment::Center);
    coins->setTextColor(Color4B{240, 200, 25, 255});
    coins->enableOutline(Color4B{0, 0, 0, 255}, 1);
    coins->setPosition(kWidth - 238, 60);
    addChild(coins, kCoins, kCoins);

    buildProfile();

    ControlButton* options = hUtil::CreateDefaultButton(Rect(284, 1943, 85, 85));
    options->setPosition(kWidth - 70, 57);
    options->addTargetWithActionForControlEvents(this, &hTop::touchUpInsideAction, ControlEvent::TouchUpInside);
    addChild(options, kOptionsButton, kOptionsButton);

    // Unlike the options button, this one gets no target here.
    ControlButton* upgrade = hUtil::CreateMainButton2(Rect(0, 1638, 200, 85), "btn_text_upgrade");
    upgrade->setPosition(kWidth - 520, 57);
    addChild(upgrade, kUpgradeButton, kUpgradeButton);

    buildMenu();
    return true;
}

// Children are placed from the panel's lower-left corner, so they move along when slideProfile
// moves the panel. Most labels start empty and are filled by Refresh.
void hTop::buildProfile() {
    Layer* panel = Layer::create();
    panel->setContentSize(Size(kProfileWidth, kProfileHeight));
    panel->setPosition(60, kProfileUp);
    addChild(panel, kProfile, kProfile);

    Sprite* back = Sprite::create(hGame::get()->LocalString("info_back"));
    back->setPosition(kProfileWidth / 2, kProfileHeight / 2);
    panel->addChild(back, kProfileBack, kProfileBack);

    Sprite* icon = Sprite::create("classicon0.png");
    icon->setAnchorPoint(Vec2(0, 0.5f));
    icon->setPosition(35, 65);
    panel->addChild(icon, kClassIcon, kClassIcon);

    // The nickname is set once, when the bar is built.
    const std::string& nickname = hGame::get()->nickname;
    // The two fonts differ in size, so the name sits at a slightly different height for each: 85
    // for the Latin one and 83 for the other.
    const bool latin = hUtil::CheckEng(nickname.c_str());
    Label* name = latin ? hUtil::CreateLabelEng(nickname, 26, 2) : hUtil::CreateLabelKor(nickname, 30, 1);
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(120, latin ? 85 : 83);
    // The name starts at 120, so 280 of room ends at 400, inside the panel's width of 420.
    FitName(name, kNicknameRoom);
    panel->addChild(name, kNickname, kNickname);

    Label* level = hUtil::CreateLabelEng("", 26, 2);
    level->setTextColor(Color4B{254, 218, 0, 255});
    level->setAnchorPoint(Vec2(0, 0.5f));
    level->setPosition(120, 55);
    panel->addChild(level, kLevel, kLevel);

    Sprite* expBack = Sprite::create("exp_back.png");
    expBack->setScale(255, 0.3f);
    expBack->setAnchorPoint(Vec2(0, 0.5f));
    expBack->setPosition(118, 35);
    panel->addChild(expBack, kExpBack, kExpBack);
    Sprite* expBar = Sprite::create("exp.png");
    // The horizontal scale is the bar's length. It starts at 0, and with the anchor on the left
    // edge Refresh makes it grow to the right.
    expBar->setScale(0, 0.3f);
    expBar->setAnchorPoint(Vec2(0, 0.5f));
    expBar->setPosition(120, 35);
    panel->addChild(expBar, kExpBar, kExpBar);

    Label* expText = hUtil::CreateLabelEng("", 15, 1);
    expText->enableOutline(kDarkOutline, 1);
    expText->setAnchorPoint(Vec2(1, 0.5f));
    expText->setPosition(kProfileWidth - 47, 51);
    panel->addChild(expText, kExpText, kExpText);

    // The sprite has no picture until Refresh gives it the one for the player's class.
    Sprite* className = Sprite::create();
    className->setPosition(250, 455);
    panel->addChild(className, kClassName, kClassName);

    Label* rate = valken("", 28, Color4B{255, 215, 0, 255});
    rate->setPosition(250, 417);
    panel->addChild(rate, kRate, kRate);

    const struct {
        int tag;
        Vec2 at;
    } values[] = {{kRecord1, {100, 315}}, {kRecord2, {215, 315}}, {kRecord3, {330, 315}}, {kRecord4, {100, 220}},
                  {kStreak, {215, 220}},  {kRecord5, {330, 220}}, {kCoinBonus, {150, 161}}, {kExpBonus, {320, 161}}};
    for (const auto& v : values) {
        Label* label = valken("", 28, Color4B{255, 255, 255, 255});
        label->setPosition(v.at);
        panel->addChild(label, v.tag, v.tag);
    }

    // This button covers the whole panel, so a tap anywhere on it slides the profile.
    ControlButton* cover = hUtil::CreateDefaultButton(kInvisible);
    cover->setPreferredSize(Size(kProfileWidth, kProfileHeight));
    cover->setPosition(kProfileWidth / 2, kProfileHeight / 2);
    cover->addTargetWithActionForControlEvents(this, &hTop::touchUpInsideAction, ControlEvent::TouchUpInside);
    panel->addChild(cover, kProfileButton, kProfileButton);
}

// The menu starts hidden at scale 0, which is the state toggleMenu opens from. The anchor near its
// upper right corner makes it grow out of the area below the options button.
void hTop::buildMenu() {
    LayerColor* menu = LayerColor::create(Color4B{0, 0, 0, 0});
    menu->setCascadeOpacityEnabled(false);  // the layer is see-through, its children are not
    menu->setAnchorPoint(Vec2(0.9f, 1));
    menu->setScale(0);
    menu->setVisible(false);
    addChild(menu, kMenu, kMenu);

    menu->addChild(hUtil::CreateSprite(Rect(366, 440, 533, 162)), kMenuPicture, kMenuPicture);
    ControlButton* catchAll = hUtil::CreateDefaultButton(kInvisible);
    // It has no handler and just fills the space behind the buttons, so it should not visibly
    // react to a tap.
    catchAll->setZoomOnTouchDown(false);
    menu->addChild(catchAll, kMenuCatch, kMenuCatch);

    const hGame* game = hGame::get();
    // Same order as kSwitches, since the loop uses one index for both.
    const int values[] = {game->bgmOff, game->sfxOff, game->screenMode};
    for (int i = 0; i < 3; ++i) {
        ControlButton* button = hUtil::CreateDefaultButton(kInvisible);
        button->setPreferredSize(Size(80, 72));
        button->addTargetWithActionForControlEvents(this, &hTop::touchUpInsideAction, ControlEvent::TouchUpInside);
        menu->addChild(button, kSwitches[i].button, kSwitches[i].button);
        menu->addChild(hUtil::CreateSprite(kSwitches[i].normal), kSwitches[i].icon, kSwitches[i].icon);
        // setIcon looks the sprite up by tag in the menu, so both the menu and the icon must have
        // been added by now.
        setIcon(kSwitches[i].icon, values[i]);
    }
    const struct {
        int tag;
        Rect picture;
    } screens[] = {{kControlsButton, {371, 1946, 80, 72}}, {kTutorialButton, {132, 1974, 80, 72}}};
    for (const auto& s : screens) {
        ControlButton* button = hUtil::CreateDefaultButton(s.picture);
        // These two continue the row of switches at 70, 170 and 270. layoutMenu does not move
        // them.
        button->setPosition(s.tag == kControlsButton ? 370 : 470, 60);
        // The lobby wires the controls button to its panel; the tutorial's is the bar's own.
        if (s.tag == kTutorialButton)
            button->addTargetWithActionForControlEvents(this, &hTop::touchUpInsideAction, ControlEvent::TouchUpInside);
        menu->addChild(button, s.tag, s.tag);
    }
    layoutMenu(533, Rect(366, 440, 533, 162), 70);
}

// Fits the menu to a width and a background picture, and spaces the three switches 100 apart from
// `firstX`. It serves both the full menu of 533 and the short one of 324 made by Change3.
void hTop::layoutMenu(float width, Rect picture, float firstX) {
    Node* m = menu();
    m->setContentSize(Size(width, kMenuHeight));
    m->setPosition(menuPosition(width));
    const Vec2 centre(width / 2, kMenuHeight / 2);
    auto* pic = m->getChildByTag<Sprite>(kMenuPicture);
    pic->setTextureRect(picture);
    pic->setPosition(centre);
    auto* catchAll = m->getChildByTag<ControlButton>(kMenuCatch);
    catchAll->setPreferredSize(Size(width, kMenuHeight));
    catchAll->setPosition(centre);
    for (int i = 0; i < 3; ++i) {
        const Vec2 at(firstX + 100 * float(i), 60);
        m->getChildByTag(kSwitches[i].button)->setPosition(at);
        m->getChildByTag(kSwitches[i].icon)->setPosition(at);
    }
}

// A tag that is not in kSwitches changes nothing.
void hTop::setIcon(int icon, int value) {
    for (const Switch& s : kSwitches)
        if (s.icon == icon) menu()->getChildByTag<Sprite>(icon)->setTextureRect(value == 1 ? s.one : s.normal);
}

// Level 0 needs 50 and level 3 needs 200. A negative level counts as 0, so the result is at least
// 50 and ExpBarScale can divide by it.
long long hTop::ExpNeed(int level) { return (std::max<long long>(level, 0) + 1) * 50; }

// Works in whole percent: 75 experience at level 3 is 7500 / 200 = 37 after truncation, which
// gives a scale of 93.24. Multiplying by 100 before dividing keeps the fraction. The clamp holds
// the bar between empty and its full 252 when the experience is negative or above the need.
float hTop::ExpBarScale(int level, int exp) {
    const long long percent = std::clamp<long long>(100LL * exp / ExpNeed(level), 0, 100);
    return float(percent) * 2.52f;
}

// Copies the player's data from hGame into the bar and the profile, so it must be called again
// after that data changes. The nickname and the switch icons are not touched. One number, `c`,
// picks both the class picture and the class icon, which keeps them in step.
void hTop::Refresh() {
    const hGame* game = hGame::get();
    const int c = hUtil::Rate2int(game->rate);
    Node* panel = profile();
    char name[32];
    std::snprintf(name, sizeof(name), "classtext%d", c);
    panel->getChildByTag<Sprite>(kClassName)->setTexture(game->LocalString(name));
    setText(this, kCoins, "%lld", game->coins);
    setText(panel, kLevel, "Lv.%lld", game->level);
    panel->getChildByTag(kExpBar)->setScale(ExpBarScale(game->level, game->exp), 0.3f);
    char text[64];
    std::snprintf(text, sizeof(text), "%d/%lld xp", game->exp, ExpNeed(game->level));
    panel->getChildByTag<Label>(kExpText)->setString(text);
    std::snprintf(name, sizeof(name), "classicon%d.png", c);
    panel->getChildByTag<Sprite>(kClassIcon)->setTexture(name);
    std::snprintf(text, sizeof(text), "%.1f", double(game->rate));
    panel->getChildByTag<Label>(kRate)->setString(text);
    setText(panel, kRecord1, "%lld", game->record1);
    setText(panel, kRecord2, "%lld", game->record2);
    setText(panel, kRecord3, "%lld", game->record3);
    setText(panel, kRecord4, "%lld", game->record4);
    setText(panel, kStreak, "%lld", game->winStreak);
    setText(panel, kRecord5, "%lld", game->record5);
    setText(panel, kCoinBonus, "%lld%%", game->level);
    // The experience bonus is twice the coin bonus, as on the result panel: level 7 shows 7% and
    // 14%. 2LL makes the multiplication 64-bit.
    setText(panel, kExpBonus, "%lld%%", 2LL * game->level);
}

// The flag flips when the slide starts, not when it ends, so infoShown tells where the panel is
// heading. Callers check first that no action is running; otherwise two moves would pull the panel
// to different places.
void hTop::slideProfile() {
    Node* panel = profile();
    panel->runAction(MoveTo::create(0.2f, Vec2(panel->getPositionX(), infoShown ? kProfileUp : kProfileDown)));
    infoShown = !infoShown;
    hGame::get()->playSound("sfx_spin.mp3");
}

// Opening overshoots to 1.1, dips to 0.9 and settles at 1; closing plays that in reverse. Either
// takes 0.3 s, and optionsShown changes at the start, so callers must wait for running actions
// here as well.
void hTop::toggleMenu() {
    Node* m = menu();
    if (!optionsShown) {
        // The menu must be visible before it grows, because closing leaves it hidden.
        m->setVisible(true);
        m->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)));
    } else {
        // engine::Hide needs its namespace, since a plain Hide inside this class means hTop::Hide.
        // It runs last, so the menu disappears once it has shrunk to 0.
        m->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0),
                                      engine::Hide::create()));
    }
    optionsShown = !optionsShown;
    hGame::get()->playSound("sfx_drop.mp3");
}

// Closes whatever is open. A panel or menu still in motion is skipped and finishes the movement it
// began.
void hTop::Hide() {
    if (infoShown && profile()->getNumberOfRunningActions() == 0) slideProfile();
    if (optionsShown && menu()->getNumberOfRunningActions() == 0) toggleMenu();
}

// Turns the bar into its short form with the three switches only. The menu is closed without
// animation.
void hTop::Change3() {
    upgradeButton()->setVisible(false);
    Node* m = menu();
    // An opening or closing still running would go on changing the scale after the reset below, so
    // it is stopped first.
    m->stopAllActions();
    m->setScale(0);
    m->setVisible(false);
    optionsShown = false;
    layoutMenu(324, Rect(1230, 766, 324, 162), 60);
    // Besides removing the button, this marks the short form: the music switch reads the button's
    // visibility to choose its track.
    m->getChildByTag(kControlsButton)->setVisible(false);
    m->getChildByTag(kTutorialButton)->setVisible(false);
}

// Handles all the bar's own buttons and tells them apart by tag. The three switches follow one
// pattern: flip the setting, update the icon, apply the setting where needed, store it and play a
// sound.
void hTop::touchUpInsideAction(Ref* sender, ControlEvent) {
    hGame* game = hGame::get();
    switch (static_cast<Node*>(sender)->getTag()) {
    case kProfileButton:
        // Taps during a slide are ignored, which keeps infoShown in line with the panel's
        // position.
        if (profile()->getNumberOfRunningActions() == 0) slideProfile();
        break;
    case kOptionsButton:
        if (menu()->getNumberOfRunningActions() == 0) toggleMenu();
        break;
    case kMusicButton:
        game->bgmOff = toggled(game->bgmOff);
        setIcon(kMusicIcon, game->bgmOff);
        // A visible controls button means the full bar, which gets the lobby music; after Change3
        // it is hidden and the waiting music is chosen. The setting is flipped beforehand, so this
        // request is made under the new value.
        game->playBgm(menu()->getChildByTag(kControlsButton)->isVisible() ? "bgm_lobby.mp3" : "bgm_wait.mp3");
        hGame::StoreInt("BGM", game->bgmOff);
        game->playSound("sfx_drop.mp3");
        break;
    case kEffectsButton:
        game->sfxOff = toggled(game->sfxOff);
        // The setting has already changed when the sound below is requested, so that request falls
        // under the new value.
        setIcon(kEffectsIcon, game->sfxOff);
        hGame::StoreInt("SFX", game->sfxOff);
        game->playSound("sfx_drop.mp3");
        break;
    case kScreenButton:
        game->screenMode = toggled(game->screenMode);
        setIcon(kScreenIcon, game->screenMode);
        // Takes effect at once on the 1280 x 800 layout: 1 keeps the proportions and may leave
        // bars at the edges, while any other value stretches the picture to fill the window.
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
            1280, 800, game->screenMode == 1 ? ResolutionPolicy::ShowAll : ResolutionPolicy::ExactFit);
        hGame::StoreInt("SCREEN", game->screenMode);
        game->playSound("sfx_drop.mp3");
        break;
    case kTutorialButton:
        game->playSound("sfx_drop.mp3");
        Director::getInstance()->replaceScene(HelpScene::createScene(), 1.0f, Color3B::BLACK);
        break;
    default:
        break;
    }
}

// hUpgrade: the panel's build, its refresh for the selected item, and its pop-in and pop-out.
#include "widgets/hUpgrade.h"

#include <cstdio>
#include <string>

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {

// Only the tab buttons use this 2 x 2 piece of texture; buildTabs stretches it to 133 x 132, the
// size of a tab picture, so a press anywhere on the tab counts.
const Rect kInvisible(2046, 2046, 2, 2);
const Rect kSelectedTab(218, 1560, 133, 132), kUnselectedTab(740, 1507, 133, 132);
const Vec2 kTabs[hUpgrade::kItems] = {{128, 302}, {271, 302}, {414, 302}};
const Rect kIcons[hUpgrade::kItems] = {{1942, 535, 106, 84}, {1923, 449, 106, 84}, {284, 1857, 106, 84}};
// Pointers to members rather than values, so Level reads the player's present level at each call.
// Like the other tables here it is indexed by Item, so a new or moved item needs the same place in
// each of them.
int hGame::*const kLevels[hUpgrade::kItems] = {&hGame::cloudLevel, &hGame::bubbleLevel, &hGame::magnetLevel};
// The effect's wording: the number of clouds, or how long the bubble and the magnet last.
const char* const kEffectKeys[hUpgrade::kItems] = {"CREATECLOUD", "ITEMTIME", "ITEMTIME"};

Label* valken(float size, int outline, Color4B outlineColour) {
    Label* label = Label::createWithTTF(TTFConfig(hUtil::kLatinFont, size, outline), "", TextHAlignment::Center);
    label->setTextColor(Color4B{255, 255, 255, 255});
    label->enableOutline(outlineColour, outline);
    return label;
}

// Takes a long long so that Refresh can pass level + 1LL without overflow. The longest result,
// "Lv." and 20 characters of number, fits the 32 bytes.
std::string levelText(long long level) {
    char text[32];
    std::snprintf(text, sizeof(text), "Lv.%lld", level);
    return text;
}

}  // namespace

hUpgrade* hUpgrade::create() {
    auto* panel = new hUpgrade();
    panel->autorelease();
    panel->init();
    return panel;
}

// `item` indexes the table unchecked and must be 0 to 2; Refresh tests its argument before it
// calls this.
int hUpgrade::Level(int item) { return hGame::get()->*kLevels[item]; }

// 400LL makes the product 64 bits wide before it is worked. Level 1 costs 400 + 600 = 1000, level
// 49 costs 19600 + 600 = 20200.
long long hUpgrade::Price(int level) { return 400LL * level + 600; }

bool hUpgrade::init() {
    setContentSize(Size(kWidth, kHeight));
    setAnchorPoint(Vec2(0.5f, 0.5f));  // it pops about its centre

    Sprite* background = hUtil::CreateSpriteGame(Rect(0, 560, 850, 468));
    background->setPosition(kWidth / 2, kHeight / 2);
    addChild(background, kBackground, kBackground);

    Sprite* title = Sprite::create(hGame::get()->LocalString("upgrade_title"));
    // Anchored at its left edge, so title pictures of different widths in the different languages
    // all begin at x = 20.
    title->setAnchorPoint(Vec2(0, 0.5f));
    title->setPosition(20, 433);
    addChild(title, kTitle, kTitle);

    buildTabs();
    buildDetails();

    ControlButton* close = hUtil::CreateDefaultButton(Rect(796, 604, 100, 100));
    close->setPosition(810, 433);
    addChild(close, kClose, kClose);

    setScale(kOpenScale);
    setVisible(false);
    return true;
}

void hUpgrade::buildTabs() {
    for (int i = 0; i < kItems; ++i) {
        Sprite* tab = hUtil::CreateSprite(kUnselectedTab);
        tab->setPosition(kTabs[i]);
        addChild(tab, kFirstTab + i, kFirstTab + i);

        Sprite* icon = hUtil::CreateSprite(kIcons[i]);
        icon->setPosition(kTabs[i] + Vec2(0, 14));
        // The three icons share one tag because nothing here looks them up again; their pictures
        // and places stay as set. The tabs, levels and buttons get a tag each, as Refresh and the
        // touch handler need to tell them apart.
        addChild(icon, kSmallIcon, kSmallIcon);

        Label* level = valken(30, 3, Color4B{0, 0, 0, 255});
        level->setPosition(kTabs[i] + Vec2(5, -40));
        addChild(level, kFirstLevel + i, kFirstLevel + i);

        ControlButton* button = hUtil::CreateDefaultButton(kInvisible);
        button->setPreferredSize(Size(133, 132));
        button->setZoomOnTouchDown(false);
        button->setPosition(kTabs[i]);
        // TouchDown selects the item as the finger lands, not on release, whatever the handler's
        // name suggests.
        button->addTargetWithActionForControlEvents(this, &hUpgrade::touchUpInsideAction, ControlEvent::TouchDown);
        addChild(button, kFirstTabButton + i, kFirstTabButton + i);
    }
    // The ring starts on Cloud to agree with selectedItem's first value, so a first Refresh(Cloud)
    // neither pops it nor plays the sound.
    Sprite* ring = hUtil::CreateSprite(Rect(1416, 0, 147, 146));
    ring->setPosition(kTabs[Cloud]);
    addChild(ring, kRing, kRing);
}

void hUpgrade::buildDetails() {
    Sprite* description = Sprite::create(hGame::get()->LocalString("item_text_0"));
    description->setPosition(270, 130);
    addChild(description, kDescription, kDescription);

    Sprite* frame = hUtil::CreateSprite(Rect(202, 1694, 147, 146));
    frame->setPosition(655, 280);
    addChild(frame, kFrame, kFrame);
    Sprite* icon = hUtil::CreateSprite(kIcons[Cloud]);
    icon->setPosition(655, 294);
    addChild(icon, kIcon, kIcon);

    Label* effect = Label::createWithTTF("", hUtil::kKoreanFont, 28);
    effect->setPosition(660, 180);
    addChild(effect, kEffect, kEffect);

    Label* next = valken(30, 3, Color4B{0, 0, 0, 255});
    next->setPosition(660, 240);
    addChild(next, kNextLevel, kNextLevel);

    ControlButton* buy = hUtil::CreateDefaultButton(Rect(1803, 638, 245, 74));
    buy->setPosition(660, 95);
    addChild(buy, kBuyButton, kBuyButton);
    const Size size = buy->getContentSize();
    Label* price = valken(32, 2, Color4B{7, 0, 1, 255});
    // In the button's own coordinates. The shift of 25 to the right leaves room for the coin on
    // the left.
    price->setPosition(size.width / 2 + 25, size.height / 2 + 5);
    buy->addChild(price, kPrice, kPrice);
    // The coin gets no position yet: it depends on the width of the price, which Refresh knows
    // once it has set the text.
    buy->addChild(hUtil::CreateSprite(Rect(1234, 355, 41, 41)), kCoin, kCoin);
}

// Rereads the levels from hGame each time, so calling it with the item already selected brings the
// panel up to date after a level changes, without the pop. An item outside 0 to 2 leaves the panel
// as it was.
void hUpgrade::Refresh(int item) {
    if (item < 0 || item >= kItems) return;
    for (int i = 0; i < kItems; ++i) {
        getChildByTag<Label>(kFirstLevel + i)->setString(levelText(Level(i)));
        getChildByTag<Sprite>(kFirstTab + i)->setTextureRect(i == item ? kSelectedTab : kUnselectedTab);
    }
    Node* ring = getChildByTag(kRing);
    ring->setPosition(kTabs[item]);
    getChildByTag<Sprite>(kIcon)->setTextureRect(kIcons[item]);
    const std::string description = "item_text_" + std::to_string(item);
    getChildByTag<Sprite>(kDescription)->setTexture(hGame::get()->LocalString(description.c_str()));

    const int level = Level(item);
    // At level 49 the next level, Lv.50, is still on sale; from level 50 on the panel shows "Max"
    // and hides the price button.
    const bool complete = level > kTopLevel;
    auto* effect = getChildByTag<Label>(kEffect);
    if (complete) {
        effect->setString(LocalizedString::Create("UPCOMPLETE"));
    } else {
        char percent[32];
        // Two percent a level: level 7 gives " 14% ", its spaces parting it from the localized
        // words on both sides.
        std::snprintf(percent, sizeof(percent), " %lld%% ", 2LL * level);
        effect->setString(LocalizedString::Create(kEffectKeys[item]) + percent + LocalizedString::Create("INC"));
    }
    getChildByTag<Label>(kNextLevel)->setString(complete ? std::string("Max") : levelText(level + 1LL));

    ControlButton* buy = buyButton();
    auto* price = buy->getChildByTag<Label>(kPrice);
    if (complete) {
        buy->setVisible(false);
        if (item == Cloud) price->setString("0");
    } else {
        price->setString(std::to_string(Price(level)));
        buy->setVisible(true);
    }
    // Must follow the price's setString, since it uses the new text's width: a price 80 wide puts
    // the coin 25 + 40 = 65 left of the price's centre.
    buy->getChildByTag(kCoin)->setPosition(price->getPosition() -
                                            Vec2(25 + price->getContentSize().width / 2, 0));

    // Compared before selectedItem is overwritten below; the other way round the ring would never
    // pop.
    if (item != selectedItem) {
        ring->runAction(Sequence::create(ScaleTo::create(0.1f, 1.3f), ScaleTo::create(0.2f, 1.0f)));
        hGame::get()->playSound("sfx_bubble.mp3");
    }
    selectedItem = item;
}

void hUpgrade::touchUpInsideAction(Ref* sender, ControlEvent) {
    const int item = static_cast<Node*>(sender)->getTag() - kFirstTabButton;
    if (item >= 0 && item < kItems) Refresh(item);
}

// `shown` turns true at the start of the opening but false only in HideDone, at the end of the
// closing. With the test for running actions, this makes Show and Hide ignore calls while either
// animation runs.
void hUpgrade::Show() {
    if (shown || getNumberOfRunningActions() > 0) return;
    shown = true;
    // Scaled to nothing before it becomes visible, or the panel could appear for a moment at its
    // old size.
    setScale(0);
    setVisible(true);
    runAction(Sequence::create(ScaleTo::create(0.01f, 0), ScaleTo::create(0.1f, 1.3f), ScaleTo::create(0.1f, 1.1f),
                               ScaleTo::create(0.1f, kOpenScale)));
    hGame::get()->playSound("sfx_drop.mp3");
}

bool hUpgrade::Hide() {
    if (!shown || getNumberOfRunningActions() > 0) return false;
    hGame::get()->playSound("sfx_drop.mp3");
    // The closing takes 0.3 s, and HideDone has to come last in the sequence, or the panel would
    // vanish before it had shrunk.
    runAction(Sequence::create(ScaleTo::create(0.1f, 1.3f), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0),
                               CallFunc::create([this] { HideDone(); })));
    return true;
}

void hUpgrade::HideDone() {
    shown = false;
    setVisible(false);
}

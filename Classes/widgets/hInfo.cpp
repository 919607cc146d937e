// hInfo: the panel's children, its refresh, its pop and the item picks.
#include "widgets/hInfo.h"

#include <cstdint>
#include <cstdio>

#include "engine/ActionScale.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "widgets/NameFit.h"

using namespace engine;

namespace {

constexpr float W = hInfo::kWidth, H = hInfo::kHeight;
// The tag by which Show and Hide find a pop that is still running.
constexpr int kShowAction = 0x4953;
// Room for a name between the class icon and the panel's right rim.
constexpr float kNameRoom = 256;

// Ties the child tags of one item's picture and button to their common place and to the two cuts
// of the picture.
struct ItemIcon {
    int icon, button;
    Vec2 at;
    Rect idle, picked;
};
// The order cloud, bubble, magnet must match the array in ItemRefresh, which pairs the two by
// index.
const ItemIcon kItems[] = {
    {hInfo::kCloudIcon, hInfo::kCloudButton, {78, 90}, {483, 1823, 116, 133}, {1474, 1512, 116, 133}},
    {hInfo::kBubbleIcon, hInfo::kBubbleButton, {198, 90}, {1636, 1203, 116, 133}, {1188, 1566, 116, 133}},
    {hInfo::kMagnetIcon, hInfo::kMagnetButton, {318, 90}, {1004, 1654, 116, 133}, {738, 1773, 116, 133}},
};

Label* valken(float size) { return hUtil::CreateLabelEng("", size, 1); }

// Takes a long long so that the int counters and the 64-bit total share one path; every format
// passed must therefore use %lld. The child is not checked, so the labels must exist already.
void setText(Node* parent, int tag, const char* format, long long value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    parent->getChildByTag<Label>(tag)->setString(text);
}

}  // namespace

// The panel comes out hidden and empty. CreateInfo adds the children, Refresh fills them from the
// fields, and Show brings the panel up.
hInfo* hInfo::create() {
    auto* panel = new hInfo();
    panel->autorelease();
    panel->init();
    return panel;
}

bool hInfo::init() {
    setColor(Color3B{0, 0, 0});
    setOpacity(0);
    setCascadeOpacityEnabled(false);  // the layer is see-through, its children are not
    setContentSize(Size(W, H));
    // With the anchor in the middle, the pop in Show grows from the panel's centre.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setVisible(false);
    return true;
}

// Run once, before Refresh: a second run would add another set of children under the same tags.
// Each tag is also the z-order, so changing a tag value can change what covers what. Heights are
// written as H minus a distance from the top edge.
void hInfo::CreateInfo(bool opponent) {
    isOpponent = opponent;
    Sprite* back = Sprite::create(hGame::get()->LocalString(opponent ? "gameinfo_b" : "gameinfo_r"));
    back->setPosition(W / 2, H / 2);
    addChild(back, kBack, kBack);

    Sprite* icon = Sprite::create("classicon0.png");
    icon->setScale(0.8f);
    icon->setPosition(57, H - 48);
    addChild(icon, kClassIcon, kClassIcon);

    // Two name labels share nearly the same place, one for each font; Refresh fills one and hides
    // the other.
    Label* korean = Label::createWithTTF("", hUtil::kKoreanFont, 34, Size(), TextHAlignment::Center);
    korean->enableShadow(Color4B{0, 0, 0, 255}, Size(2, -2));
    korean->setPosition(243, H - 50);
    addChild(korean, kKoreanName, kKoreanName);
    Label* latin = valken(34);
    latin->setPosition(243, H - 48);
    addChild(latin, kLatinName, kLatinName);

    Label* lv = valken(30);
    lv->setPosition(85, H - 113);
    addChild(lv, kLevel, kLevel);
    Label* rating = valken(36);
    rating->setPosition(275, H - 113);
    addChild(rating, kRate, kRate);

    const struct {
        int tag;
        float y;
    } counters[] = {{kRecord1, 180}, {kRecord2, 222}, {kRecord3, 262}, {kRecord4, 304}, {kTotal, 374}};
    for (const auto& c : counters) {
        Label* label = valken(30);
        // Anchored at the right edge, the numbers line up on their last digit and grow to the
        // left.
        label->setAnchorPoint(Vec2(1, 0.5f));
        label->setPosition(W - 55, H - c.y);
        addChild(label, c.tag, c.tag);
    }
    getChildByTag<Label>(kTotal)->setTextColor(Color4B{255, 244, 92, 255});

    Sprite* ribbon = hUtil::CreateSprite(Rect(1690, 581, 250, 55));
    ribbon->setPosition(W / 2, H + 10);
    addChild(ribbon, kRibbon, kRibbon);
    Sprite* caption = Sprite::create(hGame::get()->LocalString("text_winstreak"));
    // The caption is anchored at its left end and the streak number at its right end, so the two
    // meet near one point, which Refresh sets.
    caption->setAnchorPoint(Vec2(0, 0.5f));
    addChild(caption, kStreakCaption, kStreakCaption);
    Label* streak = valken(47);
    streak->setAnchorPoint(Vec2(1, 0.5f));
    streak->setScale(1.5f);
    addChild(streak, kStreak, kStreak);

    for (const ItemIcon& item : kItems) {
        Sprite* sprite = hUtil::CreateSprite(item.idle);
        sprite->setScale(0.95f);
        sprite->setOpacity(80);
        sprite->setPosition(item.at);
        addChild(sprite, item.icon, item.icon);
        if (opponent) continue;
        // The sprite below carries the picture, and ItemRefresh swaps it. The button is a 2 x 2
        // cut stretched over the sprite's full 116 x 133 to take the touches. The opponent's panel
        // gets the pictures only.
        ControlButton* button = hUtil::CreateDefaultButton(Rect(2046, 2046, 2, 2));
        button->setPreferredSize(Size(116, 133));
        button->setPosition(item.at);
        addChild(button, item.button, item.button);
    }

    Sprite* ready = hUtil::CreateSpriteGame(Rect(0, 1542, 296, 140));
    ready->setPosition(W / 2, H / 2 - 190);
    ready->setVisible(false);
    addChild(ready, kReadyMark, kReadyMark);
}

// Must follow CreateInfo, since before it there are no buttons to find and nothing is registered.
// All the buttons get the same handler, which can tell them apart by the sender's tag.
void hInfo::SetButton(Ref* target, ControlButton::Handler handler) {
    if (isOpponent) return;
    for (const ItemIcon& item : kItems)
        if (auto* button = getChildByTag<ControlButton>(item.button))
            button->addTargetWithActionForControlEvents(target, handler, ControlEvent::TouchUpInside);
}

// Copies the fields into the children; a changed field is not seen until this runs again.
void hInfo::Refresh() {
    if (!getChildByTag(kBack)) return;  // CreateInfo has not run
    char file[32];
    std::snprintf(file, sizeof(file), "classicon%d.png", hUtil::Rate2int(rate));
    getChildByTag<Sprite>(kClassIcon)->setTexture(file);

    // Only names made wholly of printable ASCII without spaces use the Latin font; all others, the
    // empty name excepted, go to the Korean label.
    const bool latin = hUtil::CheckEng(playerName.c_str());
    auto* name = getChildByTag<Label>(latin ? kLatinName : kKoreanName);
    name->setString(playerName);
    name->setVisible(true);
    // Measured after setString, because the width depends on the new text. A name 320 wide is
    // scaled to 256 / 320 = 0.8, and a short one goes back to 1.
    FitName(name, kNameRoom);
    getChildByTag(latin ? kKoreanName : kLatinName)->setVisible(false);

    setText(this, kLevel, "Lv.%lld", level);
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f", double(rate));
    getChildByTag<Label>(kRate)->setString(text);
    setText(this, kRecord1, "%lld", record1);
    setText(this, kRecord2, "%lld", record2);
    setText(this, kRecord3, "%lld", record3);
    setText(this, kRecord4, "%lld", record4);
    // Summed in 64 bits: three counters from a server may add up past an int.
    setText(this, kTotal, "%lld", int64_t(record1) + record2 + record3);

    Node* ribbon = getChildByTag(kRibbon);
    Node* caption = getChildByTag(kStreakCaption);
    Node* streak = getChildByTag(kStreak);
    const bool shown = winStreak >= 1;
    for (Node* n : {ribbon, caption, streak}) n->setVisible(shown);
    // The hidden streak keeps its old text and place, which are set anew before it is seen again.
    if (!shown) return;
    setText(this, kStreak, "%lld", winStreak);
    // The number is anchored at its right end, so a second digit extends it to the left; the move
    // of 25 makes up for that. A streak of 7 stands at (W/2, H + 25) and one of 12 at (W/2 + 25, H
    // + 25), with the caption following.
    streak->setPosition(ribbon->getPosition() + Vec2(winStreak > 9 ? 25.0f : 0.0f, 15));
    caption->setPosition(streak->getPosition() + Vec2(-5, -10));
}

void hInfo::Show() {
    // A pop still running would set the scale against the new one, so it is stopped first.
    stopActionByTag(kShowAction);
    setVisible(true);
    setScale(0);
    // Overshoots to 1.1, dips to 0.9 and settles at 1, in 0.3 seconds altogether.
    Action* pop = Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f));
    pop->setTag(kShowAction);
    runAction(pop);
}

void hInfo::Hide() {
    stopActionByTag(kShowAction);
    // A pop stopped halfway leaves the scale anywhere between 0 and 1.1, so it is put back to 1.
    setScale(1);
    setVisible(false);
}

void hInfo::setButtonsEnabled(bool on) {
    if (isOpponent) return;
    for (const ItemIcon& item : kItems)
        if (auto* button = getChildByTag<ControlButton>(item.button)) button->setEnabled(on);
}

// Shows the mark and locks the item buttons, leaving the picks as they are. On the opponent's
// panel only the mark changes.
void hInfo::Ready() {
    if (Node* mark = getChildByTag(kReadyMark)) mark->setVisible(true);
    setButtonsEnabled(false);
}

void hInfo::UnReady() {
    if (Node* mark = getChildByTag(kReadyMark)) mark->setVisible(false);
    setButtonsEnabled(true);
}

// Both cuts of an item are 116 x 133, so the swap keeps the picture's size and place. Before
// CreateInfo there are no icons and nothing happens.
void hInfo::ItemRefresh() {
    const bool picked[] = {cloudPicked, bubblePicked, magnetPicked};
    for (int i = 0; i < 3; ++i)
        if (auto* icon = getChildByTag<Sprite>(kItems[i].icon))
            icon->setTextureRect(picked[i] ? kItems[i].picked : kItems[i].idle);
}

void hInfo::ItemReset() {
    cloudPicked = bubblePicked = magnetPicked = false;
    ItemRefresh();
}

// Sets the flag and the pictures' opacity only; whether the buttons take touches is decided by
// setButtonsEnabled. Until the first call the icons keep the opacity of 80 from CreateInfo.
void hInfo::ItemEnable(bool on) {
    itemPickEnabled = on;
    for (const ItemIcon& item : kItems)
        if (Node* icon = getChildByTag(item.icon)) icon->setOpacity(on ? 255 : 100);
}

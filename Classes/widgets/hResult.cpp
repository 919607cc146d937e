// hResult: the panel's build, its unroll and roll-up, and the five counting stages.
#include "widgets/hResult.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/ActionMove.h"
#include "engine/ActionScale.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {

// Show and Hide tag their scale actions with these values so that either can stop the other's
// unfinished action before it starts its own.
constexpr int kShowAction = 0x5253, kHideAction = 0x5248;
constexpr const char* kTick = "sfx_count.mp3";
const Rect kVsMark(629, 108, 53, 30), kCoinMark(1234, 108, 41, 41), kExpMark(684, 108, 51, 30);

// A tenth of what is left to count, at least 1; worked in 64 bits so hostile values cannot overflow.
int stepToward(int target, int shown) {
    // Counting from 100 to 250 gives 15. From 100 to 105 the division gives 0 and is raised to 1.
    // A target below the shown value also gives 1, and advance then lands on it at once.
    const int64_t step = (int64_t(target) - int64_t(shown)) / 10;
    return int(std::clamp<int64_t>(step, 1, INT_MAX));
}

// One step of a count toward `target`: true when the value advanced, false when it landed there.
bool advance(int& shown, int step, int target) {
    // The comparison is strict, so reaching the target exactly still returns true and the next
    // call returns false. With target 10, shown 9 and step 1, the first call shows 10 and returns
    // true; the second finds 11 > 10, stays at 10 and returns false. The stages switch over on
    // that false.
    if (int64_t(shown) + step > int64_t(target)) {
        shown = target;
        return false;
    }
    shown += step;
    return true;
}

}  // namespace

hResult* hResult::create() {
    auto* panel = new hResult();
    panel->autorelease();
    panel->init();
    return panel;
}

// Each child gets the same number as z-order and tag, so the k constants also decide what covers
// what: marks (15) fly above the labels and below the close button (20).
bool hResult::init() {
    setColor(Color3B{0, 0, 0});
    setOpacity(0);
    setCascadeOpacityEnabled(false);  // the layer is see-through, its children are not
    setContentSize(Size(kWidth, kHeight));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2 + 30);
    const Vec2 centre(kWidth / 2, kHeight / 2);

    Scale9Sprite* back = hUtil::CreateSprite9(Rect(1438, 270, 75, 80), Rect(26, 26, 23, 23));
    back->setPreferredSize(Size(kWidth, kHeight));
    back->setPosition(centre);
    addChild(back, kBack, kBack);

    Sprite* ribbon = hUtil::CreateSprite(Rect(724, 1069, 599, 123));
    ribbon->setPosition(centre + Vec2(0, 280));
    addChild(ribbon, kRibbon, kRibbon);
    Sprite* title = Sprite::create(hGame::get()->LocalString("title_result"));
    title->setPosition(Vec2(ribbon->getContentSize().width / 2, ribbon->getContentSize().height / 2) + Vec2(0, 10));
    ribbon->addChild(title, kTitle, kTitle);

    Sprite* captions = Sprite::create(hGame::get()->LocalString("text_result"));
    captions->setPosition(centre + Vec2(0, 30));
    addChild(captions, kCaptions, kCaptions);

    const struct {
        int tag;
        Vec2 at;
    } rows[] = {{kRateChange, {325, 450}}, {kCoinBonus, {660, 450}}, {kChain, {325, 392}}, {kExpBonus, {660, 392}}};
    // These four labels stay empty until Refresh fills them, while the totals below start at "0".
    for (const auto& row : rows) {
        Label* label = hUtil::CreateLabelEng("", 37, 2);
        label->setPosition(row.at);
        addChild(label, row.tag, row.tag);
    }
    const struct {
        int tag;
        Vec2 at;
    } totals[] = {{kRate, {730, 293}}, {kCoins, {730, 230}}, {kExp, {730, 170}}};
    for (const auto& row : totals) {
        Label* label = hUtil::CreateLabelEng("0", 45, 0);
        label->setTextColor(Color4B{0, 0, 0, 255});
        // The anchor is the middle of the right edge, so the numbers grow to the left as they gain
        // digits.
        label->setAnchorPoint(Vec2(1, 0.5f));
        label->setPosition(row.at);
        addChild(label, row.tag, row.tag);
    }

    ControlButton* close = hUtil::CreateDefaultButton(Rect(0, 1560, 216, 76));
    close->setPreferredSize(Size(216, 76));
    close->setPosition(kWidth / 2, 70);
    addChild(close, kClose, kClose);
    return true;
}

void hResult::showCoins() { getChildByTag<Label>(kCoins)->setString(std::to_string(shownCoins)); }
void hResult::showExp() { getChildByTag<Label>(kExp)->setString(std::to_string(shownExp)); }

// Writes labels only and leaves the counting fields as they are; ShowDone resets shownCoins and
// shownExp. The level serves as the coin percentage and twice the level as the experience
// percentage, so level 7 shows 7% and 14%. Both are for display: the stages count to totals
// already set in the fields.
void hResult::Refresh() {
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f", double(rateChange));
    getChildByTag<Label>(kRateChange)->setString(text);
    std::snprintf(text, sizeof(text), "%d%%", prevLevel);
    getChildByTag<Label>(kCoinBonus)->setString(text);
    std::snprintf(text, sizeof(text), "%d", maxChain);
    getChildByTag<Label>(kChain)->setString(text);
    // The level is widened before it is doubled, so a large int cannot overflow.
    std::snprintf(text, sizeof(text), "%lld%%", 2 * (long long)prevLevel);
    getChildByTag<Label>(kExpBonus)->setString(text);
    std::snprintf(text, sizeof(text), "%.1f", double(shownRate));
    getChildByTag<Label>(kRate)->setString(text);
    getChildByTag<Label>(kCoins)->setString("0");
    getChildByTag<Label>(kExp)->setString("0");
}

// A finished stage schedules the next one within the same call, so this stays true from ShowDone
// until xbUpdate ends or Hide is called. It is false during the unroll.
bool hResult::isCounting() const {
    return isScheduled(&hResult::deUpdate) || isScheduled(&hResult::rateUpdate) ||
           isScheduled(&hResult::coUpdate) || isScheduled(&hResult::cbUpdate) || isScheduled(&hResult::xbUpdate);
}

// Both actions and all stages are stopped first; otherwise a roll-up still running would end in
// HideDone and hide the panel that was just shown.
void hResult::Show() {
    stopActionByTag(kShowAction);
    stopActionByTag(kHideAction);
    for (auto stage : {&hResult::deUpdate, &hResult::rateUpdate, &hResult::coUpdate, &hResult::cbUpdate,
                       &hResult::xbUpdate})
        unschedule(stage);
    setVisible(true);
    if (Node* parent = getParent()) parent->setVisible(true);
    setScale(0);
    // The width opens almost at once with the height still 0, then the height grows for 0.3 s, and
    // after that ShowDone starts the count.
    Action* unroll = Sequence::create(ScaleTo::create(0.01f, 1, 0), ScaleTo::create(0.3f, 1, 1),
                                      CallFunc::create([this](Node* n) { ShowDone(n); }));
    unroll->setTag(kShowAction);
    runAction(unroll);
}

// Coins and experience restart at 0 with steps of a tenth of their base, at least 1. shownRate is
// left alone because the rating stage counts from its present value.
void hResult::ShowDone(Node*) {
    shownCoins = shownExp = 0;
    coinStep = std::max(baseCoins / 10, 1);
    expStep = std::max(baseExp / 10, 1);
    schedule(&hResult::deUpdate, 0.05f);
}

// Counts coins and experience together up to their base values. For a base of 25 the step is 2, so
// 12 ticks reach 24 and the next one lands on 25. The stage ends on the first tick that leaves
// `moved` false.
void hResult::deUpdate(float) {
    bool moved = false;
    // A step below 1 lands at once, since adding it would never reach the base.
    if (int64_t(shownCoins) + coinStep > int64_t(baseCoins) || coinStep < 1) shownCoins = baseCoins;
    else shownCoins += coinStep, moved = true;
    if (int64_t(shownExp) + expStep > int64_t(baseExp) || expStep < 1) {
        if (shownExp != baseExp) shownExp = baseExp, moved = true;
    } else {
        shownExp += expStep, moved = true;
    }
    showExp();
    showCoins();
    if (moved) {
        hGame::get()->playSound(kTick);
        return;
    }
    unschedule(&hResult::deUpdate);
    // A change that is not a finite number is not counted: the rating stays as it was.
    const float change = std::isfinite(rateChange) ? rateChange : 0.0f;
    // The target is fixed once, before the first rating tick. From 1500 with a change of 12.5 it
    // is 1512.5 and the step is 1.25. With no change the old step remains, but rateUpdate then
    // ignores it.
    targetRate = shownRate + change;
    if (change != 0) rateStep = change / 10;
    schedule(&hResult::rateUpdate, 0.1f);
}

void hResult::rateUpdate(float) {
    // This must treat a non-finite change as deUpdate did. With a change of 0 neither direction
    // below applies, so the stage ends on its first tick with the rating untouched.
    const float change = std::isfinite(rateChange) ? rateChange : 0.0f;
    const float next = shownRate + rateStep;
    bool moved = false;
    if (change > 0 && next <= targetRate) moved = true;
    if (change < 0 && next >= targetRate) moved = true;
    // A step too small to move the rating as a float would never reach the target: land there.
    if (moved && next == shownRate) moved = false;
    // The landing assigns the target itself, which removes any rounding error the repeated float
    // additions have built up.
    if (moved) shownRate = next;
    else if (change != 0) shownRate = targetRate;
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f", double(shownRate));
    getChildByTag<Label>(kRate)->setString(text);
    if (moved) {
        hGame::get()->playSound(kTick);
        VsAction(getChildByTag(kRateChange)->getPosition());
        quicken(&hResult::rateUpdate);
        return;
    }
    unschedule(&hResult::rateUpdate);
    // chainCoins and chainExp are running totals, not extra amounts, so the steps come from the
    // distance still left: from 100 to 150 the step is 5.
    coinStep = stepToward(chainCoins, shownCoins);
    expStep = stepToward(chainExp, shownExp);
    schedule(&hResult::coUpdate, 0.1f);
}

void hResult::coUpdate(float) {
    // Both calls are made before the test. Joined directly by ||, the second would be skipped
    // whenever the first returned true, and experience would wait for coins. A value that finishes
    // early just lands on its target again until the other is done.
    const bool coins = advance(shownCoins, coinStep, chainCoins);
    const bool exp = advance(shownExp, expStep, chainExp);
    showExp();
    showCoins();
    if (coins || exp) {
        hGame::get()->playSound(kTick);
        const Vec2 from = getChildByTag(kChain)->getPosition();
        if (coins) CoinAction(from);
        if (exp) ExpAction(from);
        quicken(&hResult::coUpdate);
        return;
    }
    unschedule(&hResult::coUpdate);
    // Only coins move in the next stage, so expStep is left until cbUpdate hands over to xbUpdate.
    coinStep = stepToward(finalCoins, shownCoins);
    schedule(&hResult::cbUpdate, 0.1f);
}

void hResult::cbUpdate(float) {
    const bool moved = advance(shownCoins, coinStep, finalCoins);
    showCoins();
    if (moved) {
        hGame::get()->playSound(kTick);
        CoinAction(getChildByTag(kCoinBonus)->getPosition());
        quicken(&hResult::cbUpdate);
        return;
    }
    unschedule(&hResult::cbUpdate);
    expStep = stepToward(finalExp, shownExp);
    schedule(&hResult::xbUpdate, 0.1f);
}

void hResult::xbUpdate(float) {
    const bool moved = advance(shownExp, expStep, finalExp);
    showExp();
    if (moved) {
        hGame::get()->playSound(kTick);
        ExpAction(getChildByTag(kExpBonus)->getPosition());
        quicken(&hResult::xbUpdate);
        return;
    }
    // Nothing is scheduled after this stage, so isCounting turns false here.
    unschedule(&hResult::xbUpdate);
}

// The five marks start invisible on the same spot and appear 0.01 s apart, so they form a trail;
// the last one arrives about 0.09 s after the call. They aim 30 left of the label's right edge,
// which puts them over its digits.
void hResult::marks(Rect cut, int toLabel, Vec2 from) {
    const Vec2 to = getChildByTag(toLabel)->getPosition() - Vec2(30, 0);
    for (int i = 0; i < 5; ++i) {
        Sprite* mark = hUtil::CreateSprite(cut);
        mark->setPosition(from);
        mark->setOpacity(0);
        addChild(mark, kMarks, kMarks);
        mark->runAction(Sequence::create(DelayTime::create(0.01f * float(i)), CallFunc::create([](Node* n) { n->setOpacity(150); }),
                                         MoveTo::create(0.05f, to),
                                         CallFunc::create([this](Node* n) { DeleteDone(n); })));
    }
}

void hResult::VsAction(Vec2 from) { marks(kVsMark, kRate, from); }
void hResult::CoinAction(Vec2 from) { marks(kCoinMark, kCoins, from); }
void hResult::ExpAction(Vec2 from) { marks(kExpMark, kExp, from); }

void hResult::DeleteDone(Node* node) { node->removeFromParent(); }

// The panel and its parent stay visible until the 0.3 s roll-up reaches HideDone, and a Show
// before then cancels that. The labels keep the values they had reached.
void hResult::Hide() {
    stopActionByTag(kShowAction);
    stopActionByTag(kHideAction);
    Action* rollUp = Sequence::create(ScaleTo::create(0.3f, 1, 0), CallFunc::create([this](Node* n) { HideDone(n); }));
    rollUp->setTag(kHideAction);
    runAction(rollUp);
    for (auto stage : {&hResult::deUpdate, &hResult::rateUpdate, &hResult::coUpdate, &hResult::cbUpdate,
                       &hResult::xbUpdate})
        unschedule(stage);
}

void hResult::HideDone(Node*) {
    setVisible(false);
    if (Node* parent = getParent()) parent->setVisible(false);
}

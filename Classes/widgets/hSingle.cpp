// hSingle: the HUD's labels per language, its clock, the turn report, and the pause menu's pieces.
#include "widgets/hSingle.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "widgets/hMsgbox.h"

using namespace engine;

namespace {

// Label positions: x per language (English, Korean, Japanese), y, and the side the anchor holds.
struct Place {
    int tag;
    float x[3];
    float y;
    // True puts the anchor on the right edge, so the number grows leftward; false holds the left
    // edge. Minutes end at 233 and seconds start at 252, so the gap between them keeps its place.
    bool rightAligned;
};
const Place kPlaces[] = {
    {hSingle::kMinutes, {233, 233, 233}, 570, true},     {hSingle::kSeconds, {252, 252, 252}, 570, false},
    {hSingle::kMaxChain, {295, 242, 237}, 480, true},    {hSingle::kChainSteps, {295, 240, 237}, 387, true},
    {hSingle::kAttackTotal, {295, 270, 263}, 294, true}, {hSingle::kLastMinutes, {233, 233, 233}, 200, true},
    {hSingle::kLastSeconds, {252, 252, 252}, 200, false}, {hSingle::kLastChain, {295, 242, 237}, 108, true},
    {hSingle::kLastAttack, {295, 270, 263}, 13, true},
};

// `format` must take exactly one int, and the label must already be a child of `hud` under `tag`.
void show(Node* hud, int tag, const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    hud->getChildByTag<LabelAtlas>(tag)->setString(text);
}

}  // namespace

hSingle* hSingle::create() {
    auto* hud = new hSingle();
    hud->autorelease();
    hud->init();
    return hud;
}

// The labels have to exist before the Refresh at the end, which finds them by tag.
bool hSingle::init() {
    setContentSize(Size(kWidth, kHeight));
    Sprite* back = Sprite::create(hGame::get()->LocalString("single_back"));
    back->setPosition(kWidth / 2, kHeight / 2);
    addChild(back, kBack, kBack);
    const int lang = hGame::get()->language;
    // Languages other than 1 and 2 use column 0, so the index stays within the three x values.
    const int column = lang == 1 || lang == 2 ? lang : 0;
    for (const Place& p : kPlaces) {
        // The picture is cut into cells of 24 x 25, the first of them being the digit 0.
        LabelAtlas* label = LabelAtlas::create("0", "font_result.png", 24, 25, '0');
        label->setAnchorPoint(Vec2(p.rightAligned ? 1.0f : 0.0f, 0.5f));
        label->setPosition(p.x[column], p.y);
        addChild(label, p.tag, p.tag);
    }
    Refresh();
    return true;
}

void hSingle::Start() { schedule(&hSingle::Step, 1.0f); }
void hSingle::Stop() { unschedule(&hSingle::Step); }

// The clock is not stopped here: if it is running, it goes on counting from 0.
void hSingle::Reset() { elapsed = maxChain = chainSteps = attackTotal = lastChainTime = lastChain = lastAttack = 0; }

// Times are split into minutes and seconds, so 125 shows as 02 and 05. The 02 in the format is a
// minimum width: after 100 minutes the label shows three digits.
void hSingle::Refresh() {
    show(this, kMinutes, "%02d", elapsed / 60);
    show(this, kSeconds, "%02d", elapsed % 60);
    show(this, kMaxChain, "%d", maxChain);
    show(this, kChainSteps, "%d", chainSteps);
    show(this, kAttackTotal, "%d", attackTotal);
    show(this, kLastMinutes, "%02d", lastChainTime / 60);
    show(this, kLastSeconds, "%02d", lastChainTime % 60);
    show(this, kLastChain, "%d", lastChain);
    show(this, kLastAttack, "%d", lastAttack);
}

void hSingle::Step(float) {
    ++elapsed;
    Refresh();
}

// The board's counters are running totals, so the attack of this chain is the difference from the
// total stored at the last chain.
void hSingle::ReportTurn(int chain, int boardAttackTotal, int boardChainSteps, int boardMaxChain) {
    if (chain < 1) return;
    lastChainTime = elapsed;
    lastChain = chain;
    // This must come before attackTotal is overwritten. With 12 stored and 17 reported it gives 5;
    // in the other order it would always give 0.
    lastAttack = boardAttackTotal - attackTotal;
    attackTotal = boardAttackTotal;
    chainSteps = boardChainSteps;
    maxChain = boardMaxChain;
    Refresh();
}

// The buttons are children of the box's panel, not of the box, so they are placed from the panel's
// centre: resume 120 above it, retry on it and exit 120 below. The caller finds them by tag.
hMsgbox* hSingle::CreateMenu() {
    hMsgbox* menu = hMsgbox::createMenu();
    Node* panel = menu->panel();
    const Vec2 centre(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    const struct {
        int tag;
        Rect rect;
        const char* text;
        float dy;
    } buttons[] = {
        {kTagResume, Rect(1277, 355, 300, 111), "btn_text_resume", 120},
        {kTagRetry, Rect(1621, 468, 300, 111), "btn_text_retry", 0},
        {kTagExit, Rect(1501, 647, 300, 111), "btn_text_exit", -120},
    };
    for (const auto& b : buttons) {
        ControlButton* button = hUtil::CreateMainButton(b.rect, b.text);
        button->setPosition(centre + Vec2(0, b.dy));
        panel->addChild(button, b.tag, b.tag);
    }
    return menu;
}

// The position is measured from the window's size, so it fits a parent that covers the window, not
// the HUD. No handler is attached here, and the caller has to enable the button.
ControlButton* hSingle::CreatePauseButton() {
    ControlButton* button = hUtil::CreateMainButton(Rect(1712, 179, 165, 140), nullptr);
    const Size win = Director::getInstance()->getWinSize();
    button->setPosition(win.width - 120, win.height - 90);
    button->setEnabled(false);
    return button;
}

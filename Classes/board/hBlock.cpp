// Garbage indicator: icon pictures by worth, the staggered pop, the bubble dimming.
#include "board/hBlock.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "board/hBoardTypes.h"

using namespace engine;

namespace {
struct Worth {
    int units;
    float x;  // picture column in panels.png, row y = 372
};
// Must stay in descending order, because IconPicture takes the first entry that fits. The closing
// 1 means a positive remainder always finds a picture.
constexpr Worth kWorths[] = {{400, 640}, {300, 576}, {200, 512}, {30, 448}, {6, 384}, {1, 320}};
constexpr float kEmptyX = 704;
constexpr int kIcons = 6;
}  // namespace

hBlock* hBlock::create() {
    hBlock* b = new hBlock();
    b->autorelease();
    b->setContentSize(Size(board::kWellWidth, board::kRowHeight));
    for (int i = 0; i < kIcons; ++i) {
        Sprite* icon = Sprite::create(board::kPanels, Rect(kEmptyX, 372, 64, 62));
        icon->setAnchorPoint(Vec2(0.5f, 0.3f));
        icon->setPosition(board::kColumnWidth * i + board::kColumnWidth / 2, 15);
        // The z-order falls from 7 to 2, so each icon is drawn over its right neighbour where they
        // overlap.
        b->addChild(icon, 7 - i, kFirstIconTag + i);
    }
    return b;
}

// Repeats the greedy split from the left up to icon i. For 437 the icons take 400, 30, 6 and 1;
// icon 4 finds nothing left and gets the empty picture, as do all six for 0 or less.
Rect hBlock::IconPicture(int value, int i) {
    int left = value;
    for (int k = 0; k <= i; ++k) {
        const Worth* pick = nullptr;
        for (const Worth& w : kWorths)
            if (left >= w.units) {
                pick = &w;
                break;
            }
        if (!pick) return Rect(kEmptyX, 372, 64, 62);
        if (k == i) return Rect(pick->x, 372, 64, 62);
        left -= pick->units;
    }
    return Rect(kEmptyX, 372, 64, 62);
}

void hBlock::Redraw(int value) {
    shown_ = value;
    for (int i = 0; i < kIcons; ++i) {
        auto* icon = static_cast<Sprite*>(getChildByTag(kFirstIconTag + i));
        icon->setTextureRect(IconPicture(value, i));
        // The sequence started by Set grows the icon back from nothing.
        icon->setScale(0);
    }
}

void hBlock::Set(int value, float delay) {
    for (int i = 0; i < kIcons; ++i) {
        Node* icon = getChildByTag(kFirstIconTag + i);
        // Only the first icon redraws the row; a null step is left out of the sequence.
        CallFunc* redraw = i == 0 ? CallFunc::create([this, value] { Redraw(value); }) : nullptr;
        // Icon 0 redraws the row at delay + 0.05 s, ahead of the other icons' first step at delay
        // + 0.1 s and later, so the new pictures are in place before an icon pops. Until then
        // shownValue() gives the old value.
        icon->runAction(Sequence::create(DelayTime::create(delay + 0.05f * (i + 1)), redraw, ScaleTo::create(0.1f, 0),
                                         ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.1f, 0.8f),
                                         ScaleTo::create(0.05f, 1.2f), ScaleTo::create(0.05f, 1)));
    }
}

void hBlock::BubbleEffect(bool on) {
    for (int i = 0; i < kIcons; ++i)
        getChildByTag(kFirstIconTag + i)
            ->runAction(Sequence::create(DelayTime::create(0.1f * i), FadeTo::create(0.05f, on ? 100 : 255)));
}

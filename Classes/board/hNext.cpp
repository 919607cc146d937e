// Next-pair preview: slot layout on both sides, the slide and the refill at the far end.
#include "board/hNext.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/LayerColor.h"
#include "board/hMini.h"
#include "board/hSequence.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {
// Slots lie 67 apart, the length of one slide. The third is beyond the 106-wide panel on either
// side, so a refilled pair waits there out of view until the next slide.
constexpr float kSlotXs[3] = {36, 103, 170};
constexpr float kMirroredSlotXs[3] = {69, 2, -64};
constexpr float kLowerY = 5, kUpperY = 65;
constexpr float kSlide = 67;
}  // namespace

hNext* hNext::create() {
    hNext* n = new hNext();
    n->autorelease();
    n->setContentSize(Size(106, 132));
    return n;
}

// The mirrored preview runs from right to left, so slot 0 is the next pair on both sides, and the
// far slot is at x 170 or -64.
float hNext::SlotX(int i) const { return (mirrored ? kMirroredSlotXs : kSlotXs)[board::clampInt(i, 0, 2)]; }

// Lower pieces have tags 1-3 and upper ones 11-13. Both lookups give null until Create has built
// the clipping node.
hMini* hNext::lowerPiece(int slot) const { return clip_ ? clip_->getChildByTag<hMini>(1 + slot) : nullptr; }
hMini* hNext::upperPiece(int slot) const { return clip_ ? clip_->getChildByTag<hMini>(11 + slot) : nullptr; }

void hNext::Create(bool isMirrored) {
    mirrored = isMirrored;
    const Size size = getContentSize();
    addChild(LayerColor::create(mirrored ? Color4B{0, 0, 100, 150} : Color4B{100, 0, 0, 150}, size.width, size.height), 0, 0);
    Sprite* frame = hUtil::CreateSpriteGame(mirrored ? Rect(852, 560, 130, 158) : Rect(718, 1432, 130, 158));
    frame->setPosition(size.width / 2, size.height / 2);
    addChild(frame, 1);

    Sprite* stencil = hUtil::CreateSpriteGame(Rect(714, 1639, 130, 158));
    stencil->setPosition(size.width / 2, size.height / 2);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    clip->setAnchorPoint(Vec2(0, 0));
    clip->setPosition(0, 0);
    clip->setContentSize(size);
    addChild(clip, 1, 5000);
    clip_ = clip;

    for (int i = 0; i < 3; ++i) {
        hMini* lower = hMini::createMini(Color1);
        // These are the unmirrored places on either side; Set later moves the pieces to those of
        // their own side and gives them their kinds.
        lower->setPosition(kSlotXs[i], kLowerY);
        clip->addChild(lower, 1 + i, 1 + i);
        hMini* upper = hMini::createMini(Color1);
        upper->setPosition(kSlotXs[i], kUpperY);
        clip->addChild(upper, 11 + i, 11 + i);
    }
    outSlot = 0;
}

void hNext::Set(int a, int b) {
    if (!clip_) return;
    indexA = board::SequenceIndex(a);
    indexB = board::SequenceIndex(b);
    for (int i = 0; i < 3; ++i) {
        hMini* lower = lowerPiece(i);
        hMini* upper = upperPiece(i);
        // A slide still under way would carry the fresh layout off its places.
        lower->stopAllActions();
        upper->stopAllActions();
        lower->setPosition(SlotX(i), kLowerY);
        upper->setPosition(SlotX(i), kUpperY);
        lower->ChangeMini(board::SeqA(indexA), 0);
        upper->ChangeMini(board::SeqB(indexB), 0);
        // Stepping only twice leaves both indexes at the pair in the far slot, the last one shown.
        // Next relies on this: it steps first, and the refill then shows the pair that follows.
        if (i < 2) {
            indexA = board::NextIndex(indexA);
            indexB = board::NextIndex(indexB);
        }
    }
    outSlot = 0;
}

// Slides all three pairs by one slot. The indexes move on at once, but the new kinds appear only
// in MoveDone, 0.3 s later.
void hNext::Next() {
    if (!clip_) return;
    indexA = board::NextIndex(indexA);
    indexB = board::NextIndex(indexB);
    const Vec2 by(mirrored ? kSlide : -kSlide, 0);
    for (int i = 0; i < 3; ++i) {
        lowerPiece(i)->runAction(MoveBy::create(0.3f, by));
        // Only the last piece started carries the callback, so MoveDone runs once per slide, not
        // once per piece.
        if (i == 2)
            upperPiece(i)->runAction(Sequence::create(MoveBy::create(0.3f, by), CallFunc::create([this] { MoveDone(); })));
        else
            upperPiece(i)->runAction(MoveBy::create(0.3f, by));
    }
}

// Recycles the pair that slid out instead of creating a new one. After the first slide,
// unmirrored, pair 0 has gone from x 36 to -31 and jumps to 170, while pairs 1 and 2 now stand at
// 36 and 103.
void hNext::MoveDone() {
    hMini* lower = lowerPiece(outSlot);
    hMini* upper = upperPiece(outSlot);
    // Pieces not yet stepped to the end of this frame's slide must not carry the jump on with them;
    // the caller's own slide is over.
    lower->stopAllActions();
    if (upper != upperPiece(2)) upper->stopAllActions();
    lower->setPosition(SlotX(2), kLowerY);
    upper->setPosition(SlotX(2), kUpperY);
    lower->ChangeMini(board::SeqA(indexA), 0);
    upper->ChangeMini(board::SeqB(indexB), 0);
    // The pieces keep their tags while their places rotate, so `outSlot` tracks which pair is in
    // front and leaves next: 0, 1, 2, then 0 again. Set puts the pairs back in tag order and
    // therefore restarts it at 0.
    outSlot = outSlot + 1 > 2 ? 0 : outSlot + 1;
}

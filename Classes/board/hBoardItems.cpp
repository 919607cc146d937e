// The three items: cloud over the other well, bubble holding garbage back, magnet slowing the top band;
// their effect nodes, sounds, timers and the player's item buttons.
#include "engine/ActionProgress.h"
#include "engine/Actions.h"
#include "engine/ProgressTimer.h"
#include "board/hBlock.h"
#include "board/hBoard.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {
constexpr Rect kCloudRect(1742, 760, 256, 174);
constexpr Rect kBubbleBurst(1208, 1432, 132, 132);
constexpr Rect kBubbleRect(796, 706, 58, 58);
constexpr Rect kMagnetBurst(1282, 0, 132, 142);
constexpr Rect kMagnetRect(392, 1857, 86, 87);
constexpr Rect kInnerHalo(1234, 151, 202, 202);
constexpr Rect kOuterHalo(0, 108, 364, 364);

// Three bursts 0.1 s apart that grow to `grow` while fading out, then go.
void bursts(Node* layer, const Rect& rect, int z, float grow, float growSeconds, float fadeSeconds) {
    // Each ring starts 0.1 s after the one before. With 0.7 s of growth and 0.8 s of fade, the
    // last is gone after 1 s.
    for (int i = 0; i < 3; ++i) {
        Sprite* s = hUtil::CreateSprite(rect);
        s->setPosition(hBoard::kCentre);
        s->setScale(0);
        layer->addChild(s, z);
        s->runAction(Sequence::create(DelayTime::create(0.1f * i),
                                      Spawn::create(ScaleTo::create(growSeconds, grow), FadeOut::create(fadeSeconds)),
                                      RemoveSelf::create()));
    }
}
}  // namespace

int hBoard::EffectiveLevel(int level) {
    // A level from the account is outside data: below 0 it would leave the cloud without its last cloud.
    if (level < 0) return 0;
    // Levels wrap above 50: 50 stays 50, 51 counts as 1 and 100 as 0. The results of the three
    // formulas below are bounded by this.
    return level <= 50 ? level : level % 50;
}

// From 20 clouds at level 0 to 40 at level 50. The integer division drops fractions, so level 4
// gives 8 / 5 = 1 extra cloud.
int hBoard::CloudCount(int level) { return EffectiveLevel(level) * 2 / 5 + 20; }

// From 15 to 30 s; level 10 gives 18 s. The first bubble's warnings take the last 3 s of this
// time, so it has to stay above 3.
float hBoard::BubbleSeconds(int level) { return 15 + 0.3f * EffectiveLevel(level); }

float hBoard::MagnetSeconds(int level) { return 20 + 0.4f * EffectiveLevel(level); }

Node* hBoard::OverlayLayer() const { return clip_->getChildByTag(kOverlayTag); }
Node* hBoard::MagnetLayer() const { return clip_->getChildByTag(kMagnetLayerTag); }
Node* hBoard::BubbleLayer() const { return getChildByTag(kBubbleLayerTag); }

// The common gate of the three items. The flags are references to the board's own fields: a
// successful call spends the item and marks its effect as running, a refused one changes nothing.
// Refusing while active keeps one effect's closing callback from ending another.
bool hBoard::ItemBegin(bool& available, bool& active) {
    if (state == Idle || active || !available) return false;
    available = false;
    active = true;
    RePositionButton();
    return true;
}

// Reports that an item was used. The effects call it when they have been set up, not when they run
// out.
void hBoard::ItemEnd(int number) { SendPacket(PacketMake(PacketData::kItem, number)); }

void hBoard::UseItem(int number) {
    switch (number) {
        case CloudItem: itemEffectCloud(); break;
        case BubbleItem: itemEffectBubble(); break;
        case MagnetItem: itemEFFectMagnet(); break;
        default: break;
    }
}

void hBoard::itemEffectCloud() {
    if (!ItemBegin(hasCloud, cloudActive)) return;
    hGame* game = hGame::get();
    game->playSound("sfx_cloud.mp3");
    // The voices belong to a running match: one line when the opponent's board uses the item,
    // another when the player's does.
    if (gameOver == 0) {
        if (getTag() == kOpponentTag) game->playSound("vo_item1.mp3");
        else if (IsPlayer()) game->playSound("vo_item1a.mp3");
    }

    hBoard* other = Other();
    if (!other) {
        // The item stays spent and is still reported. The flag must be lowered here because no
        // cloud will exist to do it.
        cloudActive = false;  // no well to cover
        ItemEnd(CloudItem);
        return;
    }
    // The clouds live in the other board's overlay, while the flag and the timer stay with this
    // board. ResetSkill on this board lowers the flag; removing the clouds takes ResetSkill on the
    // other.
    Node* overlay = other->OverlayLayer();
    bursts(overlay, kCloudRect, 1, 2, 0.5f, 0.5f);

    const int n = CloudCount(cloudLevel);
    const float half = 0.5f * kCloudRect.size.width;
    float lastWait = 0;
    for (int j = 0; j < n; ++j) {
        // Four lanes are filled before the next pass begins: cloud 9 flies in lane 1 on pass 2.
        const int lane = j % 4, pass = j / 4;
        Sprite* cloud = hUtil::CreateSprite(kCloudRect);
        cloud->setFlippedX(true);
        // A lane's height varies by up to 49 units: lane 0 lies between 62 and 111.
        const float y = float(174 * lane + 87 - 25 + int(lrand48() % 50));
        cloud->setPosition(-half - 30, y);
        overlay->addChild(cloud, 2);
        cloud->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.2f, 1.1f, 0.9f), ScaleTo::create(0.2f, 0.9f, 1.1f))));
        // Passes are 0.9 s apart with up to 0.4 s of random delay. On pass 2 a cloud waits between
        // 2.3 and 2.7 s.
        const float wait = 0.9f * pass + 0.1f * float(lrand48() % 5) + 0.5f;
        FiniteTimeAction* cross = MoveTo::create(4, Vec2(board::kWellWidth + half, y));
        // The last cloud created carries the callback that ends the effect; the others just remove
        // themselves.
        if (j == n - 1) {
            lastWait = wait;
            cloud->runAction(Sequence::create(DelayTime::create(wait), cross,
                                              CallFunc::create([this](Node* node) { itemEffectCloudDone(node); })));
        } else {
            cloud->runAction(Sequence::create(DelayTime::create(wait), cross, RemoveSelf::create()));
        }
    }
    // The dial covers the last cloud's wait plus its 4 s crossing. With 20 clouds that is 8.1 to
    // 8.5 s.
    RunTimer(CloudItem, lastWait + 4);
    // The layout counts visible timers, so it has to follow RunTimer, which shows this one.
    RePositionSkill();
    ItemEnd(CloudItem);
}

void hBoard::itemEffectCloudDone(Node* cloud) {
    cloud->removeFromParent();
    cloudActive = false;
}

void hBoard::itemEffectBubble() {
    if (!ItemBegin(hasBubble, bubbleActive)) return;
    bursts(OverlayLayer(), kBubbleBurst, 3, 3, 0.7f, 0.8f);
    // BubbleEffect is switched on here and off again in itemEffectBubbleDone; the two calls belong
    // together.
    if (block_) block_->BubbleEffect(true);

    const float d = BubbleSeconds(bubbleLevel);
    Node* layer = BubbleLayer();
    for (int i = 0; i < 6; ++i) {
        Sprite* bubble = hUtil::CreateSprite(kBubbleRect);
        bubble->setPosition(board::kColumnWidth * (i + 0.5f), 757);
        bubble->setScale(0);
        layer->addChild(bubble, 4);
        // The bobbing uses relative moves that cancel out, so a bubble returns to its height after
        // each round. The delays grow with the column and keep the six out of step.
        bubble->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.1f * i), EaseOut::create(MoveBy::create(0.8f, Vec2(0, -5)), 0.4f),
            DelayTime::create(0.03f * i), EaseOut::create(MoveBy::create(0.8f, Vec2(0, 5)), 0.4f))));

        // A pop from scale 0 that overshoots and settles at 1 in 0.45 s, starting 0.1 s later for
        // each column.
        FiniteTimeAction* pop = Sequence::create(
            DelayTime::create(0.1f * i), CallFunc::create([this] { itemEffectBubbleSFX(); }), ScaleTo::create(0.15f, 1.3f),
            ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.05f, 0.9f),
            ScaleTo::create(0.05f, 1.0f));
        FiniteTimeAction* vanish = Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.2f, 0));
        if (i > 0) {
            bubble->runAction(Sequence::create(pop, DelayTime::create(d), vanish, RemoveSelf::create()));
            continue;
        }
        // The first bubble warns three times in the last seconds, then ends the effect.
        auto off = [this] { return CallFunc::create([this] { itemEffectBubbleSFX2(); }); };
        // The waits add up to the same d as for the other bubbles. At 15 s the warnings sound
        // 12.45, 13.45 and 14.45 s after the start, and the bubble is gone at 15.75 s. The lambda
        // makes a new action for each place in the sequence.
        bubble->runAction(Sequence::create(pop, DelayTime::create(d - 3), CallFunc::create([this] { itemEffectBubbleSFX3(); }),
                                           off(), DelayTime::create(1), off(), DelayTime::create(1), off(),
                                           DelayTime::create(1), vanish,
                                           CallFunc::create([this](Node* node) { itemEffectBubbleDone(node); })));
    }
    RunTimer(BubbleItem, d + 0.5f);
    RePositionSkill();
    ItemEnd(BubbleItem);
}

void hBoard::itemEffectBubbleSFX() { hGame::get()->playSound("sfx_bubble.mp3"); }

void hBoard::itemEffectBubbleSFX2() { hGame::get()->playSound("sfx_bubbleoff.mp3"); }

void hBoard::itemEffectBubbleSFX3() {
    if (IsPlayer() && gameOver == 0) hGame::get()->playSound("vo_item2.mp3");
}

// Ends the effect for the whole board, though it runs from the first bubble alone.
void hBoard::itemEffectBubbleDone(Node* bubble) {
    bubble->removeFromParent();
    if (block_) block_->BubbleEffect(false);
    bubbleActive = false;
}

void hBoard::itemEFFectMagnet() {
    if (!ItemBegin(hasMagnet, magnetActive)) return;
    hGame::get()->playSound("sfx_magon.mp3");
    bursts(OverlayLayer(), kMagnetBurst, 3, 3, 0.7f, 0.8f);

    const float b = MagnetSeconds(magnetLevel);
    Sprite* magnet = hUtil::CreateSprite(kMagnetRect);
    magnet->setPosition(kCentre.x, 762);
    MagnetLayer()->addChild(magnet, 1);
    // The targets are absolute: the magnet drops from 762 to 697 once, then swings between 697 and
    // 707.
    magnet->runAction(RepeatForever::create(Sequence::create(
        EaseOut::create(MoveTo::create(0.5f, Vec2(kCentre.x, 697)), 0.4f), MoveTo::create(0.5f, Vec2(kCentre.x, 707)))));

    // The halos are children of the magnet, so their centre is given in its own coordinates, and
    // they move and shrink with it.
    const Vec2 centre(magnet->getContentSize().width / 2, magnet->getContentSize().height / 2);
    Sprite* inner = hUtil::CreateSprite(kInnerHalo);
    Sprite* outer = hUtil::CreateSprite(kOuterHalo);
    for (Sprite* halo : {inner, outer}) {
        halo->setPosition(centre);
        halo->setOpacity(100);
        halo->setScale(0);
        magnet->addChild(halo);
    }
    // The halos pulse in opposite phase: the inner one grows to 1 while the outer goes to 0.85,
    // then they swap.
    inner->runAction(RepeatForever::create(
        Sequence::create(EaseOut::create(ScaleTo::create(1, 1), 0.4f), ScaleTo::create(1, 0.85f))));
    outer->runAction(RepeatForever::create(
        Sequence::create(EaseOut::create(ScaleTo::create(1, 0.85f), 1), ScaleTo::create(1, 1))));

    // The magnet shrinks for 0.3 s after its time is up, so magnetActive drops slightly later than
    // the dial empties.
    magnet->runAction(Sequence::create(DelayTime::create(b), CallFunc::create([this] { itemEFFectMagnetSFX(); }),
                                       ScaleTo::create(0.3f, 0),
                                       CallFunc::create([this](Node* node) { itemEFFectMagnetDone(node); })));
    RunTimer(MagnetItem, b);
    RePositionSkill();
    ItemEnd(MagnetItem);
}

// The switch-off sound plays for either board, the voice just for the player's while the match
// runs.
void hBoard::itemEFFectMagnetSFX() {
    hGame* game = hGame::get();
    if (IsPlayer() && gameOver == 0) game->playSound("vo_item3.mp3");
    game->playSound("sfx_magoff.mp3");
}

void hBoard::itemEFFectMagnetDone(Node* magnet) {
    magnet->removeAllChildren();
    magnet->removeFromParent();
    magnetActive = false;
}

void hBoard::RunTimer(int item, float seconds) {
    auto* timer = itemLayer_->getChildByTag<ProgressTimer>(ItemTimerTag(item));
    if (!timer) return;  // a board without its side's children has no timers
    // A countdown still running from an earlier use would otherwise hide the dial too early.
    timer->stopAllActions();
    timer->setPercentage(100);
    timer->setVisible(true);
    timer->runAction(Sequence::create(ProgressFromTo::create(seconds, 100, 0),
                                      CallFunc::create([this](Node* node) { HideDone(node); })));
}

void hBoard::HideDone(Node* timer) {
    // Hidden first, so that the layout below closes the gap this timer leaves.
    timer->setVisible(false);
    RePositionSkill();
}

// Packs the visible timers from the top slot down in the order cloud, bubble, magnet. With bubble
// and magnet running they stand at 516 and 396. The cloud timer supplies the shared x even when it
// is hidden.
void hBoard::RePositionSkill() {
    Node* first = itemLayer_->getChildByTag(ItemTimerTag(CloudItem));
    if (!first) return;
    const float x = first->getPositionX();
    constexpr float kSlots[3] = {516, 396, 276};
    int slot = 0;
    for (int item : {CloudItem, BubbleItem, MagnetItem}) {
        Node* timer = itemLayer_->getChildByTag(ItemTimerTag(item));
        Node* icon = itemLayer_->getChildByTag(ItemIconTag(item));
        if (!timer) continue;
        if (timer->isVisible()) timer->setPosition(x, kSlots[slot++]);
        if (icon) {
            // An icon has no state of its own: it copies its timer's visibility and place.
            icon->setVisible(timer->isVisible());
            icon->setPosition(timer->getPosition());
        }
    }
}

// Stops the effects without their closing callbacks: the sprites that would run them are removed
// and the timers halted, so the flags are lowered directly. Items not yet used stay available.
void hBoard::ResetSkill() {
    cloudActive = bubbleActive = magnetActive = false;
    for (int item : {CloudItem, BubbleItem, MagnetItem})
        if (Node* timer = itemLayer_->getChildByTag(ItemTimerTag(item))) {
            timer->stopAllActions();
            timer->setVisible(false);
        }
    OverlayLayer()->removeAllChildren();
    MagnetLayer()->removeAllChildren();
    BubbleLayer()->removeAllChildren();
    RePositionSkill();
}

// Buttons stack upwards from 460 in steps of 120, skipping spent items: all three stand at 460,
// 580 and 700, a lone cloud button at 460. They hang on the board's parent, so a board not yet
// added to a screen has nothing to place.
void hBoard::RePositionButton() {
    if (!IsPlayer() || !getParent()) return;
    Node* layer = getParent()->getChildByTag(kItemButtonLayerTag);
    if (!layer) return;
    float y = 460;
    // The buttons of an item sit at both screen edges; only their height changes.
    auto place = [layer, &y](int item, bool shown) {
        for (int tag : {ItemButtonTag(item, 0), ItemButtonTag(item, 1)})
            if (Node* button = layer->getChildByTag(tag)) {
                button->setVisible(shown);
                if (shown) button->setPositionY(y);
            }
    };
    place(MagnetItem, hasMagnet);
    if (hasMagnet) y = 580;
    place(BubbleItem, hasBubble);
    if (hasBubble) y += 120;
    place(CloudItem, hasCloud);
}

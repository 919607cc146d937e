// MainScene: the comets that carry an attack across, the shakes and impact sounds, and the chain counter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/hBoard.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/SpriteBatchNode.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"

using namespace engine;

namespace {

// At 16 sprites the last one's scale is the colour's base less 0.75, so even the smallest base,
// 1.3, leaves 0.55; a longer tail shrinks further.
constexpr int kCometSprites = 16;
constexpr float kFlight = 0.4f, kTailStep = 0.007f;
// Equal to kFlight, so a relayed comet leaves as the first one's leading sprite arrives; the shake
// delays below follow the same sums, 0.4 and 0.4 + 0.4.
constexpr float kRelayDelay = 0.4f;
constexpr float kShakeNow = 0.4f, kShakeRelayed = 0.8f;
constexpr float kSoundGate = 0.03f;
constexpr int kBigAttack = 30;
constexpr int kComboCell = 68;

float baseScale(int colour) {
    switch (colour) {
    case Color1: return 2.3f;
    case Color2: return 1.4f;
    case Color3: return 1.6f;
    default: return 1.3f;
    }
}

// Converts a point in the board's own coordinates; the x scale serves both axes, so boards must be
// scaled evenly.
Vec2 onScreen(const hBoard& board, Vec2 position) { return board.getPosition() + position * board.getScaleX(); }

// Half the distance in whole points, never negative: 100 to 405 gives 152.
float halfSpan(float a, float b) { return std::fabs(std::trunc((b - a) / 2)); }

}  // namespace

// The second offset uses the opponent board's scale for either board, so that board must exist
// even when the player's is asked for.
Vec2 MainScene::BoardTop(const hBoard* board) const {
    const float opponentScale = opponentBoard()->getScaleX();
    return board->getPosition() + Vec2(155, 690) * board->getScaleX() + Vec2(31, 30) * opponentScale;
}

void MainScene::AttackEffect(hBoard& board, Vec2 position, int attack, int colour) {
    hBoard* other = OtherBoard(board);
    if (!other) return;
    const Vec2 from = onScreen(board, position);
    const Vec2 own = BoardTop(&board), target = BoardTop(other);
    // Garbage already waiting for the attacker decides the path. With 4 waiting, an attack of 10
    // flies to the attacker's own top and then on to the other board; with 10 or more waiting it
    // ends at the own top and nothing shakes.
    const int waiting = board.pendingGarbage + board.incomingGarbage;
    if (waiting == 0) {
        AttackEffectRun(0, attack, colour, from, target);
        AttackShake(other, kShakeNow);
    } else if (waiting >= attack) {
        AttackEffectRun(0, attack, colour, from, own);
    } else {
        AttackEffectRun(0, attack, colour, from, own);
        AttackEffectRun(kRelayDelay, attack, colour, own, target);
        AttackShake(other, kShakeRelayed);
    }
}

void MainScene::AttackEffectRun(float delay, int attack, int colour, Vec2 from, Vec2 to) {
    auto* batch = getChildByTag<SpriteBatchNode>(kEffects);
    // The colour picks a 64-point column of the texture below, so a value that is no colour draws
    // nothing.
    if (!batch || !board::isColour(colour)) return;
    const Vec2 c1(from.x, halfSpan(from.y, to.y));
    const Vec2 c2(from.x < to.x ? from.x + halfSpan(from.x, to.x) : from.x - halfSpan(from.x, to.x), to.y);
    const float s = baseScale(colour);
    // An attack of 30 bursts at scale 9, or 13 for Color1; the cap of 15 is reached at 90 and
    // applies before the extra 4.
    const float burst = std::min(6 + 0.1f * float(attack), 15.0f) + (colour == Color1 ? 4 : 0);
    for (int i = 0; i < kCometSprites; ++i) {
        const float d = kFlight + kTailStep * float(i);
        Sprite* sprite = Sprite::createWithTexture(batch->getTexture(), Rect(64 * float(colour - 1), 0, 64, 64));
        sprite->setPosition(from);
        // Scale 0 hides the sprite during its delay; the zero-length scaling then shows it just as
        // the flight begins.
        sprite->setScale(0);
        batch->addChild(sprite, kCometZ, kCometZ);
        // The duration is also the easing rate, so changing the flight time changes the shape of
        // the motion too.
        FiniteTimeAction* flight = EaseOut::create(BezierTo::create(d, c1, c2, to), d);
        FiniteTimeAction* grow = ScaleTo::create(0, i == 0 ? 2 * s : s - 0.05f * float(i));
        // The last sprite lands last, so it alone carries the sound and the burst, once per comet.
        if (i < kCometSprites - 1) {
            sprite->runAction(Sequence::create(DelayTime::create(delay), grow, flight,
                                               CallFunc::create([this](Node* n) { DeleteDone(n); })));
        } else {
            sprite->runAction(Sequence::create(DelayTime::create(delay), grow, flight,
                                               CallFunc::create([this, attack](Node* n) { BoomEffect(n, attack); }),
                                               ScaleTo::create(0.3f, burst),
                                               CallFunc::create([this](Node* n) { DeleteDone(n); })));
        }
    }
}

void MainScene::BoomEffect(Node* node, int attack) {
    hGame* game = hGame::get();
    const bool big = attack >= kBigAttack;
    // Big and small attacks have separate gates: one sound of each kind may start together, while
    // a second of the same kind within 0.03 s is dropped.
    int& busy = big ? game->bigAttackSoundBusy : game->attackSoundBusy;
    if (busy != 0) return;
    busy = 1;
    game->playSound(big ? "sfx_attack2.mp3" : "sfx_attack1.mp3");
    // The gate reopens from an action of the screen: the comet is gone by then.
    const int kind = big ? 2 : 1;
    runAction(Sequence::create(DelayTime::create(kSoundGate),
                               CallFunc::create([this, node, kind] { BoomEffectDone(node, kind); })));
}

// `node` is only named here, never touched: the comet that arrived may already be removed.
void MainScene::BoomEffectDone(Node*, int kind) {
    hGame* game = hGame::get();
    int& busy = kind == 2 ? game->bigAttackSoundBusy : game->attackSoundBusy;
    // Only the value 1 set by BoomEffect is cleared; any other nonzero value stays and keeps that
    // sound silent.
    if (busy == 1) busy = 0;
}

// Shakes come back to where the board rests, not to where a shake still running has moved it: a
// shake called during another would otherwise leave the board off its place for good.
void MainScene::AttackShake(hBoard* board, float delay) {
    const Vec2 p = BoardHome(board);
    // The targets are absolute, swinging 20, 10 and 5 points about the resting place; the last
    // move must end on it exactly.
    board->runAction(Sequence::create(DelayTime::create(delay), MoveTo::create(0.05f, p + Vec2(20, 0)),
                                      MoveTo::create(0.05f, p + Vec2(-20, 0)), MoveTo::create(0.05f, p + Vec2(10, 0)),
                                      MoveTo::create(0.05f, p + Vec2(-10, 0)), MoveTo::create(0.05f, p + Vec2(5, 0)),
                                      MoveTo::create(0.05f, p)));
}

std::string MainScene::ComboText(int chain) {
    char text[10];
    // The map starts at '0', so ':' is the cell after '9' and replaces the leading 1 of 10 to 19:
    // 12 gives ":2;<=", while 5 gives "5;<=" and 20 gives "20;<=".
    if (chain >= 10 && chain <= 19) std::snprintf(text, sizeof(text), ":%d;<=", chain - 10);
    else std::snprintf(text, sizeof(text), "%d;<=", chain);
    return text;
}

void MainScene::ShowCombo(hBoard& board, Vec2 position) {
    LabelAtlas* counter =
        LabelAtlas::create(ComboText(board.chain), hGame::get()->LocalString("game_combo"), kComboCell, kComboCell, '0');
    // The counter is a child of the screen, so it needs screen coordinates and does not move with
    // a shaking board.
    const Vec2 at = onScreen(board, position);
    counter->setPosition(at);
    addChild(counter, kComboZ);
    counter->runAction(Sequence::create(MoveTo::create(0.1f, at + Vec2(0, 100)), DelayTime::create(0.5f),
                                        FadeTo::create(0.4f, 0), CallFunc::create([this](Node* n) { DeleteDone(n); })));
}

// The falling pair's drawing: chase of the pivot, rotation curves, glow, and the tutorial's drop.
#include "board/hMover.h"

#include <cmath>
#include <utility>

#include "engine/Actions.h"
#include "board/hBoardTypes.h"
#include "board/hMini.h"

using namespace engine;

namespace {
constexpr Vec2 kPivotPlace(31, 31);
// Below the pair, where Reset parks the pieces and the tutorial's drop lets them land.
constexpr Vec2 kParkedPivot(31, -208);
constexpr Vec2 kParkedSecond(31, -149);
constexpr Vec2 kPlaces[4] = {{31, 90}, {93, 30}, {31, -30}, {-31, 30}};
constexpr int kGlowAction = 1;

struct Curve {
    int from, to;
    Vec2 start, end, c1, c2;
};
constexpr Curve kCurves[] = {
    {Up, Right, {31, 90}, {93, 30}, {62, 90}, {93, 60}},
    {Up, Down, {31, 90}, {31, -30}, {31, 30}, {31, 30}},
    {Up, Left, {31, 90}, {-31, 30}, {-62, 90}, {-31, 60}},
    {Right, Down, {93, 30}, {31, -30}, {93, -60}, {62, -30}},
    {Right, Up, {93, 30}, {31, 90}, {93, 60}, {62, 90}},
    {Down, Left, {31, -30}, {-31, 30}, {0, -30}, {-31, 0}},
    {Down, Right, {31, -30}, {93, 30}, {124, -30}, {93, 0}},
    {Down, Up, {31, -30}, {31, 90}, {31, 30}, {31, 30}},
    {Left, Up, {-31, 30}, {31, 90}, {-29, 60}, {1, 90}},
    {Left, Down, {-31, 30}, {31, -30}, {-31, -60}, {0, -30}},
};

// Moves `from` towards `to` by at most `step`, landing on it once within one step.
float approach(float from, float to, float step) {
    const float gap = to - from;
    if (std::fabs(gap) <= step) return to;
    return from + (gap > 0 ? step : -step);
}
}  // namespace

Vec2 hMover::SecondPlace(int orientation) { return kPlaces[board::clampInt(orientation, 0, 3)]; }

hMover* hMover::create() {
    hMover* m = new hMover();
    m->autorelease();
    m->setContentSize(Size(62, 60));
    m->setAnchorPoint(Vec2(0, 0));

    m->pivot_ = hMini::createMini(Color1);
    m->pivot_->setAnchorPoint(Vec2(0.5f, 0.5f));
    m->pivot_->setPosition(kPivotPlace);
    m->addChild(m->pivot_, 1, 1);

    m->glow_ = hMini::createMini(Color1);
    m->glow_->setAnchorPoint(Vec2(0.5f, 0.5f));
    m->glow_->setPosition(kPivotPlace);
    m->glow_->setColor(Color3B::WHITE);
    m->glow_->setBlendMode(BlendMode::Additive);
    m->glow_->setScale(1.07f);
    m->addChild(m->glow_, 0, 3);

    m->second_ = hMini::createMini(Color1);
    m->second_->setAnchorPoint(Vec2(0.5f, 0.5f));
    m->second_->setPosition(kPlaces[Up]);
    m->addChild(m->second_, 2, 2);

    m->schedule(&hMover::Chase, 0.01f);
    return m;
}

void hMover::NewMinis(int first, int second) {
    // The tutorial's drop anchors the pieces at their bottoms; a pair holds them by their centres.
    pivot_->setAnchorPoint(Vec2(0.5f, 0.5f));
    second_->setAnchorPoint(Vec2(0.5f, 0.5f));
    pivot_->ChangeMini(first, 0);
    second_->ChangeMini(second, 0);
    glow_->ChangeMini(first, 0);
    pivot_->setPosition(kPivotPlace);
    second_->stopAllActions();
    second_->setPosition(kPlaces[Up]);
    rotating = false;
    glow_->setVisible(true);
    if (!glow_->getActionByTag(kGlowAction)) {
        Action* pulse = RepeatForever::create(
            Sequence::create(FadeTo::create(0.3f, 200), FadeTo::create(0.3f, 100), DelayTime::create(0.5f)));
        pulse->setTag(kGlowAction);
        glow_->runAction(pulse);
    }
}

void hMover::OrienAni(int from, int to, bool force) {
    if (from == to || (rotating && !force)) return;
    second_->stopAllActions();
    for (const Curve& c : kCurves) {
        if (c.from != from || c.to != to) continue;
        second_->setPosition(c.start);
        rotating = true;
        second_->runAction(Sequence::create(BezierTo::create(0.1f, c.c1, c.c2, c.end),
                                            CallFunc::create([this] { rotating = false; })));
        return;
    }
    // No curve joins opposite sides left and right: the piece goes straight to its place.
    second_->setPosition(SecondPlace(to));
    rotating = false;
}

void hMover::FinishTurn(int orientation) {
    if (!rotating) return;
    second_->stopAllActions();
    second_->setPosition(SecondPlace(orientation));
    rotating = false;
}

void hMover::Chase(float dt) {
    const Vec2 at = getPosition();
    setPosition(approach(at.x, target.x, 800 * dt), approach(at.y, target.y, 1300 * dt));
}

void hMover::Reset() {
    // Stopped mid-drop, a piece would stay busy (ignoring the next drop) and could keep the shared
    // landing-sound gate shut; ResetPiece ends both, and the pieces stay shown.
    for (auto [piece, at] : {std::pair{pivot_, kParkedPivot}, std::pair{second_, kParkedSecond}}) {
        piece->ResetPiece(at);
        piece->setVisible(true);
    }
}

void hMover::HelpQucikAni(int first, int second) {
    glow_->setVisible(false);
    pivot_->setAnchorPoint(Vec2(0.5f, 0));
    second_->setAnchorPoint(Vec2(0.5f, 0));
    pivot_->ChangeMini(first, 0);
    second_->ChangeMini(second, 0);
    pivot_->setPosition(kParkedPivot);
    second_->setPosition(kParkedSecond);
    pivot_->MoveAction(3, 0, hMini::DropFall);
    second_->MoveAction(3, 1, hMini::DropFall);
}

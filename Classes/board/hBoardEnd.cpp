// Ends of a game as a board shows them: win, loss, draw banners, the falling-out well, the all-clear.
#include "engine/Actions.h"
#include "board/hBoard.h"
#include "shell/hGame.h"
#include "board/hMini.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {
// The caller owns nothing afterwards: the sprite belongs to the board's node tree, and the action
// run on it has to end in a removal, as those in bob and GameLose do.
Sprite* banner(hBoard* board, const Rect& rect, float scale) {
    Sprite* s = hUtil::CreateSpriteGame(rect);
    s->setPosition(hBoard::kCentre);
    s->setScale(scale);
    board->addChild(s, hBoard::kBannerZ);
    return s;
}

// Up 25 above its place and 25 below, three times, then it fades out and goes.
void bob(Sprite* s) {
    // MoveTo aims at absolute points, so the resting place is read once, before the motion starts;
    // the sprite must already be positioned. The three swings take 3 s and the fade 0.5 s.
    const Vec2 at = s->getPosition();
    s->runAction(Sequence::create(
        Repeat::create(Sequence::create(MoveTo::create(0.5f, at + Vec2(0, 25)), MoveTo::create(0.5f, at - Vec2(0, 25))), 3),
        FadeOut::create(0.5f), RemoveSelf::create()));
}
}  // namespace

void hBoard::GameWin() { bob(banner(this, Rect(298, 1639, 414, 169), 0.9f)); }

// A draw also stops this board's own cycle. A networked board is driven by run and netstep, a
// local one by step, so the unscheduled callbacks must match the mode.
void hBoard::GameDraw() {
    bob(banner(this, Rect(0, 1240, 450, 152), 0.9f));
    if (networked) {
        unschedule(&hBoard::run);
        unschedule(&hBoard::netstep);
    } else {
        unschedule(&hBoard::step);
    }
}

void hBoard::GameLose() {
    Sprite* s = banner(this, Rect(300, 1471, 416, 166), 0.8f);
    s->runAction(Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 0.8f)), 3),
        FadeOut::create(0.5f), RemoveSelf::create()));

    // The pieces drop out row by row. This moves sprites only: the grid keeps its contents, so it
    // no longer matches what is drawn.
    for (int r = 0; r < board::kSpriteRows; ++r) {
        bool first = true;
        for (int c = 0; c < board::kColumns; ++c) {
            hMini* m = GetMini(c, r);
            if (grid[c][r] == Empty || !m) continue;
            const Vec2 at = HomePosition(c, r);
            m->ResetPiece(at);  // stopped mid-squash it would stay busy and scaled
            m->setVisible(true);
            // Higher rows take longer: row 7 gets 7 * 0.3 / 3.5 = 0.6 s, while row 0 gets 0 s.
            // Each fall ends one row height below the floor.
            const float seconds = r * 30 * 0.01f / 3.5f;
            FiniteTimeAction* fall = EaseIn::create(MoveTo::create(seconds, Vec2(at.x, -board::kRowHeight)), r * 60 * 0.01f);
            // One sprite per occupied row carries the callback, so the drop sound plays once for
            // that row however many pieces it holds.
            if (first) m->runAction(Sequence::create(fall, CallFunc::create([this] { LoseDone(); })));
            else m->runAction(fall);
            first = false;
        }
    }
}

void hBoard::LoseDone() { hGame::get()->playSound("sfx_drop.mp3"); }

void hBoard::GameClear() {
    // Looking at the bottom row is enough when the stack has settled, because nothing can then
    // rest above an empty cell. One filled column ends the check without a bonus.
    for (int c = 0; c < board::kColumns; ++c)
        if (grid[c][0] != Empty) return;
    attackRemainder += kAllClearPoints;
    AddScore(kAllClearPoints);
    Sprite* s = hUtil::CreateSpriteGame(Rect(0, 1684, 280, 81));
    s->setPosition(kCentre.x, -180);
    addChild(s, kBannerZ);
    // The banner rises from below the well in 0.3 s. ClearDone2 sounds on arrival and ClearDone
    // follows 0.1 s later, so the effect starts before the voice.
    s->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(kCentre.x, 480)), CallFunc::create([this] { ClearDone2(); }),
                                  DelayTime::create(0.1f), CallFunc::create([this] { ClearDone(); }),
                                  DelayTime::create(1.5f), FadeOut::create(0.5f), RemoveSelf::create()));
}

void hBoard::ClearDone2() { hGame::get()->playSound("sfx_clear.mp3"); }

void hBoard::ClearDone() {
    if (IsPlayer()) hGame::get()->playSound("vo_clear.mp3");
}

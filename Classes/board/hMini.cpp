// Piece sprites: pictures by kind and face, fall timing, landing squash with its sound gate, clearing.
#include "board/hMini.h"

#include <cmath>

#include "engine/Actions.h"
#include "board/hBoard.h"
#include "board/hBoardTypes.h"
#include "shell/hGame.h"

using namespace engine;

namespace {
// The scale factors and the downward shift of a landing squash; kSquash is indexed by `bounce`,
// with 0 for the bottom piece of a stack.
struct Squash {
    float sx, sy, dip;
};
// The top of a stack squashes least and dips most, so a column compresses and springs back.
constexpr Squash kSquash[4] = {{1.5f, 0.5f, 0}, {1.5f, 0.6f, 50}, {1.5f, 0.7f, 80}, {1.3f, 0.8f, 110}};

// Empty and out-of-range kinds have no picture; ShowFace then leaves the previous one in place.
bool hasPicture(int kind) { return kind >= Color1 && kind <= Block; }
}  // namespace

hMini::hMini() = default;

hMini* hMini::create() {
    hMini* m = new hMini();
    m->autorelease();
    m->setTexture(board::kPanels);
    m->setTextureRect(Rect(0, 0, 1, 1));
    return m;
}

hMini* hMini::createMini(int kind) {
    hMini* m = create();
    m->miniType = kind;
    m->face = 0;
    m->ShowFace();
    m->setAnchorPoint(Vec2(0.5f, 0));
    return m;
}

// Faces run across the sheet and kinds run down it: Color3 with face 2 shows the rectangle at x
// 128, y 124.
void hMini::ShowFace() {
    if (hasPicture(miniType)) setTextureRect(Rect(64.0f * face, 62.0f * (miniType - 1), 64, 62));
}

void hMini::ChangeMini(int kind, int newFace) {
    if (kind == -1) {
        if (newFace == face) return;
    } else {
        if (newFace == face && kind == miniType) return;
        miniType = kind;
    }
    // A new kind is already stored by now, but the new face is not taken over; RunDropAction later
    // shows the stored kind with face 0.
    if (animKind == DropFall) return;  // the stretched drop picture stays until the landing
    face = newFace;
    ShowFace();
}

// The time grows more slowly than the distance, so long falls do not drag. For 10 rows LockFall
// takes 0.12 + 1.2 / 2 = 0.72 s, while DropFall takes 0.05 + 0.5 / 2 = 0.3 s.
float hMini::FixedTime(float n) const {
    const double d = n;
    double t;
    switch (animKind) {
        case LockFall: t = 0.12 + d * 0.12 / (1.5 + 0.05 * d); break;
        case DropFall: t = 0.05 + (0.05 * d) / (1.5 + 0.05 * d); break;
        case GarbageFall: t = 0.08 + d * 0.08 / (1.5 + 0.08 * d); break;
        case GapFall: t = 0.1 + d * 0.1 / (1.5 + 0.05 * d); break;
        case CatchUpFall: t = 0.01 + d * 0.01 / (1.5 + 0.05 * d); break;
        default: t = 0.1; break;
    }
    return float(t);
}

void hMini::MoveAction(float n, int newBounce, int kind) {
    if (busy) return;
    animKind = kind;
    busy = true;
    bounce = newBounce;
    // The caller must already have put the sprite at its landing place: the position read here is
    // the end of the fall, and the sprite is then lifted 60 units per row above it.
    const Vec2 target = getPosition();
    setPosition(target.x, std::floor(0.5f + 60 * n) + target.y);
    const float t = FixedTime(n);
    FiniteTimeAction* fall = MoveTo::create(t, target);
    if (kind == DropFall) {
        if (hasPicture(miniType)) setTextureRect(Rect(64.0f * (miniType - 1), 310, 64, 124));
        // Fall and stretch share the same duration, so they end together. Over 3 rows t is about
        // 0.14 s and the piece grows to about 3.1 times its height.
        fall = Spawn::create(fall, ScaleTo::create(t, 0.8f, 1 + 15 * t));
    } else {
        face = 0;
        ShowFace();
    }
    runAction(Sequence::create(EaseOut::create(fall, t), CallFunc::create([this] { RunDropAction(); })));
}

// Nothing moves during the wait, and `busy` stays false until RunDropAction sets it, so a
// MoveAction called in between is still accepted.
void hMini::DropAction(float n, int newBounce, int kind) {
    animKind = kind;
    bounce = newBounce;
    busy = false;
    runAction(Sequence::create(DelayTime::create(FixedTime(n)), CallFunc::create([this] { RunDropAction(); })));
}

void hMini::RunDropAction() {
    busy = true;
    hGame* game = hGame::get();
    // One gate in hGame serves all pieces: of several bottom pieces landing together, only the
    // first plays the sound and becomes its owner.
    if (bounce == 0 && game->dropSoundBusy == 0) {
        game->dropSoundBusy = 1;
        soundOwner = true;
        game->playSound("sfx_drop.mp3");
    }
    // The plain picture replaces the stretched one before the squash reads the scale it starts from.
    if (animKind == DropFall) {
        setScale(1);
        // Leaving DropFall also lets ChangeMini change the picture again.
        animKind = NoFall;
        face = 0;
        ShowFace();
    }
    // Pieces higher than the fourth in a stack reuse the last row of the table.
    const Squash& s = kSquash[board::clampInt(bounce, 0, 3)];
    const Vec2 home = getPosition();
    // The three steps take 0.13 + 0.12 + 0.11 = 0.36 s and end at `home` with scale 1; only then
    // does ActionDone clear `busy`.
    runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.13f, s.sx, s.sy), MoveTo::create(0.13f, Vec2(home.x, home.y - s.dip))),
        Spawn::create(ScaleTo::create(0.12f, 0.8f, 1.2f), MoveTo::create(0.12f, home)),
        ScaleTo::create(0.11f, 1, 1), CallFunc::create([this] { ActionDone(); })));
    // Runs beside the squash, so the sound gate reopens after 0.03 s instead of waiting for the
    // whole animation.
    runAction(Sequence::create(DelayTime::create(0.03f), CallFunc::create([this] { SoundDone(); })));
}

void hMini::ActionDone() { busy = false; }

// Only the piece that closed the gate may open it. ResetPiece calls this for any piece, so without
// the check it would release another piece's sound.
void hMini::SoundDone() {
    if (!soundOwner) return;
    soundOwner = false;
    hGame::get()->dropSoundBusy = 0;
}

void hMini::RunDelete() {
    busy = true;
    // The kind as it is now picks the flash; captured small enough to live inside the function.
    auto showFlash = [this, kind = miniType] { setTextureRect(Rect(64.0f * (kind + 4), 248, 64, 62)); };
    runAction(Sequence::create(Blink::create(0.3f, 6), Spawn::create(ScaleTo::create(0.1f, 1, 1), CallFunc::create(showFlash)),
                               Spawn::create(ScaleTo::create(0.2f, 1.2f, 1.2f), CallFunc::create(showFlash)),
                               DelayTime::create(0.1f), ScaleTo::create(0.1f, 0),
                               CallFunc::create([this] { DeleteDone(); })));
}

void hMini::DeleteDone() {
    const int tag = getTag();
    // The grid cell is emptied only now, when the animation is over. The tag gives the cell: tag 9
    // is column 2, row 1. Pieces without an owner, such as those of the falling pair, skip this.
    if (owner_ && tag >= 1 && tag <= board::kCellTags) owner_->CellCleared(board::TagColumn(tag), board::TagRow(tag));
    setScale(1);
    setVisible(false);
    busy = false;
    face = 0;
    ShowFace();  // the flash picture must not come back with the next piece of this kind
}

// Stopping the actions also discards their pending callbacks, so the work of SoundDone and
// ActionDone is done by hand here. Kind and owner are kept.
void hMini::ResetPiece(const Vec2& home) {
    stopAllActions();
    SoundDone();
    busy = false;
    animKind = NoFall;
    bounce = 0;
    setScale(1);
    setVisible(false);
    setPosition(home);
    face = 0;
    ShowFace();
}

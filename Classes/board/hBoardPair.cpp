// The falling pair: release, collision questions, the player's actions, rotation kicks, landing preview.
#include <cmath>

#include "board/hBoard.h"
#include "shell/hGame.h"
#include "board/hMini.h"
#include "board/hMover.h"
#include "board/hNext.h"
#include "board/hSequence.h"

using namespace engine;

using board::kColumnWidth;
using board::kPivotMaxX;
using board::kRowHeight;
using board::kSideReach;
using board::RoundColumn;

namespace {
// The new pair enters in the top-out column, just above the top visible row.
constexpr Vec2 kSpawn(board::kTopOutColumn * kColumnWidth, 726);
// A soft drop lowers the pair by up to this many units, one at a time.
constexpr int kSoftDropSteps = 61;

// Whether the corner of cell (c, r) lies within `d` of `p`.
bool within(int c, int r, Vec2 p, float d) {
    // Both points are measured from the same corner of a cell, and comparing squares avoids a
    // root. A distance of exactly d counts as within.
    const float dx = kColumnWidth * c - p.x, dy = kRowHeight * r - p.y;
    return dx * dx + dy * dy <= d * d;
}
}  // namespace

void hBoard::NewMini() {
    hBoard* other = Other();
    // What this board sent during the turn now becomes the opponent's pending garbage. It comes
    // before ShowTurnGarbage, which drops nothing but the pending part.
    if (other) other->CommitGarbage();
    if (IsPlayer() && hGame::get()->gameMode == SinglePlay) {
        // The report reads the finished turn's chain, so it has to go out before the counters are
        // zeroed below.
        if (chain > 0 && host) host->SingleTurnReport(*this);
        if (other) other->ShowTurnGarbage();
    }
    if (next_) next_->Next();
    pivot = kSpawn;
    orientation = Up;
    chain = 0;
    chainAtDrop = 0;
    firstType = board::SeqA(seqIndexA);
    secondType = board::SeqB(seqIndexB);
    // Both types are read before the indices advance; the two sequences move on together, one
    // entry per pair.
    seqIndexA = board::NextIndex(board::SequenceIndex(seqIndexA));
    seqIndexB = board::NextIndex(board::SequenceIndex(seqIndexB));
    mover_->NewMinis(firstType, secondType);
    mover_->target = pivot;
    // Setting the drawn position as well as the target makes the new pair appear at the top
    // instead of sliding there from where the last one locked.
    mover_->setPosition(pivot);
    mover_->setVisible(true);
    lockTimer = 1.0f;
    PreviewSet();
    piecesSpawned += 2;
}

// Answers from the grid and the logical pivot, not from where the pair is drawn, and changes
// nothing. Callers that need the answer for another orientation have to set it first, as Orien
// does.
bool hBoard::IsMove(MoveType type) const {
    const float x = pivot.x, y = pivot.y;
    // Any occupied cell of `column` within `d` of `p`; columns outside the well hold nothing.
    auto columnBlocked = [this](int column, Vec2 p, float d) {
        if (column < 0 || column >= board::kColumns) return false;
        for (int r = 0; r < board::kRows; ++r)
            if (grid[column][r] != Empty && within(column, r, p, d)) return true;
        return false;
    };
    auto anyWithin = [this](Vec2 p, float d) {
        for (int c = 0; c < board::kColumns; ++c)
            for (int r = 0; r < board::kRows; ++r)
                if (grid[c][r] != Empty && within(c, r, p, d)) return true;
        return false;
    };
    auto rowEmpty = [this](int column, int row) {
        if (column < 0 || column >= board::kColumns || row < 0 || row >= board::kRows) return true;
        return grid[column][row] == Empty;
    };

    switch (type) {
        // The two Pivot questions ask whether the second piece could stand beside the pivot: there
        // must be a column on that side, with no occupied cell in it near the pivot's height.
        case MoveType::PivotLeft:
            return x > 0 && !columnBlocked(RoundColumn(x - kColumnWidth), Vec2(x, y), kSideReach);
        case MoveType::PivotRight:
            return x < kPivotMaxX && !columnBlocked(RoundColumn(x + kColumnWidth), Vec2(x, y), kSideReach);
        case MoveType::UpRight:
        case MoveType::UpLeft: {
            const bool right = type == MoveType::UpRight;
            if (right ? !(x < kPivotMaxX) : !(x > 0)) return false;
            const int c = RoundColumn(right ? x + kColumnWidth : x - kColumnWidth);
            const int r1 = board::RoundRow(y + kRowHeight);
            // The same question one row higher, for a turn that lifts the pair. The target cell
            // itself must be empty too; cells outside the grid count as empty.
            return rowEmpty(c, r1) && !columnBlocked(c, Vec2(x, y + kRowHeight), kSideReach);
        }
        case MoveType::PairDown: {
            // When the second piece hangs below, it reaches the floor first, so its height is
            // tested as well.
            if (!(y > 0) || (orientation == Down && !(y - kRowHeight > 0))) return false;
            // With the pair upright the second piece is above the pivot and cannot land first, so
            // this stays at the pivot and the test below simply repeats.
            Vec2 second(x, y);
            if (orientation == Right) second = Vec2(x + kColumnWidth, y);
            else if (orientation == Left) second = Vec2(x - kColumnWidth, y);
            else if (orientation == Down) second = Vec2(x, y - kRowHeight);
            // A piece a row or less below either piece holds the pair.
            return !anyWithin(Vec2(x, y), kRowHeight) && !anyWithin(second, kRowHeight);
        }
        case MoveType::PairLeft:
        case MoveType::PairRight: {
            const bool left = type == MoveType::PairLeft;
            // The piece that leads the move, or the lower one when the second hangs below. The
            // trailing piece enters a column the pair already holds, so it needs no test.
            Vec2 q(x, y);
            if (orientation == (left ? Left : Right)) q = Vec2(left ? x - kColumnWidth : x + kColumnWidth, y);
            else if (orientation == Down) q = Vec2(x, y - kRowHeight);
            if (left ? !(x > 0 && q.x > 0) : !(x < kPivotMaxX && q.x < kPivotMaxX)) return false;
            for (int c = 0; c < board::kColumns; ++c) {
                const float cx = std::floor(kColumnWidth * c + 0.5f);
                // Just the columns ahead of the leading piece can block; those level with it or
                // behind are skipped.
                if (left ? !(cx < q.x) : !(cx > q.x)) continue;
                if (columnBlocked(c, q, kSideReach)) return false;
            }
            return true;
        }
    }
    return true;
}

// Changes the logical pair at once and leaves the mover to follow its target. Input outside
// Falling or during a pause is dropped, not queued.
void hBoard::MoveMini(TouchType touch) {
    if (state != Falling || paused) return;
    switch (touch) {
        case TouchType::RotateLeft: Orien(false); break;
        case TouchType::RotateRight: Orien(true); break;
        case TouchType::Left:
        case TouchType::Right: {
            const bool left = touch == TouchType::Left;
            if (!IsMove(left ? MoveType::PairLeft : MoveType::PairRight)) break;
            pivot.x += left ? -kColumnWidth : kColumnWidth;
            mover_->target = pivot;
            if (IsPlayer()) hGame::get()->playSound("sfx_move.wav");
            SendMove();
            break;
        }
        case TouchType::Down:
            // Testing before each single unit stops the pair exactly where it comes to rest, so a
            // long drop cannot pass through a piece.
            for (int i = 0; i < kSoftDropSteps; ++i) {
                if (IsMove(MoveType::PairDown)) {
                    pivot.y -= 1;
                    mover_->target = pivot;
                } else if (!(pivot.y < mover_->getPositionY())) {
                    lockTimer = 0;  // resting and drawn in place: lock on the next cycle
                    return;
                }
            }
            SendMove();
            break;
        case TouchType::Drop:
            // The pivot is left where it is: the Lock state, told by hardDrop, brings the pair
            // down.
            hardDrop = true;
            state = Lock;
            break;
        default: return;
    }
    PreviewMove();
}

void hBoard::Orien(bool clockwise) {
    if (mover_->rotating) return;
    if (IsPlayer()) hGame::get()->playSound("sfx_spin.mp3");
    const int from = orientation;
    // The questions are all asked before pivot or orientation changes, so each kick is judged from
    // the same starting place.
    const bool R = IsMove(MoveType::PivotRight), L = IsMove(MoveType::PivotLeft);
    const bool UR = IsMove(MoveType::UpRight), UL = IsMove(MoveType::UpLeft);
    // PairDown depends on the orientation, so it is set to Down for this one question and restored
    // at once. D tells whether a pair hanging down from this pivot would still have room to fall.
    orientation = Down;
    const bool D = IsMove(MoveType::PairDown);
    orientation = from;

    auto kick = [this](float dx) { pivot.x += dx; };
    auto lift = [this] { pivot.y += kRowHeight; };
    int to = from;
    switch (from) {
        case Up: {
            // Towards the side turned to; else kicked away from the wall, else up a row, else a half turn.
            to = clockwise ? Right : Left;
            if (clockwise ? R : L) break;
            // Turning clockwise against a right wall moves the pivot one column left, and the
            // second piece takes the column the pivot had.
            if (clockwise ? L : R) {
                kick(clockwise ? -kColumnWidth : kColumnWidth);
            } else if (clockwise ? UR : UL) {
                lift();
            } else {
                to = Down;
                // The half turn puts the second piece under the pivot; without room there the pair
                // rises a row to make it.
                if (!D) lift();
            }
            break;
        }
        case Down:
            to = clockwise ? Left : Right;
            if (clockwise ? L : R) break;
            // With both sides blocked, a pair hanging down flips upright instead, which needs no
            // kick.
            if (clockwise ? R : L) kick(clockwise ? kColumnWidth : -kColumnWidth);
            else to = Up;
            break;
        case Right:
            to = clockwise ? Down : Up;
            // Just the turn that brings the second piece underneath can need a lift.
            if (clockwise && !D) lift();
            break;
        case Left:
            to = clockwise ? Up : Down;
            if (!clockwise && !D) lift();
            break;
    }
    orientation = to;
    // Set after the kicks, so the mover heads for the corrected place while it draws the turn.
    mover_->target = pivot;
    mover_->OrienAni(from, to, false);
    SendMove();
}

void hBoard::PreviewMove() {
    const int c = board::clampInt(RoundColumn(pivot.x), 0, board::kColumns - 1);
    const int c2 = board::clampInt(orientation == Right ? c + 1 : orientation == Left ? c - 1 : c, 0, board::kColumns - 1);
    // Scans up from the floor to the first gap. A column full over the measured rows gives
    // kMeasuredRows, which puts the preview above them.
    auto lowestEmpty = [this](int column) {
        for (int r = 0; r < board::kMeasuredRows; ++r)
            if (grid[column][r] == Empty) return r;
        return board::kMeasuredRows;
    };
    // When both pieces share a column, the upper one is shown a row higher. Over a column whose
    // first gap is row 3, an upright pair shows the pivot in row 3 and the second piece in row 4.
    const int r = lowestEmpty(c) + (orientation == Down ? 1 : 0);
    const int r2 = lowestEmpty(c2) + (orientation == Up ? 1 : 0);
    // The previews are anchored at their centre.
    previewFirst_->setPosition(kColumnWidth * c + kColumnWidth / 2, kRowHeight * r + kRowHeight / 2);
    previewSecond_->setPosition(kColumnWidth * c2 + kColumnWidth / 2, kRowHeight * r2 + kRowHeight / 2);
}

void hBoard::PreviewSet() {
    PreviewMove();
    // The colours lie one under another in the texture, 62 units apart: type 3 starts at 124.
    // Types count from 1.
    previewFirst_->setTextureRect(Rect(0, 62.0f * (firstType - 1), 64, 62));
    previewSecond_->setTextureRect(Rect(0, 62.0f * (secondType - 1), 64, 62));
    previewFirst_->setOpacity(100);
    previewSecond_->setOpacity(100);
}

// Hides by opacity, so PreviewMove can go on placing the sprites unseen; PreviewSet brings them
// back at 100.
void hBoard::PrevieHide() {
    previewFirst_->setOpacity(0);
    previewSecond_->setOpacity(0);
}

// Between lock and release: writing the pair, faces, flood fill, clearing steps, score and gravity.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Actions.h"
#include "board/hBoard.h"
#include "shell/hGame.h"
#include "board/hMini.h"
#include "board/hMover.h"
#include "board/hScore.h"

using namespace engine;

// Settles the pair: both types go into the grid at once, while the sprites of the landing cells
// play the fall from the pair's last position. The landing rows come from the column heights,
// never from the pivot; the pivot row only gives the distance fallen.
void hBoard::DropMini() {
    PrevieHide();
    // Columns are kept inside the well with the second piece beside the pivot.
    const int c = board::clampInt(board::RoundColumn(pivot.x), orientation == Left ? 1 : 0,
                                  orientation == Right ? board::kColumns - 2 : board::kColumns - 1);
    const int r = board::RoundRow(pivot.y);
    const int c2 = orientation == Right ? c + 1 : orientation == Left ? c - 1 : c;
    const int r2 = orientation == Up ? r + 1 : orientation == Down ? r - 1 : r;

    const int h = ColumnHeight(c, board::kRows), h2 = ColumnHeight(c2, board::kRows);
    // Both heights were read before either piece was written, so in an upright pair the upper
    // piece needs the extra row. With orientation Down over a column of height 4, the second piece
    // lands on row 4 and the first on row 5.
    const int land = orientation == Down ? h + 1 : h;
    const int land2 = orientation == Up ? h2 + 1 : h2;
    // A column full to the top has no row left: the piece is lost rather than written past the grid.
    if (land < board::kRows) grid[c][land] = firstType;
    if (land2 < board::kRows) grid[c2][land2] = secondType;

    int kind = hardDrop ? hMini::DropFall : hMini::LockFall;
    // A long backlog of remote events overrides both the hard-drop and the plain lock fall.
    if (packetQueue.size() > 10) kind = hMini::CatchUpFall;

    struct Landed {
        int column, row, rows, bounce;
    };
    // The distance is held at 0 when the pivot is already at or below the landing row. Bounce is
    // how many cells beneath get pushed, at most 3, and 0 for a piece landing on the floor.
    const Landed pieces[2] = {{c, land, std::max(0, r - land), std::min(land, 3)},
                              {c2, land2, std::max(0, r2 - land2), std::min(land2, 3)}};
    const int types[2] = {firstType, secondType};
    for (int i = 0; i < 2; ++i)
        if (hMini* m = GetMini(pieces[i].column, pieces[i].row)) {
            m->ChangeMini(types[i], 0);
            m->setVisible(true);
            m->MoveAction(float(pieces[i].rows), pieces[i].bounce, kind);
        }
    mover_->setVisible(false);

    // Falling from row 9 to row 2 gives 7 points, which also go into the remainder that CaleScore
    // later turns into attack.
    const int fell = r - land;
    if (fell > 0) {
        attackRemainder += fell;
        AddScore(fell);
    }

    // The push fades with depth: under a piece with bounce 3, the three cells below get 2, 1 and
    // 0.
    auto bounceBelow = [this, kind](const Landed& p) {
        for (int i = 1; i <= p.bounce; ++i) {
            const int row = p.row - i;
            if (row < 0 || grid[p.column][row] == Empty) continue;
            if (hMini* m = GetMini(p.column, row)) m->DropAction(float(p.rows), p.bounce - i, kind);
        }
    };
    if (c != c2) {
        bounceBelow(pieces[0]);
        bounceBelow(pieces[1]);
    } else {
        // In an upright pair only the lower piece pushes the stack; a walk down from the upper one
        // would reach its partner, which already has its own fall running.
        bounceBelow(pieces[0].row < pieces[1].row ? pieces[0] : pieces[1]);
    }
    // Cleared only after the fall kind was chosen from it, so that the next pair does not count as
    // dropped.
    hardDrop = false;
    Notify(hBoardObserver::Change::Lock);
}

// The face is a sum of bits for equal neighbours: 8 left, 4 right, 2 above, 1 below, so a piece
// joined to the left and below shows 9. A busy piece shows 0 and its neighbours do not join to it.
// The cycle repeats this until no piece is moving, so faces join up as pieces come to rest.
void hBoard::ChangeMinis() {
    auto joins = [this](int c, int r, int kind) {
        if (c < 0 || c >= board::kColumns || r < 0 || r >= board::kRows || grid[c][r] != kind) return false;
        const hMini* m = GetMini(c, r);
        return m && !m->busy;
    };
    for (int r = board::kRows - 1; r >= 0; --r)
        for (int c = board::kColumns - 1; c >= 0; --c) {
            const int kind = grid[c][r];
            hMini* m = GetMini(c, r);
            if (!board::isColour(kind) || !m) continue;
            int f = 0;
            if (joins(c - 1, r, kind)) f += 8;
            if (joins(c + 1, r, kind)) f += 4;
            if (joins(c, r - 1, kind)) f += 1;
            if (r < board::kRows - 1 && joins(c, r + 1, kind)) f += 2;
            m->ChangeMini(-1, m->busy ? 0 : f);
        }
}

int hBoard::isMiniAction() const {
    for (int r = board::kSpriteRows - 1; r >= 0; --r)
        for (int c = board::kColumns - 1; c >= 0; --c) {
            if (grid[c][r] == Empty) continue;
            const hMini* m = minis_[c][r];
            if (m->busy || m->getNumberOfRunningActions() > 0) return 1;
        }
    return 0;
}

// Counts the cells of one kind connected to the start and not yet marked. The start is counted
// without looking at what the grid holds there, which lets Ai_Check ask about a cell that is still
// empty: next to a row of three it gets 4. The start must lie inside the grid.
int hBoard::GroupWalk(Marks& marks, int column, int row, int kind) const {
    int count = 0;
    // Left, right and down branch off; up is walked in this loop, so a tall column costs no depth.
    for (int r = row;; ++r) {
        // A side branch can come round and mark the cell above first; the call that marked it also
        // walks its neighbours.
        if (r != row && marks[column][r]) return count;
        if (!marks[column][r]) {
            marks[column][r] = 1;
            ++count;
        }
        if (column > 0 && grid[column - 1][r] == kind && !marks[column - 1][r]) count += GroupWalk(marks, column - 1, r, kind);
        if (column < board::kColumns - 1 && grid[column + 1][r] == kind && !marks[column + 1][r])
            count += GroupWalk(marks, column + 1, r, kind);
        if (r > 0 && grid[column][r - 1] == kind && !marks[column][r - 1]) count += GroupWalk(marks, column, r - 1, kind);
        if (r >= board::kRows - 1 || grid[column][r + 1] != kind) return count;
    }
}

void hBoard::CheckProecess(int column, int row) { groupCount += GroupWalk(visited, column, row, grid[column][row]); }

int hBoard::CheckDelete(int column, int row) {
    std::memset(visited, 0, sizeof(visited));
    groupCount = 0;
    CheckProecess(column, row);
    return groupCount;
}

// Garbage beside a large enough group is cleared with it. The 10 is no real size, it only has to
// exceed the limit of 3 in ClearGroups.
void hBoard::CheckBlock(int column, int row) {
    auto mark = [this](int c, int r) {
        if (grid[c][r] == Block) groupSize[c][r] = 10;
    };
    if (column > 0) mark(column - 1, row);
    if (column < board::kColumns - 1) mark(column + 1, row);
    if (row > 0) mark(column, row - 1);
    if (row < board::kRows - 1) mark(column, row + 1);
}

// Measures the whole grid first and starts the deletions in a second pass, so no group is judged
// on a half-cleared field. The grid itself is not emptied here. The result includes garbage: a
// group of four touching one block returns 5.
int hBoard::ClearGroups() {
    std::memset(groupSize, 0, sizeof(groupSize));
    for (int r = board::kRows - 1; r >= 0; --r)
        for (int c = board::kColumns - 1; c >= 0; --c) {
            if (!board::isColour(grid[c][r])) continue;
            groupSize[c][r] = CheckDelete(c, r);
            if (groupSize[c][r] > 3) CheckBlock(c, r);
        }

    clearedTotal = 0;
    std::memset(clearedPerType, 0, sizeof(clearedPerType));
    std::memset(effectSet_, 0, sizeof(effectSet_));
    for (int r = board::kRows - 1; r >= 0; --r)
        for (int c = board::kColumns - 1; c >= 0; --c) {
            hMini* m = GetMini(c, r);
            if (groupSize[c][r] <= 3 || !m) continue;
            const int kind = grid[c][r];
            if (kind != Empty) {
                const int k = board::clampInt(kind, 0, board::kTypeSlots - 1);
                effectAt_[k] = m->getPosition();  // the last recorded wins: the lowest, leftmost there
                effectSet_[k] = true;
                ++clearedPerType[k];
                ++clearedTotal;
            }
            DeleteEffect(m);
            m->RunDelete();
        }

    return clearedTotal;
}

// When nothing clears, the chain stays as it was, and by that the cycle knows in AfterClear that
// no gravity step follows. The chain must go up before CaleScore, whose bonus depends on it.
void hBoard::DelMini() {
    if (ClearGroups() <= 0) return;
    ++chainSteps;
    ++chain;
    maxChain = std::max(maxChain, chain);
    const int attack = CaleScore();
    bool first = true;
    for (int k = Color1; k <= Color4; ++k) {
        if (!effectSet_[k] || !host) continue;
        host->AttackEffect(*this, effectAt_[k], attack, k);
        if (first) host->ShowCombo(*this, effectAt_[k]);
        first = false;
    }
    AttackCalc(attack);
    attackTotal += attack;

    hGame* game = hGame::get();
    game->playSound(ChainSound("sfx_combo", chain).c_str());
    if (IsPlayer() && gameOver == 0) game->playSound(ChainSound("vo_combo", chain).c_str());
}

// Longer chains reuse the last sound: a chain of 9 plays number 7.
std::string hBoard::ChainSound(const char* stem, int chain) {
    char file[48];
    std::snprintf(file, sizeof(file), "%s%d.mp3", stem, std::min(chain, 7));
    return file;
}

void hBoard::DeleteEffect(hMini* piece) {
    const int kind = piece->miniType;
    if (!board::isColour(kind)) return;
    const Vec2 at = piece->getPosition();
    for (int i = 0; i < 5; ++i) {
        Sprite* p = Sprite::create(board::kPanels, Rect(64.0f * (kind + 4), 310, 64, 62));
        p->setPosition(at);
        p->setOpacity(0);
        p->setRotation(float(lrand48() % 360));
        clip_->addChild(p, kParticleZ);
        const float height = float(lrand48() % 90);
        // Each lands somewhere within a cell of the piece.
        const float x = std::floor(at.x - board::kColumnWidth + 2 * float(lrand48() % int(board::kColumnWidth)));
        const float y = std::floor(at.y - board::kRowHeight + float(lrand48() % int(board::kRowHeight)));
        p->runAction(Sequence::create(DelayTime::create(0.8f),
                                      engine::Spawn::create(FadeTo::create(0.1f, 255), ScaleBy::create(0.1f, 1.8f)),
                                      engine::Spawn::create(ScaleBy::create(0.4f, 0.5f), JumpTo::create(0.4f, Vec2(x, y), height, 1)),
                                      RemoveSelf::create()));
    }
}

void hBoard::AllDropMini() {
    // AfterClear compares the chain with this value, so only a clear made after this fall leads to
    // another gravity step.
    chainAtDrop = chain;
    // Relies on callers changing the state after this call: a replayed gravity event taken in
    // WaitTurn falls as garbage, one taken in WaitGravity as a gap fall.
    const int kind = (state == Garbage || state == WaitTurn) ? hMini::GarbageFall : hMini::GapFall;
    for (int c = board::kColumns - 1; c >= 0; --c) {
        int gap = 0;
        int b = -1;  // bounce of the last piece that moved in this column; -1 before the first
        // Going upwards, each piece drops by the empty cells counted so far, into a cell already
        // vacated. With pieces on rows 1 and 3 only, the first moves to row 0 and the second to
        // row 1.
        for (int r = 0; r < board::kRows; ++r) {
            const int v = grid[c][r];
            if (v == Empty) {
                ++gap;
                continue;
            }
            if (gap == 0) continue;
            const int to = r - gap;
            grid[c][to] = v;
            grid[c][r] = Empty;
            // Sprites belong to cells and do not travel: the old one is hidden and the one at the
            // destination takes over the type.
            if (hMini* old = GetMini(c, r)) old->setVisible(false);
            hMini* m = GetMini(c, to);
            if (m) {
                m->ChangeMini(v, 0);
                m->setVisible(true);
            }
            if (b < 0) {
                b = std::min(to, 3);
                if (m) m->MoveAction(float(gap), b, kind);
                for (int i = 1; i <= b; ++i) {
                    const int row = to - i;
                    if (grid[c][row] == Empty) continue;
                    if (hMini* under = GetMini(c, row)) under->DropAction(float(gap), b - i, kind);
                }
            } else {
                // Pieces above the first moved one bounce one step more, up to 3, and push
                // nothing, as the stack below was already pushed.
                b = std::min(b + 1, 3);
                if (m) m->MoveAction(float(gap), b, kind);
            }
        }
    }
}

// Scores one clearing step and returns the attack it yields. Five of one colour at chain 2 give 2
// + 8 = 10 as multiplier and 500 points; with no remainder that is 7 attack and 10 carried over.
// The counts are zeroed on the way, so each step can be scored once.
int hBoard::CaleScore() {
    int cleared = 0, sizeBonus = 0, colours = 0;
    for (int k = 0; k < board::kTypeSlots; ++k) {
        // Garbage earns no points and does not count as a colour.
        if (k == Block) continue;
        const int n = clearedPerType[k];
        cleared += n;
        if (n >= 5 && n <= 10) sizeBonus += n - 3;
        else if (n > 10) sizeBonus += 10;
        if (n > 0) ++colours;
    }
    std::memset(clearedPerType, 0, sizeof(clearedPerType));

    int chainBonus = 0;
    if (chain >= 4) chainBonus = 32 * (chain - 3);
    else if (chain >= 2) chainBonus = 8 * (chain - 1);
    const int colourBonus = colours >= 3 ? 3 * (colours - 1) : 0;
    int multiplier = sizeBonus + chainBonus + colourBonus;
    // A plain group of four at chain 1 has no bonus at all and would otherwise score 0 instead of
    // 40.
    if (multiplier == 0) multiplier = 1;
    const int points = 10 * cleared * multiplier;
    AddScore(points);

    const int s = points + attackRemainder;
    // What does not fill a whole 70 is kept for the next step, together with the points for
    // falling.
    attackRemainder = s % 70;
    return s / 70;
}

void hBoard::AddScore(int n) {
    if (score_) score_->AddScore(n);
}

// The computer player: where each pair goes (four selection routines over 22 placements), steering the
// pair there one action at a time, the drop decision, and when it uses its items.
#include <cstdlib>
#include <cstring>

#include "board/hBoard.h"
#include "engine/Timing.h"

namespace {
// A column this high cannot be reached (or, for column 2, is too dangerous to build on).
constexpr int kUnreachable = 15;

// Placement k: column k mod 6; 0-5 second piece above, 6-11 below, 12-16 right, 19-23 left, 17-18 unused.
bool used(int k) { return k != 17 && k != 18; }
int shapeOf(int k) { return k < 6 ? Up : k < 12 ? Down : k < 17 ? Right : Left; }
}  // namespace

int hBoard::Ai_Check(int column, int row, int kind) {
    aiGroupCount = 0;
    if (kind == Empty) return 0;
    // A landing cell past the top of the grid holds nothing the pair could join.
    if (column < 0 || column >= board::kColumns || row < 0 || row >= board::kRows) return 0;
    std::memset(aiVisited, 0, sizeof(aiVisited));
    Ai_CheckProcess(column, row, kind);
    return aiGroupCount;
}

void hBoard::Ai_CheckProcess(int column, int row, int kind) { aiGroupCount += GroupWalk(aiVisited, column, row, kind); }

void hBoard::Ai1() { AiSelect(false, false); }
void hBoard::Ai2() { AiSelect(true, false); }
void hBoard::Ai3() { AiSelect(false, true); }
void hBoard::Ai4() { AiSelect(true, true); }

void hBoard::AiChoose() {
    switch (aiStrategy) {
        case 1: Ai1(); break;
        case 2: Ai2(); break;
        case 3: Ai3(); break;
        case 4: Ai4(); break;
        default: break;
    }
}

void hBoard::AiSelect(bool descending, bool counts) {
    AiItem();
    aiDropTried = false;
    std::memset(aiHeight, 0, sizeof(aiHeight));
    if (counts) {
        aiHeightSum = 0;
        std::memset(aiFirstCount, 0, sizeof(aiFirstCount));
        std::memset(aiSecondCount, 0, sizeof(aiSecondCount));
    }
    for (int c = 0; c < board::kColumns; ++c)
        for (int r = 0; r < board::kMeasuredRows; ++r) {
            const int v = grid[c][r];
            if (v != Empty) aiHeight[c] = r + 1;
            if (counts) {
                if (v == firstType) ++aiFirstCount[c];
                if (v == secondType) ++aiSecondCount[c];
            }
        }

    // The pair starts in column 2: past a tall column 1 or 3 it cannot get out, and column 2 itself
    // must stay low or the well tops out.
    if (aiHeight[3] > 10) aiHeight[4] = aiHeight[5] = kUnreachable;
    if (aiHeight[4] > 10) aiHeight[5] = kUnreachable;
    if (aiHeight[1] > 10) aiHeight[0] = kUnreachable;
    if (aiHeight[2] > 8) aiHeight[2] = kUnreachable;
    aiHeightSum = 0;
    for (int h : aiHeight) aiHeightSum += h;

    int lowest = 13, lowestColumn = 5;
    for (int c = board::kColumns - 1; c >= 0; --c)
        if (aiHeight[c] < lowest) {
            lowest = aiHeight[c];
            lowestColumn = c;
        }

    std::memset(aiScoreFirst, 0, sizeof(aiScoreFirst));
    std::memset(aiScoreSecond, 0, sizeof(aiScoreSecond));
    for (int k = 0; k < kAiPlacements; ++k) {
        if (!used(k)) continue;
        const int c = k % board::kColumns;
        switch (shapeOf(k)) {
            case Up:
                aiScoreFirst[k] = Ai_Check(c, aiHeight[c], firstType);
                aiScoreSecond[k] = Ai_Check(c, aiHeight[c] + 1, secondType);
                break;
            case Down:
                aiScoreFirst[k] = Ai_Check(c, aiHeight[c] + 1, firstType);
                aiScoreSecond[k] = Ai_Check(c, aiHeight[c], secondType);
                break;
            default: {
                const int c2 = shapeOf(k) == Right ? c + 1 : c - 1;
                aiScoreFirst[k] = Ai_Check(c, aiHeight[c], firstType);
                if (aiHeight[c2] <= 10) aiScoreSecond[k] = Ai_Check(c2, aiHeight[c2], secondType);
                break;
            }
        }
    }
    if (firstType == secondType)
        for (int k = 0; k < kAiPlacements; ++k) {
            ++aiScoreFirst[k];
            aiScoreSecond[k] = 0;
        }

    // Groups of four clear: while the stack is low the computer builds threes and keeps them.
    const bool mayClear = aiHeightSum > aiClearThreshold || pendingGarbage + incomingGarbage > 0;
    int best = 2, chosen = 0, column = lowestColumn;
    for (int i = 0; i < kAiPlacements; ++i) {
        const int k = descending ? kAiPlacements - 1 - i : i;
        const int a = aiScoreFirst[k], b = aiScoreSecond[k], t = a + b, m = k % board::kColumns;
        if (t > best) {
            bool take;
            if (a <= 3 && b <= 3) take = true;
            else if (!counts) take = mayClear && !(a == 4 && b == 4);
            else take = (a > 3) != (b > 3) && mayClear;
            if (take) {
                chosen = k;
                column = m;
                best = t;
            }
        } else if (t == best) {
            bool take;
            if (counts && a >= b && a == 1 && aiSecondCount[column] < aiSecondCount[m]) take = true;
            else if (counts && a <= b && a == 1 && aiFirstCount[column] < aiFirstCount[m]) take = true;
            else take = aiHeight[column] > aiHeight[m] && column != 2;
            if (take) {
                chosen = k;
                column = m;
            }
        }
    }
    aiTargetColumn = column;
    aiTargetOrientation = shapeOf(chosen);
}

void hBoard::AiMoveVeryEasy(float dt) {
    aiClearThreshold = 3 * aiLevel;
    aiThinkTimer -= 100 * dt;
    // In hundredths of a second: float steps of 1/60 s must not hold an action back a frame.
    if (aiThinkTimer > 100 * engine::kTimeTolerance) return;
    AiItem();
    if (state != Falling) return;
    if (magnetActive || bubbleActive) aiDropTried = false;

    const int column = board::RoundColumn(pivot.x);
    if (orientation != aiTargetOrientation) {
        MoveMini(TouchType::RotateRight);
    } else if (column < aiTargetColumn) {
        MoveMini(TouchType::Right);
    } else if (column > aiTargetColumn) {
        MoveMini(TouchType::Left);
    } else {
        if (aiDropTried) return;  // no refill: the same test comes at the next run
        // Under the opponent's cloud the computer cannot see well enough to drop at once.
        const hBoard* other = Other();
        if (!other || !other->cloudActive) {
            const int r = int(lrand48() % 120);
            if (r > 10 * (11 - aiLevel)) MoveMini(TouchType::Drop);
        }
        aiDropTried = true;
    }
    // Stages above the twelfth would leave no range to draw from.
    const int range = 40 - 3 * aiLevel;
    aiThinkTimer = float(lrand48() % (range > 0 ? range : 1)) + 10;
}

void hBoard::AiItem() {
    if (hasCloud && piecesSpawned > 24 && lrand48() % 100 < 30) itemEffectCloud();
    if (hasBubble && pendingGarbage + incomingGarbage > 5) itemEffectBubble();
    // A stack reaching row 7 of the entry column is close to topping out.
    if (hasMagnet && grid[board::kTopOutColumn][7] != Empty) itemEFFectMagnet();
}

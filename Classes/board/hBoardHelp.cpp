// hBoardHelp: the scripted layouts and the reduced turn cycle of the tutorial's board.
#include "board/hBoardHelp.h"

#include <iterator>

#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "board/hMini.h"
#include "board/hMover.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {
// The tutorial's pair falls slower than a real board's 90 units a second, and locks after half
// the real board's rest.
constexpr float kFallSpeed = 100 / 1.5f;
constexpr float kLockSeconds = 0.5f;
const Vec2 kLowPair(62, 192);
const Vec2 kTopPair(124, 750);
// BlockLose holds garbage in rows 0-6 but draws only rows 7-11.
constexpr int kLoseHiddenRows = 7;
const Vec2 kBannerAt(186, 540);

const char* const kFourClear[] = {"..11.."};
// With the pair dropped in column 1, its 1 meets the three 1s of column 2. The 3s then come
// together in the bottom rows, after them the 4s and last the 2s, each clearing letting the next
// colour fall beside its own: four links.
const char* const kFourChain[] = {"..342.", "..1342", "..1342", "..1342"};
// The pair's 1 completes the line of 1s lying on the garbage. The three 2s above then sink until
// they touch the 2 in column 5.
const char* const kGarbageClear[] = {"....2.", "..322.", "..1112", "BBBBBB", "BBBBBB"};
// The gap in column 2 takes the pair. Cell (0, 11) is filled from the start, which is what makes
// step show the banner once the pair has locked.
const char* const kTopFilled[] = {"BB.BBB", "BB.BBB", "BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB",
                                  "BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"};

int kindOf(char c) {
    if (c == 'B') return Block;
    if (c >= '1' && c <= '4') return c - '0';
    return Empty;
}
}  // namespace

hBoardHelp* hBoardHelp::create() {
    auto* b = new hBoardHelp();
    // The board is returned autoreleased, so the caller has to add it to a parent or retain it to
    // keep it.
    b->autorelease();
    b->BuildWell();
    b->banner_ = hUtil::CreateSpriteGame(Rect(300, 1471, 416, 166));
    b->banner_->setVisible(false);
    b->banner_->setScale(0.7f);
    b->banner_->setPosition(kBannerAt);
    b->banner_->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.65f), ScaleTo::create(0.5f, 0.7f))));
    b->addChild(b->banner_, kLoseBannerTag, kLoseBannerTag);
    b->orientation = Up;
    b->state = Idle;
    b->schedule(&hBoardHelp::step, 0.01f);
    return b;
}

// Each tick handles one state. The states after Lock wait while isMiniAction reports sprites still
// busy, so joining, clearing and gravity do not overlap on screen.
void hBoardHelp::step(float dt) {
    switch (state) {
        case Spawn: state = Falling; break;  // the layout has hung the pair already
        case Falling:
            if (IsMove(MoveType::PairDown)) {
                pivot.y -= dt * kFallSpeed;
                GetMover()->target = pivot;
            } else {
                // The rest time runs down just while the pair is held, and a turn still being
                // drawn delays the lock even after it has run out.
                lockTimer -= dt;
                if (lockTimer <= 0 && !GetMover()->rotating) state = Lock;
            }
            break;
        case Lock:
            DropMini();
            state = Join;
            break;
        case Join:
        case JoinAfterGravity:
            ChangeMinis();
            if (!isMiniAction()) state = Clear;
            break;
        case Clear:
            DelMini();
            state = AfterClear;
            break;
        case AfterClear:
            if (isMiniAction()) break;
            // DelMini raises chain when something was cleared. A difference from chainAtDrop
            // therefore sends the cycle through gravity and another join, while equality ends the
            // demonstration.
            if (chain != chainAtDrop) {
                state = Gravity;
                break;
            }
            state = Idle;
            if (grid[0][board::kVisibleRows - 1] != Empty) banner_->setVisible(true);
            break;
        case Gravity:
            if (isMiniAction()) break;
            AllDropMini();
            state = JoinAfterGravity;
            break;
        default: break;
    }
}

// When nothing clears, chain stays as it was, and AfterClear depends on that to stop the cycle.
void hBoardHelp::DelMini() {
    if (ClearGroups() <= 0) return;
    ++chain;
    hGame::get()->playSound(ChainSound("sfx_combo", chain).c_str());
}

void hBoardHelp::Reset() {
    state = Idle;
    ClearWell();
    GetMover()->setVisible(false);
    PrevieHide();
    // Load leaves the banner as it is, so hiding it after the top-filled layout is done here.
    banner_->setVisible(false);
}

void hBoardHelp::Load(const char* const* rows, int count, Vec2 at, int first, int second) {
    ClearWell();
    for (int i = 0; i < count; ++i) {
        const int row = count - 1 - i;
        for (int c = 0; c < board::kColumns && rows[i][c]; ++c)
            if (const int kind = kindOf(rows[i][c]); kind != Empty) PutMini(c, row, kind);
    }
    // Joining waits until the whole layout is written, so that each piece can see its neighbours.
    ChangeMinis();
    pivot = at;
    orientation = Up;
    firstType = first;
    secondType = second;
    // Both must start equal, or AfterClear would take an old chain for a fresh clearing.
    chain = chainAtDrop = 0;
    hMover* mover = GetMover();
    mover->NewMinis(first, second);
    mover->setPosition(pivot);
    mover->target = pivot;
    mover->setVisible(true);
    lockTimer = kLockSeconds;
    // The preview reads pivot, orientation and both types, so it comes after they are set.
    PreviewSet();
    state = Idle;
}

void hBoardHelp::Block4Del() { Load(kFourClear, int(std::size(kFourClear)), kLowPair, Color1, Color1); }

void hBoardHelp::BlockChain() { Load(kFourChain, int(std::size(kFourChain)), kLowPair, Color1, Color3); }

void hBoardHelp::BlockErase() { Load(kGarbageClear, int(std::size(kGarbageClear)), kLowPair, Color1, Color3); }

void hBoardHelp::BlockLose() {
    Load(kTopFilled, int(std::size(kTopFilled)), kTopPair, Color1, Color3);
    for (int r = 0; r < kLoseHiddenRows; ++r)
        for (int c = 0; c < board::kColumns; ++c) GetMini(c, r)->setVisible(false);
    // Load has just shown the preview, so it is hidden after the call rather than before.
    PrevieHide();
}

void hBoardHelp::LoadLayout(int layout) {
    switch (layout) {
        case FourClear: Block4Del(); break;
        case FourChain: BlockChain(); break;
        case GarbageClear: BlockErase(); break;
        case TopFilled: BlockLose(); break;
        default: break;
    }
}

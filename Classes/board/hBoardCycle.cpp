// The turn cycle: the states from release to release, the online reports and waits, and the replay
// of the opponent's events.
#include "board/hBoard.h"
#include "board/hMover.h"
#include "engine/Timing.h"

using namespace engine;

namespace {
// Positions from a remote event stay inside the well: on a column 0-5 (an x between two columns
// goes to the nearer, or a turn could carry the pair outside), rows up to just above the spawn.
Vec2 clampedPivot(int x, int y) {
    const int top = int(board::kRowHeight) * board::kSpriteRows;
    const int column = board::RoundColumn(float(board::clampInt(x, 0, int(board::kPivotMaxX))));
    return Vec2(float(column) * board::kColumnWidth, float(board::clampInt(y, 0, top)));
}
}  // namespace

void hBoard::step(float dt) { Cycle(dt, false); }

void hBoard::netstep(float dt) { Cycle(dt, true); }

void hBoard::Cycle(float dt, bool online) {
    if (paused) return;
    const bool waits = online && Remote();  // takes its decisions only when the opponent's event comes
    switch (state) {
        case Spawn:
            if (gameOver > 0) {
                state = Halted;
            } else if (grid[board::kTopOutColumn][board::kTopOutRow] != Empty) {
                if (host) host->Judge(*this);
                if (online) SendPacket(PacketMake(PacketData::kTopOut));
            } else if (waits) {
                state = WaitTurn;
            } else {
                if (online) SendPacket(PacketMake(PacketData::kRelease));
                NewMini();
                if (aiEnabled && driver) driver->PairReleased(*this);
                state = Falling;
            }
            break;
        case Falling:
            if (gameOver > 0) {
                state = Halted;
            } else if (IsMove(MoveType::PairDown)) {
                if (aiEnabled && driver) driver->Falling(*this, dt);
                // The magnet holds pairs high in the well.
                const bool held = magnetActive && pivot.y >= 540 && pivot.y < 690;
                pivot.y -= (held ? 9 : 90) * dt;
                mover_->target = pivot;
            } else {
                lockTimer -= dt;
                // Sixty float steps of 1/60 s leave a few 1e-7 of the second: spent within the clock's tolerance.
                if (lockTimer <= engine::kTimeTolerance && !mover_->rotating) state = Lock;
            }
            break;
        case Lock:
            if (waits) {
                state = WaitLock;
                break;
            }
            if (online)
                SendPacket(PacketMake(hardDrop ? PacketData::kLockDropped : PacketData::kLock, int(pivot.x), int(pivot.y),
                                      orientation, firstType, secondType));
            DropMini();
            state = Join;
            break;
        case Join:
        case JoinAfterGravity:
            ChangeMinis();
            if (!isMiniAction()) state = Clear;
            break;
        case Clear:
            if (waits) {
                state = WaitClear;
                break;
            }
            if (online) SendPacket(PacketMake(PacketData::kClear));
            DelMini();
            state = AfterClear;
            break;
        case AfterClear:
            if (isMiniAction()) break;
            if (chain != chainAtDrop) {
                // The step's pieces have left the grid only now that their animations are over.
                Notify(hBoardObserver::Change::Clear);
                state = Gravity;
            } else if (pendingGarbage > 0 && !bubbleActive) {
                state = Garbage;
            } else {
                GameClear();
                state = Spawn;
            }
            break;
        case Gravity:
            if (isMiniAction()) break;
            if (waits) {
                state = WaitGravity;
                break;
            }
            if (online) SendPacket(PacketMake(PacketData::kGravity));
            AllDropMini();
            state = JoinAfterGravity;
            break;
        case Garbage:
            if (waits) {
                state = Settle;
                break;
            }
            {
                const auto [end, start] = BlockDropCount();
                if (online) SendPacket(PacketMake(PacketData::kGarbage, end, start));
                BlockDrop(end, start);
            }
            state = Settle;
            break;
        case Settle:
            ChangeMinis();
            if (!isMiniAction()) state = Spawn;
            break;
        default: break;
    }
}

void hBoard::run(float dt) {
    if (packetQueue.empty()) return;
    const PacketData e = packetQueue.front();
    if (e.type == PacketData::kMove) RunMove(e);
    else RunEvent(e);
}

void hBoard::RunEvent(const PacketData& e) {
    switch (e.type) {
        case PacketData::kGarbage:
            if (state != WaitTurn) return;
            packetQueue.pop_front();
            BlockDrop(e.value1, e.value2);
            state = Settle;
            break;
        case PacketData::kRelease:
            if (state != WaitTurn) return;
            packetQueue.pop_front();
            NewMini();
            state = Falling;
            break;
        case PacketData::kLock:
        case PacketData::kLockDropped:
            if (state != Falling && state != WaitLock) return;
            packetQueue.pop_front();
            pivot = clampedPivot(e.value1, e.value2);
            orientation = board::clampInt(e.value3, Up, Left);
            firstType = board::clampInt(e.value4, Color1, Color4);
            secondType = board::clampInt(e.value5, Color1, Color4);
            if (e.type == PacketData::kLockDropped) hardDrop = true;
            DropMini();
            state = Join;
            break;
        case PacketData::kClear:
            if (state != WaitClear) return;
            packetQueue.pop_front();
            DelMini();
            state = AfterClear;
            break;
        case PacketData::kGravity:
            if (state != WaitTurn && state != WaitGravity) return;
            packetQueue.pop_front();
            AllDropMini();
            state = JoinAfterGravity;
            break;
        case PacketData::kItem:
            if (state == Idle) return;
            packetQueue.pop_front();
            if (driver) driver->ItemEvent(*this, e.value1);
            break;
        default:
            // A kind no state takes would hold every later event back for good.
            packetQueue.pop_front();
            break;
    }
}

void hBoard::RunMove(const PacketData& e) {
    const size_t waiting = packetQueue.size();
    if (waiting > 4 && e.value3 == orientation) {
        // Under a backlog a move that does not turn the pair is skipped, and the next decision runs now.
        packetQueue.pop_front();
        if (packetQueue.empty()) return;
        const PacketData next = packetQueue.front();
        switch (next.type) {
            case PacketData::kLock:
            case PacketData::kLockDropped:
            case PacketData::kClear:
            case PacketData::kGravity:
            case PacketData::kItem: RunEvent(next); break;
            default: break;
        }
        return;
    }
    packetQueue.pop_front();
    if (state != Falling || waiting > 9) return;
    pivot = clampedPivot(e.value1, e.value2);
    mover_->target = pivot;
    const int to = board::clampInt(e.value3, Up, Left);
    // Turns come as fast as the opponent made them: one still drawn would refuse the next.
    if (to != orientation) mover_->FinishTurn(orientation);
    if (orientation == Left && to == Up) MoveMini(TouchType::RotateRight);
    else if (orientation == Up && to == Left) MoveMini(TouchType::RotateLeft);
    else if (to > orientation) MoveMini(TouchType::RotateRight);
    else if (to < orientation) MoveMini(TouchType::RotateLeft);
    // The local turn may end elsewhere (two steps asked, a kick the grid here refused): the drawing
    // goes on to the orientation the board holds.
    if (orientation != to) mover_->OrienAni(orientation, to, true);
    orientation = to;
    PreviewMove();
}

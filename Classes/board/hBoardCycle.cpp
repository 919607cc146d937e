// The turn cycle: the states from release to release, the online reports and waits, and the replay
// of the opponent's events.
#include "board/hBoard.h"
#include "board/hMover.h"

using namespace engine;

namespace {
// Positions from a remote event stay inside the well: columns 0-5, rows up to just above the spawn.
Vec2 clampedPivot(int x, int y) {
    return Vec2(float(board::clampInt(x, 0, 310)), float(board::clampInt(y, 0, 60 * board::kSpriteRows)));
}
}  // namespace

void hBoard::step(float dt) { Cycle(dt, false); }

void hBoard::netstep(float dt) { Cycle(dt, true); }

void hBoard::Cycle(float dt, bool online) {
    if (paused) return;
    const bool waits = online && Remote();  // takes its decisions only when the opponent's event comes
    switch (state) {
        case 2:
            if (gameOver > 0) {
                state = 18;
            } else if (grid[2][11] != Empty) {
                if (host) host->Judge(*this);
                if (online) SendPacket(PacketMake(PacketData::kTopOut));
            } else if (waits) {
                state = 3;
            } else {
                if (online) SendPacket(PacketMake(PacketData::kRelease));
                NewMini();
                if (aiEnabled && driver) driver->PairReleased(*this);
                state = 4;
            }
            break;
        case 4:
            if (gameOver > 0) {
                state = 18;
            } else if (IsMove(MoveType::PairDown)) {
                if (aiEnabled && driver) driver->Falling(*this, dt);
                // The magnet holds pairs high in the well.
                const bool held = magnetActive && pivot.y >= 540 && pivot.y < 690;
                pivot.y -= (held ? 9 : 90) * dt;
                mover_->target = pivot;
            } else {
                lockTimer -= dt;
                if (lockTimer <= 0 && !mover_->rotating) state = 6;
            }
            break;
        case 6:
            if (waits) {
                state = 7;
                break;
            }
            if (online)
                SendPacket(PacketMake(hardDrop ? PacketData::kLockDropped : PacketData::kLock, int(pivot.x), int(pivot.y),
                                      orientation, firstType, secondType));
            DropMini();
            state = 8;
            break;
        case 8:
        case 14:
            ChangeMinis();
            if (!isMiniAction()) state = 9;
            break;
        case 9:
            if (waits) {
                state = 10;
                break;
            }
            if (online) SendPacket(PacketMake(PacketData::kClear));
            DelMini();
            state = 11;
            break;
        case 11:
            if (isMiniAction()) break;
            if (chain != chainAtDrop) {
                state = 12;
            } else if (pendingGarbage > 0 && !bubbleActive) {
                state = 15;
            } else {
                GameClear();
                state = 2;
            }
            break;
        case 12:
            if (isMiniAction()) break;
            if (waits) {
                state = 13;
                break;
            }
            if (online) SendPacket(PacketMake(PacketData::kGravity));
            AllDropMini();
            state = 14;
            break;
        case 15:
            if (waits) {
                state = 17;
                break;
            }
            {
                const auto [end, start] = BlockDropCount();
                if (online) SendPacket(PacketMake(PacketData::kGarbage, end, start));
                BlockDrop(end, start);
            }
            state = 17;
            break;
        case 17:
            ChangeMinis();
            if (!isMiniAction()) state = 2;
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

bool hBoard::RunEvent(const PacketData& e) {
    switch (e.type) {
        case PacketData::kGarbage:
            if (state != 3) return false;
            packetQueue.pop_front();
            BlockDrop(e.value1, e.value2);
            state = 17;
            return true;
        case PacketData::kRelease:
            if (state != 3) return false;
            packetQueue.pop_front();
            NewMini();
            state = 4;
            return true;
        case PacketData::kLock:
        case PacketData::kLockDropped:
            if (state != 4 && state != 7) return false;
            packetQueue.pop_front();
            pivot = clampedPivot(e.value1, e.value2);
            orientation = board::clampInt(e.value3, Up, Left);
            firstType = board::clampInt(e.value4, Color1, Color4);
            secondType = board::clampInt(e.value5, Color1, Color4);
            if (e.type == PacketData::kLockDropped) hardDrop = true;
            DropMini();
            state = 8;
            return true;
        case PacketData::kClear:
            if (state != 10) return false;
            packetQueue.pop_front();
            DelMini();
            state = 11;
            return true;
        case PacketData::kGravity:
            if (state != 3 && state != 13) return false;
            packetQueue.pop_front();
            AllDropMini();
            state = 14;
            return true;
        case PacketData::kItem:
            if (state == 0) return false;
            packetQueue.pop_front();
            if (driver) driver->ItemEvent(*this, e.value1);
            return true;
        default:
            // A kind no state takes would hold every later event back for good.
            packetQueue.pop_front();
            return true;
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
    if (state != 4 || waiting > 9) return;
    pivot = clampedPivot(e.value1, e.value2);
    mover_->target = pivot;
    const int to = board::clampInt(e.value3, Up, Left);
    if (orientation == Left && to == Up) MoveMini(TouchType::RotateRight);
    else if (orientation == Up && to == Left) MoveMini(TouchType::RotateLeft);
    else if (to > orientation) MoveMini(TouchType::RotateRight);
    else if (to < orientation) MoveMini(TouchType::RotateLeft);
    orientation = to;
    PreviewMove();
}

// MainScene: the opponent's board events and item uses, as the server relays them, queued on board 1002
// for its replay.
#include "board/hBoard.h"
#include "online/hMessage.h"
#include "online/hSocket.h"
#include "screens/MainScene.h"

namespace {

// A backlog past which the opponent's moves are dropped: a lock carries the final place anyway.
constexpr size_t kMoveBacklog = 10;

}  // namespace

void MainScene::Run_GamePacket(int type, std::string data) {
    hBoard* board = opponentBoard();
    if (board->packetQueue.size() > kMoveBacklog && type == PacketData::kMove) return;
    if (board->packetQueue.size() >= kPacketQueueCap) {
        DropConnection();
        return;
    }
    // Field [1] is the sender's role, which nothing here trusts; the values follow. The board holds
    // each value to what its replay accepts.
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    auto value = [&f](int i) { return hMessage::Int(f[i]); };
    PacketData p{type};
    switch (type) {
        case PacketData::kLock:
        case PacketData::kLockDropped: p = board->PacketMake(type, value(2), value(3), value(4), value(5), value(6)); break;
        case PacketData::kMove: p = board->PacketMake(type, value(2), value(3), value(4)); break;
        case PacketData::kGarbage: p = board->PacketMake(type, value(2), value(3)); break;
        default: break;
    }
    board->packetQueue.push_back(p);
}

void MainScene::Run_GameItem(int type, std::string data) {
    hBoard* board = opponentBoard();
    if (board->packetQueue.size() >= kPacketQueueCap) {
        DropConnection();
        return;
    }
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    board->packetQueue.push_back(board->PacketMake(type, hMessage::Int(f[1])));
}

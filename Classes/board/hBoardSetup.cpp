// The two boards of a match: created, placed, joined to their host and driver, given a new game.
#include "board/hBoardSetup.h"

#include "board/hBoardPlay.h"
#include "shell/hGame.h"

namespace {
constexpr float kScale = 0.95f;
constexpr float kEdge = 120;
constexpr float kBottom = 50;
}  // namespace

bool hBoardSetup::IsOnline(int gameMode) { return gameMode == QuickMatch || gameMode == RoomMatch; }

hBoardSetup hBoardSetup::Add(engine::Node* parent) {
    hBoardSetup boards;
    boards.player = hBoard::createBoard();
    boards.opponent = hBoard::createBoard();
    parent->addChild(boards.player, hBoard::kPlayerTag, hBoard::kPlayerTag);
    parent->addChild(boards.opponent, hBoard::kOpponentTag, hBoard::kOpponentTag);
    return boards;
}

void hBoardSetup::Place(float screenWidth) const {
    for (hBoard* b : {player, opponent}) {
        b->setScale(kScale);
        b->setAnchorPoint(engine::Vec2(0, 0));
    }
    player->setPosition(kEdge, kBottom);
    // The anchor is the lower-left corner and the content size is unscaled, so the drawn width has
    // to come off the screen width: a board 400 wide on a 1280 screen starts at 1280 - 380 - 120 =
    // 780.
    opponent->setPosition(screenWidth - opponent->getContentSize().width * kScale - kEdge, kBottom);
}

void hBoardSetup::Join(hBoardHost* host, int gameMode) const {
    const bool online = IsOnline(gameMode);
    for (hBoard* b : {player, opponent}) {
        // Host and driver are both attached before either board's Create runs below.
        b->setHost(host);
        b->setDriver(hBoardPlay::get());
    }
    // Only the player's own board reports; the opponent's is driven by the reports of the other side.
    player->sender = online;
    opponent->sender = false;
    // The first argument is the side: false for the player's board, true for the opponent's.
    player->Create(false, online);
    opponent->Create(true, online);
}

void hBoardSetup::SetItemLevels(hBoard* board, int cloud, int bubble, int magnet) {
    board->cloudLevel = cloud;
    board->bubbleLevel = bubble;
    board->magnetLevel = magnet;
}

void hBoardSetup::SeatComputer(hBoard* board, int stage) {
    board->aiEnabled = true;
    board->aiLevel = stage;
    // Stage 0 gives level 2 and stage 11 gives level 46; the stage is not clamped here, so the
    // caller keeps it in range.
    const int level = 4 * stage + 2;
    SetItemLevels(board, level, level, level);
}

void hBoardSetup::NewGame(int seqA, int seqB) const {
    for (hBoard* b : {player, opponent}) {
        // Both boards get the same two positions, stored before SetGame runs, so neither side
        // starts at a different point of the sequences.
        b->seqIndexA = seqA;
        b->seqIndexB = seqB;
        b->SetGame();
    }
}

void hBoardSetup::Start() const {
    player->Start();
    opponent->Start();
}

// The headless computer match: set-up as the match flow does it, the judge, and the counts it reports.
#include "SimMatch.h"

#include <cstdlib>

#include "engine/Director.h"
#include "engine/NullBackend.h"
#include "engine/Scene.h"
#include "board/hBoard.h"
#include "board/hBoardSetup.h"
#include "shell/hGame.h"

using namespace engine;

namespace {
// The game-wide values a match changes, put back when it ends.
struct GameSwitches {
    int gameMode, sfxOff, bgmOff;
};
}  // namespace

void SimMatch::PrepareHeadless() {
    installNullBackend();
    Director::getInstance()->setRenderer(nullptr);
}

void SimMatch::Start(long seed, int leftStage, int rightStage) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    hGame* game = hGame::get();
    game->gameMode = ComputerMatch;
    // Nobody listens: the sounds are switched off for the match.
    game->sfxOff = 1;
    game->bgmOff = 1;

    srand48(seed);
    loser_ = -1;
    const hBoardSetup boards = hBoardSetup::Add(scene);
    boards.Join(this, ComputerMatch);
    hBoardSetup::SeatComputer(boards.player, leftStage);
    hBoardSetup::SeatComputer(boards.opponent, rightStage);
    boards_[0] = boards.player;
    boards_[1] = boards.opponent;
    stepAttack_[0] = stepAttack_[1] = sent_[0] = sent_[1] = 0;
    // Both boards get the same pairs, from the same two random positions.
    const int a = int(lrand48() % 30) + 1, b = int(lrand48() % 30) + 1;
    boards.NewGame(a, b);
    director->stepFrame();  // the cycles' schedules start counting
    boards.Start();
}

SimResult SimMatch::Play(long seed, int leftStage, int rightStage, double limitSeconds) {
    hGame* game = hGame::get();
    const GameSwitches saved{game->gameMode, game->sfxOff, game->bgmOff};
    Start(seed, leftStage, rightStage);

    Director* director = Director::getInstance();
    SimResult result;
    const long limit = long(limitSeconds / Director::kFrameSeconds);
    while (loser_ < 0 && result.frames < limit) {
        director->stepFrame();
        ++result.frames;
    }
    result.winner = loser_ < 0 ? SimResult::kNoWinner : 1 - loser_;
    result.gameSeconds = double(result.frames) * Director::kFrameSeconds;
    for (int i = 0; i < 2; ++i) {
        result.pieces[i] = boards_[i]->piecesSpawned;
        result.longestChain[i] = boards_[i]->maxChain;
        result.garbageSent[i] = sent_[i];
    }

    director->reset();
    boards_[0] = boards_[1] = nullptr;
    game->gameMode = saved.gameMode;
    game->sfxOff = saved.sfxOff;
    game->bgmOff = saved.bgmOff;
    return result;
}

hBoard* SimMatch::OtherBoard(const hBoard& board) {
    if (&board == boards_[0]) return boards_[1];
    if (&board == boards_[1]) return boards_[0];
    return nullptr;
}

void SimMatch::Judge(hBoard& board) {
    if (loser_ < 0) loser_ = side(board);
    for (hBoard* b : boards_) b->MarkJudged();
}

void SimMatch::AttackEffect(hBoard& board, Vec2, int attack, int) { stepAttack_[side(board)] = attack; }

// Called once per clearing step, before the step's units cancel what the board owes.
void SimMatch::ShowCombo(hBoard& board, Vec2) {
    const int s = side(board);
    const int over = stepAttack_[s] - (board.pendingGarbage + board.incomingGarbage);
    if (over > 0) sent_[s] += over;
}

hBoardItems SimMatch::PanelItems(const hBoard&) { return hBoardItems{true, true, true}; }

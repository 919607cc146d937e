// A headless computer match: two boards hosted as the match screen hosts them, the computer playing
// both, the Director's fixed-step clock run as fast as it goes, nothing drawn.
#pragma once

#include "board/hBoardHost.h"

class hBoard;

struct SimResult {
    static constexpr int kNoWinner = -1;
    int winner = kNoWinner;  // 0 the left board (1001), 1 the right board (1002); none past the time limit
    long frames = 0;         // from the start of the boards to the judge
    double gameSeconds = 0;
    int pieces[2] = {};
    int longestChain[2] = {};
    int garbageSent[2] = {};  // units that went over to the other side after cancelling
    bool operator==(const SimResult&) const = default;
};

class SimMatch : public hBoardHost {
public:
    static constexpr int kStages = 12;
    // Stops a match without a top-out; it counts as having no winner.
    static constexpr double kDefaultLimitSeconds = 1800;

    // Null image decoding and no renderer, for a program that runs matches and nothing else.
    static void PrepareHeadless();

    // One match from `seed`: stage `leftStage` on board 1001 against `rightStage` on 1002, each with
    // all three items at the computer's levels (4 x stage + 2). Resets the Director before and after;
    // the game-wide play mode and sound switches are put back as they were.
    SimResult Play(long seed, int leftStage, int rightStage, double limitSeconds = kDefaultLimitSeconds);

    // Sets up the same match (play mode 3, sounds off) and starts both boards, then leaves the clock
    // to the caller; the boards live until the next Play, Start or Director reset. For benchmarks.
    void Start(long seed, int leftStage, int rightStage);
    hBoard* board(int side) const { return boards_[side]; }
    // The side that topped out, or -1.
    int loser() const { return loser_; }

    hBoard* OtherBoard(const hBoard& board) override;
    void Judge(hBoard& board) override;
    void AttackEffect(hBoard& board, engine::Vec2 position, int attack, int colour) override;
    void ShowCombo(hBoard& board, engine::Vec2 position) override;
    hBoardItems PanelItems(const hBoard& board) override;
    void SingleTurnReport(const hBoard& board) override {}
    void BoardReport(hBoard& board, const PacketData& event) override {}

private:
    int side(const hBoard& board) const { return &board == boards_[1] ? 1 : 0; }

    hBoard* boards_[2] = {};
    int loser_ = -1;
    int stepAttack_[2] = {};
    int sent_[2] = {};
};

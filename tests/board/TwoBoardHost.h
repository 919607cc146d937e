// A stand-in for the match screen that hosts two boards: pairs them, judges like the match flow,
// and records what the boards report.
#pragma once

#include <functional>
#include <vector>

#include "board/hBoard.h"

// Plays the match screen's part: pairs the boards, judges like the match flow and records the rest.
class TestHost : public hBoardHost {
public:
    struct Attack {
        int board;
        engine::Vec2 position;
        int attack;
        int colour;
    };

    hBoard* a = nullptr;  // 1001
    hBoard* b = nullptr;  // 1002
    // The two boards never meet, as a sender and its replay on two machines: neither has an opponent
    // and each is judged alone.
    bool apart = false;
    hBoardItems items;
    std::vector<int> judged;
    std::vector<Attack> attacks;
    std::vector<int> combos;
    int singleReports = 0;
    std::vector<PacketData> reports;  // of board 1001
    std::function<void(hBoard&, const PacketData&)> onReport;

    hBoard* OtherBoard(const hBoard& board) override {
        if (apart) return nullptr;
        if (&board == a) return b;
        if (&board == b) return a;
        return nullptr;
    }
    void Judge(hBoard& board) override {
        judged.push_back(board.getTag());
        if (apart) {
            board.MarkJudged();
            return;
        }
        if (a) a->MarkJudged();
        if (b) b->MarkJudged();
    }
    void AttackEffect(hBoard& board, engine::Vec2 position, int attack, int colour) override {
        attacks.push_back({board.getTag(), position, attack, colour});
    }
    void ShowCombo(hBoard& board, engine::Vec2) override { combos.push_back(board.getTag()); }
    hBoardItems PanelItems(const hBoard&) override { return items; }
    void SingleTurnReport(const hBoard&) override { ++singleReports; }
    void BoardReport(hBoard& board, const PacketData& event) override {
        reports.push_back(event);
        if (onReport) onReport(board, event);
    }
};

// Two boards hosted without a match screen: a recording host, a fresh Director driven frame by
// frame, recorded sounds, and helpers to lay out wells and watch the cycle.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "board/hBoard.h"
#include "board/hBoardSetup.h"
#include "board/hMini.h"
#include "board/hMover.h"
#include "TwoBoardHost.h"
#include "WellText.h"

class BoardTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        hGame* game = hGame::get();
        game->gameMode = ComputerMatch;
        game->dropSoundBusy = 0;
        srand48(seed);
    }
    void TearDown() override {
        GameTest::TearDown();
        hGame::get()->gameMode = 0;
        hGame::get()->dropSoundBusy = 0;
    }

    // Builds both boards as the match screen does and sets them up for a game from positions a, b;
    // networked boards are those of an online mode, with the player's board reporting.
    void build(bool isNetworked = false, int a = 1, int b = 1) {
        const hBoardSetup boards = hBoardSetup::Add(scene);
        player = boards.player;
        opponent = boards.opponent;
        host.a = player;
        host.b = opponent;
        boards.Join(&host, isNetworked ? QuickMatch : hGame::get()->gameMode);
        boards.NewGame(a, b);
        frames(1);  // the schedules start counting
    }

    static void frames(int n) { engine::Director::getInstance()->advanceFrames(n); }
    // Runs frames until `done` holds; returns the frames run, or -1 after `limit`.
    static int until(const std::function<bool()>& done, int limit = 6000) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (done()) return i;
        }
        return -1;
    }

    // Wells as text, in the notation of WellText.h: the last row string is row 0.
    static void layout(hBoard* bd, const std::vector<std::string>& rows) { welltext::layout(bd, rows); }
    static std::vector<std::string> picture(const hBoard* bd, int top = 11) { return welltext::picture(bd, top); }
    static int count(const hBoard* bd, int kind) {
        int n = 0;
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 24; ++r) n += bd->grid[c][r] == kind;
        return n;
    }
    int played(const std::string& file) const {
        int n = 0;
        for (const auto& path : audio->effectsPlayed()) n += path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
        return n;
    }
    // A pair in play on `bd` at `pivot` and `orientation`, as if released and fallen there.
    static void pairAt(hBoard* bd, engine::Vec2 at, int orientation) {
        bd->state = 4;
        bd->pivot = at;
        bd->orientation = orientation;
        bd->GetMover()->target = at;
        bd->GetMover()->setPosition(at);
        bd->GetMover()->rotating = false;
        bd->lockTimer = 1.0f;
    }

    long seed = 20240601;
    TestHost host;
    hBoard* player = nullptr;
    hBoard* opponent = nullptr;
};

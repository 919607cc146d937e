// The tutorial's board: hBoard's well, pieces and clearing rules, playing four scripted layouts.
#pragma once

#include "board/hBoard.h"

namespace engine {
class Sprite;
}

// Built on hBoard for its geometry, sprites, collision, preview, clearing and gravity; what it leaves
// out is scoring, garbage, items, the pair sequence, input, the computer, the network and the judge.
// It never calls a host, even when one is set; hBoard's match operations (SetGame, NewMini, MoveMini,
// the items) are not for this board.
class hBoardHelp : public hBoard {
public:
    // The lose banner's tag and z-order.
    static constexpr int kLoseBannerTag = 5959;
    // The layouts, by the number the tutorial scene's StepBoard takes.
    enum Layout { FourClear = 1, FourChain = 2, GarbageClear = 3, TopFilled = 4 };

    // The well with its 84 sprites, pair and previews, and the lose banner (hidden); the cycle runs
    // every 0.01 s from here on and idles while `state` is Idle.
    static hBoardHelp* create();

    // The reduced cycle: the pair falls and locks, the stack joins, clears and falls until a step
    // clears nothing; then Idle, with the banner when cell (0, 11) is filled.
    void step(float dt);
    // Stops the demonstration at once: every cell of all 24 rows empty, every sprite idle and hidden,
    // the pair, the preview and the banner hidden; `state` Idle.
    void Reset();
    // Each loads its layout and hangs its pair above it, leaving `state` Idle; Falling starts it.
    void Block4Del();
    void BlockChain();
    void BlockErase();
    void BlockLose();
    // One of the four by its Layout number; other numbers load nothing.
    void LoadLayout(int layout);
    // A clearing step without score, garbage or report: only the chain count and its sound.
    void DelMini();

    engine::Sprite* loseBanner() const { return banner_; }

protected:
    hBoardHelp() = default;

private:
    // Clears the well, writes `rows` (the top row first; '.' empty, '1'-'4' colours, 'B' garbage,
    // the bottom line row 0) and hangs the pair of `first` and `second` at `at`.
    void Load(const char* const* rows, int count, engine::Vec2 at, int first, int second);

    engine::Sprite* banner_ = nullptr;
};

// The drawn falling pair: two pieces that chase the board's pivot and turn along curved paths.
#pragma once

#include "engine/Geometry.h"
#include "engine/Scene.h"

class hMini;

class hMover : public engine::Layer {
public:
    // A 62 x 60 layer with the pivot piece (tag 1), its glow (tag 3) and the second piece (tag 2);
    // the chase step runs every 0.01 s from here on.
    static hMover* create();

    // Gives the two pieces their kinds, puts them at their `Up` places and lights the glow.
    void NewMinis(int first, int second);
    // Moves the second piece along the curve from `from` to `to` in 0.1 s; nothing when the two are
    // equal, or while a turn runs unless `force`.
    void OrienAni(int from, int to, bool force);
    // Ends a running turn at once: the second piece at its place for `orientation`, `rotating` cleared.
    void FinishTurn(int orientation);
    // Stops both pieces and parks them below the pair.
    void Reset();
    // The tutorial's drop: both pieces fall three rows at the drop-at-once speed and squash.
    void HelpQucikAni(int first, int second);

    // Where the second piece sits inside the pair for an orientation.
    static engine::Vec2 SecondPlace(int orientation);

    // The second piece, whose place shows the orientation drawn.
    hMini* secondPiece() const { return second_; }

    engine::Vec2 target;
    bool rotating = false;

protected:
    hMover() = default;

private:
    void Chase(float dt);

    hMini* pivot_ = nullptr;
    hMini* second_ = nullptr;
    hMini* glow_ = nullptr;
};

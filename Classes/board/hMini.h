// The sprite of one piece: its kind and connection face, and the fall, squash and clearing animations.
#pragma once

#include "engine/Sprite.h"

class hBoard;

class hMini : public engine::Sprite {
public:
    // Why a piece falls, the values `animKind` takes; each has its own fall timing (`FixedTime`).
    enum AnimKind {
        NoFall = 0,
        LockFall = 1,     // the lock of a pair that fell normally
        DropFall = 2,     // the lock of a pair dropped at once; shows the stretched picture until it lands
        GarbageFall = 3,  // garbage falling onto the stack
        GapFall = 4,      // pieces falling into the gaps after a clear
        CatchUpFall = 5,  // a replayed lock while more than ten opponent events wait
    };

    // A piece on panels.png with a 1 x 1 picture at (0, 0), anchored at its centre.
    static hMini* create();
    // A piece of `kind` showing face 0, anchored at its bottom centre.
    static hMini* createMini(int kind);

    // Changes kind (-1 keeps it) and face; while the stretched drop picture shows only the fields change.
    void ChangeMini(int kind, int face);

    // Fall duration in seconds for a fall of `n` rows, by `animKind`.
    float FixedTime(float n) const;
    // Falls from `n` rows above into the current position, then lands. Ignored while `busy`.
    void MoveAction(float n, int bounce, int kind);
    // Lands (squashes) in place after the time a fall of `n` rows takes.
    void DropAction(float n, int bounce, int kind);
    // The landing squash; also plays the landing sound when this piece is at the bottom of a stack.
    void RunDropAction();
    // The clearing animation (0.8 s); at its end the cell this sprite shows becomes empty.
    void RunDelete();

    // Ends every animation and puts the sprite back plain, unscaled, idle and hidden at `home`;
    // a landing sound it started releases the shared gate.
    void ResetPiece(const engine::Vec2& home);

    // The board whose grid cell this sprite shows (set for the 84 cell sprites only).
    void setOwner(hBoard* board) { owner_ = board; }

    bool soundOwner = false;
    int miniType = 0;
    bool busy = false;
    int animKind = NoFall;
    int bounce = 0;
    int face = 0;

protected:
    hMini();

private:
    void ShowFace();
    void ActionDone();
    void SoundDone();
    void DeleteDone();

    hBoard* owner_ = nullptr;
};

// The next-pair preview beside a well: three slots of two pieces that slide on at each release.
#pragma once

#include "engine/Scene.h"

class hMini;

class hNext : public engine::Layer {
public:
    // The 106 x 132 layer, empty until `Create`.
    static hNext* create();

    // Tint, frame, clipping area and six pieces; `mirrored` lays the slots out right to left.
    void Create(bool mirrored);
    // Shows the three pairs starting at sequence positions a, b.
    void Set(int a, int b);
    // Slides every slot on by one pair in 0.3 s; the slot that leaves comes back at the far end.
    void Next();

    // The lower (pivot kind) and upper piece of physical slot `slot` (0-2).
    hMini* lowerPiece(int slot) const;
    hMini* upperPiece(int slot) const;
    // X of the pieces' bottom centres in slot position `i` on this side.
    float SlotX(int i) const;

    bool mirrored = false;
    int outSlot = 0;
    int indexA = 0;
    int indexB = 0;

protected:
    hNext() = default;

private:
    void MoveDone();
    engine::Node* clip_ = nullptr;
};

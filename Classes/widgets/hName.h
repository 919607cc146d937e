// The name plate over the boards during a match: one name on the player's or the opponent's plate.
#pragma once

#include "engine/Scene.h"

class hName : public engine::Layer {
public:
    // Children, all centred on the plate.
    static constexpr int kPlate = 1, kKoreanName = 2, kLatinName = 3;
    // The player's plate under the match screen; any other tag shows the opponent's plate.
    static constexpr int kTagPlayer = 901, kTagOpponent = 902;
    static constexpr float kWidth = 264, kHeight = 56;

    // An empty plate of 264 x 56, placed by its lower-left corner.
    static hName* create();
    // Shows `name` in the Latin label when every byte is printable ASCII, else in the Korean-capable
    // one (the other hidden); the plate's picture follows the plate's own tag. A long name is shrunk.
    void setPlayerName(const char* name);

protected:
    hName() = default;
    bool init();
};

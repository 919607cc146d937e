// The score counter under a well: a digit label that counts up towards the board's score.
#pragma once

#include "engine/Scene.h"

class hScore : public engine::Layer {
public:
    // The 340 x 131 layer, empty until `CreateScore`.
    static hScore* create();

    // Builds the digit label (red digits for the player, blue for the opponent) and starts counting.
    void CreateScore(bool opponent);
    // Adds `n` to the score; a negative `n` resets it to 0 (shown at the next count).
    void AddScore(int n);
    // The displayed text.
    const std::string& shownText() const;

    int shown = 0;
    int target = 0;

protected:
    hScore() = default;

private:
    void Count(float dt);
};

// The drifting clouds both skies share (the waiting room's hBgr and the tutorial): the two cloud
// pictures, a cloud's new scale, mirroring and place, and the drift to the right.
#pragma once

#include <functional>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// What differs between the skies: how many clouds, the band a reset places them in, and the random
// source they draw from. The clouds are the children 1..count of a cloud layer.
struct CloudSky {
    int count;
    long lowest;     // a reset places a cloud at lowest + r mod band
    long band;
    long (*draw)();  // a non-negative random number

    // A new cloud at (0, 0), scale 1: the small picture when r mod 10 < 6, else the large one.
    engine::Sprite* NewCloud() const;
    // A new scale 9 / (r mod 10 + 5), mirrored left-right on an odd draw, and a new place:
    // x = r mod (s w + 1280) - s w / 2, y in the band.
    void Reset(engine::Node* cloud) const;
    // One frame: each cloud moves right by 1.3 x its vertical scale and re-enters at -w/2 once past
    // 1280 + w/2; a cloud standing lower than half its height is handed to `reset` (its number) instead.
    void Drift(engine::Node* layer, const std::function<void(int)>& reset) const;
};

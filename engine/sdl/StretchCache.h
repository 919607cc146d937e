// Stretched boxes kept from frame to frame: a sprite drawn at the same size again is blended from
// the texels stretched the first time, not stretched anew.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "LinearStretch.h"

namespace engine {

class StretchCache {
public:
    // `src` of the picture `picture` (a number no other picture has had) stretched to `width` x
    // `height` (RGBA32, rows packed), as stretchLinear gives it; valid until the next call.
    const uint8_t* stretched(uint64_t picture, const TexelBox& src, int width, int height);
    // Kept stretches take at most this many bytes; further ones are made each time they are drawn.
    static constexpr size_t kMostKeptBytes = size_t(16) << 20;

    // Ends a frame: stretches neither this frame nor the last one used are let go.
    void endFrame();
    // How many stretches are kept, and how many were made (not found kept) since the cache was made.
    size_t kept() const { return entries_.size(); }
    uint64_t made() const { return made_; }

private:
    struct Key {
        uint64_t picture;
        int x, y, w, h, width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::vector<uint8_t> pixels;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    uint64_t frame_ = 0;
    uint64_t made_ = 0;
    size_t keptBytes_ = 0;
    std::vector<uint8_t> scratch_;  // a stretch past the most kept bytes, made anew each time
};

}  // namespace engine

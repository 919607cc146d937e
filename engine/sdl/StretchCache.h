// Stretched boxes kept from frame to frame: a sprite drawn at the same size again within a few frames
// (still, or shaking between two sizes) is blended from the texels stretched before, not stretched
// anew. Sizes seen once (a sprite growing or shrinking) are stretched each time and never kept, so
// nothing is allocated for them.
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
    // Stretches not kept that are remembered, to keep them when they are asked for again.
    static constexpr size_t kMostRemembered = 256;
    // How many frames a stretch, kept or remembered, lasts without being drawn.
    static constexpr uint64_t kFramesKept = 8;

    // Ends a frame: kept stretches no frame of the last few used are let go.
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
        uint64_t lastFrame = 0;  // the frame that last drew it
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    uint64_t frame_ = 0;
    uint64_t made_ = 0;
    size_t keptBytes_ = 0;
    std::vector<uint8_t> scratch_;  // a stretch not kept, made anew each time
    // Stretches made and not kept in the last few frames, with the frame that asked.
    std::vector<std::pair<Key, uint64_t>> asked_;
};

}  // namespace engine

// Stretched boxes kept from frame to frame: a sprite drawn at the same size again within a few frames
// (still, shaking between two sizes, or a trail whose sizes move along it) is blended from the texels
// stretched before, not stretched anew. Sizes seen once (a sprite growing) are stretched each time and
// never kept. The cache reuses the buffers it lets go, so a frame like the last allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "LinearStretch.h"

namespace engine {

class StretchCache {
public:
    // Kept stretches take at most this many bytes; further ones are made each time they are drawn.
    static constexpr size_t kMostKeptBytes = size_t(16) << 20;
    // Buffers let go are held for the next stretches up to this many bytes.
    static constexpr size_t kMostSpareBytes = size_t(6) << 20;
    // At most this many stretches are kept, and as many not kept are remembered.
    static constexpr size_t kMostKept = 512;
    // How many frames a stretch, kept or remembered, lasts without being drawn.
    static constexpr uint64_t kFramesKept = 8;

    StretchCache();
    // `src` of the picture `picture` (a number no other picture has had) stretched to `width` x
    // `height` (RGBA32, rows packed), as stretchLinear gives it; valid until the next call.
    const uint8_t* stretched(uint64_t picture, const TexelBox& src, int width, int height);
    // Ends a frame: kept stretches no frame of the last few used are let go.
    void endFrame();
    // How many stretches are kept, and how many were made (not found kept) since the cache was made.
    size_t kept() const { return kept_; }
    uint64_t made() const { return made_; }

private:
    struct Key {
        uint64_t picture = 0;  // 0: a free entry
        int x = 0, y = 0, w = 0, h = 0, width = 0, height = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        bool keptPixels = false;  // false: only remembered as asked for
        uint64_t lastFrame = 0;   // the frame that last asked for it
        std::vector<uint8_t> pixels;
    };
    static size_t hashOf(const Key& k);
    // The slot of `key` in `slots_`, or of the empty slot where it would go.
    size_t slotOf(const Key& key) const;
    void reindex();
    // A buffer for `bytes`: the smallest spare one that holds them, or a new one.
    std::vector<uint8_t> bufferFor(size_t bytes);

    std::vector<Entry> entries_;   // kept and remembered ones, and free ones (key.picture 0)
    std::vector<int32_t> slots_;   // open addressing over entries_: index, or -1
    std::vector<int32_t> free_;    // entries to reuse
    std::vector<std::vector<uint8_t>> spare_;  // buffers of stretches let go, for the next ones kept
    size_t spareBytes_ = 0;
    uint64_t frame_ = 0;
    uint64_t made_ = 0;
    size_t kept_ = 0;
    size_t keptBytes_ = 0;
    std::vector<uint8_t> scratch_;  // a stretch not kept, made anew each time
};

}  // namespace engine

// Keeping stretched boxes for the frames that draw them again: entries in one array, found through
// an open-addressing table that is rebuilt whenever entries are let go.
#include "StretchCache.h"

#include <algorithm>

namespace engine {

StretchCache::StretchCache() {
    entries_.reserve(2 * kMostKept);
    free_.reserve(2 * kMostKept);
    spare_.reserve(2 * kMostKept);
    // The size must be a power of two, here 2048, because slotOf wraps with a bit mask instead of
    // a remainder.
    slots_.assign(4 * kMostKept, -1);  // never more than half full
}

size_t StretchCache::hashOf(const Key& k) {
    uint64_t h = k.picture * 0x9E3779B97F4A7C15ull;
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = (h ^ uint32_t(v)) * 0x100000001B3ull;
    // Folds high bits down, since the mask in slotOf keeps only the lowest ones.
    return size_t(h ^ (h >> 29));
}

// Probes linearly from the hashed slot. The loop relies on meeting an empty slot, so the cap on
// live entries in stretched() must stay below the table size.
size_t StretchCache::slotOf(const Key& key) const {
    const size_t mask = slots_.size() - 1;
    size_t s = hashOf(key) & mask;
    while (slots_[s] >= 0 && !(entries_[size_t(slots_[s])].key == key)) s = (s + 1) & mask;
    return s;
}

const uint8_t* StretchCache::stretched(uint64_t picture, const TexelBox& src, int width, int height) {
    // `picture` must not be 0: endFrame and reindex take that value for a free entry.
    const Key key{picture, src.box.x, src.box.y, src.box.w, src.box.h, width, height};
    const size_t slot = slotOf(key);
    Entry* entry = slots_[slot] >= 0 ? &entries_[size_t(slots_[slot])] : nullptr;
    if (entry && entry->keptPixels) {
        entry->lastFrame = frame_;
        return entry->pixels.data();
    }
    ++made_;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // A first request only remembers the key; a second one, even within the same frame, gets here.
    // With either limit reached, the stretch goes to scratch_ instead.
    if (entry && kept_ < kMostKept && keptBytes_ + bytes <= kMostKeptBytes) {
        // Asked for again while remembered: kept from now on.
        entry->lastFrame = frame_;
        entry->keptPixels = true;
        entry->pixels = bufferFor(bytes);
        stretchLinear(src, width, height, entry->pixels);
        ++kept_;
        keptBytes_ += bytes;
        return entry->pixels.data();
    }
    // Live entries stop at 1024, half the slots; past that a new key is stretched without being
    // remembered.
    if (!entry && entries_.size() - free_.size() < 2 * kMostKept) {
        int32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = int32_t(entries_.size());
            entries_.emplace_back();
        }
        Entry& e = entries_[size_t(index)];
        e.key = key;
        e.keptPixels = false;
        e.lastFrame = frame_;
        slots_[slot] = index;
    }
    stretchLinear(src, width, height, scratch_);
    return scratch_.data();
}

void StretchCache::endFrame() {
    bool dropped = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // An entry last stamped in frame 10 survives the ends of frames 10 to 17 and goes at the
        // end of 18, where 10 + 8 is no longer greater.
        if (e.key.picture == 0 || e.lastFrame + kFramesKept > frame_) continue;
        if (e.keptPixels) {
            --kept_;
            keptBytes_ -= e.pixels.size();
            // Counted by capacity, not size, to match what bufferFor and reindex subtract.
            spareBytes_ += e.pixels.capacity();
            spare_.push_back(std::move(e.pixels));
            e.pixels = {};
        }
        e.key = Key{};
        e.keptPixels = false;
        free_.push_back(int32_t(i));
        dropped = true;
    }
    // Blanking single slots would cut the probe runs of keys placed beyond them, so the whole
    // table is rebuilt.
    if (dropped) reindex();
    ++frame_;
}

void StretchCache::reindex() {
    std::fill(slots_.begin(), slots_.end(), -1);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key.picture != 0) slots_[slotOf(entries_[i].key)] = int32_t(i);
    // Spare buffers beyond the bound are handed back, the largest first.
    while (spareBytes_ > kMostSpareBytes && !spare_.empty()) {
        auto largest = std::max_element(spare_.begin(), spare_.end(),
                                        [](const auto& x, const auto& y) { return x.capacity() < y.capacity(); });
        spareBytes_ -= largest->capacity();
        std::swap(*largest, spare_.back());
        spare_.pop_back();
    }
}

// Best fit by capacity: with spares of 400, 1000 and 600 bytes, a request for 500 takes the 600.
// With none large enough the result is an empty vector.
std::vector<uint8_t> StretchCache::bufferFor(size_t bytes) {
    size_t best = spare_.size();
    for (size_t i = 0; i < spare_.size(); ++i)
        if (spare_[i].capacity() >= bytes && (best == spare_.size() || spare_[i].capacity() < spare_[best].capacity()))
            best = i;
    if (best == spare_.size()) return {};
    std::vector<uint8_t> buffer = std::move(spare_[best]);
    spareBytes_ -= buffer.capacity();
    std::swap(spare_[best], spare_.back());
    spare_.pop_back();
    return buffer;
}

}  // namespace engine

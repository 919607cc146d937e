// Keeping stretched boxes for the frames that draw them again.
#include "StretchCache.h"

#include <algorithm>
#include <functional>

namespace engine {

size_t StretchCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = k.picture * 0x9E3779B97F4A7C15ull;
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = (h ^ uint32_t(v)) * 0x100000001B3ull;
    return std::hash<uint64_t>{}(h);
}

const uint8_t* StretchCache::stretched(uint64_t picture, const TexelBox& src, int width, int height) {
    const Key key{picture, src.box.x, src.box.y, src.box.w, src.box.h, width, height};
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.lastFrame = frame_;
        return found->second.pixels.data();
    }
    ++made_;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    const bool again =
        std::find_if(asked_.begin(), asked_.end(), [&](const auto& a) { return a.first == key; }) != asked_.end();
    if (!again || keptBytes_ + bytes > kMostKeptBytes) {
        if (!again && asked_.size() < kMostRemembered) asked_.emplace_back(key, frame_);
        stretchLinear(src, width, height, scratch_);
        return scratch_.data();
    }
    Entry& entry = entries_[key];
    entry.lastFrame = frame_;
    stretchLinear(src, width, height, entry.pixels);
    keptBytes_ += entry.pixels.size();
    return entry.pixels.data();
}

void StretchCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastFrame + kFramesKept <= frame_) {
            keptBytes_ -= it->second.pixels.size();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(asked_, [this](const auto& a) { return a.second + kFramesKept <= frame_; });
    ++frame_;
}

}  // namespace engine

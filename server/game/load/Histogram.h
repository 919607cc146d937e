// Latencies in whole microseconds up to one second, counted per microsecond; longer ones are kept
// only as the maximum. Fixed size, so a worker can send it over a pipe as it is.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace load {

struct Histogram {
    static constexpr std::uint32_t kBuckets = 1000000;
    std::array<std::uint32_t, kBuckets> counts{};
    std::uint64_t total = 0;
    std::uint64_t maxMicros = 0;

    void add(std::uint64_t micros) {
        ++counts[std::min<std::uint64_t>(micros, kBuckets - 1)];
        ++total;
        maxMicros = std::max(maxMicros, micros);
    }
    void merge(const Histogram& other) {
        for (std::uint32_t i = 0; i < kBuckets; ++i) counts[i] += other.counts[i];
        total += other.total;
        maxMicros = std::max(maxMicros, other.maxMicros);
    }
    // The latency below which `fraction` of the samples lie.
    std::uint64_t percentile(double fraction) const {
        std::uint64_t wanted = static_cast<std::uint64_t>(fraction * static_cast<double>(total));
        std::uint64_t seen = 0;
        for (std::uint32_t i = 0; i < kBuckets; ++i) {
            seen += counts[i];
            if (seen > wanted) return i;
        }
        return maxMicros;
    }
};

}  // namespace load

// The small-object free lists: a tag before each block says which list it returns to.
#include "engine/SmallObjectPool.h"

#include <cassert>
#include <cstdint>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELO_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELO_POOL_OFF 1
#endif
#endif

namespace engine {

#ifdef KELO_POOL_OFF

void* SmallObjectPool::allocate(std::size_t size) { return ::operator new(size); }
void SmallObjectPool::deallocate(void* p) noexcept { ::operator delete(p); }
bool SmallObjectPool::enabled() { return false; }

#else

namespace {
constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kHeader = kGrain;  // keeps the object itself aligned
constexpr std::size_t kClasses = (SmallObjectPool::kLargestPooled + kHeader) / kGrain;
constexpr std::uint32_t kFromSystem = 0xffffffffu;
constexpr std::size_t kChunkBytes = 16 * 1024;

struct alignas(kGrain) Header {
    std::uint32_t sizeClass;
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* freeLists[kClasses] = {};

// Set during static initialisation, which runs on the program's main thread; until then (and on
// any other thread) nothing is pooled.
const std::thread::id mainThread = std::this_thread::get_id();

bool onMainThread() { return mainThread != std::thread::id() && std::this_thread::get_id() == mainThread; }

// Carves a fresh chunk into blocks of class `c` and threads them onto its list. Chunks are never
// given back.
void refill(std::size_t c) {
    const std::size_t block = (c + 1) * kGrain;
    const std::size_t count = kChunkBytes / block;
    char* chunk = static_cast<char*>(::operator new(block * count));
    for (std::size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
        b->next = freeLists[c];
        freeLists[c] = b;
    }
}
}  // namespace

void* SmallObjectPool::allocate(std::size_t size) {
    const std::size_t total = size + kHeader;
    Header* h;
    if (size <= kLargestPooled && onMainThread()) {
        const std::size_t c = (total + kGrain - 1) / kGrain - 1;
        if (!freeLists[c]) refill(c);
        FreeBlock* b = freeLists[c];
        freeLists[c] = b->next;
        h = new (b) Header{std::uint32_t(c)};
    } else {
        h = new (::operator new(total)) Header{kFromSystem};
    }
    return reinterpret_cast<char*>(h) + kHeader;
}

void SmallObjectPool::deallocate(void* p) noexcept {
    if (!p) return;
    auto* h = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
    const std::uint32_t c = h->sizeClass;
    if (c == kFromSystem) {
        ::operator delete(h);
        return;
    }
    // A pooled block freed elsewhere would race the main thread's lists; it stays out of them.
    assert(onMainThread());
    if (!onMainThread()) return;
    auto* b = reinterpret_cast<FreeBlock*>(h);
    b->next = freeLists[c];
    freeLists[c] = b;
}

bool SmallObjectPool::enabled() { return true; }

#endif

}  // namespace engine

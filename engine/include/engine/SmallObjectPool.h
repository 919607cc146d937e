// Free lists of small blocks for nodes and actions, so a running match stops asking the system for memory.
#pragma once

#include <cstddef>

namespace engine {

// Size-classed free lists serving the main thread. Blocks go back to their list, never to the
// system: what the pool holds is bounded by the peak. Other threads, and objects too large for
// a class, get plain ::operator new. Under AddressSanitizer or ThreadSanitizer the pool is off and
// every call is plain new/delete, so the sanitizers see every use after free.
class SmallObjectPool {
public:
    // Memory for `size` bytes, aligned for any type. Any thread.
    static void* allocate(std::size_t size);
    // Takes back memory from allocate. On the thread that allocated it.
    static void deallocate(void* p) noexcept;
    // Whether this build pools at all (false under the sanitizers).
    static bool enabled();
    // Largest object served from the free lists.
    static constexpr std::size_t kLargestPooled = 496;
};

}  // namespace engine

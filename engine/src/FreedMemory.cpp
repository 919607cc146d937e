// Freed memory back to the system: glibc's malloc_trim, unless a sanitizer owns the allocator.
#include "engine/FreedMemory.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELO_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELO_SANITIZED_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(KELO_SANITIZED_ALLOCATOR)
#include <malloc.h>
#endif

namespace engine {

void returnFreedMemory() {
#if defined(__GLIBC__) && !defined(KELO_SANITIZED_ALLOCATOR)
    malloc_trim(0);
#endif
}

}  // namespace engine

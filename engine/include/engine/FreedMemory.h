// Handing freed memory back to the system after a large release.
#pragma once

namespace engine {

// Asks the C library's allocator to give its freed, kept blocks back to the system (glibc keeps
// them per thread for reuse). Does nothing elsewhere, and under the sanitizers, whose allocators
// replace the C library's. Any thread.
void returnFreedMemory();

}  // namespace engine

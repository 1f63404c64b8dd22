#include "app/allocator_setup.h"

#include <malloc.h>

namespace app {

void settleAllocator() {
    // Setting the threshold at all stops glibc from moving it; 128 KiB is
    // its own starting value.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

}  // namespace app

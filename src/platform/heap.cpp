// The process-wide setting that makes the tables' real memory what they hold (see
// heap.h).
#include "platform/heap.h"

#include <malloc.h>

namespace corvex {

void GiveFreedTableMemoryBack() {
#if defined(__GLIBC__)
  // A fixed threshold: every block from this size on is mapped on its own and unmapped
  // when freed. Left to itself, the allocator raises the threshold to the size of each
  // mapped block freed, so that the storage a grown table leaves behind is kept, and
  // the tables' memory stays resident twice over.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace corvex

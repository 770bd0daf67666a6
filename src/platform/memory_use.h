// How much memory the process holds, for the message of a run that ran out of it.
#pragma once

#include <cstddef>

namespace corvex {

// Writes "out of memory (N MiB in use)" into `text` (of `size` bytes, at least 64),
// N being the address space the process holds; "out of memory" alone where the system
// does not tell it. Allocates nothing, so it can be used when memory is gone.
void OutOfMemoryReason(char* text, std::size_t size);

}  // namespace corvex

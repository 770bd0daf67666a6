// A write of all the bytes to a file descriptor, through interruptions and partial
// writes. What is written is for the callers.
#pragma once

#include <string_view>

namespace corvex {

// Writes all of `bytes` to the descriptor, again after an interrupted or partial
// write. Returns 0, or the errno of the write that failed (EIO when the descriptor
// took nothing).
int WriteAll(int fd, std::string_view bytes);

}  // namespace corvex

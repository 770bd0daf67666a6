// Copies of a few bytes without a call to memcpy, for the short printer codes and line
// prefixes that are copied for every line. Longer copies are memcpy's.
#pragma once

#include <cstddef>
#include <cstring>

namespace corvex {

// Copies `count` bytes. Two blocks that overlap cover any count from their size to
// twice it.
inline void CopyShort(char* to, const char* from, std::size_t count) {
  if (count > 16) {
    std::memcpy(to, from, count);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else {
    for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
  }
}

namespace plain {
inline void CopyShort(char* to, const char* from, std::size_t count) { std::memcpy(to, from, count); }
}  // namespace plain

}  // namespace corvex

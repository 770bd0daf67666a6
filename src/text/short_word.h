// Words of up to fifteen bytes held in sixteen, the form the reserved-word table keeps
// and compares as two numbers. Which words are reserved is in analysis/reserved_words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvex {

// A word of 1 to 15 bytes in sixteen: its bytes, zero bytes after them, and its length
// in the last byte. All zero for no word.
struct PackedWord {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(const PackedWord&) const = default;
};

// The word of `length` (at most 15) bytes at `word`, in upper case when `upper` is set.
// The bytes are placed by shifts, so the numbers are the same on every machine.
inline PackedWord PackWord(const char* word, std::size_t length, bool upper = false) {
  PackedWord packed;
  for (std::size_t k = 0; k < length; ++k) {
    auto byte = static_cast<unsigned char>(word[k]);
    if (upper && byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
    std::uint64_t& half = k < 8 ? packed.low : packed.high;
    half |= std::uint64_t{byte} << (8 * (k % 8));
  }
  packed.high |= std::uint64_t{length} << 56;
  return packed;
}

}  // namespace corvex

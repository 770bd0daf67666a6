// Words of up to fifteen bytes held in sixteen, the form the reserved-word table keeps
// and compares as two numbers. Which words are reserved is in analysis/reserved_words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// PackWord(text.data() + start, length, true) for a word of 1 to 15 identifier
// characters (ASCII letters, digits and '_') of `text`, read as two eight-byte numbers:
// the sixteen bytes from the word, or the last sixteen of the text near its end. Among
// those characters the lower-case letters alone have bits 5 and 6 both set, so that
// clearing bit 5 where bit 6 is set makes the word upper case.
inline PackedWord PackIdentifierUpper(std::string_view text, std::size_t start, std::size_t length) {
  if constexpr (std::endian::native != std::endian::little) {
    return PackWord(text.data() + start, length, true);
  } else {
    std::uint64_t low;
    std::uint64_t high;
    if (start + 16 <= text.size()) {
      std::memcpy(&low, text.data() + start, 8);
      std::memcpy(&high, text.data() + start + 8, 8);
    } else if (text.size() >= 16) {
      // The word lies in the last sixteen bytes, `skip` bytes in.
      const std::size_t skip = start - (text.size() - 16);
      std::memcpy(&low, text.data() + text.size() - 16, 8);
      std::memcpy(&high, text.data() + text.size() - 8, 8);
      if (skip >= 8) {
        low = high >> (8 * (skip - 8));
        high = 0;
      } else if (skip > 0) {
        low = low >> (8 * skip) | high << (64 - 8 * skip);
        high >>= 8 * skip;
      }
    } else {
      return PackWord(text.data() + start, length, true);
    }
    low &= length >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
    high &= length > 8 ? (std::uint64_t{1} << (8 * (length - 8))) - 1 : 0;
    constexpr std::uint64_t kBit5 = 0x2020202020202020ULL;
    low &= ~((low >> 1) & kBit5);
    high &= ~((high >> 1) & kBit5);
    return PackedWord{low, high | std::uint64_t{length} << 56};
  }
}

}  // namespace corvex
